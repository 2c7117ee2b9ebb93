/*
 * Loads one language's strings from a resource pack into two shared tables, UTF-16 units and start
 * positions, and hands single strings out as UTF-8. LoadTexts must succeed before GetNSString
 * gives any text; after Free or a failed load each id reads as empty.
 */
#include "promo/KivcStr.h"

#include <vector>

#include "engine/video/CByteCursor.h"
#include "game/core/GameLog.h"
#include "promo/KivFiles.h"
#include "promo/KivResLib.h"

namespace
{

struct SLangInfo
{
    int textEntry, strings, units, offsetBytes;
};

// The row is the language number, and the offsets follow the text: language 3 reads entries 6 and
// 7.
const SLangInfo LANG_INFO[6] = {
    {0, 51, 1596, 104}, {2, 51, 1096, 104}, {4, 51, 2074, 104},
    {6, 51, 1988, 104}, {8, 51, 1828, 104}, {10, 51, 2066, 104},
};

std::vector<int> _StrMgr_Packs;
std::vector<int> _StrMgr_Offsets;

} // namespace

void KivcStr::AllocStringBuffers()
{
    _StrMgr_Packs.assign(kMaxUnits, 0);
    _StrMgr_Offsets.assign(kStringCount, 0);
}

bool KivcStr::LoadTexts(int language)
{
    Free();
    if (language < 0 || language > 5) {
        gameLog("promotion strings: no language %d\n", language);
        return false;
    }
    const SLangInfo& info = LANG_INFO[language];
    KivResLib* pack = KivResLib::Open("strings.bar");
    if (!pack)
        return false;
    std::vector<uint8_t> text, offsets;
    const bool read =
        pack->ReadFile(text, info.textEntry) && pack->ReadFile(offsets, info.textEntry + 1);
    KivResLib::Close(pack);
    if (!read || text.size() / 2 > size_t(kMaxUnits)) {
        gameLog("promotion strings: language %d unreadable\n", language);
        return false;
    }
    viz::video::CByteCursor in(offsets.data(), offsets.size());
    uint16_t count;
    // String 0 has no stored offset, so count offsets serve ids 0 to count, and count must stay
    // below kStringCount.
    if (!in.readU16(count) || count >= kStringCount) {
        gameLog("promotion strings: bad offset count\n");
        return false;
    }
    std::vector<int> starts;
    int previous = 0, high = 0;
    for (int i = 0; i < count; ++i) {
        uint16_t value;
        if (!in.readU16(value)) {
            gameLog("promotion strings: offsets cut\n");
            return false;
        }
        // Byte offsets past 65,535 wrap; a smaller value means they did.
        if (value < previous)
            high += 0x8000;
        previous = value;
        starts.push_back(high + value / 2);
    }
    // The tables are filled after all checks have passed, so a failed load leaves them empty.
    AllocStringBuffers();
    // Units are stored low byte first; an odd last byte is ignored.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        _StrMgr_Packs[i / 2] = text[i] | (text[i + 1] << 8);
    for (size_t i = 0; i < starts.size(); ++i)
        _StrMgr_Offsets[i] = starts[i];
    // Ids past the table's strings start at its end and read as empty.
    for (size_t i = starts.size(); i < _StrMgr_Offsets.size(); ++i)
        _StrMgr_Offsets[i] = kMaxUnits;
    return true;
}

std::string KivcStr::GetNSString(int id)
{
    std::string out;
    if (id < 0 || id >= kStringCount || _StrMgr_Packs.empty())
        return out;
    int at = id == 0 ? 0 : _StrMgr_Offsets[size_t(id) - 1];
    while (at >= 0 && at < kMaxUnits && _StrMgr_Packs[size_t(at)] != 0) {
        unsigned code = unsigned(_StrMgr_Packs[size_t(at)]);
        // Joins a surrogate pair: D83D and DE00 become 1F600. A high half without its partner is
        // passed on as it is.
        if (code >= 0xD800 && code < 0xDC00 && at + 1 < kMaxUnits) {
            const unsigned low = unsigned(_StrMgr_Packs[size_t(at) + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++at;
            }
        }
        kivAppendUtf8(out, code);
        ++at;
    }
    return out;
}

void KivcStr::Free()
{
    _StrMgr_Packs.clear();
    _StrMgr_Offsets.clear();
}
