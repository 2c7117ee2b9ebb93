/*
 * Reduces the driver's drawing calls to a few primitive ones that a real driver supplies. The
 * primitive calls are empty here or only count, while the composite ones do their geometry and
 * reach the primitives through virtual calls, so they work unchanged in a driver that overrides
 * those. Two helpers stand apart for such drivers to call themselves: clip trims a 2D rectangle
 * together with its texture coordinates and corner colours, and checkPrimitiveCount refuses
 * batches over the driver's limit.
 */
#include "engine/video/CNullDriver.h"

#include <cmath>

#include "engine/os.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/ITexture.h"

namespace viz
{
namespace video
{

// Drawing ------------------------------------------------------------------

void CNullDriver::drawVertexPrimitiveList(const void* vertices, const void* indexList,
                                          u32 vertexStart, u32 vertexEnd, u32 primitiveCount,
                                          E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
                                          E_INDEX_TYPE iType, IDriverBinding** binding)
{
    PrimitivesDrawn += primitiveCount;
    ++DrawCalls;
}

void CNullDriver::draw3DLine(const core::vector3d<f32>& start, const core::vector3d<f32>& end,
                             SColor color)
{}

// Draws the outline only; the face is not filled.
void CNullDriver::draw3DTriangle(const core::triangle3d<f32>& triangle, SColor color)
{
    draw3DLine(triangle.pointA, triangle.pointB, color);
    draw3DLine(triangle.pointB, triangle.pointC, color);
    draw3DLine(triangle.pointC, triangle.pointA, color);
}

// Gives 12 lines: 8 corners times 3 axes is 24, and the test for a clear bit keeps just one of the
// two directions of each edge.
void CNullDriver::draw3DBox(const core::aabbox3d<f32>& box, SColor color)
{
    const core::vector3d<f32> center = (box.MinEdge + box.MaxEdge) / 2.f;
    const core::vector3d<f32> half = (box.MaxEdge - box.MinEdge) / 2.f;
    // Corner i takes the far side on x for bit 0, y for bit 1, z for bit 2.
    core::vector3d<f32> corners[8];
    // For example, corner 5 (binary 101) is far on x, near on y and far on z.
    for (u32 i = 0; i < 8; ++i)
        corners[i] = core::vector3d<f32>(center.X + (i & 1 ? half.X : -half.X),
                                         center.Y + (i & 2 ? half.Y : -half.Y),
                                         center.Z + (i & 4 ? half.Z : -half.Z));
    // Each edge joins two corners that differ on one axis.
    for (u32 i = 0; i < 8; ++i)
        for (u32 axis = 1; axis < 8; axis <<= 1)
            if (!(i & axis))
                draw3DLine(corners[i], corners[i | axis], color);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos)
{
    if (!texture)
        return;
    const core::dimension2d<s32>& size = texture->getOriginalSize();
    draw2DImage(texture, destPos, core::rect<s32>(0, 0, size.Width, size.Height), nullptr,
                SColor(255, 255, 255, 255), false);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                              const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                              SColor color, bool useAlphaChannelOfTexture)
{}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                              const core::array<core::rect<s32>>& sourceRects,
                              const core::array<s32>& indices, s32 kerningWidth,
                              const core::rect<s32>* clipRect, SColor color,
                              bool useAlphaChannelOfTexture)
{
    core::position2d<s32> target(pos);
    for (u32 i = 0; i < indices.size(); ++i) {
        // A bad index ends the whole run, not just its own image; what came before it is already
        // drawn.
        if (indices[i] < 0 || static_cast<u32>(indices[i]) >= sourceRects.size())
            return;
        const core::rect<s32>& r = sourceRects[static_cast<u32>(indices[i])];
        draw2DImage(texture, target, r, clipRect, color, useAlphaChannelOfTexture);
        // With widths 10 and 12 and a kerningWidth of 2, a run from x 100 puts its images at 100
        // and 112, and the next would start at 126. A negative kerningWidth pulls them together.
        target.X += r.LowerRightCorner.X - r.UpperLeftCorner.X + kerningWidth;
    }
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                              const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                              const SColor* colors, bool useAlphaChannelOfTexture)
{}

void CNullDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos,
                                  const core::rect<s32>* clip)
{
    draw2DRectangle(pos, color, color, color, color, clip);
}

void CNullDriver::draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp,
                                  SColor colorLeftDown, SColor colorRightUp, SColor colorRightDown,
                                  const core::rect<s32>* clip)
{}

void CNullDriver::draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                             SColor color)
{}

void CNullDriver::draw2DPolygon(core::position2d<s32> center, f32 radius, SColor color,
                                s32 vertexCount)
{
    if (vertexCount < 2)
        return;
    // Point j at angle j / count of a full turn, the first straight below the
    // centre (y grows downwards).
    auto point = [&](s32 j) {
        // With a radius of 10 the first point is at (center.X, center.Y + 10). The casts cut
        // towards zero, so other points can fall up to a pixel inside the circle.
        const f32 angle = (static_cast<f32>(j) / static_cast<f32>(vertexCount)) * 6.2831855f;
        const double a = angle;
        return core::position2d<s32>(center.X + static_cast<s32>(std::sin(a) * radius),
                                     center.Y + static_cast<s32>(std::cos(a) * radius));
    };
    const core::position2d<s32> first = point(0);
    core::position2d<s32> previous = first;
    // The loop joins each point to the one before it; the call after it closes the outline, so
    // vertexCount lines are drawn in all.
    for (s32 j = 1; j < vertexCount; ++j) {
        const core::position2d<s32> current = point(j);
        draw2DLine(current, previous, color);
        previous = current;
    }
    draw2DLine(previous, first, color);
}

