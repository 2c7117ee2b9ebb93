/*
 * Checks the element that lies over its parent and keeps focus and input within its own children.
 * Each test starts with a full-screen element behind the modal screen and a dialog inside it.
 * Refusing the focus to an outsider, or taking a press on itself, starts a 300 ms blink around the
 * visible children, timed by the engine clock. The screen removes itself once its last child
 * leaves, so pointers to it need a reference of their own when children are removed.
 */
#include <gtest/gtest.h>

#include "engine/gui/CGUIModalScreen.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
using test::mouseEvent;
using test::TestElement;

struct ModalScreenTest : test::GUIWidgetTest
{
    ModalScreenTest()
    {
        // Behind is added before the modal screen and fills the root, so a press that slipped
        // through would show up in its Input.
        Behind = element(R(0, 0, 320, 480));
        Modal = Env->addModalScreen(nullptr);
        Dialog = element(R(100, 100, 200, 150), Modal);
    }
    // The flash rectangles drawn at a time.
    std::vector<test::GUIDrawRecorder::SDraw> flashesAt(u32 time)
    {
        setTime(time);
        // Earlier rectangles are dropped first, so what is returned comes from this one draw. The
        // test children count their draws themselves.
        forgetDraws();
        Modal->draw();
        return Driver->Draws;
    }

    TestElement* Behind;
    IGUIElement* Modal;
    TestElement* Dialog;
};

} // namespace

TEST_F(ModalScreenTest, CoversItsParentAndFollowsTheScreen)
{
    EXPECT_EQ(Modal->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_EQ(Modal->getID(), -1);
    EXPECT_TRUE(Modal->isTabGroup());
    EXPECT_EQ(Modal->getAbsoluteRect(), R(0, 0, 320, 480));
    EXPECT_EQ(Env->getFocus(), Dialog); // a new child takes the focus
    Driver->OrthoOrientation = video::EOO_90;
    // The turned screen swaps width and height, and the modal screen has taken the new size once a
    // frame has been drawn.
    Env->drawAll();
    EXPECT_EQ(Modal->getAbsoluteRect(), R(0, 0, 480, 320));

    // Under a parent away from the origin it covers that parent exactly.
    TestElement* box = element(R(10, 20, 110, 70));
    IGUIElement* inner = Env->addModalScreen(box);
    EXPECT_EQ(inner->getAbsoluteRect(), R(10, 20, 110, 70));

    // Without a parent it starts empty.
    test::Ref<CGUIModalScreen> alone(new CGUIModalScreen(Env.get(), nullptr, 3));
    EXPECT_EQ(alone->getAbsoluteRect(), R(0, 0, 0, 0));
}

TEST_F(ModalScreenTest, KeepsTheFocusInsideAndFlashes)
{
    setTime(1000);
    // The refusal also starts the blink. 1050 / 70 is 15, an odd phase, so the outline is visible
    // 50 ms later.
    EXPECT_FALSE(Env->setFocus(Behind));
    EXPECT_EQ(Env->getFocus(), Dialog);
    EXPECT_EQ(flashesAt(1050).size(), 1u);

    // A press on the modal screen itself reaches nobody behind it.
    setTime(5000);
    // The point lies outside the dialog, so the press hits the modal screen. By 5000 the first
    // blink is long over; 5110 / 70 is 73, odd again, and proves that the press started a new one.
    EXPECT_TRUE(post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 10, 10)));
    EXPECT_TRUE(Behind->Input.empty());
    EXPECT_EQ(flashesAt(5110).size(), 1u);

    // Moving the focus inside is allowed.
    TestElement* other = element(R(0, 0, 10, 10), Modal);
    EXPECT_TRUE(Env->setFocus(Dialog));
    EXPECT_TRUE(Env->setFocus(other));
    EXPECT_FALSE(Env->removeFocus(other)); // losing it to nothing is refused too
}

TEST_F(ModalScreenTest, EventsThatReachItAreAbsorbed)
{
    EXPECT_TRUE(post(test::keyEvent(KEY_KEY_A)));
    EXPECT_EQ(Dialog->Input.size(), 1u);
    EXPECT_TRUE(Behind->Input.empty());

    // Widget notices still climb on to the user, and are absorbed.
    Events.Notices.clear();
    SEvent clicked;
    clicked.EventType = EET_GUI_EVENT;
    clicked.GUIEvent.Caller = Dialog;
    clicked.GUIEvent.Element = nullptr;
    clicked.GUIEvent.EventType = EGET_BUTTON_CLICKED;
    EXPECT_TRUE(Dialog->OnEvent(clicked));
    EXPECT_EQ(Events.kinds(), std::vector<s32>{EGET_BUTTON_CLICKED});

    // Closing is the parent's to answer.
    clicked.GUIEvent.EventType = EGET_ELEMENT_CLOSED;
    EXPECT_FALSE(Dialog->OnEvent(clicked));
    Events.Absorb = true;
    EXPECT_TRUE(Dialog->OnEvent(clicked));
}

