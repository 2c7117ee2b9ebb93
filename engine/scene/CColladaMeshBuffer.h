#pragma once

#include "engine/collada/CLentStorageMeshBuffer.h"
#include "engine/collada/SGeometry.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

//! A buffer of a scene file's mesh, drawn in place from the loaded image as
//! separate component arrays. A buffer whose record does not hold together
//! (streams, types, strides, vertex range or indices outside what the file
//! holds) is empty: it has no indices and draws nothing.
class CColladaMeshBuffer : public collada::CLentStorageMeshBuffer
{
public:
    CColladaMeshBuffer(const collada::SMeshBuffer& record, const collada::SMesh& mesh);

    //! False when the record was refused.
    bool isValid() const { return Valid; }

    E_PRIMITIVE_TYPE getPrimitiveType() const override { return PrimitiveType; }
    video::SMaterial& getMaterial() override { return Material; }
    const video::SMaterial& getMaterial() const override { return Material; }
    u32 getVertexCount() const override { return VertexCount; }
    u32 getVertexIndexStart() const override { return Valid ? Record.getFirstVertex() : 0; }
    u32 getVertexIndexEnd() const override { return Valid ? Record.getLastVertex() + 1 : 0; }
    video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
    const u16* getIndices() const override { return Indices; }
    u16* getIndices() override { return Indices; }
    u32 getIndexCount() const override { return Valid ? Record.getIndexCount() : 0; }
    const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
    //! Float positions only; others, and vertices outside the data, read
    //! as a shared zero vector.
    const core::vector3d<f32>& getPosition(u32 i) const override;
    core::vector3d<f32>& getPosition(u32 i) override;
    const core::vector3d<f32>& getNormal(u32 i) const override;
    core::vector3d<f32>& getNormal(u32 i) override;
    //! Texture set 0 whatever the set asked for.
    const core::vector2d<f32>& getTCoords(u32 i, u32 set) const override;
    core::vector2d<f32>& getTCoords(u32 i, u32 set) override;

    const collada::SMeshBuffer& getRecord() const { return Record; }

private:
    bool fill();
    bool fillComponent(s8 stream, u32 components, u32& type, void*& data, u32& stride,
                       collada::SScaleOffset* scaleOffset);
    //! Vertex i of a float component, or a shared zero value.
    template <class V>
    V& vertexAt(const video::S3DVertexComponentArrays::SComponent& c, u32 i) const;

    video::SMaterial Material;
    collada::SMeshBuffer Record;
    collada::SMesh Mesh;
    core::aabbox3d<f32> Box;
    u16* Indices;
    u32 VertexCount;
    E_PRIMITIVE_TYPE PrimitiveType;
    bool Valid;
};

} // namespace scene
} // namespace viz
