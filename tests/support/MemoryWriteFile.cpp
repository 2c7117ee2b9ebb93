/*
 * Keeps written bytes in a growing vector with one position that write and seek share.
 */
#include "tests/support/MemoryWriteFile.h"

#include <cstring>

namespace test
{

MemoryWriteFile::MemoryWriteFile(const char* name) : Name(name ? name : "")
{}

viz::s32 MemoryWriteFile::write(const void* buffer, viz::u32 count)
{
    if (!buffer || count == 0)
        return 0;
    // Only the part past the end grows: 4 bytes at position 3 of 5 overwrite two and extend the
    // size to 7.
    if (Pos + count > Bytes.size())
        Bytes.resize(Pos + count);
    std::memcpy(Bytes.data() + Pos, buffer, count);
    Pos += count;
    return static_cast<viz::s32>(count);
}

bool MemoryWriteFile::seek(viz::s32 position, bool relative)
{
    // The wider type keeps the sum from overflowing before the range check.
    const long long target = relative ? static_cast<long long>(Pos) + position : position;
    if (target < 0 || target > static_cast<long long>(Bytes.size()))
        return false;
    Pos = static_cast<size_t>(target);
    return true;
}

viz::s32 MemoryWriteFile::getPos() const
{
    return static_cast<viz::s32>(Pos);
}

const viz::c8* MemoryWriteFile::getFileName() const
{
    return Name.c_str();
}

} // namespace test
