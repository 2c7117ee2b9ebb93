/*
 * Plays and draws one animated mesh. OnAnimate turns the time since BeginFrameTime into
 * CurrentFrameNr, OnRegisterSceneNode queues the node by its materials, and render draws the mesh
 * of that frame with the node's own materials. BeginFrameTime, the loop bounds and the speed
 * together define the position, so seeking means moving BeginFrameTime rather than storing a
 * frame. PassCount, reset at registration and raised by render, keeps once-per-frame work such as
 * the shadow update to the first pass. The node holds counted references to its mesh, end callback
 * and shadow.
 */
#include "engine/scene/CAnimatedMeshSceneNode.h"

#include <cmath>
#include <utility>

#include "engine/core/vizMath.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"
#include "engine/scene/CShadowVolumeSceneNode.h"
#include "engine/scene/IAnimatedMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/meshNodeUtil.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

// The default speed of 0.025 frames per millisecond is 25 frames per second. Mesh must be null
// before setMesh runs, because setMesh drops whatever it finds there.
CAnimatedMeshSceneNode::CAnimatedMeshSceneNode(IAnimatedMesh* mesh, s32 id,
                                               const core::vector3df& position,
                                               const core::quaternion& rotation,
                                               const core::vector3df& scale)
    : IAnimatedMeshSceneNode(id, position, rotation, scale), Mesh(nullptr),
      BeginFrameTime(os::Timer::getTime()), StartFrame(0), EndFrame(0), FramesPerMs(0.025f),
      CurrentFrameNr(0.0f), JointMode(EJUOR_NONE), JointsUsed(false), TransitionTime(0),
      Transiting(0.0f), TransitingBlend(0.0f), Looping(true), ReadOnlyMaterials(false),
      LoopCallBack(nullptr), PassCount(0), Shadow(nullptr), RenderFromIdentity(false)
{
    setMesh(mesh);
}

CAnimatedMeshSceneNode::~CAnimatedMeshSceneNode()
{
    if (Mesh)
        Mesh->drop();
    if (Shadow)
        Shadow->drop();
    if (LoopCallBack)
        LoopCallBack->drop();
}

void CAnimatedMeshSceneNode::setMesh(IAnimatedMesh* mesh)
{
    if (!mesh)
        return;
    // Grabbed before the old mesh is dropped, so that setting the mesh already in use cannot
    // destroy it.
    mesh->grab();
    if (Mesh)
        Mesh->drop();
    Mesh = mesh;
    Box = Mesh->getBoundingBox();

    if (IMesh* first = Mesh->getMesh(0, 0, -1, -1)) {
        Materials.clear();
        // Declared outside the loop so that a missing buffer repeats the material before it, which
        // keeps material indices equal to buffer indices.
        video::SMaterial material;
        for (u32 i = 0; i < first->getMeshBufferCount(); ++i) {
            if (const IMeshBuffer* buffer = first->getMeshBuffer(i))
                material = buffer->getMaterial();
            Materials.push_back(material);
        }
    }
    // The frame count is one past the last frame; setFrameLoop clamps it, so 10 frames give the
    // loop 0 to 9.
    setFrameLoop(0, static_cast<s32>(Mesh->getFrameCount()));
}

// Accepts the bounds in either order and clamps them to the mesh. With 10 frames, (12, 4) is
// swapped to (4, 12) and stored as 4 to 9. Playback restarts at the first frame of the new loop.
bool CAnimatedMeshSceneNode::setFrameLoop(s32 begin, s32 end)
{
    // Without a mesh, or without frames, there is only frame 0.
    const s32 frames = Mesh ? static_cast<s32>(Mesh->getFrameCount()) : 0;
    const s32 highest = frames > 0 ? frames - 1 : 0;
    if (end < begin)
        std::swap(begin, end);
    StartFrame = core::clamp(begin, 0, highest);
    EndFrame = core::clamp(end, StartFrame, highest);
    setCurrentFrame(static_cast<f32>(StartFrame));
    return true;
}

// Seeks by moving the start time back by as long as playback needs to reach the frame. From start
// frame 0 at 0.025 frames per millisecond, frame 10 puts BeginFrameTime 400 ms in the past, and
// buildFrameNr then arrives at 10 by itself.
void CAnimatedMeshSceneNode::setCurrentFrame(f32 frame)
{
    CurrentFrameNr = core::clamp(frame, static_cast<f32>(StartFrame), static_cast<f32>(EndFrame));
    BeginFrameTime = os::Timer::getTime();
    // A stopped animation has no such time, and the division would be by zero.
    if (FramesPerMs != 0.0f)
        BeginFrameTime -= static_cast<u32>(
            static_cast<s32>((CurrentFrameNr - static_cast<f32>(StartFrame)) / FramesPerMs));
    beginTransition();
}

