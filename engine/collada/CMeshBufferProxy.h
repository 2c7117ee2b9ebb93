#pragma once

#include "engine/collada/CLentStorageMeshBuffer.h"

namespace viz
{
namespace collada
{

/*! A buffer drawn with the indices, materials and texture data of another but with positions
    and normals of its own, which a deforming mesh points at storage the driver lends for a
    draw. The source buffer is not held: the deforming mesh that owns the proxy holds it. */
class CMeshBufferProxy : public CLentStorageMeshBuffer
{
public:
    //! Copies the source's arrays; box is the owning mesh's box.
    CMeshBufferProxy(scene::IMeshBuffer* source, const core::aabbox3d<f32>* box);

    scene::IMeshBuffer* getSource() const { return Source; }

    scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return scene::EPT_TRIANGLES; }
    video::SMaterial& getMaterial() override { return Source->getMaterial(); }
    const video::SMaterial& getMaterial() const override { return Source->getMaterial(); }
    u32 getVertexCount() const override { return Source->getVertexCount(); }
    u32 getVertexIndexStart() const override { return Source->getVertexIndexStart(); }
    u32 getVertexIndexEnd() const override { return Source->getVertexIndexEnd(); }
    video::E_INDEX_TYPE getIndexType() const override { return Source->getIndexType(); }
    const u16* getIndices() const override { return Source->getIndices(); }
    u16* getIndices() override { return Source->getIndices(); }
    u32 getIndexCount() const override { return Source->getIndexCount(); }
    const core::aabbox3d<f32>& getBoundingBox() const override { return *Box; }
    // The hint and the change counters are the source's.
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
    {
        return Source->getHardwareMappingHint_Vertex();
    }
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
    {
        return Source->getHardwareMappingHint_Index();
    }
    void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint,
                                scene::E_BUFFER_TYPE buffer = scene::EBT_VERTEX_AND_INDEX) override
    {
        Source->setHardwareMappingHint(hint, buffer);
    }
    void setDirty(scene::E_BUFFER_TYPE buffer = scene::EBT_VERTEX_AND_INDEX) override
    {
        Source->setDirty(buffer);
    }
    u32 getChangedID_Vertex() const override { return Source->getChangedID_Vertex(); }
    u32 getChangedID_Index() const override { return Source->getChangedID_Index(); }

    //! The proxy's own arrays: the source's, with position and normal
    //! pointing wherever the deforming mesh writes.
    using CLentStorageMeshBuffer::Arrays;

private:
    scene::IMeshBuffer* Source;
    const core::aabbox3d<f32>* Box;
};

} // namespace collada
} // namespace viz
