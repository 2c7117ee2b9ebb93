#include "online/game/CVantor.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/COSOperator.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CFileSystem.h"
#include "online/game/VantorState.h"
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateEdit.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/game/states/VantorStateLogin.h"
#include "online/game/states/VantorStateMessage.h"
#include "online/game/states/VantorStateProfile.h"
#include "online/game/states/VantorViewController.h"
#include "online/gles/CGLImage.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"
#include "online/text/StringManager.h"
#include "tests/support/FriendsScreenTest.h"
#include "tests/support/GUIDrawRecorder.h"
#include "tests/support/GUITest.h"
#include "tests/support/OnlineTest.h"
#include "tests/support/RecordedGui.h"
#include "tests/support/Ref.h"

using test::screenPixel;
using test::SPixel;

namespace
{

//! A screen that records what the main object asks of it.
class RecordingState : public VantorState
{
public:
    RecordingState(VantorStateHandler* handler, int id, bool* deleted = nullptr)
        : VantorState(handler, false), Id(id), Deleted(deleted)
    {}
    ~RecordingState() override
    {
        if (OnDelete)
            OnDelete();
        if (Deleted)
            *Deleted = true;
    }

    bool HandleEvent(const vantor::_event& event) override
    {
        Events.push_back(event);
        return VantorState::HandleEvent(event);
    }
    void SwitchState() override { ++Switches; }
    void Paint() override
    {
        ++Paints;
        if (OnPaint)
            OnPaint();
    }
    int State() override { return Id; }
    bool IsProcess() override { return Busy; }

    int Id;
    bool* Deleted;
    bool Busy = false;
    int Switches = 0;
    int Paints = 0;
    std::vector<vantor::_event> Events;
    std::function<void()> OnPaint;
    std::function<void()> OnDelete;
};

bool near(const SPixel& p, int r, int g, int b)
{
    return std::abs(p.R - r) <= 8 && std::abs(p.G - g) <= 8 && std::abs(p.B - b) <= 8;
}

int brightness(const SPixel& p)
{
    return p.R + p.G + p.B;
}

//! A main object over the sample content, started by its first frame.
class MainObject : public test::OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        copyContent(ONLINE_CONTENT_DIR);
        Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, 0, nullptr, false);
    }
    void TearDown() override
    {
        Main.reset();
        OnlineTest::TearDown();
    }

    //! Starts the section and puts a recording screen over its first one.
    RecordingState* start(int id = 3, bool* deleted = nullptr)
    {
        EXPECT_FALSE(Main->Update());
        auto* state = new RecordingState(Main.get(), id, deleted);
        EXPECT_TRUE(Main->PushVantorState(state));
        return state;
    }

    std::unique_ptr<CVantor> Main;
};

} // namespace

TEST_F(MainObject, FirstFramePushesAndPaintsTheFirstScreen)
{
    EXPECT_EQ(Main->GetCurState(), nullptr);
    EXPECT_FALSE(Main->Update());
    VantorState* first = Main->GetCurState();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->State(), 4);
    // The back button of the menu sprite, brighter than the login page's
    // backdrop, which covers the screen.
    EXPECT_GT(brightness(screenPixel(50, 268)), brightness(screenPixel(50, 305)) + 60);
    EXPECT_TRUE(near(screenPixel(470, 10), 37, 63, 108)) << "the backdrop's top";
    EXPECT_STREQ(vantor::GetString(0, -1), "Back");
    // The fourteen fonts draw from one cached picture, read once.
    vantor::CGLImage* picture = Main->GetImageByName("font.gtx");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->IsNull());
    for (int i = 0; i < CVantor::kFonts; ++i)
        EXPECT_EQ(Main->GetFont(i)->m_pSprite->m_pImage, picture);
    EXPECT_TRUE(Main->GetFont(0)->m_pSprite->m_bOwnImage);
    EXPECT_FALSE(Main->GetFont(1)->m_pSprite->m_bOwnImage);
    EXPECT_EQ(Main->GetImageByName("nothing.gtx"), nullptr);
    EXPECT_EQ(Main->GetASprite(1)->GetFrameCount(), 83);
    EXPECT_EQ(Main->GetASprite(0)->GetFrameCount(), 294);
}

