/*
 * Serves reads from a block of memory through the file interface, with one position that read
 * advances and seek moves. The constructor keeps the caller's pointer rather than a copy, so the
 * block must outlive the object. Position stays between 0 and the length, and read counts on that
 * when it offsets the pointer.
 */
#include "engine/io/CMemoryReadFile.h"

#include <cstring>

#include "engine/VizMemory.h"

namespace viz
{
namespace io
{

CMemoryReadFile::CMemoryReadFile(void* memory, s32 length, const c8* fileName,
                                 bool deleteMemoryWhenDropped)
    : Buffer(memory), Length(memory && length > 0 ? length : 0),
      DeleteMemoryWhenDropped(deleteMemoryWhenDropped)
{
    if (fileName)
        Filename = fileName;
}

CMemoryReadFile::~CMemoryReadFile()
{
    if (DeleteMemoryWhenDropped)
        delete[] static_cast<c8*>(Buffer);
}

s32 CMemoryReadFile::read(void* buffer, u32 count)
{
    // In 64 bits: position + count must not wrap.
    s64 amount = count;
    // With a length of 10, position 8 and count 5, 13 exceeds 10, so only 2 bytes are copied.
    if (static_cast<s64>(Pos) + amount > Length)
        amount = static_cast<s64>(Length) - Pos;
    if (amount <= 0)
        return 0;
    std::memcpy(buffer, static_cast<const c8*>(Buffer) + Pos, static_cast<size_t>(amount));
    Pos += static_cast<s32>(amount);
    return static_cast<s32>(amount);
}

bool CMemoryReadFile::seek(s32 position, bool relative)
{
    const s64 target = relative ? static_cast<s64>(Pos) + position : position;
    // The position just past the last byte is accepted; a read from there returns 0.
    if (target > Length || target < 0)
        return false;
    Pos = static_cast<s32>(target);
    return true;
}

const void* CMemoryReadFile::getBuffer(s32* position) const
{
    if (position)
        *position = Pos;
    return Buffer;
}

IReadFile* createMemoryReadFile(void* memory, s32 size, const c8* fileName,
                                bool deleteMemoryWhenDropped)
{
    return VIZ_NEW CMemoryReadFile(memory, size, fileName, deleteMemoryWhenDropped);
}

} // namespace io
} // namespace viz