// BeginFrameTime stays as it is, so time already elapsed counts at the new speed: after 1000 ms,
// going from 25 to 50 frames per second moves the position from frame 25 to 50, before any looping
// or clamping.
void CAnimatedMeshSceneNode::setAnimationSpeed(f32 framesPerSecond)
{
    FramesPerMs = framesPerSecond * 0.001f;
}

// Takes seconds and stores whole milliseconds, so 0.5 becomes 500. Zero is ignored and leaves an
// earlier transition time in force.
void CAnimatedMeshSceneNode::setTransitionTime(f32 time)
{
    if (time == 0.0f)
        return;
    setJointMode(EJUOR_CONTROL);
    TransitionTime = static_cast<u32>(std::floor(time * 1000.0f));
}

// Saves the joints' current poses as the start of a blend and does nothing while JointsUsed is
// false.
void CAnimatedMeshSceneNode::beginTransition()
{
    if (!JointsUsed)
        return;
    if (TransitionTime != 0) {
        while (PretransitingSave.size() < JointChildSceneNodes.size())
            PretransitingSave.push_back(core::matrix4());
        // Entries may be null after removeChild; their saved matrices are left untouched.
        for (u32 i = 0; i < JointChildSceneNodes.size(); ++i)
            if (JointChildSceneNodes[i])
                PretransitingSave[i] = JointChildSceneNodes[i]->getRelativeTransformation();
        // Blend per millisecond: a transition of 500 ms gives 0.002, so buildFrameNr reaches 0.5
        // after 250 ms.
        Transiting = 1.0f / static_cast<f32>(TransitionTime);
    }
    TransitingBlend = 0.0f;
}

f32 CAnimatedMeshSceneNode::buildFrameNr(u32 t)
{
    // The unsigned difference stays right when the millisecond timer wraps past its maximum.
    const f32 elapsed = static_cast<f32>(t - BeginFrameTime);
    if (Transiting != 0.0f) {
        TransitingBlend = elapsed * Transiting;
        // Past the full blend the transition switches itself off, and later calls skip this block.
        if (TransitingBlend > 1.0f) {
            Transiting = 0.0f;
            TransitingBlend = 0.0f;
        }
    }
    if (StartFrame == EndFrame || FramesPerMs == 0.0f)
        return static_cast<f32>(StartFrame);

    // The remainder of the elapsed time folds it into one loop. Frames 0 to 9 at 0.025 last 360
    // ms, so after 400 ms the remainder 40 gives frame 1. A negative speed counts down from
    // EndFrame instead.
    if (Looping) {
        const s32 lenMs =
            std::abs(static_cast<s32>(static_cast<f32>(EndFrame - StartFrame) / FramesPerMs));
        // A loop shorter than a millisecond stays on its first frame.
        if (lenMs == 0)
            return static_cast<f32>(StartFrame);
        const f32 first = static_cast<f32>(FramesPerMs > 0.0f ? StartFrame : EndFrame);
        return first +
               FramesPerMs * static_cast<f32>((t - BeginFrameTime) % static_cast<u32>(lenMs));
    }

    // Without looping the frame is clamped at the end of the play. The callback runs on each call
    // that finds the time past that end, not just the first, so a callback must cope with being
    // repeated.
    f32 frame;
    if (FramesPerMs > 0.0f) {
        frame = static_cast<f32>(StartFrame) + FramesPerMs * elapsed;
        if (frame > static_cast<f32>(EndFrame)) {
            frame = static_cast<f32>(EndFrame);
            if (LoopCallBack)
                LoopCallBack->OnAnimationEnd(this);
        }
    } else {
        frame = static_cast<f32>(EndFrame) + FramesPerMs * elapsed;
        if (frame < static_cast<f32>(StartFrame)) {
            frame = static_cast<f32>(StartFrame);
            if (LoopCallBack)
                LoopCallBack->OnAnimationEnd(this);
        }
    }
    return frame;
}

void CAnimatedMeshSceneNode::OnAnimate(u32 timeMs)
{
    // Must precede the mesh lookup, so that Box belongs to the frame that render will draw. The
    // cast drops the fraction: 3.7 selects frame 3.
    CurrentFrameNr = buildFrameNr(timeMs);
    if (Mesh) {
        if (IMesh* frame =
                Mesh->getMesh(static_cast<s32>(CurrentFrameNr), 255, StartFrame, EndFrame))
            Box = frame->getBoundingBox();
    }
    ISceneNode::OnAnimate(timeMs);
}

