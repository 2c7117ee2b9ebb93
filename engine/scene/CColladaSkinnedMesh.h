#pragma once

#include "engine/collada/SSkin.h"
#include "engine/core/CMatrix4.h"
#include "engine/scene/IColladaSkinnedMesh.h"

namespace viz
{
namespace collada
{
class CMeshBufferProxy;
class IRootSceneNode;
} // namespace collada

namespace scene
{

class ISceneNode;

/*! The mesh of a skin controller: a source mesh (a geometry or another controller) deformed by
    a skeleton of scene nodes. Each source buffer gets a proxy whose positions and normals point
    at storage the driver lends for one draw; the skinned vertices are in world space. Bone
    matrices are cached and rebuilt only when the skeleton may have moved.

    The skin is checked once when it is built: the source's positions (and normals) must be
    32-bit floats, and the influence counts, pairs, weights, inverse bind matrices and joint
    boxes its vertices use must lie in the file, every joint index below the joint count. A
    skin that fails, or whose source cannot be built, is not valid and is not built. */
class CColladaSkinnedMesh : public IColladaSkinnedMesh
{
public:
    //! The source is built through the database with the root; per-draw
    //! storage leaves the proxies empty until each draw, otherwise the
    //! driver gives each one storage of its own at once.
    CColladaSkinnedMesh(const collada::CColladaDatabase& database,
                        const collada::SController& controller,
                        const res::vector<res::Word>& skeleton, collada::IRootSceneNode* root,
                        bool perDrawStorage, video::IVideoDriver* driver);
    ~CColladaSkinnedMesh() override;

    //! False when the source could not be built or the skin does not fit
    //! its file; such a mesh has no buffers.
    bool isValid() const { return Valid; }

    //! Builds the source: a geometry of the URL's name, else a controller.
    bool instanciateMesh(collada::IRootSceneNode* root);
    //! Makes one proxy per source buffer.
    void prepareSkinBuffers(bool perDrawStorage, video::IVideoDriver* driver);
    //! Makes the node the skeleton's root and finds the joints under it.
    void attach(ISceneNode* skeletonRoot);

    void onAnimate(u32 timeMs) override;
    u32 getMeshBufferCount() const override { return Buffers.size(); }
    //! The proxy of source buffer nr; null past the end.
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    using IColladaSkinnedMesh::getMeshBuffer;
    //! The box of the joints in world space, rebuilt when the skeleton
    //! changed; the source's until there is a joint to take it from.
    const core::aabbox3d<f32>& getBoundingBox() const override;
    E_COLLADA_MESH_TYPE getType() const override { return ECMT_SKINNED; }

    s32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                    u32 buffer) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, u32 buffer) override;
    void skin(u32 buffer) override;
    void setIsSkinningEnabled(bool on) override;

    IColladaMesh* getSource() const { return Source; }
    //! The proxy of source buffer nr; null past the end.
    collada::CMeshBufferProxy* getProxy(u32 nr) const
    {
        return nr < Buffers.size() ? Buffers[nr].Proxy : nullptr;
    }
    ISceneNode* getSkeletonRoot() const { return SkeletonRoot; }
    const core::matrix4& getBindShapeMatrix() const { return BindShape; }
    bool isBindShapeIdentity() const { return BindShapeIdentity; }
    bool isSkeletonChanged() const { return SkeletonChanged; }
    u32 getJointCount() const { return JointCount; }
    //! Joint k's skinning matrix as last cached: absolute × inverse bind ×
    //! bind shape.
    const core::matrix4& getSkinningMatrix(u32 joint) const { return MatrixCache[joint].Matrix; }
    u32 getMatrixCacheSize() const { return MatrixCache.size(); }

    //! Looks the joints up under the skeleton root again.
    void prepareSkeletonMtxPtrCache() const;
    //! Rebuilds every joint's skinning matrix.
    void prepareSkeletonMtxCache() const;
    void computeBoundingBox() const;

private:
    struct SMatrixCacheEntry
    {
        core::matrix4 Matrix;
        //! The joint node's absolute transformation; null for a joint that
        //! names no node, which reads as the identity.
        const core::matrix4* Joint;
    };
    struct SBufferEntry
    {
        collada::CMeshBufferProxy* Proxy;
        //! The buffer's first pair, in 16-bit units from the first.
        u64 InfluenceOffset;
    };

    //! Takes the skin's arrays after checking that they fit the file.
    bool checkSkin();

    bool BindShapeIdentity;
    mutable bool SkeletonChanged;
    mutable bool PointerCacheStale;
    bool SourceReleased;
    mutable core::array<SMatrixCacheEntry> MatrixCache;
    mutable core::aabbox3d<f32> Box;
    core::array<SBufferEntry> Buffers;
    IColladaMesh* Source;
    collada::SSkin Skin;
    res::vector<res::Word> Skeleton;
    ISceneNode* SkeletonRoot;

    core::matrix4 BindShape;
    u32 JointCount;
    const u8* InfluenceCounts;
    const u16* Influences;
    const f32* Weights;
    const f32* InverseBind;
    const f32* JointBoxes;
    bool Valid;
};

} // namespace scene
} // namespace viz
