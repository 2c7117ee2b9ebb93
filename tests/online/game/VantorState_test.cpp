/*
 * Tests the base class shared by the online screens: its lookup tables and input checks, its
 * picture cache, the service components it shares, and the way it passes on failures, invitations
 * and room events. The simple tests use a handler that does nothing but supply graphics. The
 * routing tests run a real main object with small recording screens: an event is given to a
 * screen, a maker function creates the follow-up screen, and the next Update brings it to the top.
 * Failure counts, flags and makers are static, so the fixtures reset them after each test.
 */
#include "online/game/VantorState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>

#include "engine/COSOperator.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CFileSystem.h"
#include "online/chat/CorvixChat.h"
#include "online/chat/CorvixChatClient.h"
#include "online/game/CVantor.h"
#include "online/game/VantorStateHandler.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/game/states/VantorViewController.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorUtil.h"
#include "online/service/CorvixLogin.h"
#include "online/text/StringManager.h"
#include "tests/support/GUIDrawRecorder.h"
#include "tests/support/GUITest.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/Ref.h"
#include "tools/online/GtxWriter.h"

using test::screenPixel;
using test::SPixel;

namespace
{

//! A handler that hands out the test's graphics and nothing else.
class CHandler : public VantorStateHandler
{
public:
    // Refusing pushes and pops keeps these tests to what a screen does by itself; nothing can come
    // up over it.
    bool PushVantorState(VantorState*) override { return false; }
    bool PopVantorState(bool) override { return false; }
    VantorState* GetCurState() override { return nullptr; }
    void TerminateGame() override {}
    void ClearScreen() override {}
    CVantorFont* GetFont(int) override { return nullptr; }
    vantor::CVantorGraphics* GetGraphics() override { return Graphics; }
    CVantorASprite* GetASprite(int) override { return nullptr; }
    void DrawButton(const vantor::_TouchRect&) override {}
    void DrawImage(const vantor::CVantorImage*, int, int, int) override {}
    bool IsOnStack(const VantorState*) const override { return false; }

    vantor::CVantorGraphics* Graphics = nullptr;
};

class CScreen : public VantorState
{
public:
    CScreen(VantorStateHandler* handler, int id) : VantorState(handler, false), Id(id) {}
    void SwitchState() override {}
    int State() override { return Id; }
    bool IsProcess() override { return false; }
    int Id;
};

class VantorStateTest : public test::OnlineTest
{
protected:
    void TearDown() override
    {
        // The count is static and would otherwise carry over into the next test.
        VantorState::m_iKeepFailedCount = 0;
        test::OnlineTest::TearDown();
    }
    CHandler Handler;
};

} // namespace

TEST(VantorStateTables, CountriesInputsAndErrors)
{
    EXPECT_EQ(VantorState::CountryToIndex("FR"), 19);
    // An unknown code and a null pointer both fall back to index 1, which is US in the reverse
    // table below.
    EXPECT_EQ(VantorState::CountryToIndex("XX"), 1);
    EXPECT_EQ(VantorState::CountryToIndex(nullptr), 1);
    EXPECT_STREQ(VantorState::IndexToCountry(83), "VE");
    EXPECT_STREQ(VantorState::IndexToCountry(1), "US");
    // Indices run from 1 to 83. Outside that range the answer is an empty string and not null, so
    // it can be used as text without a check.
    EXPECT_STREQ(VantorState::IndexToCountry(0), "");
    EXPECT_STREQ(VantorState::IndexToCountry(84), "");

    EXPECT_TRUE(VantorState::CheckInput("Ann_42"));
    // An empty text passes, so a caller that needs a filled field has to check for that
    // separately. A space or a letter outside ASCII is refused.
    EXPECT_TRUE(VantorState::CheckInput(""));
    EXPECT_FALSE(VantorState::CheckInput("Ann 42"));
    EXPECT_FALSE(VantorState::CheckInput("J\xc3\xbcrgen"));

    EXPECT_EQ(VantorState::GetErrorString(41), vantor::GetString(137, -1));
    EXPECT_EQ(VantorState::GetErrorString(1005), vantor::GetString(244, -1));
    // A code without a text of its own gets string 136.
    EXPECT_EQ(VantorState::GetErrorString(12345), vantor::GetString(136, -1));
}