TEST_F(ModalScreenTest, BlinksInPhasesOfTheEngineTime)
{
    // Phases count from time 0, not from the trigger: 1000 / 70 is 14, even and hidden, and 1050 /
    // 70 is 15, shown. 1330 falls in the odd phase 19, so only the 300 ms limit hides it.
    struct Case
    {
        u32 Time;
        bool Shown;
    };
    // Triggered at 1000: odd phases of 70 ms show, until 1300.
    const Case cases[] = {{1000, false}, {1050, true},  {1120, false}, {1190, true},
                          {1299, false}, {1300, false}, {1330, false}};
    setTime(1000);
    Env->setFocus(Behind);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Time);
        auto flashes = flashesAt(c.Time);
        ASSERT_EQ(flashes.size(), c.Shown ? 1u : 0u);
        if (c.Shown) {
            // The outline is the dialog's rectangle grown by one pixel on each side.
            EXPECT_EQ(flashes[0].Rect, R(99, 99, 201, 151));
            EXPECT_EQ(flashes[0].color(), skinColor(EGDC_3D_HIGH_LIGHT));
            EXPECT_EQ(flashes[0].Clip, Modal->getAbsoluteClipRect());
        }
    }
    // The dialog is drawn in each of the seven cases, whether or not the blink shows.
    EXPECT_EQ(Dialog->Draws, 7);

    // Invisible children neither flash nor draw.
    Dialog->setVisible(false);
    // The clock is set back to a time at which the outline did show, so its absence is due to the
    // hidden child.
    EXPECT_TRUE(flashesAt(1050).empty());
}

TEST_F(ModalScreenTest, NothingBlinksBeforeATrigger)
{
    // The times lie within 300 ms of 0, and 70, 100 and 210 fall in odd phases. A start time of 0
    // taken for a trigger would blink here.
    for (u32 t : {0u, 70u, 100u, 210u, 299u})
        EXPECT_TRUE(flashesAt(t).empty()) << t;
}

TEST_F(ModalScreenTest, WithoutSkinNothingIsDrawn)
{
    setTime(1000);
    Env->setFocus(Behind);
    Env->setSkin(nullptr);
    EXPECT_TRUE(flashesAt(1050).empty());
    // Without a skin the children are skipped as well, not just the outline.
    EXPECT_EQ(Dialog->Draws, 0);
}

TEST_F(ModalScreenTest, LeavesWithItsLastChild)
{
    TestElement* second = element(R(0, 0, 10, 10), Modal);
    // This reference keeps the modal screen readable after it has left the environment with its
    // second child.
    Modal->grab();
    Dialog->remove();
    EXPECT_EQ(Modal->getParent(), Env.get());
    second->remove();
    EXPECT_EQ(Modal->getParent(), nullptr);
    EXPECT_EQ(Modal->getReferenceCount(), 1);
    Modal->drop();

    // Removing the dialog destroys a modal screen nobody else holds.
    IGUIElement* modal = Env->addModalScreen(nullptr);
    TestElement* dialog = element(R(0, 0, 10, 10), modal);
    Env->removeFocus(Behind);
    // No reference was taken this time, so modal must not be used after this line; the checks look
    // only at the environment's children.
    dialog->remove();
    ASSERT_EQ(Env->getChildren().size(), 1u);
    EXPECT_EQ(Env->getChildren()[0], Behind);
}

TEST_F(ModalScreenTest, KeepsNoAttributes)
{
    test::Ref<io::CAttributes> attr(new io::CAttributes);
    Modal->serializeAttributes(attr.get());
    EXPECT_EQ(attr->getAttributeCount(), 0u);
    // Both attributes would visibly change an element that read them, so the unchanged rectangle
    // and visibility show that they are ignored.
    attr->addRect("Rect", R(1, 2, 3, 4));
    attr->addBool("Visible", false);
    Modal->deserializeAttributes(attr.get());
    EXPECT_EQ(Modal->getAbsoluteRect(), R(0, 0, 320, 480));
    EXPECT_TRUE(Modal->isVisible());
}
