/*
 * Opens the file by its real path while remembering the requested name separately.
 */
#include "engine/io/CUnzipReadFile.h"

namespace viz
{
namespace io
{

CUnzipReadFile::CUnzipReadFile(const c8* realName, const c8* requestedName)
    : CReadFile(realName), RequestedName(requestedName)
{}

} // namespace io
} // namespace viz