TEST(VantorStateEmail, AnAddressNeedsALocalPartADomainAndRoomAtTheService)
{
    // 64 bytes before the at sign, the sign itself, 58 letters and 4 bytes of .org add up to 127,
    // the longest address accepted.
    const std::string longest = std::string(64, 'a') + "@" + std::string(58, 'b') + ".org";
    ASSERT_EQ(longest.size(), size_t(VantorState::kEmailBytes));
    struct SCase
    {
        std::string Address;
        int Error;
    };
    // Empty input gives 54 and a malformed address 55. Length is judged before form: the long run
    // of a has no at sign and is still reported as too long. The part before the sign may have 64
    // bytes but not 65, the last label needs more than one letter, and letters outside ASCII are
    // accepted on both sides.
    const SCase cases[] = {
        {"a@b.co", 0},
        {"first.last+tag@mail.example.org", 0},
        {"j\xc3\xbcrgen@m\xc3\xbcller.de", 0},
        {longest, 0},
        {"", 54},
        {longest + "x", VantorState::kEmailTooLong},
        {std::string(VantorState::kEmailFieldBytes, 'a'), VantorState::kEmailTooLong},
        {"a @b.co", 55},
        {"bob", 55},
        {"bob@", 55},
        {"@example.com", 55},
        {"bob@example", 55},
        {"bob@example.c", 55},
        {"bob@10.0.0.1", 55},
        {"bob@@example.com", 55},
        {"bob@exa@mple.com", 55},
        {"bob@.example.com", 55},
        {"bob@example..com", 55},
        {"bob@example.com.", 55},
        {"bob@-example.com", 55},
        {"bob@exa_mple.com", 55},
        {"b\tb@example.com", 55},
        {std::string(65, 'a') + "@example.com", 55},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(VantorState::EmailError(c.Address.c_str()), c.Error) << c.Address;
        // For addresses that are too long the test makes no statement about CheckEmail; for the
        // others it must agree with EmailError.
        if (c.Error != VantorState::kEmailTooLong) {
            EXPECT_EQ(VantorState::CheckEmail(c.Address.c_str()), c.Error == 0) << c.Address;
        }
    }
    EXPECT_EQ(VantorState::EmailError(nullptr), 54);
    EXPECT_FALSE(VantorState::CheckEmail(nullptr));
}

TEST_F(VantorStateTest, CacheNamesStayInsideTheSaveFolder)
{
    struct SCase
    {
        std::string Name;
        bool Safe;
    };
    // A name may have up to 63 characters. Dots are fine inside it but not at the front, which
    // rules out parent folders and hidden files, and a slash, a space, an empty name or a letter
    // outside ASCII is refused.
    const SCase cases[] = {
        {"s1-a@b.c", true},
        {"Custom_9", true},
        {std::string(63, 'a'), true},
        {std::string(64, 'a'), false},
        {"../x", false},
        {".hidden", false},
        {"a/b", false},
        {"a b", false},
        {"", false},
        {"caf\xc3\xa9", false},
    };
    const char bytes[] = "picture";
    for (const SCase& c : cases) {
        EXPECT_EQ(VantorState::IsSafeCacheName(c.Name.c_str()), c.Safe) << c.Name;
        // Seven is the length of the word without its closing zero, so the file holds exactly the
        // bytes compared below.
        EXPECT_EQ(VantorState::SavePicToLocal(c.Name.c_str(), bytes, 7), c.Safe) << c.Name;
        unsigned char* data = nullptr;
        int length = 0;
        // Saving takes the bare name while loading takes the file name with .png, so this also
        // checks that saving adds the ending. A refused name must fail here too.
        EXPECT_EQ(VantorState::LoadFileFromLocal((c.Name + ".png").c_str(), &data, &length), c.Safe)
            << c.Name;
        if (data) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(length)), "picture");
        }
        // The loader hands over an array the caller has to free. After a failed load the pointer
        // is still null, for which delete[] does nothing.
        delete[] data;
    }
    // Nothing was written beside the save folder.
    EXPECT_FALSE(std::ifstream(SaveDir + "../x.png").good());
    // Names are lower-cased on the way to the file.
    unsigned char* data = nullptr;
    int length = 0;
    // The file was saved as Custom_9 in the loop above and is found here under its lower-case
    // name.
    ASSERT_TRUE(VantorState::LoadFileFromLocal("custom_9.png", &data, &length));
    delete[] data;
    // A null pointer with a length above zero is refused before anything is read from it.
    EXPECT_FALSE(VantorState::SaveFileToLocal("x", nullptr, 3));

    // An empty name means no picture and yields an image object that is itself null, while a
    // missing file or a refused name yields a null pointer. Callers have to tell the two apart,
    // and they own the object they get.
    std::unique_ptr<vantor::CGLImage> empty(VantorState::LoadPicFromLocal(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsNull());
    EXPECT_EQ(VantorState::LoadPicFromLocal("missing"), nullptr);
    EXPECT_EQ(VantorState::LoadPicFromLocal("../x"), nullptr);
}

