#include "engine/io/CWriteFile.h"

#include <climits>

#include "engine/VizMemory.h"
#include "engine/io/CFileSystem.h"

namespace viz
{
namespace io
{

CWriteFile::CWriteFile(const c8* fileName, bool append)
{
    if (fileName)
        Filename = fileName;
    if (Filename.size() == 0)
        return;
    File = CFileSystem::open(Filename.c_str(), append ? "ab" : "wb");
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
    return static_cast<s32>(std::fwrite(buffer, 1, count, File));
}

bool CWriteFile::seek(s32 position, bool relative)
{
    if (!File)
        return false;
    return std::fseek(File, position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

s32 CWriteFile::getPos() const
{
    if (!File)
        return 0;
    const long pos = std::ftell(File);
    return pos > INT_MAX ? INT_MAX : static_cast<s32>(pos);
}

IWriteFile* createWriteFile(const c8* fileName, bool append)
{
    CWriteFile* file = VIZ_NEW CWriteFile(fileName, append);
    if (file && file->isOpen())
        return file;
    if (file)
        file->drop();
    return nullptr;
}

} // namespace io
} // namespace viz
