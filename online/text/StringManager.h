#pragma once

namespace vantor
{

//! The section's texts in its six languages, read from the records
//! "<table>.off" (a count and the end offset of every string) and
//! "<table>.bin" (the zero-terminated UTF-8 strings, '|' for line breaks) of
//! "vtr_str.pak". Languages 0 and 1 share the English table.
class StringManager
{
public:
    static constexpr int kLanguages = 6;
    //! Ids 0 to kStrings - 1 are addressable.
    static constexpr int kStrings = 245;

    StringManager() = default;
    ~StringManager();
    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    //! Loads the six tables in language order; 0.
    int load();
    //! 0, -3 when the offsets, -4 when the text cannot be allocated. A
    //! missing record or a negative count leaves the table empty.
    int load(int language);
    //! The text of an id in a language (-1: the main object's current one);
    //! "?" for an id or language out of range, a table without that string,
    //! or an end outside its text.
    const char* getString(int id, int language) const;

    //! The table name of a language ("EN", "EN", "DE", "FR", "IT", "SP").
    static const char* tableName(int language);

    unsigned short* m_pOffsets[kLanguages] = {};
    int m_iCount[kLanguages] = {};
    char* m_pText[kLanguages] = {};
    int m_iTextLength[kLanguages] = {};

private:
    void unload(int language);
};

//! A text of the main object's string tables; "?" without a main object.
const char* GetString(int id, int language);

} // namespace vantor
