#include "game/save/CppSQLite3DB.h"

#include <sqlite3.h>

#include <cstdlib>

#include "game/save/CppSQLite3Exception.h"

CppSQLite3DB::~CppSQLite3DB()
{
    if (m_DB)
        sqlite3_close(m_DB);
}

void CppSQLite3DB::open(const char* file)
{
    open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void CppSQLite3DB::openReadOnly(const char* file)
{
    open(file, SQLITE_OPEN_READONLY);
}

void CppSQLite3DB::openInMemory()
{
    open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
}

void CppSQLite3DB::open(const char* file, int flags)
{
    const int result = sqlite3_open_v2(file, &m_DB, flags, nullptr);
    if (result != SQLITE_OK)
        throw CppSQLite3Exception(result, sqlite3_errmsg(m_DB));
    sqlite3_busy_timeout(m_DB, m_BusyTimeout);
    // The save file comes from outside: it may never pull another file in.
    sqlite3_limit(m_DB, SQLITE_LIMIT_ATTACHED, 0);
}

void CppSQLite3DB::copyFrom(const char* file)
{
    checkDB();
    CppSQLite3DB source;
    source.setBusyTimeout(m_BusyTimeout);
    source.openReadOnly(file);
    sqlite3_backup* backup = sqlite3_backup_init(m_DB, "main", source.m_DB, "main");
    if (!backup)
        throw CppSQLite3Exception(sqlite3_errcode(m_DB), sqlite3_errmsg(m_DB));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw CppSQLite3Exception(stepped, sqlite3_errstr(stepped));
    if (finished != SQLITE_OK)
        throw CppSQLite3Exception(finished, sqlite3_errmsg(m_DB));
}

void CppSQLite3DB::close()
{
    if (m_DB) {
        sqlite3_close(m_DB);
        m_DB = nullptr;
    }
}

void CppSQLite3DB::checkDB() const
{
    if (!m_DB)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Database not open");
}

sqlite3_stmt* CppSQLite3DB::prepare(const char* sql, bool withMessage)
{
    checkDB();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int result = sqlite3_prepare_v2(m_DB, sql, -1, &statement, &tail);
    if (result != SQLITE_OK)
        throw CppSQLite3Exception(result, withMessage ? sqlite3_errmsg(m_DB) : nullptr);
    // Whatever follows the first statement must hold no statement of its own.
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        const int again = sqlite3_prepare_v2(m_DB, tail, -1, &next, &rest);
        if (again != SQLITE_OK || next) {
            sqlite3_finalize(next);
            sqlite3_finalize(statement);
            throw CppSQLite3Exception(CPPSQLITE_ERROR, "Only one statement at a time");
        }
        if (rest == tail)
            break;
        tail = rest;
    }
    return statement;
}

sqlite3_stmt* CppSQLite3DB::compile(const char* sql)
{
    return prepare(sql, false);
}

int CppSQLite3DB::execDML(const char* sql)
{
    sqlite3_stmt* statement = prepare(sql, true);
    int result = SQLITE_OK;
    if (statement) {
        do {
            result = sqlite3_step(statement);
        } while (result == SQLITE_ROW);
        const int finalized = sqlite3_finalize(statement);
        if (result != SQLITE_DONE)
            throw CppSQLite3Exception(finalized, sqlite3_errmsg(m_DB));
    }
    return sqlite3_changes(m_DB);
}

CppSQLite3Query CppSQLite3DB::execQuery(const char* sql)
{
    sqlite3_stmt* statement = compile(sql);
    if (!statement)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
    const int result = sqlite3_step(statement);
    if (result == SQLITE_DONE)
        return CppSQLite3Query(m_DB, statement, true);
    if (result == SQLITE_ROW)
        return CppSQLite3Query(m_DB, statement, false);
    const int finalized = sqlite3_finalize(statement);
    throw CppSQLite3Exception(finalized, sqlite3_errmsg(m_DB));
}

int CppSQLite3DB::execScalar(const char* sql)
{
    CppSQLite3Query query = execQuery(sql);
    if (query.eof() || query.numFields() < 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid scalar query");
    return std::atoi(query.fieldValue(0) ? query.fieldValue(0) : "0");
}

bool CppSQLite3DB::tableExists(const char* table)
{
    sqlite3_stmt* statement =
        compile("select count(*) from sqlite_master where type='table' and name=?;");
    sqlite3_bind_text(statement, 1, table ? table : "", -1, SQLITE_TRANSIENT);
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW) {
        const int finalized = sqlite3_finalize(statement);
        throw CppSQLite3Exception(finalized, sqlite3_errmsg(m_DB));
    }
    CppSQLite3Query query(m_DB, statement, false);
    return query.getIntField(0, 0) > 0;
}
