/*
 * Moves animation values from a file's tracks into scene targets. Tracks are added first and widen
 * the played range, then setTarget binds addresses to them by index; evaluate advances the
 * timeline, reads its time and passes over unbound tracks. animateNode and applyAnimationValues
 * apply the values, while computeAnimationValues only stores them, except for object targets.
 * Tracks and the events manager are reference counted, and the animator holds a reference to them.
 */
#include "engine/collada/CSceneNodeAnimator.h"

#include "engine/VizMemory.h"
#include "engine/collada/CAnimationTrack.h"
#include "engine/collada/CTimelineController.h"
#include "engine/core/vizMath.h"

namespace viz
{
namespace collada
{

namespace
{

// Kinds whose target is a node or a material rather than a value.
bool isObjectTarget(s32 type)
{
    return type == SChannelType::ECT_VISIBILITY || (type >= 21 && type <= 26) ||
           (type >= 47 && type <= 61) ||
           (type >= SChannelType::ECT_TEXTURE_OFFSET_U &&
            type <= SChannelType::ECT_TEXTURE_SCALE_V);
}

} // namespace

CSceneNodeAnimator::CSceneNodeAnimator(const CColladaDatabase& database,
                                       const SLibraryAnimationClips& clips)
    : IObject(database), BlendWeight(1.0f), SharedKeySlot(database.getRoot().hasSharedKeyTimes()),
      RangeStart(0), RangeEnd(0), HasRange(false), Clips(clips)
{
    CTimelineController* timeline = VIZ_NEW CTimelineController();
    if (clips.getClips().size() > 0) {
        timeline->setClipLibrary(clips);
        timeline->setClip(0);
    } else {
        timeline->setRange(RangeStart, RangeEnd);
    }
    setTimelineCtrl(timeline);
    // Gives up the creation reference; the one taken by setTimelineCtrl keeps the timeline alive.
    timeline->drop();
}

CSceneNodeAnimator::~CSceneNodeAnimator()
{
    for (u32 i = 0; i < Targets.size(); ++i)
        Targets[i].Track->drop();
}

void CSceneNodeAnimator::addAnimationTrack(CAnimationTrack* track)
{
    if (!track)
        return;
    // Matched by the destructor's drop. A track without keys is listed too, so indices follow the
    // order of adding, but it leaves the range alone.
    track->grab();
    const SAnimationTarget target = {track, nullptr, 0, nullptr,
                                     isObjectTarget(track->getAnimation().getType())};
    Targets.push_back(target);

    const SKeys& keys = track->getKeys();
    if (keys.Count == 0)
        return;
    // The first and last key stand for the earliest and latest time, so keys must be in ascending
    // order. Length follows the longest single track, not the whole span: tracks over 100 to 500
    // and 300 to 900 give a range of 100 to 900 but a Length of 600.
    const f32 first = static_cast<f32>(keys.time(0));
    const f32 last = static_cast<f32>(keys.time(keys.Count - 1));
    if (!HasRange) {
        HasRange = true;
        RangeStart = core::saturate_cast<s32>(first);
        RangeEnd = core::saturate_cast<s32>(last);
        Length = core::saturate_cast<s32>(last - first);
    } else {
        RangeStart = core::saturate_cast<s32>(core::min_(static_cast<f32>(RangeStart), first));
        RangeEnd = core::saturate_cast<s32>(core::max_(static_cast<f32>(RangeEnd), last));
        Length = core::saturate_cast<s32>(core::max_(static_cast<f32>(Length), last - first));
    }
    // With a clip library setRange keeps the clip's bounds and only rewinds to its start.
    if (TimelineCtrl)
        TimelineCtrl->setRange(RangeStart, RangeEnd);
}

void CSceneNodeAnimator::setEventsManager(CEventsManager* manager)
{
    // The new manager is grabbed before the old one is dropped, so setting the same one again
    // cannot destroy it. The callback is copied as it stands at this moment.
    if (manager) {
        manager->grab();
        manager->Callback = Callback;
        manager->UserData = CallbackUserData;
    }
    if (EventsManager)
        EventsManager->drop();
    EventsManager = manager;
}

void CSceneNodeAnimator::animateNode(scene::ISceneNode*, u32 timeMs)
{
    applyAnimationValues(timeMs);
}

void CSceneNodeAnimator::computeAnimationValues(u32 timeMs)
{
    evaluate(timeMs, false);
}

void CSceneNodeAnimator::applyAnimationValues(u32 timeMs)
{
    evaluate(timeMs, true);
}

void CSceneNodeAnimator::evaluate(u32 timeMs, bool apply)
{
    // Advances the timeline and fires the events also without targets (a
    // file with events only); a second call with the same clock adds nothing.
    ISceneNodeAnimator::updateTime(timeMs);
    if (Targets.empty())
        return;
    s32 t;
    // Without a timeline the clock itself wraps at Length: with 1000, a clock of 2300 gives 300. A
    // Length of 0 or less passes the clock through.
    if (TimelineCtrl)
        t = TimelineCtrl->CurrentTime;
    else
        t = static_cast<s32>(Length > 0 ? timeMs % static_cast<u32>(Length) : timeMs);
    const bool interp = InterpolationMode != 1;
    for (u32 i = 0; i < Targets.size(); ++i) {
        SAnimationTarget& target = Targets[i];
        if (!target.Target)
            continue;
        // With shared key times one key index serves all the tracks; the first target holds it
        // even while it is unbound itself.
        s32& key = SharedKeySlot ? Targets[0].Key : target.Key;
        // Object targets go through applyValue even for a compute call, since their address is a
        // node or material, not room for a value.
        const bool applied = apply || target.ObjectTarget;
        if (BlendWeight == 1.0f) {
            if (applied)
                target.Track->applyValue(t, target.Target, key, interp);
            else
                target.Track->getValue(t, target.Target, key, interp);
        } else if (applied) {
            target.Track->applyValue(t, target.Target, key, BlendWeight, interp);
        } else {
            target.Track->getValue(t, target.Target, key, BlendWeight, interp);
        }
    }
}

const SAnimationTarget* CSceneNodeAnimator::getTarget(s32 i) const
{
    return has(i) ? &Targets[static_cast<u32>(i)] : nullptr;
}

SChannel CSceneNodeAnimator::getAnimationTrack(s32 i) const
{
    return has(i) ? Targets[static_cast<u32>(i)].Track->getAnimation().getChannel() : SChannel();
}

IAnimationTrackEx* CSceneNodeAnimator::getAnimationTrackEx(s32 i) const
{
    return has(i) ? Targets[static_cast<u32>(i)].Track->getAnimationTrackEx() : nullptr;
}

void CSceneNodeAnimator::setTarget(s32 i, void* target)
{
    if (has(i))
        Targets[static_cast<u32>(i)].Target = target;
}

const c8* CSceneNodeAnimator::getBindURI(s32 i) const
{
    return getAnimationTrack(i).getBindURI();
}

s32 CSceneNodeAnimator::getTargetSize(s32 i) const
{
    return has(i) ? Targets[static_cast<u32>(i)].Track->getValueSize() : 0;
}

s32 CSceneNodeAnimator::getTargetsSize() const
{
    s32 size = 0;
    // Unbound tracks count too, so the sum does not depend on what is attached.
    for (u32 i = 0; i < Targets.size(); ++i)
        size += Targets[i].Track->getValueSize();
    return size;
}

scene::ISceneNode* CSceneNodeAnimator::getTargetOwner(s32 i) const
{
    return has(i) ? Targets[static_cast<u32>(i)].Owner : nullptr;
}

void CSceneNodeAnimator::setTargetOwner(s32 i, scene::ISceneNode* owner)
{
    if (has(i))
        Targets[static_cast<u32>(i)].Owner = owner;
}

} // namespace collada
} // namespace viz