TEST_F(MainObject, TouchesBecomeOneEventAFrameOnTheScreen)
{
    RecordingState* top = start();
    Main->handleTouch(10, 20, true);
    Main->Update();
    Main->handleTouch(12, 22, true);
    Main->handleTouch(99, 99, false);
    Main->Update();
    Main->Update();
    ASSERT_EQ(top->Events.size(), 3u);
    EXPECT_EQ(top->Events[0].kind, 1);
    EXPECT_TRUE(top->Events[0].newPress);
    EXPECT_EQ(top->Events[0].x, 20);
    EXPECT_EQ(top->Events[0].y, 310);
    // The release carries the last point the finger was down.
    EXPECT_EQ(top->Events[1].kind, 2);
    EXPECT_EQ(top->Events[1].x, 20);
    EXPECT_EQ(top->Events[1].y, 310);
    EXPECT_EQ(top->Events[2].kind, 0);

    Main->SetOrientation(1);
    Main->handleTouch(10, 20, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Main->handleTouch(nan, 5, false);
    Main->handleTouch(5, std::numeric_limits<float>::infinity(), false);
    Main->Update();
    EXPECT_EQ(top->Events.back().kind, 1);
    EXPECT_EQ(top->Events.back().x, 460);
    EXPECT_EQ(top->Events.back().y, 10);
    // Touches are ignored while the activity indicator shows.
    DisplayIndicator(Main.get(), true);
    Main->handleTouch(10, 20, false);
    Main->Update();
    EXPECT_EQ(top->Events.back().kind, 3);
    DisplayIndicator(Main.get(), false);
}

// A tap that goes down and up between two frames is still a press in the
// first frame and a release in the next.
TEST_F(MainObject, ATapBetweenTwoFramesIsPressedOneFrame)
{
    RecordingState* top = start();
    Main->handleTouch(10, 20, true);
    Main->handleTouch(10, 20, false);
    Main->Update();
    Main->Update();
    Main->Update();
    ASSERT_EQ(top->Events.size(), 3u);
    EXPECT_EQ(top->Events[0].kind, 1);
    EXPECT_TRUE(top->Events[0].newPress);
    EXPECT_EQ(top->Events[0].x, 20);
    EXPECT_EQ(top->Events[0].y, 310);
    EXPECT_EQ(top->Events[1].kind, 2);
    EXPECT_EQ(top->Events[2].kind, 0);
}

TEST_F(MainObject, TheStackHoldsNineteenScreens)
{
    start();
    while (Main->m_iTop < 19)
        ASSERT_TRUE(Main->PushVantorState(new RecordingState(Main.get(), 3)));
    bool deleted = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Main->PushVantorState(new RecordingState(Main.get(), 3, &deleted)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Too more game state! Push failed!\n");
    EXPECT_FALSE(deleted);
    Main->Update();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Main->m_iTop, 19);
}

TEST_F(MainObject, PoppedScreensLiveUntilTheNextFrame)
{
    bool deleted = false;
    RecordingState* top = start(3, &deleted);
    EXPECT_TRUE(Main->PopVantorState(true));
    EXPECT_FALSE(deleted);
    // A push in the same frame takes the popped screen's slot; it still goes.
    bool replacedDeleted = false;
    Main->PushVantorState(new RecordingState(Main.get(), 8, &replacedDeleted));
    EXPECT_FALSE(deleted);
    Main->Update();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(replacedDeleted);
    (void)top;
    // The screen below hears the switch; popping the last ends the section.
    auto* below = new RecordingState(Main.get(), 2);
    Main->PushVantorState(below);
    Main->PushVantorState(new RecordingState(Main.get(), 9));
    Main->PopVantorState(true);
    EXPECT_EQ(below->Switches, 1);
    while (Main->m_iTop > 0)
        Main->PopVantorState(false);
    EXPECT_FALSE(Main->PopVantorState(false));
    EXPECT_TRUE(Main->Update());
    EXPECT_EQ(Main->m_iTop, 0);
}

TEST_F(MainObject, QueuedScreensWaitForTheirTurn)
{
    RecordingState* top = start();
    top->Busy = true;
    auto* popup = new RecordingState(Main.get(), 10);
    Main->m_pInvitationState = popup;
    Main->Update();
    EXPECT_EQ(Main->GetCurState(), top);
    top->Busy = false;
    Main->Update();
    EXPECT_EQ(Main->GetCurState(), popup);
    Main->Update();
    EXPECT_EQ(Main->m_iTop, 3);

    // A connection-lost screen is pushed in the next frame, unless one shows.
    auto* lost = new RecordingState(Main.get(), 11);
    Main->m_pDisconnectState = lost;
    Main->Update();
    EXPECT_EQ(Main->GetCurState(), lost);
    EXPECT_EQ(Main->m_pDisconnectState, nullptr);
    bool second = false;
    Main->m_pDisconnectState = new RecordingState(Main.get(), 11, &second);
    Main->Update();
    EXPECT_EQ(Main->GetCurState(), lost);
    EXPECT_FALSE(second);
}

TEST_F(MainObject, ScreensGoBeforeWhatTheyDrawWith)
{
    RecordingState* top = start();
    int lineHeight = 0;
    CVantor* main = Main.get();
    top->OnDelete = [&lineHeight, main] { lineHeight = main->GetFont(3)->GetLineHeight(); };
    auto* chat = new RecordingState(Main.get(), 6);
    Main->PushVantorState(chat);
    Main->PushVantorState(new RecordingState(Main.get(), 3));
    EXPECT_EQ(Main->GetChatState(), chat);
    Main.reset();
    EXPECT_GT(lineHeight, 0);
    EXPECT_EQ(g_pVantorInstance, nullptr);
}

TEST_F(MainObject, ImageCacheHoldsTwentyShortNames)
{
    start();
    std::vector<std::unique_ptr<vantor::CGLImage>> images;
    const int cached = Main->m_iCacheCount;
    for (int i = cached; i < CVantor::kCacheEntries; ++i) {
        images.push_back(std::make_unique<vantor::CGLImage>());
        EXPECT_TRUE(
            Main->AddImageToCache(("p" + std::to_string(i) + ".gtx").c_str(), images.back().get()));
    }
    vantor::CGLImage extra;
    EXPECT_FALSE(Main->AddImageToCache("one-too-many.gtx", &extra));
    EXPECT_EQ(Main->GetImageByName("one-too-many.gtx"), nullptr);
    EXPECT_EQ(Main->GetImageByName("p19.gtx"), images.back().get());
    Main->m_iCacheCount = cached;
    EXPECT_FALSE(Main->AddImageToCache("a-name-of-twenty-xxx", &extra));
}

TEST_F(MainObject, StringsDrawInABuiltFont)
{
    RecordingState* top = start();
    top->OnPaint = [&] {
        Main->ClearScreen();
        CVantorFont* font = Main->GetFont(9);
        font->SetFontColor(0xFFFFFFFF);
        font->DrawString(Main->GetGraphics(), "MMMM", 100, 100, 20);
    };
    Main->Update();
    int lit = 0;
    for (int y = 100; y < 120; ++y)
        for (int x = 100; x < 160; ++x)
            lit += screenPixel(x, y).R > 128;
    EXPECT_GT(lit, 60);
    EXPECT_EQ(screenPixel(99, 99), (SPixel{0, 0, 0, 255}));
    EXPECT_EQ(screenPixel(200, 110), (SPixel{0, 0, 0, 255}));
}

TEST_F(MainObject, TwoButtonBoxDimsTheMenuBelow)
{
    RecordingState* top = start();
    delete top->m_pMenu;
    top->m_pMenu = new VantorMenu(0, 0);
    top->m_pMenu->AddMenuItem(top, 0, nullptr, {12, 251, 56, 40});
    top->m_pMenu->GetItem(0)->SetPic(0, 8, 0, 0);
    top->m_pMessageBox = new CVantorMessageBox("Delete?", "Delete the message?");
    top->m_pMessageBox->SetButtonType(1);
    VantorMenu* confirm = CVantorMessageBox::GenerateConfirmMenu(top);
    bool boxShown = false;
    top->OnPaint = [&] {
        Main->ClearScreen();
        top->m_pMenu->Repaint(Main.get());
        if (boxShown) {
            top->m_pMessageBox->Repaint(Main.get());
            confirm->Repaint(Main.get());
        }
    };
    Main->Update();
    const SPixel back = screenPixel(50, 268);
    EXPECT_GT(brightness(back), 150);
    boxShown = true;
    Main->Update();
    // The back button at half its brightness, the box over the black
    // screen, its yes button green and its no button red.
    const SPixel dimmed = screenPixel(50, 268);
    EXPECT_TRUE(near(dimmed, back.R / 2, back.G / 2, back.B / 2)) << dimmed;
    EXPECT_TRUE(near(screenPixel(240, 160), 29, 51, 90)) << "the box's panel";
    EXPECT_TRUE(test::greenish(screenPixel(288, 215))) << screenPixel(288, 215);
    EXPECT_TRUE(test::reddish(screenPixel(153, 215))) << screenPixel(153, 215);
    delete confirm;
}

namespace
{

viz::gui::IGUIEnvironment* s_fingersGui = nullptr;

//! The section over the service double with an engine GUI for the text
//! entry's control, and two fingers as the view delivered them before it
//! followed one: the latest finger's touch stands for both.
class TwoFingers : public test::FriendsScreenTest, protected test::RecordedGui
{
protected:
    void SetUp() override
    {
        start(ONLINE_CONTENT_DIR);
        s_fingersGui = Env.get();
        VantorUtil::EnvironmentSource = [] { return s_fingersGui; };
    }
    void TearDown() override
    {
        test::FriendsScreenTest::TearDown();
        VantorUtil::EnvironmentSource = VantorUtil::noEnvironment;
        s_fingersGui = nullptr;
    }
    void touch(int x, int y, bool pressed) { Main->handleTouch(float(320 - y), float(x), pressed); }
    //! Finger A goes down on `held` and stays; finger B taps the back item;
    //! A trembles and lifts on `held` in the very frame the back item
    //! answers B's tap (its deferred click).
    void backBesideAHeldFinger(VantorState* screen, int x, int y, bool backAnswers = true)
    {
        VantorMenu* menu = screen->m_pMenu;
        touch(x, y, true);
        for (int i = 0; i < 10; ++i)
            Main->Update();
        touch(40, 271, true);
        Main->Update();
        Main->Update();
        touch(40, 271, false);
        Main->Update();
        touch(x, y, true);
        Main->Update();
        // The update that counts past 5 clicks back.
        for (int i = 0; i < 20 && menu->m_iSelected >= 0 && menu->m_iFrameCounter < 5; ++i)
            Main->Update();
        if (backAnswers) {
            EXPECT_EQ(menu->m_iFrameCounter, 5) << "back waits to answer";
        }
        touch(x + 1, y, false);
        for (int i = 0; i < 10; ++i)
            Main->Update();
    }
    //! OK of a text entry on top, with a letter typed; whether there was one.
    bool okOnTop()
    {
        VantorState* top = Main->GetCurState();
        if (!top || top->State() != 7)
            return false;
        auto* entry = static_cast<VantorStateEdit*>(top);
        entry->HandleKeyEvent(test::keyEvent(viz::KEY_KEY_A, true, L'z'));
        entry->OnMenuItemClicked(1);
        Main->Update();
        return true;
    }
};

} // namespace

// Sign-in, registration and lost password: a field held while another
// finger taps back. The sign-in page that back popped hears the held
// finger's lift no more, so no text entry opens over it and the section
// ends; the other forms' back leads to the sign-in form, where the lift
// finds nothing.
TEST_F(TwoFingers, TheSignInFormsOpenNoEntryOnceBackHasActed)
{
    const struct
    {
        const char* Name;
        VantorStateLogin::OnlineSubState Form;
        int X, Y;
        bool Popped;
    } cases[] = {{"sign-in", VantorStateLogin::LOGIN, 241, 118, true},
                 {"registration", VantorStateLogin::REGISTER, 136, 122, false},
                 {"lost password", VantorStateLogin::RETRIEVAL, 238, 146, false}};
    for (const auto& c : cases) {
        VantorStateLogin* login = open();
        ASSERT_NE(login, nullptr) << c.Name;
        login->SetSubState(c.Form);
        backBesideAHeldFinger(login, c.X, c.Y);
        EXPECT_FALSE(okOnTop()) << c.Name << ": an entry opened";
        if (c.Popped) {
            EXPECT_EQ(Main->GetCurState(), nullptr) << c.Name;
            EXPECT_TRUE(Main->Update()) << c.Name << ": the section ends";
        } else {
            EXPECT_EQ(Main->GetCurState(), login) << c.Name;
            EXPECT_EQ(login->SubState(), VantorStateLogin::LOGIN) << c.Name;
        }
        Main.reset();
        Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, 0, nullptr, false);
    }
}

