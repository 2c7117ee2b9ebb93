#pragma once

#include "game/minigame/Pouring/Pouring.h"
#include "tests/support/StepsGameTest.h"

namespace test
{

//! An ordered-steps test with the pouring game's sample lemonade in memory
//! (StepsSamples: the jug, its stream, three glasses with the line 0.7,
//! 45 s), the hint movie "pourHint" known to the recording HUD.
class PouringTest : public StepsGameTest<Pouring>
{
protected:
    void SetUp() override;

    //! Built and in play, with the first frame run.
    void toPlay(const char* changes = "");
    //! Touches the cup and waits until it is held.
    void liftCup();
    //! A sudden tilt, then frames until the cup pours.
    void startPour(float y = .5f);
    //! A right-to-left swipe across the empty table.
    void swipeLeft();
};

} // namespace test
