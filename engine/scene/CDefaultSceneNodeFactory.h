#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/scene/ISceneNodeFactory.h"

namespace viz
{
namespace scene
{

class ISceneManager;

//! The engine's own node types, created through the scene manager's add operations with
//! their customary arguments. Holds no reference on the manager.
class CDefaultSceneNodeFactory : public ISceneNodeFactory
{
public:
    explicit CDefaultSceneNodeFactory(ISceneManager* manager);

    //! Null for a code it does not know and whenever the add operation refuses.
    ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent = nullptr) override;
    //! Names compare exactly, with case.
    ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) override;
    u32 getCreatableSceneNodeTypeCount() const override { return SupportedSceneNodeTypes.size(); }
    ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 idx) const override;
    const c8* getCreateableSceneNodeTypeName(u32 idx) const override;
    const c8* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const override;

private:
    struct SSceneNodeTypePair
    {
        ESCENE_NODE_TYPE Type;
        core::stringc TypeName;
    };

    core::array<SSceneNodeTypePair> SupportedSceneNodeTypes;
    ISceneManager* Manager;
};

} // namespace scene
} // namespace viz
