/*
 * Carries an SQLite or wrapper result code with a formatted message that each exception object
 * owns for itself.
 */
#include "game/save/CppSQLite3Exception.h"

#include <sqlite3.h>

// Code 5 with "database is locked" becomes "SQLITE_BUSY[5]: database is locked"; a null text
// leaves the message ending after the colon and space.
CppSQLite3Exception::CppSQLite3Exception(int code, const char* text)
    : m_Code(code),
      m_Message(sqlite3_mprintf("%s[%d]: %s", errorCodeAsString(code), code, text ? text : ""))
{}

// The text is duplicated, because both objects free their own when destroyed.
CppSQLite3Exception::CppSQLite3Exception(const CppSQLite3Exception& other)
    : m_Code(other.m_Code),
      m_Message(other.m_Message ? sqlite3_mprintf("%s", other.m_Message) : nullptr)
{}

CppSQLite3Exception::~CppSQLite3Exception()
{
    if (m_Message)
        sqlite3_free(m_Message);
}

const char* CppSQLite3Exception::errorCodeAsString(int code)
{
    // The position in the list is the code, so the order must stay: index 5 is SQLITE_BUSY. Codes
    // past 25 go on to the tests below.
    static const char* const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",     "SQLITE_INTERNAL", "SQLITE_PERM",
        "SQLITE_ABORT",    "SQLITE_BUSY",      "SQLITE_LOCKED",   "SQLITE_NOMEM",
        "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",    "SQLITE_CORRUPT",
        "SQLITE_NOTFOUND", "SQLITE_FULL",      "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",
        "SQLITE_EMPTY",    "SQLITE_SCHEMA",    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS",    "SQLITE_AUTH",
        "SQLITE_FORMAT",   "SQLITE_RANGE"};
    if (code >= 0 && code < static_cast<int>(sizeof(names) / sizeof(names[0])))
        return names[code];
    if (code == 100)
        return "SQLITE_ROW";
    if (code == 101)
        return "SQLITE_DONE";
    if (code == CPPSQLITE_ERROR)
        return "CPPSQLITE_ERROR";
    return "UNKNOWN_ERROR";
}
