/*
 * Passes size and read requests on to an engine file, which must not be null.
 */
#include "engine/io/CVizXMLFileReadCallBack.h"

#include "engine/io/IReadFile.h"

namespace viz
{
namespace io
{

CVizXMLFileReadCallBack::CVizXMLFileReadCallBack(IReadFile* file) : File(file)
{
    File->grab();
}

CVizXMLFileReadCallBack::~CVizXMLFileReadCallBack()
{
    File->drop();
}

s32 CVizXMLFileReadCallBack::read(void* buffer, s32 sizeToRead)
{
    // A negative size would turn into a huge unsigned count in the cast below.
    if (sizeToRead <= 0)
        return 0;
    return File->read(buffer, static_cast<u32>(sizeToRead));
}

s32 CVizXMLFileReadCallBack::getSize() const
{
    return File->getSize();
}

} // namespace io
} // namespace viz
