#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/game/CVantor.h"
#include "online/game/VantorState.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/net/CorvixHttp.h"
#include "online/net/CorvixSocket.h"
#include "online/service/CorvixLogin.h"
#include "online/service/CorvixUser.h"
#include "tests/support/OnlineScreenTest.h"
#include "tests/support/OnlineTest.h"

namespace
{

//! A screen with one item (id 7) that counts its clicks and may do
//! something of its own in its update before the menu's deferred click,
//! as screens do with their answers and other menus.
class ClickScreen : public VantorState
{
public:
    static constexpr int kItem = 7;
    static constexpr vantor::_TouchRect kRect = {100, 100, 80, 60};

    explicit ClickScreen(VantorStateHandler* handler) : VantorState(handler, false)
    {
        m_pMenu->AddMenuItem(this, kItem, "", kRect);
    }

    void OnMenuItemClicked(int id) override
    {
        if (id == kItem)
            ++Clicks;
        else
            VantorState::OnMenuItemClicked(id);
    }
    bool HandleEvent(const vantor::_event& event) override
    {
        Kinds.push_back(event.kind);
        return VantorState::HandleEvent(event);
    }
    void UpdateAnimation() override
    {
        if (BeforeClick)
            BeforeClick();
        VantorState::UpdateAnimation();
    }
    void SwitchState() override {}
    void Paint() override {}
    int State() override { return 3; }
    bool IsProcess() override { return false; }

    VantorMenuItem* item() const { return m_pMenu->GetItemById(kItem); }
    bool pressing() const { return m_pMenu->m_bPressing; }

    int Clicks = 0;
    std::vector<int> Kinds;
    std::function<void()> BeforeClick;
};

//! A main object over the sample content with a click screen on top.
class Clicks : public test::OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        copyContent(ONLINE_CONTENT_DIR);
        Main = std::make_unique<CVantor>(nullptr, nullptr, nullptr, 0, nullptr, false);
        Main->Update();
        Screen = push();
    }
    void TearDown() override
    {
        Main.reset();
        OnlineTest::TearDown();
    }

    ClickScreen* push()
    {
        auto* screen = new ClickScreen(Main.get());
        EXPECT_TRUE(Main->PushVantorState(screen));
        return screen;
    }
    //! A touch at a point of the landscape screen.
    void touch(int x, int y, bool pressed, bool cancelled = false)
    {
        Main->handleTouch(float(320 - y), float(x), pressed, cancelled);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Main->Update();
    }

    static constexpr int kX = 120, kY = 130; // inside the item

    std::unique_ptr<CVantor> Main;
    ClickScreen* Screen = nullptr;
};

} // namespace

// A tap waits out its frames before it clicks; a screen covered meanwhile,
// even by its own update in the frame of the click, hears no click, then
// or when it is on top again.
TEST_F(Clicks, ADelayedClickIsHeardOnlyByTheScreenOnTop)
{
    const struct
    {
        const char* Name;
        bool Covered;
    } cases[] = {{"on top", false}, {"covered in the frame of the click", true}};
    for (const auto& c : cases) {
        ClickScreen* screen = push();
        ClickScreen* cover = nullptr;
        touch(kX, kY, true);
        frames(1);
        touch(kX, kY, false);
        frames(1);
        ASSERT_TRUE(screen->item()->m_bHighlight) << c.Name;
        screen->BeforeClick = [&] {
            if (c.Covered && !cover && screen->m_pMenu->m_iFrameCounter == 5)
                cover = push();
        };
        frames(10);
        if (c.Covered) {
            EXPECT_EQ(Main->GetCurState(), cover) << c.Name;
            EXPECT_EQ(screen->Clicks, 0) << c.Name;
            Main->PopVantorState(true);
            frames(10);
            EXPECT_EQ(Main->GetCurState(), screen) << c.Name;
        }
        EXPECT_EQ(screen->Clicks, c.Covered ? 0 : 1) << c.Name;
        EXPECT_FALSE(screen->item()->m_bHighlight) << c.Name;
        Main->PopVantorState(false);
        frames(1);
    }
}