TEST_F(VantorStateTest, ComponentsLiveWithTheScreensAndHearTheNewest)
{
    // No screen exists yet, so the shared components must not exist either; one left behind by an
    // earlier test would show here.
    EXPECT_EQ(VantorState::m_gl_login, nullptr);
    {
        CScreen first(&Handler, 3);
        ASSERT_NE(VantorState::m_gl_login, nullptr);
        // Constructing a screen makes it the observer, so the second one takes over from the first
        // without a further call.
        EXPECT_EQ(VantorState::m_gl_login->GetObserver(), &first);
        CScreen second(&Handler, 2);
        EXPECT_EQ(VantorState::m_gl_login->GetObserver(), &second);
        // A screen that comes back to the front has to register again, since the newer one took
        // its place as observer.
        first.RegisterOnlineObject();
        EXPECT_EQ(VantorState::m_gl_login->GetObserver(), &first);
    }
    // The components go away with the last screen, so pointers to them must not be kept longer
    // than that.
    EXPECT_EQ(VantorState::m_gl_login, nullptr);
    EXPECT_EQ(VantorState::m_gl_user, nullptr);
}

TEST_F(VantorStateTest, KeepAliveFailuresCountToThreeOutsideTheLoginScreen)
{
    // State 4 is the login screen, where failures leave the count alone.
    CScreen login(&Handler, 4);
    login.OnNetworkError();
    login.OnRequestFailure(16, 0);
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 0);

    CScreen friends(&Handler, 2);
    friends.OnRequestFailure(75, 32); // a service error of another request
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 0);
    // A network error, a timeout and a failure of request 16 each add one, which makes three. A
    // fourth failure leaves the count at three, and one success of request 16 sets it back to
    // zero.
    friends.OnNetworkError();
    friends.OnRequestTimeout(16);
    friends.OnRequestFailure(16, 5);
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 3);
    friends.OnNetworkError();
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 3);
    friends.OnRequestSuccess(16, "", 0);
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 0);
}

namespace
{

class VantorStateDraw : public test::OnlineDrawTest
{
};

} // namespace

TEST_F(VantorStateDraw, AnAvatarFillsItsNinetySevenPixelBox)
{
    test::Bytes red;
    for (int i = 0; i < 64 * 64; ++i)
        red.insert(red.end(), {255, 0, 0, 255});
    auto image = test::imageOf(tools::online::GtxWriter::rgba(64, 64, red));
    CHandler handler;
    handler.Graphics = Graphics;
    CScreen screen(&handler, 2);
    screen.PaintAvatar(image.get(), 100, 100, 97, 97);
    // The red box, found pixel by pixel: 97 × 97 at (x, y), within the
    // scale's rounding of a pixel.
    const SPixel Red{255, 0, 0, 255}, Black{0, 0, 0, 255};
    // The starting values lie outside the scanned area, so a picture without any red gives a width
    // of -1 - 999 + 1 = -999 and fails instead of passing by chance.
    int minX = 999, minY = 999, maxX = -1, maxY = -1;
    // The scan starts 20 pixels before the box and runs to 219, well past its last pixel at about
    // 196, so a picture drawn too large or out of place would be noticed.
    for (int y = 80; y < 220; ++y)
        for (int x = 80; x < 220; ++x)
            if (screenPixel(x, y) == Red) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    EXPECT_EQ(maxX - minX + 1, 97);
    EXPECT_EQ(maxY - minY + 1, 97);
    EXPECT_LE(std::abs(minX - 100), 1);
    EXPECT_LE(std::abs(minY - 100), 1);
    EXPECT_EQ(screenPixel(150, 150), Red);

    // Without a box it keeps its own size.
    screen.PaintAvatar(image.get(), 300, 20, -1, 97);
    // The width of -1 switches scaling off for both sides, although a height of 97 is given. The
    // 64 pixels from 300 and from 20 end at 363 and 83, so this is the last red corner and (365,
    // 85) is already background.
    EXPECT_EQ(screenPixel(363, 83), Red);
    EXPECT_EQ(screenPixel(365, 85), Black);
}

