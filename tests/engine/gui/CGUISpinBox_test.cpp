/*
 * Drives spin boxes inside a GUI environment with clicks and key presses, and compares the shown
 * text, the value read from it and the notices sent. The text of the edit box is the value itself:
 * stepping, clamping and formatting rewrite it, and getValue parses it again. Notices are
 * collected by the fixture, so a test that counts changes must start from a cleared list, which
 * spin() provides.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "engine/gui/CGUISpinBox.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::keyEvent;

// Spin boxes at (0, 0), 100 by 20: the up button at (86, 0, 100, 10), the
// down button at (86, 11, 100, 20).
struct SpinBoxTest : test::GUIWidgetTest
{
    // Creating the box may already send notices. They are thrown away here so that changes()
    // counts from zero.
    CGUISpinBox* spin(const wchar_t* text)
    {
        CGUISpinBox* box = static_cast<CGUISpinBox*>(Env->addSpinBox(text, R(0, 0, 100, 20)));
        Events.Notices.clear();
        return box;
    }
    static std::wstring text(const CGUISpinBox* box) { return box->getText(); }
    size_t changes() const { return noticesOf(EGET_SPINBOX_CHANGED).size(); }
    // The middle of the button: (86 + 100) / 2 = 93 across and 5 down. For the lower button, 15
    // lies between 11 and 20.
    void clickUp() { click(93, 5); }
    void clickDown() { click(93, 15); }
};

} // namespace

TEST_F(SpinBoxTest, AnEditBoxWithTwoButtons)
{
    CGUISpinBox* box = spin(L"7");
    EXPECT_EQ(box->getType(), EGUIET_SPIN_BOX);
    // The edit box takes the tab stop in place of the spin box and its buttons.
    EXPECT_FALSE(box->isTabStop());
    ASSERT_NE(box->getEditBox(), nullptr);
    EXPECT_TRUE(box->getEditBox()->isTabStop());
    EXPECT_TRUE(box->getEditBox()->isSubElement());
    // One pixel is left free between the edit box, ending at 85, and the buttons, starting at 86.
    EXPECT_EQ(box->getEditBox()->getRelativeRect(), R(0, 0, 85, 20));
    EXPECT_EQ(box->getUpButton()->getRelativeRect(), R(86, 0, 100, 10));
    EXPECT_EQ(box->getDownButton()->getRelativeRect(), R(86, 11, 100, 20));
    EXPECT_FALSE(box->getUpButton()->isTabStop());
    EXPECT_EQ(box->getStepSize(), 1.f);
    EXPECT_EQ(box->getMin(), -FLT_MAX);
    EXPECT_EQ(box->getMax(), FLT_MAX);
    EXPECT_EQ(text(box), L"7"); // neither formatted nor checked at first

    forgetDraws();
    box->draw();
    ASSERT_EQ(Bank->Drawn.size(), 2u);
    EXPECT_EQ(Bank->Drawn[0].Index, skin()->getIcon(EGDI_SMALL_CURSOR_DOWN));
    EXPECT_EQ(Bank->Drawn[1].Index, skin()->getIcon(EGDI_SMALL_CURSOR_UP));

    // Without a sprite bank the buttons are labelled; without a skin they are 16 wide.
    skin()->setSpriteBank(nullptr);
    CGUISpinBox* labelled = spin(L"0");
    EXPECT_STREQ(labelled->getUpButton()->getText(), L"+");
    EXPECT_STREQ(labelled->getDownButton()->getText(), L"-");
    Env->setSkin(nullptr);
    CGUISpinBox* bare = spin(L"0");
    EXPECT_EQ(bare->getUpButton()->getRelativeRect(), R(84, 0, 100, 10));
}

TEST_F(SpinBoxTest, ButtonsStepTheValueAndTell)
{
    CGUISpinBox* box = spin(L"7");
    clickUp();
    // Stepping writes the number anew, so the plain "7" becomes 8 with the six places of the
    // default format.
    EXPECT_EQ(text(box), L"8.000000");
    EXPECT_EQ(changes(), 1u);
    EXPECT_EQ(noticesOf(EGET_SPINBOX_CHANGED)[0].Caller, box);
    EXPECT_TRUE(noticesOf(EGET_BUTTON_CLICKED).empty()); // the click itself stays inside

    box->setRange(0.f, 10.f);
    box->setStepSize(2.5f);
    box->setValue(1.f);
    // 1 - 2.5 = -1.5 is raised to 0. The setters above send no notice, so the count goes from 1 to
    // 2 by this click alone.
    clickDown();
    EXPECT_EQ(text(box), L"0.000000"); // held at the minimum, and still told
    EXPECT_EQ(changes(), 2u);

    box->setEnabled(false);
    clickUp();
    EXPECT_EQ(text(box), L"0.000000");
    EXPECT_EQ(changes(), 2u);
    EXPECT_EQ(noticesOf(EGET_BUTTON_CLICKED).size(), 1u); // passed on
}

TEST_F(SpinBoxTest, ValuesAreKeptInTheRange)
{
    CGUISpinBox* box = spin(L"5");
    box->setRange(0.f, 10.f);
    struct Case
    {
        const wchar_t* Text;
        const wchar_t* Shown;
    };
    const Case cases[] = {
        {L"12", L"10.000000"}, {L"-4", L"0.000000"}, {L"2.5", L"2.500000"}, {L"x", L"0.000000"}};
    for (const Case& c : cases) {
        // Setting the text clamps at once and also formats it; "x" reads as 0.
        box->setText(c.Text);
        EXPECT_EQ(text(box), c.Shown) << std::wstring(c.Text);
    }
    // Bounds the wrong way round are swapped.
    box->setRange(20.f, 15.f);
    EXPECT_EQ(box->getMin(), 15.f);
    EXPECT_EQ(box->getMax(), 20.f);
    // The last case left 0 in the box, so the new range alone lifts it to 15.
    EXPECT_EQ(text(box), L"15.000000");
    // Changes made by code are not told, only those by clicks and typing.
    EXPECT_EQ(changes(), 0u);
}

TEST_F(SpinBoxTest, TypedTextIsCheckedOnReturn)
{
    CGUISpinBox* box = spin(L"");
    box->setRange(0.f, 10.f);
    IGUIEditBox* edit = box->getEditBox();
    Env->setFocus(edit);
    // Moving the focus may send notices of its own, which must not be counted.
    Events.Notices.clear();
    // The edit box takes the character and ignores which key it came with.
    press(KEY_KEY_A, L'5');
    press(KEY_RETURN, L'\r');
    // A typed value inside the range is left as it was written, without the six places.
    EXPECT_EQ(text(box), L"5");
    EXPECT_EQ(changes(), 1u);
    // The 0 is added behind the 5, giving 50, which Return cuts to 10. Only now is the text
    // formatted.
    press(KEY_KEY_A, L'0');
    press(KEY_RETURN, L'\r');
    EXPECT_EQ(text(box), L"10.000000");
    EXPECT_EQ(changes(), 2u);
}

TEST_F(SpinBoxTest, DecimalPlacesSetTheFormat)
{
    CGUISpinBox* box = spin(L"3");
    struct Case
    {
        // -1 selects the default format. Lower numbers are raised to -1 and higher ones cut to 32.
        s32 Places, Stored;
        f32 Value;
        const wchar_t* Shown;
    };
    const Case cases[] = {
        {0, 0, 3.f, L"3"},
        {2, 2, 2.5f, L"2.50"},
        {-1, -1, 2.5f, L"2.500000"},
        {-5, -1, 2.5f, L"2.500000"},
        {40, 32, 0.5f, L"0.50000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Places);
        box->setDecimalPlaces(c.Places);
        box->setValue(c.Value);
        EXPECT_EQ(box->getDecimalPlaces(), c.Stored);
        EXPECT_EQ(text(box), c.Shown);
    }
    // The largest value with the most places fits.
    box->setValue(-FLT_MAX);
    EXPECT_EQ(box->getValue(), -FLT_MAX);
}

TEST_F(SpinBoxTest, ABoundThatReadsBackOutsideTheRangeEndsTheClamping)
{
    // 0.5 with no decimal places is written as 0, which lies below the range.
    CGUISpinBox* box = spin(L"0");
    box->setDecimalPlaces(0);
    // The 0 is raised to 0.5, shown as 0 and then read as too small again. The clamping has to
    // give up here, or it would never end.
    box->setRange(0.5f, 10.f);
    EXPECT_EQ(text(box), L"0");
    // The step starts from the shown 0 and not from 0.5: 0 + 1 = 1, whereas 1.5 would be shown as
    // 2.
    clickUp();
    EXPECT_EQ(text(box), L"1");
}

TEST_F(SpinBoxTest, TextsReadAsTheNumberAtTheirStart)
{
    CGUISpinBox* box = spin(L"0");
    struct Case
    {
        const wchar_t* Text;
        f32 Value;
    };
    const Case cases[] = {
        {L"12abc", 12.f},
        {L"-3.5", -3.5f},
        {L"1.5e2", 150.f},
        {L"1.5e-3", 0.0015f},
        {L"1e2", 1.f}, // an exponent only after a fraction
        {L"abc", 0.f},
        {L"+5", 0.f},
        {L" 5", 0.f},
        {L"", 0.f},
        {L"99999999999", 99999999999.f},                 // no 32-bit wrap
        {L"0.12345678901234567890", 0.123456789012345f}, // digits past 15 ignored
        {L"1.0e99", FLT_MAX},
        {L"-1.0e99", -FLT_MAX},
        {L"0.0e999999999999", 0.f},
        {L"1.0e-999", 0.f},
    };
    for (const Case& c : cases) {
        // Goes straight to the edit box, because setText of the spin box would rewrite the text
        // before it is read.
        box->getEditBox()->setText(c.Text);
        EXPECT_FLOAT_EQ(box->getValue(), c.Value) << std::wstring(c.Text);
    }
}

TEST_F(SpinBoxTest, AttributesFollowTheCommonOnes)
{
    CGUISpinBox* box = spin(L"4");
    box->setRange(-2.f, 8.f);
    box->setStepSize(0.5f);
    box->setDecimalPlaces(1);
    test::Ref<io::CAttributes> out(new io::CAttributes);
    box->serializeAttributes(out.get());
    // Setting one decimal place has already rewritten the "4".
    EXPECT_EQ(out->getAttributeAsStringW("Caption"), core::stringw(L"4.0"));
    const char* tail[] = {"Min", "Max", "Step", "DecimalPlaces"};
    const u32 n = out->getAttributeCount();
    // Counted from the end, so the number of common attributes in front does not matter.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_STREQ(out->getAttributeName(static_cast<s32>(n - 4 + i)), tail[i]);

    CGUISpinBox* copy = spin(L"0");
    copy->deserializeAttributes(out.get());
    EXPECT_EQ(copy->getMin(), -2.f);
    EXPECT_EQ(copy->getMax(), 8.f);
    EXPECT_EQ(copy->getStepSize(), 0.5f);
    EXPECT_EQ(copy->getDecimalPlaces(), 1);
    EXPECT_EQ(text(copy), L"4.0");

    // Without "Min" and "Max" the range is 0 to 0.
    test::Ref<io::CAttributes> bare(new io::CAttributes);
    // The 3 is clamped into the range 0 to 0. The missing "DecimalPlaces" reads as 0, hence "0"
    // and not "0.0".
    bare->addString("Caption", L"3");
    copy->deserializeAttributes(bare.get());
    EXPECT_EQ(copy->getMax(), 0.f);
    EXPECT_EQ(copy->getDecimalPlaces(), 0);
    EXPECT_EQ(text(copy), L"0");
}
