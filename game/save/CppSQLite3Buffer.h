#pragma once

//! Statement text formatted by SQLite's printf ("%Q" quotes a text as an
//! SQL literal, "%w" doubles the quotes of an identifier).
class CppSQLite3Buffer
{
public:
    CppSQLite3Buffer() = default;
    ~CppSQLite3Buffer();
    CppSQLite3Buffer(const CppSQLite3Buffer&) = delete;
    CppSQLite3Buffer& operator=(const CppSQLite3Buffer&) = delete;

    //! Replaces the text by the newly formatted one and answers it.
    const char* format(const char* format, ...);

    operator const char*() const { return m_Buffer; }

private:
    char* m_Buffer = nullptr;
};
