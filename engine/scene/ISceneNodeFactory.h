#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/scene/ESceneNodeTypes.h"

namespace viz
{
namespace scene
{

class ISceneNode;

//! Creates scene nodes by type code or type name; the nodes belong to their parent.
class ISceneNodeFactory : public virtual IReferenceCounted
{
public:
    ~ISceneNodeFactory() override {}

    virtual ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent = nullptr) = 0;
    virtual ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) = 0;
    virtual u32 getCreatableSceneNodeTypeCount() const = 0;
    virtual ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 idx) const = 0;
    virtual const c8* getCreateableSceneNodeTypeName(u32 idx) const = 0;
    virtual const c8* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const = 0;
};

} // namespace scene
} // namespace viz
