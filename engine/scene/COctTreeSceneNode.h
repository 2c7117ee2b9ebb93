#pragma once

#include "engine/core/vizString.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/OctTree.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

class IMesh;

/*! Draws a static mesh through an octree: its buffers become per-material chunks of the
    first buffer's vertex layout, and each frame only the tree nodes not wholly outside
    the camera's frustum send their triangles. */
class COctTreeSceneNode : public ISceneNode
{
public:
    //! Empty until createTree; detached.
    COctTreeSceneNode(s32 id, s32 minimalPolysPerNode = 512);
    ~COctTreeSceneNode() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    //! Rebuilds the tree only when the mesh name or the split threshold changed.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    //! Registers for the solid and, when a material is transparent, the transparent pass.
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    //! Null past the material count.
    video::SMaterial* getMaterial(u32 index) override;
    u32 getMaterialCount() const override { return Materials.size(); }
    ESCENE_NODE_TYPE getType() const override { return ESNT_OCT_TREE; }

    /*! Replaces the tree by one over the mesh; false only for a null mesh. Buffers whose
        vertex layout differs from the first one's, or that hold 32-bit indices, are left
        out with a warning. */
    bool createTree(IMesh* mesh);
    //! Drops the trees, chunks and materials; the vertex type stays.
    void deleteTree();

    s32 getVertexType() const { return VertexType; }
    //! The tree nodes built by the last createTree.
    u32 getTreeNodeCount() const;
    //! The standard-vertex tree, null unless the mesh has standard vertices.
    const OctTree<video::S3DVertex>* getStandardTree() const { return StdOctTree; }

private:
    template <class T>
    u32 buildTree(IMesh* mesh, OctTree<T>*& tree,
                  core::array<typename OctTree<T>::SMeshChunk>& chunks);
    template <class T>
    void drawTree(OctTree<T>* tree, const core::array<typename OctTree<T>::SMeshChunk>& chunks,
                  video::IVideoDriver* driver, const SViewFrustum& frustum, bool transparentPass);

    core::aabbox3df Box;
    OctTree<video::S3DVertex>* StdOctTree;
    core::array<OctTree<video::S3DVertex>::SMeshChunk> StdMeshes;
    OctTree<video::S3DVertex2TCoords>* LightMapOctTree;
    core::array<OctTree<video::S3DVertex2TCoords>::SMeshChunk> LightMapMeshes;
    OctTree<video::S3DVertexTangents>* TangentsOctTree;
    core::array<OctTree<video::S3DVertexTangents>::SMeshChunk> TangentsMeshes;
    s32 VertexType;
    core::array<video::SMaterial> Materials;
    core::stringc MeshName;
    s32 MinimalPolysPerNode;
    u32 PassCount;
};

} // namespace scene
} // namespace viz
