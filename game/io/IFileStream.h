#pragma once

#include "game/io/IStreamBase.h"

//! A stream over a file, with an absolute position.
class IFileStream : public IStreamBase
{
public:
    virtual void seek(unsigned long long position) = 0;
    virtual unsigned long long tell() const = 0;
};
