/*
 * Inflates an archive record piece by piece, holding its packed bytes and the zlib state between
 * reads. The length comes from the archive's record, not from the data, and each read advances by
 * what was asked within that length, whatever the data yield. Once the data end or fail, the zlib
 * state is dropped and the remaining reads give zeros. Moving forward is done by reading and
 * discarding.
 */
#include "online/res/CVantorInflateStream.h"

#include <zlib.h>

#include <cstring>

#include "online/portable/VantorPortable.h"
#include "online/res/CVantorResFile.h"
#include "online/res/CVantorResourceManager.h"

namespace vantor
{

CVantorInflateStream::CVantorInflateStream(const char* name)
{
    const SVantorResRecord* entry = nullptr;
    CVantorResFile* archive = nullptr;
    unsigned size = 0;
    CVantorResourceManager::FindRunningRecord(name, entry, archive, size);
    if (!entry || archive->m_iMode != 1 || !archive->ReadPacked(entry, m_packed))
        return;
    m_bOpen = true;
    m_iLength = static_cast<int>(size);
    m_inflater.reset(new z_stream_s{});
    // zlib keeps this pointer between reads, so the packed bytes must stay unchanged until the
    // inflater is ended.
    m_inflater->next_in = m_packed.data();
    m_inflater->avail_in = uInt(m_packed.size());
    if (inflateInit(m_inflater.get()) != Z_OK) {
        QV_DEBUG_OUT("CVantorInflateStream(), short record\n");
        // The stream stays open with its full length; without an inflater every byte reads as
        // zero.
        m_inflater.reset();
    }
}

CVantorInflateStream::~CVantorInflateStream()
{
    Close();
}

bool CVantorInflateStream::SetPosition(int position)
{
    return position >= m_iPosition && Skip(position - m_iPosition);
}

bool CVantorInflateStream::Skip(int count)
{
    if (count < 0 || count > m_iLength - m_iPosition)
        return false;
    unsigned char sink[4096];
    while (count > 0) {
        // Read delivers exactly what is asked here, since the range was checked above, so the loop
        // ends: 10000 goes as 4096, 4096 and 1808.
        const int n = Read(sink, count < int(sizeof(sink)) ? count : int(sizeof(sink)));
        count -= n;
    }
    return true;
}

int CVantorInflateStream::Read(void* buffer, int count)
{
    const int left = m_iLength - m_iPosition;
    if (!buffer || count <= 0 || left <= 0)
        return 0;
    const int n = count < left ? count : left;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    unsigned produced = 0;
    if (m_inflater) {
        m_inflater->next_out = out;
        m_inflater->avail_out = uInt(n);
        int result = inflate(m_inflater.get(), Z_NO_FLUSH);
        produced = unsigned(n) - m_inflater->avail_out;
        if (result == Z_OK && produced == unsigned(n) && m_iPosition + n == m_iLength) {
            // The record is whole: its data must end here too.
            unsigned char past = 0;
            // inflate can fill the output before it has seen the end mark and checksum. One spare
            // byte lets it go on: it must report the end and leave that byte unused.
            m_inflater->next_out = &past;
            m_inflater->avail_out = 1;
            result = inflate(m_inflater.get(), Z_NO_FLUSH);
            if (result != Z_STREAM_END || m_inflater->avail_out == 0)
                result = Z_BUF_ERROR;
        }
        // Past the data's end, or where they fail, the record reads as zeros.
        if (result != Z_OK || produced < unsigned(n)) {
            if (result != Z_STREAM_END)
                QV_DEBUG_OUT("CVantorInflateStream::Read(), short record\n");
            inflateEnd(m_inflater.get());
            m_inflater.reset();
        }
    }
    // A record of 100 bytes whose data give 60 reads as those 60 and 40 zeros, and the position
    // still moves to 100.
    std::memset(out + produced, 0, size_t(n) - produced);
    m_iPosition += n;
    return n;
}

void CVantorInflateStream::Close()
{
    // Frees zlib's own state, which deleting the struct would not, and does so before the packed
    // bytes go.
    if (m_inflater)
        inflateEnd(m_inflater.get());
    m_inflater.reset();
    m_packed.clear();
    m_bOpen = false;
    m_iLength = 0;
    m_iPosition = 0;
}

} // namespace vantor