namespace
{

//! A screen of a given id that records the invitations and room events it
//! is handed.
class CRoutedScreen : public VantorState
{
public:
    CRoutedScreen(VantorStateHandler* handler, int id) : VantorState(handler, false), Id(id) {}
    void SwitchState() override {}
    int State() override { return Id; }
    bool IsProcess() override { return false; }
    bool PushInvitation(const char* room, const char* inviterName, const char* reason,
                        const char* inviterAddress) override
    {
        // The four fields are joined with single spaces in the order they arrive, so an empty
        // field shows as two spaces in a row.
        Heard.push_back(std::string("invite ") + room + " " + inviterName + " " + reason + " " +
                        inviterAddress);
        return true;
    }
    void OnChatRoomMessage(const char* room, const char* sender, const char* text) override
    {
        // Screens other than 6 hand the event to the base class, whose forwarding is what the
        // tests are after; a screen with id 6 is where it should arrive and be noted.
        if (Id != 6)
            return VantorState::OnChatRoomMessage(room, sender, text);
        Heard.push_back(std::string("message ") + room + " " + sender + " " + text);
    }
    void OnChatRoomPresence(const char* room, const char* nick, int state) override
    {
        if (Id != 6)
            return VantorState::OnChatRoomPresence(room, nick, state);
        Heard.push_back(std::string("presence ") + room + " " + nick + " " + std::to_string(state));
    }
    int Id;
    std::vector<std::string> Heard;
};

// The makers are plain functions without an object of their own, so how often they ran and over
// which screen is kept at file level.
int s_made = 0;
VantorState* s_over = nullptr;

VantorState* makeLost(VantorStateHandler* handler, VantorState* top)
{
    ++s_made;
    s_over = top;
    return new CRoutedScreen(handler, 11);
}

VantorState* makePopup(VantorStateHandler* handler, VantorState* top)
{
    ++s_made;
    s_over = top;
    return new CRoutedScreen(handler, 10);
}

//! A started main object with the screen makers of the test.
class VantorStateRouting : public test::OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        copyContent(ONLINE_CONTENT_DIR);
        Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, 0, nullptr, false);
        // The first Update runs before the counter is cleared and the makers are set, so nothing
        // from the start of the game is mistaken for a result of the test.
        EXPECT_FALSE(Main->Update());
        s_made = 0;
        s_over = nullptr;
        VantorState::s_makeDisconnectState = makeLost;
        VantorState::s_makeInvitationState = makePopup;
    }
    void TearDown() override
    {
        // The makers are taken away before the main object is destroyed, so no new screen can be
        // made on the way down. The main object in turn goes before the base fixture's own
        // cleanup.
        VantorState::s_makeDisconnectState = nullptr;
        VantorState::s_makeInvitationState = nullptr;
        VantorState::m_iKeepFailedCount = 0;
        VantorState::m_bLoginFromOtherPlace = false;
        Main.reset();
        OnlineTest::TearDown();
    }
    CRoutedScreen* push(int id)
    {
        auto* screen = new CRoutedScreen(Main.get(), id);
        // The test hands the screen to the main object and does not delete it; the returned
        // pointer serves for calls and comparisons.
        EXPECT_TRUE(Main->PushVantorState(screen));
        return screen;
    }

    std::unique_ptr<CVantor> Main;
};

} // namespace

TEST_F(VantorStateRouting, ThirdKeepAliveFailureQueuesOneLostScreenOverTheScreenBelowTextEntry)
{
    CRoutedScreen* friends = push(2);
    // State 7 is the text entry. It covers the friends screen at first, but the lost screen has to
    // be made over the screen that remains below it.
    push(7);
    friends->OnNetworkError();
    friends->OnRequestFailure(16, 0);
    EXPECT_EQ(s_made, 0);
    friends->OnRequestTimeout(16);
    // The third failure makes the lost screen and leaves the text entry, so the friends screen is
    // current at once. The new screen waits in m_pDisconnectState until the next Update.
    EXPECT_EQ(s_made, 1);
    EXPECT_EQ(s_over, friends);
    EXPECT_EQ(Main->GetCurState(), friends);
    ASSERT_NE(Main->m_pDisconnectState, nullptr);
    // The count is already at three, so a further failure must not make a second lost screen.
    friends->OnNetworkError();
    EXPECT_EQ(s_made, 1);
    EXPECT_FALSE(Main->Update());
    EXPECT_EQ(Main->GetCurState()->State(), 11);
}

