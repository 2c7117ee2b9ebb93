#include "online/game/states/VantorStateChatInvitation.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gloox/loghandler.h>
#undef lookup
#undef lookup2

#include "game/core/ShellServices.h"
#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatClient.h"
#include "online/chat/CorvixChatRoom.h"
#include "online/game/CVantor.h"
#include "online/game/states/VantorStateChat.h"
#include "online/gles/CGLImage.h"
#include "tests/support/OnlineScreenTest.h"
#include "tests/support/ServiceTest.h"

using test::screenPixel;
using test::SPixel;
using Popup = VantorStateChatInvitation;

namespace
{

//! What bob's chat client wrote on the stream.
class WireLog : public gloox::LogHandler
{
public:
    void handleLog(gloox::LogLevel, gloox::LogArea area, const std::string& message) override
    {
        if (area == gloox::LogAreaXmlOutgoing)
            Out.push_back(message);
    }
    int count(const std::string& needle) const
    {
        return int(std::count_if(Out.begin(), Out.end(), [&](const std::string& line) {
            return line.find(needle) != std::string::npos;
        }));
    }
    std::vector<std::string> Out;
};

std::vector<std::pair<int, std::string>> s_gameStarts;

class InvitationPopup : public test::OnlineScreenTest
{
protected:
    void SetUp() override
    {
        start(ONLINE_CONTENT_DIR);
        s_gameStarts.clear();
        g_autoStartGameHook = [](int mode, const char* name) {
            s_gameStarts.push_back({mode, name});
        };
    }
    void TearDown() override
    {
        Rooms.clear();
        Carol.reset();
        resetShellState();
        OnlineScreenTest::TearDown();
    }

    //! bob signed in on the main menu, his chat stream logged, carol online;
    //! avatars answer as the default picture unless a test scripts them.
    void begin()
    {
        ASSERT_TRUE(signIn());
        Double->script({{"70", R"({"body": "f|70|r|s|n|carol|a|"})"}});
        ASSERT_NE(VantorState::m_gl_chat->m_client, nullptr);
        VantorState::m_gl_chat->m_client->logInstance().registerLogHandler(
            gloox::LogLevelDebug, gloox::LogAreaXmlOutgoing, &Wire);
        CarolHeard.Reports.clear();
        Carol = std::make_unique<vantor::CorvixChat>();
        Carol->m_observer = &CarolHeard;
        Carol->m_roomObserver = &CarolHeard;
        ASSERT_TRUE(Carol->Login("carol", "pw2"));
        ASSERT_TRUE(pump([&] { return heard("chat connected"); }));
    }
    //! Frames of bob and carol's updates until the test holds; a bound on
    //! the real servers' answers, not a measure of anything.
    template <typename Test> bool pump(Test done)
    {
        for (int step = 0; step < 3000; ++step) {
            if (done())
                return true;
            Main->Update();
            if (Carol)
                Carol->Update();
            poll(nullptr, 0, 2);
        }
        return done();
    }
    //! carol opens a new room, made ready for others; its address.
    std::string open(const std::string& room)
    {
        const std::string address = room + "@conference.localhost";
        Rooms.emplace_back(Carol->CreateChatRoom(room.c_str(), "carol"));
        EXPECT_TRUE(Rooms.back());
        EXPECT_TRUE(pump([&] {
            return heard("chat room presence " + address + " carol 1") &&
                   heard("chat room config " + address + " ok");
        }));
        return address;
    }
    //! carol opens the room and invites bob to it as "Carol" (or the name
    //! given); the room's address.
    std::string invite(const std::string& room, const std::string& reason,
                       const std::string& name = "Carol")
    {
        const std::string address = open(room);
        Rooms.back()->Invite("bob", reason.c_str(), name.c_str());
        return address;
    }
    bool heard(const std::string& line) const
    {
        const auto& r = CarolHeard.Reports;
        return std::find(r.begin(), r.end(), line) != r.end();
    }
    //! carol's invitations to new rooms, the last on top of the popup.
    void inviteAll(const std::vector<std::string>& reasons, const std::string& stem)
    {
        for (size_t i = 0; i < reasons.size(); ++i)
            invite(stem + std::to_string(i + 1), reasons[i]);
        ASSERT_TRUE(pump([&] { return popup() && popup()->Count() == int(reasons.size()); }));
    }
    Popup* popup()
    {
        VantorState* top = Main->GetCurState();
        return top && top->State() == 10 ? static_cast<Popup*>(top) : nullptr;
    }
    VantorState* at(int fromTop) { return Main->m_pStates[Main->m_iTop - fromTop]; }
    std::string shownReason() { return popup()->Invitation(popup()->Count() - 1)->reason; }
    void accept() { tap(314 + 30, 223 + 20); }
    void refuse() { tap(107 + 30, 223 + 20); }
    //! Declines of the room sent to the address (its bare part).
    int declines(const std::string& room, const std::string& to)
    {
        return Wire.count("<message to='" + room +
                          "'><x xmlns='http://jabber.org/protocol/muc#user'><decline to='" +
                          to.substr(0, to.find('/')) + "'/>");
    }
    int joins(const std::string& room) { return Wire.count("<presence to='" + room + "/bob'"); }