void CNullDriver::draw2DRectangle(const core::rect<s32>& destRect,
                                  const core::rect<s32>& sourceRect, const SColor* colors,
                                  const core::rect<s32>* clip)
{}

void CNullDriver::drawStencilShadowVolume(const core::vector3d<f32>* triangles, s32 count,
                                          bool zfail)
{}

void CNullDriver::drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
                                    SColor leftDownEdge, SColor rightDownEdge)
{}

// The link is asked for on each draw, so hardware copies are made lazily and a changed mapping
// hint takes effect at the next draw.
void CNullDriver::drawMeshBuffer(const scene::IMeshBuffer* mb)
{
    if (!mb)
        return;
    SHWBufferLink* link = getBufferLink(mb);
    if (link) {
        drawHardwareBuffer(link);
        return;
    }
    // A third of the index count is passed as the number of primitives, so 36 indices count as 12.
    drawVertexPrimitiveList(mb->getVertices(), mb->getIndices(), mb->getVertexIndexStart(),
                            mb->getVertexIndexEnd(), mb->getIndexCount() / 3, mb->getVertexType(),
                            mb->getPrimitiveType(), mb->getIndexType(), nullptr);
}

// Cuts one side at a time, right, bottom, left, top, and each step works on the rectangle the step
// before left. With x from 0 to 100, texture from 0 to 1 and a clip from 25 to 75, the right side
// gives t = 25 / 100, texture end 0.75 and x end 75; the left side then gives t = 25 / 75 and
// texture start 0.25. The corners of clipRect must be in order.
bool CNullDriver::clip(core::rect<s32>& destRect, core::rect<f32>& textureRect,
                       const core::rect<s32>& clipRect, SColor* colors)
{
    core::position2d<s32>& d1 = destRect.UpperLeftCorner;
    core::position2d<s32>& d2 = destRect.LowerRightCorner;
    const core::position2d<s32>& c1 = clipRect.UpperLeftCorner;
    const core::position2d<s32>& c2 = clipRect.LowerRightCorner;
    core::position2d<f32>& t1 = textureRect.UpperLeftCorner;
    core::position2d<f32>& t2 = textureRect.LowerRightCorner;
    // The comparisons are strict: rectangles that only touch pass and come out with zero width or
    // height. Past this test, with clipRect in order, the divisors below are above zero whenever a
    // side is cut.
    if (d1.X > c2.X || d1.Y > c2.Y || d2.X < c1.X || d2.Y < c1.Y)
        return false;

    // Colour a moved towards b by t: b + (1 - t) (a - b), per byte.
    auto move = [](SColor& a, const SColor& b, f32 t) {
        // t is the share of the side that is cut away. A channel of 200 moving towards 0 with t =
        // 0.25 becomes 0 + 0.75 * 200 = 150.
        const f32 s = core::clamp(1.f - t, 0.f, 1.f);
        auto channel = [s](u32 from, u32 to) {
            const f32 v =
                static_cast<f32>(to) + s * (static_cast<f32>(from) - static_cast<f32>(to));
            return static_cast<u32>(core::clamp(v, 0.f, 255.f));
        };
        a = SColor(channel(a.getAlpha(), b.getAlpha()), channel(a.getRed(), b.getRed()),
                   channel(a.getGreen(), b.getGreen()), channel(a.getBlue(), b.getBlue()));
    };

    if (c2.X < d2.X) {
        const f32 t = static_cast<f32>(d2.X - c2.X) / static_cast<f32>(d2.X - d1.X);
        t2.X += t * (t1.X - t2.X);
        if (colors) {
            // The right-hand corners, upper 3 and lower 2, move towards the left-hand corners of
            // the same row.
            move(colors[3], colors[0], t);
            move(colors[2], colors[1], t);
        }
        d2.X = c2.X;
    }
    if (c2.Y < d2.Y) {
        const f32 t = static_cast<f32>(d2.Y - c2.Y) / static_cast<f32>(d2.Y - d1.Y);
        t2.Y += t * (t1.Y - t2.Y);
        if (colors) {
            move(colors[1], colors[0], t);
            move(colors[2], colors[3], t);
        }
        d2.Y = c2.Y;
    }
    if (c1.X > d1.X) {
        const f32 t = static_cast<f32>(c1.X - d1.X) / static_cast<f32>(d2.X - d1.X);
        t1.X += t * (t2.X - t1.X);
        if (colors) {
            move(colors[0], colors[3], t);
            move(colors[1], colors[2], t);
        }
        d1.X = c1.X;
    }
    if (c1.Y > d1.Y) {
        const f32 t = static_cast<f32>(c1.Y - d1.Y) / static_cast<f32>(d2.Y - d1.Y);
        t1.Y += t * (t2.Y - t1.Y);
        if (colors) {
            move(colors[0], colors[1], t);
            move(colors[3], colors[2], t);
        }
        d1.Y = c1.Y;
    }
    return true;
}

bool CNullDriver::checkPrimitiveCount(u32 primitiveCount) const
{
    const u32 max = getMaximalPrimitiveCount();
    // A count equal to the limit is still accepted.
    if (primitiveCount <= max)
        return true;
    c8 text[128];
    snprintf(text, sizeof(text), "Could not draw triangles, too many primitives(%u), maxium is %u.",
             primitiveCount, max);
    os::Printer::log(text, ELL_ERROR);
    return false;
}

} // namespace video
} // namespace viz
