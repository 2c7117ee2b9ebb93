/*
 * Adds up frames and primitives passed to registerFrame and, once a time window has run long
 * enough, turns both into per-second rates and starts a new window.
 */
#include "engine/video/CFPSCounter.h"

#include <cmath>

namespace viz
{
namespace video
{

namespace
{

// A window closes only once this much time has passed since it began.
const u32 MIN_WINDOW_MS = 1500;

} // namespace

// The rate reads 60 until the first window closes.
CFPSCounter::CFPSCounter()
    : FPS(60), Primitive(0), StartTime(0), FramesCounted(0), PrimitivesCounted(0),
      PrimitiveAverage(0), PrimitiveTotal(0), DrawCalls(0), DrawCalls2D(0), TextureBindings(0)
{}

void CFPSCounter::registerFrame(u32 now, u32 primitives, u32 drawCalls, u32 drawCalls2D,
                                u32 textureBindings)
{
    DrawCalls = drawCalls;
    DrawCalls2D = drawCalls2D;
    TextureBindings = textureBindings;
    Primitive = primitives;
    PrimitiveTotal += primitives;

    ++FramesCounted;
    PrimitivesCounted += primitives;

    // Unsigned subtraction stays right when the millisecond clock wraps.
    const u32 elapsed = now - StartTime;
    if (elapsed < MIN_WINDOW_MS)
        return;

    const f32 invElapsed = 1.0f / static_cast<f32>(elapsed);
    // Rounds up: 90 frames in 1501 ms give 59.96, stored as 60.
    FPS = static_cast<s32>(std::ceil(invElapsed * static_cast<f32>(FramesCounted * 1000u)));
    PrimitiveAverage =
        static_cast<u32>(std::ceil(invElapsed * static_cast<f32>(PrimitivesCounted * 1000u)));

    FramesCounted = 0;
    PrimitivesCounted = 0;
    StartTime = now;
}

} // namespace video
} // namespace viz
