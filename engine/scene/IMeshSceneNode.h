#pragma once

#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

class IMesh;

//! A node that draws a mesh.
class IMeshSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    virtual void setMesh(IMesh* mesh) = 0;
    virtual IMesh* getMesh() = 0;
    //! With read-only materials every buffer draws with its own material.
    virtual void setReadOnlyMaterials(bool readonly) = 0;
    virtual bool isReadOnlyMaterials() const = 0;
};

} // namespace scene
} // namespace viz
