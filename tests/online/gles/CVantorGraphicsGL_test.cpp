/*
 * Draws through the GL renderer and reads single pixels back, to pin down clipping, transforms,
 * anchors, transparency, scaling and the nesting of passes. Coordinates are landscape, 480 × 320
 * from the top left, although the pass is begun as 320 × 480. The fixture's tests start inside an
 * open 2D pass, so those that change GL state or orientation end it first and begin it again. The
 * VantorGraphicsBase tests use a recording subclass instead and check the calls that clipping and
 * triangle filling produce, without reading pixels.
 */
#include "online/gles/CVantorGraphicsGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "online/gles/CGLImage.h"
#include "online/platform/VantorPlatform.h"
#include "online/res/CVantorMemoryStream.h"
#include "platform/gl/GLDispatch.h"
#include "tests/support/OnlineTest.h"
#include "tools/online/GtxWriter.h"

using namespace vantor;
using platform::gl;
using test::Bytes;
using test::imageOf;
using test::screenPixel;
using test::SPixel;
using tools::online::GtxWriter;

namespace
{

const SPixel Black{0, 0, 0, 255}, Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255},
    White{255, 255, 255, 255};

//! An RGBA picture of the pixels, rows top first.
std::unique_ptr<CGLImage> rgbaImage(uint16_t width, uint16_t height,
                                    const std::vector<SPixel>& pixels, bool flip = false)
{
    // GTX pixel data holds four bytes a pixel in the order R, G, B, A, so the caller must pass
    // width × height pixels.
    Bytes bytes;
    for (const SPixel& p : pixels)
        bytes.insert(bytes.end(), {p.R, p.G, p.B, p.A});
    return imageOf(GtxWriter::rgba(width, height, bytes), flip);
}

class VantorGraphics : public test::OnlineDrawTest
{
protected:
    void fill(uint32_t color, int x, int y, int w, int h)
    {
        // The colour is 0xAARRGGBB, and it stays set on Graphics after the call.
        Graphics->m_color = color;
        Graphics->FillRect(x, y, w, h);
    }
};

} // namespace

TEST_F(VantorGraphics, FillRectStaysInsideTheClip)
{
    // SetClip takes a width and height, while m_clip keeps right and bottom as exclusive edges: 10
    // + 20 = 30, so 29 is the last column and row drawn.
    Graphics->SetClip(10, 10, 20, 20);
    fill(0xFFFF0000, 0, 0, 100, 100);
    EXPECT_EQ(screenPixel(10, 10), Red);
    EXPECT_EQ(screenPixel(29, 29), Red);
    EXPECT_EQ(screenPixel(9, 10), Black);
    EXPECT_EQ(screenPixel(30, 29), Black);
    EXPECT_EQ(screenPixel(29, 30), Black);
    // Touching the right edge from outside draws nothing.
    fill(0xFF00FF00, 30, 10, 10, 10);
    EXPECT_EQ(screenPixel(30, 12), Black);
    Graphics->ResetClip();
    EXPECT_EQ(Graphics->m_clip.right, 480);
    EXPECT_EQ(Graphics->m_clip.bottom, 320);
}

TEST_F(VantorGraphics, TransformsMapTheCornersAsTheirTable)
{
    // Red top left, green top right, blue bottom left, white bottom right.
    const auto image = rgbaImage(2, 2, {Red, Green, Blue, White});
    ASSERT_FALSE(image->IsNull());
    struct SCase
    {
        SPixel TopLeft, TopRight, BottomLeft, BottomRight;
    };
    // Indexed by transform: 0 leaves the picture, 1 flips it top to bottom, 2 mirrors it left to
    // right, 3 turns it by 180 degrees, 5 by a quarter counter-clockwise and 6 by a quarter
    // clockwise. 4 and 7 swap rows with columns: 4 keeps green and blue in their corners, 7 keeps
    // red and white.
    const SCase expected[8] = {
        {Red, Green, Blue, White}, {Blue, White, Red, Green}, {Green, Red, White, Blue},
        {White, Blue, Green, Red}, {White, Green, Blue, Red}, {Green, White, Red, Blue},
        {Blue, Red, White, Green}, {Red, Blue, Green, White},
    };
    for (int t = 0; t < 8; ++t) {
        // Ten pixels between the 2 × 2 results keep one transform's output out of the next one's
        // checks.
        const int x = 20 + t * 10, y = 40;
        Graphics->DrawRegion(image.get(), 0, 0, 2, 2, t, x, y, 0);
        EXPECT_EQ(screenPixel(x, y), expected[t].TopLeft) << "transform " << t;
        EXPECT_EQ(screenPixel(x + 1, y), expected[t].TopRight) << "transform " << t;
        EXPECT_EQ(screenPixel(x, y + 1), expected[t].BottomLeft) << "transform " << t;
        EXPECT_EQ(screenPixel(x + 1, y + 1), expected[t].BottomRight) << "transform " << t;
    }
}

