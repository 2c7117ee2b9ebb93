/*
 * Turns the text of a trophy list into heap records, and frees what games and trophies own. The
 * list is first copied up to its length or its first NUL, so parsing never runs past the caller's
 * bytes. Deleting a game deletes its trophy array, and each trophy its own icon and texts.
 */
#include "online/game/states/TrophyInfo.h"

#include <cstring>
#include <string>

#include "online/game/states/VantorScreenUtil.h"
#include "online/gles/CGLImage.h"
#include "online/portable/VantorPortable.h"

TrophyInfo::~TrophyInfo()
{
    delete icon;
    delete[] name;
    delete[] description;
    delete[] fifth;
}

VantorGameInfo::~VantorGameInfo()
{
    delete icon;
    delete[] trophies;
}

bool VantorGameInfo::SetName(const char* text)
{
    return copyName(name, sizeof(name), text);
}

TrophyInfo* processTrophyList(const char* text, int length, int& count)
{
    count = 0;
    if (!text || length <= 0 || !text[0])
        return nullptr;
    const std::string list(text, strnlen(text, size_t(length)));
    // One more record than there are separators: "a|b" gives two, and "a|b|" three, the last with
    // empty fields.
    int records = 1;
    for (char c : list)
        records += c == '|';
    TrophyInfo* trophies = new TrophyInfo[records];
    char field[128];
    size_t start = 0;
    for (int k = 0; k < records; ++k) {
        // One pass over the list: the record runs to its '|', cut to 255 bytes.
        size_t end = list.find('|', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string record = list.substr(start, end - start < 255 ? end - start : 255);
        // After a trailing '|' start equals the list's size, which substr still accepts as an
        // empty record.
        start = end + 1;
        TrophyInfo& t = trophies[k];
        auto read = [&](int n) {
            std::memset(field, 0, sizeof(field));
            vantor::getValue(record.c_str(), field, sizeof(field), n, '^');
            return field;
        };
        t.id = vantor::QV_API_ATOI(read(0));
        t.name = vantor::QV_API_STRNEW(read(1));
        t.description = vantor::QV_API_STRNEW(read(2));
        t.points = vantor::QV_API_ATOI(read(3));
        t.fifth = vantor::QV_API_STRNEW(read(4));
    }
    count = records;
    return trophies;
}
