/*
 * Drives the sign-in screen through its forms and checks the requests it sends, the errors it
 * shows and what it remembers. Most cases prepare saved files and the double's script, open the
 * screen, write into its field buffers, click sign-in and run until the screen leaves WAITING. The
 * usual chain is 15, 99, 73, 74, 86, 81 and 88, then the chat sign-in and the main menu; 98 comes
 * in for new terms, 85 for unreported trophies and 101 for an avatar not yet cached. Tables call
 * TearDown and SetUp between cases, so preparations belong after those calls and before open().
 */
#include "online/game/states/VantorStateLogin.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/COSOperator.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CFileSystem.h"
#include "online/game/CVantor.h"
#include "online/game/states/TrophyInfo.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/game/states/VantorViewController.h"
#include "online/gles/CGLImage.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/net/CorvixSocket.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
#include "online/service/CorvixLogin.h"
#include "online/service/CorvixMessage.h"
#include "online/service/CorvixUser.h"
#include "online/service/CorvixUserFriend.h"
#include "online/text/StringManager.h"
#include "tests/support/Base64.h"
#include "tests/support/GUIDrawRecorder.h"
#include "tests/support/GUITest.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/OnlineScreenTest.h"
#include "tests/support/ReadFile.h"
#include "tests/support/RecordedGui.h"
#include "tests/support/Ref.h"

using test::screenPixel;
using test::SPixel;

namespace
{

class LoginScreen : public test::OnlineScreenTest
{
protected:
    void SetUp() override { start(ONLINE_CONTENT_DIR); }
    // Writes straight into the field's buffer, past the text entry and its limits, so the text has
    // to fit.
    void type(VantorStateLogin* login, int item, const char* text)
    {
        std::strcpy(login->FieldBuffer(item), text);
    }
};

//! The sample pixels of a text row below the field's middle.
std::vector<SPixel> fieldRow(int y)
{
    std::vector<SPixel> row;
    // Takes 46 columns in 5 rows, 230 pixels, from y - 12 to y. Two such samples are compared as a
    // whole, so one changed pixel is enough to tell them apart.
    for (int x = 68; x < 160; x += 2)
        for (int dy = -12; dy <= 0; dy += 3)
            row.push_back(screenPixel(x, y + dy));
    return row;
}

//! The tick's pixels in the remember-me box (green on the sample sprite).
int tickPixels()
{
    int tick = 0;
    // Looks at a square of 25 by 25 pixels in the last drawn frame; an Update has to come before
    // the call when the tick has changed.
    for (int y = 210; y < 235; ++y)
        for (int x = 58; x < 83; ++x)
            tick += test::greenish(screenPixel(x, y));
    return tick;
}

// Kept at file level because the source below is a lambda without captures. It does not own the
// environment.
viz::gui::IGUIEnvironment* s_loginGui = nullptr;

//! An engine GUI for the text entry's control while it lives.
struct SEntryGui : test::RecordedGui
{
    // The base class is built first, so Env already exists when its pointer is taken.
    SEntryGui()
    {
        s_loginGui = Env.get();
        VantorUtil::EnvironmentSource = [] { return s_loginGui; };
    }
    // Runs before the base class destroys Env, so nobody can be handed the environment once it is
    // gone.
    ~SEntryGui()
    {
        VantorUtil::EnvironmentSource = VantorUtil::noEnvironment;
        s_loginGui = nullptr;
    }
    //! Types the characters one key each.
    static void type(VantorStateEdit* entry, const std::string& text)
    {
        // The key code is the same for each character, as the entry takes the character itself.
        // One char makes one key, so a letter of several bytes would arrive in pieces.
        for (char c : text)
            entry->HandleKeyEvent(test::keyEvent(viz::KEY_KEY_A, true, wchar_t(c)));
    }
};

//! A loopback chat server that takes connections and never says a word: a
//! chat sign-in to it waits for ever.
struct SSilentChat
{
    test::SLoopbackListener Server{4};
    // Refers to the listener's own member, so it has to be declared after Server.
    const int& Port = Server.Port;
};

} // namespace

TEST_F(LoginScreen, SignInRunsTheChainAndReportsOfflineTrophies)
{
    // Trophies 0 and 2 are earned offline for account 5, the same number as "un" in answer 15.
    // Answer 86 lists 11, 12, 13 and 14, so the first and third records make the report "11,13".
    CVantor::BindTrophyAccount(5);
    CVantor::NotifyTrophy(0);
    CVantor::NotifyTrophy(2);
    // The saved stamp equals "gct" in answer 15, which lets the chain pass the terms.
    ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
    Double->script({
        {"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
        {"86", R"({"body": "f|86|r|s|11^A^a^10|12^B^b^20|13^C^c^30|14^D^d^40"})"},
        {"81", R"({"body": "f|81|r|s|un|5|name|bob|mail|a@b|ef|0|co|US|av|c77|sx||rp|3"})"},
        {"101", "{\"body\": \"f|101|r|s|" + avatarAnswer() + "\"}"},
        {"88",
         R"({"body": "f|88|r|s|<rss><item id=\"1\"><title>Cake</title><width>200</width></item></rss>"})"},
    });
    VantorStateLogin* login = open();
    ASSERT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    type(login, 259, "bob");
    type(login, 260, "pw1");
    tap(174 + 80, 250 + 30); // sign in
    ASSERT_TRUE(runUntil([&] { return login->SubState() != VantorStateLogin::WAITING; }))
        << login->SubState();
    // Request 98 is absent because the stamp is known, 85 is there for the two trophies, and 101
    // because the avatar c77 is not cached yet.
    EXPECT_EQ(functions(), (std::vector<int>{15, 99, 73, 74, 86, 85, 81, 101, 88}));
    EXPECT_NE(request(85).find("|t|11,13"), std::string::npos) << request(85);
    EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    EXPECT_EQ(Main->GetCurState()->State(), 3); // the main menu over it
    // The name stays for a sign-in after a lost connection; the password goes.
    EXPECT_STREQ(login->UserName(), "bob");
    EXPECT_STREQ(login->Password(), "");
    ASSERT_NE(g_pAvatarImage, nullptr);
    EXPECT_FALSE(g_pAvatarImage->IsNull());
    // The advert's item has a title and a width but no link, and the missing link ends as an empty
    // string.
    EXPECT_STREQ(Main->m_szAdTitle, "Cake");
    EXPECT_STREQ(Main->m_szAdLink, "");
    EXPECT_EQ(Main->m_iAdWidth, 200);
    // The avatar is cached: the next sign-in fetches the advert at once.
    vantor::CGLImage* cached = VantorState::LoadPicFromLocal("c77");
    ASSERT_NE(cached, nullptr);
    // LoadPicFromLocal hands the image over to the caller.
    delete cached;
}