TEST_F(VantorGraphics, RegionCutAtTheLeftEdgeKeepsTheRightSourceColumns)
{
    // Column c of the 20 × 10 picture has red 10 × c.
    std::vector<SPixel> pixels;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            pixels.push_back({uint8_t(10 * x), 0, 0, 255});
    // The texture is 32 wide: the region is part of a larger picture.
    std::vector<SPixel> wide;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 32; ++x)
            wide.push_back(x < 20 ? pixels[size_t(y * 20 + x)] : White);
    const auto image = rgbaImage(32, 10, wide);
    // Five columns fall off the left, so screen column x shows source column x + 5: 50 at x = 0
    // and 190 at x = 14. Column 15 would be source column 20, the white padding, and must stay
    // black.
    Graphics->DrawRegion(image.get(), 0, 0, 20, 10, 0, -5, 20, 0);
    EXPECT_EQ(screenPixel(0, 20).R, 50);
    EXPECT_EQ(screenPixel(14, 25).R, 190);
    EXPECT_EQ(screenPixel(15, 25), Black);
    // Transform 2 reverses the columns, so screen column x shows source column 14 - x: red 140 at
    // x = 0, down to 0 at x = 14.
    Graphics->DrawRegion(image.get(), 0, 0, 20, 10, 2, -5, 40, 0);
    // Mirrored, the part kept starts at the source's left edge.
    EXPECT_EQ(screenPixel(0, 40).R, 140);
    EXPECT_EQ(screenPixel(14, 40).R, 0);
    EXPECT_EQ(screenPixel(15, 40), Black);
    // A null picture draws nothing.
    Graphics->DrawRegion(nullptr, 0, 0, 20, 10, 0, 100, 100, 0);
    Graphics->DrawImage(nullptr, 100, 100, 0);
    EXPECT_EQ(screenPixel(100, 100), Black);
}

TEST_F(VantorGraphics, PaletteMagentaIsTransparent)
{
    // An 8 × 1 picture over an 8-bit palette: 0 magenta, 1 green, 2 white.
    const Bytes gtx = GtxWriter::palette8(8, 1, {GtxWriter::Transparent, 0x07E0, 0xFFFF},
                                          {0, 1, 2, 0, 1, 2, 0, 1});
    const auto image = imageOf(gtx);
    ASSERT_FALSE(image->IsNull());
    // 0x8B99 is the 8-bit palette format with 5-5-5-1 entries, whose alpha bit is what lets
    // magenta vanish.
    EXPECT_EQ(image->m_iFormat, 0x8B99u);
    // The red background tells transparent texels from black ones: index 0 at columns 10 and 13
    // must let it through.
    fill(0xFFFF0000, 0, 0, 100, 100);
    Graphics->DrawRegion(image.get(), 0, 0, 8, 1, 0, 10, 10, 0);
    EXPECT_EQ(screenPixel(10, 10), Red);
    EXPECT_EQ(screenPixel(11, 10), Green);
    EXPECT_EQ(screenPixel(12, 10), White);
    EXPECT_EQ(screenPixel(13, 10), Red);
}

TEST_F(VantorGraphics, LandscapeRightTurnsThePictureHalfRound)
{
    fill(0xFF00FF00, 0, 0, 2, 1);
    EXPECT_EQ(screenPixel(0, 0), Green);
    Graphics->EndDraw2D();
    // Wipes the green from the first fill, which would otherwise still be at (0, 0) when that
    // pixel is checked for black.
    gl.glClear(GL_COLOR_BUFFER_BIT);
    vtr_isLandscapeRight = true;
    Graphics->BeginDraw2D(320, 480);
    fill(0xFF00FF00, 0, 0, 2, 1);
    EXPECT_EQ(screenPixel(0, 0), Black);
    // screenPixel keeps its unturned coordinates, so the 2 × 1 bar from (0, 0) lands in the
    // opposite corner: (x, y) goes to (479 - x, 319 - y).
    EXPECT_EQ(screenPixel(479, 319), Green);
    EXPECT_EQ(screenPixel(478, 319), Green);
}

