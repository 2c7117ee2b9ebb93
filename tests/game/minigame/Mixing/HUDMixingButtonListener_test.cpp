#include "game/minigame/Mixing/HUDMixingButtonListener.h"

#include "game/minigame/Mixing/HUDMixingButton.h"

#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "tests/support/MenuTest.h"
#include "tools/swf/MenuBuilder.h"

using tools::swf::MenuBuilder;

namespace
{

//! The switch movie as the menu builder writes it: the button sends
//! "MixingButtonPressed" from its "pressed" section and
//! "MixingButtonReleased" from its "released" one.
class MixingSwitchMovie : public test::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        if (HasFatalFailure())
            return;
        MenuBuilder menu("MixingSwitch");
        MenuBuilder::Button button{"btn_mixingButton",
                                   px(382, 206, 462, 286),
                                   {40, 170, 80, 255},
                                   "MixingButtonReleased",
                                   "",
                                   true};
        button.PressCommand = "MixingButtonPressed";
        button.Methods = {"setHintVisible"};
        // The hint rings, plain clips under the button.
        menu.addButton({"hinttrue", px(372, 196, 472, 296), {255, 140, 0, 255}, "", "", false});
        menu.addButton({"hintfalse", px(420, 244, 424, 248), {40, 170, 80, 255}, "", "", false});
        menu.addFunction({"setHintVisible", MenuBuilder::EAction::Choose, {"hint"}});
        menu.addButton(button);
        Fx = loadMovie("gfx/2d/InGameMenu/MixingButton.S", menu.bytes());
        Fx->SetEventListener(&Listener);
        Fx->Update(0, false);
        MenuCursorUpdater::attach(Fx);
    }
    void TearDown() override
    {
        MenuCursorUpdater::detachAll();
        Fx.reset();
        MenuTest::TearDown();
    }

    //! A touch of the phase at the switch's centre, then the movie plays on
    //! through a button section.
    void touch(int phase)
    {
        STTouch t;
        t.touchId = 1;
        t.phase = phase;
        t.x = 422;
        t.y = 246;
        Application::GetInstance()->m_TouchScreen->consume(&t, Tick += 16);
        for (int i = 0; i < MenuBuilder::s_sectionFrames + 1; ++i)
            Fx->Update(34, false);
    }

    std::shared_ptr<DavevuVA> Fx;
    HUDMixingButtonListener Listener;
    long Tick = 0;
};

} // namespace

TEST_F(MixingSwitchMovie, ATouchHeldOnTheSwitchHoldsItDownUntilReleased)
{
    touch(0);
    EXPECT_TRUE(Listener.buttonDown);
    touch(2); // held still
    EXPECT_TRUE(Listener.buttonDown);
    touch(1);
    EXPECT_FALSE(Listener.buttonDown);
    // Pressed again at once: the release's section has played out.
    touch(0);
    EXPECT_TRUE(Listener.buttonDown);
    touch(1);
    EXPECT_FALSE(Listener.buttonDown);
}

TEST_F(MixingSwitchMovie, ADisabledSwitchTakesNoTouch)
{
    Fx->SetEnabled("btn_mixingButton", false);
    touch(0);
    EXPECT_FALSE(Listener.buttonDown);
    touch(1);
    Fx->SetEnabled("btn_mixingButton", true);
    touch(0);
    EXPECT_TRUE(Listener.buttonDown);
}

// Let go and pressed again while the release's section still plays: the
// "pressed" label cannot play then, yet the switch is down again.
TEST_F(MixingSwitchMovie, PressedAgainDuringTheReleaseAnimationIsDownAgain)
{
    touch(0);
    STTouch t;
    t.touchId = 1;
    t.phase = 1;
    t.x = 422;
    t.y = 246;
    Application::GetInstance()->m_TouchScreen->consume(&t, Tick += 16);
    Fx->Update(34, false);
    EXPECT_FALSE(Listener.buttonDown);
    touch(0);
    EXPECT_TRUE(Listener.buttonDown);
}

// The hint ring is the top clip's choice, offered on the button itself.
TEST_F(MixingSwitchMovie, TheSwitchShowsAndHidesItsHint)
{
    HUDMixingButton button;
    button.setDavevuVA(Fx);
    for (const bool visible : {true, false, true}) {
        button.setHintVisible(visible);
        Fx->Update(34, false);
        ASSERT_NE(Fx->Find("hinttrue"), nullptr);
        EXPECT_EQ(Fx->Find("hinttrue")->get_visible(), visible);
        EXPECT_EQ(Fx->Find("hintfalse")->get_visible(), !visible);
    }
}
