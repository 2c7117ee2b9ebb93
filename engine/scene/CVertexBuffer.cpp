/*
 * Creates the typed list behind the container and exchanges it when the layout changes. The
 * constructor goes through setType as well, starting from a null list.
 */
#include "engine/scene/CVertexBuffer.h"

#include "engine/scene/meshUtil.h"

namespace viz
{
namespace scene
{

namespace
{

CVertexBuffer::IVertexList* createList(video::E_VERTEX_TYPE vertexType)
{
    switch (vertexType) {
    case video::EVT_STANDARD:
        return VIZ_NEW CVertexBuffer::CSpecificVertexList<video::S3DVertex>;
    case video::EVT_2TCOORDS:
        return VIZ_NEW CVertexBuffer::CSpecificVertexList<video::S3DVertex2TCoords>;
    case video::EVT_TANGENTS:
        return VIZ_NEW CVertexBuffer::CSpecificVertexList<video::S3DVertexTangents>;
    default:
        // Layouts without a list class, component arrays among them, give null, which the
        // constructor answers with the standard layout.
        return nullptr;
    }
}

} // namespace

CVertexBuffer::CVertexBuffer(video::E_VERTEX_TYPE vertexType)
    : Vertices(nullptr), MappingHint(EHM_NEVER), ChangedID(1)
{
    setType(vertexType);
    // A container always holds a list, whatever it was asked for.
    if (!Vertices)
        setType(video::EVT_STANDARD);
}

CVertexBuffer::~CVertexBuffer()
{
    delete Vertices;
}

void CVertexBuffer::setType(video::E_VERTEX_TYPE vertexType)
{
    // The result replaces the member, so earlier pointers into the list must not be kept across
    // this call.
    Vertices = rebuildList(Vertices, createList(vertexType));
}

} // namespace scene
} // namespace viz
