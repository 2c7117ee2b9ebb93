#pragma once

#include "engine/collada/CSkinnedMeshSceneNode.h"

namespace viz
{
namespace scene
{
class CColladaModularSkinnedMesh;
}

namespace collada
{

/*! Draws a modular skinned mesh and exposes its category choices as enumeration attributes,
    one per category, named after it, whose literals are the category's module names followed
    by "not used (-1)". */
class CModularSkinnedMeshSceneNode : public CSkinnedMeshSceneNode
{
public:
    using CSkinnedMeshSceneNode::CSkinnedMeshSceneNode;

    scene::ESCENE_NODE_TYPE getType() const override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    //! Shows the module each category's attribute names; a literal that no
    //! module has empties the slot.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    //! The mesh as a modular one, or null.
    scene::CColladaModularSkinnedMesh* getModularMesh() const;
};

} // namespace collada
} // namespace viz