// The friends list's search: the add item held while another finger taps
// back. The held finger's press on the same screen takes back's selection
// away, so the search opens over the list, which is still there when OK
// writes the name back and takes it.
TEST_F(TwoFingers, TheFriendSearchWritesBackToTheListBeneath)
{
    VantorStateFriends* friends = openFriends({{"carol"}});
    ASSERT_NE(friends, nullptr);
    backBesideAHeldFinger(friends, 437, 32, false);
    ASSERT_TRUE(okOnTop());
    EXPECT_EQ(Main->GetCurState(), friends);
    // The list took the name and asks for the friend.
    ASSERT_TRUE(runUntil([&] { return !request(59).empty(); }));
    EXPECT_NE(request(59).find("|n|z|"), std::string::npos) << request(59);
}

// The profile's name: its item held while another finger taps back. The
// profile that back popped opens no entry; the main menu is on top.
TEST_F(TwoFingers, TheProfileOpensNoEntryOnceBackHasPoppedIt)
{
    ASSERT_TRUE(signIn("un|5|name|bob|mail|a@b.co|ef|0|co|US|av|u1|sx||rp|3"));
    tap(252 + 30, 10 + 30);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 1; }));
    VantorState* profile = Main->GetCurState();
    backBesideAHeldFinger(profile, 421, 152);
    EXPECT_FALSE(okOnTop()) << "an entry opened over a popped profile";
    ASSERT_NE(Main->GetCurState(), nullptr);
    EXPECT_EQ(Main->GetCurState()->State(), 3);
    EXPECT_FALSE(Main->IsOnStack(profile));
}