// Each case varies what is already known on the device: the terms stamp, the account the trophies
// belong to and the cached avatar. The list of requests sent then shows which steps were left out.
TEST_F(LoginScreen, ChainCasesOfTheTermsTrophiesAndAvatar)
{
    struct SCase
    {
        const char* Name;
        const char* SignIn; // answer 15's body
        const char* Saved;  // "gcTime_bob", or null
        int Account;        // "trophy.sav" bound to
        const char* Avatar; // avatar id of the record
        bool CachedAvatar;
        std::vector<int> Sent;
        int SubState;
    };
    // In the first case trophy 1 belongs to account 9 and is not reported; in the last it belongs
    // to account 5 and brings in request 85. A stamp that is missing or differs stops the chain
    // after 15 and 98, on the terms page. A cached avatar or an empty avatar id both save request
    // 101.
    const std::vector<SCase> cases = {
        {"an empty answer skips the terms",
         "f|15|r|s|u|77|t|10",
         nullptr,
         9,
         "c1",
         true,
         {15, 99, 73, 74, 86, 81, 88},
         VantorStateLogin::LOGIN},
        {"a changed stamp shows the terms",
         "f|15|r|s|u|77|t|10|gct|s2|un|5|",
         "s1",
         5,
         "c1",
         true,
         {15, 98},
         VantorStateLogin::TERMS},
        {"no saved stamp shows the terms",
         "f|15|r|s|u|77|t|10|gct|s2|un|5|",
         nullptr,
         5,
         "c1",
         true,
         {15, 98},
         VantorStateLogin::TERMS},
        {"no avatar id, no download",
         "f|15|r|s|u|77|t|10|gct|s1|un|5|",
         "s1",
         5,
         "",
         false,
         {15, 99, 73, 74, 86, 85, 81, 88},
         VantorStateLogin::LOGIN},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts afresh for the case. The framework has already called SetUp once and will call
        // TearDown once at the end, so the pairs stay balanced in this order.
        TearDown();
        SetUp();
        // No file at all is a case of its own, different from a file with another stamp.
        if (c.Saved)
            VantorState::SaveFileToLocal("gcTime_bob", c.Saved, int(std::strlen(c.Saved)));
        CVantor::BindTrophyAccount(c.Account);
        CVantor::NotifyTrophy(1);
        if (c.CachedAvatar) {
            // The picture's raw bytes are kept under the avatar id, which is where the sign-in
            // looks before it asks for the avatar.
            const std::vector<uint8_t> png = test::smallPng();
            VantorState::SavePicToLocal(c.Avatar, png.data(), int(png.size()));
        }
        Double->script(
            {{"15", std::string("{\"body\": \"") + c.SignIn + "\"}"},
             {"86", R"({"body": "f|86|r|s|11^A^a^10|12^B^b^20"})"},
             {"81", std::string("{\"body\": \"f|81|r|s|un|5|name|bob|mail|a@b|ef|0|co|US|av|") +
                        c.Avatar + "|sx||rp|3\"}"}});
        VantorStateLogin* login = open();
        type(login, 259, "bob");
        type(login, 260, "pw1");
        login->OnMenuItemClicked(256);
        // The chain ends either back at LOGIN, with the menu over it, or at TERMS; both count as
        // having left WAITING.
        ASSERT_TRUE(runUntil([&] { return login->SubState() != VantorStateLogin::WAITING; }));
        EXPECT_EQ(functions(), c.Sent);
        EXPECT_EQ(login->SubState(), c.SubState);
        // Without an id the default avatar is still an object, but one that holds no image.
        if (c.Avatar[0] == 0) {
            ASSERT_NE(g_pAvatarImage, nullptr);
            EXPECT_TRUE(g_pAvatarImage->IsNull());
        }
    }
}

