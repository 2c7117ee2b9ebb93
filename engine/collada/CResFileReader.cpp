/*
 * Passes the resource reader's read, seek and size calls straight to the engine file, whose
 * position and results it shares.
 */
#include "engine/collada/CResFileReader.h"

#include "engine/io/IReadFile.h"

namespace viz
{
namespace collada
{

s32 CResFileReader::read(void* buffer, u32 count)
{
    return File->read(buffer, count);
}

bool CResFileReader::seek(s32 position, bool relative)
{
    return File->seek(position, relative);
}

s32 CResFileReader::getSize()
{
    return File->getSize();
}

} // namespace collada
} // namespace viz