// The writing page's text and recipient, each held while another finger
// taps back, on the page opened from the inbox (where back asks for the
// list) and on one opened for a friend (where back pops it). The held
// finger's press on the page takes back's selection away: back does not
// answer, the entry opens over the page and OK writes to it.
TEST_F(TwoFingers, AFieldHeldBesideBackOpensItsEntryOverTheWritingPage)
{
    ASSERT_TRUE(signIn());
    Double->script({{"75", "{\"body\": \"f|75|r|s|x|0|y|5\"}"}});
    tap(434, 131); // the messages item
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 8; }));
    auto* inbox = static_cast<VantorStateMessage*>(Main->GetCurState());
    const struct
    {
        const char* Name;
        bool ForAFriend;
        int X, Y;
    } fields[] = {{"text", false, 240, 180},
                  {"recipient", false, 240, 77},
                  {"a friend's text", true, 240, 180},
                  {"a friend's recipient", true, 240, 77}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.Name);
        VantorStateMessage* page = inbox;
        if (field.ForAFriend) {
            page = new VantorStateMessage(Main.get(), "carol");
            ASSERT_TRUE(Main->PushVantorState(page));
            Main->Update();
        } else {
            inbox->OnMenuItemClicked(0x800);
        }
        ASSERT_EQ(page->SubState(), VantorStateMessage::WRITING);
        page->WrittenBody()[0] = page->RecipientBuffer()[0] = '\0';
        backBesideAHeldFinger(page, field.X, field.Y, false);
        EXPECT_EQ(page->m_pMenu->m_iSelected, -1) << "back still answers";
        ASSERT_TRUE(okOnTop()) << "no entry";
        ASSERT_EQ(Main->GetCurState(), page);
        EXPECT_STREQ(field.Y > 100 ? page->WrittenBody() : page->RecipientBuffer(), "z");
        if (field.ForAFriend) {
            Main->PopVantorState(true);
            Main->Update();
        }
    }
}

