/*
 * Presents part of an open file as a file of its own by translating positions and clipping reads
 * to the window. The bounds are fixed at construction from the other file's current position, so
 * that file must be placed at the start of the range first. It is grabbed there and dropped on
 * destruction; with a null file, reads give 0 and seeks fail.
 */
#include "engine/io/CLimitReadFile.h"

#include "engine/VizMemory.h"

namespace viz
{
namespace io
{

CLimitReadFile::CLimitReadFile(IReadFile* alreadyOpenedFile, s32 areaSize, const c8* name)
    : AreaSize(areaSize > 0 ? areaSize : 0), File(alreadyOpenedFile)
{
    if (name)
        Filename = name;
    if (File) {
        File->grab();
        AreaStart = File->getPos();
        // The sum is made in 64 bits because start plus size can exceed an s32; the end is then
        // held at the largest s32.
        const s64 end = static_cast<s64>(AreaStart) + AreaSize;
        AreaEnd = end > 0x7fffffff ? 0x7fffffff : static_cast<s32>(end);
    }
}

CLimitReadFile::~CLimitReadFile()
{
    if (File)
        File->drop();
}

// Reads only inside the window: a shared position that another window moved
// outside this one reads nothing.
s32 CLimitReadFile::read(void* buffer, u32 count)
{
    if (!File)
        return 0;
    const s32 pos = File->getPos();
    if (pos >= AreaEnd || pos < AreaStart)
        return 0;
    const s64 left = static_cast<s64>(AreaEnd) - pos;
    // For a window from 100 to 150 with the position at 140, a request for 20 bytes is cut to 10.
    if (static_cast<s64>(count) >= left)
        count = static_cast<u32>(left);
    return File->read(buffer, count);
}

bool CLimitReadFile::seek(s32 position, bool relative)
{
    if (!File)
        return false;
    if (relative) {
        // A relative seek past either end stops at that end.
        const s64 pos = File->getPos();
        // With the same window and position, a move of 20 aims at 160, is held at 150 and moves
        // the file by 10.
        s64 target = pos + position;
        if (target > AreaEnd)
            target = AreaEnd;
        if (target < AreaStart)
            target = AreaStart;
        return File->seek(static_cast<s32>(target - pos), true);
    }
    const s64 target = static_cast<s64>(position) + AreaStart;
    // Unlike a relative move, an absolute one outside the window is refused and leaves the
    // position alone; the end itself is allowed.
    if (target > AreaEnd || target < AreaStart)
        return false;
    return File->seek(static_cast<s32>(target), false);
}

s32 CLimitReadFile::getPos() const
{
    return File ? File->getPos() - AreaStart : 0;
}

IReadFile* createLimitReadFile(const c8* fileName, IReadFile* alreadyOpenedFile, s32 areaSize)
{
    return VIZ_NEW CLimitReadFile(alreadyOpenedFile, areaSize, fileName);
}

} // namespace io
} // namespace viz
