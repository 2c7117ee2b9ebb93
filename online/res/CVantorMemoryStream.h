#pragma once

#include "online/res/CVantorStream.h"

namespace vantor
{

//! A stream over bytes in memory. Made from a resource name it reads the
//! whole resource from the main object's archives, or else from a loose file
//! of the resource folder, and owns the bytes. Reads, writes and moves stay
//! inside the bytes.
class CVantorMemoryStream : public CVantorStream
{
public:
    explicit CVantorMemoryStream(const char* name);
    //! Over the caller's bytes, which must outlive the stream.
    CVantorMemoryStream(void* data, int length);
    ~CVantorMemoryStream() override;
    CVantorMemoryStream(const CVantorMemoryStream&) = delete;
    CVantorMemoryStream& operator=(const CVantorMemoryStream&) = delete;

    int GetLength() override { return m_iLength; }
    int GetPosition() override { return static_cast<int>(m_pCursor - m_pStart); }
    //! False, without moving, outside 0 to the length.
    bool SetPosition(int position) override;
    bool Skip(int count) override;
    bool IsReadOnly() override { return false; }
    int Read(void* buffer, int count) override;
    const unsigned char* ReadInPlace(int count) override;
    int Write(const void* data, int count) override;
    void Close() override;

    unsigned char* m_pStart = nullptr;
    unsigned char* m_pCursor = nullptr;
    int m_iLength = 0;
    bool m_bOwn = false;
};

} // namespace vantor
