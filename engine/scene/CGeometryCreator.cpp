/*
 * Generates meshes for hill planes, terrains, arrows, spheres, cylinders and cones. The shapes
 * made of one buffer fill its vertices and 16-bit indices, settle its box and then pass it to
 * meshOf, which wraps it in a mesh. The terrain instead cuts the height map into blocks, each with
 * a buffer and, given a driver, a texture of its own. The arrow is put together from the cylinder
 * and the cone. A returned mesh carries one reference, which the caller must drop.
 */
#include "engine/scene/CGeometryCreator.h"

#include <cmath>
#include <cstdio>

#include "engine/core/vizMath.h"
#include "engine/os.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/SMesh.h"
#include "engine/scene/meshUtil.h"
#include "engine/video/CImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

const f32 Pi = 3.1415927f;
const f32 TwoPi = 6.2831855f;
const video::SColor White(0xFFFFFFFF);

// Hands the filled buffer to a new mesh, which then holds its only reference.
SMesh* meshOf(SMeshBuffer* buffer)
{
    SMesh* mesh = VIZ_NEW SMesh;
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    // Run last, once the buffer is in the mesh. Callers have the buffer's own box ready before
    // they come here.
    mesh->recalculateBoundingBox();
    return mesh;
}

void addTriangle(core::array<u16>& indices, u32 a, u32 b, u32 c)
{
    // The cast keeps only the low 16 bits, so 65536 would turn into 0. Callers have to keep their
    // indices at 65535 or below; the cylinder and cone do so by limiting their tesselation.
    indices.push_back(static_cast<u16>(a));
    indices.push_back(static_cast<u16>(b));
    indices.push_back(static_cast<u16>(c));
}

// One block of a terrain: w × h vertices from (x, y) of the height map.
SMeshBuffer* terrainBlock(video::IImage* heightmap, const core::dimension2d<f32>& stretchSize,
                          f32 heightFactor, s32 x, s32 y, s32 w, s32 h)
{
    SMeshBuffer* buffer = VIZ_NEW SMeshBuffer;
    buffer->setHardwareMappingHint(EHM_STATIC, EBT_VERTEX_AND_INDEX);
    buffer->Vertices.reallocate(static_cast<u32>(w * h));

    f32 pz = static_cast<f32>(y) * stretchSize.Height;
    // Starts half a step in, so that the coordinates fall on the centres of w by h equal cells:
    // with h = 4 they are 0.125, 0.375, 0.625 and 0.875.
    f32 tv = 0.5f / static_cast<f32>(h);
    for (s32 j = 0; j < h; ++j) {
        f32 px = static_cast<f32>(x) * stretchSize.Width;
        f32 tu = 0.5f / static_cast<f32>(w);
        for (s32 i = 0; i < w; ++i) {
            const video::SColor pixel =
                heightmap->getPixel(static_cast<u32>(x + i), static_cast<u32>(y + j));
            // Integer mean of the three channels, from 0 to 255. Pure red gives 255 / 3 = 85,
            // which the height factor of maxHeight / 255 turns into a third of maxHeight.
            const u32 average = (pixel.getRed() + pixel.getGreen() + pixel.getBlue()) / 3;
            buffer->Vertices.push_back(video::S3DVertex(
                px, static_cast<f32>(average) * heightFactor, pz, 0, 0, 0, White, tu, tv));
            px += stretchSize.Width;
            tu += 1.f / static_cast<f32>(w);
        }
        pz += stretchSize.Height;
        tv += 1.f / static_cast<f32>(h);
    }

    // A block one vertex wide or high has no cells, hence no triangles. It occurs as a remainder:
    // a map 10 wide in blocks of 4 that advance by 3 ends with a block at x = 9 of width 1.
    if (w > 1 && h > 1)
        buffer->Indices.reallocate(static_cast<u32>((w - 1) * (h - 1) * 6));
    for (s32 j = 0; j + 1 < h; ++j) {
        for (s32 i = 0; i + 1 < w; ++i) {
            // Vertices lie row by row, so c + w is the one below c. With w = 3 the first cell
            // gives the triangles 0, 3, 1 and 1, 3, 4.
            const u32 c = static_cast<u32>(j * w + i);
            const u32 W = static_cast<u32>(w);
            addTriangle(buffer->Indices, c, c + W, c + 1);
            addTriangle(buffer->Indices, c + 1, c + W, c + W + 1);
        }
    }
    // The vertices were pushed with zero normals; this needs the finished triangles to fill them
    // in.
    setFlatNormals(buffer);
    return buffer;
}