TEST_F(VantorGraphics, ScaleKeepsItsCentreAndEndScaleRestoresTheClip)
{
    Graphics->SetClip(10, 20, 300, 200);
    Graphics->BeginScale(0.5f, 0.5f, 100, 100);
    // The clip is re-expressed in the scaled coordinates, so that it covers the same screen area:
    // left is 100 + (10 - 100) / 0.5 = -80 and right is 100 + (310 - 100) / 0.5 = 520.
    EXPECT_EQ(Graphics->m_clip.left, -80);
    EXPECT_EQ(Graphics->m_clip.top, -60);
    EXPECT_EQ(Graphics->m_clip.right, 520);
    EXPECT_EQ(Graphics->m_clip.bottom, 340);
    // At half size around (100, 100) the 40-pixel square covers 100 to 119 on screen.
    fill(0xFFFF0000, 100, 100, 40, 40);
    Graphics->EndScale();
    EXPECT_EQ(screenPixel(100, 100), Red);
    EXPECT_EQ(screenPixel(119, 119), Red);
    EXPECT_EQ(screenPixel(120, 119), Black);
    EXPECT_EQ(screenPixel(99, 100), Black);
    EXPECT_EQ(Graphics->m_clip.left, 10);
    EXPECT_EQ(Graphics->m_clip.top, 20);
    EXPECT_EQ(Graphics->m_clip.right, 310);
    EXPECT_EQ(Graphics->m_clip.bottom, 220);

    // A factor of 0 or not finite leaves nothing to draw on.
    for (float bad : {0.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        Graphics->BeginScale(bad, 1.0f, 100, 100);
        // This rectangle lies inside the restored clip of 10 to 310 by 20 to 220, so only the bad
        // factor can keep it from showing. EndScale is still called to pair with BeginScale.
        fill(0xFF00FF00, 200, 200, 10, 10);
        Graphics->EndScale();
        EXPECT_EQ(screenPixel(205, 205), Black);
    }
}

TEST_F(VantorGraphics, AScaledPictureStaysInsideTheClip)
{
    // Icons scaled to their cells (28 and 32 of 48 or 64, a 4-pixel picture
    // blown up) across each edge of a list's clip, at every offset of a
    // scroll: nothing reaches the pixels around the clip, and the picture
    // reaches the clip's edge.
    const int left = 100, top = 138, right = 300, bottom = 238;
    struct SCase
    {
        int Size, Cell;
    };
    for (const SCase c : {SCase{48, 28}, SCase{48, 32}, SCase{64, 28}, SCase{4, 32}}) {
        const auto image = rgbaImage(uint16_t(c.Size), uint16_t(c.Size),
                                     std::vector<SPixel>(size_t(c.Size * c.Size), White));
        // Most of these factors are not whole, so the clip's edge can fall inside a source pixel:
        // at 28 / 48, two screen pixels are about 3.43 source pixels.
        const float scale = float(c.Cell) / float(c.Size);
        // The bounds leave at least 2 pixels of the cell outside the clip and at least 3 inside,
        // so both the cut and the edge can be checked at each step.
        for (int step = 2; step < c.Cell - 2; step += 3) {
            // Across the top and left edges, then the bottom and right ones.
            for (const bool first : {true, false}) {
                const int x = first ? left - step : right - c.Cell + step;
                const int y = first ? top - step : bottom - c.Cell + step;
                // Blackens the clip area and a one-pixel frame around it, removing the previous
                // picture. It must run before SetClip, which would protect the frame from it.
                fill(0xFF000000, left - 1, top - 1, right - left + 2, bottom - top + 2);
                Graphics->SetClip(left, top, right - left, bottom - top);
                Graphics->BeginScale(scale, scale, x, y);
                Graphics->DrawRegion(image.get(), 0, 0, c.Size, c.Size, 0, x, y, 0);
                Graphics->EndScale();
                Graphics->ResetClip();
                // The red of the clip and the pixels round it, read at once:
                // landscape (x, y) is portrait (319 - y, 479 - x) from the
                // lower left.
                const int x0 = left - 1, x1 = right + 1, y0 = top - 1, y1 = bottom + 1;
                std::vector<uint8_t> block(size_t((x1 - x0) * (y1 - y0)) * 4);
                gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
                gl.glReadPixels(320 - y1, 480 - x1, y1 - y0, x1 - x0, GL_RGBA, GL_UNSIGNED_BYTE,
                                block.data());
                const auto at = [&](int px, int py) {
                    // Rows of the block run along landscape x and columns along landscape y, both
                    // reversed. The block is 102 pixels wide and 202 high, so (99, 137) is its
                    // last pixel, at row 201 and column 101. Red is enough, since the picture is
                    // white on black.
                    return int(block[size_t((x1 - 1 - px) * (y1 - y0) + (y1 - 1 - py)) * 4]);
                };
                const std::string where = std::to_string(c.Size) + " to " + std::to_string(c.Cell) +
                                          " at " + std::to_string(x) + ", " + std::to_string(y);
                // Red values are never negative, so a sum of 0 proves each frame pixel black;
                // corners counted twice do no harm.
                int outside = 0;
                for (int px = left - 1; px <= right; ++px)
                    outside += at(px, top - 1) + at(px, bottom);
                for (int py = top - 1; py <= bottom; ++py)
                    outside += at(left - 1, py) + at(right, py);
                EXPECT_EQ(outside, 0) << where;
                // The middle of the part inside, on the clip's edge row and
                // column.
                const int mx = first ? (left + x + c.Cell) / 2 : (x + right) / 2;
                const int my = first ? (top + y + c.Cell) / 2 : (y + bottom) / 2;
                // Full 255 rather than merely non-zero: the edge row must be neither missed nor
                // blended with the black behind it.
                EXPECT_EQ(at(mx, first ? top : bottom - 1), 255) << where;
                EXPECT_EQ(at(first ? left : right - 1, my), 255) << where;
            }
        }
    }
}

TEST_F(VantorGraphics, LinesAndImagesFollowTheirClipAndAnchor)
{
    Graphics->m_color = 0xFFFFFFFF;
    Graphics->DrawLine(-10, 5, 10, 5);
    EXPECT_EQ(screenPixel(5, 5), White);
    EXPECT_EQ(screenPixel(5, 4), Black);
    EXPECT_EQ(screenPixel(11, 5), Black);
    // Bottom centre on the point.
    const auto image = rgbaImage(4, 2, std::vector<SPixel>(8, Blue));
    // 1 centres the picture horizontally and 32 puts its bottom on the point: x starts at 100 - 4
    // / 2 = 98 and y at 50 - 2 = 48, so row 50 itself stays black.
    Graphics->DrawImage(image.get(), 100, 50, 1 | 32);
    EXPECT_EQ(screenPixel(98, 48), Blue);
    EXPECT_EQ(screenPixel(101, 49), Blue);
    EXPECT_EQ(screenPixel(102, 49), Black);
    EXPECT_EQ(screenPixel(100, 50), Black);
}

TEST_F(VantorGraphics, ResetEmptiesTheModelViewStack)
{
    // An open pass holds a matrix of its own on the stack, so it is ended before the stack is
    // filled by hand.
    Graphics->EndDraw2D();
    gl.glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 5; ++i)
        gl.glPushMatrix();
    EXPECT_TRUE(CVantorGlRenderer::Init());
    GLint depth = 0;
    gl.glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    // Popping the last matrix would raise a stack underflow, so Init has to stop at depth 1
    // without trying one pop too many.
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    // Begins the pass again that this test ended, leaving the fixture's Graphics as it was found.
    Graphics->BeginDraw2D(320, 480);
}

