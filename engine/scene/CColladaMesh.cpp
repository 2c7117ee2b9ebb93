/*
 * Turns a geometry record into an array of mesh buffers, one per buffer record and in the same
 * order. The mesh creates the buffers and holds one reference to each until it is destroyed.
 */
#include "engine/scene/CColladaMesh.h"

#include "engine/VizMemory.h"
#include "engine/scene/CColladaMeshBuffer.h"

namespace viz
{
namespace scene
{

CColladaMesh::CColladaMesh(const collada::CColladaDatabase& database,
                           const collada::SGeometry& geometry)
    : IColladaMesh(database), Geometry(geometry),
      Box(core::vector3df(-1.f, -1.f, -1.f), core::vector3df(1.f, 1.f, 1.f))
{
    setId(geometry.getName());
    const collada::SMesh mesh = geometry.getMesh();
    const res::vector<collada::SMeshBuffer> records = mesh.getBuffers();
    Buffers.reallocate(static_cast<u32>(records.size()));
    // Sized here but not filled; entry k belongs to buffer k, which is how the scene node looks up
    // material names.
    MaterialRecords.set_used(static_cast<u32>(records.size()));
    for (s32 i = 0; i < records.size(); ++i)
        Buffers.push_back(VIZ_NEW CColladaMeshBuffer(records[i], mesh));
    // Without a mesh record the box stays the cube from -1 to 1.
    if (mesh) {
        Box.MinEdge.set(mesh.getBox(0), mesh.getBox(1), mesh.getBox(2));
        Box.MaxEdge.set(mesh.getBox(3), mesh.getBox(4), mesh.getBox(5));
    }
}

CColladaMesh::~CColladaMesh()
{
    for (u32 i = 0; i < Buffers.size(); ++i) {
        Buffers[i]->drop();
        Buffers[i] = nullptr;
    }
}

IMeshBuffer* CColladaMesh::getMeshBuffer(u32 nr) const
{
    return nr < Buffers.size() ? Buffers[nr] : nullptr;
}

} // namespace scene
} // namespace viz
