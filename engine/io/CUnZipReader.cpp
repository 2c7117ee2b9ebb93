/*
 * Serves files from a directory through the archive interface by putting the directory in front of
 * each requested name. No list of files is consulted: findFile learns whether a name exists by
 * opening it with openFile.
 */
#include "engine/io/CUnZipReader.h"

#include "engine/VizMemory.h"
#include "engine/io/CUnzipReadFile.h"

namespace viz
{
namespace io
{

CUnZipReader::CUnZipReader(IFileSystem* parent, const c8* basename, bool ignoreCase,
                           bool ignorePaths)
    : CZipReader(nullptr, ignoreCase, ignorePaths), Parent(parent), Basename(basename)
{
    // openFile joins by plain concatenation, so "data" must become "data/" here.
    const u32 len = Basename.size();
    if (len == 0 || (Basename[len - 1] != '/' && Basename[len - 1] != '\\'))
        Basename.append('/');
}

IReadFile* CUnZipReader::openFile(const c8* filename)
{
    if (!filename)
        return nullptr;
    const core::stringc fullPath = Basename + filename;
    CUnzipReadFile* file = VIZ_NEW CUnzipReadFile(fullPath.c_str(), filename);
    if (file && file->isOpen())
        return file;
    if (file)
        file->drop();
    return nullptr;
}

s32 CUnZipReader::findFile(const c8* filename)
{
    IReadFile* file = openFile(filename);
    if (!file)
        return -1;
    // The file was opened only as a test, so its reference is released at once.
    file->drop();
    return 1;
}

} // namespace io
} // namespace viz
