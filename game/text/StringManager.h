#pragma once

#include <map>
#include <string>

//! The localised texts of the game: six language packs of two sheets each,
//! found by key within a sheet or by an "LC_" reference. The keys of a sheet
//! come from its index file ("text/<sheet>.idx"), the texts of each pack from
//! a string file of their own ("text/<sheet>.<suffix>"), both read through
//! the hub's file system.
class StringManager
{
public:
    //! Held as an int, so that -1 (no pack chosen) is a value of the type.
    enum LanguagePack : int
    {
        EN = 0,
        JP = 1,
        DE = 2,
        FR = 3,
        IT = 4,
        SP = 5
    };
    enum Sheet
    {
        game = 0,
        menu = 1
    };

    //! {code, file suffix} per pack, then a pair of nulls.
    static const char* const LANGUAGES[7][2];
    static const char* const SHEETS[2];

    StringManager();
    ~StringManager();
    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    //! Makes the pack current and loads its sheets (-1 loads EN); always true.
    bool switchPack(LanguagePack pack);
    bool preloadPackSheet(LanguagePack pack, Sheet sheet, bool reload);
    bool preloadPackSheetIndex(Sheet sheet, bool reload);
    void unloadPackSheet(LanguagePack pack, Sheet sheet);

    //! The current pack's text of the key, "" (never null) when there is none.
    const char* getString(const char* key, Sheet sheet) const;
    //! The text of a reference "LC_" + sheet + "_" + key; null when the
    //! argument is no such reference or names no sheet of ours.
    const char* getStringURI(const char* uri) const;

    static const char* getLangStr(int index);
    static int getLangId(const char* code);

    int currentPack = EN;

private:
    char** m_Tables[6][2];
    unsigned short m_Counts[6][2];
    std::map<std::string, unsigned int> m_Indexes[2];
};