// Cuts the block's part out of the colour texture into a driver texture.
void textureBlock(SMeshBuffer* buffer, video::IImage* texture, video::IVideoDriver* driver, f32 rw,
                  f32 rh, s32 x, s32 y, s32 w, s32 h, u32 seconds, u32 number)
{
    // Without a driver the block keeps its material untextured.
    if (!driver)
        return;
    // Scales the block from height map pixels to texture pixels. For a texture four times as wide
    // as the map, a block at x = 3 with w = 4 takes 16 pixels from column 12.
    video::IImage* part = VIZ_NEW video::CImage(
        texture,
        core::position2d<s32>(static_cast<s32>(std::floor(rw * static_cast<f32>(x))),
                              static_cast<s32>(std::floor(rh * static_cast<f32>(y)))),
        core::dimension2d<s32>(static_cast<s32>(std::floor(rw * static_cast<f32>(w))),
                               static_cast<s32>(std::floor(rh * static_cast<f32>(h)))));
    c8 name[64];
    // The block number keeps the names within one mesh apart.
    std::snprintf(name, sizeof(name), "terrain%u_%u", seconds, number);
    video::ITexture* made = driver->addTexture(name, part);
    if (made) {
        buffer->Material.setTexture(0, made);
        c8 line[128];
        std::snprintf(line, sizeof(line), "Generated terrain texture (%dx%d): %s",
                      made->getSize().Width, made->getSize().Height, name);
        os::Printer::log(line, ELL_INFORMATION);
    } else {
        os::Printer::log("Could not create terrain texture.", name, ELL_ERROR);
    }
    // Releases this function's reference whether or not the driver made a texture.
    part->drop();
}

// The 2n evenly spaced angles of a cylinder or cone ring.
f32 ringAngle(u32 k, u32 n)
{
    // Amounts to k * Pi / n: with n = 4 the angles are 0, Pi / 4, Pi / 2 and so on, eight in all.
    // The callers loop over 2n values, so n = 0 never gets here.
    const f32 step = 1.f / static_cast<f32>(n);
    const f32 a = static_cast<f32>(k / 2) * step * TwoPi;
    return k % 2 ? a + step * Pi : a;
}

} // namespace

