/*
 * Opens a pack by checking its whole entry table first, so that ReadFile can cut entries out
 * without checking positions again. Both ways of opening end in OpenBytes, and the caller gives
 * the pack back through Close. Reading only moves forward, tracked by m_next.
 */
#include "promo/KivResLib.h"

#include "engine/video/CByteCursor.h"
#include "game/core/GameLog.h"
#include "promo/KivFiles.h"

namespace
{

// "strings.bar" and the like are small; this only bounds what is read.
constexpr size_t kMaxPackSize = 4 * kKivBufferSize;

} // namespace

KivResLib* KivResLib::Open(const char* name)
{
    std::vector<uint8_t> bytes;
    if (!readKivFile(name, bytes, kMaxPackSize))
        return nullptr;
    return OpenBytes(std::move(bytes));
}

KivResLib* KivResLib::OpenBytes(std::vector<uint8_t> bytes)
{
    viz::video::CByteCursor in(bytes.data(), bytes.size());
    int16_t count;
    if (!in.readS16(count) || count <= 0) {
        gameLog("promotion pack: no entries\n");
        return nullptr;
    }
    // A count of 3 makes a header of 14 bytes: 2 for the count and 12 for the positions.
    const size_t header = 2 + 4 * size_t(count);
    if (header > bytes.size()) {
        gameLog("promotion pack: entry table cut\n");
        return nullptr;
    }
    std::vector<uint32_t> positions;
    for (int i = 0; i < count; ++i) {
        // The header is known to fit, so these reads stay inside the data and the subtraction
        // below cannot wrap.
        uint32_t offset = 0;
        in.readU32(offset);
        // Entries lie in the file, each starting where the last ends or later.
        if (offset > bytes.size() - header || (i > 0 && offset + header < positions.back())) {
            gameLog("promotion pack: bad entry table\n");
            return nullptr;
        }
        positions.push_back(uint32_t(offset + header));
    }
    KivResLib* pack = new KivResLib;
    pack->m_bytes = std::move(bytes);
    pack->m_positions = std::move(positions);
    return pack;
}

void KivResLib::Close(KivResLib*& pack)
{
    delete pack;
    pack = nullptr;
}

bool KivResLib::ReadFile(std::vector<uint8_t>& out, int index)
{
    // After entry 4 is read, entries 0 to 4 are refused, while skipping ahead is allowed. A
    // refusal leaves out untouched.
    if (index < 0 || index >= entryCount() || index < m_next) {
        gameLog("promotion pack: entry %d cannot be read\n", index);
        return false;
    }
    const uint32_t begin = m_positions[size_t(index)];
    // The last position only ends the last entry, so index + 1 exists; equal positions give an
    // empty entry.
    const uint32_t end = m_positions[size_t(index) + 1];
    out.assign(m_bytes.begin() + begin, m_bytes.begin() + end);
    m_next = index + 1;
    return true;
}
