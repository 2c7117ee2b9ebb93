#pragma once

struct sqlite3;
struct sqlite3_stmt;

//! A forward-only result of a query; it owns its statement and finalizes it
//! explicitly, on a failed step or when destroyed. Moving hands the
//! statement over.
class CppSQLite3Query
{
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownStatement = true);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    void finalize();
    //! The statement's number of result columns.
    int numFields() const { return m_Columns; }
    bool eof();
    void nextRow();

    int fieldIndex(const char* name);
    int fieldDataType(int column);
    const char* fieldValue(int column);
    int getIntField(int column, int nullValue = 0);
    int getIntField(const char* name, int nullValue = 0);
    const char* getStringField(const char* name, const char* nullValue = "");

private:
    void checkStatement() const;
    void checkColumn(int column) const;

    sqlite3* m_DB = nullptr;
    sqlite3_stmt* m_Statement = nullptr;
    bool m_Eof = true;
    int m_Columns = 0;
    bool m_OwnStatement = false;
};