    WireLog Wire;
    std::unique_ptr<vantor::CorvixChat> Carol;
    test::RecordingObserver CarolHeard;
    std::vector<std::unique_ptr<vantor::CorvixChatRoom>> Rooms;
};

} // namespace

TEST_F(InvitationPopup, TheLastShownFirstAndRefusalsDeclineToTheInvitersAddress)
{
    begin();
    inviteAll({"one", "two", "three"}, "inv-ref-");
    Popup* shown = popup();
    EXPECT_EQ(shown->LastState()->State(), 3);
    EXPECT_EQ(shownReason(), "three");
    EXPECT_STREQ(shown->Invitation(2)->inviterName, "Carol");
    const std::string address = shown->Invitation(2)->inviterAddress;
    EXPECT_NE(address.find("@"), std::string::npos) << address;

    refuse();
    ASSERT_EQ(popup(), shown);
    EXPECT_EQ(shown->Count(), 2);
    EXPECT_EQ(shownReason(), "two");
    EXPECT_EQ(declines("inv-ref-3@conference.localhost", address), 1);
    EXPECT_EQ(Wire.count("<decline to='carol'"), 0); // never to the shown name

    refuse();
    refuse();
    EXPECT_EQ(Main->GetCurState()->State(), 3);
    EXPECT_EQ(joins("inv-ref-1@conference.localhost"), 0);
    Main->Update();
    EXPECT_EQ(Main->m_pInvitationState, nullptr);
}

