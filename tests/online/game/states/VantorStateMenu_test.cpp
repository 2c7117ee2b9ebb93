#include "online/game/states/VantorStateMenu.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/ShellServices.h"
#include "game/io/FileSystemIPhone.h"
#include "game/text/StringManager.h"
#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatRoom.h"
#include "online/game/CVantor.h"
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateDisconnect.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/platform/VantorPlatform.h"
#include "online/service/CorvixLogin.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"
#include "tests/support/OnlineScreenTest.h"
#include "tools/strings/StringTableWriter.h"

using test::screenPixel;
using test::SPixel;

namespace
{

class MenuScreen : public test::OnlineScreenTest
{
protected:
    void SetUp() override { start(ONLINE_CONTENT_DIR); }
    void TearDown() override
    {
        resetShellState();
        OnlineScreenTest::TearDown();
    }
    VantorStateMenu* menu()
    {
        VantorState* top = Main->GetCurState();
        return top && top->State() == 3 ? static_cast<VantorStateMenu*>(top) : nullptr;
    }
    //! Runs until the menu waits no more.
    bool settle()
    {
        return runUntil([&] {
            return Main->GetCurState()->State() != 3 ||
                   menu()->GetMode() != VantorStateMenu::WAITING;
        });
    }
    size_t sentCount() { return functions().size(); }
    //! Runs until the chat screen has joined its room and knows the friends;
    //! a bound on the servers' answers, not a measure of anything.
    bool joined(VantorStateChat*& chat)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < limit) {
            Main->Update();
            chat = static_cast<VantorStateChat*>(Main->GetChatState());
            if (chat && chat->SubState() == VantorStateChat::CHATTING && chat->FriendsKnown())
                return true;
            poll(nullptr, 0, 2);
        }
        return false;
    }
};

int s_leaderboards = 0;

//! The first row of a count's white text on its badge: higher for a
//! taller font.
int textTop(int x, int bottom)
{
    for (int y = bottom - 24; y <= bottom; ++y)
        for (int dx = -8; dx <= 8; ++dx)
            if (test::white(screenPixel(x + dx, y)))
                return y;
    return bottom + 1;
}

} // namespace

TEST_F(MenuScreen, StarsForReputationAndCountsInTheirFonts)
{
    ASSERT_TRUE(signIn("un|5|name|bob|mail|a@b|ef|0|co|US|av||sx||rp|3", "100"));
    ASSERT_NE(menu(), nullptr);
    Main->Update();
    for (int i = 0; i < 5; ++i) {
        const SPixel star = screenPixel(136 + 21 * i + 10, 70);
        EXPECT_EQ(test::golden(star), i < 3) << i << star;
        EXPECT_EQ(test::slate(star), i >= 3) << i << star;
    }
    const int tall = textTop(383, 164);
    TearDown();
    SetUp();
    ASSERT_TRUE(signIn("un|5|name|bob|mail|a@b|ef|0|co|US|av||sx||rp|3", "99"));
    Main->Update();
    const int small = textTop(383, 164);
    // 100 in font 9, 99 in font 1: the taller font's text reaches higher.
    EXPECT_NE(tall, small);
    EXPECT_EQ(small<tall, Main->GetFont(1)->GetLineHeight()> Main->GetFont(9)->GetLineHeight());
    EXPECT_LE(small, 164);
}

TEST_F(MenuScreen, TheDefaultAvatarFillsItsTile)
{
    // The service has no picture for the player: "No picture" stands in.
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(g_pAvatarImage && g_pAvatarImage->IsNull());
    Main->Update();
    // Its card, lighter than the frame around it, reaches across the
    // avatar's place (20, 30, 97 x 97) near its top and its bottom: each row
    // in one colour from 4 pixels in on the left to 5 on the right.
    for (int y : {45, 118}) {
        const SPixel left = screenPixel(24, y), right = screenPixel(112, y);
        EXPECT_GT(left.B, 85) << y << left;
        EXPECT_LE(std::abs(left.R - right.R) + std::abs(left.G - right.G) +
                      std::abs(left.B - right.B),
                  12)
            << y << right << " against " << left;
    }
    // The tile's text, scaled with it, stands in the place's lower part.
    int low = 0;
    for (int y = 100; y < 124; ++y)
        for (int x = 30; x < 108; x += 2)
            low += test::white(screenPixel(x, y));
    EXPECT_GT(low, 10);
}

