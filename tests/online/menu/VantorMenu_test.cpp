/*
 * Drives a touch menu with made-up press, move and release events and frame updates, and checks
 * which item is highlighted and which id its screen hears. A click is put off until the press has
 * lasted a few updates, so a test may have to go on calling Update after the release to see it.
 * One test paints through a handler that records draw calls; the rest pin item slots, setters and
 * the message box layouts.
 */
#include "online/menu/VantorMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "online/game/VantorState.h"
#include "online/game/VantorStateHandler.h"
#include "online/gles/CGLImage.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenuItem.h"
#include "online/sprite/CVantorASprite.h"
#include "tests/support/OnlineTest.h"
#include "tools/online/BspriteWriter.h"

using vantor::_event;

namespace
{

//! A screen that records the clicks it hears.
class ClickLog : public VantorState
{
public:
    ClickLog() : VantorState(nullptr, false) {}
    void OnMenuItemClicked(int id) override { Clicks.push_back(id); }
    void SwitchState() override {}
    int State() override { return 3; }
    bool IsProcess() override { return false; }

    std::vector<int> Clicks;
};

// Kind 1 is the press, 2 the release and 3 a move, as the tests below use them; the first field of
// the event is true for a press alone.
_event at(int kind, int x, int y)
{
    return {kind == 1, kind, x, y};
}

//! Items A (id 1) at (10, 10) and B (id 2) at (100, 10), 50 × 40, in a menu
//! placed at (5, 0).
class TouchMenu : public ::testing::Test
{
protected:
    TouchMenu() : Menu(5, 0)
    {
        Menu.AddMenuItem(&Log, 1, "A", {5, 10, 50, 40});
        Menu.AddMenuItem(&Log, 2, nullptr, {95, 10, 50, 40});
    }

    ClickLog Log;
    VantorMenu Menu;
};

//! A handler with one sprite, over an empty picture, whose frame 0 places a
//! 10 × 10 module at (3, 4); it draws into recording graphics.
class PaintHandler : public VantorStateHandler
{
public:
    PaintHandler()
    {
        tools::online::BspriteWriter writer;
        writer.Modules = {{0, 0, 10, 10}};
        writer.Frames.push_back({{{0, 3, 4, 0}}, 3, 4, 10, 10});
        const std::vector<uint8_t> bytes = writer.build();
        Sprite.Load(bytes.data(), int(bytes.size()), 0);
        Sprite.m_pImage = &Picture;
    }
    bool PushVantorState(VantorState*) override { return false; }
    bool PopVantorState(bool) override { return false; }
    VantorState* GetCurState() override { return nullptr; }
    void TerminateGame() override {}
    void ClearScreen() override {}
    CVantorFont* GetFont(int) override { return nullptr; }
    vantor::CVantorGraphics* GetGraphics() override { return &Graphics; }
    CVantorASprite* GetASprite(int index) override { return index == 0 ? &Sprite : nullptr; }
    void DrawButton(const vantor::_TouchRect&) override {}
    void DrawImage(const vantor::CVantorImage*, int, int, int) override {}
    bool IsOnStack(const VantorState*) const override { return false; }

    // Sprite keeps a pointer to Picture, so Picture is declared first and is destroyed after it.
    vantor::CGLImage Picture;
    CVantorASprite Sprite;
    test::RecordingGraphics Graphics;
};

} // namespace

TEST_F(TouchMenu, ATapClicksAFewFramesLater)
{
    EXPECT_TRUE(Menu.HandleEvent(at(1, 20, 20)));
    EXPECT_TRUE(Menu.GetItem(0)->m_bHighlight);
    Menu.Update();
    EXPECT_TRUE(Menu.HandleEvent(at(2, 20, 20)));
    EXPECT_TRUE(Log.Clicks.empty());
    // Counts the Update call that delivers the click too: five return false and the sixth true.
    // With the one made before the release, that is seven updates from the press.
    int frames = 1;
    while (!Menu.Update())
        ++frames;
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(Log.Clicks, std::vector<int>{1});
    EXPECT_FALSE(Menu.GetItem(0)->m_bHighlight);
    EXPECT_FALSE(Menu.Update());
    // Held long enough, the release clicks at once.
    Menu.HandleEvent(at(1, 20, 20));
    // Seven updates use up the whole delay while the finger is still down, and holding alone does
    // not click.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(Menu.Update());
    Menu.HandleEvent(at(2, 20, 20));
    EXPECT_EQ(Log.Clicks, (std::vector<int>{1, 1}));
}

TEST_F(TouchMenu, MovingOntoAnotherItemClicksOnlyThatOne)
{
    Menu.HandleEvent(at(1, 20, 20));
    Menu.HandleEvent(at(3, 110, 20));
    EXPECT_FALSE(Menu.GetItem(0)->m_bHighlight);
    EXPECT_TRUE(Menu.GetItem(1)->m_bHighlight);
    Menu.HandleEvent(at(2, 110, 20));
    while (!Menu.Update()) {
    }
    EXPECT_EQ(Log.Clicks, std::vector<int>{2});
    // A move off every item, then a release: nothing.
    Menu.HandleEvent(at(1, 20, 20));
    EXPECT_FALSE(Menu.HandleEvent(at(3, 300, 300)));
    EXPECT_FALSE(Menu.HandleEvent(at(2, 300, 300)));
    // Ten updates outlast the seven a tap needs, so a click still pending would show.
    for (int i = 0; i < 10; ++i)
        Menu.Update();
    EXPECT_EQ(Log.Clicks, std::vector<int>{2});
}

