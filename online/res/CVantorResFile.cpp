/*
 * Reads records by name out of an archive that stays open as a stream, with its index table held
 * in memory. Open loads the header and table, FindRecord turns a name into a pointer into that
 * table, and the size and read methods take that pointer. Such pointers die with the table, so
 * none may be kept across Close or another Open. The calls share one stream position, which
 * GetRecordSize moves and the zlib reads then rely on.
 */
#include "online/res/CVantorResFile.h"

#include <zlib.h>

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "online/portable/VantorPortable.h"
#include "online/res/CVantorFileStream.h"

namespace vantor
{

char* strlwr(char* text)
{
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char* c = text; c && *c; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return text;
}

CVantorResFile::~CVantorResFile()
{
    Close();
}

bool CVantorResFile::Open(const char* name)
{
    Close();
    m_pStream = new CVantorFileStream();
    if (!m_pStream->Open(name, 1)) {
        delete m_pStream;
        m_pStream = nullptr;
        return false;
    }
    const int count = m_pStream->ReadIntLE();
    m_iMode = m_pStream->ReadIntLE();
    m_lLength = m_pStream->GetLength();
    const long long left = m_lLength - m_pStream->GetPosition();
    // The table needs 8 bytes for each of count + 1 entries, so a count of 3 needs 32 bytes after
    // the header. The 64-bit product keeps a huge count from overflowing and passing the test.
    if (count < 0 || left < (static_cast<long long>(count) + 1) * 8) {
        QV_DEBUG_OUT("CVantorResFile::Open(), %s is no archive\n", name);
        Close();
        return false;
    }
    m_pTable = new (std::nothrow) SVantorResRecord[size_t(count) + 1];
    if (!m_pTable) {
        Close();
        return false;
    }
    m_iCount = count;
    // The loop runs to count inclusive, because the extra entry supplies the end offset of the
    // last record.
    for (int i = 0; i <= count; ++i) {
        m_pTable[i].hash = m_pStream->ReadUIntLE();
        m_pTable[i].offset = m_pStream->ReadIntLE();
    }
    return true;
}

void CVantorResFile::Close()
{
    delete[] m_pTable;
    m_pTable = nullptr;
    if (m_pStream) {
        m_pStream->Close();
        delete m_pStream;
        m_pStream = nullptr;
    }
    m_iCount = 0;
    m_lLength = 0;
}

bool CVantorResFile::HashName(const char* name, unsigned& hash)
{
    hash = 0;
    if (!name || std::strlen(name) > 127)
        return false;
    for (const char* c = name; *c; ++c) {
        char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (ch == '/')
            ch = '\\';
        // The hash wraps modulo 2^32. "A/" becomes "a\", which gives 97 * 31 + 92 = 3099. A byte
        // above 127 is added as a negative number, so dropping the signed cast would change the
        // hash of non-ASCII names.
        hash = hash * 31u + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(ch)));
    }
    return true;
}

bool CVantorResFile::recordSpan(const SVantorResRecord* entry, long& begin, long& end) const
{
    // The closing entry at index m_iCount is refused, which keeps entry[1] below inside the table.
    if (!m_pTable || !entry || entry < m_pTable || entry >= m_pTable + m_iCount)
        return false;
    const long tableEnd = 8 + 8 * (long(m_iCount) + 1);
    begin = entry[0].offset;
    end = entry[1].offset;
    // Data may start no earlier than the table's end (byte 40 for 3 records), and the span must
    // hold at least the 4-byte size.
    return begin >= tableEnd && end >= begin + 4 && end <= m_lLength;
}

