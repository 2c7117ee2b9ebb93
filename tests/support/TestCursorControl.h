/*
 * Keeps the cursor's state in public fields that a test can read and set directly. The float and
 * the integer positions are independent: setting one never converts to or updates the other.
 */
#pragma once

#include "engine/gui/ICursorControl.h"

namespace test
{

//! A cursor control whose relative position the test sets; it counts the moves asked of it.
class TestCursorControl : public viz::gui::ICursorControl
{
public:
    explicit TestCursorControl(viz::f32 x = 0.5f, viz::f32 y = 0.5f) : Relative(x, y) {}

    void setVisible(bool visible) override { Visible = visible; }
    bool isVisible() const override { return Visible; }
    void setPosition(const viz::core::position2d<viz::f32>& pos) override
    {
        setPosition(pos.X, pos.Y);
    }
    // Counts calls, not changes, so setting the same place twice adds 2; writing Relative directly
    // adds nothing.
    void setPosition(viz::f32 x, viz::f32 y) override
    {
        Relative.X = x;
        Relative.Y = y;
        ++Moves;
    }
    void setPosition(const viz::core::position2d<viz::s32>& pos) override { Pixels = pos; }
    void setPosition(viz::s32 x, viz::s32 y) override
    {
        Pixels = viz::core::position2d<viz::s32>(x, y);
    }
    const viz::core::position2d<viz::s32>& getPosition() override { return Pixels; }
    viz::core::position2d<viz::f32> getRelativePosition() override { return Relative; }
    // The rectangle is ignored, so Relative stays exactly as it was set.
    void setReferenceRect(viz::core::rect<viz::s32>* = nullptr) override {}

    viz::core::position2d<viz::f32> Relative;
    viz::core::position2d<viz::s32> Pixels;
    int Moves = 0;
    bool Visible = true;
};

} // namespace test
