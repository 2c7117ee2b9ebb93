#pragma once

//! The one exception of the SQL wrapper: an SQLite result code (or 1000 for
//! the wrapper's own errors) and the message "<code name>[<code>]: <text>".
class CppSQLite3Exception
{
public:
    CppSQLite3Exception(int code, const char* text);
    CppSQLite3Exception(const CppSQLite3Exception& other);
    CppSQLite3Exception& operator=(const CppSQLite3Exception&) = delete;
    virtual ~CppSQLite3Exception();

    int errorCode() const { return m_Code; }
    const char* errorMessage() const { return m_Message ? m_Message : ""; }

    //! The SQLite name of a result code, "CPPSQLITE_ERROR" for 1000,
    //! "UNKNOWN_ERROR" for any code without a name.
    static const char* errorCodeAsString(int code);

private:
    int m_Code;
    char* m_Message;
};

//! The wrapper's own result code.
const int CPPSQLITE_ERROR = 1000;
