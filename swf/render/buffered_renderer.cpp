/*
 * Gathers vertices in parallel arrays and draws them in batches, each with one indexed call.
 * queueBuffer cuts its input into pieces, queuePiece appends them to the pending range from First
 * to End, and flush draws that range when the material or primitive type changes, when room runs
 * out or when a caller asks. Indices count from First, not from the start of the arrays. In flush
 * mode 1 the next batch is placed after the drawn one; in other modes the arrays are filled again
 * from slot 0.
 */
#include "swf/render/buffered_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/video/IVideoDriver.h"
#include "swf/base/swf_memory.h"
#include "swf/text/texture_cache.h"

using namespace viz;

namespace swfplayer
{

namespace
{

// Each joined strip needs room for a copy of its first and its last vertex.
const int STRIP_RESERVE = 2;

} // namespace

BufferedRenderer::BufferedRenderer(video::IVideoDriver* driver, int capacity) : Driver(driver)
{
    allocate(capacity);
}

BufferedRenderer::~BufferedRenderer()
{
    release();
}

void BufferedRenderer::allocate(int n)
{
    Capacity = n;
    const size_t count = static_cast<size_t>(n);
    Positions = static_cast<core::vector3d<float>*>(
        SwfAlloc(count * sizeof(core::vector3d<float>), swf::EMH_DEFAULT));
    TexCoords = static_cast<float*>(SwfAlloc(count * 2 * sizeof(float), swf::EMH_DEFAULT));
    Colors = static_cast<unsigned char*>(SwfAlloc(count * 4, swf::EMH_DEFAULT));
    Indices =
        static_cast<unsigned short*>(SwfAlloc(count * sizeof(unsigned short), swf::EMH_DEFAULT));
    // Copying skips texture coordinates or colours that the source lacks, so zeroing gives such
    // slots a defined value before their first use.
    std::memset(static_cast<void*>(Positions), 0, count * sizeof(core::vector3d<float>));
    std::memset(TexCoords, 0, count * 2 * sizeof(float));
    std::memset(Colors, 0, count * 4);
    std::memset(Indices, 0, count * sizeof(unsigned short));
}

void BufferedRenderer::release()
{
    // First, End and Capacity keep their values, so allocate must follow before more is queued.
    SwfFree(Positions);
    SwfFree(TexCoords);
    SwfFree(Colors);
    SwfFree(Indices);
    Positions = nullptr;
    TexCoords = nullptr;
    Colors = nullptr;
    Indices = nullptr;
}

void BufferedRenderer::setCapacity(int n)
{
    release();
    allocate(n);
}

void BufferedRenderer::queueBuffer(video::S3DVertexComponentArrays& vertices, int n,
                                   int primitiveCount, scene::E_PRIMITIVE_TYPE type)
{
    if (n <= 0)
        return;
    const core::vector3d<float>* positions =
        static_cast<const core::vector3d<float>*>(vertices.Position.Data);
    const float* texCoords = static_cast<const float*>(vertices.TexCoord[0].Data);
    const unsigned char* colors = static_cast<const unsigned char*>(vertices.Color.Data);

    // Pieces that fit 16-bit indices: strips overlap by two vertices so that
    // no triangle is lost, lists are cut between triangles.
    const int maxPiece = MAX_BATCH_VERTICES - STRIP_RESERVE;
    // With 65536 - 2 = 65534 vertices for a strip, this gives 65532, the largest multiple of three
    // that fits.
    const int listPiece = maxPiece / 3 * 3;
    int start = 0;
    while (true) {
        const int left = n - start;
        const int piece = type == scene::EPT_TRIANGLE_STRIP ? std::min(left, maxPiece)
                                                            : std::min(left, listPiece);
        queuePiece(positions + start, texCoords ? texCoords + 2 * start : nullptr,
                   colors ? colors + 4 * start : nullptr, piece, type);
        if (piece == left)
            break;
        // A strip of 70000 vertices gives a first piece of 65534; the second starts at 65532 and
        // takes the remaining 4468.
        start += type == scene::EPT_TRIANGLE_STRIP ? piece - 2 : piece;
    }
}

inline void BufferedRenderer::copyVertex(int to, const core::vector3d<float>* positions,
                                  const float* texCoords, const unsigned char* colors, int from)
{
    Positions[to] = positions[from];
    if (texCoords) {
        TexCoords[2 * to] = texCoords[2 * from];
        TexCoords[2 * to + 1] = texCoords[2 * from + 1];
    }
    if (colors)
        std::memcpy(Colors + 4 * to, colors + 4 * from, 4);
}

namespace
{

//! Copies count vertices of Size bytes each; the four of a quad, the usual
//! primitive, in one fixed-size move the compiler writes inline.
template <size_t Size> void copyVertexBytes(void* to, const void* from, int count)
{
    if (count == 4)
        std::memcpy(to, from, 4 * Size);
    else
        std::memcpy(to, from, static_cast<size_t>(count) * Size);
}

} // namespace

inline void BufferedRenderer::copyVertices(int to, const core::vector3d<float>* positions,
                                           const float* texCoords, const unsigned char* colors,
                                           int n)
{
    copyVertexBytes<sizeof(*Positions)>(Positions + to, positions, n);
    if (texCoords)
        copyVertexBytes<2 * sizeof(float)>(TexCoords + 2 * to, texCoords, n);
    if (colors)
        copyVertexBytes<4>(Colors + 4 * to, colors, n);
}

void BufferedRenderer::queuePiece(const core::vector3d<float>* positions, const float* texCoords,
                                  const unsigned char* colors, int n, scene::E_PRIMITIVE_TYPE type)
{
    // The pending batch is drawn first when the piece may not fit the arrays, has another
    // primitive type or would pass the 16-bit limit. The reserve is counted for lists too, though
    // only strips use it.
    if (End + STRIP_RESERVE + n >= Capacity || type != PrimitiveType ||
        End - First + STRIP_RESERVE + n > MAX_BATCH_VERTICES)
        flush();
    // Can only hold after the flush above. In flush mode 1 End was not set back, so the new size
    // covers the End slots in front of the piece as well.
    if (End + STRIP_RESERVE + n > Capacity) {
        // Nothing pending is lost: what was queued was drawn by the flush.
        const int capacity = End + STRIP_RESERVE + n;
        release();
        allocate(capacity);
    }
    PrimitiveType = type;
    const bool strip = type == scene::EPT_TRIANGLE_STRIP;

    // Joins two strips through repeated vertices. Strip a b c d is stored as a b c d d; strip e f
    // g h then adds e e f g h h. The triangles across the seam, c d d, d d e, d e e and e e f,
    // have no area and draw nothing.
    if (strip && End > First) {
        copyVertex(End, positions, texCoords, colors, 0);
        Indices[End] = static_cast<unsigned short>(End - First);
        ++End;
    }
    copyVertices(End, positions, texCoords, colors, n);
    // Counted from First because flush passes the arrays from First on; the batch limit keeps the
    // highest index at 65535.
    for (int i = 0; i < n; ++i)
        Indices[End + i] = static_cast<unsigned short>(End + i - First);
    End += n;
    if (strip) {
        // This copy lets a later strip join on without looking back at this one; with no strip
        // following, it only adds a triangle without area.
        copyVertex(End, positions, texCoords, colors, n - 1);
        Indices[End] = static_cast<unsigned short>(End - First);
        ++End;
    }
}

void BufferedRenderer::setMaterial(video::SMaterial& m)
{
    // A joined strip may begin at an odd place, which turns its winding round: after a strip of 5
    // vertices the next one's own vertices start at 7. Culling by facing would then drop visible
    // triangles.
    if (m.Flags & (video::EMF_FRONT_FACE_CULLING | video::EMF_BACK_FACE_CULLING)) {
        m.setFlag(video::EMF_FRONT_FACE_CULLING, false);
        m.setFlag(video::EMF_BACK_FACE_CULLING, false);
    }
    // The pending batch goes on under the same settings; only the hash and the dirty flags are
    // taken over.
    if (m.sameSettings(Material)) {
        Material.HashValue = m.HashValue;
        Material.DirtyFlags = m.DirtyFlags;
        return;
    }
    // Must come before the assignment, since flush draws with Material.
    if (m != Material)
        flush();
    Material = m;
}

void BufferedRenderer::flush()
{
    // Glyphs written since the last flush reach their textures before drawing.
    texture_cache::unlock_all(Context);
    const int n = End - First;
    if (n > 0) {
        const bool strip = PrimitiveType == scene::EPT_TRIANGLE_STRIP;
        // A single strip of 4 vertices is stored as 5 and drawn as 3 triangles, the last one
        // without area; a list of 6 vertices gives 2.
        const int primitives = strip ? n - 2 : n / 3;
        if (primitives > 0) {
            video::S3DVertexComponentArrays arrays{};
            arrays.Position = {video::EVCT_FLOAT, Positions + First, 12};
            arrays.TexCoord[0].Type = video::EVCT_FLOAT;
            arrays.TexCoord[0].Data = TexCoords + 2 * First;
            arrays.TexCoord[0].Stride = 8;
            arrays.Color = {video::EVCT_UNSIGNED_BYTE, Colors + 4 * First, 4};
            // These changes stay in the stored Material, so the next setMaterial compares against
            // them.
            if (WireFrame) {
                Driver->setColorMask(true, true, true, true);
                Material.MaterialType = video::EMT_SOLID;
                Material.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
                Material.setFlag(video::EMF_ZBUFFER, false);
                Material.setTexture(0, nullptr);
                Material.setFlag(video::EMF_WIREFRAME, true);
            }
            Driver->setMaterial(Material);
            Driver->drawVertexPrimitiveList(
                &arrays, Indices + First, 0, static_cast<u32>(n), static_cast<u32>(primitives),
                video::EVT_COMPONENT_ARRAYS, PrimitiveType, video::EIT_16BIT, nullptr);
        }
    }
    // The range is given up even when it held too few vertices to draw.
    if (FlushMode == 1)
        First = End;
    else
        End = 0;
    if (FlushMode != 1)
        First = 0;
}

} // namespace swfplayer
