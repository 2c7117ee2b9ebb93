#pragma once

#include "engine/collada/SSkin.h"
#include "engine/core/aabbox3d.h"
#include "engine/scene/IColladaSkinnedMesh.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace collada
{
class IRootSceneNode;
}

namespace scene
{

class CColladaMeshBufferRef;
class CColladaSkinnedMesh;

/*! A character made of modules: per category slot one skinned mesh, the chosen module. Modules
    whose materials are equal are merged into one draw buffer (texture coordinates, colours and
    indices copied once per change), and every module is skinned straight into the storage the
    driver lends for that buffer's draw.

    The instance's first N categories are reported and searched; M further ones only get a
    slot. A merged buffer holds at most 65,536 vertices, so that its 16-bit indices reach every
    one; more modules of that material continue in another buffer. */
class CColladaModularSkinnedMesh : public IColladaSkinnedMesh
{
public:
    //! One merged draw buffer.
    struct SModularMeshBuffer
    {
        SModularMeshBuffer() : Buffer(nullptr), Storage(nullptr), StorageSize(0), VertexCount(0) {}
        ~SModularMeshBuffer();
        SModularMeshBuffer(const SModularMeshBuffer&) = delete;
        SModularMeshBuffer& operator=(const SModularMeshBuffer&) = delete;

        CColladaMeshBufferRef* Buffer;
        //! A copy of the material the merged modules share.
        video::SMaterial Material;
        //! The slots whose modules it draws, in slot order.
        core::array<u32> Modules;
        //! The merged vertex records, then the merged indices.
        u8* Storage;
        u32 StorageSize;
        u32 VertexCount;
    };

    //! Builds every slot's module shown at construction. The s32, bool and
    //! driver have no effect on what is built.
    CColladaModularSkinnedMesh(const collada::CColladaDatabase& database,
                               const collada::SInstanceModularSkin& instance,
                               collada::IRootSceneNode* root, s32 id, bool perDrawStorage,
                               video::IVideoDriver* driver);
    ~CColladaModularSkinnedMesh() override;

    //! N.
    u32 getCategoryCount() const { return CategoryCount; }
    //! Null from N on.
    const c8* getCategoryName(s32 cat) const;
    //! 0 for a slot out of range.
    s32 getCategoryModuleCount(s32 cat) const;
    //! Null for a category from N on or a module out of range.
    const c8* getModuleName(s32 cat, s32 mod) const;
    //! -1 for an empty slot or one out of range.
    s32 getCurrentModuleId(s32 cat) const;
    //! The index, within its own category, of the first module of the
    //! first N categories that has the name; -1 when none has.
    s32 getModuleId(const c8* name) const;
    //! Shows module mod (-1 none) in the slot and merges the buffers again;
    //! a slot or module out of range changes nothing.
    void setCategoryModule(s32 cat, s32 mod);
    //! Drops the modules of slots n and above and sizes the slots to n.
    void setModuleCount(u32 n, bool rebuild);
    //! Merges the modules into draw buffers again.
    void updateBuffer();

    u32 getMeshBufferCount() const override { return MergedBuffers.size(); }
    //! Merged buffer nr's draw buffer; null past the end.
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    using IColladaSkinnedMesh::getMeshBuffer;
    const core::aabbox3d<f32>& getBoundingBox() const override;
    void computeBoundingBox() const;
    E_COLLADA_MESH_TYPE getType() const override { return ECMT_MODULAR_SKINNED; }

    void onAnimate(u32 timeMs) override;
    s32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                    u32 buffer) override;
    void skin(u32 buffer) override;
    //! Takes effect only while the mesh holds lent storage.
    void setIsSkinningEnabled(bool on) override;

    //! The slot's module, or null.
    CColladaSkinnedMesh* getModuleMesh(u32 slot) const;
    const SModularMeshBuffer* getMergedBuffer(u32 i) const;

protected:
    //! The block of one merged buffer; null when it cannot be had.
    virtual u8* allocateStorage(u32 bytes);

private:
    res::vector<collada::SModule> modulesOf(s32 cat) const;
    void dropModule(u32 slot);
    void destroyMergedBuffers();
    //! Fills merged buffer j's storage and makes its draw buffer.
    bool buildMergedBuffer(SModularMeshBuffer& merged);

    collada::SInstanceModularSkin Instance;
    collada::IRootSceneNode* Root;
    res::vector<collada::SModularCategory> Categories;
    u32 CategoryCount;
    core::array<s32> CurrentModules;
    core::array<CColladaSkinnedMesh*> ModuleMeshes;
    core::array<SModularMeshBuffer*> MergedBuffers;
    mutable core::aabbox3d<f32> Box;
    mutable bool BoxStale;
};

} // namespace scene
} // namespace viz
