#pragma once

#include "engine/core/quaternion.h"
#include "engine/core/vizString.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

class IAnimatedMesh;
class IAnimatedMeshSceneNode;
class IMesh;
class IShadowVolumeSceneNode;

//! Named animations of an MD2 model.
enum EMD2_ANIMATION_TYPE
{
    EMAT_STAND = 0,
    EMAT_RUN,
    EMAT_ATTACK,
    EMAT_PAIN_A,
    EMAT_PAIN_B,
    EMAT_PAIN_C,
    EMAT_JUMP,
    EMAT_FLIP,
    EMAT_SALUTE,
    EMAT_FALLBACK,
    EMAT_WAVE,
    EMAT_POINT,
    EMAT_CROUCH_STAND,
    EMAT_CROUCH_WALK,
    EMAT_CROUCH_ATTACK,
    EMAT_CROUCH_PAIN,
    EMAT_CROUCH_DEATH,
    EMAT_DEATH_FALLBACK,
    EMAT_DEATH_FALLFORWARD,
    EMAT_DEATH_FALLBACKSLOW,
    EMAT_BOOM,
    EMAT_COUNT
};

//! How joint nodes and a skinned mesh exchange their transforms at drawing.
enum E_JOINT_UPDATE_ON_RENDER
{
    EJUOR_NONE = 0,
    EJUOR_READ,
    EJUOR_CONTROL
};

//! Told when a node's non-looping animation has reached its end.
class IAnimationEndCallBack : public virtual IReferenceCounted
{
public:
    virtual void OnAnimationEnd(IAnimatedMeshSceneNode* node) = 0;
};

//! One tag of a tagged model: a name, a position and a rotation.
struct SMD3QuaterionTag
{
    SMD3QuaterionTag() {}
    explicit SMD3QuaterionTag(const core::stringc& name) : Name(name) {}

    core::stringc Name;
    core::vector3df position;
    core::quaternion rotation;
};

//! The tags of one frame.
class SMD3QuaterionTagList : public virtual IReferenceCounted
{
public:
    core::array<SMD3QuaterionTag> Container;
};

//! Shows an animated mesh frame by frame in a loop of frames.
class IAnimatedMeshSceneNode : public ISceneNode
{
public:
    IAnimatedMeshSceneNode(s32 id, const core::vector3df& position,
                           const core::quaternion& rotation, const core::vector3df& scale)
        : ISceneNode(id, position, rotation, scale)
    {}

    virtual void setCurrentFrame(f32 frame) = 0;
    //! Always true.
    virtual bool setFrameLoop(s32 begin, s32 end) = 0;
    virtual void setAnimationSpeed(f32 framesPerSecond) = 0;
    //! Null without the stencil feature or when the node has a shadow already; not
    //! grabbed for the caller.
    virtual IShadowVolumeSceneNode* addShadowVolumeSceneNode(const IMesh* shadowMesh = nullptr,
                                                             s32 id = -1, bool zfailmethod = true,
                                                             f32 infinity = 10000.0f) = 0;
    virtual ISceneNode* getJointNode(const c8* jointName) = 0;
    virtual ISceneNode* getJointNode(u32 jointID) = 0;
    virtual u32 getJointCount() const = 0;
    virtual ISceneNode* getMS3DJointNode(const c8* jointName) = 0;
    virtual ISceneNode* getXJointNode(const c8* jointName) = 0;
    virtual bool setMD2Animation(EMD2_ANIMATION_TYPE anim) = 0;
    virtual bool setMD2Animation(const c8* animationName) = 0;
    virtual f32 getFrameNr() const = 0;
    virtual s32 getStartFrame() const = 0;
    virtual s32 getEndFrame() const = 0;
    virtual void setLoopMode(bool playAnimationLooped) = 0;
    virtual void setAnimationEndCallback(IAnimationEndCallBack* callback = nullptr) = 0;
    virtual void setReadOnlyMaterials(bool readonly) = 0;
    virtual bool isReadOnlyMaterials() const = 0;
    virtual void setMesh(IAnimatedMesh* mesh) = 0;
    virtual IAnimatedMesh* getMesh() = 0;
    virtual const SMD3QuaterionTag& getMD3TagTransformation(const core::stringc& tagname) = 0;
    virtual void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) = 0;
    virtual void setTransitionTime(f32 time) = 0;
    virtual void animateJoints(bool calculateAbsolutePositions = true) = 0;
    virtual void setRenderFromIdentity(bool on) = 0;
};

} // namespace scene
} // namespace viz
