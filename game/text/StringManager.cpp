/*
 * Loads the texts of a language pack from files and finds them by key. A sheet's index file maps
 * each key to its position, and a pack's string file holds the texts in that same order, so one
 * index serves the six packs. switchPack loads what is lacking through preloadPackSheet, which
 * reads the index before the texts; getStringURI splits a reference and hands the key to
 * getString. A lookup needs both the sheet's index and the current pack's table in memory.
 */
#include "game/text/StringManager.h"

#include <cstdio>
#include <cstring>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/io/FileSystemBase.h"
#include "game/io/IFileStream.h"
#include "game/io/StreamReader.h"

// Rows follow LanguagePack, and the second column ends the file name, as in "text/game.french".
// Code that walks the table stops at six, before the pair of nulls.
const char* const StringManager::LANGUAGES[7][2] = {
    {"EN", "english"}, {"JP", "japanese"}, {"DE", "german"},  {"FR", "french"},
    {"IT", "italian"}, {"SP", "spanish"},  {nullptr, nullptr}};
// In the order of the Sheet enum, and in lower case because getStringURI lowers the sheet name
// before comparing.
const char* const StringManager::SHEETS[2] = {"game", "menu"};

namespace
{

const char Empty[] = "";
// Keys are at most 511 bytes: the format's key buffer holds 512 with the terminator.
const unsigned MaxKeyLength = 511;

// Reads two bytes, low byte first: 0x34 0x12 gives 0x1234. The result is at most 65535, so counts
// fit the unsigned short of m_Counts. On a failed read the value is left unchanged.
bool readCount(IStreamBase* stream, unsigned& value)
{
    unsigned char bytes[2];
    if (!StreamReader::readStringEx(stream, reinterpret_cast<char*>(bytes), 2))
        return false;
    value = bytes[0] | (bytes[1] << 8);
    return true;
}

//! Opens a file of the sheet's texts through the hub's file system.
IFileStream* openText(const char* name)
{
    FileSystemBase* files = Application::GetInstance()->m_FileSystem;
    return files ? files->openResource(name) : nullptr;
}

//! Opens a file of records and reads its count; null when it cannot be opened.
IFileStream* openRecords(const char* name, unsigned& count)
{
    IFileStream* stream = openText(name);
    // A file too short for its count is treated as holding no records; its stream is still
    // returned, and the caller has to close it.
    if (stream && !readCount(stream, count))
        count = 0;
    return stream;
}

void closeText(IFileStream* stream)
{
    FileSystemBase* files = Application::GetInstance()->m_FileSystem;
    if (files)
        files->closeFile(stream);
    else
        delete stream;
}

bool validPack(int pack)
{
    return pack >= 0 && pack < 6;
}

} // namespace

StringManager::StringManager()
{
    // A null table marks a sheet as not loaded, which both the loading and the unloading code
    // test.
    std::memset(m_Tables, 0, sizeof(m_Tables));
    std::memset(m_Counts, 0, sizeof(m_Counts));
}

StringManager::~StringManager()
{
    // Packs with one sheet loaded are freed too, so nothing leaks.
    for (int pack = 0; pack < 6; ++pack) {
        for (int sheet = 0; sheet < 2; ++sheet)
            unloadPackSheet(static_cast<LanguagePack>(pack), static_cast<Sheet>(sheet));
    }
}

// The pack becomes current even if its files fail to load; its lookups then give "". Packs loaded
// earlier stay in memory, and the menu sheet is tried only once the game sheet is there.
bool StringManager::switchPack(LanguagePack pack)
{
    currentPack = pack;
    const LanguagePack load = validPack(pack) ? pack : EN;
    if (!m_Tables[load][game])
        preloadPackSheet(load, game, false);
    if (m_Tables[load][game] && !m_Tables[load][menu])
        preloadPackSheet(load, menu, false);
    return true;
}

