/*
 * Checks a chat room and the list of rooms without any server or logged-in client. The room test
 * drives one participant list through a sequence of presence states, each step building on the
 * list the previous one left, then calls the sending methods with no client behind them. The list
 * test covers key order, lookup, removal and replacement, where the list destroys the room it
 * replaces.
 */
#include "online/chat/CorvixChatRoom.h"

#include <gtest/gtest.h>

#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatRoomList.h"

using vantor::CorvixChat;
using vantor::CorvixChatRoom;
using vantor::CorvixChatRoomList;

namespace
{

std::string participants(CorvixChatRoom& room)
{
    std::string text;
    for (int i = 0; i < room.GetParticipantCount(); ++i)
        text += std::string(i ? " " : "") + room.GetParticipant(i)->name + ":" +
                std::to_string(room.GetParticipant(i)->status);
    return text;
}

} // namespace

TEST(CorvixChatRoom, ParticipantsFollowThePresenceStates)
{
    CorvixChat chat;
    CorvixChatRoom room(&chat, "r@conference.example", "r", "me");
    struct SStep
    {
        const char* Nick;
        int State;
        const char* List;
    };
    // State 1 adds an unknown nick, while 3 or 5 for an unknown one does nothing. For a known nick
    // 1 to 4 set the status, 5 removes it, and 0 and 6 leave it alone, so "ann" stays at 3 through
    // both.
    const SStep steps[] = {
        {"ann", 1, "ann:1"},      {"ann", 1, "ann:1"},      {"bo", 3, "ann:1"},
        {"bo", 1, "ann:1 bo:1"},  {"bo", 4, "ann:1 bo:4"},  {"ann", 2, "ann:2 bo:4"},
        {"ann", 3, "ann:3 bo:4"}, {"ann", 0, "ann:3 bo:4"}, {"ann", 6, "ann:3 bo:4"},
        {"cy", 5, "ann:3 bo:4"},  {"ann", 5, "bo:4"},       {"bo", 1, "bo:1"},
    };
    for (const SStep& s : steps) {
        room.OnParticipantPresence(s.Nick, s.State);
        EXPECT_EQ(participants(room), s.List) << s.Nick << " " << s.State;
    }
    EXPECT_EQ(room.GetParticipant(-1), nullptr);
    EXPECT_EQ(room.GetParticipant(room.GetParticipantCount()), nullptr);
    // Nicks are compared with their case: "bo" is in the list at this point, "BO" is not.
    EXPECT_EQ(room.FindParticipant("BO"), nullptr);
    EXPECT_EQ(room.RemoveParticipant("bo"), 1);
    EXPECT_EQ(room.RemoveParticipant("bo"), 0);

    // Without a client a room sends nothing and leaves cleanly.
    room.Join();
    room.Leave();
    room.Invite("friend", "why", "Me");
    EXPECT_EQ(room.SendChatMessage("text"), 1);
}

TEST(CorvixChatRoomList, KeyOrderRemovalAndReplacement)
{
    CorvixChat chat;
    CorvixChatRoomList list;
    CorvixChatRoom* c = new CorvixChatRoom(&chat, "c@x", "c", "n");
    CorvixChatRoom* a = new CorvixChatRoom(&chat, "a@x", "a", "n");
    CorvixChatRoom* b = new CorvixChatRoom(&chat, "b@x", "b", "n");
    EXPECT_EQ(list.Add("c", c), 1);
    list.Add("a", a);
    list.Add("b", b);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0), a);
    EXPECT_EQ(list.Get(1), b);
    EXPECT_EQ(list.Get(2), c);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Find("b"), b);
    EXPECT_EQ(list.Find("d"), nullptr);

    EXPECT_EQ(list.Remove("d"), nullptr);
    // Remove returns a neighbour, not the removed room: taking "b" from a, b, c gives c. Taking
    // "c", the last key, gives a, and emptying the list gives null.
    EXPECT_EQ(list.Remove("b"), c);
    EXPECT_EQ(list.Remove("c"), a);

    // The same room again stays; another one replaces and destroys it.
    list.Add("a", a);
    EXPECT_EQ(list.Find("a"), a);
    CorvixChatRoom* other = new CorvixChatRoom(&chat, "a@x", "a", "m");
    list.Add("a", other);
    // From here on "a" points to a destroyed room and must not be used.
    EXPECT_EQ(list.Find("a"), other);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Remove("a"), nullptr);
    EXPECT_EQ(list.Count(), 0);

    list.Add("z", new CorvixChatRoom(&chat, "z@x", "z", "n"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
