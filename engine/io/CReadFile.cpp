/*
 * Reads a disk file through a C stream that the object owns and closes. When opening fails the
 * stream stays null, and read and seek then return 0 and false.
 */
#include "engine/io/CReadFile.h"

#include "engine/VizMemory.h"
#include "engine/io/streamUtil.h"

namespace viz
{
namespace io
{

CReadFile::CReadFile(const c8* fileName)
{
    File = stream::openNamed(fileName, Filename, "rb");
    if (!File)
        return;
    // The end position gives the size; rewinding afterwards makes the first read start at byte 0.
    std::fseek(File, 0, SEEK_END);
    Size = getPos();
    std::fseek(File, 0, SEEK_SET);
}

CReadFile::~CReadFile()
{
    if (File)
        std::fclose(File);
}

s32 CReadFile::read(void* buffer, u32 count)
{
    if (!isOpen())
        return 0;
    return static_cast<s32>(std::fread(buffer, 1, count, File));
}

bool CReadFile::seek(s32 position, bool relative)
{
    if (!isOpen())
        return false;
    return stream::seek(File, position, relative);
}

s32 CReadFile::getPos() const
{
    return stream::tell(File);
}

IReadFile* createReadFile(const c8* fileName)
{
    return stream::keepIfOpen(VIZ_NEW CReadFile(fileName));
}

} // namespace io
} // namespace viz