bool StringManager::preloadPackSheet(LanguagePack pack, Sheet sheet, bool reload)
{
    if (!validPack(pack))
        return false;
    // Unloading also clears the sheet's index, so the index has to be read again after it, not
    // before.
    if (reload) {
        unloadPackSheet(pack, sheet);
        preloadPackSheetIndex(sheet, true);
    } else {
        preloadPackSheetIndex(sheet, false);
        if (m_Tables[pack][sheet])
            return true;
    }

    char name[64];
    std::snprintf(name, sizeof(name), "text/%s.%s", SHEETS[sheet], LANGUAGES[pack][1]);
    unsigned count = 0;
    IFileStream* stream = openRecords(name, count);
    if (!stream)
        return false;
    // One slot more than the count, for the null that ends the table.
    char** table = new char*[count + 1];
    unsigned read = 0;
    for (; read < count; ++read) {
        unsigned length = 0;
        if (!readCount(stream, length))
            break;
        char* text = new char[length + 1];
        // The unfinished text is not in the table yet, so unloadPackSheet would not find it and it
        // is freed here.
        if (!StreamReader::readStringEx(stream, text, length)) {
            delete[] text;
            break;
        }
        text[length] = 0;
        table[read] = text;
    }
    if (read < count)
        gameLog("%s ends after %u of %u texts\n", name, read, count);
    // The texts read so far are kept, and the count stored is what was read, not what the file
    // promised. If 10 were promised and 7 read, positions 7 to 9 fail the range check in getString
    // and read as "".
    table[read] = nullptr;
    m_Tables[pack][sheet] = table;
    m_Counts[pack][sheet] = static_cast<unsigned short>(read);
    closeText(stream);
    return true;
}

bool StringManager::preloadPackSheetIndex(Sheet sheet, bool reload)
{
    std::map<std::string, unsigned int>& index = m_Indexes[sheet];
    if (!index.empty() && !reload)
        return true;
    index.clear();

    char name[64];
    std::snprintf(name, sizeof(name), "text/%s.idx", SHEETS[sheet]);
    unsigned count = 0;
    IFileStream* stream = openRecords(name, count);
    if (!stream)
        return false;
    char key[MaxKeyLength + 1];
    for (unsigned i = 0; i < count; ++i) {
        unsigned length = 0;
        // Records follow each other without marks, so after a bad length or a short read the next
        // key cannot be located and reading stops. Keys already entered stay usable.
        if (!readCount(stream, length) || length > MaxKeyLength ||
            !StreamReader::readStringEx(stream, key, length)) {
            gameLog("%s ends at key %u of %u\n", name, i, count);
            break;
        }
        key[length] = 0;
        // The first of two equal keys wins. The position still advances with a duplicate, so later
        // keys keep matching their texts.
        index.emplace(std::string(key, length), i);
    }
    closeText(stream);
    return true;
}

void StringManager::unloadPackSheet(LanguagePack pack, Sheet sheet)
{
    if (validPack(pack) && m_Tables[pack][sheet]) {
        char** table = m_Tables[pack][sheet];
        for (unsigned i = 0; i < m_Counts[pack][sheet]; ++i)
            delete[] table[i];
        delete[] table;
        m_Tables[pack][sheet] = nullptr;
        m_Counts[pack][sheet] = 0;
    }
    // The index belongs to the sheet and not to the pack: after this, lookups in the sheet give ""
    // for the other packs too until preloadPackSheetIndex runs again.
    m_Indexes[sheet].clear();
}

const char* StringManager::getString(const char* key, Sheet sheet) const
{
    if (!key || (sheet != game && sheet != menu) || !validPack(currentPack))
        return Empty;
    const auto found = m_Indexes[sheet].find(key);
    if (found == m_Indexes[sheet].end())
        return Empty;
    // An index past what the pack's file held (or an unloaded pack) reads as "".
    if (found->second >= m_Counts[currentPack][sheet])
        return Empty;
    // Points into the loaded table and is valid only until that pack's sheet is unloaded or
    // reloaded.
    return m_Tables[currentPack][sheet][found->second];
}

const char* StringManager::getStringURI(const char* uri) const
{
    if (!uri || std::strncmp(uri, "LC_", 3) != 0)
        return nullptr;
    const char* rest = uri + 3;
    // Only the first underscore separates: "LC_GAME_Play_Now" gives the sheet "game" and the key
    // "Play_Now", whose case is kept.
    const char* underscore = std::strchr(rest, '_');
    if (!underscore)
        return nullptr;
    const size_t length = static_cast<size_t>(underscore - rest);
    char sheetName[128];
    if (length >= sizeof(sheetName))
        return nullptr;
    for (size_t i = 0; i < length; ++i) {
        const char c = rest[i];
        sheetName[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    sheetName[length] = 0;
    for (int sheet = 0; sheet < 2; ++sheet) {
        if (std::strcmp(sheetName, SHEETS[sheet]) == 0)
            return getString(underscore + 1, static_cast<Sheet>(sheet));
    }
    return nullptr;
}

const char* StringManager::getLangStr(int index)
{
    return validPack(index) ? LANGUAGES[index][0] : nullptr;
}

// The comparison is case-sensitive: "FR" gives 3, "fr" gives -1.
int StringManager::getLangId(const char* code)
{
    if (!code)
        return -1;
    for (int pack = 0; pack < 6; ++pack) {
        if (std::strcmp(code, LANGUAGES[pack][0]) == 0)
            return pack;
    }
    return -1;
}
