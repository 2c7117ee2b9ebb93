#include "engine/io/CXMLReaderImpl.h"

#include "engine/io/CVizXMLFileReadCallBack.h"
#include "engine/io/IReadFile.h"

namespace viz
{
namespace io
{

template class CXMLReaderImpl<wchar_t, IReferenceCounted>;
template class CXMLReaderImpl<c8, IReferenceCounted>;

namespace
{

template <class char_type>
IVizXMLReader<char_type, IReferenceCounted>* createReader(IReadFile* file)
{
    if (!file)
        return nullptr;
    // The callback holds the file only while the text is read.
    CVizXMLFileReadCallBack callback(file);
    return VIZ_NEW CXMLReaderImpl<char_type, IReferenceCounted>(&callback);
}

} // namespace

IXMLReader* createIXMLReader(IReadFile* file)
{
    return createReader<wchar_t>(file);
}

IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file)
{
    return createReader<c8>(file);
}

} // namespace io
} // namespace viz
