#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/scene/ESceneNodeAnimatorTypes.h"

namespace viz
{
namespace scene
{

class ISceneNode;
class ISceneNodeAnimator;

//! Creates animators by type code or type name and binds them to a target node; the
//! caller owns one reference to the result.
class ISceneNodeAnimatorFactory : public virtual IReferenceCounted
{
public:
    ~ISceneNodeAnimatorFactory() override {}

    virtual ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type,
                                                        ISceneNode* target) = 0;
    virtual ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) = 0;
    virtual u32 getCreatableSceneNodeAnimatorTypeCount() const = 0;
    virtual ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32 idx) const = 0;
    virtual const c8* getCreateableSceneNodeAnimatorTypeName(u32 idx) const = 0;
    virtual const c8*
    getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const = 0;
};

} // namespace scene
} // namespace viz