// Whatever keeps the avatar or the advert away, the main menu shows the
// default avatar or no advert: the sign-in goes on.
TEST_F(LoginScreen, AFailedAvatarOrAdvertLeavesItsDefaultAndTheSignInGoesOn)
{
    struct SCase
    {
        const char* Name;
        const char* Function;
        std::string Answer; // the double's script entry
        bool Silent;        // no answer before the request's time-out
    };
    // The connection closes before the announced answer is complete.
    const std::string cut = "{\"mode\": \"early_close\", \"body\": \"f|101|r|s|X\"}";
    const std::vector<SCase> cases = {
        {"the avatar refused", "101", R"({"body": "f|101|r|e|60"})", false},
        {"the avatar unreadable", "101", R"({"body": "f|101|r|x"})", false},
        {"the avatar silent", "101", R"({"hold": true})", true},
        {"the avatar not found", "101", R"({"status": 404, "body": "Not Found"})", false},
        {"the avatar cut", "101", cut, false},
        {"the avatar garbage", "101", R"({"body": "#%&@!\u0007"})", false},
        {"the advert refused", "88", R"({"body": "f|88|r|e|60"})", false},
        {"the advert unreadable", "88", R"({"body": "f|88|r|"})", false},
        {"the advert silent", "88", R"({"hold": true})", true},
        {"the advert server error", "88", R"({"status": 500, "body": "Server Error"})", false},
        {"the advert cut", "88", R"({"mode": "early_close", "body": "f|88|r|s|<rss>"})", false},
        {"the advert garbage", "88", R"({"body": "<html>garbage</html>"})", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
        // The case's own answer comes last and takes the place of the good one for the same
        // function, so the order of the entries matters.
        Double->script(
            {{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
             {"81", R"({"body": "f|81|r|s|un|5|name|bob|mail|a@b|ef|0|co|US|av|c77|sx||rp|3"})"},
             {"101", "{\"body\": \"f|101|r|s|" + avatarAnswer() + "\"}"},
             {"88", R"({"body": "f|88|r|s|<rss><item><title>Cake</title></item></rss>"})"},
             {c.Function, c.Answer}});
        VantorStateLogin* login = open();
        type(login, 259, "bob");
        type(login, 260, "pw1");
        login->OnMenuItemClicked(256);
        // A held request is never answered, so the clock is moved one millisecond past the time
        // limit of a single request. Moved too early, before the double has the request, the time
        // would pass for another one.
        if (c.Silent) {
            // Its time-out passes once the double holds the request.
            ASSERT_TRUE(runUntil([&] { return Double->held() == 1; }));
            advance(CorvixWebComponent::RequestLimitMS + 1);
        }
        // Waits for either outcome, the menu on top or a message on the form, so a failure shows
        // in the checks below and not as an endless wait.
        ASSERT_TRUE(runUntil([&] {
            return Main->GetCurState() != login || login->SubState() != VantorStateLogin::WAITING;
        }));
        // The list is the same for every case: a failing avatar does not keep request 88 from
        // going out, and nothing is asked twice.
        EXPECT_EQ(functions(), (std::vector<int>{15, 99, 73, 74, 86, 81, 101, 88}));
        EXPECT_EQ(Main->GetCurState()->State(), 3); // the main menu
        EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
        // True where the advert is the one that fails: the avatar must then be a real picture and
        // the title empty. False where the avatar fails: the default picture then goes with the
        // title "Cake".
        const bool avatar = std::strcmp(c.Function, "101") != 0;
        // The default avatar for a failed one.
        EXPECT_TRUE(g_pAvatarImage && g_pAvatarImage->IsNull() == !avatar);
        EXPECT_STREQ(Main->m_szAdTitle, avatar ? "" : "Cake");
    }
}

TEST_F(LoginScreen, AnAvatarThatIsNoPictureShowsTheDefaultAndIsAskedForAgain)
{
    // Valid base64 of plain text, so the decoding succeeds and the bytes can be turned down only
    // for not being a picture.
    const std::string text = test::base64("This is plain text, not a picture.");
    struct SCase
    {
        const char* Name;
        bool Cached; // the text already kept as the avatar's file
        std::string Answer;
        bool Kept;
    };
    // In the second case the kept text is replaced by the picture of the answer, in the other two
    // no file may be left that loads as a picture.
    const std::vector<SCase> cases = {
        {"the answer is no picture", false, "X" + text, false},
        {"the kept file is no picture", true, avatarAnswer(), true},
        {"both are no picture", true, "X" + text, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
        const std::string plain = "This is plain text, not a picture.";
        // Puts the text where a cached avatar would be. Its mere presence must not count as a hit.
        if (c.Cached) {
            ASSERT_TRUE(VantorState::SavePicToLocal("c77", plain.data(), int(plain.size())));
        }
        Double->script(
            {{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
             {"81", R"({"body": "f|81|r|s|un|5|name|bob|mail|a@b|ef|0|co|US|av|c77|sx||rp|3"})"},
             {"101", "{\"body\": \"f|101|r|s|" + c.Answer + "\"}"}});
        VantorStateLogin* login = open();
        type(login, 259, "bob");
        type(login, 260, "pw1");
        login->OnMenuItemClicked(256);
        ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 3; }));
        // Request 101 goes out in all three cases, also where a file was already kept under the
        // id.
        EXPECT_EQ(functions(), (std::vector<int>{15, 99, 73, 74, 86, 81, 101, 88}));
        ASSERT_NE(g_pAvatarImage, nullptr);
        EXPECT_EQ(g_pAvatarImage->IsNull(), !c.Kept);
        EXPECT_EQ(g_pAvatarImage->HoldsPicture(), c.Kept);
        // Only a picture is kept: the next sign-in asks again for any other.
        vantor::CGLImage* kept = VantorState::LoadPicFromLocal("c77");
        EXPECT_EQ(kept != nullptr, c.Kept);
        // May be null here, which delete allows.
        delete kept;
    }
}

TEST_F(LoginScreen, OnlyARefusedNameOrPasswordClearsThePassword)
{
    struct SCase
    {
        const char* Answer; // answer 15
        int Error;
        bool Cleared;
    };
    // Codes 49 and 67 say that the name or password is wrong, so typing again is needed. The rest
    // leave the password in its field for another try. An HTTP error and an unreadable answer both
    // end as -2.
    const std::vector<SCase> cases = {
        {R"({"body": "f|15|r|e|49"})", 49, true},    // a wrong password
        {R"({"body": "f|15|r|e|67"})", 67, true},    // no such player
        {R"({"body": "f|15|r|e|500"})", 500, false}, // the service failed
        {R"({"body": "f|15|r|e|97"})", 97, false},   // signed in elsewhere
        {R"({"status": 500, "body": "Internal error"})", -2, false},
        {R"({"body": "f|15|r|x"})", -2, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        TearDown();
        SetUp();
        Double->script({{"15", c.Answer}});
        VantorStateLogin* login = open();
        type(login, 259, "bob");
        type(login, 260, "pw9");
        login->OnMenuItemClicked(256);
        ASSERT_TRUE(runUntil([&] { return login->SubState() != VantorStateLogin::WAITING; }));
        ASSERT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
        // The name stays in every case, whatever happens to the password.
        EXPECT_EQ(login->ErrorCode(), c.Error);
        EXPECT_STREQ(login->UserName(), "bob");
        EXPECT_STREQ(login->Password(), c.Cleared ? "" : "pw9");
    }
}

TEST_F(LoginScreen, AcceptingNewTermsWritesTheStampAndGoesOn)
{
    // No stamp is saved, so "s2" in answer 15 leads to request 98. The answer to that carries the
    // text and, as its last field, the stamp to be saved.
    Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s2|"})"},
                    {"98", R"({"body": "f|98|r|s|1|The terms.|x|s2|"})"}});
    VantorStateLogin* login = open();
    type(login, 259, "bob");
    type(login, 260, "pw1");
    login->OnMenuItemClicked(256);
    ASSERT_TRUE(runUntil([&] { return login->SubState() == VantorStateLogin::TERMS; }));
    EXPECT_STREQ(login->TermsStamp(), "s2");
    // A short text scrolls nothing and has no thumb.
    EXPECT_EQ(login->ThumbLength(), 0);
    // Item 518 goes before 519, which accepts the terms and sets the chain going again.
    login->OnMenuItemClicked(518);
    login->OnMenuItemClicked(519);
    EXPECT_EQ(login->SubState(), VantorStateLogin::WAITING);
    unsigned char* bytes = nullptr;
    int length = 0;
    // Read without an Update in between: the stamp is written in the click itself, before the next
    // request is answered.
    ASSERT_TRUE(VantorState::LoadFileFromLocal("gcTime_bob", &bytes, &length));
    // The bytes come with a length and are not taken as a terminated string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size_t(length)), "s2");
    delete[] bytes;
    ASSERT_TRUE(runUntil([&] { return login->SubState() != VantorStateLogin::WAITING; }));
    // The chain resumes at 99 and does not ask 15 a second time.
    EXPECT_EQ(functions(), (std::vector<int>{15, 98, 99, 73, 74, 86, 81, 88}));
}

// The service accepts the sign-in in each case, and the chat sign-in that follows decides. On
// success the menu opens; otherwise the form shows a message and the service's session is ended
// too.
TEST_F(LoginScreen, TheChatSignInDecidesTheMainMenu)
{
    struct SCase
    {
        const char* Name;
        const char* Password; // the double takes any; prosody knows "pw1"
        const char* Record;   // answer 81's body
        bool Menu;
        int Error; // the code shown
        int Text;  // its string
    };
    const std::vector<SCase> cases = {
        {"chat connects", "pw1", "un|5|name|bob|av||rp|3", true, 0, 0},
        {"chat refuses the password", "pw9", "un|5|name|bob|av||rp|3", false,
         VantorState::kChatRefused, 143},
        {"no name to sign in with", "pw1", "un|5|av||rp|3", false, -2, 136},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
        // The third record has no "name" field, so there is nothing to sign in to chat with, and
        // the error is -2 instead of the refusal.
        Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                        {"81", std::string("{\"body\": \"f|81|r|s|") + c.Record + "\"}"}});
        VantorStateLogin* login = open();
        type(login, 259, "bob");
        type(login, 260, c.Password);
        login->OnMenuItemClicked(256);
        ASSERT_TRUE(runUntil([&] {
            return Main->GetCurState() != login || login->SubState() != VantorStateLogin::WAITING;
        }));
        // The chain's last request, and a sign-out after a refusal.
        std::vector<int> ids = functions();
        // The sign-out, 17, may or may not have reached the double by now. It is taken off so that
        // 88 is the last entry either way.
        if (!c.Menu && ids.back() == 17)
            ids.pop_back();
        EXPECT_EQ(ids.back(), 88);
        EXPECT_EQ(Main->GetCurState()->State(), c.Menu ? 3 : 4);
        if (c.Menu) {
            EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
            continue;
        }
        EXPECT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
        EXPECT_EQ(login->PrevSubState(), VantorStateLogin::LOGIN);
        EXPECT_EQ(login->ErrorCode(), c.Error);
        EXPECT_STREQ(login->m_pMessageBox->m_szText, vantor::GetString(c.Text, -1));
        // A refused password is gone from its field and from the store; any
        // other failure keeps it.
        EXPECT_STREQ(login->Password(), c.Error == VantorState::kChatRefused ? "" : c.Password);
        // The password was already put into the store when the service accepted it. A refusal by
        // chat therefore has to take it out again.
        EXPECT_EQ(Secrets.Secrets.count("bob"), c.Error == VantorState::kChatRefused ? 0u : 1u);
        // Without chat the service's session ends too; its answer leaves the
        // message up.
        EXPECT_FALSE(VantorState::m_gl_login->IsLoggedIn());
        ASSERT_TRUE(runUntil([&] { return functions().back() == 17; }));
        // The answer to the sign-out is waited for as well, because handling it must not replace
        // the message on the screen.
        ASSERT_TRUE(runUntil([&] { return !VantorState::m_gl_login->IsBusy(); }));
        EXPECT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    }
    // The refusal has a text of its own in the section's five languages.
    std::vector<std::string> refusals;
    // Checks the text in each of these languages: it must not contain "Text 143", and it must
    // differ from string 136, the message of the other failure.
    for (int language : {0, 2, 3, 4, 5}) {
        const std::string refused = vantor::GetString(143, language);
        EXPECT_EQ(refused.find("Text 143"), std::string::npos) << language;
        EXPECT_NE(refused, vantor::GetString(136, language)) << language;
        refusals.push_back(refused);
    }
    // std::unique removes equal neighbours only, hence the sort. If it returns the old end, no two
    // of the five texts are the same.
    std::sort(refusals.begin(), refusals.end());
    EXPECT_EQ(std::unique(refusals.begin(), refusals.end()), refusals.end());
}

