/*
 * Works out where each component of an interleaved vertex lies and turns the result into pointers.
 * getStrides runs first and parks byte offsets in the Data fields; assignPointers then adds the
 * base to them. Both need the same mask, and assignPointers may run only once per getStrides,
 * since a second run would add the base to finished pointers.
 */
#include "engine/video/ProcessBufferLayout.h"

#include <cstdint>

namespace viz
{
namespace video
{
namespace detail
{

namespace
{

constexpr u32 PositionBit = 0x1;
constexpr u32 NormalBit = 0x2;
constexpr u32 ColorBit = 0x4;
constexpr u32 TexCoordBit = 0x10;
constexpr u32 TexCoordSets = 2;

void* offsetPointer(u32 offset)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(offset));
}

void* rebase(void* base, void* offset)
{
    return static_cast<u8*>(base) + reinterpret_cast<uintptr_t>(offset);
}

} // namespace

u32 getStrides(u32 components, S3DVertexComponentArrays& arrays)
{
    if (components == PositionBit) {
        arrays.Position.Stride = 12;
        return 12;
    }
    if (components == (PositionBit | NormalBit)) {
        arrays.Position.Stride = 24;
        arrays.Normal.Stride = 24;
        arrays.Normal.Data = offsetPointer(12);
        return 24;
    }
    // Components left out take no room. Mask 0x15 puts position at 0, colour at 12 and texture set
    // 0 at 16, and answers 24.
    u32 offset = 0;
    if (components & PositionBit)
        offset += 12;
    if (components & NormalBit) {
        arrays.Normal.Data = offsetPointer(offset);
        offset += 12;
    }
    if (components & ColorBit) {
        arrays.Color.Data = offsetPointer(offset);
        offset += 4;
    }
    for (u32 j = 0; j < TexCoordSets; ++j) {
        if (components & (TexCoordBit << j)) {
            arrays.TexCoord[j].Data = offsetPointer(offset);
            offset += 8;
        }
    }
    return offset;
}

void assignPointers(void* base, u32 stride, u32 components, S3DVertexComponentArrays& arrays)
{
    // Set without testing PositionBit: without positions it points at the first requested
    // component, and Position.Stride keeps its old value.
    arrays.Position.Data = base;
    if (components & PositionBit)
        arrays.Position.Stride = stride;
    if (components & NormalBit) {
        arrays.Normal.Data = rebase(base, arrays.Normal.Data);
        arrays.Normal.Stride = stride;
    }
    if (components & ColorBit) {
        arrays.Color.Data = rebase(base, arrays.Color.Data);
        arrays.Color.Stride = stride;
    }
    for (u32 j = 0; j < TexCoordSets; ++j) {
        if (components & (TexCoordBit << j)) {
            arrays.TexCoord[j].Data = rebase(base, arrays.TexCoord[j].Data);
            arrays.TexCoord[j].Stride = stride;
        }
    }
}

} // namespace detail
} // namespace video
} // namespace viz