// A touch the platform cancelled ends without a lift: the screen gets a
// cancel, not a release, and the item pressed is let go without a click,
// however long it was held; a lift after the same hold clicks.
TEST_F(Clicks, ACancelledTouchClicksNothing)
{
    const struct
    {
        const char* Name;
        int Held; // frames
        bool Cancelled;
    } cases[] = {{"lifted after a hold", 8, false},
                 {"cancelled after a hold", 8, true},
                 {"cancelled after a frame", 1, true},
                 {"cancelled before the frame saw it", 0, true}};
    for (const auto& c : cases) {
        ClickScreen* screen = push();
        touch(kX, kY, true);
        frames(c.Held);
        touch(kX, kY, false, c.Cancelled);
        frames(10);
        EXPECT_EQ(screen->Clicks, c.Cancelled ? 0 : 1) << c.Name;
        EXPECT_FALSE(screen->item()->m_bHighlight) << c.Name;
        EXPECT_FALSE(screen->pressing()) << c.Name;
        const int end = c.Cancelled ? 4 : 2;
        EXPECT_EQ(std::count(screen->Kinds.begin(), screen->Kinds.end(), end), 1) << c.Name;
        EXPECT_EQ(std::count(screen->Kinds.begin(), screen->Kinds.end(), 6 - end), 0) << c.Name;
        // The next touch is lifted as ever.
        touch(kX, kY, true);
        frames(2);
        touch(kX, kY, false);
        frames(10);
        EXPECT_EQ(screen->Clicks, c.Cancelled ? 1 : 2) << c.Name;
        Main->PopVantorState(false);
        frames(1);
    }
}

// A touch whose rest is withheld once the stack changed ends its press on
// the screen it went down on: no item stays highlighted there, and none
// clicks when that screen is on top again.
TEST_F(Clicks, AWithheldTouchEndsItsPressWithoutAClick)
{
    const struct
    {
        const char* Name;
        bool Lifted; // before the screen is on top again
    } cases[] = {{"still down", false}, {"lifted", true}};
    for (const auto& c : cases) {
        ClickScreen* screen = push();
        touch(kX, kY, true);
        frames(2);
        ASSERT_TRUE(screen->item()->m_bHighlight) << c.Name;
        push();
        touch(kX + 1, kY, true);
        frames(1);
        EXPECT_FALSE(screen->item()->m_bHighlight) << c.Name;
        EXPECT_FALSE(screen->pressing()) << c.Name;
        if (c.Lifted) {
            touch(kX + 1, kY, false);
            frames(1);
        }
        Main->PopVantorState(true);
        frames(10);
        EXPECT_EQ(Main->GetCurState(), screen) << c.Name;
        EXPECT_FALSE(screen->item()->m_bHighlight) << c.Name;
        EXPECT_EQ(screen->Clicks, 0) << c.Name;
        touch(kX + 1, kY, false);
        frames(10);
        EXPECT_EQ(screen->Clicks, 0) << c.Name;
        Main->PopVantorState(false);
        frames(1);
    }
}

namespace
{

//! The signed-in main menu over the service double.
class MainMenuClicks : public test::OnlineScreenTest
{
protected:
    void SetUp() override { start(ONLINE_CONTENT_DIR); }
    void touch(int x, int y, bool pressed) { Main->handleTouch(float(320 - y), float(x), pressed); }
};

} // namespace

// Back tapped, then the avatar before back has answered: the profile the
// avatar's answer pushes, in the frame back would answer, stays open, and
// nobody is signed out.
TEST_F(MainMenuClicks, BackTappedBeforeTheAvatarLeavesTheProfileOpen)
{
    ASSERT_TRUE(signIn("un|5|name|bob|mail|a@b.co|ef|0|co|US|av|u1|sx||rp|3"));
    VantorState* menu = Main->GetCurState();
    ASSERT_EQ(menu->State(), 3);
    VantorMenu* base = menu->m_pMenu;
    touch(40, 271, true);
    Main->Update();
    touch(40, 271, false);
    Main->Update();
    ASSERT_GE(base->m_iSelected, 0) << "back waits to answer";
    for (int i = 0; i < 10 && base->m_iFrameCounter < 4; ++i)
        Main->Update();
    ASSERT_EQ(base->m_iFrameCounter, 4);
    touch(60, 70, true); // the avatar: asks for the player's record
    Main->Update();
    touch(60, 70, false);
    ASSERT_EQ(base->m_iFrameCounter, 5);
    // The answer is in before the next frame, which hears it and counts
    // back's wait past 5.
    CorvixHttp& http = VantorState::m_gl_user->GetHttp();
    for (int i = 0; i < 4000 && http.GetSocket().IsInProgress(); ++i) {
        http.UpdateRequest();
        http.GetSocket().Wait(5);
    }
    ASSERT_FALSE(http.GetSocket().IsInProgress());
    Main->Update();
    ASSERT_NE(Main->GetCurState(), nullptr);
    EXPECT_EQ(Main->GetCurState()->State(), 1) << "the profile";
    for (int i = 0; i < 20; ++i)
        Main->Update();
    ASSERT_NE(Main->GetCurState(), nullptr);
    EXPECT_EQ(Main->GetCurState()->State(), 1) << "the profile stays";
    EXPECT_TRUE(VantorState::m_gl_login->IsLoggedIn()) << "signed out";
}
