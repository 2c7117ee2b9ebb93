/*
 * Gives stream access to a block of bytes through a start, a cursor and a length. The block is
 * either loaded from a named resource and owned, or borrowed from the caller. The position is the
 * cursor's distance from the start, and reads, writes and moves check it against the length before
 * touching the bytes. A stream that could not load has null pointers and length 0, so reads and
 * writes on it give 0.
 */
#include "online/res/CVantorMemoryStream.h"

#include <cstring>
#include <new>

#include "online/res/CVantorFileStream.h"
#include "online/res/CVantorResFile.h"
#include "online/res/CVantorResourceManager.h"

namespace vantor
{

namespace
{

//! A block of at least one byte, or null; its filler clears what it does
//! not fill.
unsigned char* newBlock(unsigned size)
{
    // An empty resource still gets a non-null block, which sets it apart from one that failed to
    // load.
    return new (std::nothrow) unsigned char[size ? size : 1];
}

//! Clears the block of at least one byte past the first filled bytes.
void clearAfter(unsigned char* block, unsigned size, unsigned filled)
{
    const size_t bytes = size ? size : 1;
    if (filled < bytes)
        std::memset(block + filled, 0, bytes - filled);
}

} // namespace

CVantorMemoryStream::CVantorMemoryStream(const char* name)
{
    const SVantorResRecord* entry = nullptr;
    CVantorResFile* archive = nullptr;
    unsigned size = 0;
    CVantorResourceManager::FindRunningRecord(name, entry, archive, size);
    if (entry) {
        m_pStart = newBlock(size);
        if (!m_pStart)
            return;
        m_bOwn = true;
        m_iLength = static_cast<int>(size);
        m_pCursor = m_pStart;
        unsigned written = 0;
        // A record found in an archive is final: if fewer bytes are written, the length stays the
        // record's and the rest is zeros, with no try at a loose file.
        archive->ReadRecord(entry, m_pStart, m_iLength, written);
        clearAfter(m_pStart, size, written);
        return;
    }
    CVantorFileStream file;
    if (!file.Open(name, 1))
        return;
    const int length = file.GetLength();
    if (length < 0 || unsigned(length) > CVantorResFile::kMaxRecordSize)
        return;
    m_pStart = newBlock(unsigned(length));
    if (!m_pStart)
        return;
    m_bOwn = true;
    // Unlike an archive record, a file that reads short shortens the stream to the bytes actually
    // read.
    m_iLength = file.Read(m_pStart, length);
    clearAfter(m_pStart, unsigned(length), m_iLength > 0 ? unsigned(m_iLength) : 0);
    m_pCursor = m_pStart;
    file.Close();
}

CVantorMemoryStream::CVantorMemoryStream(void* data, int length)
    : m_pStart(static_cast<unsigned char*>(data)), m_pCursor(m_pStart),
      m_iLength(data && length > 0 ? length : 0)
{}

CVantorMemoryStream::~CVantorMemoryStream()
{
    Close();
}

bool CVantorMemoryStream::SetPosition(int position)
{
    if (position < 0 || position > m_iLength)
        return false;
    m_pCursor = m_pStart + position;
    return true;
}

bool CVantorMemoryStream::Skip(int count)
{
    // Summed in 64 bits, so a large count cannot overflow; a negative count moves back.
    const long long target = static_cast<long long>(GetPosition()) + count;
    return target >= 0 && target <= m_iLength && SetPosition(static_cast<int>(target));
}

int CVantorMemoryStream::Read(void* buffer, int count)
{
    const int left = m_iLength - GetPosition();
    if (!buffer || count <= 0 || left <= 0)
        return 0;
    const int n = count < left ? count : left;
    std::memcpy(buffer, m_pCursor, size_t(n));
    m_pCursor += n;
    return n;
}

const unsigned char* CVantorMemoryStream::ReadInPlace(int count)
{
    // All or nothing, where Read gives what is left: with 3 bytes left, asking for 8 gives null
    // and does not move. The pointer leads into the block itself, so for owned bytes it is valid
    // only until Close.
    if (!m_pStart || count < 0 || count > m_iLength - GetPosition())
        return nullptr;
    const unsigned char* bytes = m_pCursor;
    m_pCursor += count;
    return bytes;
}

int CVantorMemoryStream::Write(const void* data, int count)
{
    const int left = m_iLength - GetPosition();
    if (!data || count <= 0 || left <= 0)
        return 0;
    // Overwrites within the block and cuts the rest; the length never grows.
    const int n = count < left ? count : left;
    std::memcpy(m_pCursor, data, size_t(n));
    m_pCursor += n;
    return n;
}

void CVantorMemoryStream::Close()
{
    if (m_bOwn)
        delete[] m_pStart;
    // Clearing the pointers and the ownership lets the destructor close again after an explicit
    // Close without a second delete.
    m_pStart = nullptr;
    m_pCursor = nullptr;
    m_iLength = 0;
    m_bOwn = false;
}

} // namespace vantor
