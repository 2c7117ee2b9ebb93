/*
 * Generates sphere-map texture coordinates for the vertices from start up to but not including
 * end. The full version reflects the view direction about the normal; the simple one uses only the
 * rotated normal's x and y. Both read strided input through readVector and hand a centred pair to
 * store, which orients it and writes it out. Indices are absolute, so the base pointers refer to
 * vertex 0 even when start is larger.
 */
#include "engine/video/SphereMapTexCoords.h"

#include <cmath>
#include <cstring>

namespace viz
{
namespace video
{

namespace
{

// Strides need not keep elements aligned, so elements are copied.
core::vector3d<f32> readVector(const core::vector3d<f32>* base, u32 stride, u32 i)
{
    // Widening i to 64 bits keeps the byte offset from wrapping at 4 GiB.
    f32 v[3];
    std::memcpy(v, reinterpret_cast<const u8*>(base) + static_cast<u64>(i) * stride, sizeof(v));
    return core::vector3d<f32>(v[0], v[1], v[2]);
}

// (s, t) for a sphere-map coordinate pair (a, b) around the centre, turned
// by the orientation.
void store(core::vector2d<f32>* out, u32 stride, u32 i, f32 a, f32 b,
           E_ORTHO_ORIENTATION orientation)
{
    f32 st[2];
    // For a = 0.25, b = 0.1 the cases give (0.75, 0.6), (0.6, 0.25), (0.75, 0.4) and (0.6, 0.75).
    // Any other orientation leaves the output element as it was.
    switch (orientation) {
    case EOO_0:
        st[0] = 0.5f + a;
        st[1] = 0.5f + b;
        break;
    case EOO_90:
        st[0] = 0.5f + b;
        st[1] = 0.5f - a;
        break;
    case EOO_180:
        st[0] = 0.5f + a;
        st[1] = 0.5f - b;
        break;
    case EOO_270:
        st[0] = 0.5f + b;
        st[1] = 0.5f + a;
        break;
    default:
        return;
    }
    std::memcpy(reinterpret_cast<u8*>(out) + static_cast<u64>(i) * stride, st, sizeof(st));
}

// A zero vector stays zero instead of becoming NaN through division.
void normalizeIfLong(core::vector3d<f32>& v)
{
    const f32 length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    if (length != 0.f)
        v = core::vector3d<f32>(v.X / length, v.Y / length, v.Z / length);
}

} // namespace

void computeSphereMapTexCoords(const core::CMatrix4<f32>& m,
                               const core::CMatrix4<f32>* normalMatrix, u32 start, u32 end,
                               const core::vector3d<f32>* positions, u32 positionStride,
                               const core::vector3d<f32>* normals, u32 normalStride,
                               core::vector2d<f32>* out, u32 outStride,
                               E_ORTHO_ORIENTATION orientation)
{
    for (u32 i = start; i < end; ++i) {
        core::vector3d<f32> e;
        m.transformVect(e, readVector(positions, positionStride, i));
        normalizeIfLong(e);

        core::vector3d<f32> n;
        if (normalMatrix) {
            normalMatrix->rotateVect(n, readVector(normals, normalStride, i));
            normalizeIfLong(n);
        } else {
            // Without a separate normal matrix the result is not normalised, so the reflection
            // below relies on unit normals and on m keeping their length.
            m.rotateVect(n, readVector(normals, normalStride, i));
        }

        const f32 d = 2.f * (e.X * n.X + e.Y * n.Y + e.Z * n.Z);
        const core::vector3d<f32> r(e.X - d * n.X, e.Y - d * n.Y, e.Z - d * n.Z);
        // Scaling by s keeps each offset within -0.5 to 0.5. With e = (0, 0, -1) and n = (0, 0,
        // 1), d is -2, r is (0, 0, 1) and s is 0.25, which lands on the centre (0.5, 0.5).
        const f32 s = 0.5f / std::sqrt(r.X * r.X + r.Y * r.Y + (r.Z + 1.f) * (r.Z + 1.f));
        store(out, outStride, i, r.X * s, r.Y * s, orientation);
    }
}

void computeSimpleSphereMapTexCoords(const core::CMatrix4<f32>& m, u32 start, u32 end,
                                     const core::vector3d<f32>* normals, u32 normalStride,
                                     core::vector2d<f32>* out, u32 outStride, bool normalize,
                                     E_ORTHO_ORIENTATION orientation)
{
    for (u32 i = start; i < end; ++i) {
        core::vector3d<f32> t;
        m.rotateVect(t, readVector(normals, normalStride, i));
        f32 x = t.X, y = t.Y;
        if (normalize) {
            // The length includes Z although only x and y are stored; a normal (0, 3, 4) becomes y
            // = 0.6 and, with EOO_0, the coordinates (0.5, 0.8).
            const f32 length = std::sqrt(t.X * t.X + t.Y * t.Y + t.Z * t.Z);
            if (length != 0.f) {
                x /= length;
                y /= length;
            }
        }
        store(out, outStride, i, 0.5f * x, 0.5f * y, orientation);
    }
}

} // namespace video
} // namespace viz