TEST_F(VantorStateRouting, LoginScreenCountsNoFailure)
{
    CRoutedScreen* login = push(4);
    // Four errors are one more than it takes elsewhere to bring up the lost screen.
    for (int i = 0; i < 4; ++i)
        login->OnNetworkError();
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 0);
    EXPECT_EQ(s_made, 0);
}

TEST_F(VantorStateRouting, ChatDisconnectLeadsToTheLostScreenAtOnceAndNotesALoginElsewhere)
{
    CRoutedScreen* friends = push(2);
    ASSERT_NE(VantorState::m_gl_chat, nullptr);
    EXPECT_EQ(VantorState::m_gl_chat->m_observer, friends);
    VantorState::m_gl_chat->SetDomain("localhost");
    ASSERT_EQ(VantorState::m_gl_chat->PrepareClient("me", "x"), 1);
    // Takes the place of the network: the parser calls it with each finished tag, and the tag goes
    // to the chat client as if it had come over a live stream.
    struct SFeeder : gloox::TagHandler
    {
        void handleTag(gloox::Tag* tag) override
        {
            VantorState::m_gl_chat->m_client->handleTag(tag);
        }
    } feeder;
    gloox::Parser parser(&feeder);
    // gloox's parser takes its input as a changeable string reference, so the text needs a named
    // variable and cannot be passed as a literal.
    std::string error =
        "<stream:error xmlns:stream='http://etherx.jabber.org/streams'><conflict "
        "xmlns='urn:ietf:params:xml:ns:xmpp-streams'/><text "
        "xmlns='urn:ietf:params:xml:ns:xmpp-streams'>elsewhere</text></stream:error>";
    parser.feed(error);
    // What gloox reports when the server closes a live stream this way.
    EXPECT_EQ(VantorState::m_gl_chat->m_client->StreamErrorCondition(), gloox::StreamErrorConflict);
    // A single disconnect sets the count straight to three and makes the lost screen, without
    // waiting for three failures. The conflict read from the stream is what marks this one as a
    // login from another place.
    VantorState::m_gl_chat->onDisconnect(gloox::ConnStreamError);
    EXPECT_FALSE(VantorState::m_gl_chat->m_connected);
    EXPECT_TRUE(VantorState::m_bLoginFromOtherPlace);
    EXPECT_EQ(s_made, 1);
    EXPECT_EQ(VantorState::m_iKeepFailedCount, 3);
}

TEST_F(VantorStateRouting, InvitationsGoToOnePopupUnlessTheLoginScreenShows)
{
    CRoutedScreen* login = push(4);
    // The arguments are room, inviter's address, reason, password and inviter's name. On the login
    // screen the invitation is dropped: no popup is made, and none is kept for later.
    login->OnChatRoomInvitation("r@c", "ann@d/x", "why", "pw", "Ann");
    EXPECT_EQ(s_made, 0);
    EXPECT_EQ(Main->m_pInvitationState, nullptr);

    CRoutedScreen* friends = push(2);
    friends->OnChatRoomInvitation("r@c", "ann@d/x", "why", "pw", "Ann");
    // This arrives before an Update has shown the first popup, so it has to join that popup
    // instead of making another.
    friends->OnChatRoomInvitation("s@c", "bob@d/x", "", "", "");
    EXPECT_EQ(s_made, 1);
    EXPECT_EQ(s_over, friends);
    EXPECT_EQ(Main->GetCurState(), friends);
    // The cast holds because makePopup, which creates nothing but this type, is the maker in use.
    auto* popup = static_cast<CRoutedScreen*>(Main->m_pInvitationState);
    ASSERT_NE(popup, nullptr);
    // Without a name the inviter is called by the part of the address before the at sign, here
    // bob. The password is not passed on to the popup.
    EXPECT_EQ(popup->Heard,
              (std::vector<std::string>{"invite r@c Ann why ann@d/x", "invite s@c bob  bob@d/x"}));
    // The screen stays the components' observer while the popup waits.
    EXPECT_EQ(VantorState::m_gl_chat->m_observer, friends);
    EXPECT_FALSE(Main->Update());
    EXPECT_EQ(Main->GetCurState(), popup);
}

