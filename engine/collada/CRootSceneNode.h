#pragma once

#include "engine/collada/CSceneNode.h"
#include "engine/collada/IRootSceneNode.h"

namespace viz
{
namespace collada
{

//! The root of a scene built from a file: the parent of everything built
//! from it, with the registries its construction fills and the box of its
//! meshes. Its UID is the file's path.
class CRootSceneNode : public IRootSceneNode, public CSceneNode
{
public:
    explicit CRootSceneNode(const CColladaDatabase& database);

    scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_ROOT; }
    //! Lists the skin; once the scene is complete it is attached at once.
    void addSkinnedMesh(scene::CColladaSkinnedMesh* mesh) override;
    //! The file's absolute path; empty without a file.
    const c8* getUID() const override;
    //! The scene node's attributes and "Source", the file's path.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    //! With animation mode 1 the usual animation; otherwise only the root's
    //! own position. The time is kept either way.
    void OnAnimate(u32 timeMs) override;
    //! With animation mode 0 the scene animates and registers only while
    //! its box is in view.
    void OnRegisterSceneNode() override;
    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3df& box) { BoundingBox = box; }

    bool SkinsAttached;
    u32 AnimationMode;
    u32 LastTime;

private:
    core::aabbox3df BoundingBox;
};

} // namespace collada
} // namespace viz