TEST_F(MenuScreen, AnUnreadableAnswerShowsItsFailureAndTheMenuGoesOn)
{
    ASSERT_TRUE(signIn());
    ASSERT_NE(menu(), nullptr);
    // The third field is neither "s" nor "e": the messages item's answer.
    Double->script({{"75", R"({"body": "f|75|r|q|x|1|y|5^1^Hi^ann^sp^2009-07-01 10:00:00^0"})"}});
    menu()->OnMenuItemClicked(1026);
    ASSERT_EQ(menu()->GetMode(), VantorStateMenu::WAITING);
    ASSERT_TRUE(settle());
    EXPECT_EQ(functions().back(), 75);
    ASSERT_NE(menu(), nullptr); // no messages page
    EXPECT_EQ(menu()->GetMode(), VantorStateMenu::MESSAGE_BOX);
    EXPECT_STREQ(menu()->m_pMessageBox->m_szText, VantorState::GetErrorString(-2));
    menu()->HandleEvent({false, 2, 240, 160});
    EXPECT_EQ(menu()->GetMode(), 0);
}

TEST_F(MenuScreen, TheNoticeOfUnreadMessages)
{
    Double->script({});
    const struct
    {
        const char* Name;
        int X, Y;
        bool Opens;
    } cases[] = {{"outside only closes", 20, 300, false}, {"inside opens", 200, 150, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        VantorState::SaveFileToLocal("gcTime_bob", "s1", 2);
        Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                        {"74", R"({"body": "f|74|r|s|1^2^3^4|2^5^6^7|||||"})"},
                        {"81", R"({"body": "f|81|r|s|un|5|name|bob|av||rp|3"})"}});
        VantorStateLogin* login = open();
        std::strcpy(login->FieldBuffer(259), "bob");
        std::strcpy(login->FieldBuffer(260), "pw1");
        login->OnMenuItemClicked(256);
        ASSERT_TRUE(runUntil([&] { return menu() != nullptr; }));
        ASSERT_GT(VantorStateMenu::GetNewMsgCount(), 0);
        EXPECT_EQ(menu()->GetMode(), VantorStateMenu::NOTICE);
        const size_t before = sentCount();
        menu()->HandleEvent({false, 2, c.X, c.Y});
        EXPECT_EQ(menu()->GetMode(), c.Opens ? VantorStateMenu::WAITING : VantorStateMenu::MAIN);
        if (c.Opens) {
            runUntil([&] { return sentCount() > before; });
        } else {
            // Frames for a request that must not come, then its answer, had it gone.
            for (int frame = 0; frame < 120; ++frame)
                Main->Update();
            ASSERT_TRUE(runUntilAnswered());
        }
        EXPECT_EQ(sentCount() > before, c.Opens);
        if (c.Opens) {
            EXPECT_EQ(functions().back(), 75);
        }
    }
}

TEST_F(MenuScreen, TheTrophyAccountQuestionBothWays)
{
    struct SCase
    {
        const char* Name;
        int Bound; // "trophy.sav" bound to, or -1
        int Answer;
        std::vector<int> After; // requests after the question
        int Mode;               // -9: the trophy screen over the menu
    };
    const std::vector<SCase> cases = {
        {"another account, no", 9, 1793, {}, VantorStateMenu::MAIN},
        {"another account, yes", 9, 1792, {63}, -9},
        {"no account with offline trophies, yes", -1, 1792, {86, 85, 81, 63}, -9},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        ASSERT_TRUE(signIn());
        // Bound after the sign-in, which reported nothing.
        if (c.Bound == -1) {
            std::remove((SaveDir + "trophy.sav").c_str());
            CVantor::NotifyTrophy(0);
        } else {
            CVantor::BindTrophyAccount(c.Bound);
        }
        Double->script({{"63", R"({"body": "f|63|r|s|1^Cookgame^30"})"},
                        {"86", R"({"body": "f|86|r|s|11^A^a^10"})"},
                        {"81", R"({"body": "f|81|r|s|un|5|name|bob"})"}});
        menu()->OnMenuItemClicked(1024);
        ASSERT_TRUE(settle());
        EXPECT_EQ(menu()->GetMode(), VantorStateMenu::TROPHY_ACCOUNT);
        const size_t before = sentCount();
        menu()->OnMenuItemClicked(c.Answer);
        ASSERT_TRUE(settle());
        const std::vector<int> all = functions();
        EXPECT_EQ(std::vector<int>(all.begin() + long(before), all.end()), c.After);
        if (c.Mode == -9) {
            EXPECT_EQ(Main->GetCurState()->State(), 9);
        } else {
            EXPECT_EQ(menu()->GetMode(), c.Mode);
        }
        if (c.Answer == 1792) {
            EXPECT_EQ(CVantor::ReadTrophyAccount(), 5);
        }
    }
}

