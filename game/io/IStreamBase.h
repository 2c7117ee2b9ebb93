#pragma once

//! A stream of bytes handed out by the game's file system.
class IStreamBase
{
public:
    virtual ~IStreamBase() = default;
    virtual unsigned long long size() const = 0;
    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
    //! Reads up to count bytes; answers the count read, 0 on failure.
    virtual unsigned long long read(unsigned char* buffer, unsigned long long count) = 0;
    //! Answers the count written, 0 on failure.
    virtual unsigned long long write(unsigned char const* buffer, unsigned long long count) = 0;
};
