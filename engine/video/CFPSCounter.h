#pragma once

#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! Turns the driver's per-frame statistics into a frame rate and a primitive
//! average, measured over windows of at least 1.5 seconds, and keeps the last
//! frame's counts.
class CFPSCounter
{
public:
    CFPSCounter();

    //! Called once per frame with the real time in milliseconds.
    void registerFrame(u32 now, u32 primitives, u32 drawCalls, u32 drawCalls2D,
                       u32 textureBindings);

    s32 getFPS() const { return FPS; }
    //! Primitives of the last registered frame.
    u32 getPrimitive() const { return Primitive; }
    //! Primitives per second over the last closed window.
    u32 getPrimitiveAverage() const { return PrimitiveAverage; }
    //! Primitives of every registered frame.
    u32 getPrimitiveTotal() const { return PrimitiveTotal; }
    u32 getDrawCalls() const { return DrawCalls; }
    u32 getDrawCalls2D() const { return DrawCalls2D; }
    u32 getTextureBindings() const { return TextureBindings; }

private:
    s32 FPS;
    u32 Primitive;
    u32 StartTime;
    u32 FramesCounted;
    u32 PrimitivesCounted;
    u32 PrimitiveAverage;
    u32 PrimitiveTotal;
    u32 DrawCalls;
    u32 DrawCalls2D;
    u32 TextureBindings;
};

} // namespace video
} // namespace viz
