#pragma once

#include "engine/core/vizString.h"
#include "engine/io/CReadFile.h"

namespace viz
{
namespace io
{

//! A disk file opened through a folder archive; it answers the name it was
//! asked for rather than its path on disk.
class CUnzipReadFile : public CReadFile
{
public:
    CUnzipReadFile(const c8* realName, const c8* requestedName);

    const c8* getFileName() const override { return RequestedName.c_str(); }

private:
    core::stringc RequestedName;
};

} // namespace io
} // namespace viz