TEST(VantorGraphicsBase, LinesAreClippedOntoTheEdgesInside)
{
    test::RecordingGraphics graphics;
    graphics.SetClip(0, 0, 480, 320);
    struct SCase
    {
        int X1, Y1, X2, Y2;
        int FromX, FromY, ToX, ToY;
    };
    // The recorded call keeps the start in sx, sy and the end in x, y. Line ends are inclusive, so
    // a line leaving a 480 × 320 clip stops at column 479 or row 319, and the diagonal from (-10,
    // -10) enters at (0, 0).
    for (const SCase& c :
         {SCase{-10, 5, 10, 5, 0, 5, 10, 5}, SCase{5, -20, 5, 400, 5, 0, 5, 319},
          SCase{470, 10, 500, 10, 470, 10, 479, 10}, SCase{-10, -10, 10, 10, 0, 0, 10, 10}}) {
        graphics.Calls.clear();
        graphics.DrawLine(c.X1, c.Y1, c.X2, c.Y2);
        ASSERT_EQ(graphics.Calls.size(), 1u);
        const test::SDrawCall& line = graphics.Calls[0];
        EXPECT_EQ(line.sx, c.FromX);
        EXPECT_EQ(line.sy, c.FromY);
        EXPECT_EQ(line.x, c.ToX);
        EXPECT_EQ(line.y, c.ToY);
    }
    // Wholly outside: nothing.
    graphics.Calls.clear();
    graphics.DrawLine(-10, -5, -1, 300);
    // Row 320 is the first one below the clip, so a line that starts there and goes down is
    // dropped.
    graphics.DrawLine(0, 320, 100, 330);
    EXPECT_TRUE(graphics.Calls.empty());
}