TEST_F(LoginScreen, TheGuardOfNinetySecondsCoversTheWholeChain)
{
    // Request 99 is held back, so the chain stands still after two requests and the guard is what
    // ends it.
    Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10"})"}, {"99", R"({"hold": true})"}});
    VantorStateLogin* login = open();
    type(login, 259, "bob");
    type(login, 260, "pw1");
    login->OnMenuItemClicked(256);
    ASSERT_TRUE(runUntil([&] { return Double->held() == 1; }));
    // The guard is looked at in Update, so moving the clock alone changes nothing on the screen.
    advance(VantorStateLogin::kRequestLimitMS + 1);
    Main->Update();
    EXPECT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    EXPECT_EQ(login->ErrorCode(), 41);
    EXPECT_EQ(login->PrevSubState(), VantorStateLogin::LOGIN);
    EXPECT_FALSE(VantorState::m_gl_login->IsLoggedIn());
    // The typed name stays; a late answer is ignored.
    EXPECT_STREQ(login->UserName(), "bob");
    // Plays the late answer to request 99 by hand. If it were still accepted the chain would go on
    // with a third request, but the count stays at two.
    login->OnRequestSuccess(99, "", 0);
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_EQ(functions().size(), 2u);
}

TEST_F(LoginScreen, TheGuardCountsAcrossTheClocksRestart)
{
    // The chain waits on a chat server that never answers: only the guard
    // can end the wait.
    struct SCase
    {
        int Before;  // ms before the section's clock starts again
        int Elapsed; // ms after the sign-in went out
        bool TimedOut;
    };
    // Exactly the limit still waits, and one millisecond more ends it. With 1000 before the
    // restart, the clock starts again during the wait and shows a smaller time than at the
    // sign-in; a plain difference would then be negative and the guard would not strike.
    const SCase cases[] = {
        {1000, VantorStateLogin::kRequestLimitMS, false},
        {1000, VantorStateLogin::kRequestLimitMS + 1, true},
        {200000, VantorStateLogin::kRequestLimitMS + 1, true}, // no restart on the way
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Before) + " before, " + std::to_string(c.Elapsed));
        TearDown();
        SetUp();
        // Listens for the length of one case. Its port is known only once it exists, so the
        // configuration is written after it and before the screen opens.
        SSilentChat chat;
        ASSERT_NE(chat.Port, 0);
        configure(Double->url(), "AllowPlainHttp:1\nChatServer: 127.0.0.1:" +
                                     std::to_string(chat.Port) + "\nChatDomian: localhost\n");
        ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
        Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                        {"81", R"({"body": "f|81|r|s|un|5|name|bob|av||rp|3"})"}});
        // Sets the clock shortly before its restart; the sign-in takes its start time from here.
        advanceTo(kVTRClockPeriod - c.Before);
        VantorStateLogin* login = open();
        type(login, 259, "bob");
        type(login, 260, "pw1");
        login->OnMenuItemClicked(256);
        // Once the chat client exists the service's requests are through, and the screen waits for
        // chat alone.
        ASSERT_TRUE(runUntil([&] { return VantorState::m_gl_chat->m_client != nullptr; }));
        ASSERT_EQ(login->SubState(), VantorStateLogin::WAITING);
        advance(c.Elapsed);
        Main->Update();
        if (c.TimedOut) {
            EXPECT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
            EXPECT_EQ(login->ErrorCode(), 41);
        } else {
            EXPECT_EQ(login->SubState(), VantorStateLogin::WAITING);
        }
    }
}

TEST_F(LoginScreen, RememberMeSignsInAtOnceOrShowsTheName)
{
    // The last argument, 3, comes back as "|t|3" in the sign-in request.
    ASSERT_TRUE(CVantor::SaveUserInfo(true, "bob", "pw1", 3));
    VantorStateLogin* login = open();
    // The remembered password goes out when the screen opens, without a click, so the form is in
    // WAITING from the start.
    EXPECT_EQ(login->SubState(), VantorStateLogin::WAITING);
    EXPECT_TRUE(login->IsProcess());
    ASSERT_TRUE(runUntil([&] { return !functions().empty(); }));
    EXPECT_NE(request(15).find("|t|3"), std::string::npos) << request(15);

    // A name kept without its password shows with the box cleared.
    ASSERT_TRUE(CVantor::SaveUserInfo(false, "ann", "pw1", 3));
    login = open();
    EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    // The call above was given "pw1" too, but with false the password is not kept.
    EXPECT_STREQ(login->UserName(), "ann");
    EXPECT_STREQ(login->Password(), "");
    EXPECT_FALSE(VantorState::m_bAutoLogin);
}

// Without a store to keep the password, a sign-in with remember-me ticked
// clears the tick and says so over the form before the main menu follows;
// the name is remembered all the same. The tick shows what was kept: the
// next start leaves it cleared, and the notice comes again only when the
// player ticks the box again.
TEST_F(LoginScreen, WithoutAStoreTheTickIsClearedUntilThePlayerTicksItAgain)
{
    // Makes the store unreachable, so a ticked password has nowhere to go.
    Secrets.Available = false;
    ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
    Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                    {"81", R"({"body": "f|81|r|s|un|5|name|bob|av||rp|3"})"}});
    // Types the name and password, checks the tick both on the screen and in m_bAutoLogin, and
    // signs in. It returns whether the wait ended, be it with the menu or with a message.
    const auto signIn = [&](VantorStateLogin* login, bool ticked) {
        type(login, 259, "bob");
        type(login, 260, "pw1");
        // The tick is counted from the drawn frame, so a frame has to be drawn first.
        Main->Update();
        EXPECT_EQ(tickPixels() > 10, ticked);
        EXPECT_EQ(VantorState::m_bAutoLogin, ticked);
        login->OnMenuItemClicked(256);
        return runUntil([&] {
            return Main->GetCurState() != login || login->SubState() != VantorStateLogin::WAITING;
        });
    };
    VantorStateLogin* login = open();
    Main->Update();
    // The form's colour under the later box, taken before the sign-in as the value to compare
    // with.
    const SPixel form = screenPixel(240, 160);
    ASSERT_TRUE(signIn(login, true));
    // The sign-in has succeeded, yet the form stays on top until the notice is closed.
    ASSERT_EQ(Main->GetCurState(), login);
    ASSERT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    EXPECT_TRUE(login->NoticeBeforeMenu());
    EXPECT_STREQ(login->m_pMessageBox->m_szText,
                 vantor::GetString(VantorStateLogin::kNotKeptText, -1));
    // The flag is cleared along with the notice, and the frame drawn next shows no green in the
    // box at all.
    EXPECT_FALSE(VantorState::m_bAutoLogin);
    Main->Update();
    EXPECT_EQ(tickPixels(), 0);
    EXPECT_NE(screenPixel(240, 160), form); // the box over the form
    // Closing the notice opens the main menu that was held back, and the password leaves the form.
    tap(240, 160);
    EXPECT_EQ(Main->GetCurState()->State(), 3);
    EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    EXPECT_STREQ(login->Password(), "");
    char name[16], password[16];
    // Reading succeeds with an empty password: the name is remembered on its own.
    ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr));
    EXPECT_STREQ(name, "bob");
    EXPECT_STREQ(password, "");

    // The next start shows the name with the box cleared; signed in so,
    // nothing is said.
    login = open();
    EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    EXPECT_STREQ(login->UserName(), "bob");
    // With the box left cleared nothing was to be kept, so the menu follows without a notice.
    ASSERT_TRUE(signIn(login, false));
    EXPECT_EQ(Main->GetCurState()->State(), 3);
    EXPECT_FALSE(login->NoticeBeforeMenu());

    // Ticked again, it again cannot be kept, and the player is told again.
    login = open();
    // Item 261 flips the tick. It was cleared at the last sign-in, so one click sets it.
    login->OnMenuItemClicked(261);
    ASSERT_TRUE(signIn(login, true));
    EXPECT_EQ(Main->GetCurState(), login);
    EXPECT_TRUE(login->NoticeBeforeMenu());
    EXPECT_FALSE(VantorState::m_bAutoLogin);
}

