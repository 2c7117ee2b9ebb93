#pragma once

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/IObject.h"
#include "engine/scene/CCameraSceneNode.h"

namespace viz
{
namespace collada
{

//! A camera of a scene file: its projection from the record, its up
//! vector from the file's up axis, and optionally a node it looks at.
class CCameraSceneNode : public scene::CCameraSceneNode, public IObject
{
public:
    CCameraSceneNode(const CColladaDatabase& database, const SCamera& record);
    //! Releases the target node.
    ~CCameraSceneNode() override;

    scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_CAMERA; }
    const c8* getUID() const override { return getId(); }
    //! Looks at the target node, or down its own -Z axis without one.
    void OnRegisterSceneNode() override;

    const scene::ISceneNode* getTargetNode() const override { return TargetNode; }
    scene::ISceneNode* getTargetNode() override { return TargetNode; }
    //! Holds the new target (null for none) and releases the previous one.
    void setTargetNode(scene::ISceneNode* target);

    const SCamera& getRecord() const { return Record; }

private:
    SCamera Record;
    scene::ISceneNode* TargetNode;
};

} // namespace collada
} // namespace viz
