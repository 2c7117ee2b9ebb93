/*
 * Keeps one table per language, each a block of text plus an array of end offsets, and hands out
 * pointers into that block. Loading first empties the language's table, then reads the offsets and
 * then the text, so a reload leaks nothing but ends the life of pointers given out earlier.
 * Lookups check the id, the language and the offsets against what was really read. The free
 * function forwards to the manager of the main object.
 */
#include "online/text/StringManager.h"

#include <cstdio>
#include <new>

#include "online/game/CVantor.h"
#include "online/res/CVantorMemoryStream.h"

namespace vantor
{

namespace
{

const char* const Missing = "?";

} // namespace

StringManager::~StringManager()
{
    for (int language = 0; language < kLanguages; ++language)
        unload(language);
}

const char* StringManager::tableName(int language)
{
    // Slots 0 and 1 name the same records but are loaded into separate blocks, so each can be
    // freed on its own.
    static const char* const names[kLanguages] = {"EN", "EN", "DE", "FR", "IT", "SP"};
    return language >= 0 && language < kLanguages ? names[language] : names[0];
}

void StringManager::unload(int language)
{
    // Clearing the pointers and counts after the delete lets this run again on an empty table, as
    // the destructor and every load do.
    delete[] m_pOffsets[language];
    delete[] m_pText[language];
    m_pOffsets[language] = nullptr;
    m_pText[language] = nullptr;
    m_iCount[language] = 0;
    m_iTextLength[language] = 0;
}

int StringManager::load()
{
    for (int language = 0; language < kLanguages; ++language)
        load(language);
    return 0;
}

int StringManager::load(int language)
{
    if (language < 0 || language >= kLanguages)
        return 0;
    unload(language);
    char name[16];
    std::snprintf(name, sizeof(name), "%s.off", tableName(language));
    CVantorMemoryStream* offsets = new CVantorMemoryStream(name);
    const int stored = offsets->GetLength() >= 2 ? offsets->ReadShortLE() : 0;
    // A table ends where its record does, whatever its count says.
    const int room = (offsets->GetLength() - 2) / 2;
    // A 10-byte record has room for (10 - 2) / 2 = 4 offsets, so a stored count of 6 becomes 4. An
    // empty record gives room -1 and count -1, which the test below treats as no table.
    const int count = stored < 0 ? 0 : stored < room ? stored : room;
    if (count > 0) {
        m_pOffsets[language] = new (std::nothrow) unsigned short[size_t(count)];
        if (!m_pOffsets[language]) {
            delete offsets;
            return -3;
        }
        for (int i = 0; i < count; ++i)
            m_pOffsets[language][i] = offsets->ReadUShortLE();
        m_iCount[language] = count;
    }
    offsets->Close();
    delete offsets;

    std::snprintf(name, sizeof(name), "%s.bin", tableName(language));
    CVantorMemoryStream* text = new CVantorMemoryStream(name);
    const int length = text->GetLength();
    if (length > 0) {
        // One more zero keeps every string terminated inside the block.
        m_pText[language] = new (std::nothrow) char[size_t(length) + 1]();
        if (!m_pText[language]) {
            delete text;
            // Drops the offsets already read, so a failed load leaves the table empty.
            unload(language);
            return -4;
        }
        // The length kept is what Read returns; the loop below and the checks in getString rely on
        // it.
        m_iTextLength[language] = text->Read(m_pText[language], length);
        // Swapping one byte for one byte keeps the offsets valid, and '|' cannot occur inside a
        // multi-byte UTF-8 character.
        for (int i = 0; i < m_iTextLength[language]; ++i) {
            if (m_pText[language][i] == '|')
                m_pText[language][i] = '\n';
        }
    }
    text->Close();
    delete text;
    return 0;
}

const char* StringManager::getString(int id, int language) const
{
    // As unsigned, a negative id becomes a huge one, so one comparison covers both ends.
    if (static_cast<unsigned>(id) >= unsigned(kStrings))
        return Missing;
    if (language == -1)
        language = g_pVantorInstance ? g_pVantorInstance->m_iLanguage : 0;
    if (language < 0 || language >= kLanguages || !m_pText[language] || id >= m_iCount[language])
        return Missing;
    // A string starts where the one before it ends: with end offsets 3 and 8, id 0 starts at 0 and
    // id 1 at 3.
    const int start = id == 0 ? 0 : m_pOffsets[language][id - 1];
    if (start > m_iTextLength[language] || m_pOffsets[language][id] > m_iTextLength[language])
        return Missing;
    return m_pText[language] + start;
}

const char* GetString(int id, int language)
{
    if (!g_pVantorInstance || !g_pVantorInstance->m_pStringManager)
        return Missing;
    return g_pVantorInstance->m_pStringManager->getString(id, language);
}

} // namespace vantor
