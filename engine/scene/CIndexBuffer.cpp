/*
 * Chooses the element width of an index container at run time. setType makes a new list of the
 * requested width and passes it with the current one to rebuildList, whose result becomes the
 * container's list.
 */
#include "engine/scene/CIndexBuffer.h"

#include "engine/scene/meshUtil.h"

namespace viz
{
namespace scene
{

namespace
{

CIndexBuffer::IIndexList* createList(video::E_INDEX_TYPE indexType)
{
    switch (indexType) {
    case video::EIT_16BIT:
        return VIZ_NEW CIndexBuffer::CSpecificIndexList<u16>;
    case video::EIT_32BIT:
        return VIZ_NEW CIndexBuffer::CSpecificIndexList<u32>;
    default:
        return nullptr;
    }
}

} // namespace

CIndexBuffer::CIndexBuffer(video::E_INDEX_TYPE indexType)
    : Indices(nullptr), MappingHint(EHM_NEVER), ChangedID(1)
{
    // setType reads Indices, so the initialiser has to make it null first.
    setType(indexType);
    // A container always holds a list, whatever it was asked for.
    if (!Indices)
        setType(video::EIT_16BIT);
}

CIndexBuffer::~CIndexBuffer()
{
    delete Indices;
}

void CIndexBuffer::setType(video::E_INDEX_TYPE indexType)
{
    Indices = rebuildList(Indices, createList(indexType));
}

} // namespace scene
} // namespace viz