IMesh* CGeometryCreator::createHillPlaneMesh(const core::dimension2d<f32>& tileSize,
                                             const core::dimension2d<u32>& tileCount,
                                             video::SMaterial* material, f32 hillHeight,
                                             const core::dimension2d<f32>& countHills,
                                             const core::dimension2d<f32>& textureRepeatCount)
{
    // A hill count below 0.01, negative ones included, is replaced by one hill on that axis.
    core::dimension2d<f32> hills = countHills;
    if (hills.Width < 0.01f)
        hills.Width = 1.f;
    if (hills.Height < 0.01f)
        hills.Height = 1.f;

    const u32 W = tileCount.Width;
    const u32 H = tileCount.Height;
    const f32 cx = static_cast<f32>(W) * tileSize.Width * 0.5f;
    const f32 cz = static_cast<f32>(H) * tileSize.Height * 0.5f;
    // A tile count of zero would divide by zero, so the step is then 0.
    const f32 stepU = W ? textureRepeatCount.Width / static_cast<f32>(W) : 0.f;
    const f32 stepV = H ? textureRepeatCount.Height / static_cast<f32>(H) : 0.f;

    SMeshBuffer* buffer = VIZ_NEW SMeshBuffer;
    f32 sx = 0.f, u = 0.f;
    for (u32 x = 0; x <= W; ++x) {
        f32 sz = 0.f, v = 0.f;
        for (u32 y = 0; y <= H; ++y) {
            const f32 px = sx - cx;
            const f32 pz = sz - cz;
            f32 h = 0.f;
            // The position runs from -cx to cx, so a hill count of 1 makes the sine's argument run
            // from -Pi to Pi, one full wave across the width. Along the depth the cosine peaks in
            // the middle and is lowest at both edges.
            if (hillHeight != 0.f)
                h = std::sin(px * hills.Width * Pi / cx) * std::cos(pz * hills.Height * Pi / cz) *
                    hillHeight;
            buffer->Vertices.push_back(video::S3DVertex(px, h, pz, 0, 0, 0, White, u, 1.f - v));
            sz += tileSize.Height;
            v += stepV;
        }
        sx += tileSize.Width;
        u += stepU;
    }

    for (u32 x = 0; x < W; ++x) {
        for (u32 y = 0; y < H; ++y) {
            // Vertices are stored column by column, H + 1 to a column. With H = 2 the tile x = 1,
            // y = 0 starts at 3 and gives the triangles 3, 4, 6 and 4, 7, 6.
            const u32 c = x * (H + 1) + y;
            addTriangle(buffer->Indices, c, c + 1, c + H + 1);
            addTriangle(buffer->Indices, c + 1, c + H + 2, c + H + 1);
        }
    }
    // Needs both the vertices and the triangles, as the normals were left at zero above.
    setFlatNormals(buffer);

    if (material)
        buffer->Material = *material;
    buffer->recalculateBoundingBox();
    return meshOf(buffer);
}

IMesh* CGeometryCreator::createTerrainMesh(video::IImage* texture, video::IImage* heightmap,
                                           const core::dimension2d<f32>& stretchSize, f32 maxHeight,
                                           video::IVideoDriver* driver,
                                           const core::dimension2d<s32>& defaultVertexBlockSize,
                                           bool debugBorders)
{
    // Either image missing, or a height map without area, gives null before anything is allocated.
    if (!texture || !heightmap)
        return nullptr;
    const s32 W = heightmap->getDimension().Width;
    const s32 H = heightmap->getDimension().Height;
    if (W <= 0 || H <= 0)
        return nullptr;

    SMesh* mesh = VIZ_NEW SMesh;
    const u32 seconds = os::Timer::getRealTime() / 1000;
    const f32 rw = static_cast<f32>(texture->getDimension().Width) / static_cast<f32>(W);
    const f32 rh = static_cast<f32>(texture->getDimension().Height) / static_cast<f32>(H);
    const f32 heightFactor = maxHeight / 255.f;
    // Blocks of one vertex would never advance.
    const s32 bw = defaultVertexBlockSize.Width < 2 ? 2 : defaultVertexBlockSize.Width;
    const s32 bh = defaultVertexBlockSize.Height < 2 ? 2 : defaultVertexBlockSize.Height;
    // Neighbouring blocks normally share their border vertices, which closes the surface: blocks
    // of 4 start at 0, 3, 6. With debugBorders they start at 0, 4, 8, and the strip between
    // vertices 3 and 4 stays open, showing the borders.
    const s32 advanceX = debugBorders ? bw : bw - 1;
    const s32 advanceY = debugBorders ? bh : bh - 1;

    for (s32 y = 0; y < H; y += advanceY) {
        for (s32 x = 0; x < W; x += advanceX) {
            const s32 w = bw < W - x ? bw : W - x;
            const s32 h = bh < H - y ? bh : H - y;
            SMeshBuffer* buffer = terrainBlock(heightmap, stretchSize, heightFactor, x, y, w, h);
            // The mesh's buffer count before adding serves as the block number, so it runs 0, 1, 2
            // and so on.
            textureBlock(buffer, texture, driver, rw, rh, x, y, w, h, seconds,
                         mesh->getMeshBufferCount());
            buffer->recalculateBoundingBox();
            mesh->addMeshBuffer(buffer);
            buffer->drop();
        }
    }
    mesh->recalculateBoundingBox();
    return mesh;
}

