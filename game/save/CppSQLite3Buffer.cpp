/*
 * Formats SQL text into one SQLite-allocated buffer, freed by the next format and by the
 * destructor.
 */
#include "game/save/CppSQLite3Buffer.h"

#include <sqlite3.h>

#include <cstdarg>

CppSQLite3Buffer::~CppSQLite3Buffer()
{
    sqlite3_free(m_Buffer);
}

const char* CppSQLite3Buffer::format(const char* format, ...)
{
    // This ends the text answered before, so no argument may point into it.
    sqlite3_free(m_Buffer);
    va_list args;
    va_start(args, format);
    m_Buffer = sqlite3_vmprintf(format, args);
    va_end(args);
    return m_Buffer;
}
