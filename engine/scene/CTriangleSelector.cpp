/*
 * Copies the triangles of a mesh into one flat list, whatever the vertex layout and index width of
 * its buffers, and transforms them on each query. The copy is made in the constructor, so later
 * changes to the mesh are not seen, while movements of the node are, because its transformation is
 * read anew by getWorldTransform. The getTriangles overloads end in writeTriangles, which derived
 * classes can also feed with triangles of their own.
 */
#include "engine/scene/CTriangleSelector.h"

#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

namespace
{

// Reads the positions of one buffer, whatever its vertex layout.
class PositionReader
{
public:
    // Chooses the source once, so that reading a vertex costs only a switch. Component arrays are
    // tried as floats first, then as 16-bit integers; if neither accessor can be had, the source
    // stays NONE and usable() is false.
    explicit PositionReader(const IMeshBuffer* buffer)
        : Buffer(buffer), Floats(), Shorts(), Source(NONE)
    {
        if (buffer->getVertexType() != video::EVT_COMPONENT_ARRAYS) {
            Source = ACCESSOR;
            return;
        }
        const auto* arrays =
            static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
        if (!arrays)
            return;
        if (arrays->getPositionAccessor(Floats) == 0)
            Source = FLOATS;
        else if (arrays->getPositionAccessor(Shorts) == 0)
            Source = SHORTS;
    }

    bool usable() const { return Source != NONE; }

    // Call this only when usable() is true and with an index below the buffer's vertex count,
    // since neither is checked here.
    core::vector3df operator()(u32 index) const
    {
        switch (Source) {
        case FLOATS: {
            const f32* p = Floats.element(index);
            return core::vector3df(p[0], p[1], p[2]);
        }
        case SHORTS: {
            const s16* p = Shorts.element(index);
            // Quantised positions are expanded per axis: a stored 100 with scale 0.5 and offset 10
            // gives 60.
            return core::vector3df(Shorts.Offset[0] + static_cast<f32>(p[0]) * Shorts.Scale[0],
                                   Shorts.Offset[1] + static_cast<f32>(p[1]) * Shorts.Scale[1],
                                   Shorts.Offset[2] + static_cast<f32>(p[2]) * Shorts.Scale[2]);
        }
        // ACCESSOR lands here: the buffer's own getPosition handles the interleaved layouts.
        default:
            return Buffer->getPosition(index);
        }
    }

private:
    enum ESource
    {
        NONE,
        ACCESSOR,
        FLOATS,
        SHORTS
    };

    const IMeshBuffer* Buffer;
    video::S3DVertexComponentArrays::SAccessorEx<core::vector3d, f32> Floats;
    video::S3DVertexComponentArrays::SAccessorEx<core::vector3d, s16> Shorts;
    ESource Source;
};

// The buffer hands out its indices as u16 whatever their width, so the type has to be asked before
// reading. Element 3 lies at byte 12 for 32-bit indices and at byte 6 for 16-bit ones.
u32 indexAt(const IMeshBuffer* buffer, const u16* indices, u32 i)
{
    if (buffer->getIndexType() == video::EIT_32BIT)
        return reinterpret_cast<const u32*>(indices)[i];
    return indices[i];
}

void appendMeshTriangles(const IMesh* mesh, core::array<core::triangle3df>& out)
{
    // An upper bound used to reserve memory once; it also counts buffers and triangles that are
    // skipped later.
    u32 total = 0;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
        if (const IMeshBuffer* buffer = mesh->getMeshBuffer(b))
            total += buffer->getIndexCount();
    out.reallocate(total / 3);

    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        if (!buffer)
            continue;
        const u16* indices = buffer->getIndices();
        const PositionReader position(buffer);
        if (!indices || !position.usable())
            continue;
        const u32 vertexCount = buffer->getVertexCount();
        // The loop tests i + 2 < indexCount because indexCount - 2 would wrap for counts below 2.
        // Eight indices give two triangles, and the last two indices are ignored.
        const u32 indexCount = buffer->getIndexCount();
        // Only whole triples; a triangle reaching past the vertices is left out.
        for (u32 i = 0; i + 2 < indexCount; i += 3) {
            const u32 i0 = indexAt(buffer, indices, i);
            const u32 i1 = indexAt(buffer, indices, i + 1);
            const u32 i2 = indexAt(buffer, indices, i + 2);
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
                continue;
            // Indices 0, 1, 2 are stored as corners 2, 1, 0.
            out.push_back(core::triangle3df(position(i2), position(i1), position(i0)));
        }
    }
}

} // namespace

CTriangleSelector::CTriangleSelector(const ISceneNode* node) : SceneNode(node)
{}

CTriangleSelector::CTriangleSelector(const IMesh* mesh, const ISceneNode* node) : SceneNode(node)
{
    if (mesh)
        appendMeshTriangles(mesh, Triangles);
}

s32 CTriangleSelector::getTriangleCount() const
{
    return static_cast<s32>(Triangles.size());
}

core::matrix4 CTriangleSelector::getWorldTransform(const core::matrix4* transform) const
{
    core::matrix4 matrix = transform ? *transform : core::matrix4();
    // The node's matrix is multiplied on the right, so a point goes through it first and through
    // the caller's transform afterwards.
    if (SceneNode)
        matrix *= SceneNode->getAbsoluteTransformation();
    return matrix;
}

void CTriangleSelector::writeTriangles(const core::triangle3df* source, s32 count,
                                       core::triangle3df* triangles, s32 arraySize,
                                       s32& outTriangleCount, const core::matrix4* transform) const
{
    // Clamped to the room available and then to zero: 12 triangles into an array of 5 write 5, and
    // a negative size writes none but still sets the output count.
    if (count > arraySize)
        count = arraySize;
    if (count < 0)
        count = 0;
    const core::matrix4 matrix = getWorldTransform(transform);
    for (s32 i = 0; i < count; ++i)
        transformTriangle(matrix, source[i], triangles[i]);
    outTriangleCount = count;
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::matrix4* transform) const
{
    writeTriangles(Triangles.const_pointer(), getTriangleCount(), triangles, arraySize,
                   outTriangleCount, transform);
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::aabbox3df&,
                                     const core::matrix4* transform) const
{
    // This call is virtual, so a derived class that overrides only the plain query has its
    // triangles used for box and line queries as well.
    getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::line3df&,
                                     const core::matrix4* transform) const
{
    getTriangles(triangles, arraySize, outTriangleCount, transform);
}

} // namespace scene
} // namespace viz
