#pragma once

#include <cstdio>

namespace vantor
{

//! One C standard-library file below the section's resource folder.
class CVantorRawFile
{
public:
    CVantorRawFile() = default;
    virtual ~CVantorRawFile();
    CVantorRawFile(const CVantorRawFile&) = delete;
    CVantorRawFile& operator=(const CVantorRawFile&) = delete;

    //! Opens g_vtrResourcePath followed by the name (at most 255 characters;
    //! a name leading out of the folder opens nothing): "rb", with 'w' for
    //! mode bits 2 or 4, else 'a' for bit 8.
    bool Open(const char* name, int mode);
    int Read(void* buffer, int count);
    int Write(const void* data, int count);
    //! Origin 0 start, 1 current, 2 end; any other fails without moving.
    bool Seek(long offset, int origin);
    //! The size with the position kept; 0 without a file.
    long GetLength();
    long GetPosition();
    void Close();
    bool IsOpen() const { return m_File != nullptr; }

private:
    FILE* m_File = nullptr;
};

} // namespace vantor