// When the service names no game, the question names the game by its own
// name, the one its main menu shows, in the section's language.
TEST_F(MenuScreen, TheTrophyQuestionNamesTheGameItselfWhenTheServiceNamesNone)
{
    Application* hub = Application::GetInstance();
    if (!hub->m_FileSystem)
        hub->m_FileSystem = new FileSystemIPhone();
    const std::string text = AppDir + "data2/text/";
    std::filesystem::create_directories(text);
    tools::strings::SStringTable sheet;
    sheet.Keys = {"GAME_NAME"};
    sheet.Texts.push_back({"Cookgame", "Cookgame", "Kochspiel", "Jeu de cuisine", "Gioco di cucina",
                           "Juego de cocina"});
    std::string error;
    ASSERT_TRUE(tools::strings::StringTableWriter::writeSheet(sheet, text, "menu", error)) << error;
    ASSERT_TRUE(tools::strings::StringTableWriter::writeSheet(sheet, text, "game", error)) << error;
    hub->m_Strings = new StringManager();

    ASSERT_TRUE(signIn());
    const struct
    {
        const char* Name;
        const char* Answer; // the game list
        int Bound;          // "trophy.sav" bound to, or -1 for none
        int Question;
    } answers[] = {{"no games", "f|63|r|s|", -1, 196},
                   {"a game without a name", "f|63|r|s|1^^30", 9, 197}};
    for (const auto& a : answers) {
        std::remove((SaveDir + "trophy.sav").c_str());
        if (a.Bound != -1)
            CVantor::BindTrophyAccount(a.Bound);
        Double->script({{"63", std::string("{\"body\": \"") + a.Answer + "\"}"}});
        for (int language : {0, 2, 3, 4, 5}) {
            SCOPED_TRACE(std::string(a.Name) + " in language " + std::to_string(language));
            Main->m_iLanguage = language;
            hub->m_Strings->switchPack(static_cast<StringManager::LanguagePack>(language));
            menu()->OnMenuItemClicked(1024);
            ASSERT_TRUE(settle());
            ASSERT_EQ(menu()->GetMode(), VantorStateMenu::TROPHY_ACCOUNT);
            const std::string name = sheet.Texts[0][size_t(language)];
            char expected[512];
            std::snprintf(expected, sizeof(expected), vantor::GetString(a.Question, language),
                          name.c_str(), name.c_str());
            EXPECT_STREQ(menu()->m_pMessageBox->m_szText, expected);
            menu()->OnMenuItemClicked(1793); // no
            ASSERT_EQ(menu()->GetMode(), VantorStateMenu::MAIN);
        }
    }
}

TEST_F(MenuScreen, RefreshEveryMinute)
{
    ASSERT_TRUE(signIn());
    const size_t before = sentCount();
    advance(VantorStateMenu::kRefreshMS);
    Main->Update();
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_EQ(sentCount(), before);
    advance(1);
    Main->Update();
    EXPECT_TRUE(menu()->Refreshing());
    ASSERT_TRUE(runUntil([&] { return !menu()->Refreshing(); }));
    const std::vector<int> all = functions();
    EXPECT_EQ(std::vector<int>(all.begin() + long(before), all.end()),
              (std::vector<int>{67, 74, 73}));
    EXPECT_EQ(menu()->GetMode(), VantorStateMenu::MAIN);
}