// A remembered password that the service refuses is forgotten wherever it
// was kept, and signs in by itself no more; a password typed while the
// store is away leaves the store's alone.
TEST_F(LoginScreen, ARememberedPasswordTheServiceRefusesIsForgotten)
{
    struct SCase
    {
        const char* Name;
        bool Earlier;    // kept in a profile of the earlier format, else in the store
        bool Store;      // the store reachable in this run
        bool AutoSignIn; // the remembered password goes out by itself
    };
    // The third case is the counterpart: the password refused there is "pw9", typed by hand, and
    // says nothing about the "old9" that the store holds.
    for (const SCase& c : {
             SCase{"kept in the store", false, true, true},
             SCase{"kept in an earlier profile", true, false, true},
             SCase{"typed while the store is away", false, false, false},
         }) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        // Both ways of keeping the password run before the store's state is set below. Done the
        // other way round, the third case would have nothing in the store to leave alone.
        if (c.Earlier)
            writeFile(SaveDir + "profile.sav", test::earlierProfile("bob", "old9", 3));
        else
            ASSERT_TRUE(CVantor::SaveUserInfo(true, "bob", "old9", 3));
        Secrets.Available = c.Store;
        Double->script({{"15", R"({"body": "f|15|r|e|49"})"}});
        VantorStateLogin* login = open();
        // A password that can be read is sent at once. One in a store out of reach leaves the form
        // waiting for the player.
        ASSERT_EQ(login->SubState() == VantorStateLogin::WAITING, c.AutoSignIn);
        if (!c.AutoSignIn) {
            type(login, 260, "pw9");
            login->OnMenuItemClicked(256);
        }
        ASSERT_TRUE(runUntil([&] { return login->SubState() != VantorStateLogin::WAITING; }));
        ASSERT_EQ(login->ErrorCode(), 49);

        // Reached again, so that ReadUserInfo can tell a forgotten password from one that was
        // merely unavailable.
        Secrets.Available = true;
        // Holds for all cases: the earlier profile has been rewritten without the password, and
        // the store's password was never in the file.
        EXPECT_EQ(test::readFile(SaveDir + "profile.sav").find("old9"), std::string::npos);
        char name[16], password[16];
        ASSERT_TRUE(CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr));
        EXPECT_STREQ(name, "bob");
        EXPECT_STREQ(password, c.AutoSignIn ? "" : "old9");
        if (c.AutoSignIn) {
            // With nothing left to send, the next visit stops at the form instead of running into
            // the same refusal again.
            login = open();
            EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
            EXPECT_FALSE(VantorState::m_bAutoLogin);
        }
    }
}

// Unticked while the store is away, a password the store keeps never signs
// in again, and the store is cleared once it is back.
TEST_F(LoginScreen, UntickedWithoutAStoreTheStoresPasswordSignsInNoMore)
{
    // Saved while the store can be reached, which is switched off right after it.
    ASSERT_TRUE(CVantor::SaveUserInfo(true, "bob", "pw1", 3));
    Secrets.Available = false;
    ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
    Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                    {"81", R"({"body": "f|81|r|s|un|5|name|bob|av||rp|3"})"}});
    VantorStateLogin* login = open();
    // Kept, though not at hand: the box ticked, the password to be typed.
    EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    EXPECT_TRUE(VantorState::m_bAutoLogin);
    // Clears the tick that was set on opening. The password is typed because the store cannot
    // supply it.
    login->OnMenuItemClicked(261);
    type(login, 260, "pw1");
    login->OnMenuItemClicked(256);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState() != login; }));
    EXPECT_EQ(Main->GetCurState()->State(), 3);

    // The store still holds "pw1" at this point, as it could not be cleared while it was away. By
    // the end of the next opening it is gone, and it has not been used to sign in.
    Secrets.Available = true;
    login = open();
    EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    EXPECT_STREQ(login->UserName(), "bob");
    EXPECT_STREQ(login->Password(), "");
    EXPECT_FALSE(VantorState::m_bAutoLogin);
    EXPECT_EQ(Secrets.Secrets.count("bob"), 0u);
}

