#pragma once

#include "engine/collada/IObject.h"
#include "engine/collada/ISceneNodeAnimator.h"
#include "engine/core/vizArray.h"

namespace viz
{
namespace collada
{

//! One track of the animator, the address it writes to (null while
//! unbound), the index of the last key it used, and the node whose removal
//! unbinds it.
struct SAnimationTarget
{
    CAnimationTrack* Track;
    void* Target;
    s32 Key;
    scene::ISceneNode* Owner;
    //! The target is an object (node or material), never written raw.
    bool ObjectTarget;
};

//! Plays every animation of a file on the scene it is attached to: each
//! frame it advances its timeline, fires the events passed and writes every
//! bound track's value at the timeline's time into its target.
class CSceneNodeAnimator : public ISceneNodeAnimator, public IObject
{
public:
    //! Plays clip 0 of a non-empty library, otherwise the range of its tracks.
    CSceneNodeAnimator(const CColladaDatabase& database, const SLibraryAnimationClips& clips);
    ~CSceneNodeAnimator() override;

    //! Holds the track; a track with keys widens the range played.
    void addAnimationTrack(CAnimationTrack* track);
    //! Holds the manager, which takes the animator's callback.
    void setEventsManager(CEventsManager* manager);

    void animateNode(scene::ISceneNode* node, u32 timeMs) override;
    //! Evaluates into the targets; objects (nodes, materials) are applied.
    void computeAnimationValues(u32 timeMs) override;
    void applyAnimationValues(u32 timeMs) override;

    SChannel getAnimationTrack(s32 i) const override;
    IAnimationTrackEx* getAnimationTrackEx(s32 i) const override;
    using ISceneNodeAnimator::setTarget;
    void setTarget(s32 i, void* target) override;
    const c8* getBindURI(s32 i) const override;
    s32 getTargetCount() const override { return static_cast<s32>(Targets.size()); }
    s32 getTargetSize(s32 i) const override;
    s32 getTargetsSize() const override;

    //! Target i, or null outside the list.
    const SAnimationTarget* getTarget(s32 i) const;
    s32 getRangeStart() const { return RangeStart; }
    s32 getRangeEnd() const { return RangeEnd; }

    //! 1.0 writes values; anything else mixes them into the targets.
    f32 BlendWeight;
    //! All tracks share the first target's key slot.
    bool SharedKeySlot;

protected:
    scene::ISceneNode* getTargetOwner(s32 i) const override;
    void setTargetOwner(s32 i, scene::ISceneNode* owner) override;

private:
    void evaluate(u32 timeMs, bool apply);
    bool has(s32 i) const { return i >= 0 && static_cast<u32>(i) < Targets.size(); }

    s32 RangeStart;
    s32 RangeEnd;
    bool HasRange;
    SLibraryAnimationClips Clips;
    core::array<SAnimationTarget> Targets;
};

} // namespace collada
} // namespace viz
