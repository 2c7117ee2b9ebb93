#pragma once

#include <memory>
#include <vector>

#include "online/res/CVantorStream.h"

struct z_stream_s;

namespace vantor
{

//! A read-only stream over a record of the main object's zlib archives,
//! inflated as it is read: it reads what a CVantorMemoryStream made from the
//! name reads (zeros where the data fall short) without holding the whole
//! record. Not open where the name is no record of a zlib archive.
class CVantorInflateStream : public CVantorStream
{
public:
    explicit CVantorInflateStream(const char* name);
    ~CVantorInflateStream() override;
    CVantorInflateStream(const CVantorInflateStream&) = delete;
    CVantorInflateStream& operator=(const CVantorInflateStream&) = delete;

    bool IsOpen() const { return m_bOpen; }
    int GetLength() override { return m_iLength; }
    int GetPosition() override { return m_iPosition; }
    //! Forward only: false, without moving, before the position or past the
    //! length.
    bool SetPosition(int position) override;
    bool Skip(int count) override;
    bool IsReadOnly() override { return true; }
    int Read(void* buffer, int count) override;
    int Write(const void*, int) override { return 0; }
    void Close() override;

private:
    std::vector<unsigned char> m_packed;
    std::unique_ptr<z_stream_s> m_inflater;
    bool m_bOpen = false;
    int m_iLength = 0;
    int m_iPosition = 0;
};

} // namespace vantor