// A remembered player whose sign-in fails, from the service or from chat,
// and who clears the tick: the password is forgotten wherever it was kept
// however the page is left, and the next visit neither signs in by itself
// nor shows the box ticked. Ticked again before leaving, it stays.
TEST_F(LoginScreen, AClearedTickForgetsThePasswordHoweverThePageIsLeft)
{
    // The ways to leave the page after the tick was cleared.
    enum class Way
    {
        Back,
        SignIn,
        EntryThenBack, // the page's Back spot tapped under the entry, its back, Back
        Closed,        // the window closed on the page
        ClosedInEntry, // ... while the text entry is open
        TickedAgain,   // the tick set again, then Back
    };
    struct SCase
    {
        const char* Name;
        bool Store;     // kept in the store, else in an earlier profile without one
        bool ChatFails; // the service signs in and chat fails, else the service fails
        Way Leave;
    };
    const std::vector<SCase> cases = {
        {"store, service fails, Back", true, false, Way::Back},
        {"no store, service fails, Back", false, false, Way::Back},
        {"store, chat fails, Back", true, true, Way::Back},
        {"no store, chat fails, Back", false, true, Way::Back},
        {"store, service fails, signed in", true, false, Way::SignIn},
        {"no store, chat fails, signed in", false, true, Way::SignIn},
        {"store, chat fails, entry then Back", true, true, Way::EntryThenBack},
        {"no store, service fails, closed", false, false, Way::Closed},
        {"store, service fails, closed", true, false, Way::Closed},
        {"store, chat fails, closed in the entry", true, true, Way::ClosedInEntry},
        {"no store, service fails, closed in the entry", false, false, Way::ClosedInEntry},
        {"store, service fails, ticked again", true, false, Way::TickedAgain},
        {"no store, chat fails, ticked again", false, true, Way::TickedAgain},
    };
    // Places to tap, in screen pixels. The first four lie on the sign-in form, entryBack on the
    // text entry above it.
    const vantor::_TouchPoint back = {40, 271}, tick = {70, 222}, signIn = {255, 281},
                              passwordField = {241, 175}, entryBack = {45, 115};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        // Empties the store by hand, so no case finds the password of the one before. It has to be
        // available for SaveUserInfo to put the new one there.
        Secrets.Secrets.clear();
        Secrets.Available = true;
        if (c.Store)
            ASSERT_TRUE(CVantor::SaveUserInfo(true, "bob", "pw1", 3));
        else
            writeFile(SaveDir + "profile.sav", test::earlierProfile("bob", "pw1", 3));
        // From here on the store is as the case wants it. Without it the password comes from the
        // earlier profile.
        Secrets.Available = c.Store;
        ASSERT_TRUE(VantorState::SaveFileToLocal("gcTime_bob", "s1", 2));
        // Chat fails for want of a name: the record in answer 81 has none, though the service
        // itself accepted the sign-in.
        if (c.ChatFails)
            Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                            {"81", R"({"body": "f|81|r|s|un|5|av||rp|3"})"}});
        else
            Double->script({{"15", R"({"body": "f|15|r|e|500"})"}});
        VantorStateLogin* login = open();
        ASSERT_EQ(login->SubState(), VantorStateLogin::WAITING);
        ASSERT_TRUE(runUntil([&] { return login->SubState() == VantorStateLogin::MESSAGE; }));
        // A failure of chat is followed by a sign-out request. It is answered before the tap, so
        // nothing is left under way.
        ASSERT_TRUE(runUntil([] { return allAnswered(); }));
        // Closes the message and returns to the form, where the tick can be reached.
        tap(240, 160);
        ASSERT_EQ(login->SubState(), VantorStateLogin::LOGIN);
        tap(tick.x, tick.y);
        ASSERT_FALSE(VantorState::m_bAutoLogin);

        switch (c.Leave) {
        case Way::Back:
            tap(back.x, back.y);
            EXPECT_TRUE(Main->Update()); // the section has ended
            break;
        // A second try with good answers. The password is still in its field, as neither failure
        // clears it, and this sign-in must not keep it again.
        case Way::SignIn:
            Double->script({{"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
                            {"81", R"({"body": "f|81|r|s|un|5|name|bob|av||rp|3"})"}});
            ASSERT_STREQ(login->Password(), "pw1");
            tap(signIn.x, signIn.y);
            ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 3; }));
            break;
        // While the text entry is open, a tap on the spot of the page's Back button must not reach
        // the page below. The entry's own back returns to the form, and Back works from there.
        case Way::EntryThenBack:
            tap(passwordField.x, passwordField.y);
            ASSERT_EQ(Main->GetCurState()->State(), 7);
            tap(back.x, back.y);
            ASSERT_EQ(Main->GetCurState()->State(), 7);
            tap(entryBack.x, entryBack.y);
            ASSERT_EQ(Main->GetCurState(), login);
            tap(back.x, back.y);
            EXPECT_TRUE(Main->Update());
            break;
        // Nothing to do here: destroying Main below is the closing of the window.
        case Way::Closed:
            break;
        case Way::ClosedInEntry:
            tap(passwordField.x, passwordField.y);
            ASSERT_EQ(Main->GetCurState()->State(), 7);
            break;
        // The one way that keeps the password, showing that clearing the tick is not final until
        // the page is left.
        case Way::TickedAgain:
            tap(tick.x, tick.y);
            ASSERT_TRUE(VantorState::m_bAutoLogin);
            tap(back.x, back.y);
            EXPECT_TRUE(Main->Update());
            break;
        }
        const bool forgotten = c.Leave != Way::TickedAgain;
        // Ends the section in every case, also where Back has already done so. The profile is read
        // afterwards, so whatever is written on closing is in it.
        Main.reset();

        const std::string profile = test::readFile(SaveDir + "profile.sav");
        // Guards the access to byte 31, which holds the tick as 0 or 1.
        ASSERT_GE(profile.size(), 64u);
        EXPECT_EQ(profile[31], forgotten ? 0 : 1);
        // The password may stand in the file only if it was ticked again and there is no store.
        // With a store it is found there and not in the file.
        EXPECT_EQ(profile.find("pw1") != std::string::npos, !forgotten && !c.Store);
        EXPECT_EQ(Secrets.Secrets.count("bob"), !forgotten && c.Store ? 1u : 0u);
        // The next visit.
        Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, 0, nullptr, false);
        // A new CVantor reads what the last one left. A password still kept signs in at once, a
        // forgotten one leaves the form with the name alone.
        login = open();
        EXPECT_EQ(login->SubState(),
                  forgotten ? VantorStateLogin::LOGIN : VantorStateLogin::WAITING);
        EXPECT_STREQ(login->UserName(), "bob");
        EXPECT_STREQ(login->Password(), forgotten ? "" : "pw1");
        EXPECT_EQ(VantorState::m_bAutoLogin, !forgotten);
        if (forgotten) {
            Main->Update();
            EXPECT_EQ(tickPixels(), 0);
        }
    }
}

// Runs the checks made before anything is sent. Each faulty form must show its own error, remember
// which form it came from and return to it.
TEST_F(LoginScreen, FormChecksShowTheirErrors)
{
    struct SCase
    {
        const char* Name;
        int Item;
        const char *User, *Password, *Confirm;
        std::string Email;
        int Error;
    };
    // Several rows hold more than one fault and so fix the order of the checks. "b b" with the
    // passwords p and q gives 1003 for the space, not 1000 for the difference, and an empty
    // confirmation gives 1004 before the two are compared.
    const std::vector<SCase> cases = {
        {"sign in without a name", 256, "", "p", "", "", 46},
        {"sign in without a password", 256, "bob", "", "", "", 47},
        {"register without a name", 512, "", "p", "p", "a@b", 46},
        {"a space before the passwords", 512, "b b", "p", "q", "a@b", 1003},
        {"an empty confirmation", 512, "bob", "p", "", "a@b", 1004},
        {"passwords differ", 512, "bob", "p", "q", "a@b", 1000},
        {"no e-mail", 512, "bob", "p", "p", "", 54},
        {"an e-mail with a space", 512, "bob", "p", "p", "a b@c.de", 55},
        {"an e-mail without a domain", 512, "bob", "p", "p", "bob@", 55},
        {"an e-mail without a dot", 512, "bob", "p", "p", "bob@example", 55},
        {"an e-mail longer than the service takes", 512, "bob", "p", "p",
         "bob@" + std::string(120, 'x') + ".com", VantorState::kEmailTooLong},
        {"retrieval without a name", 1, "", "", "", "", 46},
    };
    VantorStateLogin* login = open();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The item clicked tells the form: 256 is on the sign-in form, 512 on registration and 1
        // on retrieval.
        const VantorStateLogin::OnlineSubState form = c.Item == 256   ? VantorStateLogin::LOGIN
                                                      : c.Item == 512 ? VantorStateLogin::REGISTER
                                                                      : VantorStateLogin::RETRIEVAL;
        login->SetSubState(form);
        // The registration items serve for the other forms too, since the name and password
        // buffers are shared. "bob" written through 513 makes the sign-in form complain about the
        // password, 47, and not about the name, 46.
        type(login, 513, c.User);
        type(login, 515, c.Password);
        type(login, 516, c.Confirm);
        type(login, 514, c.Email.c_str());
        login->OnMenuItemClicked(c.Item);
        EXPECT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
        EXPECT_EQ(login->ErrorCode(), c.Error);
        EXPECT_EQ(login->PrevSubState(), form);
        // A release returns to the form with the texts kept.
        login->HandleEvent({false, 2, 10, 10});
        EXPECT_EQ(login->SubState(), form);
        EXPECT_STREQ(login->UserName(), c.User);
    }
    // Checked once for the whole table: none of the refused forms has sent a request.
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_TRUE(functions().empty());
}

