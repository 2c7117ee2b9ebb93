#pragma once

#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace scene
{

class ISceneManager;

//! Hands its node to the scene manager's deletion queue once a time has passed,
//! except in an editor.
class CSceneNodeAnimatorDelete : public ISceneNodeAnimator
{
public:
    //! The manager is not grabbed.
    CSceneNodeAnimatorDelete(ISceneManager* manager, u32 deletionTime);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_DELETION; }
    ISceneNodeAnimator* createClone() override;

private:
    u32 DeleteTime;
    ISceneManager* SceneManager;
};

} // namespace scene
} // namespace viz
