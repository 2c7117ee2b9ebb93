/*
 * Edits meshes in place and builds converted copies of them. The in-place methods walk the
 * buffers, change vertices or indices, and where positions move they recompute each buffer's box
 * before joining the boxes into the mesh's. The copying methods go through rebuild, which asks a
 * callback for one new buffer per source buffer and collects the results in a new mesh. Vertex
 * layouts are resolved at run time by withVertexType, which hands control to code compiled for the
 * matching record type.
 */
#include "engine/scene/CMeshManipulator.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/os.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "engine/scene/meshUtil.h"

namespace viz
{
namespace scene
{

namespace
{

typedef core::vector3d<f32> vec3;
typedef core::vector2d<f32> vec2;

// Calls f with a value of the buffer's vertex record type; false for a
// layout that is not one of the three records.
template <class F> bool withVertexType(video::E_VERTEX_TYPE type, F&& f)
{
    switch (type) {
    case video::EVT_STANDARD:
        f(video::S3DVertex());
        return true;
    case video::EVT_2TCOORDS:
        f(video::S3DVertex2TCoords());
        return true;
    case video::EVT_TANGENTS:
        f(video::S3DVertexTangents());
        return true;
    default:
        return false;
    }
}

template <class T> const T* verticesOf(const IMeshBuffer* buffer)
{
    return static_cast<const T*>(buffer->getVertices());
}

// Every vertex of a buffer of the three records, as its S3DVertex part.
template <class F> void forEachVertex(IMeshBuffer* buffer, F&& f)
{
    const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
    // A pitch of zero means there is no known record size to step by, so the buffer is left
    // untouched.
    if (!pitch)
        return;
    u8* v = static_cast<u8*>(buffer->getVertices());
    // The index is widened before the multiplication, so the byte offset is computed in size_t and
    // does not wrap at 32 bits where size_t is wider. Stepping by the pitch, not by
    // sizeof(S3DVertex), keeps the walk aligned with the larger records.
    for (u32 i = 0; i < buffer->getVertexCount(); ++i)
        f(*reinterpret_cast<video::S3DVertex*>(v + static_cast<size_t>(i) * pitch));
}

// Interior angle at the corner between the sides of lengths b and c with
// the opposite side a; a degenerate corner weighs nothing.
f32 cornerAngle(f32 a, f32 b, f32 c)
{
    if (b == 0.f || c == 0.f)
        return 0.f;
    f32 cosine = (b * b + c * c - a * a) / (2.f * b * c);
    // Rounding can push the cosine of a nearly flat triangle just outside -1 to 1, where acos
    // would return NaN and spoil every sum the weight enters.
    cosine = cosine < -1.f ? -1.f : (cosine > 1.f ? 1.f : cosine);
    return std::acos(cosine);
}

// Angle weights of the corners p0, p1, p2 (1 each without weighting).
void cornerWeights(const vec3& p0, const vec3& p1, const vec3& p2, bool angleWeighted, f32* w)
{
    if (!angleWeighted) {
        w[0] = w[1] = w[2] = 1.f;
        return;
    }
    // Each side is named after the corner it faces: a faces p0, b faces p1 and c faces p2. The
    // calls below pass the facing side first, and swapping the arguments would give a corner
    // another corner's angle.
    const f32 a = p1.getDistanceFrom(p2);
    const f32 b = p0.getDistanceFrom(p2);
    const f32 c = p0.getDistanceFrom(p1);
    w[0] = cornerAngle(a, b, c);
    w[1] = cornerAngle(b, a, c);
    w[2] = cornerAngle(c, a, b);
}

// Calls f with every buffer of the mesh; nothing for a null mesh.
template <class F> void forEachBuffer(IMesh* mesh, F&& f)
{
    for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
        f(mesh->getMeshBuffer(b));
}

// The mesh's box from its buffers' boxes, (-1,-1,-1)-(1,1,1) without any.
void joinBufferBoxes(IMesh* mesh)
{
    core::aabbox3d<f32> box;
    if (mesh->getMeshBufferCount()) {
        box = mesh->getMeshBuffer(0)->getBoundingBox();
        for (u32 b = 1; b < mesh->getMeshBufferCount(); ++b)
            box.addInternalBox(mesh->getMeshBuffer(b)->getBoundingBox());
    }
    mesh->setBoundingBox(box);
}

// Copies only the S3DVertex part. Whatever else the target record has, such as tangents, stays as
// its constructor leaves it, and extra fields of the source are lost. The unnamed pointer
// parameter exists only to select the overload.
template <class T> T convertVertex(const video::S3DVertex& v, const T*)
{
    T out;
    static_cast<video::S3DVertex&>(out) = v;
    return out;
}

// A two-coordinate vertex keeps everything; others lose the normal and
// repeat their texture coordinate.
video::S3DVertex2TCoords convertVertex(const video::S3DVertex& v, const video::S3DVertex2TCoords*)
{
    video::S3DVertex2TCoords out;
    static_cast<video::S3DVertex&>(out) = v;
    out.Normal.set(0, 0, 0);
    out.TCoords2 = v.TCoords;
    return out;
}

// Source vertex i of a buffer of record Src as a record of Dst.
template <class Dst, class Src> Dst vertexAs(const Src& v)
{
    if constexpr (std::is_same<Dst, Src>::value)
        return v;
    else
        return convertVertex(v, static_cast<const Dst*>(nullptr));
}

// Takes over the material and the box only. Vertices, indices, mapping hints and change counters
// are left to the caller, who also holds the new buffer's reference.
template <class T> CMeshBuffer<T>* newBufferLike(const IMeshBuffer* source)
{
    CMeshBuffer<T>* buffer = VIZ_NEW CMeshBuffer<T>;
    buffer->Material = source->getMaterial();
    buffer->BoundingBox = source->getBoundingBox();
    return buffer;
}

// A mesh of one new buffer per source buffer; make returns null for a
// buffer it leaves out.
template <class Make> SMesh* rebuild(IMesh* mesh, Make&& make)
{
    if (!mesh)
        return nullptr;
    SMesh* result = VIZ_NEW SMesh;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        IMeshBuffer* made = make(mesh->getMeshBuffer(b));
        if (made) {
            result->addMeshBuffer(made);
            // Gives up the creating reference, so from here on the buffer's lifetime rests on the
            // result mesh's hold on it.
            made->drop();
        }
    }
    result->BoundingBox = mesh->getBoundingBox();
    return result;
}

// One vertex per index of whole, in-range triangles, as records of Dst.
template <class Dst> CMeshBuffer<Dst>* uniqueVertices(const IMeshBuffer* source)
{
    CMeshBuffer<Dst>* buffer = nullptr;
    withVertexType(source->getVertexType(), [&](auto tag) {
        typedef decltype(tag) Src;
        const Src* v = verticesOf<Src>(source);
        buffer = newBufferLike<Dst>(source);
        buffer->Vertices.reallocate(source->getIndexCount());
        buffer->Indices.reallocate(source->getIndexCount());
        forEachTriangle(source, [&](u32 a, u32 b, u32 c) {
            for (u32 i : {a, b, c}) {
                // The index is pushed before the vertex, since the size at this moment is the
                // position the new vertex is about to take.
                buffer->Indices.push_back(static_cast<u16>(buffer->Vertices.size()));
                buffer->Vertices.push_back(vertexAs<Dst>(v[i]));
            }
        });
    });
    return buffer;
}

// The bound is inclusive, so a tolerance of zero still accepts equal values. A NaN on either side
// makes the comparison false, so a vertex with a NaN coordinate is never merged.
bool near(f32 a, f32 b, f32 t)
{
    return std::fabs(a - b) <= t;
}

bool near(const vec3& a, const vec3& b, f32 t)
{
    return near(a.X, b.X, t) && near(a.Y, b.Y, t) && near(a.Z, b.Z, t);
}

bool near(const vec2& a, const vec2& b, f32 t)
{
    return near(a.X, b.X, t) && near(a.Y, b.Y, t);
}

// The caller's tolerance covers position and normal. Texture coordinates have a small fixed
// tolerance and colours must be identical, so raising the tolerance does not merge vertices across
// a texture seam or a colour edge.
bool weldMatch(const video::S3DVertex& a, const video::S3DVertex& b, f32 t)
{
    return near(a.Pos, b.Pos, t) && near(a.Normal, b.Normal, t) &&
           near(a.TCoords, b.TCoords, 0.000001f) && a.Color == b.Color;
}

bool weldMatch(const video::S3DVertex2TCoords& a, const video::S3DVertex2TCoords& b, f32 t)
{
    return weldMatch(static_cast<const video::S3DVertex&>(a),
                     static_cast<const video::S3DVertex&>(b), t) &&
           near(a.TCoords2, b.TCoords2, 0.000001f);
}

// Tangent and binormal are directions like the normal, so they share its tolerance t.
bool weldMatch(const video::S3DVertexTangents& a, const video::S3DVertexTangents& b, f32 t)
{
    return weldMatch(static_cast<const video::S3DVertex&>(a),
                     static_cast<const video::S3DVertex&>(b), t) &&
           near(a.Tangent, b.Tangent, t) && near(a.Binormal, b.Binormal, t);
}

/* Finds, for each vertex, the first earlier vertex it matches. Positions go
   into cells twice the tolerance wide, so a match lies in one of the 27
   cells around a vertex; among the candidates there the lowest index wins,
   as a scan of every earlier vertex would find. */
class CWeldGrid
{
public:
    // With a tolerance of 0.5 a cell is 1 wide: positions 0.9 and 1.4 match and lie in the
    // neighbouring cells 0 and 1. A zero or negative tolerance gives no usable width, so cells of
    // 1 are used, and weldMatch still decides what matches.
    CWeldGrid(f32 tolerance) : Cell(tolerance > 0.f ? 2.0 * tolerance : 1.0) {}