IMesh* CGeometryCreator::createArrowMesh(u32 tesselationCylinder, u32 tesselationCone, f32 height,
                                         f32 cylinderHeight, f32 widthCylinder, f32 widthCone,
                                         video::SColor colorCylinder, video::SColor colorCone)
{
    // The cast holds because createCylinderMesh returns what meshOf made, an SMesh. The cylinder
    // is left open at the top, where the base of the cone comes to lie.
    SMesh* mesh = static_cast<SMesh*>(createCylinderMesh(
        widthCylinder, cylinderHeight, tesselationCylinder, colorCylinder, false));
    IMesh* cone = createConeMesh(widthCone, height - cylinderHeight, tesselationCone, colorCone,
                                 colorCylinder);
    for (u32 b = 0; b < cone->getMeshBufferCount(); ++b) {
        IMeshBuffer* buffer = cone->getMeshBuffer(b);
        // The cone is built with its base at height 0 and lifted onto the cylinder. With height 10
        // and cylinderHeight 6 it is 4 long and its tip ends at 10. The box must be recalculated
        // after the move.
        for (u32 i = 0; i < buffer->getVertexCount(); ++i)
            buffer->getPosition(i).Y += cylinderHeight;
        buffer->recalculateBoundingBox();
        mesh->addMeshBuffer(buffer);
    }
    // Only after its buffers were added to the other mesh, which keeps them alive.
    cone->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

IMesh* CGeometryCreator::createSphereMesh(f32 radius, u32 polyCountX, u32 polyCountY)
{
    if (polyCountX < 2)
        polyCountX = 2;
    if (polyCountY < 2)
        polyCountY = 2;
    // 16-bit indices; the rule may need a second round for extreme counts.
    while (static_cast<u64>(polyCountX) * polyCountY > 32767) {
        // For 300 by 200 the product is 60000, so the X count becomes 32767 / 200 - 1 = 162, and
        // 162 * 200 = 32400 passes. The larger count is the one reduced.
        if (polyCountX > polyCountY)
            polyCountX = 32767 / polyCountY - 1;
        else
            polyCountY = 32767 / (polyCountX + 1);
        if (polyCountX < 2)
            polyCountX = 2;
        if (polyCountY < 2)
            polyCountY = 2;
    }
    const u32 X = polyCountX;
    const u32 Y = polyCountY;
    // A ring has one vertex more than its segments, for the seam.
    const u32 pitch = X + 1;

    SMeshBuffer* buffer = VIZ_NEW SMeshBuffer;
    // Sized up front because both arrays are then written by index. Each ring takes X + 1 vertices
    // and the poles two more: X = 4, Y = 3 gives 17.
    buffer->Vertices.set_used(pitch * Y + 2);
    // The bands between rings take 6X(Y - 1) indices and the two caps 6X together, 6XY in total.
    // The writes below must add up to exactly this.
    buffer->Indices.set_used(X * Y * 6);
    const video::SColor color(100, 255, 255, 255);

    const f64 angleX = static_cast<f64>(TwoPi / static_cast<f32>(X));
    const f64 angleY = static_cast<f64>(Pi / static_cast<f32>(Y));
    u32 i = 0;
    f64 ay = 0;
    for (u32 y = 0; y < Y; ++y) {
        // Advanced before use, so the first ring lies one step below the top pole, which has its
        // own vertex.
        ay += angleY;
        const f64 sinay = std::sin(ay);
        f64 axz = 0;
        for (u32 xz = 0; xz < X; ++xz) {
            const core::vector3d<f32> pos(static_cast<f32>(radius * std::cos(axz) * sinay),
                                          static_cast<f32>(radius * std::cos(ay)),
                                          static_cast<f32>(radius * std::sin(axz) * sinay));
            core::vector3d<f32> normal(pos);
            normal.normalize();
            f32 tu = 0.5f;
            // Only the first ring works out u; later rings copy it from the vertex directly above,
            // so the columns stay aligned.
            if (y == 0) {
                if (normal.Y != -1.f && normal.Y != 1.f) {
                    f64 c = normal.X / sinay;
                    // Rounding can push the quotient just past 1 or -1, where acos would return
                    // NaN.
                    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
                    tu = static_cast<f32>(std::acos(c) * 0.5 / core::PI64);
                }
                // acos covers only half the circle, giving 0 to 0.5, so the half with negative Z
                // is mirrored. At three quarters of the way round it gives 0.25, which becomes
                // 0.75.
                if (normal.Z < 0.f)
                    tu = 1.f - tu;
            } else {
                tu = buffer->Vertices[i - pitch].TCoords.X;
            }
            buffer->Vertices[i] = video::S3DVertex(
                pos, normal, color, core::vector2d<f32>(tu, static_cast<f32>(ay / core::PI64)));
            ++i;
            axz += angleX;
        }
        // The seam repeats the ring's first vertex at u = 1.
        buffer->Vertices[i] = buffer->Vertices[i - X];
        // Without this the last column would run from near 1 back to the first vertex's u.
        buffer->Vertices[i].TCoords.X = 1.f;
        ++i;
    }
    const u32 top = pitch * Y;
    const u32 bottom = top + 1;
    buffer->Vertices[top] = video::S3DVertex(0.f, radius, 0.f, 0.f, 1.f, 0.f, color, 0.5f, 0.f);
    buffer->Vertices[bottom] =
        video::S3DVertex(0.f, -radius, 0.f, 0.f, -1.f, 0.f, color, 0.5f, 1.f);

    u16* out = buffer->Indices.pointer();
    u32 n = 0;
    auto put = [&](u32 a, u32 b, u32 c) {
        out[n++] = static_cast<u16>(a);
        out[n++] = static_cast<u16>(b);
        out[n++] = static_cast<u16>(c);
    };
    u32 level = 0;
    // Joins each ring to the next with two triangles per segment; level is the index of the upper
    // ring's first vertex.
    for (u32 p1 = 0; p1 + 1 < Y; ++p1) {
        for (u32 p2 = 0; p2 + 1 < X; ++p2) {
            const u32 c = level + p2;
            put(c + pitch, c, c + 1);
            put(c + pitch, c + 1, c + 1 + pitch);
        }
        // The last segment ends at level + X, the seam vertex, and not at the ring's start.
        put(level + X - 1 + pitch, level + X - 1, level + X);
        put(level + X - 1 + pitch, level + X, level + X + pitch);
        level += pitch;
    }
    const u32 last = (Y - 1) * pitch;
    for (u32 p2 = 0; p2 + 1 < X; ++p2) {
        put(top, p2 + 1, p2);
        put(last + p2, last + p2 + 1, bottom);
    }
    put(top, X, X - 1);
    put(last + X - 1, last, bottom);

    // Built from the radius and not from the vertices, which may miss the extremes: with X = 3 the
    // lowest x reached is only half the radius.
    core::aabbox3d<f32> box(buffer->Vertices[bottom].Pos);
    box.addInternalPoint(buffer->Vertices[top].Pos);
    box.addInternalPoint(radius, 0.f, 0.f);
    box.addInternalPoint(-radius, 0.f, 0.f);
    box.addInternalPoint(0.f, 0.f, radius);
    box.addInternalPoint(0.f, 0.f, -radius);
    buffer->BoundingBox = box;
    return meshOf(buffer);
}

IMesh* CGeometryCreator::createCylinderMesh(f32 radius, f32 length, u32 tesselation,
                                            const video::SColor& color, bool closeTop, f32 oblique)
{
    // 16-bit indices hold at most 4n + 2 vertices.
    const u32 n = tesselation > 16383 ? 16383 : tesselation;
    const u32 ring = 2 * n;
    SMeshBuffer* buffer = VIZ_NEW SMeshBuffer;
    buffer->Vertices.reallocate(4 * n + (closeTop ? 2 : 1));
    // The side takes 12n indices and each end 6n. With n = 8 and a closed top that is 192 indices,
    // for 34 vertices.
    buffer->Indices.reallocate((closeTop ? 12 : 9) * n * 2);

    f32 u = 0.f;
    // With n = 0 the loops do nothing and only the centre vertices remain; the test avoids
    // dividing by zero.
    const f32 stepU = n ? 1.f / static_cast<f32>(n) * 0.5f : 0.f;
    for (u32 k = 0; k < ring; ++k) {
        const f32 a = ringAngle(k, n);
        core::vector3d<f32> bottomPos(radius * std::cos(a), 0.f, radius * std::sin(a));
        core::vector3d<f32> topPos(bottomPos.X + oblique, length, bottomPos.Z);
        // Bottom and top vertices alternate, so point k has its bottom at 2k and its top at 2k +
        // 1. normalize changes its object, hence the copy.
        buffer->Vertices.push_back(video::S3DVertex(bottomPos,
                                                    core::vector3d<f32>(bottomPos).normalize(),
                                                    color, core::vector2d<f32>(u, 0.f)));
        buffer->Vertices.push_back(video::S3DVertex(topPos, core::vector3d<f32>(topPos).normalize(),
                                                    color, core::vector2d<f32>(u, 1.f)));
        u += stepU;
    }
    for (u32 k = 0; k < ring; ++k) {
        // The modulo closes the ring: with n = 8, point 15 is joined to point 0.
        const u32 next = (k + 1) % ring;
        addTriangle(buffer->Indices, 2 * next, 2 * k, 2 * k + 1);
        addTriangle(buffer->Indices, 2 * next, 2 * k + 1, 2 * next + 1);
    }

    // Right only because the ring loop pushed exactly 4n vertices. The top centre counts on this
    // vertex being pushed before it.
    const u32 bottomCentre = 4 * n;
    buffer->Vertices.push_back(video::S3DVertex(0, 0, 0, 0, -1, 0, color, 1, 1));
    for (u32 k = 0; k < ring; ++k)
        addTriangle(buffer->Indices, bottomCentre, 2 * k, 2 * ((k + 1) % ring));

    if (closeTop) {
        const u32 topCentre = 4 * n + 1;
        buffer->Vertices.push_back(video::S3DVertex(oblique, length, 0, 0, 1, 0, color, 0, 0));
        for (u32 k = 0; k < ring; ++k)
            addTriangle(buffer->Indices, 2 * k + 1, topCentre, 2 * ((k + 1) % ring) + 1);
    }
    buffer->recalculateBoundingBox();
    return meshOf(buffer);
}

IMesh* CGeometryCreator::createConeMesh(f32 radius, f32 length, u32 tesselation,
                                        const video::SColor& colorTop,
                                        const video::SColor& colorBottom, f32 oblique)
{
    // 16-bit indices hold at most 2n + 2 vertices.
    const u32 n = tesselation > 32767 ? 32767 : tesselation;
    // The ring comes first, then the tip, then the base centre: with n = 4 these are 0 to 7, 8 and
    // 9.
    const u32 ring = 2 * n;
    SMeshBuffer* buffer = VIZ_NEW SMeshBuffer;
    for (u32 k = 0; k < ring; ++k) {
        const f32 a = ringAngle(k, n);
        const core::vector3d<f32> pos(radius * std::cos(a), 0.f, radius * std::sin(a));
        buffer->Vertices.push_back(video::S3DVertex(pos, core::vector3d<f32>(pos).normalize(),
                                                    colorTop, core::vector2d<f32>(0.f, 0.f)));
    }
    const u32 apex = ring;
    buffer->Vertices.push_back(video::S3DVertex(oblique, length, 0, 0, 1, 0, colorTop, 0, 0));
    for (u32 k = 0; k < ring; ++k)
        addTriangle(buffer->Indices, k, apex, (k + 1) % ring);

    const u32 base = ring + 1;
    // The base shares its rim vertices with the side, so colorBottom is set on the centre alone
    // and the rim keeps colorTop.
    buffer->Vertices.push_back(video::S3DVertex(0, 0, 0, 0, -1, 0, colorBottom, 0, 0));
    for (u32 k = 0; k < ring; ++k)
        addTriangle(buffer->Indices, base, k, (k + 1) % ring);

    buffer->recalculateBoundingBox();
    return meshOf(buffer);
}

} // namespace scene
} // namespace viz