// The chat's text line held while another finger taps back: back asks
// whether to leave, no editor opens over the question, and the chat stays.
TEST_F(TwoFingers, TheTextLineHeldBesideBackLeavesTheChatAskingToLeave)
{
    ASSERT_TRUE(signIn());
    Double->script({{"61", "{\"body\": \"f|61|r|s|x|0|y\"}"}});
    Main->GetCurState()->OnMenuItemClicked(1025);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    auto* chat = static_cast<VantorStateChat*>(Main->GetChatState());
    while (!(chat && chat->SubState() == VantorStateChat::CHATTING) &&
           std::chrono::steady_clock::now() < limit) {
        Main->Update();
        poll(nullptr, 0, 2);
        chat = static_cast<VantorStateChat*>(Main->GetChatState());
    }
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(Main->GetCurState(), chat);
    backBesideAHeldFinger(chat, 232, 292, false);
    EXPECT_EQ(chat->SubState(), VantorStateChat::CONFIRM_EXIT);
    EXPECT_FALSE(okOnTop()) << "an editor opened";
    EXPECT_EQ(Main->GetCurState(), chat);
}

// A chat popped in this frame is deleted at the next update: it is no
// longer the chat screen that invitations and room events reach.
TEST_F(MainObject, OnlyAChatOnTheStackIsTheChatScreen)
{
    start();
    auto* chat = new RecordingState(Main.get(), 6);
    Main->PushVantorState(chat);
    Main->PushVantorState(new RecordingState(Main.get(), 10));
    EXPECT_EQ(Main->GetChatState(), chat) << "beneath the top";
    Main->PopVantorState(false);
    EXPECT_EQ(Main->GetChatState(), chat) << "on top";
    bool deleted = false;
    chat->Deleted = &deleted;
    Main->PopVantorState(false);
    EXPECT_EQ(Main->GetChatState(), nullptr);
    Main->Update();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Main->GetChatState(), nullptr);
}
