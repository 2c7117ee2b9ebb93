/*
 * Forwards the stream calls to a raw file, turning absolute and relative moves into seeks with
 * origin 0 and 1.
 */
#include "online/res/CVantorFileStream.h"

namespace vantor
{

bool CVantorFileStream::Open(const char* name, int mode)
{
    m_Mode = mode;
    return m_File.Open(name, mode);
}

int CVantorFileStream::GetLength()
{
    const long length = m_File.GetLength();
    // Lengths beyond the int range are reported as 0x7fffffff, so they cannot turn negative.
    return length > 0x7fffffff ? 0x7fffffff : static_cast<int>(length);
}

int CVantorFileStream::GetPosition()
{
    return static_cast<int>(m_File.GetPosition());
}

bool CVantorFileStream::SetPosition(int position)
{
    return m_File.Seek(position, 0);
}

bool CVantorFileStream::Skip(int count)
{
    return m_File.Seek(count, 1);
}

int CVantorFileStream::Read(void* buffer, int count)
{
    return m_File.Read(buffer, count);
}

int CVantorFileStream::Write(const void* data, int count)
{
    return m_File.Write(data, count);
}

} // namespace vantor
