#pragma once

// What the fuzz targets that play a mini-game on a stage share: the input
// after the script text read four bytes a frame (an operation, two
// coordinates from 0 to 255 across the screen or tilt components, and the
// frame's length) and played on the stage.

#include <cstddef>
#include <cstdint>

#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "tests/fuzz/LuaSandbox.h"
#include "tests/support/GameStage.h"

namespace fuzz
{

//! Plays up to the frames from data[at]: operation 1 a finger down, 2 the
//! finger moved, 3 the finger up, 4 a tilt sample; any other operation
//! goes to other (with its two bytes) when given. A frame lasts
//! 1 + (its byte modulo 100) times the step, in ms. The budget is refilled
//! before every frame, after runs after it; the finger is lifted at the end.
template <typename Other, typename After>
void playFrames(test::GameStage& run, const uint8_t* data, size_t size, size_t at, int frames,
                int budget, int step, int operations, Other other, After after)
{
    const viz::core::dimension2d<viz::s32> screen = run.Smgr->getVideoDriver()->getScreenSize();
    for (int frame = 0; frame < frames; ++frame) {
        uint8_t op = 0, a = 0, b = 0, c = 19;
        if (at + 4 <= size) {
            op = data[at];
            a = data[at + 1];
            b = data[at + 2];
            c = data[at + 3];
            at += 4;
        }
        const int x = a * screen.Width / 256;
        const int y = b * screen.Height / 256;
        switch (op % operations) {
        case 0:
            break;
        case 1:
            run.press(x, y);
            break;
        case 2:
            run.drag(x, y);
            break;
        case 3:
            run.lift();
            break;
        case 4:
            run.tilt((a - 128) / 64.f, (b - 128) / 64.f, (c - 128) / 64.f);
            break;
        default:
            other(op % operations, a, b);
            break;
        }
        refillBudget(run.L, budget);
        const bool over = run.frame(1 + c % 100 * step);
        after();
        if (over)
            break;
    }
    run.lift();
}

} // namespace fuzz
