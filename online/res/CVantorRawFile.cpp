/*
 * Wraps one C stdio handle, m_File, which is null whenever nothing is open. Reads, writes, seeks
 * and queries test it first, so on a closed object they give 0 or false. Open closes the previous
 * file before anything can fail, so a refused name also leaves the object closed.
 */
#include "online/res/CVantorRawFile.h"

#include <cstring>

#include "game/core/ContentPath.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"

namespace vantor
{

CVantorRawFile::~CVantorRawFile()
{
    Close();
}

bool CVantorRawFile::Open(const char* name, int mode)
{
    Close();
    char path[256];
    if (!name || !joinContentPath(path, sizeof(path), g_vtrResourcePath, name))
        return false;
    char how[] = "rb";
    // Bits 2 and 4 win over bit 8: mode 10 (8 + 2) gives "wb", which empties an existing file,
    // while mode 1 stays "rb".
    if (mode & 6)
        how[0] = 'w';
    else if (mode & 8)
        how[0] = 'a';
    m_File = std::fopen(path, how);
    return m_File != nullptr;
}

int CVantorRawFile::Read(void* buffer, int count)
{
    if (!m_File || !buffer || count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, size_t(count), m_File));
}

int CVantorRawFile::Write(const void* data, int count)
{
    if (!m_File || !data || count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, 1, size_t(count), m_File));
}

bool CVantorRawFile::Seek(long offset, int origin)
{
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!m_File || origin < 0 || origin > 2)
        return false;
    return std::fseek(m_File, offset, whence[origin]) == 0;
}

long CVantorRawFile::GetLength()
{
    if (!m_File)
        return 0;
    // The size is found by seeking to the end, so the position is saved first and restored after.
    const long position = std::ftell(m_File);
    std::fseek(m_File, 0, SEEK_END);
    const long length = std::ftell(m_File);
    std::fseek(m_File, position, SEEK_SET);
    return length < 0 ? 0 : length;
}

long CVantorRawFile::GetPosition()
{
    return m_File ? std::ftell(m_File) : 0;
}

void CVantorRawFile::Close()
{
    if (m_File) {
        std::fclose(m_File);
        m_File = nullptr;
    }
}

} // namespace vantor