void CAnimatedMeshSceneNode::OnRegisterSceneNode()
{
    // Returning before the base call leaves the base registration out as well. A visible node
    // without materials is not queued itself but still reaches the base.
    if (!IsVisible)
        return;
    // Starts a new count for render, which takes the value 1 as the first pass of this
    // registration.
    PassCount = 0;
    if (SceneManager && !Materials.empty())
        registerByMaterials(SceneManager, this, Materials.size(),
                            [this](u32 i) { return &Materials[i]; });
    ISceneNode::OnRegisterSceneNode();
}

void CAnimatedMeshSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || !Mesh)
        return;
    // SceneManager needs no test of its own here, since a driver can only have come from it.
    const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
    ++PassCount;

    IMesh* frame = Mesh->getMesh(static_cast<s32>(CurrentFrameNr), 255, StartFrame, EndFrame);
    if (!frame)
        return;

    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    // A node with both solid and transparent materials can be rendered more than once per frame;
    // the shadow volumes need updating only once.
    if (Shadow && PassCount == 1)
        Shadow->updateShadowVolumes();

    // Under the half-transparency view only the first pass draws.
    const SMeshBufferPass pass{transparentPass, PassCount == 1,
                               (DebugDataVisible & EDS_HALF_TRANSPARENCY) != 0, true,
                               RenderFromIdentity};
    // Frames with more buffers than frame 0 draw the extra ones with their own.
    drawMeshBuffers(driver, frame, pass, [this](u32 i, const IMeshBuffer* buffer, bool) {
        return i < Materials.size() ? &Materials[i] : &buffer->getMaterial();
    });

    // Sets the world transform again for the debug views, which must not depend on what drawing
    // the buffers left behind.
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    if (DebugDataVisible && PassCount == 1)
        renderDebugViews(driver, frame);
}

// Draws in an order that suits the depth flag: normals are tested against the depth buffer, boxes
// are not and show through the mesh, and the wire overlay turns the test on again. Each flag
// change is made on the local material, so setMaterial has to follow it.
void CAnimatedMeshSceneNode::renderDebugViews(video::IVideoDriver* driver, IMesh* frame)
{
    video::SMaterial debugMaterial;
    debugMaterial.setFlag(video::EMF_LIGHTING, false);
    driver->setMaterial(debugMaterial);
    if (DebugDataVisible & EDS_NORMALS) {
        drawNormalArrows(driver, SceneManager, frame, AbsoluteTransformation);
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    }
    debugMaterial.setFlag(video::EMF_ZBUFFER, false);
    driver->setMaterial(debugMaterial);
    if (DebugDataVisible & EDS_BBOX)
        driver->draw3DBox(Box, video::SColor(0xffffffff));
    if (DebugDataVisible & EDS_BBOX_BUFFERS)
        drawBufferBoxes(driver, frame);
    if (DebugDataVisible & EDS_MESH_WIRE_OVERLAY) {
        debugMaterial.setFlag(video::EMF_WIREFRAME, true);
        debugMaterial.setFlag(video::EMF_ZBUFFER, true);
        driver->setMaterial(debugMaterial);
        for (u32 i = 0; i < frame->getMeshBufferCount(); ++i) {
            if (RenderFromIdentity)
                driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
            driver->drawMeshBuffer(frame->getMeshBuffer(i));
        }
    }
}

// Answers the box of the whole mesh, not that of the current frame, which is kept in Box and drawn
// by the debug view.
const core::aabbox3df& CAnimatedMeshSceneNode::getBoundingBox() const
{
    return Mesh ? Mesh->getBoundingBox() : Box;
}

video::SMaterial* CAnimatedMeshSceneNode::getMaterial(u32 i)
{
    if (i < Materials.size())
        return &Materials[i];
    return ISceneNode::getMaterial(i);
}

// Returns null without a stencil buffer or when a shadow exists already. A null shadowMesh means
// the node's own mesh. The new shadow's reference is kept in Shadow and dropped by removeChild or
// the destructor.
IShadowVolumeSceneNode* CAnimatedMeshSceneNode::addShadowVolumeSceneNode(const IMesh* shadowMesh,
                                                                         s32 id, bool zfailmethod,
                                                                         f32 infinity)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || !driver->queryFeature(video::EVDF_STENCIL_BUFFER))
        return nullptr;
    if (Shadow) {
        os::Printer::log("This node already has a shadow.", ELL_WARNING);
        return nullptr;
    }
    if (!shadowMesh)
        shadowMesh = Mesh;
    Shadow = new CShadowVolumeSceneNode(shadowMesh, this, SceneManager, id, zfailmethod, infinity);
    return Shadow;
}

bool CAnimatedMeshSceneNode::removeChild(ISceneNode* child)
{
    if (child && child == Shadow) {
        Shadow->drop();
        Shadow = nullptr;
        return true;
    }
    if (!ISceneNode::removeChild(child))
        return false;
    if (JointsUsed) {
        for (u32 i = 0; i < JointChildSceneNodes.size(); ++i) {
            if (JointChildSceneNodes[i] == child) {
                // Cleared rather than erased, so that the joints after it keep the index
                // getJointNode looks them up by.
                JointChildSceneNodes[i] = nullptr;
                break;
            }
        }
    }
    return true;
}