TEST_F(InvitationPopup, AcceptingWithTwoWaitingAndNoChatScreen)
{
    begin();
    inviteAll({"one", "two", "three"}, "inv-acc-");
    Popup* old = popup();
    accept();
    // From the bottom up: the emptied popup, the chat screen in the room,
    // a new popup with the two left, the last of them shown.
    ASSERT_NE(popup(), nullptr);
    ASSERT_NE(popup(), old);
    EXPECT_EQ(at(2), old);
    EXPECT_EQ(old->Count(), 0);
    ASSERT_EQ(at(1)->State(), 6);
    auto* chat = static_cast<VantorStateChat*>(at(1));
    EXPECT_EQ(chat->RoomCount(), 1);
    EXPECT_TRUE(chat->IsInRoom("inv-acc-3@conference.localhost"));
    EXPECT_EQ(popup()->Count(), 2);
    EXPECT_EQ(shownReason(), "two");
    EXPECT_EQ(popup()->LastState(), old->LastState());
    EXPECT_EQ(Main->m_pInvitationState, old); // collects what arrives meanwhile

    // With the chat screen on the stack the room joins it.
    accept();
    EXPECT_EQ(chat->RoomCount(), 2);
    EXPECT_TRUE(chat->IsInRoom("inv-acc-2@conference.localhost"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->Count(), 1);
    refuse();
    EXPECT_EQ(Main->GetCurState(), chat);
    Main->Update();
    // The next invitation shows over the chat screen at once.
    EXPECT_EQ(Main->m_pInvitationState, nullptr);
    invite("inv-acc-4", "four");
    ASSERT_TRUE(pump([&] { return popup() != nullptr; }));
    EXPECT_EQ(popup()->LastState(), chat);
    EXPECT_EQ(shownReason(), "four");
}

TEST_F(InvitationPopup, AChatScreenThatIsFullOrInTheRoomAlready)
{
    const struct
    {
        const char* Name;
        int Held;    // rooms bob's chat screen holds
        bool InRoom; // the invitation names one of them
    } cases[] = {{"eight rooms: declined with a notice", 8, false},
                 {"already joined: only removed", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        begin();
        const std::string stem = std::string("inv-full-") + (c.InRoom ? "in-" : "out-");
        // bob's first room is carol's when the invitation is to it.
        const std::string held = c.InRoom ? open(stem + "0") : std::string();
        VantorStateChat* chat = nullptr;
        for (int i = 0; i < c.Held; ++i) {
            vantor::CorvixChatRoom* room =
                VantorState::m_gl_chat->CreateChatRoom((stem + std::to_string(i)).c_str(), "bob");
            ASSERT_NE(room, nullptr);
            if (!chat)
                chat = new VantorStateChat(Main.get(), room);
            else
                chat->AddChatRoom(room);
        }
        ASSERT_TRUE(Main->PushVantorState(chat));
        ASSERT_EQ(chat->RoomCount(), c.Held);
        std::string address;
        if (c.InRoom) {
            address = held;
            ASSERT_TRUE(pump([&] { return heard("chat room presence " + held + " bob 1"); }));
            Rooms.back()->Invite("bob", "come", "Carol");
        } else {
            address = invite(stem + "new", "come");
        }
        ASSERT_TRUE(pump([&] { return popup() != nullptr; }));
        const std::string inviter = popup()->Invitation(0)->inviterAddress;
        const int joined = joins(address);
        accept();
        EXPECT_EQ(chat->RoomCount(), c.Held);
        EXPECT_EQ(joins(address), joined);
        if (c.InRoom) {
            EXPECT_EQ(Main->GetCurState(), chat);
            EXPECT_EQ(declines(address, inviter), 0);
            continue;
        }
        ASSERT_NE(popup(), nullptr);
        EXPECT_TRUE(popup()->ShowingNotice());
        EXPECT_EQ(popup()->Count(), 1);
        EXPECT_EQ(declines(address, inviter), 1);
        // The next press dismisses the notice and the popup with it.
        tap(20, 20);
        EXPECT_EQ(Main->GetCurState(), chat);
    }
}

TEST_F(InvitationPopup, AGameInvitationStartsTheGameWithTheNameBeforeTheAt)
{
    const struct
    {
        const char* Name;
        const char* Logout; // the answer to the logout
    } cases[] = {{"signed out", R"({"body": "f|17|r|s|"})"},
                 {"logout failed", R"({"body": "f|17|r|e|60"})"}};
    int game = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        begin();
        invite("-gameinv-" + std::to_string(++game), "play", "Carolina_the_great@localhost");
        ASSERT_TRUE(pump([&] { return popup() != nullptr; }));
        EXPECT_STREQ(popup()->Invitation(0)->inviterName, "Carolina_the_great@localhost");
        // The inviter's picture is asked for as the popup shows: its answer
        // comes first, so that only the accept's requests follow.
        ASSERT_TRUE(runUntil([&] { return popup()->Picture() != nullptr; }));
        Double->script({{"17", c.Logout}});
        const size_t before = functions().size();
        accept();
        bool ended = false;
        ASSERT_TRUE(runUntil([&] { return ended || (ended = Main->Update()); }));
        const std::vector<int> all = functions();
        EXPECT_EQ(std::vector<int>(all.begin() + long(before), all.end()), std::vector<int>{17});
        // The part before "@", cut to 15 bytes.
        EXPECT_EQ(s_gameStarts, (std::vector<std::pair<int, std::string>>{{2, "Carolina_the_gr"}}));
    }
}

TEST_F(InvitationPopup, TheFiftyFirstInvitationIsDropped)
{
    begin();
    VantorState* menu = Main->GetCurState();
    for (int i = 1; i <= 51; ++i) {
        const std::string room = "r" + std::to_string(i) + "@conference.localhost";
        // The route of the chat client's invitations.
        menu->OnChatRoomInvitation(room.c_str(), "carol@localhost/x", std::to_string(i).c_str(), "",
                                   "Carol");
    }
    auto* queued = static_cast<Popup*>(Main->m_pInvitationState);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->Count(), Popup::kMaxInvitations);
    EXPECT_STREQ(queued->Invitation(Popup::kMaxInvitations - 1)->reason, "50");
    EXPECT_FALSE(queued->PushInvitation("x@c", "Carol", "51", "carol@localhost"));
    Main->Update();
    EXPECT_EQ(popup(), queued);
}

TEST_F(InvitationPopup, TheShownInvitersAvatarNeverAPreviousOnes)
{
    begin();
    Double->script({{"70", R"({"body": "f|70|r|s|n|carol|a|av7"})"},
                    {"101", "{\"body\": \"f|101|r|s|" + avatarAnswer() + "\"}"}});
    VantorState* menu = Main->GetCurState();
    menu->OnChatRoomInvitation("a@conference.localhost", "ann@localhost/x", "", "", "Ann");
    Main->Update(); // pushed; asks for Ann's picture
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(popup()->PictureRequested());
    // Dan's invitation comes before the answer for Ann.
    popup()->OnChatRoomInvitation("d@conference.localhost", "dan@localhost/x", "", "", "Dan");
    ASSERT_TRUE(runUntil([&] { return popup()->Picture() != nullptr; }));
    std::vector<std::string> asked;
    for (const std::string& line : sent())
        if (line.find("f|70|") != std::string::npos)
            asked.push_back(line.substr(line.find("|n|") + 3, 3));
    EXPECT_EQ(asked, (std::vector<std::string>{"Ann", "Dan"}));
    EXPECT_FALSE(popup()->Picture()->IsNull());
    ASSERT_TRUE(runUntilAnswered());
    const std::vector<int> all = functions();
    EXPECT_EQ(std::count(all.begin(), all.end(), 101), 1);
    std::FILE* cached = std::fopen((SaveDir + "av7.png").c_str(), "rb");
    EXPECT_NE(cached, nullptr);
    if (cached)
        std::fclose(cached);

    // Answering Dan shows Ann again, asked anew; a failed request shows the
    // default avatar.
    Double->script({{"70", R"({"body": "f|70|r|e|60"})"}});
    refuse();
    ASSERT_NE(popup(), nullptr);
    ASSERT_TRUE(runUntil([&] { return popup()->Picture() != nullptr; }));
    EXPECT_TRUE(popup()->Picture()->IsNull());
}

