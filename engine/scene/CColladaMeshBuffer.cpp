/*
 * Checks a buffer record against the file's data, then exposes its streams as component arrays
 * without copying a vertex. The constructor sets default types and strides; fill works out the
 * vertex count, checks the range and the indices, and has fillComponent locate each stream. That
 * order matters, because the stream checks rely on the vertex count and the last vertex. One
 * failed check empties the buffer. The array and index pointers lead into the loaded file, so that
 * data must outlive the buffer.
 */
#include "engine/scene/CColladaMeshBuffer.h"

#include <cstdint>
#include <cstring>

#include "engine/os.h"
#include "engine/scene/meshUtil.h"

namespace viz
{
namespace scene
{

namespace
{

// Indexed by the record's primitive number, so the order must follow the record's enumeration;
// fill checks the range before the lookup.
const E_PRIMITIVE_TYPE PrimitiveTypes[collada::SMeshBuffer::EP_COUNT] = {
    EPT_TRIANGLES, EPT_TRIANGLE_STRIP, EPT_LINES, EPT_LINE_STRIP, EPT_LINE_LOOP};

// Bytes of one value of a component type; 0 for an unknown type.
u32 elementSize(u32 type)
{
    switch (type) {
    case video::EVCT_BYTE:
    case video::EVCT_UNSIGNED_BYTE:
        return 1;
    case video::EVCT_SHORT:
    case video::EVCT_UNSIGNED_SHORT:
        return 2;
    case video::EVCT_INT:
    case video::EVCT_UNSIGNED_INT:
    case video::EVCT_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// The size is a divisor and must not be 0; fillComponent refuses a zero size before calling.
bool aligned(const void* p, u32 size)
{
    return reinterpret_cast<uintptr_t>(p) % size == 0;
}

} // namespace

CColladaMeshBuffer::CColladaMeshBuffer(const collada::SMeshBuffer& record,
                                       const collada::SMesh& mesh)
    : Record(record), Mesh(mesh), Indices(nullptr), VertexCount(0), PrimitiveType(EPT_TRIANGLES),
      Valid(false)
{
    Box.MinEdge.set(record.getBox(0), record.getBox(1), record.getBox(2));
    Box.MaxEdge.set(record.getBox(3), record.getBox(4), record.getBox(5));

    std::memset(&Arrays, 0, sizeof(Arrays));
    // For separate streams fillComponent compares these strides with the packed size of a vertex,
    // for instance 3 floats of 4 bytes against 12, so they are requirements as well as defaults.
    Arrays.Position = {video::EVCT_FLOAT, nullptr, 12};
    Arrays.Normal = {video::EVCT_FLOAT, nullptr, 12};
    for (u32 k = 0; k < 2; ++k) {
        Arrays.TexCoord[k].Type = video::EVCT_FLOAT;
        Arrays.TexCoord[k].Stride = 8;
    }
    Arrays.Color = {video::EVCT_UNSIGNED_BYTE, nullptr, 4};
    Arrays.Extra = {video::EVCT_UNSIGNED_BYTE, nullptr, 4};

    Valid = fill();
    // fill may stop with some pointers already set, for example on a bad normal stream after the
    // indices and positions were stored, so the partial result is wiped here.
    if (!Valid) {
        Arrays.Position.Data = Arrays.Normal.Data = Arrays.Color.Data = nullptr;
        Arrays.TexCoord[0].Data = Arrays.TexCoord[1].Data = nullptr;
        Indices = nullptr;
        VertexCount = 0;
        os::Printer::log("Collada mesh buffer does not fit its file; it draws nothing",
                         ELL_WARNING);
    }
}

bool CColladaMeshBuffer::fillComponent(s8 stream, u32 components, u32& type, void*& data,
                                       u32& stride, collada::SScaleOffset* scaleOffset)
{
    // A stream of -1 is absent, which is accepted and leaves the data null; other negative numbers
    // refuse the whole record.
    if (stream == -1)
        return true;
    if (stream < 0)
        return false;
    const u32 last = static_cast<u32>(Record.getLastVertex());

    u8* base = nullptr;
    u32 size = 0;
    if (Mesh.isInterleaved()) {
        const collada::SInterleaved block = Mesh.getInterleaved();
        const res::Word typeEntry = block.getTypeEntry(stream, block.getTypeCount());
        const res::Word offsetEntry = block.getOffsetEntry(stream, block.getOffsetCount());
        const s32 blockStride = block.getStride();
        if (!typeEntry || !offsetEntry || blockStride <= 0)
            return false;
        type = typeEntry.get();
        size = elementSize(type);
        const s32 offset = offsetEntry.getSigned();
        // The value size must divide stride and offset, so that each vertex is aligned once the
        // first one is, and the component must end within the stride. Three floats at offset 12 in
        // a stride of 24 end at 24 and pass; at offset 16 they would end at 28 and are refused.
        if (!size || offset < 0 || static_cast<u32>(blockStride) % size != 0 ||
            static_cast<u32>(offset) % size != 0 ||
            static_cast<u64>(offset) + size * components > static_cast<u64>(blockStride))
            return false;
        stride = static_cast<u32>(blockStride);
        // Asks for the bytes of the full vertex count, not just this record's range: 100 vertices
        // at stride 24 need 2400.
        base = block.getData(static_cast<u64>(VertexCount) * stride);
        if (!base)
            return false;
        base += offset;
        if (scaleOffset)
            *scaleOffset = block.getScaleOffset(stream, block.getScaleOffsetCount());
    } else {
        const collada::SStream values = Mesh.getStream(stream);
        if (!values)
            return false;
        // The stride still holds the constructor's value here, so short positions, 6 bytes against
        // 12, are refused; they can pass only in interleaved data. With a last vertex of 9, a
        // float normal stream needs 30 values, or 120 bytes.
        type = static_cast<u32>(values.getType());
        size = elementSize(type);
        // Separate streams are packed: the value size must fill the stride.
        if (!size || size * components != stride || values.getValueCount() < 0 ||
            static_cast<u64>(values.getValueCount()) < static_cast<u64>(last + 1) * components)
            return false;
        base = values.getValues(static_cast<u64>(last + 1) * stride);
        if (!base)
            return false;
    }
    if (!aligned(base, size))
        return false;
    data = base;
    return true;
}

bool CColladaMeshBuffer::fill()
{
    const s32 primitive = Record.getPrimitive();
    if (primitive < 0 || primitive >= collada::SMeshBuffer::EP_COUNT)
        return false;
    PrimitiveType = PrimitiveTypes[primitive];

    const s8 positions = Record.getPositionStream();
    if (Mesh.isInterleaved()) {
        if (Mesh.getVertexCount() <= 0)
            return false;
        VertexCount = static_cast<u32>(Mesh.getVertexCount());
    } else {
        const collada::SStream stream = Mesh.getStream(positions);
        if (!stream || stream.getValueCount() < 0)
            return false;
        // Three values make a vertex, so 300 values give 100 vertices; a remainder is cut off.
        VertexCount = static_cast<u32>(stream.getValueCount()) / 3;
    }

    const s32 first = Record.getFirstVertex();
    const s32 last = Record.getLastVertex();
    if (positions < 0 || first < 0 || last < first || static_cast<u32>(last) >= VertexCount)
        return false;

    const s32 count = Record.getIndexCount();
    u16* indices = Record.getIndices();
    if (count <= 0 || !indices || !aligned(indices, 2))
        return false;
    // Indices count from the start of the vertex data, not from the first vertex of the range:
    // with a range of 10 to 19, index 5 is refused.
    for (s32 i = 0; i < count; ++i) {
        u16 index;
        std::memcpy(&index, indices + i, 2);
        if (index < first || index > last)
            return false;
    }
    Indices = indices;

    collada::SScaleOffset positionScale, texScale;
    if (!fillComponent(positions, 3, Arrays.Position.Type, Arrays.Position.Data,
                       Arrays.Position.Stride, &positionScale) ||
        !fillComponent(Record.getNormalStream(), 3, Arrays.Normal.Type, Arrays.Normal.Data,
                       Arrays.Normal.Stride, nullptr) ||
        !fillComponent(Record.getColorStream(), 4, Arrays.Color.Type, Arrays.Color.Data,
                       Arrays.Color.Stride, nullptr) ||
        !fillComponent(Record.getTexCoordStream(0), 2, Arrays.TexCoord[0].Type,
                       Arrays.TexCoord[0].Data, Arrays.TexCoord[0].Stride, &texScale) ||
        !fillComponent(Record.getTexCoordStream(1), 2, Arrays.TexCoord[1].Type,
                       Arrays.TexCoord[1].Data, Arrays.TexCoord[1].Stride, nullptr))
        return false;

    // Positions are floats, or shorts decoded by their scale and offset.
    const u32 positionType = Arrays.Position.Type;
    // Short positions mean nothing without their scale and offset, so a missing entry refuses the
    // record. For other types both keep the zeros set by the constructor.
    if (positionType == video::EVCT_SHORT) {
        if (!positionScale)
            return false;
        for (u32 i = 0; i < 3; ++i) {
            Arrays.PositionScale[i] = positionScale.getScale(i);
            Arrays.PositionOffset[i] = positionScale.getOffset(i);
        }
    } else if (elementSize(positionType) != 4) {
        return false;
    }
    const u32 texType = Arrays.TexCoord[0].Type;
    // Unlike positions, byte or short texture coordinates are accepted without a scale entry.
    if (Arrays.TexCoord[0].Data && (texType == video::EVCT_BYTE || texType == video::EVCT_SHORT) &&
        texScale) {
        for (u32 i = 0; i < 3; ++i) {
            Arrays.TexCoord[0].Scale[i] = texScale.getScale(i);
            Arrays.TexCoord[0].Offset[i] = texScale.getOffset(i);
        }
    }

    // Present streams already took this stride in fillComponent; the assignment also moves the
    // absent ones off their packed defaults.
    if (Mesh.isInterleaved()) {
        const u32 stride = static_cast<u32>(Mesh.getInterleaved().getStride());
        Arrays.Position.Stride = Arrays.Normal.Stride = Arrays.Color.Stride = stride;
        Arrays.TexCoord[0].Stride = Arrays.TexCoord[1].Stride = stride;
    }
    return true;
}

template <class V>
V& CColladaMeshBuffer::vertexAt(const video::S3DVertexComponentArrays::SComponent& c, u32 i) const
{
    return floatComponentAt<V>(c.Type, c.Data, c.Stride, i, 0, VertexCount);
}

const core::vector3d<f32>& CColladaMeshBuffer::getPosition(u32 i) const
{
    return vertexAt<core::vector3d<f32>>(Arrays.Position, i);
}

core::vector3d<f32>& CColladaMeshBuffer::getPosition(u32 i)
{
    return vertexAt<core::vector3d<f32>>(Arrays.Position, i);
}

const core::vector3d<f32>& CColladaMeshBuffer::getNormal(u32 i) const
{
    return vertexAt<core::vector3d<f32>>(Arrays.Normal, i);
}

core::vector3d<f32>& CColladaMeshBuffer::getNormal(u32 i)
{
    return vertexAt<core::vector3d<f32>>(Arrays.Normal, i);
}

const core::vector2d<f32>& CColladaMeshBuffer::getTCoords(u32 i, u32) const
{
    // The scale and offset are not passed on, so no decoding happens on this path.
    const video::S3DVertexComponentArrays::STexCoordComponent& t = Arrays.TexCoord[0];
    return vertexAt<core::vector2d<f32>>({t.Type, t.Data, t.Stride}, i);
}

core::vector2d<f32>& CColladaMeshBuffer::getTCoords(u32 i, u32)
{
    const video::S3DVertexComponentArrays::STexCoordComponent& t = Arrays.TexCoord[0];
    return vertexAt<core::vector2d<f32>>({t.Type, t.Data, t.Stride}, i);
}

} // namespace scene
} // namespace viz
