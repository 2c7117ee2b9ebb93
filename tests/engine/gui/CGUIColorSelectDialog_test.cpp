/*
 * Checks the colour dialog in a GUI environment whose driver, font and event receiver record what
 * reaches them. The fixture turns the screen, opens dialogs through the environment and reads the
 * hue ring back from the texture the driver keeps under "#colorring". From there the tests follow
 * a value from scroll bar to edit box, an answer from button to notice, and a drag from press to
 * release. A dialog is opened first and the notices are cleared afterwards, so what a test finds
 * in them comes from its own input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/CGUIColorSelectDialog.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIScrollBar.h"
#include "tests/support/GUIWidgetTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::keyEvent;
using test::mouseEvent;

// Dialogs under the root of the turned screen, 480 by 320.
struct ColorSelectDialogTest : test::GUIWidgetTest
{
    ColorSelectDialogTest()
    {
        // The orientation is set before the draw, and both come before a dialog is made, as the
        // expected place is the centre of the turned screen: (480 - 350) / 2 = 65 and (320 - 300)
        // / 2 = 10.
        Driver->OrthoOrientation = video::EOO_90;
        Env->drawAll();
    }
    CGUIColorSelectDialog* dialog(bool modal = false)
    {
        IGUIColorSelectDialog* d = Env->addColorSelectDialog(L"Colour", modal);
        Events.Notices.clear();
        return static_cast<CGUIColorSelectDialog*>(d);
    }
    const test::TestTexture* ring() const
    {
        // The lookup goes by name, so a test that rebuilds the ring gets the new one once the old
        // one is removed.
        return static_cast<const test::TestTexture*>(Driver->getTexture("#colorring"));
    }
    // The ring pixel at (x, y) as alpha, red, green, blue.
    std::vector<u32> argb(u32 x, u32 y) const
    {
        const video::SColor c(ring()->pixel(x, y));
        return {c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue()};
    }
};

} // namespace

TEST_F(ColorSelectDialogTest, RowsOfLabelsEditBoxesAndScrollBars)
{
    CGUIColorSelectDialog* d = dialog();
    EXPECT_EQ(d->getType(), EGUIET_COLOR_SELECT_DIALOG);
    EXPECT_EQ(d->getRelativeRect(), R(65, 10, 415, 310));
    EXPECT_FALSE(d->isTabGroup());
    ASSERT_EQ(d->getRows().size(), 7u);
    struct Row
    {
        u32 Index;
        R Edit, Bar;
        s32 Max;
    };
    // The first and last rows of both columns pin the spacing: the left column steps by 30 (165 +
    // 3 * 30 = 255), the right one by 25 (205 + 2 * 25 = 255). A bar is 12 high beside an edit box
    // of 20, so it starts 4 lower. The maximum follows the unit: 255 for a channel, 360 for
    // degrees, 100 for per cent.
    const Row rows[] = {{0, R(35, 165, 70, 185), R(90, 169, 150, 181), 255},
                        {3, R(35, 255, 70, 275), R(90, 259, 150, 271), 255},
                        {4, R(195, 205, 230, 225), R(250, 209, 310, 221), 360},
                        {6, R(195, 255, 230, 275), R(250, 259, 310, 271), 100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Index);
        const CGUIColorSelectDialog::SBatteryItem& item = d->getRows()[r.Index];
        EXPECT_EQ(item.Edit->getRelativeRect(), r.Edit);
        EXPECT_STREQ(item.Edit->getText(), L"0");
        EXPECT_EQ(item.Scrollbar->getRelativeRect(), r.Bar);
        EXPECT_EQ(item.Scrollbar->getMax(), r.Max);
        EXPECT_EQ(item.Scrollbar->getSmallStep(), 1);
        EXPECT_TRUE(item.Scrollbar->isSubElement());
    }
    // Labels and units are static texts; OK and Cancel are drawn last.
    std::vector<std::wstring> labels;
    for (u32 i = 0; i < d->getChildren().size(); ++i) {
        IGUIElement* child = d->getChildren()[i];
        if (child->getType() == EGUIET_STATIC_TEXT) {
            labels.push_back(child->getText());
            if (labels.back() == L"\u00b0") {
                EXPECT_EQ(child->getRelativeRect(), R(232, 205, 247, 225));
            }
        }
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"A:", L"R:", L"G:", L"B:", L"H:", L"\u00b0",
                                                 L"S:", L"%", L"L:", L"%"}));
    const u32 n = d->getChildren().size();
    EXPECT_EQ(d->getChildren()[n - 1], d->getOKButton());
    EXPECT_EQ(d->getChildren()[n - 2], d->getCancelButton());
}

TEST_F(ColorSelectDialogTest, AScrollBarWritesItsValueIntoItsEditBox)
{
    CGUIColorSelectDialog* d = dialog();
    IGUIScrollBar* hue = d->getRows()[4].Scrollbar;
    Env->setFocus(hue);
    // Cleared again after the focus change, so that the check for no notices covers the bar's keys
    // alone.
    Events.Notices.clear();
    post(keyEvent(KEY_END));
    EXPECT_STREQ(d->getRows()[4].Edit->getText(), L"360");
    post(keyEvent(KEY_LEFT));
    EXPECT_STREQ(d->getRows()[4].Edit->getText(), L"359");
    for (u32 i = 0; i < 7; ++i)
        if (i != 4) {
            EXPECT_STREQ(d->getRows()[i].Edit->getText(), L"0");
        }
    EXPECT_TRUE(Events.Notices.empty()); // the bar's changes stay in the dialog

    // Typing into an edit box moves nothing.
    Env->setFocus(d->getRows()[1].Edit);
    // Values are copied one way, from bar to edit box, so the red bar stays at 0 whatever is
    // typed.
    post(keyEvent(KEY_KEY_A, true, L'7'));
    EXPECT_EQ(d->getRows()[1].Scrollbar->getPos(), 0);
}

TEST_F(ColorSelectDialogTest, OKAndCancelAnswerAndLeave)
{
    struct Case
    {
        const char* Name;
        s32 X, Y; // relative to the dialog
        s32 Kind;
    };
    const Case cases[] = {{"OK", 300, 40, EGET_FILE_SELECTED},
                          {"Cancel", 300, 65, EGET_FILE_CHOOSE_DIALOG_CANCELLED},
                          {"close", 338, 10, EGET_FILE_CHOOSE_DIALOG_CANCELLED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // An answer removes the dialog, so each case opens a new one. It is modal here, and the
        // root must end up empty: the modal screen has to leave together with the dialog.
        CGUIColorSelectDialog* d = dialog(true);
        const core::position2d<s32> at = d->getAbsoluteRect().UpperLeftCorner;
        click(at.X + c.X, at.Y + c.Y);
        ASSERT_FALSE(Events.Notices.empty());
        EXPECT_EQ(Events.Notices.back().Kind, c.Kind);
        EXPECT_TRUE(Env->getChildren().empty());
    }
}

TEST_F(ColorSelectDialogTest, TheRingIsBuiltOnceWithAHueCircle)
{
    test::LogCapture log;
    // Read before the first dialog, because building the ring must leave the option as it was.
    const bool mipmaps = Driver->getOption(video::EVDO_TEXTURE_MIPMAPS);
    dialog();
    EXPECT_EQ(log.count("Could not open file of texture"), 1u);
    ASSERT_NE(ring(), nullptr);
    EXPECT_EQ(ring()->getOriginalSize(), core::dimension2d<s32>(128, 128));
    const u32 textures = Driver->getTextureCount();
    dialog();
    EXPECT_EQ(Driver->getTextureCount(), textures);
    EXPECT_EQ(Driver->getOption(video::EVDO_TEXTURE_MIPMAPS), mipmaps); // put back

    struct Case
    {
        const char* Name;
        u32 X, Y;
        std::vector<u32> Argb;
    };
    // At a width of 128 the centre is (64, 64) and the ring spans radii 30 to 60, so a sample at
    // 45 has full alpha. Hue runs clockwise from red at the top: the right is 90 degrees, halfway
    // between yellow at 60 and green at 120, which gives red half of 255, cut to 127. (2, 2) is
    // about 88 from the centre.
    const Case cases[] = {
        {"45 above the centre: red", 64, 19, {255, 255, 0, 0}},
        {"45 right: between yellow and green", 109, 64, {255, 127, 255, 0}},
        {"45 left: between blue and magenta", 19, 64, {255, 127, 0, 255}},
        {"the centre keeps the fill", 64, 64, {0, 128, 128, 128}},
        {"inside half the radius", 64 + 29, 64, {0, 128, 128, 128}},
        {"outside the ring", 2, 2, {0, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(argb(c.X, c.Y), c.Argb);
    }
    // The soft edges: alpha rises over radii 30 to 33 and falls over 57 to 60.
    for (u32 x : {64u + 31, 64u + 32, 64u + 58, 64u + 59}) {
        SCOPED_TRACE(x);
        const std::vector<u32> c = argb(x, 64);
        // Radii 31 and 32 lie on the inner slope, 58 and 59 on the outer one. Only alpha fades
        // there; green keeps its full 255.
        EXPECT_GT(c[0], 0u);
        EXPECT_LT(c[0], 255u);
        EXPECT_EQ(c[2], 255u);
    }
    EXPECT_EQ(argb(64 + 34, 64)[0], 255u);
}

TEST_F(ColorSelectDialogTest, RingsOfOtherShapesStayInsideTheirImage)
{
    CGUIColorSelectDialog* d = dialog();
    Driver->removeTexture(Driver->getTexture("#colorring"));
    d->buildColorRing(core::dimension2d<s32>(128, 40), 1); // the ring is laid out by the width
    ASSERT_NE(ring(), nullptr);
    EXPECT_EQ(ring()->getOriginalSize(), core::dimension2d<s32>(128, 40));
    // The centre stays at (64, 64) although the image ends at row 39. Row 19 is therefore at
    // radius 45 and red, and row 3 at radius 61, just past the rim.
    EXPECT_EQ(argb(64, 19), (std::vector<u32>{255, 255, 0, 0}));
    EXPECT_EQ(argb(64, 3)[0], 0u);
    Driver->removeTexture(Driver->getTexture("#colorring"));
    d->buildColorRing(core::dimension2d<s32>(64, 64), 2); // supersampled, scaled down
    ASSERT_NE(ring(), nullptr);
    EXPECT_EQ(ring()->getOriginalSize(), core::dimension2d<s32>(64, 64));
    // Half the width halves the radii: 23 above the centre (32, 32) matches 46 in the ring of 128,
    // inside the opaque band from 33 to 57.
    EXPECT_EQ(argb(32, 9)[1], 255u);
}

TEST_F(ColorSelectDialogTest, DragsAndGivesTheFocusUpOnRelease)
{
    CGUIColorSelectDialog* d = dialog();
    const core::position2d<s32> start = d->getAbsoluteRect().UpperLeftCorner;
    EXPECT_TRUE(d->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 100, 100)));
    EXPECT_EQ(Env->getFocus(), d);
    EXPECT_TRUE(d->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 90, 120)));
    // The dialog moves by the mouse's way since the press: from (100, 100) to (90, 120) is 10 left
    // and 20 down.
    EXPECT_EQ(d->getAbsoluteRect().UpperLeftCorner, start + core::position2d<s32>(-10, 20));
    EXPECT_TRUE(d->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 90, 120)));
    EXPECT_EQ(Env->getFocus(), nullptr);
    EXPECT_FALSE(d->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 80, 120)));

    d->setEnabled(false);
    EXPECT_FALSE(d->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 100, 100)));
}

TEST_F(ColorSelectDialogTest, DrawsItsCaptionAndComesModalFromTheFactory)
{
    CGUIColorSelectDialog* d = dialog();
    forgetDraws();
    d->draw();
    ASSERT_FALSE(Font->Draws.empty());
    EXPECT_EQ(Font->Draws[0].Text, L"Colour");
    EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_ACTIVE_CAPTION));

    IGUIElement* made = Env->addGUIElement("colorSelectDialog");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), EGUIET_COLOR_SELECT_DIALOG);
    // The factory's dialog is modal and has no caption, so its parent is a modal screen and not
    // the root.
    EXPECT_EQ(made->getParent()->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_STREQ(made->getText(), L"");
}

TEST_F(ColorSelectDialogTest, WithoutASkinTheClassicTextsStandInAndNothingIsDrawn)
{
    // Taken away before the dialog is made, so the buttons have to get their texts without a skin.
    Env->setSkin(nullptr);
    CGUIColorSelectDialog* d = dialog();
    EXPECT_STREQ(d->getOKButton()->getText(), L"OK");
    EXPECT_STREQ(d->getCancelButton()->getText(), L"Cancel");
    EXPECT_EQ(d->getCloseButton()->getToolTipText(), core::stringw(L"Close"));
    forgetDraws();
    Env->drawAll();
    EXPECT_TRUE(Font->Draws.empty());
    const core::position2d<s32> at = d->getAbsoluteRect().UpperLeftCorner;
    click(at.X + 300, at.Y + 40); // OK
    EXPECT_EQ(noticesOf(EGET_FILE_SELECTED).size(), 1u);
    EXPECT_TRUE(Env->getChildren().empty());
}
