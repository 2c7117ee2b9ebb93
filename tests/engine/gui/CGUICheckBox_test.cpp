/*
 * Drives a check box with posted mouse and key events and checks its state, its change notices and
 * the order and place of what it draws. A toggle needs a press followed by a release on the box,
 * and it sends one notice; setting the state from code sends none. The fixture's recording driver,
 * font and sprite bank supply the evidence for the drawing tests, which clear the records before
 * each measured draw. The last test carries the state through attributes into a second box.
 */
#include <gtest/gtest.h>

#include "engine/gui/IGUICheckBox.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
typedef core::position2d<s32> P;
using test::keyEvent;
using test::mouseEvent;
using test::TestElement;

struct CheckBoxTest : test::GUIWidgetTest
{
    IGUICheckBox* box(bool checked = false)
    {
        return Env->addCheckBox(checked, R(10, 10, 110, 40), nullptr, 3, L"Sound");
    }
    size_t changes() const { return noticesOf(EGET_CHECKBOX_CHANGED).size(); }
};

// Integer midpoint of a rectangle, where the check mark is expected: (10, 16) to (28, 34) gives
// (19, 25).
P centreOfBox(const R& r)
{
    return P((r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2,
             (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2);
}

} // namespace

TEST_F(CheckBoxTest, ClicksToggleOnlyWhenReleasedInside)
{
    struct Case
    {
        P Up;
        bool Checked;
        size_t Changes;
    };
    // The lower right corner (110, 40) still counts as inside. A release at (200, 20) is absorbed
    // too, but changes nothing.
    const Case cases[] = {{P(50, 20), true, 1}, {P(110, 40), true, 1}, {P(200, 20), false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Up.X << ", " << c.Up.Y);
        // Removes the previous box and its notices, so each case starts unchecked and with a count
        // of zero.
        Env->clear();
        Events.Notices.clear();
        IGUICheckBox* b = box();
        EXPECT_TRUE(post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 50, 20)));
        EXPECT_EQ(Env->getFocus(), b);
        EXPECT_TRUE(post(mouseEvent(EMIE_LMOUSE_LEFT_UP, c.Up.X, c.Up.Y)));
        EXPECT_EQ(b->isChecked(), c.Checked);
        EXPECT_EQ(changes(), c.Changes);
        EXPECT_EQ(Env->getFocus(), nullptr); // given up either way
    }
}

TEST_F(CheckBoxTest, KeysToggleOnRelease)
{
    struct Step
    {
        EKEY_CODE Key;
        bool Down;
        bool Absorbed;
    };
    struct Case
    {
        const char* Name;
        std::vector<Step> Steps;
        bool Checked;
    };
    // A release toggles only after a press of the same control was seen, which is why a release
    // alone goes unabsorbed. Escape is absorbed only while the box is held down, and it cancels
    // the press, so the Space release after it finds nothing to complete. Other keys pass through;
    // that case never releases Space and so stays unchecked.
    const Case cases[] = {
        {"space", {{KEY_SPACE, true, true}, {KEY_SPACE, false, true}}, true},
        {"return", {{KEY_RETURN, true, true}, {KEY_RETURN, false, true}}, true},
        {"escape cancels",
         {{KEY_SPACE, true, true}, {KEY_ESCAPE, true, true}, {KEY_SPACE, false, false}},
         false},
        {"other keys go on",
         {{KEY_SPACE, true, true}, {KEY_KEY_A, true, false}, {KEY_KEY_A, false, false}},
         false},
        {"a release alone", {{KEY_SPACE, false, false}, {KEY_ESCAPE, true, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Env->clear();
        Events.Notices.clear();
        IGUICheckBox* b = box();
        Env->setFocus(b);
        for (const Step& s : c.Steps)
            EXPECT_EQ(post(keyEvent(s.Key, s.Down)), s.Absorbed) << s.Key;
        EXPECT_EQ(b->isChecked(), c.Checked);
        // One full press and release must give exactly one notice, not one for each key event.
        EXPECT_EQ(changes(), c.Checked ? 1u : 0u);
    }
}

TEST_F(CheckBoxTest, SettingSendsNothingAndDisabledPassesOn)
{
    TestElement* parent = element(R(0, 0, 300, 300));
    parent->AbsorbInput = true;
    IGUICheckBox* b = Env->addCheckBox(false, R(10, 10, 110, 40), parent);
    b->setChecked(true);
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(changes(), 0u);
    b->setEnabled(false);
    // The true results come from the parent, which absorbs both events; the disabled box keeps its
    // state.
    EXPECT_TRUE(b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 20, 20)));
    EXPECT_TRUE(b->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 20, 20)));
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(parent->Input.size(), 2u);

    // Without a parent a release changes nothing.
    b->setEnabled(true);
    // remove() gives up the parent's reference to the box, so the test takes its own first. Each
    // grab is matched by a drop at the end.
    parent->grab();
    b->grab();
    b->remove();
    EXPECT_TRUE(b->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 20, 20)));
    // The release is still absorbed, but without a parent to notify the box keeps its check mark.
    EXPECT_TRUE(b->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, 20, 20)));
    EXPECT_TRUE(b->isChecked());
    b->drop();
    parent->drop();
}

