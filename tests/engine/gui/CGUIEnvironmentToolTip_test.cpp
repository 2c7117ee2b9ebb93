#include <gtest/gtest.h>

#include "engine/gui/CGUIStaticText.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::mouseEvent;
using test::TestElement;

// The TestFont measures 8 by 10 a character; "TextDistanceX" is 2 and
// "TextDistanceY" 0, so a tip of n characters is 8n + 4 wide and 10 high.
struct ToolTipTest : test::GUIWidgetTest
{
    TestElement* hinted(const R& r, const wchar_t* tip)
    {
        TestElement* e = element(r);
        e->setToolTipText(tip);
        return e;
    }
    void moveTo(s32 x, s32 y, u32 time)
    {
        setTime(time);
        post(mouseEvent(EMIE_MOUSE_MOVED, x, y));
    }
    IGUIStaticText* frameAt(u32 time)
    {
        setTime(time);
        Env->drawAll();
        return Env->getToolTip();
    }
};

} // namespace

TEST_F(ToolTipTest, ShownAfterTheDelayAsALabelAbovethePointer)
{
    hinted(R(50, 50, 150, 150), L"hint");
    moveTo(100, 100, 5000);
    EXPECT_EQ(frameAt(5999), nullptr);
    IGUIStaticText* tip = frameAt(6000);
    ASSERT_NE(tip, nullptr);

    EXPECT_STREQ(tip->getText(), L"hint");
    EXPECT_EQ(tip->getParent(), Env.get());
    EXPECT_EQ(tip->getID(), -1);
    EXPECT_TRUE(tip->isSubElement());
    EXPECT_TRUE(tip->isWordWrapEnabled());
    EXPECT_EQ(tip->getOverrideFont(), Font.get());
    EXPECT_TRUE(tip->isOverrideColorEnabled());
    EXPECT_EQ(tip->getOverrideColor(), skinColor(EGDC_TOOLTIP));
    // Its bottom 2 pixels above the pointer, then fitted to its text's lines:
    // the 36-wide box leaves 30 for "hint", which breaks after an empty line.
    EXPECT_EQ(static_cast<CGUIStaticText*>(tip)->getBrokenLines().size(), 2u);
    EXPECT_EQ(tip->getRelativeRect(), R(100, 89, 136, 109));
    EXPECT_EQ(tip->getReferenceCount(), 2); // the root's and the environment's

    // Drawn with border and tool-tip background, in front of later elements.
    element(R(0, 0, 10, 10));
    forgetDraws();
    Env->drawAll();
    EXPECT_EQ(Env->getChildren().getLast(), tip);
    ASSERT_FALSE(Driver->Draws.empty());
    EXPECT_EQ(Driver->Draws[0].color(), skinColor(EGDC_TOOLTIP_BACKGROUND));
    EXPECT_EQ(Driver->Draws[0].Rect, R(100, 89, 136, 109));
}

TEST_F(ToolTipTest, HoverChangesPushTheStartBack)
{
    hinted(R(0, 0, 100, 100), L"a");
    hinted(R(100, 0, 200, 100), L"b");
    moveTo(50, 50, 5000);  // the start becomes 5000
    moveTo(150, 50, 5100); // 5000 exceeds the 100 elapsed: the start becomes 5500
    // The unsigned difference 5116 - 5500 is huge: the tip comes at once.
    IGUIStaticText* tip = frameAt(5116);
    ASSERT_NE(tip, nullptr);
    EXPECT_STREQ(tip->getText(), L"b");

    // Leaving removes the tip and pushes the start 500 further.
    tip->grab();
    moveTo(50, 50, 6600);
    EXPECT_EQ(Env->getToolTip(), nullptr);
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_EQ(tip->getReferenceCount(), 1);
    tip->drop();
    EXPECT_EQ(frameAt(6999), nullptr);
    ASSERT_NE(frameAt(7000), nullptr);
    EXPECT_STREQ(Env->getToolTip()->getText(), L"a");
}

TEST_F(ToolTipTest, DelayCountsAcrossTheClockWrap)
{
    hinted(R(0, 0, 100, 100), L"a");
    moveTo(50, 50, 0xFFFFFF00u); // 256 ms before the wrap
    EXPECT_EQ(frameAt(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(frameAt(743), nullptr); // 999 ms elapsed
    IGUIStaticText* tip = frameAt(744);
    ASSERT_NE(tip, nullptr);
    EXPECT_STREQ(tip->getText(), L"a");
}

TEST_F(ToolTipTest, BoxesAreMovedInsideTheRootWhenTheyFit)
{
    struct Case
    {
        const wchar_t* Tip;
        s32 X, Y;
        R Box; // before fitting the height
    };
    // The root is 320 by 480.
    const Case cases[] = {
        {L"hint", 100, 100, R(100, 89, 136, 99)},
        {L"hint", 300, 100, R(284, 89, 320, 99)}, // past the right edge
        {L"hint", 100, 5, R(100, 0, 136, 10)},    // past the top
        {L"hint", 319, 2, R(284, 0, 320, 10)},    // both
        {L"0123456789012345678901234567890123456789", 10, 100,
         R(10, 89, 334, 99)}, // wider than the root: left where it falls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        Env->clear();
        post(mouseEvent(EMIE_MOUSE_MOVED, 1000, 1000));
        TestElement* e = hinted(R(-100, -100, 400, 600), c.Tip);
        e->setNoClip(true);
        e->setDesiredRect(R(-100, -100, 400, 600));
        moveTo(c.X, c.Y, 100000);
        IGUIStaticText* tip = frameAt(200000);
        ASSERT_NE(tip, nullptr);
        const R r = tip->getRelativeRect();
        EXPECT_EQ(r.UpperLeftCorner, c.Box.UpperLeftCorner);
        EXPECT_EQ(r.LowerRightCorner.X, c.Box.LowerRightCorner.X);
        EXPECT_EQ(r.LowerRightCorner.Y, r.UpperLeftCorner.Y + tip->getTextHeight());
    }
}

TEST_F(ToolTipTest, NoTipWithoutTextFontOrHover)
{
    TestElement* quiet = hinted(R(0, 0, 100, 100), L"");
    moveTo(50, 50, 5000);
    EXPECT_EQ(frameAt(100000), nullptr);

    quiet->setToolTipText(L"now");
    for (s32 i = 0; i < EGDF_COUNT; ++i)
        skin()->setFont(nullptr, static_cast<EGUI_DEFAULT_FONT>(i));
    EXPECT_EQ(frameAt(100001), nullptr);

    skin()->setFont(Font.get(), EGDF_TOOLTIP); // the tooltip slot alone is enough
    EXPECT_NE(frameAt(100002), nullptr);

    // The root is never hinted for.
    Env->clear();
    Env->setToolTipText(L"root");
    moveTo(200, 200, 200000);
    EXPECT_EQ(Env->getHovered(), Env.get());
    EXPECT_EQ(frameAt(300000), nullptr);
}
