#pragma once

#include "engine/scene/ISceneNodeAnimatorFactory.h"

namespace viz
{
namespace gui
{
class ICursorControl;
}

namespace scene
{

class ISceneManager;

//! Every animator type of the engine with its customary settings, made through the scene
//! manager's create operations and added to the target node.
class CDefaultSceneNodeAnimatorFactory : public ISceneNodeAnimatorFactory
{
public:
    //! The cursor control is grabbed when not null; the manager is not.
    CDefaultSceneNodeAnimatorFactory(ISceneManager* manager, gui::ICursorControl* control);
    ~CDefaultSceneNodeAnimatorFactory() override;

    ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type,
                                                ISceneNode* target) override;
    //! Names compare exactly, with case; the type-code form then creates.
    ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) override;
    u32 getCreatableSceneNodeAnimatorTypeCount() const override { return ESNAT_COUNT; }
    ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32 idx) const override;
    const c8* getCreateableSceneNodeAnimatorTypeName(u32 idx) const override;
    const c8* getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const override;

private:
    ISceneManager* Manager;
    gui::ICursorControl* CursorControl;
};

} // namespace scene
} // namespace viz