ISceneNode* CAnimatedMeshSceneNode::getJointNode(const c8*)
{
    // Only skinned meshes have joints.
    return nullptr;
}

// A valid index can still give null, because removeChild empties the entry of a removed joint.
ISceneNode* CAnimatedMeshSceneNode::getJointNode(u32 jointID)
{
    if (jointID >= JointChildSceneNodes.size()) {
        os::Printer::log("Joint not loaded into node", ELL_WARNING);
        return nullptr;
    }
    return JointChildSceneNodes[jointID];
}

void CAnimatedMeshSceneNode::setAnimationEndCallback(IAnimationEndCallBack* callback)
{
    // Grabbed before the old one is dropped, so that passing the current callback again keeps it
    // alive. Null removes the callback.
    if (callback)
        callback->grab();
    if (LoopCallBack)
        LoopCallBack->drop();
    LoopCallBack = callback;
}

// An unknown name gets a tag made from the node's absolute position and rotation at that moment,
// and later lookups answer that stored entry. The reference points into the array, so adding
// another tag may invalidate it.
const SMD3QuaterionTag&
CAnimatedMeshSceneNode::getMD3TagTransformation(const core::stringc& tagname)
{
    for (u32 i = 0; i < AbsoluteTags.Container.size(); ++i)
        if (AbsoluteTags.Container[i].Name == tagname)
            return AbsoluteTags.Container[i];
    SMD3QuaterionTag tag(tagname);
    tag.position = AbsoluteTransformation.getTranslation();
    tag.rotation = core::quaternion(AbsoluteTransformation);
    tag.rotation.normalize();
    AbsoluteTags.Container.push_back(tag);
    return AbsoluteTags.Container.getLast();
}

void CAnimatedMeshSceneNode::updateAbsolutePosition(bool subtree)
{
    // Tagged meshes would place themselves on their parent's tag here.
    ISceneNode::updateAbsolutePosition(subtree);
}

void CAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                                 io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addString("Mesh", cachedMeshName(SceneManager, Mesh).c_str());
    out->addBool("Looping", Looping);
    out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
    // Written in frames per millisecond despite the attribute's name. deserializeAttributes reads
    // it back unscaled, so converting on one side only would change the speed by a factor of 1000.
    out->addFloat("FramesPerSecond", FramesPerMs);
}

void CAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                                   io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    ISceneNode::deserializeAttributes(in, options);
    const core::stringc oldName = cachedMeshName(SceneManager, Mesh);
    const core::stringc newName = in->getAttributeAsString("Mesh");
    Looping = in->getAttributeAsBool("Looping");
    ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
    FramesPerMs = in->getAttributeAsFloat("FramesPerSecond");

    // setMesh replaces the materials and resets the loop, so it runs only for a different,
    // non-empty name. If that mesh cannot be had, the present one stays.
    if (SceneManager && newName.size() && newName != oldName) {
        if (IAnimatedMesh* mesh = SceneManager->getMesh(newName.c_str()))
            setMesh(mesh);
    }
}

// The constructor runs setMesh, which resets materials, loop and start time, so these are copied
// afterwards. Plain assignment is used because setFrameLoop would restart playback; with the same
// BeginFrameTime the copy plays in step with this node.
ISceneNode* CAnimatedMeshSceneNode::clone()
{
    CAnimatedMeshSceneNode* node =
        new CAnimatedMeshSceneNode(Mesh, ID, RelativeTranslation, RelativeRotation, RelativeScale);
    node->cloneMembers(this);
    node->Materials = Materials;
    node->Box = Box;
    node->BeginFrameTime = BeginFrameTime;
    node->StartFrame = StartFrame;
    node->EndFrame = EndFrame;
    node->FramesPerMs = FramesPerMs;
    node->CurrentFrameNr = CurrentFrameNr;
    node->JointMode = JointMode;
    node->TransitionTime = TransitionTime;
    node->Transiting = Transiting;
    node->TransitingBlend = TransitingBlend;
    node->Looping = Looping;
    node->ReadOnlyMaterials = ReadOnlyMaterials;
    // Goes through the setter so that the copy takes its own reference, which its destructor
    // drops.
    node->setAnimationEndCallback(LoopCallBack);
    node->PassCount = PassCount;
    node->RenderFromIdentity = RenderFromIdentity;
    node->TagName = TagName;
    node->AbsoluteTags.Container = AbsoluteTags.Container;
    // The shadow and the joint nodes belong to this node's subtree: the copy has none.
    return node;
}

} // namespace scene
} // namespace viz