namespace
{

// The environment source is a lambda without captures, so it reads the test's GUI from here.
viz::gui::IGUIEnvironment* s_entryGui = nullptr;

} // namespace

// Words typed before an invitation stay: the popup waits until the text
// entry closes, and OK writes them to the screen that opened it.
TEST_F(VantorStateRouting, AnInvitationWaitsForTheTextEntryToClose)
{
    test::Ref<viz::io::IFileSystem> files{new viz::io::CFileSystem};
    test::Ref<test::GUIDrawRecorder> driver{
        new test::GUIDrawRecorder(viz::core::dimension2d<viz::s32>(320, 480), files.get())};
    test::Ref<viz::COSOperator> os{new viz::COSOperator("test")};
    test::Ref<viz::gui::CGUIEnvironment> gui{
        new viz::gui::CGUIEnvironment(files.get(), driver.get(), os.get())};
    s_entryGui = gui.get();
    VantorUtil::EnvironmentSource = [] { return s_entryGui; };

    CRoutedScreen* friends = push(2);
    char body[180] = "";
    // The friends screen is on the main object's stack, which is the condition for OK to write
    // into body. The limit of 179 leaves one byte of it for the closing zero.
    auto* entry = new VantorStateEdit(Main.get(), "Text", body, false, 179, true, friends);
    ASSERT_TRUE(Main->PushVantorState(entry));
    for (wchar_t c : std::wstring(L"Hi"))
        entry->HandleKeyEvent(test::keyEvent(viz::KEY_KEY_A, true, c));
    // The entry hears the chat while it is on top.
    entry->OnChatRoomInvitation("r@c", "ann@d/x", "why", "pw", "Ann");
    ASSERT_NE(Main->m_pInvitationState, nullptr);
    // Several frames pass to show that the popup is really held back while the entry is on top,
    // and not just late by one Update.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(Main->Update());
        ASSERT_EQ(Main->GetCurState(), entry) << frame;
    }
    EXPECT_STREQ(entry->controller()->text(), "Hi");
    entry->OnMenuItemClicked(1);
    EXPECT_STREQ(body, "Hi");
    EXPECT_FALSE(Main->Update());
    EXPECT_EQ(Main->GetCurState(), Main->m_pInvitationState);
    // The popup lies directly on the friends screen, so the entry has left the stack. The popup
    // came up in the first Update after OK.
    EXPECT_EQ(Main->m_pStates[Main->m_iTop - 1], friends);

    // The GUI is local and ends with this test, while the main object lives on until TearDown, so
    // the source is put back first.
    VantorUtil::EnvironmentSource = VantorUtil::noEnvironment;
    s_entryGui = nullptr;
}

TEST_F(VantorStateRouting, RoomEventsReachTheChatScreenBelow)
{
    CRoutedScreen* chat = push(6);
    CRoutedScreen* invite = push(10);
    // The popup with id 10 receives the events and passes them to the base class, which has to
    // find the chat screen with id 6 further down the stack.
    invite->OnChatRoomMessage("r@c", "bo", "hi");
    invite->OnChatRoomPresence("r@c", "bo", 3);
    EXPECT_EQ(chat->Heard, (std::vector<std::string>{"message r@c bo hi", "presence r@c bo 3"}));
}

TEST_F(VantorStateRouting, EveryScreenHasABackAndAGoItem)
{
    CRoutedScreen* friends = push(2);
    // The recording screen adds no menu items itself, so the back item 0 and the go item 1 found
    // here come from the base class and the push.
    ASSERT_NE(friends->m_pMenu, nullptr);
    VantorMenuItem* back = friends->m_pMenu->GetItemById(0);
    VantorMenuItem* go = friends->m_pMenu->GetItemById(1);
    ASSERT_TRUE(back && go);
    EXPECT_EQ(back->GetRect().x, 12);
    EXPECT_EQ(back->GetRect().y, 251);
    EXPECT_EQ(go->GetRect().x, 406);
    EXPECT_GT(go->GetRect().width, 0);
    // Switching off and on again shows that EnableGo acts on the item in the menu and that the
    // change can be undone.
    friends->EnableGo(false);
    EXPECT_FALSE(go->IsEnable());
    friends->EnableGo(true);
    EXPECT_TRUE(go->IsEnable());
}