TEST_F(TouchMenu, EnablingVisibilityAndOverlapsDecideTheSelection)
{
    VantorMenuItem* a = Menu.GetItem(0);
    a->SetEnable(false);
    EXPECT_FALSE(Menu.HandleEvent(at(1, 20, 20)));
    // Hidden, the item reports itself disabled even after SetEnable(true); showing it again is
    // enough to have it enabled.
    a->SetVisible(false);
    a->SetEnable(true);
    EXPECT_FALSE(a->IsEnable());
    a->SetVisible(true);
    EXPECT_TRUE(a->IsEnable());
    // An item over A in a higher slot wins.
    Menu.AddMenuItem(&Log, 3, nullptr, {0, 0, 100, 100});
    // On screen the new item spans x 5 to 105, so (20, 20) lies in both it and A. m_iSelected
    // holds the slot, 2, not the id, 3.
    Menu.HandleEvent(at(1, 20, 20));
    EXPECT_EQ(Menu.m_iSelected, 2);
    EXPECT_EQ(Menu.GetItemById(3), Menu.GetItem(2));
    EXPECT_EQ(Menu.GetItemById(9), nullptr);
    EXPECT_EQ(Menu.GetItem(10), nullptr);
}

TEST_F(TouchMenu, NineItemsAtMost)
{
    // Ten more are offered to a menu of two: ids 3 to 9 fill slots 2 to 8, and ids 10 to 12 are
    // dropped.
    for (int id = 3; id <= 12; ++id)
        Menu.AddMenuItem(&Log, id, nullptr, {0, 0, 1, 1});
    EXPECT_EQ(Menu.m_iItemCount, 9);
    EXPECT_EQ(Menu.GetItem(9), nullptr);
    EXPECT_EQ(Menu.GetItemById(10), nullptr);
    // Items lie where the menu places them.
    EXPECT_EQ(Menu.GetItem(0)->GetRect().x, 10);
}

TEST_F(TouchMenu, ItemSettersKeepWhatTheyAreNotGiven)
{
    VantorMenuItem* a = Menu.GetItem(0);
    EXPECT_EQ(a->m_iTitleX, 25);
    EXPECT_EQ(a->m_iTitleWidth, 52);
    // A width of 0 leaves the old width of 52; the font of -1 and the null title below are ignored
    // the same way.
    a->SetTitlePos(1, 2, 20, 0);
    EXPECT_EQ(a->m_iTitleWidth, 52);
    a->SetTitlePos(1, 2, 20, 80);
    EXPECT_EQ(a->m_iTitleWidth, 80);
    a->SetFont(-1, 3);
    EXPECT_EQ(a->m_iFont, 2);
    a->SetTitle(nullptr);
    EXPECT_STREQ(a->m_szTitle, "A");
    a->SetTitle("B");
    EXPECT_STREQ(a->m_szTitle, "B");
}

TEST(MessageBox, LayoutsAndTheConfirmMenu)
{
    CVantorMessageBox box("Title", nullptr);
    EXPECT_EQ(box.m_szText, nullptr);
    box.SetButtonType(1);
    EXPECT_EQ(box.m_iY, 75);
    EXPECT_EQ(box.m_iHeight, 165);
    // Giving the text lays the box out again: the same button type now starts at 85 and is 150
    // high, against 75 and 165 without text.
    box.SetText("text");
    EXPECT_FALSE(box.m_bTwoButtons);
    EXPECT_EQ(box.m_iY, 85);
    EXPECT_EQ(box.m_iHeight, 150);
    ClickLog log;
    VantorMenu* confirm = CVantorMessageBox::GenerateConfirmMenu(&log);
    EXPECT_EQ(confirm->GetItem(0)->GetId(), 0x701);
    EXPECT_EQ(confirm->GetItem(1)->GetId(), 0x700);
    EXPECT_EQ(confirm->GetItem(1)->GetRect().x, 276);
    EXPECT_EQ(confirm->GetItem(0)->m_pSelPic->frame, 136);
    delete confirm;
}

TEST_F(TouchMenu, PicturesArePaintedAtTheirOwnPlace)
{
    // A picture's (x, y) is where its frame is painted on the screen, not an
    // offset from the item: the frame carries its own place.
    PaintHandler handler;
    VantorMenuItem* a = Menu.GetItem(0);
    a->SetTitle("");
    // Frame 0 has its module at (3, 4). The plain picture at (0, 0) is thus painted there, and the
    // selected one at 65 + 3 = 68 and 20 + 4 = 24; A's own place, (10, 10), is not added.
    a->SetPic(0, 0, 0, 0);
    a->SetSelPic(0, 0, 65, 20);
    Menu.Repaint(&handler);
    ASSERT_EQ(handler.Graphics.Calls.size(), 1u);
    EXPECT_EQ(handler.Graphics.Calls[0].x, 3);
    EXPECT_EQ(handler.Graphics.Calls[0].y, 4);
    a->m_bHighlight = true;
    handler.Graphics.Calls.clear();
    Menu.Repaint(&handler);
    // Still one call: the highlighted item paints its selected picture in place of the plain one.
    ASSERT_EQ(handler.Graphics.Calls.size(), 1u);
    EXPECT_EQ(handler.Graphics.Calls[0].x, 68);
    EXPECT_EQ(handler.Graphics.Calls[0].y, 24);
}
