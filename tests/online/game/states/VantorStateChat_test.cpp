/*
 * Checks the multi-room chat screen: line prefixes, room numbering, leaving, join time-outs, the
 * two-person view, invitations, bubble drawing, lost connections, the colour palette and cancelled
 * touches. Most tests sign bob in, open the chat from the menu and then call the screen's menu,
 * touch and chat entry points directly, while other players talk to the same chat server through
 * their own connections. Service answers are scripted by function number before the step that asks
 * for them. Nothing moves on by itself: results arrive only while frames run, so a test waits for
 * a condition and then looks at the screen's records or pixels. Two tests skip sign-in and push a
 * screen with a room that has no connection.
 */
#include "online/game/states/VantorStateChat.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatRoom.h"
#include "online/chat/CorvixChatRoomList.h"
#include "online/game/CVantor.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/gles/CGLImage.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/service/CorvixLogin.h"
#include "online/text/StringManager.h"
#include "tests/support/Base64.h"
#include "tests/support/ChatServer.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/OnlineScreenTest.h"

using test::screenPixel;
using test::SPixel;
using vantor::CorvixChatRoom;

namespace
{

// The room that opens with the chat: the lowest free number, a dash and the player's name. Tests
// compare against it exactly, so the numbering and the host are part of what is checked.
const std::string k_room1 = "1-bob@conference.localhost";

//! Another player on the chat server.
struct SPlayer
{
    // Both observer pointers are set before any login, so the report of the connection itself is
    // recorded and player() can wait for it.
    SPlayer()
    {
        Chat.m_observer = &Observer;
        Chat.m_roomObserver = &Observer;
    }
    // The rooms go first, while the connection they were made from and the observer still exist.
    ~SPlayer() { Rooms.clear(); }
    // A prefix test: rfind may match only at position 0. It looks through everything reported
    // since the player was made, so an old report satisfies it as well as a new one.
    bool heard(const std::string& prefix) const
    {
        return std::any_of(Observer.Reports.begin(), Observer.Reports.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    vantor::CorvixChat Chat;
    test::RecordingObserver Observer;
    std::vector<std::unique_ptr<CorvixChatRoom>> Rooms;
};

//! The friend picker stand-in: writes the name given and goes back at once.
class PickerDouble : public VantorState
{
public:
    PickerDouble(VantorStateHandler* handler, char* destination)
        : VantorState(handler, true), m_destination(destination)
    {}
    // Runs on the picker's first frame. The name is written before the pop, so it is in place when
    // the chat screen comes back on top, and no member is touched after the pop.
    void UpdateAnimation() override
    {
        std::strcpy(m_destination, s_pick.c_str());
        m_pHandler->PopVantorState(true);
    }
    void SwitchState() override {}
    int State() override { return 2; }
    bool IsProcess() override { return false; }

    // Static because the chat screen makes the picker through a plain function pointer and a test
    // never holds one. s_pick has to be set before the picker's first frame; s_opened lets a test
    // tell a new picker from an earlier one.
    static std::string s_pick;
    static int s_opened;

private:
    char* m_destination;
};

std::string PickerDouble::s_pick;
int PickerDouble::s_opened = 0;

VantorState* makePicker(VantorStateHandler* handler, char* destination)
{
    ++PickerDouble::s_opened;
    return new PickerDouble(handler, destination);
}

//! A friend record of answer 61: name, state, language.
std::string friendRecord(const char* name, int state, const char* language)
{
    // For example, carol with state 2 and language DE gives u^carol^US^3,0,0^0^2^^0^DE^^.
    return std::string("u^") + name + "^US^3,0,0^0^" + std::to_string(state) + "^^0^" + language +
           "^^";
}

// The count goes before the records, which follow with a bar before each. With no friends the body
// is f|61|r|s|x|0|y, a successful answer with an empty list.
std::string friendsAnswer(const std::vector<std::string>& records)
{
    std::string body = "f|61|r|s|x|" + std::to_string(records.size()) + "|y";
    for (const std::string& record : records)
        body += "|" + record;
    return "{\"body\": \"" + body + "\"}";
}

class ChatScreen : public test::OnlineScreenTest
{
protected:
    // The picker's name and counter are static and would carry over from the test before, so they
    // are reset here.
    void SetUp() override
    {
        start(ONLINE_CONTENT_DIR);
        chatServer().addAccount("dave", "pw3");
        VantorStateChat::s_makeFriendPicker = makePicker;
        PickerDouble::s_pick.clear();
        PickerDouble::s_opened = 0;
    }
    // The factory pointer is static too and must not outlast the test. The screen and then the
    // players are let go before the base fixture tears down its own part.
    void TearDown() override
    {
        VantorStateChat::s_makeFriendPicker = nullptr;
        Main.reset();
        Players.clear();
        OnlineScreenTest::TearDown();
    }

    // Null while no chat screen is on the stack, as before it opens and after its last room is
    // left. Wait conditions may run at such a time and have to check.
    VantorStateChat* chat() { return static_cast<VantorStateChat*>(Main->GetChatState()); }
    // Null without a chat screen and also for a room that has been left, so a condition that may
    // run early has to test the pointer before using it.
    const VantorStateChat::ChatRoomInfo* info(const std::string& address)
    {
        return chat() ? chat()->Info(address.c_str()) : nullptr;
    }

    //! Frames of the section and the other players until the test holds; a
    //! bound on the real servers' answers, not a measure of anything.
    bool pump(const std::function<bool()>& done)
    {
        // Real time, unlike the time that advance() moves for the time-out test. The condition is
        // tested before the first frame, so one that already holds returns at once without running
        // any.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            Main->Update();
            // Another player's connection does its work only in its own Update; without this, no
            // login, invitation or message of theirs would get through while the test waits.
            for (auto& player : Players)
                player->Chat.Update();
            // With no descriptors to watch, poll is just a 2 ms sleep that gives the servers time
            // to answer between frames.
            poll(nullptr, 0, 2);
        }
        return true;
    }
    //! Bob signed in with the friends, his own room opened and joined.
    bool openChat(const std::vector<std::string>& friends = {},
                  std::vector<std::pair<std::string, std::string>> more = {})
    {
        if (!signIn())
            return false;
        // The friend list is always scripted, even when empty, because the wait below needs
        // FriendsKnown(). It is set before the menu click that leads to the request.
        more.push_back({"61", friendsAnswer(friends)});
        Double->script(more);
        Main->GetCurState()->OnMenuItemClicked(1025);
        // Joining the room and receiving the friend list are separate answers that may come in
        // either order. Waiting for both keeps tests of friends' names, pictures and invitations
        // from depending on which was faster.
        return pump([&] {
            return chat() && chat()->SubState() == VantorStateChat::CHATTING &&
                   chat()->FriendsKnown();
        });
    }
    //! Another player signed in to chat.
    SPlayer* player(const char* name, const char* password)
    {
        // Held by pointer so that a player stays at one address when the vector grows: callers
        // keep the returned pointer, and the connection points at the observer inside.
        Players.push_back(std::make_unique<SPlayer>());
        SPlayer* p = Players.back().get();
        // EXPECT rather than ASSERT, since an ASSERT can only return from a function without a
        // result.
        EXPECT_EQ(p->Chat.Login(name, password), 1);
        EXPECT_TRUE(pump([&] { return p->heard("chat connected"); }));
        return p;
    }
    //! The player joins the room and bob's screen sees it.
    void join(SPlayer* p, const std::string& address, const char* nick)
    {
        // The room object belongs to the player from here on and keeps them in the room until the
        // player is destroyed.
        p->Rooms.emplace_back(p->Chat.AcceptRoomInvitation(address.c_str(), nick));
        ASSERT_NE(p->Rooms.back(), nullptr);
        // Bob's side is known to have seen the player once a line in the room holds the nick. The
        // whole history is searched, so an earlier line naming the nick would also end the wait. A
        // failed ASSERT returns from this helper only, not from the test.
        ASSERT_TRUE(pump([&] {
            const auto* record = info(address);
            return record && std::any_of(record->messages.begin(), record->messages.end(),
                                         [&](const VantorStateChat::MsgRecord& m) {
                                             return m.text.find(nick) != std::string::npos;
                                         });
        }));
    }
    //! A new room through the side bar, joined.
    void newRoom()
    {
        // The room is counted as soon as the item is clicked, before the server has answered; the
        // join itself is waited for afterwards. With eight rooms open the count stays the same and
        // the first ASSERT fails.
        const int before = chat()->RoomCount();
        chat()->OnMenuItemClicked(VantorStateChat::kNewRoomItem);
        ASSERT_EQ(chat()->RoomCount(), before + 1);
        ASSERT_TRUE(pump([&] { return chat()->SubState() == VantorStateChat::CHATTING; }));
    }
    void leaveCurrent()
    {
        // Leaving takes two steps: the item only opens the question, and the message box's answer
        // comes back through the same OnMenuItemClicked.
        chat()->OnMenuItemClicked(VantorStateChat::kLeaveItem);
        ASSERT_EQ(chat()->SubState(), VantorStateChat::CONFIRM_LEAVE);
        chat()->OnMenuItemClicked(CVantorMessageBox::kConfirm);
    }
    // Needs at least one open room, as the current room is used unchecked.
    std::string current() { return chat()->CurrentRoom()->m_roomJid; }
    int count(int function)
    {
        const std::vector<int> ids = functions();
        return int(std::count(ids.begin(), ids.end(), function));
    }
    // Counts the lines the screen itself adds, which carry the sender Kestrune; the same words
    // typed by a player don't count. The record must not be null.
    static int lines(const VantorStateChat::ChatRoomInfo* record, const char* text)
    {
        return int(std::count_if(record->messages.begin(), record->messages.end(),
                                 [&](const VantorStateChat::MsgRecord& m) {
                                     return m.text == text && m.sender == "Kestrune";
                                 }));
    }

    std::vector<std::unique_ptr<SPlayer>> Players;
};

} // namespace

TEST(ChatLines, APrefixGivesTheColourOnlyWhenWellFormed)
{
    // A prefix is a backslash, a number from 0 to 7 and a second backslash. Only that much is cut
    // off, so \7\a\b gives colour 7 and the text a\b. Leading zeros are allowed up to 15 digits; a
    // 16th makes the prefix invalid even though the value is still 3. A refused prefix stays in
    // the text and the colour is 0.
    const struct
    {
        const char* Line;
        int Colour;
        const char* Text;
    } cases[] = {{"\\3\\hello", 3, "hello"},
                 {"\\0\\", 0, ""},
                 {"\\7\\a\\b", 7, "a\\b"},
                 {"\\007\\x", 7, "x"},
                 {"plain text", 0, "plain text"},
                 {"no \\3\\ at the start", 0, "no \\3\\ at the start"},
                 {"\\3 no second", 0, "\\3 no second"},
                 {"\\8\\eight", 0, "\\8\\eight"},
                 {"\\-1\\minus", 0, "\\-1\\minus"},
                 {"\\000000000000003\\fifteen", 3, "fifteen"},
                 {"\\0000000000000003\\sixteen", 0, "\\0000000000000003\\sixteen"},
                 {"\\99999999999999\\big", 0, "\\99999999999999\\big"},
                 {"", 0, ""}};
    for (const auto& c : cases) {
        // No valid colour, so a parser that left the output unwritten would show up even where 0
        // is expected.
        int colour = -1;
        std::string text;
        VantorStateChat::ParseChatLine(c.Line, colour, text);
        EXPECT_EQ(colour, c.Colour) << c.Line;
        EXPECT_EQ(text, c.Text) << c.Line;
    }
    // A null line counts as an empty one. Both outputs start with other values to prove that they
    // are overwritten, not left alone.
    int colour = -1;
    std::string text = "x";
    VantorStateChat::ParseChatLine(nullptr, colour, text);
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(text, "");
}

TEST_F(ChatScreen, RoomsAreNumberedFromTheFirstFreeNumberUpToEight)
{
    ASSERT_TRUE(openChat());
    EXPECT_EQ(current(), k_room1);
    // The name is compared without its host and without regard to case, but as a whole: 1-bo is
    // only the beginning of 1-bob and doesn't match.
    EXPECT_TRUE(chat()->IsExist("1-BOB"));
    EXPECT_FALSE(chat()->IsExist("1-bo"));
    newRoom();
    EXPECT_EQ(current(), "2-bob@conference.localhost");
    newRoom();
    EXPECT_EQ(current(), "3-bob@conference.localhost"); // 1 and 2 joined
    // Room 1 left: the next one opened takes its number.
    chat()->HandleEvent({true, 1, 150, 35});
    chat()->HandleEvent({false, 2, 150, 35});
    // The press and lift on the first tab made room 1 current again, which matters because leaving
    // always concerns the current room.
    ASSERT_EQ(current(), k_room1);
    leaveCurrent();
    EXPECT_FALSE(chat()->IsInRoom(k_room1.c_str()));
    newRoom();
    EXPECT_EQ(current(), k_room1);
    // Three rooms are open here (2, 3 and the new 1), so five more are made, numbered 4 to 8.
    while (chat()->RoomCount() < VantorStateChat::kMaxRooms)
        newRoom();
    EXPECT_TRUE(chat()->IsInRoom("8-bob@conference.localhost"));
    // Called directly because newRoom() expects the count to rise. At the limit the item brings up
    // a notice instead of a ninth room.
    chat()->OnMenuItemClicked(VantorStateChat::kNewRoomItem);
    EXPECT_EQ(chat()->SubState(), VantorStateChat::NOTICE);
    EXPECT_EQ(chat()->RoomCount(), 8);
    EXPECT_FALSE(chat()->IsExist("9-bob"));
    // A ninth room handed over is left, not added.
    chat()->AddChatRoom(new CorvixChatRoom(nullptr, "spare@conference.localhost", "spare", "bob"));
    EXPECT_EQ(chat()->RoomCount(), 8);
    EXPECT_FALSE(chat()->IsInRoom("spare@conference.localhost"));
    // A lift alone is enough to close the notice.
    chat()->HandleEvent({false, 2, 200, 200});
    EXPECT_EQ(chat()->SubState(), VantorStateChat::CHATTING);
}

TEST_F(ChatScreen, LeavingShowsTheNextRoomAndTheLastRoomClosesTheScreen)
{
    ASSERT_TRUE(openChat());
    // m_iTop is the index of the top state, so this is the one directly below the chat. It is kept
    // to show that closing the chat returns to this same state.
    VantorState* menu = Main->m_pStates[Main->m_iTop - 1];
    newRoom();
    newRoom();
    chat()->OnMenuItemClicked(VantorStateChat::kLeaveItem);
    chat()->OnMenuItemClicked(CVantorMessageBox::kCancel);
    EXPECT_EQ(chat()->RoomCount(), 3);
    // After the room left, the one that followed it is shown, or the first if it was the last.
    // From 1, 2, 3, leaving 3 shows 1; from 1, 2, leaving 1 shows 2.
    const struct
    {
        const char* Left;
        const char* Shown;
    } cases[] = {{"3-bob@conference.localhost", "1-bob@conference.localhost"}, // last: the first
                 {"1-bob@conference.localhost", "2-bob@conference.localhost"}};
    for (const auto& c : cases) {
        ASSERT_EQ(current(), c.Left);
        leaveCurrent();
        EXPECT_EQ(current(), c.Shown) << c.Left;
        EXPECT_EQ(chat()->Info(c.Left), nullptr);
        EXPECT_EQ(chat()->SubState(), VantorStateChat::CHATTING);
        // The room that takes over is shown at the end of its list, on its newest lines.
        EXPECT_EQ(chat()->Scroll(), chat()->ScrollRange());
    }
    // With the last room gone the menu is on top at once, before another frame; that the chat
    // screen is gone from the stack is checked after one more Update.
    leaveCurrent();
    EXPECT_EQ(Main->GetCurState(), menu);
    Main->Update();
    EXPECT_EQ(Main->GetChatState(), nullptr);
}

TEST_F(ChatScreen, TheJoinTimeOutLineComesOnceForEveryRoom)
{
    ASSERT_TRUE(openChat());
    // Rooms whose presence never comes: the first is no longer current.
    chat()->AddChatRoom(
        new CorvixChatRoom(nullptr, "quiet-a@conference.localhost", "quiet-a", "bob"));
    // Each room has its own clock. Counting from quiet-a's start, quiet-b starts at 10000 ms. At
    // 30000 quiet-a has waited exactly 30 s and gets nothing; at 30001 it gets its line while
    // quiet-b has waited 20001. At 40001 quiet-b has waited 30001 and gets its own.
    advance(10000);
    chat()->AddChatRoom(
        new CorvixChatRoom(nullptr, "quiet-b@conference.localhost", "quiet-b", "bob"));
    EXPECT_EQ(chat()->SubState(), VantorStateChat::WAITING);
    const char* timeout = vantor::GetString(208, -1);
    advance(20000);
    Main->Update();
    EXPECT_EQ(lines(info("quiet-a@conference.localhost"), timeout), 0); // 30 s exactly
    advance(1);
    Main->Update();
    EXPECT_EQ(lines(info("quiet-a@conference.localhost"), timeout), 1);
    EXPECT_EQ(lines(info("quiet-b@conference.localhost"), timeout), 0);
    // The screen waits for the current room, quiet-b, so the time-out of a room in the background
    // doesn't end the waiting.
    EXPECT_EQ(chat()->SubState(), VantorStateChat::WAITING);
    advance(10000);
    // Several frames, so that a line repeated on every frame after the limit would raise the
    // counts above one.
    for (int i = 0; i < 5; ++i)
        Main->Update();
    EXPECT_EQ(lines(info("quiet-a@conference.localhost"), timeout), 1);
    EXPECT_EQ(lines(info("quiet-b@conference.localhost"), timeout), 1);
    EXPECT_EQ(info("quiet-b@conference.localhost")->state, 1);
    EXPECT_EQ(chat()->SubState(), VantorStateChat::CHATTING);
    EXPECT_EQ(lines(info(k_room1), timeout), 0); // joined in time
}

TEST_F(ChatScreen, ATalkerPictureThatIsNoPictureShowsTheDefaultAndIsNotKept)
{
    const std::vector<std::string> friends = {friendRecord("carol", 2, "DE")};
    // Valid base64 whose content is no image, so it is the reading of the picture that fails and
    // not the decoding of the text.
    const std::string text = test::base64("This is plain text, not a picture.");
    ASSERT_TRUE(openChat(friends, {{"70", R"({"body": "f|70|r|s|n|carol|x|av7|y|"})"},
                                   {"101", "{\"body\": \"f|101|r|s|X" + text + "\"}"}}));
    SPlayer* carol = player("carol", "pw2");
    join(carol, k_room1, "carol");
    ASSERT_TRUE(pump([&] { return info(k_room1)->talkerPicture != nullptr; }));
    EXPECT_NE(request(101).find("av7"), std::string::npos);
    EXPECT_TRUE(info(k_room1)->talkerPicture->IsNull()); // the default avatar
    // Starts as null so that the delete[] below is harmless when nothing was loaded. Had the bytes
    // been kept under av7.png, the load would succeed.
    unsigned char* cached = nullptr;
    int length = 0;
    EXPECT_FALSE(VantorState::LoadFileFromLocal("av7.png", &cached, &length));
    delete[] cached;
}

TEST_F(ChatScreen, TwoPersonModeShowsTheTalkerUntilAStrangerOrAThirdPerson)
{
    // Only carol is on the friend list, which makes dave a stranger later in the test.
    const std::vector<std::string> friends = {friendRecord("carol", 2, "DE")};
    ASSERT_TRUE(
        openChat(friends, {{"70", R"({"body": "f|70|r|s|n|carol|x|av7|y|"})"},
                           {"101", "{\"body\": \"f|101|r|s|" + avatarAnswer(2, 220) + "\"}"}}));
    SPlayer* carol = player("carol", "pw2");
    join(carol, k_room1, "carol");
    EXPECT_STREQ(chat()->TalkerName(chat()->CurrentRoom()), "carol");
    EXPECT_TRUE(info(k_room1)->talkerIsFriend);
    // The talker's picture: its id, then the picture, kept in the cache.
    ASSERT_TRUE(pump([&] { return info(k_room1)->talkerPicture != nullptr; }));
    EXPECT_FALSE(info(k_room1)->talkerPicture->IsNull());
    EXPECT_NE(request(70).find("carol"), std::string::npos);
    EXPECT_NE(request(101).find("av7"), std::string::npos);
    unsigned char* cached = nullptr;
    int length = 0;
    EXPECT_TRUE(VantorState::LoadFileFromLocal("av7.png", &cached, &length));
    delete[] cached;

    // A line from someone who is not in the room ends the mode.
    chat()->OnChatRoomMessage(k_room1.c_str(), "zed", "hi");
    // Carol hasn't left, yet the room no longer counts as a talk between two: one line from a name
    // that is not in the room is enough.
    EXPECT_FALSE(info(k_room1)->showTalker);
    EXPECT_EQ(chat()->TalkerName(chat()->CurrentRoom()), nullptr);

    // In a second room, a third person ends it.
    newRoom();
    const std::string room2 = current();
    join(carol, room2, "carol");
    // The mode is kept per room: it has ended in room 1 and still holds here, with the same
    // friend.
    EXPECT_TRUE(info(room2)->showTalker);
    SPlayer* dave = player("dave", "pw3");
    join(dave, room2, "dave");
    EXPECT_FALSE(info(room2)->showTalker);
    EXPECT_EQ(chat()->TalkerName(chat()->CurrentRoom()), nullptr);
    // A stranger's name by the line is not a friend's.
    dave->Rooms.back()->SendChatMessage("\\1\\evening");
    // join() has seen to it that the room has at least one line, so back() is valid from the first
    // test on.
    ASSERT_TRUE(pump([&] { return info(room2)->messages.back().sender == "dave"; }));
    EXPECT_FALSE(info(room2)->messages.back().known);
    EXPECT_EQ(info(room2)->messages.back().colour, 1);
}

TEST_F(ChatScreen, InvitingOnlineAndOfflineFriends)
{
    const std::vector<std::string> friends = {friendRecord("carol", 2, "DE"),
                                              friendRecord("dave", 1, "FR")};
    ASSERT_TRUE(openChat(friends));
    SPlayer* carol = player("carol", "pw2");
    // Runs one whole invitation: the click, the friend list answer, the picker and the return to
    // the chat. An ASSERT that fails in here leaves only the lambda.
    const auto invite = [&](const char* name) {
        PickerDouble::s_pick = name;
        chat()->OnMenuItemClicked(VantorStateChat::kInviteItem);
        EXPECT_EQ(chat()->SubState(), VantorStateChat::WAITING);
        // Read after the click, since the picker opens only once the friend list has arrived. The
        // chat is still on top at that moment, so waiting for it alone would end at once; the
        // counter proves that a picker has come and gone.
        const int opened = PickerDouble::s_opened;
        ASSERT_TRUE(
            pump([&] { return PickerDouble::s_opened > opened && Main->GetCurState() == chat(); }));
        // The pick is cleared once it has been dealt with, so it can't be used for a second
        // invitation.
        EXPECT_EQ(chat()->PickedFriend(), nullptr);
    };

    // Online in chat: a room invitation in the friend's language.
    invite("carol");
    ASSERT_TRUE(pump([&] { return carol->heard("chat invitation " + k_room1); }));
    EXPECT_TRUE(
        carol->heard("chat invitation " + k_room1 + " " + k_room1 + "/bob Komm und chatte"));

    // Offline: a type-2 message, both texts in the friend's language.
    invite("dave");
    ASSERT_TRUE(pump([&] { return count(77) == 1; }));
    const std::string message = request(77);
    EXPECT_NE(message.find("|t|2|"), std::string::npos);
    const std::string title = test::base64("Invitation au chat");
    // Language 3 is the one expected for dave's FR record, while -1 elsewhere asks for the text
    // without naming a language.
    const std::string body = test::base64(vantor::GetString(159, 3));
    EXPECT_NE(message.find("|l|" + title + "|o|" + body + "|n|dave|"), std::string::npos)
        << message;

    // Nobody picked, or someone already in the room: nothing goes out.
    join(carol, k_room1, "carol");
    // Carol's earlier invitation stays in her reports, so only those added after this point are
    // counted at the end.
    const size_t invitations = carol->Observer.Reports.size();
    // The empty name stands for a picker closed without a choice. CAROL matches the carol in the
    // room because names are compared without regard to case.
    for (const char* name : {"", "CAROL"}) {
        invite(name);
        for (int i = 0; i < 20; ++i)
            pump([] { return true; }), Main->Update();
        ASSERT_TRUE(runUntilAnswered()) << name;
        // Still the one message that went to dave.
        EXPECT_EQ(count(77), 1) << name;
    }
    EXPECT_EQ(
        std::count_if(carol->Observer.Reports.begin() + long(invitations),
                      carol->Observer.Reports.end(),
                      [](const std::string& r) { return r.rfind("chat invitation", 0) == 0; }),
        0);

    // A failed friend list shows the notice and opens no picker.
    Double->script({{"61", R"({"body": "f|61|r|e|60|"})"}});
    const int opened = PickerDouble::s_opened;
    chat()->OnMenuItemClicked(VantorStateChat::kInviteItem);
    ASSERT_TRUE(pump([&] { return chat()->SubState() == VantorStateChat::NOTICE; }));
    // Extra frames after the notice, so that a picker opened late would still be noticed.
    for (int i = 0; i < 5; ++i)
        Main->Update();
    EXPECT_EQ(PickerDouble::s_opened, opened);
    EXPECT_EQ(Main->GetCurState(), chat());
}

TEST_F(ChatScreen, APictureAskedForALeftRoomIsForgotten)
{
    const std::vector<std::string> friends = {friendRecord("carol", 2, "EN")};
    ASSERT_TRUE(
        openChat(friends, {{"70", R"({"body": "f|70|r|s|n|carol|x|av8|y|"})"},
                           {"101", "{\"body\": \"f|101|r|s|" + avatarAnswer(2, 220) + "\"}"}}));
    newRoom();
    const std::string room2 = current();
    SPlayer* carol = player("carol", "pw2");
    // Carol joins both rooms before bob's screen hears of either.
    for (const std::string& address : {k_room1, room2}) {
        // Her own presence report shows that the server has let her into the room, whatever bob's
        // screen has taken in by then.
        carol->Rooms.emplace_back(carol->Chat.AcceptRoomInvitation(address.c_str(), "carol"));
        ASSERT_TRUE(
            pump([&] { return carol->heard("chat room presence " + address + " carol 1"); }));
    }
    // One room's picture is asked for (whichever presence came first); that
    // room is left before the answer.
    ASSERT_TRUE(pump([&] { return chat()->PictureRequestPending(); }));
    // Which room comes first depends on the order in which the presences arrive, so the test reads
    // the target and takes its two roles from it.
    const std::string asked = chat()->PictureTarget();
    ASSERT_TRUE(asked == k_room1 || asked == room2) << asked;
    const std::string other = asked == k_room1 ? room2 : k_room1;
    // Only the current room can be left. Room 2 was opened last and is current already; for room 1
    // its tab has to be tapped first.
    if (asked == k_room1) {
        chat()->HandleEvent({true, 1, 150, 35});
        chat()->HandleEvent({false, 2, 150, 35});
    }
    ASSERT_EQ(current(), asked);
    leaveCurrent();
    // Leaving drops the request together with its target. If it stayed pending, the answer would
    // belong to a room that no longer exists and the other room could not have its turn.
    EXPECT_FALSE(chat()->PictureRequestPending());
    EXPECT_EQ(current(), other);
    // The other room's picture still comes. (The left room's request may be
    // cancelled before it reaches the service, so only the picture itself is
    // checked.)
    ASSERT_TRUE(pump([&] { return info(other)->talkerPicture != nullptr; }));
    EXPECT_FALSE(info(other)->talkerPicture->IsNull());
}

TEST_F(ChatScreen, AChatPageWithBothBubblesAndAColouredLine)
{
    // The answer to 70 carries an empty picture id, which leaves the talker with the default
    // avatar.
    ASSERT_TRUE(openChat({friendRecord("carol", 2, "EN")},
                         {{"70", R"({"body": "f|70|r|s|n|carol|x||y|"})"}}));
    SPlayer* carol = player("carol", "pw2");
    join(carol, k_room1, "carol");
    // Bob's typed line goes out when the screen is on top again.
    chat()->OnMenuItemClicked(VantorStateChat::kTextItem);
    ASSERT_EQ(Main->GetCurState()->State(), 7);
    // The text entry screen is taken off by hand and its result written straight into the buffer;
    // SwitchState() then does what the return to the top would do, sending the line and emptying
    // the buffer.
    Main->PopVantorState(false);
    std::strcpy(chat()->InputText(), "hello carol");
    chat()->SwitchState();
    EXPECT_EQ(chat()->InputText()[0], '\0');
    carol->Rooms.back()->SendChatMessage("\\3\\hello bob");
    // Waits for the two lines that don't come from the screen itself, bob's and carol's. Their
    // order isn't fixed, so each is looked up by its sender below.
    ASSERT_TRUE(pump([&] {
        int others = 0;
        for (const auto& m : info(k_room1)->messages)
            others += m.sender != "Kestrune";
        return others == 2;
    }));
    const auto& messages = info(k_room1)->messages;
    const auto own = std::find_if(messages.begin(), messages.end(),
                                  [](const auto& m) { return m.sender == "bob"; });
    ASSERT_NE(own, messages.end());
    EXPECT_EQ(own->text, "hello carol");
    EXPECT_EQ(own->colour, 0);
    const auto other = std::find_if(messages.begin(), messages.end(),
                                    [](const auto& m) { return m.sender == "carol"; });
    ASSERT_NE(other, messages.end());
    EXPECT_EQ(other->colour, 3);
    EXPECT_EQ(other->text, "hello bob");
    ASSERT_TRUE(pump([&] { return info(k_room1)->talkerPicture != nullptr; }));
    Main->Update();

    // Each flag is or-ed over the whole list area, so one matching pixel is enough. Column 372
    // shows the bubbles' fill, and columns 85 to 367 are searched for coloured text.
    bool ownBubble = false, otherBubble = false, colour3 = false, colour0 = false;
    for (int y = 72; y < 268; ++y) {
        const SPixel edge = screenPixel(372, y);
        ownBubble |= test::lightGreen(edge);
        otherBubble |= test::lightYellow(edge);
        for (int x = 85; x < 368; ++x) {
            const SPixel p = screenPixel(x, y);
            // Colour 3 shows as a clear green and colour 0 as a reddish brown. A pixel of (100,
            // 50, 20), for instance, passes the second test: 100 is above 70 and more than 40
            // above the green.
            colour3 |= p.G > 60 && p.R < 40 && p.B < 60 && p.G > p.B + 40;
            colour0 |= p.R > 70 && p.G < 60 && p.B < 30 && p.R > p.G + 40;
        }
    }
    EXPECT_TRUE(ownBubble);
    EXPECT_TRUE(otherBubble);
    EXPECT_TRUE(colour3);
    EXPECT_TRUE(colour0);
    // Down the middle of the list, each bubble begins with its outline
    // (green for bob's, brown for carol's) and its text stands in its middle.
    const auto near = [](const SPixel& p, int r, int g, int b) {
        // Each channel may be off by 12, so a red of 0x86, which is 134, passes from 122 to 146.
        return std::abs(p.R - r) <= 12 && std::abs(p.G - g) <= 12 && std::abs(p.B - b) <= 12;
    };
    const auto bubble = [&](const SPixel& p) {
        return test::lightGreen(p) || test::lightYellow(p) || near(p, 0x86, 0xB0, 0x70) ||
               near(p, 0xC0, 0xA8, 0x60);
    };
    // Rows of one bubble as found on the screen: Top and Bottom are its first and last row, InkTop
    // and InkBottom the first and last row with text. -1 means not found yet.
    struct SBubble
    {
        int Top = -1, Bottom = -1, InkTop = -1, InkBottom = -1;
        bool Outlined = false;
    };
    std::vector<SBubble> bubbles;
    // Starts one row below the list's top because each row is compared with the one above. Column
    // 300 has to be clear of text: a dark pixel there would split a bubble in two and spoil the
    // count.
    for (int y = 73; y < 268; ++y) {
        const SPixel p = screenPixel(300, y);
        if (!bubble(p))
            continue;
        // The first bubble row after a row of background starts a new entry. That first row has to
        // be in the outline colour, not yet the fill.
        if (!bubble(screenPixel(300, y - 1))) {
            bubbles.push_back({y, y});
            bubbles.back().Outlined = near(p, 0x86, 0xB0, 0x70) || near(p, 0xC0, 0xA8, 0x60);
        }
        bubbles.back().Bottom = y;
    }
    ASSERT_EQ(bubbles.size(), 2u);
    for (SBubble& b : bubbles) {
        // Leaves out two rows at the top and two at the bottom, so the outline can't be taken for
        // text.
        for (int y = b.Top + 2; y < b.Bottom - 1; ++y)
            for (int x = 85; x < 200; ++x) {
                const SPixel p = screenPixel(x, y);
                // Text is darker than both the fill and the outline; the green outline adds up to
                // 134 + 176 + 112 = 422, still above 400.
                if (p.R + p.G + p.B < 400) {
                    b.InkTop = b.InkTop < 0 ? y : b.InkTop;
                    b.InkBottom = y;
                }
            }
        SCOPED_TRACE(b.Top);
        EXPECT_TRUE(b.Outlined) << screenPixel(300, b.Top);
        // Stops at a bubble without text, for which the distances below would be worked out from
        // -1.
        ASSERT_GE(b.InkTop, 0);
        // The space above the text and the space below may differ by 4 rows. A bubble from 80 to
        // 110 with text from 88 to 101 has 8 and 9 and passes.
        EXPECT_NEAR(b.InkTop - b.Top, b.Bottom - b.InkBottom, 4);
    }
    // The talker's default avatar at the top right, no not-a-friend mark.
    EXPECT_NE(screenPixel(440, 100), screenPixel(400, 74));
    EXPECT_FALSE(test::golden(screenPixel(398, 76)));
}

TEST_F(ChatScreen, ALostConnectionOverTheChatOverTheMenuEndsOnTheLoginScreen)
{
    ASSERT_TRUE(openChat());
    newRoom();
    // Index 1 holds the login screen and index 2 the menu, with the chat on top. The pointer is
    // kept because the test must end on this very screen, not on a new one.
    VantorState* login = Main->m_pStates[1];
    ASSERT_EQ(Main->m_pStates[2]->State(), 3);
    // Reported to the screen directly with code 7, which appears in the expected line. Every open
    // room gets that line, not only the current one.
    chat()->OnChatDisconnect(7);
    char line[64];
    formatChecked(line, sizeof(line), vantor::GetString(162, -1), 1, 7);
    EXPECT_EQ(lines(info(k_room1), line), 1);
    EXPECT_EQ(lines(info("2-bob@conference.localhost"), line), 1);
    Main->Update();
    VantorState* lost = Main->GetCurState();
    ASSERT_EQ(lost->State(), 11);
    // A press and lift on the notice unwind the menu and the chat together; the login screen is
    // current before the next frame runs.
    lost->HandleEvent({false, 1, 100, 100});
    lost->HandleEvent({false, 2, 100, 100});
    EXPECT_EQ(Main->GetCurState(), login);
    Main->Update();
    EXPECT_EQ(Main->GetChatState(), nullptr);
    EXPECT_EQ(Main->GetCurState(), login);
}

TEST_F(ChatScreen, ThePaletteKeepsOrTakesTheColour)
{
    ASSERT_FALSE(Main->Update());
    auto* screen = new VantorStateChat(
        Main.get(), new CorvixChatRoom(nullptr, "quiet@conference.localhost", "quiet", "bob"));
    ASSERT_TRUE(Main->PushVantorState(screen));
    // The lift decides, but only together with the press: a cell is taken when both fall on cells,
    // and it is the lift's cell that counts. The palette closes without a choice only when both
    // fall outside. Every other mix leaves it open with colour 2.
    const struct
    {
        const char* Name;
        std::vector<vantor::_event> Events;
        int Colour;
        int SubState;
    } cases[] = {
        {"a cell", {{true, 1, 140, 190}, {false, 2, 140, 190}}, 4, VantorStateChat::CHATTING},
        {"dragged to another cell",
         {{true, 1, 140, 140}, {false, 3, 260, 190}, {false, 2, 260, 190}},
         6,
         VantorStateChat::CHATTING},
        {"dragged off the palette",
         {{true, 1, 140, 140}, {false, 3, 20, 20}, {false, 2, 20, 20}},
         2,
         VantorStateChat::SET_COLOR},
        {"outside closes", {{true, 1, 20, 20}, {false, 2, 20, 20}}, 2, VantorStateChat::CHATTING},
        {"between cells",
         {{true, 1, 180, 140}, {false, 2, 180, 140}},
         2,
         VantorStateChat::SET_COLOR},
        {"outside, back inside",
         {{true, 1, 20, 20}, {false, 3, 150, 150}, {false, 2, 150, 150}},
         2,
         VantorStateChat::SET_COLOR},
        // A cancel takes no colour and closes nothing, then or at the next tap.
        {"outside, cancelled",
         {{true, 1, 20, 20}, {false, 4, 20, 20}},
         2,
         VantorStateChat::SET_COLOR},
        {"a cell, cancelled, then a tap outside",
         {{true, 1, 140, 190}, {false, 4, 140, 190}, {true, 1, 20, 20}, {false, 2, 20, 20}},
         2,
         VantorStateChat::CHATTING},
    };
    for (const auto& c : cases) {
        // Each case starts from colour 2, chosen on the palette.
        screen->OnChatRoomConfigResult("quiet@conference.localhost", true);
        screen->OnMenuItemClicked(VantorStateChat::kColorItem);
        screen->HandleEvent({true, 1, 250, 140});
        screen->HandleEvent({false, 2, 250, 140});
        ASSERT_EQ(screen->Colour(), 2);
        screen->OnMenuItemClicked(VantorStateChat::kColorItem);
        ASSERT_EQ(screen->SubState(), VantorStateChat::SET_COLOR);
        for (const vantor::_event& e : c.Events)
            screen->HandleEvent(e);
        EXPECT_EQ(screen->Colour(), c.Colour) << c.Name;
        EXPECT_EQ(screen->SubState(), c.SubState) << c.Name;
        // A tap outside closes a palette that the case left open, so the next case can start from
        // the chat again.
        screen->HandleEvent({true, 1, 20, 20});
        screen->HandleEvent({false, 2, 20, 20});
    }
}

// A touch cancelled as the application resigns lets go of the list, its bar
// and the tabs as a lift does, but picks no tab: a dragged list glides on as
// after a lift, and the next gesture scrolls as from rest.
TEST_F(ChatScreen, ACancelledTouchLetsGoOfTheListTheBarAndTheTabs)
{
    const std::string room = "quiet@conference.localhost";
    Double->script({{"61", friendsAnswer({})}});
    ASSERT_FALSE(Main->Update());
    auto* screen =
        new VantorStateChat(Main.get(), new CorvixChatRoom(nullptr, room.c_str(), "quiet", "bob"));
    ASSERT_TRUE(Main->PushVantorState(screen));
    screen->OnChatRoomConfigResult(room.c_str(), true);
    // Enough lines to make the list much longer than its window; the loop below relies on a range
    // above 300.
    for (int i = 0; i < 40; ++i)
        screen->OnChatRoomMessage(room.c_str(), "ann", ("line " + std::to_string(i)).c_str());
    struct SCase
    {
        const char* Name;
        std::vector<vantor::_TouchPoint> Held; // cancelled at the last point
        std::vector<vantor::_TouchPoint> Next; // lifted
        // Takes the range as an argument because every case adds a line and so makes the list
        // longer.
        int (*Scroll)(int range);              // where the list ends
    };
    // The first glide follows the last move of 30 and adds 25 + 20 + 15 + 10 + 5 = 75, so the list
    // ends 135 above its end. In the second case a range of 400 gives 400 * 120 / 181 = 265 in
    // whole numbers, less 30 is 235; its last two points are equal, so no glide follows the lift.
    const std::vector<SCase> cases = {
        // 60 pixels dragged, then 75 glided: 30 a frame losing 5 a frame.
        {"the list dragged",
         {{200, 150}, {200, 180}, {200, 210}},
         {},
         [](int range) { return range - 60 - 75; }},
        // The thumb stands at the bar's end; the next drag, still before its
        // lift, moves the list 30.
        {"the bar dragged",
         {{390, 255}, {390, 200}},
         {{200, 150}, {200, 180}, {200, 180}},
         [](int range) { return range * (200 - 80) / 181 - 30; }},
        // The thumb dragged up into the tabs leaves the list at its top.
        {"a tab pressed", {{200, 35}}, {{390, 255}, {390, 64}, {390, 35}}, [](int) { return 0; }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new line scrolls the list to its end.
        screen->OnChatRoomMessage(room.c_str(), "ann", "one more");
        frames(1);
        // Read anew in each case, after the frame that takes in the new line.
        const int range = screen->ScrollRange();
        // Leaves room for the longest way back, so that stopping at the top can't hide a wrong
        // distance in the first two cases.
        ASSERT_GT(range, 300);
        ASSERT_EQ(screen->Scroll(), range);
        stroke(c.Held, End::Cancelled);
        // More frames than a glide needs, so the list is at rest before the next stroke and again
        // before the result is read.
        frames(20);
        stroke(c.Next);
        frames(20);
        EXPECT_EQ(screen->Scroll(), c.Scroll(range));
        EXPECT_EQ(screen->SubState(), VantorStateChat::CHATTING);
        EXPECT_EQ(screen->CurrentRoom()->m_roomJid, room);
    }
}
