#pragma once

#include "engine/video/SMaterial.h"
#include "tests/support/GLDriverTest.h"

namespace test
{

//! A GL driver test for drawing: identity transforms, a frame begun with its
//! batch storage, and the buffer, stencil and polygon-offset state put back
//! afterwards as well.
class GLDrawTest : public GLDriverTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! A material that draws vertex colours as they are: no lighting, depth
    //! test or culling.
    static viz::video::SMaterial flatMaterial();

    //! Clears the colour buffer to black.
    void clearScreen();

    //! Clip-space x and y of the centre of pixel (x, y), counted from the top left.
    static float clipX(int x) { return (x + 0.5f) / (Width / 2.f) - 1.f; }
    static float clipY(int y) { return 1.f - (y + 0.5f) / (Height / 2.f); }
    //! The pixel column and row a clip-space point falls in.
    static int pixelX(float x) { return static_cast<int>((x + 1.f) * (Width / 2.f)); }
    static int pixelY(float y) { return static_cast<int>((1.f - y) * (Height / 2.f)); }
};

} // namespace test