TEST_F(MenuScreen, SignOutLeaderboardAndLeaving)
{
    g_enterLeaderBoardHook = [] { ++s_leaderboards; };
    s_leaderboards = 0;
    ASSERT_TRUE(signIn());
    tap(400 + 30, 10 + 30); // sign out
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 4; }));
    EXPECT_FALSE(VantorState::m_bAutoLogin);
    Main->Update();
    EXPECT_STREQ(static_cast<VantorStateLogin*>(Main->GetCurState())->UserName(), "");

    ASSERT_TRUE(signIn());
    menu()->OnMenuItemClicked(1030);
    bool ended = false;
    ASSERT_TRUE(runUntil([&] { return ended = Main->Update(); }));
    EXPECT_TRUE(ended);
    EXPECT_EQ(s_leaderboards, 1);
}

TEST_F(MenuScreen, SigningOutAndLeavingSignChatOutToo)
{
    const struct
    {
        const char* Name;
        int Item;
        bool ChatOut;
    } cases[] = {{"sign out", 1027, true}, {"back", 0, true}, {"leaderboard", 1030, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        ASSERT_TRUE(signIn());
        vantor::CorvixChat* chat = VantorState::m_gl_chat;
        ASSERT_NE(chat->m_client, nullptr);
        menu()->OnMenuItemClicked(c.Item);
        EXPECT_EQ(chat->m_client == nullptr, c.ChatOut);
        EXPECT_EQ(chat->m_connected, !c.ChatOut);
        EXPECT_TRUE(runUntil([&] { return functions().back() == 17; })) << "the sign-out";
    }
}

TEST_F(MenuScreen, RefreshAndRoomJoinTimesCountAcrossTheClocksRestart)
{
    struct SCase
    {
        const char* Name;
        bool Room;   // a room's join time-out, else the periodic refresh
        int Before;  // ms before the section's clock starts again
        int Elapsed; // ms after the start
        bool Fires;
    };
    const int refresh = VantorStateMenu::kRefreshMS, join = VantorStateChat::kJoinTimeout;
    const std::vector<SCase> cases = {
        {"refresh on the minute", false, 1000, refresh, false},
        {"refresh past the minute", false, 1, refresh + 1, true},
        {"join on the limit", true, 1000, join, false},
        {"join past the limit", true, 1000, join + 1, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        advanceTo(kVTRClockPeriod - c.Before);
        ASSERT_TRUE(signIn());
        VantorStateChat* chat = nullptr;
        if (c.Room) {
            menu()->OnMenuItemClicked(1025);
            ASSERT_TRUE(joined(chat));
            // A room whose presence never comes, joined at the start.
            chat->AddChatRoom(
                new vantor::CorvixChatRoom(nullptr, "quiet@conference.localhost", "quiet", "bob"));
            ASSERT_EQ(chat->SubState(), VantorStateChat::WAITING);
        }
        advance(c.Elapsed);
        Main->Update();
        if (c.Room)
            EXPECT_EQ(chat->SubState() == VantorStateChat::CHATTING, c.Fires);
        else
            EXPECT_EQ(menu()->Refreshing(), c.Fires);
    }
}

TEST_F(MenuScreen, ALostConnectionEndsOnTheLoginScreen)
{
    ASSERT_TRUE(signIn());
    ASSERT_NE(VantorState::m_gl_chat->m_client, nullptr); // chat signed in
    VantorState* login = Main->m_pStates[1];
    VantorState* over = Main->GetCurState();
    // Two failed keep-alives leave the menu up; the third queues the notice.
    for (int failure = 1; failure <= 3; ++failure) {
        over->OnRequestTimeout(16);
        Main->Update();
        EXPECT_EQ(Main->GetCurState()->State(), failure < 3 ? 3 : 11) << failure;
    }
    VantorState* lost = Main->GetCurState();
    EXPECT_TRUE(lost->IsProcess());
    over->OnRequestTimeout(16); // counted no more: one notice at a time
    Main->Update();
    EXPECT_EQ(Main->GetCurState(), lost);
    lost->HandleEvent({false, 1, 100, 100});
    EXPECT_EQ(Main->GetCurState(), lost);
    lost->HandleEvent({false, 2, 100, 100});
    EXPECT_EQ(Main->GetCurState(), login);
    EXPECT_FALSE(VantorState::m_gl_login->IsLoggedIn());
    EXPECT_EQ(VantorState::m_gl_chat->m_client, nullptr); // chat signed out
    Main->Update();
    EXPECT_EQ(Main->GetCurState(), login);
}

TEST_F(MenuScreen, AfterTheChatServerIsLostTheSignInFormKeepsTheName)
{
    ASSERT_TRUE(signIn());
    auto* login = static_cast<VantorStateLogin*>(Main->m_pStates[1]);
    ASSERT_TRUE(VantorState::m_bAutoLogin); // remember me
    VantorState::m_gl_chat->onDisconnect(gloox::ConnStreamClosed);
    Main->Update();
    ASSERT_EQ(Main->GetCurState()->State(), 11);
    Main->GetCurState()->HandleEvent({false, 2, 100, 100});
    Main->Update();
    ASSERT_EQ(Main->GetCurState(), login);
    EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    EXPECT_STREQ(login->UserName(), "bob");
    EXPECT_STREQ(login->Password(), "");
    // Also once a text entry over the form has come and gone.
    login->OnMenuItemClicked(260);
    Main->PopVantorState(true);
    Main->Update();
    EXPECT_STREQ(login->UserName(), "bob");
}

namespace
{

//! The white of a badge's text, rows from the top, in a box about the
//! badge's bottom centre.
std::vector<std::string> badgeInk(int x)
{
    std::vector<std::string> rows;
    for (int y = 136; y < 170; ++y) {
        std::string row;
        for (int dx = -22; dx <= 22; ++dx)
            row += test::white(screenPixel(x + dx, y)) ? '#' : '.';
        if (row.find('#') != std::string::npos)
            rows.push_back(row);
    }
    return rows;
}

//! Whether the text ends in a plus: a bar of five pixels or more in the
//! right part of its ink, which no digit draws.
bool endsInPlus(const std::vector<std::string>& rows)
{
    size_t right = 0;
    for (const std::string& row : rows)
        right = std::max(right, row.find_last_of('#'));
    for (const std::string& row : rows)
        if (row.find("#####", right > 12 ? right - 12 : 0) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Counts past three digits: the friend count (which the service component
// keeps up to a thousand) and the unread messages (six counts of up to seven
// digits) show the cap, "999+", as tall as a count that fits.
TEST_F(MenuScreen, ALargeCountShowsTheSameReadableCapOnEitherBadge)
{
    ASSERT_TRUE(signIn());
    const auto rows = [](const std::string& unread) {
        std::string text;
        for (int type = 0; type < 6; ++type)
            text += std::string(type ? "|" : "") + "0^0^" + (type ? "0" : unread) + "^0";
        return text;
    };
    std::string sixFull;
    for (int type = 0; type < 6; ++type)
        sixFull += std::string(type ? "|" : "") + "0^0^9999999^0";
    struct SCase
    {
        const char* Friends;
        std::string Messages;
    };
    const std::vector<SCase> cases = {
        {"100", rows("100")}, // the tallest count that fits, for the height
        {"9999", rows("9999")},
        {"12345", rows("12345")},
        {"2147483647", sixFull},
    };
    size_t fits = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Friends);
        Double->script({{"74", "{\"body\": \"f|74|r|s|" + c.Messages + "\"}"},
                        {"73", std::string("{\"body\": \"f|73|r|s|") + c.Friends + "\"}"}});
        menu()->SwitchState();
        ASSERT_TRUE(settle());
        ASSERT_EQ(menu()->GetMode(), VantorStateMenu::MAIN);
        Main->Update();
        const std::vector<std::string> friends = badgeInk(383), unread = badgeInk(457);
        if (fits == 0) {
            fits = friends.size();
            EXPECT_FALSE(endsInPlus(friends) || endsInPlus(unread)) << "a count that fits";
        } else {
            EXPECT_TRUE(endsInPlus(friends)) << "the friends' badge shows no cap";
            EXPECT_TRUE(endsInPlus(unread)) << "the messages' badge shows no cap";
        }
        // As tall as the three digits, give or take a pixel.
        EXPECT_GE(friends.size() + 1, fits);
        EXPECT_GE(unread.size() + 1, fits);
        // Within the badge.
        for (const std::string& row : friends)
            EXPECT_TRUE(row.front() == '.' && row.back() == '.') << row;
    }
    EXPECT_GE(fits, 8u);
}
