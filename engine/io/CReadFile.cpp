#include "engine/io/CReadFile.h"

#include <climits>

#include "engine/VizMemory.h"
#include "engine/io/CFileSystem.h"

namespace viz
{
namespace io
{

CReadFile::CReadFile(const c8* fileName)
{
    if (fileName)
        Filename = fileName;
    if (Filename.size() == 0)
        return;
    File = CFileSystem::open(Filename.c_str(), "rb");
    if (!File)
        return;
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
    return std::fseek(File, position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

// Files over 2 GiB cannot be addressed by the engine's 32-bit positions;
// their positions saturate.
s32 CReadFile::getPos() const
{
    if (!File)
        return 0;
    const long pos = std::ftell(File);
    return pos > INT_MAX ? INT_MAX : static_cast<s32>(pos);
}

IReadFile* createReadFile(const c8* fileName)
{
    CReadFile* file = VIZ_NEW CReadFile(fileName);
    if (file && file->isOpen())
        return file;
    if (file)
        file->drop();
    return nullptr;
}

} // namespace io
} // namespace viz
