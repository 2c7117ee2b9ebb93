#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tests/support/OrderedStepsTest.h"

class VerticalOrder;
class VerticalOrderIngredient;

namespace test
{

//! An ordered-steps test with the stacking game's sample burger in memory:
//! the bottom bun (2 high) on its board (10 × 6 × 2) at the origin, the
//! top bun (kind 3, type 4) above, and the patty, cheese, lettuce and
//! tomato (each 8 × 8 × 1, "idle_down" 1300 ms, "fall" 300 ms) on side
//! plates (6 × 6 × 1) at (∓20, ±15); the flow is patty, cheese, lettuce,
//! tomato and the limit 45 s.
class VerticalOrderTest : public OrderedStepsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! The sample configuration (again).
    void configure();
    //! Runs the script text after the sample configuration and builds the
    //! game; init's answer.
    int build(const std::string& changes = "");
    //! Skips the demonstration: the main phase begins.
    void toPlay();
    void step(long dt = 20);
    bool until(const std::function<bool()>& condition, int limit = 300, long dt = 20);
    //! The ingredient in play of that name.
    VerticalOrderIngredient* ingredient(const std::string& name) const;
    //! Drags the ingredient from its plate to the point and lets go there.
    void place(VerticalOrderIngredient* moved, const viz::core::vector3df& at);
    //! Drags a layer from the stack to the point and lets go.
    void takeBack(VerticalOrderIngredient* moved, const viz::core::vector3df& at);
    //! Until the ingredient's fall has ended.
    void landed(VerticalOrderIngredient* moved);

    std::unique_ptr<VerticalOrder> Game;
};

} // namespace test