TEST(VantorGraphicsBase, SoftwareTriangleFillsRowsAndKeepsTheClipInTheTarget)
{
    test::RecordingGraphics graphics;
    CGLImage target;
    target.SetSize(100, 50, 400);
    graphics.m_pTarget = &target;
    // Asks for more than the 100 × 50 target has. Top, right and bottom are brought to its bounds,
    // while left keeps its -10.
    graphics.SetClip(-10, -5, 500, 500);
    EXPECT_EQ(graphics.m_clip.left, -10);
    EXPECT_EQ(graphics.m_clip.top, 0);
    EXPECT_EQ(graphics.m_clip.right, 100);
    EXPECT_EQ(graphics.m_clip.bottom, 50);
    graphics.FillTriangle(0, 0, 10, 0, 0, 10);
    // Rows 0 to 10 come first, one call each, with row y being 11 - y wide; the three outline
    // lines follow, so call 11 is the first line.
    ASSERT_EQ(graphics.Calls.size(), 11u + 3u);
    EXPECT_EQ(graphics.Calls[0].width, 11);
    EXPECT_EQ(graphics.Calls[10].width, 1);
    EXPECT_EQ(graphics.Calls[11].What, "line");
    // A triangle taller than the screen fills 319 rows at most.
    graphics.Calls.clear();
    // Dropping the target lets the next SetClip go beyond its 100 × 50 bounds.
    graphics.m_pTarget = nullptr;
    graphics.SetClip(0, 0, 480, 3000);
    graphics.FillTriangle(0, 0, 5, 2000, 0, 2000);
    EXPECT_EQ(graphics.Calls.size(), 319u + 3u);
}

TEST_F(VantorGraphics, FlippedPicturesReverseTheirRows)
{
    const auto two = rgbaImage(1, 2, {Red, Green}, true);
    // An odd number of rows has a middle one that must stay in place while the outer two swap.
    const auto three = rgbaImage(1, 3, {Red, Green, Blue}, true);
    Graphics->DrawRegion(two.get(), 0, 0, 1, 2, 0, 10, 10, 0);
    Graphics->DrawRegion(three.get(), 0, 0, 1, 3, 0, 20, 10, 0);
    EXPECT_EQ(screenPixel(10, 10), Green);
    EXPECT_EQ(screenPixel(10, 11), Red);
    EXPECT_EQ(screenPixel(20, 10), Blue);
    EXPECT_EQ(screenPixel(20, 11), Green);
    EXPECT_EQ(screenPixel(20, 12), Red);
}

TEST_F(VantorGraphics, RotateScaleIn3DAndThe3DPassNestInsideThePass)
{
    // (240, 160) is the centre of the screen, so half a turn sends the bar at the top left to the
    // bottom right corner.
    Graphics->BeginRotate(180, 240, 160);
    fill(0xFFFF0000, 0, 0, 2, 1);
    Graphics->EndRotate();
    EXPECT_EQ(screenPixel(479, 319), Red);
    EXPECT_EQ(screenPixel(0, 0), Black);

    // Doubling about the origin turns pixel 10 into pixels 20 and 21, so 22 is the first one left
    // black.
    Graphics->BeginScaleIn3D(2, 2, 0, 0);
    fill(0xFF00FF00, 10, 10, 1, 1);
    Graphics->EndScaleIn3D();
    EXPECT_EQ(screenPixel(21, 21), Green);
    EXPECT_EQ(screenPixel(22, 22), Black);

    Graphics->BeginDraw3D();
    Graphics->EndDraw3D();
    // Drawn after the 3D pass has closed, this shows that the 2D projection and state are back in
    // force.
    fill(0xFF0000FF, 30, 30, 1, 1);
    EXPECT_EQ(screenPixel(30, 30), Blue);
    GLint depth = 0;
    gl.glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // One base matrix plus the one the open 2D pass holds. A Begin and End pair that left its
    // matrix behind would make this larger.
    EXPECT_EQ(depth, 2);
}