    //! False when a coordinate is too large for the cells.
    bool key(const vec3& p, s64* k) const
    {
        const f64 c[3] = {p.X / Cell, p.Y / Cell, p.Z / Cell};
        for (int i = 0; i < 3; ++i) {
            // The limit counts cells, not units. At a tolerance of 0.000001 a cell is 0.000002
            // wide, so coordinates beyond about 2 already fail. It also keeps the conversion to
            // s64 in range and rejects NaN and infinity.
            if (!std::isfinite(c[i]) || std::fabs(c[i]) > 1e6)
                return false;
            k[i] = static_cast<s64>(std::floor(c[i]));
        }
        return true;
    }

    // Different cells may share a hash value. That only adds candidates to a search, since
    // weldMatch has the final word on every pair. The casts to unsigned make negative cell numbers
    // wrap in a defined way.
    static u64 hash(s64 x, s64 y, s64 z)
    {
        return (static_cast<u64>(x) * 73856093u) ^ (static_cast<u64>(y) * 19349663u) ^
               (static_cast<u64>(z) * 83492791u);
    }

    // Lists the vertices of each cell by index, including vertices that were merged into an
    // earlier one.
    std::unordered_map<u64, std::vector<u32>> Cells;
    f64 Cell;
};

// Builds a buffer in which each vertex that matches an earlier one is replaced by it. Vertices are
// visited in order, map records the new index for each old one, and the source indices are
// translated through map at the end. Kept vertices stay in their original relative order.
template <class T> CMeshBuffer<T>* weldBuffer(const IMeshBuffer* source, f32 tolerance)
{
    const T* v = verticesOf<T>(source);
    const u32 count = source->getVertexCount();
    CMeshBuffer<T>* buffer = newBufferLike<T>(source);
    buffer->Vertices.reallocate(count);
    buffer->Indices.reallocate(source->getIndexCount());
    buffer->MappingHint_Vertex = source->getHardwareMappingHint_Vertex();
    buffer->MappingHint_Index = source->getHardwareMappingHint_Index();

    std::vector<u32> map(count);
    CWeldGrid grid(tolerance);
    // Vertices outside the cells, compared one by one.
    std::vector<u32> loose;
    for (u32 i = 0; i < count; ++i) {
        // A value of i means no match yet. Only a lower index can replace it, so found ends as the
        // earliest match whatever order the cells are searched in.
        u32 found = i;
        s64 k[3];
        if (grid.key(v[i].Pos, k)) {
            for (s64 dx = -1; dx <= 1; ++dx)
                for (s64 dy = -1; dy <= 1; ++dy)
                    for (s64 dz = -1; dz <= 1; ++dz) {
                        auto cell =
                            grid.Cells.find(CWeldGrid::hash(k[0] + dx, k[1] + dy, k[2] + dz));
                        if (cell == grid.Cells.end())
                            continue;
                        for (u32 j : cell->second)
                            if (j < found && weldMatch(v[i], v[j], tolerance))
                                found = j;
                    }
            grid.Cells[CWeldGrid::hash(k[0], k[1], k[2])].push_back(i);
            // A vertex inside the cell limit can lie within tolerance of one just outside it, so
            // the loose vertices have to be checked as well.
            for (u32 j : loose)
                if (j < found && weldMatch(v[i], v[j], tolerance))
                    found = j;
        } else {
            // Assigning found ends the loop, since j is then no longer below it, and the first hit
            // is the lowest index. This scan covers all earlier vertices, so its cost grows with
            // the square of the number of loose ones.
            for (u32 j = 0; j < found; ++j)
                if (weldMatch(v[i], v[j], tolerance))
                    found = j;
            loose.push_back(i);
        }
        if (found == i) {
            map[i] = buffer->Vertices.size();
            buffer->Vertices.push_back(v[i]);
        } else {
            // The match may itself have been merged, so its mapped index is used. Matches
            // therefore chain: with tolerance 1 and positions 0, 0.8 and 1.6 along an axis, the
            // third vertex matches the second, which maps to the first, and all three become one
            // although the ends are 1.6 apart.
            map[i] = map[found];
        }
    }
    for (u32 i = 0; i < source->getIndexCount(); ++i) {
        const u32 index = indexAt(source, i);
        buffer->Indices.push_back(static_cast<u16>(index < count ? map[index] : index));
    }
    return buffer;
}

} // namespace

CMeshManipulator::CMeshManipulator()
{}

// Reverses the winding of each triangle by swapping its last two indices, so 0,1,2 becomes 0,2,1.
// Vertex normals are not changed; recalculate them if they should follow the new winding.
void CMeshManipulator::flipSurfaces(IMesh* mesh) const
{
    forEachBuffer(mesh, [](IMeshBuffer* buffer) {
        // Rounds down to whole triangles: 8 indices give 6, so the last two stay as they are and
        // the swap never reads past the end.
        const u32 count = buffer->getIndexCount() / 3 * 3;
        if (buffer->getIndexType() == video::EIT_32BIT) {
            u32* indices = reinterpret_cast<u32*>(buffer->getIndices());
            for (u32 i = 0; i < count; i += 3)
                std::swap(indices[i + 1], indices[i + 2]);
        } else {
            u16* indices = buffer->getIndices();
            for (u32 i = 0; i < count; i += 3)
                std::swap(indices[i + 1], indices[i + 2]);
        }
    });
}

void CMeshManipulator::setVertexColorAlpha(IMesh* mesh, s32 alpha) const
{
    if (!mesh)
        return;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
        forEachVertex(mesh->getMeshBuffer(b),
                      [alpha](video::S3DVertex& v) { v.Color.setAlpha(static_cast<u32>(alpha)); });
}

void CMeshManipulator::setVertexColors(IMesh* mesh, video::SColor color) const
{
    forEachBuffer(mesh, [color](IMeshBuffer* buffer) {
        forEachVertex(buffer, [color](video::S3DVertex& v) { v.Color = color; });
    });
}

void CMeshManipulator::recalculateNormals(IMesh* mesh, bool smooth, bool angleWeighted) const
{
    forEachBuffer(mesh,
                  [&](IMeshBuffer* buffer) { recalculateNormals(buffer, smooth, angleWeighted); });
}

void CMeshManipulator::recalculateNormals(IMeshBuffer* buffer, bool smooth,
                                          bool angleWeighted) const
{
    if (!buffer)
        return;
    if (!smooth) {
        setFlatNormals(buffer);
        return;
    }
    // The old normals must be cleared first, because the triangles below add to whatever is
    // stored.
    for (u32 i = 0; i < buffer->getVertexCount(); ++i)
        buffer->getNormal(i).set(0, 0, 0);
    // Each triangle adds its face normal to its three corners. Blending follows shared indices,
    // not shared positions, so two vertices at the same place with different indices keep a hard
    // edge between them. With angle weighting, a right isosceles triangle counts half as much at
    // its two acute corners as at its right angle.
    forEachTriangle(buffer, [&](u32 a, u32 b, u32 c) {
        const vec3& p0 = buffer->getPosition(a);
        const vec3& p1 = buffer->getPosition(b);
        const vec3& p2 = buffer->getPosition(c);
        const vec3 n = faceNormal(p0, p1, p2);
        f32 w[3];
        cornerWeights(p0, p1, p2, angleWeighted, w);
        buffer->getNormal(a) += n * w[0];
        buffer->getNormal(b) += n * w[1];
        buffer->getNormal(c) += n * w[2];
    });
    for (u32 i = 0; i < buffer->getVertexCount(); ++i)
        buffer->getNormal(i).normalize();
}

void CMeshManipulator::scale(IMesh* mesh, const core::vector3d<f32>& factor) const
{
    if (!mesh)
        return;
    // Buffers go first, because each call renews the box that joinBufferBoxes then reads. The same
    // order holds in transform.
    forEachBuffer(mesh, [&](IMeshBuffer* buffer) { scale(buffer, factor); });
    joinBufferBoxes(mesh);
}

void CMeshManipulator::scale(IMeshBuffer* buffer, const core::vector3d<f32>& factor) const
{
    if (!buffer)
        return;
    // Only positions are multiplied; normals keep their values.
    for (u32 i = 0; i < buffer->getVertexCount(); ++i)
        buffer->getPosition(i) *= factor;
    core::aabbox3d<f32> box;
    boxOfPositions(buffer, box);
    buffer->setBoundingBox(box);
}

void CMeshManipulator::scaleTCoords(IMesh* mesh, const core::vector2d<f32>& factor, u32 level) const
{
    forEachBuffer(mesh, [&](IMeshBuffer* buffer) { scaleTCoords(buffer, factor, level); });
}

void CMeshManipulator::scaleTCoords(IMeshBuffer* buffer, const core::vector2d<f32>& factor,
                                    u32 level) const
{
    // Levels count from 1, so level 0 selects nothing. Level 1 is the first coordinate set,
    // present in all three records; any higher level means the second set and has no effect on
    // other layouts.
    if (!buffer || level == 0)
        return;
    if (level == 1) {
        for (u32 i = 0; i < buffer->getVertexCount(); ++i)
            buffer->getTCoords(i, 0) *= factor;
        return;
    }
    if (buffer->getVertexType() != video::EVT_2TCOORDS)
        return;
    auto* v = static_cast<video::S3DVertex2TCoords*>(buffer->getVertices());
    for (u32 i = 0; i < buffer->getVertexCount(); ++i)
        v[i].TCoords2 *= factor;
}

void CMeshManipulator::transform(IMesh* mesh, const core::CMatrix4<f32>& m) const
{
    if (!mesh)
        return;
    forEachBuffer(mesh, [&](IMeshBuffer* buffer) { transform(buffer, m); });
    joinBufferBoxes(mesh);
}

void CMeshManipulator::transform(IMeshBuffer* buffer, const core::CMatrix4<f32>& m) const
{
    if (!buffer || !buffer->getVertexCount())
        return;
    for (u32 i = 0; i < buffer->getVertexCount(); ++i) {
        vec3& p = buffer->getPosition(i);
        // Treats the position as a row vector, with the translation in elements 12 to 14. All
        // three sums are evaluated before set stores anything, so the later ones still see the old
        // coordinates.
        p.set(p.X * m[0] + p.Y * m[4] + p.Z * m[8] + m[12],
              p.X * m[1] + p.Y * m[5] + p.Z * m[9] + m[13],
              p.X * m[2] + p.Y * m[6] + p.Z * m[10] + m[14]);
        vec3& n = buffer->getNormal(i);
        // Leaves out elements 12 to 14, since moving a mesh must not turn its normals. Normalizing
        // removes the length change that a scale in the matrix brings.
        n.set(n.X * m[0] + n.Y * m[4] + n.Z * m[8], n.X * m[1] + n.Y * m[5] + n.Z * m[9],
              n.X * m[2] + n.Y * m[6] + n.Z * m[10]);
        n.normalize();
    }
    core::aabbox3d<f32> box;
    boxOfPositions(buffer, box);
    buffer->setBoundingBox(box);
}

// Copies vertices with their full record, so tangents and second coordinates survive, and carries
// over mapping hints and change counters. Buffers of another layout are left out.
SMesh* CMeshManipulator::createMeshCopy(IMesh* mesh) const
{
    return rebuild(mesh, [](IMeshBuffer* source) -> IMeshBuffer* {
        IMeshBuffer* made = nullptr;
        withVertexType(source->getVertexType(), [&](auto tag) {
            typedef decltype(tag) T;
            CMeshBuffer<T>* buffer = newBufferLike<T>(source);
            const T* v = verticesOf<T>(source);
            buffer->Vertices.reallocate(source->getVertexCount());
            for (u32 i = 0; i < source->getVertexCount(); ++i)
                buffer->Vertices.push_back(v[i]);
            buffer->Indices.reallocate(source->getIndexCount());
            for (u32 i = 0; i < source->getIndexCount(); ++i)
                buffer->Indices.push_back(static_cast<u16>(indexAt(source, i)));
            buffer->MappingHint_Vertex = source->getHardwareMappingHint_Vertex();
            buffer->MappingHint_Index = source->getHardwareMappingHint_Index();
            buffer->ChangedID_Vertex = source->getChangedID_Vertex();
            buffer->ChangedID_Index = source->getChangedID_Index();
            made = buffer;
        });
        return made;
    });
}

void CMeshManipulator::makePlanarTextureMapping(IMesh* mesh, f32 resolution) const
{
    forEachBuffer(mesh, [&](IMeshBuffer* buffer) {
        forEachTriangle(buffer, [&](u32 i0, u32 i1, u32 i2) {
            vec3 n = faceNormal(buffer->getPosition(i0), buffer->getPosition(i1),
                                buffer->getPosition(i2));
            // Taking absolute values lets opposite faces choose the same projection plane.
            n.set(std::fabs(n.X), std::fabs(n.Y), std::fabs(n.Z));
            for (u32 i : {i0, i1, i2}) {
                const vec3& p = buffer->getPosition(i);
                vec2& tc = buffer->getTCoords(i, 0);
                // Projects along the dominant axis of the face normal. For a normal of (0,1,0) and
                // a resolution of 0.001, the point (500,7,250) gets (0.5,0.25). A tie for the
                // largest component falls to the X/Y plane. A vertex shared by several triangles
                // keeps the mapping of the last one.
                if (n.X > n.Y && n.X > n.Z)
                    tc.set(p.Y * resolution, p.Z * resolution);
                else if (n.Y > n.X && n.Y > n.Z)
                    tc.set(p.X * resolution, p.Z * resolution);
                else
                    tc.set(p.X * resolution, p.Y * resolution);
            }
        });
    });
}

IMesh* CMeshManipulator::createMeshWithTangents(IMesh* mesh, bool recalculateNormals, bool smooth,
                                                bool angleWeighted) const
{
    return rebuild(mesh, [&](IMeshBuffer* source) -> IMeshBuffer* {
        SMeshBufferTangents* buffer = uniqueVertices<video::S3DVertexTangents>(source);
        if (!buffer)
            return nullptr;
        core::array<video::S3DVertexTangents>& v = buffer->Vertices;
        // The smooth branch adds up weighted contributions, so its targets must start at zero. The
        // other branch assigns directly and needs no clearing.
        if (smooth) {
            for (u32 i = 0; i < v.size(); ++i) {
                v[i].Tangent.set(0, 0, 0);
                v[i].Binormal.set(0, 0, 0);
                if (recalculateNormals)
                    v[i].Normal.set(0, 0, 0);
            }
        }
        forEachTriangle(buffer, [&](u32 i0, u32 i1, u32 i2) {
            // Each row rotates the triangle so that another corner comes first. Rotation keeps the
            // winding, and row c belongs to weight w[c].
            const u32 corners[3][3] = {{i0, i1, i2}, {i1, i2, i0}, {i2, i0, i1}};
            f32 w[3] = {1.f, 1.f, 1.f};
            if (smooth) {
                const f32 e = 0.000001f;
                // A triangle with two coinciding corners has no usable plane, so it adds nothing
                // to the sums.
                if (near(v[i0].Pos, v[i1].Pos, e) || near(v[i1].Pos, v[i2].Pos, e) ||
                    near(v[i0].Pos, v[i2].Pos, e))
                    return;
                cornerWeights(v[i0].Pos, v[i1].Pos, v[i2].Pos, angleWeighted, w);
            }
            for (u32 c = 0; c < 3; ++c) {
                const u32* t = corners[c];
                vec3 normal, tangent, binormal;
                calculateTangents(normal, tangent, binormal, v[t[0]].Pos, v[t[1]].Pos, v[t[2]].Pos,
                                  v[t[0]].TCoords, v[t[1]].TCoords, v[t[2]].TCoords);
                video::S3DVertexTangents& corner = v[t[0]];
                if (smooth) {
                    corner.Tangent += tangent * w[c];
                    corner.Binormal += binormal * w[c];
                    if (recalculateNormals)
                        corner.Normal += normal * w[c];
                } else {
                    corner.Tangent = tangent;
                    corner.Binormal = binormal;
                    if (recalculateNormals)
                        corner.Normal = normal;
                }
            }
        });
        if (smooth) {
            for (u32 i = 0; i < v.size(); ++i) {
                if (recalculateNormals)
                    v[i].Normal.normalize();
                v[i].Tangent.normalize();
                v[i].Binormal.normalize();
            }
        }
        return buffer;
    });
}

IMesh* CMeshManipulator::createMeshWith2TCoords(IMesh* mesh) const
{
    return rebuild(mesh, [](IMeshBuffer* source) -> IMeshBuffer* {
        return uniqueVertices<video::S3DVertex2TCoords>(source);
    });
}

IMesh* CMeshManipulator::createMeshUniquePrimitives(IMesh* mesh) const
{
    return rebuild(mesh, [](IMeshBuffer* source) -> IMeshBuffer* {
        IMeshBuffer* made = nullptr;
        withVertexType(source->getVertexType(),
                       [&](auto tag) { made = uniqueVertices<decltype(tag)>(source); });
        return made;
    });
}

IMesh* CMeshManipulator::createMeshWelded(IMesh* mesh, f32 tolerance) const
{
    // An unsupported layout is logged and its buffer left out; the other buffers are still welded.
    return rebuild(mesh, [tolerance](IMeshBuffer* source) -> IMeshBuffer* {
        IMeshBuffer* made = nullptr;
        if (!withVertexType(source->getVertexType(),
                            [&](auto tag) { made = weldBuffer<decltype(tag)>(source, tolerance); }))
            os::Printer::log("Cannot create welded mesh, vertex type unsupported", ELL_ERROR);
        return made;
    });
}

s32 CMeshManipulator::getPolyCount(IMesh* mesh) const
{
    if (!mesh)
        return 0;
    s32 count = 0;
    // Counts whole triangles per buffer, so leftover indices of two buffers never combine into
    // one.
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
        count += static_cast<s32>(mesh->getMeshBuffer(b)->getIndexCount() / 3);
    return count;
}

s32 CMeshManipulator::getPolyCount(IAnimatedMesh* mesh) const
{
    if (!mesh || !mesh->getFrameCount())
        return 0;
    // Counts frame 0 only. A null result from getMesh is handled by the other overload, which
    // returns 0.
    return getPolyCount(mesh->getMesh(0, 255, -1, -1));
}

IAnimatedMesh* CMeshManipulator::createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) const
{
    return VIZ_NEW SAnimatedMesh(mesh, type);
}

