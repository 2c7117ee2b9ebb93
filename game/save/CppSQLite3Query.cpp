/*
 * Walks the rows of a statement that was already stepped once by whoever made the query. Field
 * reads check the statement and column first, nextRow moves on until eof turns true, and finalize
 * ends it. The statement has one owner at a time, which a move changes.
 */
#include "game/save/CppSQLite3Query.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

#include "game/save/CppSQLite3Exception.h"

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownStatement)
    : m_DB(db), m_Statement(statement), m_Eof(eof),
      m_Columns(statement ? sqlite3_column_count(statement) : 0), m_OwnStatement(ownStatement)
{}

// The source's statement becomes null, so one object finalizes it; reading the moved-from query
// throws.
CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_DB(other.m_DB), m_Statement(std::exchange(other.m_Statement, nullptr)), m_Eof(other.m_Eof),
      m_Columns(other.m_Columns), m_OwnStatement(other.m_OwnStatement)
{}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept
{
    if (this != &other) {
        // The old statement goes first. Its error is swallowed, since an exception leaving a
        // noexcept function ends the program.
        try {
            finalize();
        } catch (...) {
        }
        m_DB = other.m_DB;
        m_Statement = std::exchange(other.m_Statement, nullptr);
        m_Eof = other.m_Eof;
        m_Columns = other.m_Columns;
        m_OwnStatement = other.m_OwnStatement;
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    // An exception must not leave a destructor, so call finalize directly where its error matters.
    try {
        finalize();
    } catch (...) {
    }
}

void CppSQLite3Query::finalize()
{
    if (m_Statement && m_OwnStatement) {
        const int result = sqlite3_finalize(m_Statement);
        // Cleared before the throw, so the destructor does not finalize a second time.
        m_Statement = nullptr;
        if (result != SQLITE_OK)
            throw CppSQLite3Exception(result, sqlite3_errmsg(m_DB));
    }
}

void CppSQLite3Query::checkStatement() const
{
    if (!m_Statement)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
}

void CppSQLite3Query::checkColumn(int column) const
{
    checkStatement();
    if (column < 0 || column >= m_Columns)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field index requested");
}

bool CppSQLite3Query::eof()
{
    checkStatement();
    return m_Eof;
}

void CppSQLite3Query::nextRow()
{
    checkStatement();
    // Call this while eof is false: SQLite starts a finished statement over when it is stepped
    // again.
    const int result = sqlite3_step(m_Statement);
    if (result == SQLITE_DONE) {
        m_Eof = true;
    } else if (result != SQLITE_ROW) {
        // A failed step ends the query for good: the code comes from finalizing, and later reads
        // throw on the null statement.
        const int finalized = sqlite3_finalize(m_Statement);
        m_Statement = nullptr;
        throw CppSQLite3Exception(finalized, sqlite3_errmsg(m_DB));
    }
}

int CppSQLite3Query::fieldIndex(const char* name)
{
    checkStatement();
    if (name) {
        for (int column = 0; column < m_Columns; ++column) {
            const char* columnName = sqlite3_column_name(m_Statement, column);
            // Names must match in case too, and the first of two equal names wins.
            if (columnName && std::strcmp(name, columnName) == 0)
                return column;
        }
    }
    throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field name requested");
}

int CppSQLite3Query::fieldDataType(int column)
{
    checkColumn(column);
    return sqlite3_column_type(m_Statement, column);
}

const char* CppSQLite3Query::fieldValue(int column)
{
    checkColumn(column);
    // The text belongs to SQLite and lasts until the next step or finalize, so copy it to keep it.
    // NULL gives a null pointer.
    return reinterpret_cast<const char*>(sqlite3_column_text(m_Statement, column));
}

int CppSQLite3Query::getIntField(int column, int nullValue)
{
    // The type is asked before the value is converted, as a conversion can change what SQLite
    // reports.
    if (fieldDataType(column) == SQLITE_NULL)
        return nullValue;
    return sqlite3_column_int(m_Statement, column);
}

int CppSQLite3Query::getIntField(const char* name, int nullValue)
{
    return getIntField(fieldIndex(name), nullValue);
}

const char* CppSQLite3Query::getStringField(const char* name, const char* nullValue)
{
    const int column = fieldIndex(name);
    if (fieldDataType(column) == SQLITE_NULL)
        return nullValue;
    return reinterpret_cast<const char*>(sqlite3_column_text(m_Statement, column));
}
