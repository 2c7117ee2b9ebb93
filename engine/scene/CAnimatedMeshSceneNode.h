#pragma once

#include "engine/core/vizArray.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{
class IVideoDriver;
}

namespace scene
{

/*! Plays a loop of frames of an animated mesh at a speed in frames per millisecond,
    forwards or backwards, looping or stopping on the last frame with a callback, and draws
    the mesh of the current frame with copies of the frame-0 materials. May carry one
    shadow volume child. Joints, MD2 animations and tags need mesh kinds that no mesh of
    the engine is, so those operations answer as for any other mesh. */
class CAnimatedMeshSceneNode : public IAnimatedMeshSceneNode
{
public:
    CAnimatedMeshSceneNode(IAnimatedMesh* mesh, s32 id,
                           const core::vector3df& position = core::vector3df(0, 0, 0),
                           const core::quaternion& rotation = core::quaternion(),
                           const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CAnimatedMeshSceneNode() override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    void OnAnimate(u32 timeMs) override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override;
    //! Forgets the shadow without detaching it; otherwise the base removal.
    bool removeChild(ISceneNode* child) override;
    video::SMaterial* getMaterial(u32 i) override;
    u32 getMaterialCount() const override { return Materials.size(); }
    void updateAbsolutePosition(bool subtree = false) override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_ANIMATED_MESH; }
    //! A copy with the same mesh and playback, without shadow and joints.
    ISceneNode* clone() override;

    void setCurrentFrame(f32 frame) override;
    bool setFrameLoop(s32 begin, s32 end) override;
    void setAnimationSpeed(f32 framesPerSecond) override;
    IShadowVolumeSceneNode* addShadowVolumeSceneNode(const IMesh* shadowMesh, s32 id,
                                                     bool zfailmethod, f32 infinity) override;
    ISceneNode* getJointNode(const c8* jointName) override;
    ISceneNode* getJointNode(u32 jointID) override;
    u32 getJointCount() const override { return 0; }
    ISceneNode* getMS3DJointNode(const c8* jointName) override { return getJointNode(jointName); }
    ISceneNode* getXJointNode(const c8* jointName) override { return getJointNode(jointName); }
    bool setMD2Animation(EMD2_ANIMATION_TYPE) override { return false; }
    bool setMD2Animation(const c8*) override { return false; }
    f32 getFrameNr() const override { return CurrentFrameNr; }
    s32 getStartFrame() const override { return StartFrame; }
    s32 getEndFrame() const override { return EndFrame; }
    void setLoopMode(bool playAnimationLooped) override { Looping = playAnimationLooped; }
    void setAnimationEndCallback(IAnimationEndCallBack* callback) override;
    void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
    //! Null is ignored; the loop becomes the whole animation, from frame 0.
    void setMesh(IAnimatedMesh* mesh) override;
    IAnimatedMesh* getMesh() override { return Mesh; }
    const SMD3QuaterionTag& getMD3TagTransformation(const core::stringc& tagname) override;
    void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) override { JointMode = mode; }
    void setTransitionTime(f32 time) override;
    void animateJoints(bool) override {}
    void setRenderFromIdentity(bool on) override { RenderFromIdentity = on; }

    //! The speed in frames per millisecond.
    f32 getAnimationSpeed() const { return FramesPerMs; }
    IShadowVolumeSceneNode* getShadow() const { return Shadow; }

private:
    //! The frame at time t; calls the end callback when a non-looping play clamps.
    f32 buildFrameNr(u32 t);
    void beginTransition();
    void renderDebugViews(video::IVideoDriver* driver, IMesh* frame);

    core::array<video::SMaterial> Materials;
    core::aabbox3df Box;
    IAnimatedMesh* Mesh;
    u32 BeginFrameTime;
    s32 StartFrame;
    s32 EndFrame;
    f32 FramesPerMs;
    f32 CurrentFrameNr;
    E_JOINT_UPDATE_ON_RENDER JointMode;
    bool JointsUsed;
    u32 TransitionTime;
    f32 Transiting;
    f32 TransitingBlend;
    bool Looping;
    bool ReadOnlyMaterials;
    IAnimationEndCallBack* LoopCallBack;
    s32 PassCount;
    IShadowVolumeSceneNode* Shadow;
    core::array<ISceneNode*> JointChildSceneNodes;
    core::array<core::matrix4> PretransitingSave;
    bool RenderFromIdentity;
    core::stringc TagName;
    SMD3QuaterionTagList AbsoluteTags;
};

} // namespace scene
} // namespace viz
