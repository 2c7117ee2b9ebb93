#pragma once

#include <string>

#include "game/save/CppSQLite3Query.h"

struct sqlite3;
struct sqlite3_stmt;

//! A connection to an SQLite database. Every failure throws
//! CppSQLite3Exception. Statements run one at a time: text holding a second
//! statement is refused, and no other database can be attached.
class CppSQLite3DB
{
public:
    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    void open(const char* file);
    //! Opens the file for reading only; a missing file is not made.
    void openReadOnly(const char* file);
    //! Opens a database that lives in memory, empty, until it is closed.
    void openInMemory();
    //! Copies the whole database of the file, opened for reading only, into
    //! the open one, which lives in memory and is still empty.
    void copyFrom(const char* file);
    //! Writes the whole open database to a new file (VACUUM INTO): SQLite
    //! writes every page and the header afresh, so the copy is one it writes
    //! even where it only reads the original (a newer write version).
    void copyTo(const char* file);
    //! The write version in the open database's header: above 2, SQLite
    //! reads the file but will not write it. 0 for a file still empty.
    int writeVersion();
    void close();
    bool isOpen() const { return m_DB != nullptr; }

    //! Runs one statement; answers the rows it changed.
    int execDML(const char* sql);
    //! Prepares one statement and steps it once.
    CppSQLite3Query execQuery(const char* sql);
    //! The first column of the first row, as an integer.
    int execScalar(const char* sql);
    //! Whether a table of that name exists; the name is bound, never pasted.
    bool tableExists(const char* table);

    //! How long SQLite waits for a lock held by another connection (60000 ms);
    //! taken at the next open.
    void setBusyTimeout(int milliseconds) { m_BusyTimeout = milliseconds; }
    int busyTimeout() const { return m_BusyTimeout; }

private:
    void open(const char* file, int flags);
    sqlite3_stmt* compile(const char* sql);
    sqlite3_stmt* prepare(const char* sql, bool withMessage);
    void checkDB() const;

    sqlite3* m_DB = nullptr;
    int m_BusyTimeout = 60000;
    //! The name under which another connection reaches the database in
    //! memory; empty for a file.
    std::string m_MemoryName;
};