const SVantorResRecord* CVantorResFile::FindRecord(const char* name)
{
    unsigned hash = 0;
    if (m_iCount <= 0 || (m_iMode != 0 && m_iMode != 1) || !HashName(name, hash))
        return nullptr;
    int low = 0;
    int high = m_iCount - 1;
    int probe = m_iCount / 2;
    // Binary search over unsigned hashes, which works only on a sorted table. Names are not
    // stored, so two names with the same hash find the same entry.
    while (true) {
        const unsigned found = m_pTable[probe].hash;
        if (found == hash)
            break;
        if (high <= low)
            return nullptr;
        if (hash < found)
            high = probe - 1;
        else
            low = probe + 1;
        if (high < low)
            return nullptr;
        probe = (low + high) / 2;
    }
    const SVantorResRecord* entry = &m_pTable[probe];
    long begin = 0, end = 0;
    if (!recordSpan(entry, begin, end) || GetRecordSize(entry) > kMaxRecordSize)
        return nullptr;
    return entry;
}

// Seeks to the record and reads its size field, which leaves the stream at the first data byte.
// ReadRecord and ReadPacked read on from there without seeking again. An entry that fails the
// checks gives 0.
unsigned CVantorResFile::GetRecordSize(const SVantorResRecord* entry)
{
    long begin = 0, end = 0;
    if (!m_pStream || !recordSpan(entry, begin, end) || !m_pStream->SetPosition(int(begin)))
        return 0;
    return m_pStream->ReadUIntLE();
}

int CVantorResFile::ReadRecord(const SVantorResRecord* entry, void* destination, int size)
{
    unsigned written = 0;
    return ReadRecord(entry, destination, size, written);
}

int CVantorResFile::ReadRecord(const SVantorResRecord* entry, void* destination, int size,
                               unsigned& written)
{
    written = 0;
    long begin = 0, end = 0;
    if (!m_pStream || !destination || size <= 0 || !recordSpan(entry, begin, end))
        return 0;
    const long stored = end - begin - 4;
    if (m_iMode == 0) {
        // Stored records skip the 4-byte size and take their length from the offsets. One larger
        // than the destination is not cut: nothing is copied and written stays 0.
        if (stored > size || !m_pStream->SetPosition(int(begin + 4)))
            return 0;
        const int read = m_pStream->Read(destination, int(stored));
        written = read > 0 ? unsigned(read) : 0;
    } else if (m_iMode == 1) {
        const unsigned unpacked = GetRecordSize(entry);
        if (unpacked > kMaxRecordSize)
            return 0;
        std::vector<unsigned char> scratch(static_cast<size_t>(stored));
        if (m_pStream->Read(scratch.data(), int(stored)) != int(stored))
            return 0;
        // Output stops at the smaller of the record and the destination. A 1000-byte record read
        // into 600 bytes fills those 600, and the debug line below appears because inflate did not
        // reach the stream's end.
        const unsigned limit = unpacked < unsigned(size) ? unpacked : unsigned(size);
        // Inflated in one step; what the data do not fill is cleared.
        z_stream inflater{};
        inflater.next_in = scratch.data();
        inflater.avail_in = uInt(stored);
        inflater.next_out = static_cast<Bytef*>(destination);
        inflater.avail_out = limit;
        int result = inflateInit(&inflater);
        if (result == Z_OK) {
            result = inflate(&inflater, Z_FINISH);
            inflateEnd(&inflater);
        }
        const unsigned inflated = limit - inflater.avail_out;
        // If inflateInit failed, avail_out still equals limit, so the whole range is zeroed.
        std::memset(static_cast<Bytef*>(destination) + inflated, 0, limit - inflated);
        written = limit;
        if (result != Z_STREAM_END)
            QV_DEBUG_OUT("CVantorResFile::ReadRecord(), short record\n");
    }
    return 0;
}

bool CVantorResFile::ReadPacked(const SVantorResRecord* entry, std::vector<unsigned char>& packed)
{
    packed.clear();
    long begin = 0, end = 0;
    // GetRecordSize comes last in this test because it also places the stream at the packed bytes
    // read below.
    if (!m_pStream || m_iMode != 1 || !recordSpan(entry, begin, end) ||
        GetRecordSize(entry) > kMaxRecordSize)
        return false;
    packed.resize(static_cast<size_t>(end - begin - 4));
    if (m_pStream->Read(packed.data(), int(packed.size())) != int(packed.size())) {
        packed.clear();
        return false;
    }
    return true;
}

} // namespace vantor