TEST_F(LoginScreen, AnAddressTheFieldCannotHoldIsRefusedBeforeAnythingIsSent)
{
    // Has to live as long as the text entry is used, which takes its control from this
    // environment.
    SEntryGui gui;
    VantorStateLogin* login = open();
    login->SetSubState(VantorStateLogin::REGISTER);
    type(login, 513, "bob");
    type(login, 515, "pw1");
    type(login, 516, "pw1");
    login->OnMenuItemClicked(514);
    ASSERT_EQ(Main->GetCurState()->State(), 7);
    auto* entry = static_cast<VantorStateEdit*>(Main->GetCurState());
    // 500 characters: the field stops taking them and shows that it is full.
    const std::string typed = std::string(488, 'x') + "@example.com";
    // The first 100 characters leave room, the remaining 400 do not fit. The two parts show that
    // full() turns true by the length and is not set from the start.
    SEntryGui::type(entry, typed.substr(0, 100));
    EXPECT_FALSE(entry->controller()->full());
    SEntryGui::type(entry, typed.substr(100));
    EXPECT_TRUE(entry->controller()->full());
    entry->OnMenuItemClicked(1); // OK
    // The entry closes and hands its text over in this frame.
    Main->Update();
    ASSERT_EQ(Main->GetCurState(), login);
    // The field keeps the beginning of the address, cut at its capacity, so it no longer has the
    // domain that was typed.
    EXPECT_EQ(std::string(login->FieldBuffer(514)),
              typed.substr(0, size_t(VantorState::kEmailFieldBytes)));
    login->OnMenuItemClicked(512);
    EXPECT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    // The cut address is reported as too long and not as malformed, which tells the player the
    // actual cause.
    EXPECT_EQ(login->ErrorCode(), VantorState::kEmailTooLong);
    EXPECT_STREQ(login->m_pMessageBox->m_szText, vantor::GetString(148, -1));
    // Some more frames and the wait for answers, so that a request sent late would still be
    // counted.
    for (int i = 0; i < 10; ++i)
        Main->Update();
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_TRUE(functions().empty());
}

TEST_F(LoginScreen, APasswordTheServiceRefusedIsClearedForTheNextTry)
{
    SEntryGui gui;
    Double->script({{"15", R"({"body": "f|15|r|e|49"})"}});
    VantorStateLogin* login = open();
    type(login, 259, "bob");
    type(login, 260, "pw9");
    login->OnMenuItemClicked(256);
    ASSERT_TRUE(runUntil([&] { return login->SubState() != VantorStateLogin::WAITING; }));
    ASSERT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    EXPECT_EQ(login->ErrorCode(), 49);
    EXPECT_STREQ(login->UserName(), "bob");
    EXPECT_STREQ(login->Password(), "");
    // Closes the message, as the entry can be opened from the form only.
    login->HandleEvent({false, 2, 10, 10});
    ASSERT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    // Typed again, the password is the new one alone.
    login->OnMenuItemClicked(260);
    ASSERT_EQ(Main->GetCurState()->State(), 7);
    auto* entry = static_cast<VantorStateEdit*>(Main->GetCurState());
    // The entry adds to what the field holds. Had the refused password stayed, the second request
    // would carry "pw9pw1".
    SEntryGui::type(entry, "pw1");
    entry->OnMenuItemClicked(1); // OK
    Main->Update();
    ASSERT_EQ(Main->GetCurState(), login);
    login->OnMenuItemClicked(256);
    ASSERT_TRUE(runUntil([&] { return login->SubState() != VantorStateLogin::WAITING; }));
    std::vector<std::string> passwords;
    for (const std::string& line : sent())
        if (line.find("f|15|") != std::string::npos) {
            // Skips the three characters of "|p|" and reads up to the next bar, so "|p|pw9|" gives
            // "pw9".
            const size_t p = line.find("|p|") + 3;
            passwords.push_back(line.substr(p, line.find('|', p) - p));
        }
    EXPECT_EQ(passwords, (std::vector<std::string>{"pw9", "pw1"}));
}

TEST_F(LoginScreen, ALostPasswordErrorKeepsTheTypedName)
{
    // The connection breaks off on a server error, which is shown as -2.
    Double->script({{"52", R"({"status": 500, "mode": "early_close"})"}});
    VantorStateLogin* login = open();
    login->SetSubState(VantorStateLogin::RETRIEVAL);
    // Item 768 is the name field of the retrieval form, and UserName reads the same buffer.
    type(login, 768, "bob");
    login->OnMenuItemClicked(1); // Go
    ASSERT_TRUE(runUntil([&] { return login->SubState() != VantorStateLogin::WAITING; }));
    EXPECT_EQ(login->SubState(), VantorStateLogin::MESSAGE);
    EXPECT_EQ(login->ErrorCode(), -2);
    login->HandleEvent({false, 2, 10, 10});
    EXPECT_EQ(login->SubState(), VantorStateLogin::RETRIEVAL);
    EXPECT_STREQ(login->UserName(), "bob");
}

// The name moves with the player from sign-in to retrieval and back, so it need not be typed
// twice, while the password is dropped on the way.
TEST_F(LoginScreen, TheNameTypedStaysThroughTheLostPasswordForm)
{
    VantorStateLogin* login = open();
    type(login, 259, "bob");
    type(login, 260, "pw1");
    tap(406 + 30, 249 + 30); // lost password
    ASSERT_EQ(login->SubState(), VantorStateLogin::RETRIEVAL);
    EXPECT_STREQ(login->UserName(), "bob");
    tap(12 + 30, 251 + 15); // back
    ASSERT_EQ(login->SubState(), VantorStateLogin::LOGIN);
    EXPECT_STREQ(login->UserName(), "bob");
    EXPECT_STREQ(login->Password(), "");
    // The registration form's fields are its own.
    login->SetSubState(VantorStateLogin::REGISTER);
    type(login, 513, "newbie");
    // Going back from registration clears the name typed there, so it does not turn up in the
    // sign-in form.
    login->OnMenuItemClicked(0);
    EXPECT_STREQ(login->UserName(), "");
}

TEST_F(LoginScreen, TheEmailFlagNeedsAnEmail)
{
    VantorStateLogin* login = open();
    login->SetSubState(VantorStateLogin::REGISTER);
    // With an empty address the click has no effect.
    login->OnMenuItemClicked(517);
    EXPECT_FALSE(login->EmailFlag());
    type(login, 514, "a@b");
    login->OnMenuItemClicked(517);
    EXPECT_TRUE(login->EmailFlag());
    // The address is emptied behind the form's back; the flag follows in the next Update and not
    // at once.
    type(login, 514, "");
    Main->Update();
    EXPECT_FALSE(login->EmailFlag());
    // The registration form from the message page keeps what was typed.
    type(login, 513, "bob");
    // The password is still empty, so the form answers with a message. Closing it must bring the
    // form back with its name.
    login->OnMenuItemClicked(512);
    login->HandleEvent({false, 2, 10, 10});
    EXPECT_STREQ(login->UserName(), "bob");
}

