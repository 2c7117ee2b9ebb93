/*
 * Wraps one SQLite connection: opening, copying whole databases, and running single statements.
 * Statements go through prepare, which refuses a second one; execDML runs its statement to the
 * end, while execQuery steps once and hands the statement to a CppSQLite3Query. Copies are made
 * with VACUUM INTO, also into memory, where a second connection reaches the database by its name.
 * Failures leave as CppSQLite3Exception.
 */
#include "game/save/CppSQLite3DB.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "game/save/CppSQLite3Buffer.h"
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
    // A name of SQLite's memory file system that other connections of the
    // process reach (one starting with '/'), so that a copy can be written
    // into it; each database its own.
    static unsigned serial = 0;
    // The first database of the process is "file:/cppsqlite3-1?vfs=memdb", the next has 2.
    const std::string name = "file:/cppsqlite3-" + std::to_string(++serial) + "?vfs=memdb";
    open(name.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI);
    // Set after opening, because open clears the name.
    m_MemoryName = name;
}

void CppSQLite3DB::open(const char* file, int flags)
{
    m_MemoryName.clear();
    const int result = sqlite3_open_v2(file, &m_DB, flags, nullptr);
    // SQLite usually gives a handle even when opening fails, and the message is read from it. The
    // handle stays in m_DB until close or the destructor, so isOpen can answer true after a failed
    // open.
    if (result != SQLITE_OK)
        throw CppSQLite3Exception(result, sqlite3_errmsg(m_DB));
    sqlite3_busy_timeout(m_DB, m_BusyTimeout);
    // The save file comes from outside: it may never pull another file in.
    sqlite3_limit(m_DB, SQLITE_LIMIT_ATTACHED, 0);
}

void CppSQLite3DB::copyFrom(const char* file)
{
    checkDB();
    if (m_MemoryName.empty())
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Copies go into a database in memory");
    CppSQLite3DB source;
    source.setBusyTimeout(m_BusyTimeout);
    // The target is named by URI.
    source.open(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    // The file's connection does the writing: its VACUUM INTO reaches the open database through
    // the shared memory name. VACUUM INTO refuses a target that already holds content.
    source.copyTo(m_MemoryName.c_str());
}

void CppSQLite3DB::copyTo(const char* file)
{
    checkDB();
    // VACUUM INTO attaches its target; that one attachment is allowed for
    // the statement alone.
    sqlite3_limit(m_DB, SQLITE_LIMIT_ATTACHED, 1);
    try {
        CppSQLite3Buffer sql;
        execDML(sql.format("VACUUM INTO %Q;", file));
    } catch (...) {
        sqlite3_limit(m_DB, SQLITE_LIMIT_ATTACHED, 0);
        throw;
    }
    sqlite3_limit(m_DB, SQLITE_LIMIT_ATTACHED, 0);
}

int CppSQLite3DB::writeVersion()
{
    checkDB();
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_DB, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "No file to read the header of");
    // Twenty bytes are enough to take in offset 18, where SQLite's file format keeps the write
    // version.
    unsigned char header[20] = {};
    const int result = file->pMethods->xRead(file, header, sizeof(header), 0);
    // A short read fills the rest with zeros: an empty file is a new database.
    if (result != SQLITE_OK && result != SQLITE_IOERR_SHORT_READ)
        throw CppSQLite3Exception(result, "The header cannot be read");
    return header[18];
}

void CppSQLite3DB::close()
{
    if (m_DB) {
        // Queries must be finalized before this, as sqlite3_close refuses to close a connection
        // that still has statements.
        sqlite3_close(m_DB);
        m_DB = nullptr;
    }
    m_MemoryName.clear();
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
    // Without a message the exception text ends in ": ", which a caller can recognise and complete
    // from the code.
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
        // Text of blanks or comments yields no statement; if SQLite does not move on either, the
        // loop would never end.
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
    // Blank text gives a null statement and nothing is run.
    sqlite3_stmt* statement = prepare(sql, true);
    int result = SQLITE_OK;
    if (statement) {
        do {
            result = sqlite3_step(statement);
        } while (result == SQLITE_ROW);
        // Finalizing answers the error of the failed step, so its result is the code thrown.
        const int finalized = sqlite3_finalize(statement);
        if (result != SQLITE_DONE)
            throw CppSQLite3Exception(finalized, sqlite3_errmsg(m_DB));
    }
    // SQLite counts inserts, updates and deletes here; after a "create table" the number is still
    // that of an earlier statement.
    return sqlite3_changes(m_DB);
}

CppSQLite3Query CppSQLite3DB::execQuery(const char* sql)
{
    sqlite3_stmt* statement = compile(sql);
    if (!statement)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
    // The first step is taken here so that eof is known at once. Callers loop with "while not eof,
    // read, nextRow".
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
    // The value is read as text: "12" gives 12, NULL gives 0.
    return std::atoi(query.fieldValue(0) ? query.fieldValue(0) : "0");
}

bool CppSQLite3DB::tableExists(const char* table)
{
    sqlite3_stmt* statement =
        compile("select count(*) from sqlite_master where type='table' and name=?;");
    sqlite3_bind_text(statement, 1, table ? table : "", -1, SQLITE_TRANSIENT);
    // A count yields one row even when nothing matches, so anything but a row is a failure.
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW) {
        const int finalized = sqlite3_finalize(statement);
        throw CppSQLite3Exception(finalized, sqlite3_errmsg(m_DB));
    }
    CppSQLite3Query query(m_DB, statement, false);
    return query.getIntField(0, 0) > 0;
}