TEST_F(CheckBoxTest, DrawsBoxMarkAndText)
{
    struct Case
    {
        const char* Name;
        R Rect;
        bool Enabled;
        bool Checked;
        // The box is 18 by 18 at the left edge and centred vertically. For a height of 30 its top
        // is 10 + (30 - 18) / 2 = 16; for a height of 10 it is 10 + (10 - 18) / 2 = 6, so the box
        // sticks out of the control on both sides.
        R Box;
        EGUI_DEFAULT_COLOR Fill;
    };
    // "CheckBoxWidth" is 18.
    const Case cases[] = {
        {"centred down the height", R(10, 10, 110, 40), true, false, R(10, 16, 28, 34),
         EGDC_ACTIVE_CAPTION},
        {"disabled and checked", R(10, 10, 110, 40), false, true, R(10, 16, 28, 34), EGDC_3D_FACE},
        {"shorter than the box", R(10, 10, 110, 20), true, true, R(10, 6, 28, 24),
         EGDC_ACTIVE_CAPTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Env->clear();
        IGUICheckBox* b = Env->addCheckBox(c.Checked, c.Rect, nullptr, -1, L"Sound");
        b->setEnabled(c.Enabled);
        setTime(40);
        forgetDraws();
        b->draw();
        ASSERT_EQ(Driver->Draws.size(), 5u); // a filled sunken pane
        EXPECT_EQ(Driver->Draws[0].Rect, c.Box);
        // The four draws before this one make the frame; the fill comes last and shows the enabled
        // state by its colour.
        EXPECT_EQ(Driver->Draws[4].color(), skinColor(c.Fill));
        EXPECT_EQ(Driver->Draws[0].Clip, b->getAbsoluteClipRect());
        if (c.Checked) {
            ASSERT_EQ(Bank->Drawn.size(), 1u);
            EXPECT_EQ(Bank->Drawn[0].Index, skin()->getIcon(EGDI_CHECK_BOX_CHECKED));
            EXPECT_EQ(Bank->Drawn[0].Pos, centreOfBox(c.Box));
            EXPECT_EQ(Bank->Drawn[0].CurrentTime, 40u);
            EXPECT_FALSE(Bank->Drawn[0].Loop);
        } else {
            EXPECT_TRUE(Bank->Drawn.empty());
        }
        ASSERT_EQ(Font->Draws.size(), 1u);
        // The text begins 23 pixels in, which is the box width of 18 and a gap of 5. It keeps the
        // full height of the control, so its vertical centre lines up with the box.
        EXPECT_EQ(Font->Draws[0].Position,
                  R(c.Rect.UpperLeftCorner.X + 23, c.Rect.UpperLeftCorner.Y,
                    c.Rect.LowerRightCorner.X, c.Rect.LowerRightCorner.Y));
        EXPECT_EQ(Font->Draws[0].Color, skinColor(EGDC_BUTTON_TEXT));
        EXPECT_FALSE(Font->Draws[0].HCenter);
        EXPECT_TRUE(Font->Draws[0].VCenter);
    }
}

TEST_F(CheckBoxTest, MarkStartsAtThePressAndTextNeedsAFont)
{
    IGUICheckBox* b = box(true);
    // The press at 700 sets the start of the mark's animation. Drawing at 750 shows that the start
    // time is remembered and not taken from the current time.
    setTime(700);
    post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 50, 20));
    setTime(750);
    forgetDraws();
    b->draw();
    ASSERT_EQ(Bank->Drawn.size(), 1u);
    EXPECT_EQ(Bank->Drawn[0].StartTime, 700u);
    EXPECT_EQ(Driver->Draws[4].color(), skinColor(EGDC_3D_FACE)); // pressed

    b->setText(L"");
    forgetDraws();
    b->draw();
    EXPECT_TRUE(Font->Draws.empty());
    b->setText(L"x");
    // Both fonts are cleared, since a remaining one could still draw the text.
    skin()->setFont(nullptr);
    skin()->setFont(nullptr, EGDF_BUTTON);
    forgetDraws();
    b->draw();
    EXPECT_TRUE(Font->Draws.empty());

    // Without a skin the box draws nothing at all, not even its pane.
    Env->setSkin(nullptr);
    forgetDraws();
    b->draw();
    EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(CheckBoxTest, AttributesRoundTrip)
{
    IGUICheckBox* b = box(true);
    test::Ref<io::CAttributes> attr(new io::CAttributes);
    b->serializeAttributes(attr.get());
    EXPECT_TRUE(attr->getAttributeAsBool("Checked"));
    // The copy starts unchecked, without text and at another size, so each value checked below has
    // to be read.
    IGUICheckBox* copy = Env->addCheckBox(false, R(0, 0, 1, 1));
    copy->deserializeAttributes(attr.get());
    EXPECT_TRUE(copy->isChecked());
    EXPECT_STREQ(copy->getText(), L"Sound");
    EXPECT_EQ(copy->getAbsoluteRect(), R(10, 10, 110, 40));
    attr->clear();
    // An absent "Checked" reads as false and clears the mark set by the first reading; the old
    // state is not kept.
    copy->deserializeAttributes(attr.get());
    EXPECT_FALSE(copy->isChecked());
}