TEST_F(LoginScreen, TouchesWhileWaitingAreIgnored)
{
    Double->script({{"15", R"({"hold": true})"}});
    VantorStateLogin* login = open();
    type(login, 259, "bob");
    type(login, 260, "pw1");
    login->OnMenuItemClicked(256);
    // The request has reached the double and is held there, so the screen is sure to be waiting
    // when the tap comes.
    ASSERT_TRUE(runUntil([&] { return Double->held() == 1; }));
    tap(12 + 5, 251 + 5); // back
    EXPECT_EQ(Main->GetCurState(), login);
    EXPECT_EQ(login->SubState(), VantorStateLogin::WAITING);
}

TEST_F(LoginScreen, PagesInPixels)
{
    VantorStateLogin* login = open();
    // The name is drawn; the password only as stars, whatever it holds.
    type(login, 259, "abc");
    type(login, 260, "abc");
    Main->Update();
    // The name is sampled at y = 133 and the password at y = 190, each 15 below the middle of its
    // field.
    const std::vector<SPixel> name1 = fieldRow(92 + 26 + 15), password1 = fieldRow(149 + 26 + 15);
    // The new texts have the same length as the old ones. The name must look different, the
    // password the same, since three stars stand for either.
    type(login, 259, "xyz");
    type(login, 260, "xyz");
    Main->Update();
    EXPECT_NE(fieldRow(92 + 26 + 15), name1);
    EXPECT_EQ(fieldRow(149 + 26 + 15), password1);
    // An empty password has to change the picture. This proves that the stars lie inside the
    // sampled area and the equality above is not that of two blank rows.
    type(login, 260, "");
    Main->Update();
    EXPECT_NE(fieldRow(149 + 26 + 15), password1);

    // The terms page, scrolled by dragging the text: the thumb follows.
    std::string terms = "f|98|r|s|1|";
    for (int i = 0; i < 60; ++i)
        terms += "Line " + std::to_string(i) + " of the terms of the service. ";
    terms += "|x|s3|";
    login->OnMenuItemClicked(258);
    // Hands over the answer without its first 9 characters, "f|98|r|s|", as the handler gets just
    // the part behind them.
    login->OnRequestSuccess(98, terms.c_str() + 9, int(terms.size() - 9));
    ASSERT_EQ(login->SubState(), VantorStateLogin::TERMS);
    ASSERT_GT(login->ContentHeight(), VantorStateLogin::kTermsHeight);
    // The thumb's length is 160 × 160 over the height of the text: a text 800 high would give 32.
    EXPECT_EQ(login->ThumbLength(), 25600 / login->ContentHeight());
    Main->Update();
    // A point 5 pixels below the thumb's top, which is at y = 55 while nothing is scrolled.
    const SPixel thumbTop = screenPixel(452, 60);
    login->HandleEvent({true, 1, 200, 200});
    login->HandleEvent({false, 3, 200, 100});
    login->HandleEvent({false, 2, 200, 100});
    // Read before the next Update, in which the text may glide on. The offset is still exactly the
    // 100 pixels of the drag.
    EXPECT_EQ(login->ScrollOffset(), 100);
    Main->Update();
    const int range = login->ContentHeight() - VantorStateLogin::kTermsHeight;
    // Taken after the Update, with the offset as drawn. The thumb travels the 160 pixels less its
    // own length, counted as at least 10. With a thumb of 32 and a range of 640, an offset of 100
    // would put its top at 55 + 100 × 128 / 640 = 75.
    const int thumb =
        55 + login->ScrollOffset() * (160 - std::max(login->ThumbLength(), 10)) / range;
    // The thumb's colour is now found 5 pixels below its new top and is gone from the old place.
    EXPECT_EQ(screenPixel(452, thumb + 5), thumbTop);
    EXPECT_NE(screenPixel(452, 60), thumbTop);
}

// On the terms page a touch cancelled as the application resigns lets go
// as a lift does: a dragged text glides on as after a lift, and after a grab
// of the thumb the next drag moves the text with the finger.
TEST_F(LoginScreen, ACancelledTouchLetsGoOfTheTerms)
{
    VantorStateLogin* login = open();
    std::string terms = "f|98|r|s|1|";
    for (int i = 0; i < 60; ++i)
        terms += "Line " + std::to_string(i) + " of the terms of the service. ";
    terms += "|x|s3|";
    // Leaves the terms if they are up and opens them again with the same text, so each stroke
    // starts at offset 0. The answer is passed in directly, so no request has to be awaited.
    const auto openTerms = [&] {
        if (login->SubState() == VantorStateLogin::TERMS)
            login->OnMenuItemClicked(0);
        login->OnMenuItemClicked(258);
        login->OnRequestSuccess(98, terms.c_str() + 9, int(terms.size() - 9));
    };
    // Where the text comes to rest, index 0 after a lift and 1 after a cancelled touch.
    int rest[2] = {};
    for (const End end : {End::Lifted, End::Cancelled}) {
        openTerms();
        ASSERT_EQ(login->SubState(), VantorStateLogin::TERMS);
        ASSERT_EQ(login->ScrollOffset(), 0);
        stroke({{200, 200}, {200, 170}, {200, 140}}, end);
        frames(30);
        rest[end == End::Cancelled] = login->ScrollOffset();
    }
    EXPECT_EQ(rest[1], rest[0]);
    // More than the 60 pixels dragged, so the text did glide on and the two did not just stop
    // alike.
    EXPECT_GT(rest[1], 60);

    openTerms();
    // Grabs the thumb near its top and pulls it down. The touch is cancelled while the thumb is
    // held.
    stroke({{450, 49 + 10}, {450, 100}}, End::Cancelled); // the thumb
    frames(10);
    const int offset = login->ScrollOffset();
    ASSERT_GT(offset, 0);
    // The last point is repeated, so the finger rests before the lift and no glide adds to the 30
    // pixels. If the thumb were still held, moving the finger up would scroll the text back
    // instead of on.
    stroke({{200, 200}, {200, 170}, {200, 170}});
    EXPECT_EQ(login->ScrollOffset(), offset + 30);
    EXPECT_EQ(login->SubState(), VantorStateLogin::TERMS);
}

TEST(GetXMLContent, CopiesWithinItsField)
{
    // An opening tag is recognised by its beginning, so <items> serves for "item" and attributes
    // are skipped. A size of 10 leaves 9 characters and the terminator. An unfinished or unclosed
    // tag, a missing one and an empty tag name give an empty string.
    const struct
    {
        const char* Source;
        const char* Tag;
        size_t Size;
        const char* Result;
    } cases[] = {
        {"<a><title>Cake</title></a>", "title", 128, "Cake"},
        {"<items>x</item>", "item", 128, "x"},
        {"<link href=\"y\">z</link>", "link", 128, "z"},
        {"<title>0123456789abcdef</title>", "title", 10, "012345678"},
        {"<title>open", "title", 128, ""},
        {"<title", "title", 128, ""},
        {"no tags", "title", 128, ""},
        {"<title>x</title>", "", 128, ""},
    };
    for (const auto& c : cases) {
        // The buffer is always 128 bytes and zeroed; Size tells the function how much of it may be
        // used.
        char field[128] = {};
        VantorStateLogin::getXMLContent(field, c.Size, c.Source, c.Tag);
        EXPECT_STREQ(field, c.Result) << c.Source;
    }
}
