/*
 * Writes a disk file through a C stream that is opened in the constructor and closed in the
 * destructor. If opening fails the object still exists, and write and seek then report failure.
 */
#include "engine/io/CWriteFile.h"

#include "engine/VizMemory.h"
#include "engine/io/streamUtil.h"

namespace viz
{
namespace io
{

CWriteFile::CWriteFile(const c8* fileName, bool append)
{
    File = stream::openNamed(fileName, Filename, append ? "ab" : "wb");
}

CWriteFile::~CWriteFile()
{
    if (File)
        std::fclose(File);
}

s32 CWriteFile::write(const void* buffer, u32 count)
{
    if (!File)
        return 0;
    // With an element size of 1 the result counts bytes, so a short write shows as less than
    // count.
    return static_cast<s32>(std::fwrite(buffer, 1, count, File));
}

bool CWriteFile::seek(s32 position, bool relative)
{
    if (!File)
        return false;
    return stream::seek(File, position, relative);
}

s32 CWriteFile::getPos() const
{
    return stream::tell(File);
}

IWriteFile* createWriteFile(const c8* fileName, bool append)
{
    return stream::keepIfOpen(VIZ_NEW CWriteFile(fileName, append));
}

} // namespace io
} // namespace viz
