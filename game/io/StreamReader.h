#pragma once

class IStreamBase;

class StreamReader
{
public:
    //! Reads exactly count bytes into the buffer with one read; true when the
    //! stream delivered them all. No terminator is added.
    static bool readStringEx(IStreamBase* stream, char* buffer, unsigned long long count);
};
