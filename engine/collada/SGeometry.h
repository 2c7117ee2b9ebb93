#pragma once

#include "engine/res/Record.h"

namespace viz
{
namespace collada
{

//! One separate vertex stream: its component type, value count and values.
class SStream : public res::TRecord<12>
{
public:
    using TRecord::TRecord;
    s32 getType() const { return s32At(0); }
    s32 getValueCount() const { return s32At(4); }
    //! The values when byteCount bytes of them lie in the image.
    u8* getValues(u64 byteCount) const { return bytesAt(8, byteCount); }
};

//! Scale (x, y, z) and offset (x, y, z) of a quantised component.
class SScaleOffset : public res::TRecord<24>
{
public:
    using TRecord::TRecord;
    f32 getScale(u32 i) const { return f32At(i * 4); }
    f32 getOffset(u32 i) const { return f32At(12 + i * 4); }
};

//! The interleaved vertex block: one stride, and per stream an offset in
//! the vertex, a component type and a scale-offset record.
class SInterleaved : public res::TRecord<32>
{
public:
    using TRecord::TRecord;
    s32 getStride() const { return s32At(0); }
    //! The entry of stream s of the array at field, null beyond count words.
    res::Word getOffsetEntry(s32 s, s32 count) const
    {
        return res::vector<res::Word>(*this, 8, count)[s];
    }
    res::Word getTypeEntry(s32 s, s32 count) const
    {
        return res::vector<res::Word>(*this, 16, count)[s];
    }
    SScaleOffset getScaleOffset(s32 s, s32 count) const
    {
        return res::vector<res::Word>(*this, 24, count)[s].recordAt<SScaleOffset>(0);
    }
    s32 getOffsetCount() const { return s32At(4); }
    s32 getTypeCount() const { return s32At(12); }
    s32 getScaleOffsetCount() const { return s32At(20); }
    u8* getData(u64 byteCount) const { return bytesAt(28, byteCount); }
};

class SMeshBuffer : public res::TRecord<60>
{
public:
    enum E_PRIMITIVE
    {
        EP_TRIANGLES = 0,
        EP_TRIANGLE_STRIP,
        EP_LINES,
        EP_LINE_STRIP,
        EP_LINE_LOOP,
        EP_COUNT
    };
    using TRecord::TRecord;
    s32 getPrimitive() const { return s32At(0); }
    s8 getPositionStream() const { return s8At(12); }
    s8 getNormalStream() const { return s8At(13); }
    s8 getTexCoordStream(u32 set) const { return s8At(set == 0 ? 16 : 19); }
    s8 getColorStream() const { return s8At(22); }
    s32 getIndexCount() const { return s32At(24); }
    //! The indices, null when the count does not fit.
    u16* getIndices() const
    {
        const s32 count = getIndexCount();
        return count > 0 ? reinterpret_cast<u16*>(bytesAt(28, static_cast<u64>(count) * 2))
                         : nullptr;
    }
    s16 getFirstVertex() const { return s16At(32); }
    s16 getLastVertex() const { return s16At(34); }
    f32 getBox(u32 i) const { return f32At(36 + i * 4); }
};

class SMesh : public res::TRecord<44>
{
public:
    using TRecord::TRecord;
    bool isInterleaved() const { return u32At(0) != 0; }
    //! Interleaved: the number of vertices.
    s32 getVertexCount() const { return s32At(4); }
    //! Separate layout: stream s of the table, null beyond count streams.
    SStream getStream(s32 s) const { return res::vector<SStream>(*this, 8, s32At(4))[s]; }
    SInterleaved getInterleaved() const { return recordAt<SInterleaved>(8); }
    res::vector<SMeshBuffer> getBuffers() const { return {*this, 12}; }
    //! Minimum x, y, z, maximum x, y, z.
    f32 getBox(u32 i) const { return f32At(20 + i * 4); }
};

class SGeometry : public res::TRecord<16>
{
public:
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    //! Set: the geometry is not built.
    bool isSkipped() const { return u32At(8) != 0; }
    SMesh getMesh() const { return recordAt<SMesh>(12); }
};

} // namespace collada
} // namespace viz