void CMeshManipulator::calculateTangents(
    core::vector3d<f32>& normal, core::vector3d<f32>& tangent, core::vector3d<f32>& binormal,
    const core::vector3d<f32>& vt1, const core::vector3d<f32>& vt2, const core::vector3d<f32>& vt3,
    const core::vector2d<f32>& tc1, const core::vector2d<f32>& tc2, const core::vector2d<f32>& tc3)
{
    const vec3 e1 = vt1 - vt2;
    const vec3 e2 = vt3 - vt1;
    normal = e1.crossProduct(e2);
    normal.normalize();
    binormal = e1 * (tc3.X - tc1.X) - e2 * (tc1.X - tc2.X);
    binormal.normalize();
    tangent = e1 * (tc3.Y - tc1.Y) - e2 * (tc1.Y - tc2.Y);
    tangent.normalize();
    // Negating both vectors turns the pair half a turn about the normal and leaves their cross
    // product unchanged, so they must be flipped together. For corners (0,0,0), (1,0,0), (0,1,0)
    // with texture coordinates (0,0), (1,0), (0,1), the tangent starts as (-1,0,0) and the
    // binormal as (0,1,0); the test is positive and they end as (1,0,0) and (0,-1,0).
    if (tangent.crossProduct(binormal).dotProduct(normal) > 0.f) {
        tangent *= -1.f;
        binormal *= -1.f;
    }
}

} // namespace scene
} // namespace viz
