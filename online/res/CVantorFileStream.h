#pragma once

#include "online/res/CVantorRawFile.h"
#include "online/res/CVantorStream.h"

namespace vantor
{

//! A stream over a file of the section's resource folder.
class CVantorFileStream : public CVantorStream
{
public:
    //! Mode 1 reads; see CVantorRawFile::Open.
    bool Open(const char* name, int mode);

    int GetLength() override;
    int GetPosition() override;
    bool SetPosition(int position) override;
    bool Skip(int count) override;
    bool IsReadOnly() override { return m_Mode == 1; }
    int Read(void* buffer, int count) override;
    int Write(const void* data, int count) override;
    void Close() override { m_File.Close(); }

private:
    CVantorRawFile m_File;
    int m_Mode = 0;
};

} // namespace vantor
