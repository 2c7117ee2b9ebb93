#pragma once

#include <string>

#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "tests/support/StepsGameTest.h"

class VerticalOrderIngredient;

namespace test
{

//! An ordered-steps test with the stacking game's sample burger in memory:
//! the bottom bun (2 high) on its board (10 × 6 × 2) at the origin, the
//! top bun (kind 3, type 4) above, and the patty, cheese, lettuce and
//! tomato (each 8 × 8 × 1, "idle_down" 1300 ms, "fall" 300 ms) on side
//! plates (6 × 6 × 1) at (∓20, ±15); the flow is patty, cheese, lettuce,
//! tomato and the limit 45 s.
class VerticalOrderTest : public StepsGameTest<VerticalOrder>
{
protected:
    void SetUp() override;

    //! Skips the demonstration: the main phase begins.
    void toPlay();
    //! The ingredient in play of that name.
    VerticalOrderIngredient* ingredient(const std::string& name) const;
    //! Drags the ingredient from its plate to the point and lets go there.
    void place(VerticalOrderIngredient* moved, const viz::core::vector3df& at);
    //! Drags a layer from the stack to the point and lets go.
    void takeBack(VerticalOrderIngredient* moved, const viz::core::vector3df& at);
    //! Until the ingredient's fall has ended.
    void landed(VerticalOrderIngredient* moved);
};

} // namespace test