TEST_F(InvitationPopup, PaintsTheCounterOverTheDimmedScreen)
{
    begin();
    Main->Update();
    const SPixel under = screenPixel(20, 300);
    const SPixel panelUnder = screenPixel(110, 200);
    VantorState* menu = Main->GetCurState();
    for (const char* reason : {"one", "two", "three"})
        menu->OnChatRoomInvitation("p@conference.localhost", "carol@localhost/x", reason, "",
                                   "Carol");
    Main->Update();
    ASSERT_NE(popup(), nullptr);
    // The counter's digit at the title's right end, the label beside it.
    const auto region = [](int x0, int y0, int x1, int y1) {
        std::vector<SPixel> pixels;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                pixels.push_back(screenPixel(x, y));
        return pixels;
    };
    Main->Update();
    const SPixel dimmed = screenPixel(20, 300);
    for (auto [a, b] : {std::pair{under.R, dimmed.R}, {under.G, dimmed.G}, {under.B, dimmed.B}})
        EXPECT_NEAR(int(b), int(a) / 2, 2);
    // The panel, not the dimmed screen, at its left edge.
    const SPixel panel = screenPixel(110, 200);
    EXPECT_GT(std::abs(int(panel.B) - int(panelUnder.B) / 2), 8) << panel;
    const std::vector<SPixel> three = region(200, 84, 380, 108);
    const std::vector<SPixel> label = region(166, 118, 200, 140);
    popup()->OnMenuItemClicked(Popup::kRefuse);
    Main->Update();
    EXPECT_NE(region(200, 84, 380, 108), three);
    EXPECT_EQ(region(166, 118, 200, 140), label);
    EXPECT_EQ(screenPixel(20, 300), dimmed);
}

// A long invitation text is cut to the popup's text box: around the box the
// popup (its title, the inviter's name, the buttons) and the screen beneath
// are as with no text at all, whether the text breaks at spaces or is one
// word.
TEST_F(InvitationPopup, ALongReasonIsCutToItsBox)
{
    begin();
    // The screen of a popup showing the text, once it has the inviter's
    // picture; the popup is refused afterwards.
    const auto show = [&](const std::string& reason) {
        std::vector<SPixel> shown;
        Main->GetCurState()->OnChatRoomInvitation("p@conference.localhost", "carol@localhost/x",
                                                  reason.c_str(), "", "Carol");
        if (!runUntil([&] { return popup() && popup()->Picture() && allAnswered(); }))
            return shown;
        Main->Update();
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x)
                shown.push_back(screenPixel(x, y));
        popup()->OnMenuItemClicked(Popup::kRefuse);
        runUntil([&] { return !popup() && allAnswered(); });
        return shown;
    };
    // The main menu beneath asks for its record again each time a popup
    // over it goes: what it shows changes after the first, never again.
    show("");
    const std::vector<SPixel> empty = show("");
    ASSERT_EQ(empty.size(), 480u * 320u);

    std::string words;
    while (words.size() < 3000)
        words += "reason" + std::to_string(words.size()) + " ";
    const struct
    {
        const char* Name;
        std::string Reason;
    } cases[] = {{"words", words}, {"one word", std::string(3000, 'w')}};
    const int left = 240 - Popup::kReasonWidth / 2;
    const int right = 240 + Popup::kReasonWidth / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<SPixel> shown = show(c.Reason);
        ASSERT_EQ(shown.size(), empty.size());
        int outside = 0, inside = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x)
                if (shown[size_t(y * 480 + x)] != empty[size_t(y * 480 + x)])
                    ++(x >= left && x < right && y >= Popup::kReasonTop && y < Popup::kReasonBottom
                           ? inside
                           : outside);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 500) << "the text's first lines show";
    }
}
