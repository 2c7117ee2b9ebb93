#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "platform/CHeadlessView.h"
#include "platform/gl/GLDispatch.h"

namespace test
{

struct SPixel
{
    uint8_t R, G, B, A;
    bool operator==(const SPixel& o) const { return R == o.R && G == o.G && B == o.B && A == o.A; }
    bool operator!=(const SPixel& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const SPixel& p);

//! Gives each test a current OpenGL ES 1.1 context drawing into a headless
//! 320×480 framebuffer object with depth and stencil. The context is made
//! once per process and shared; SetUp binds its framebuffer and resets the
//! view port, so tests start from the same place.
class GLTest : public ::testing::Test
{
public:
    static constexpr int Width = 320;
    static constexpr int Height = 480;

    //! The shared view (created on first use; null when EGL is missing).
    static platform::CHeadlessView* sharedView();

protected:
    void SetUp() override;

    //! The pixel at (x, y) counted from the top-left corner of the
    //! framebuffer, the way 2-D positions count.
    static SPixel readPixel(int x, int y);
};

} // namespace test
