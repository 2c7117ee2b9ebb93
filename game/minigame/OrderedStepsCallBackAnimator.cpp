/*
 * Keeps a list of clip callbacks sorted by trigger time and fires them as the watched clip's
 * position passes them. append resolves the clip name to an index and a trigger on the object's
 * timeline and records both on the object; updateSelf is then given the position and clip index
 * and runs one due entry. An entry has to be registered before the clip is watched past its
 * trigger for it to fire on time.
 */
#include "game/minigame/OrderedStepsCallBackAnimator.h"

#include <algorithm>

#include "engine/scene/ITimelineController.h"
#include "game/core/GameLog.h"
#include "game/minigame/OrderedStepsObject.h"

void OrderedStepsCallBackAnimator::append(const char* clip, Callback fn, OrderedStepsObject* object,
                                          int type, bool keep)
{
    if (!object || !object->object)
        return;
    viz::scene::ITimelineController* timeline = object->object->getTimeline();
    object->timeline = timeline;
    if (!timeline)
        return;
    const int index = timeline->getClipIndex(clip);
    if (index < 0) {
        gameLog("can not found %s in CSceneNodeAnimatorCallback\n", clip ? clip : "(null)");
        return;
    }
    int trigger = 0;
    if (type == AtStart) {
        trigger = object->clipStart = timeline->getClipStart(index);
    } else if (type == AtEnd) {
        trigger = object->clipEnd = timeline->getClipEnd(index);
    } else {
        gameLog("Type Unknow in CSceneNodeAnimatorCallback::append\n");
        return;
    }
    const callbackItem item{fn, object, index, trigger, false, keep};
    for (const callbackItem& pending : m_Items) {
        // Registered anew every frame while a clip plays: one entry is enough.
        if (!pending.fired && pending.fn == fn && pending.object == object &&
            pending.clip == index && pending.trigger == trigger && pending.keep == keep)
            return;
    }
    // Put in front before a stable sort, so among equal triggers the newest entry comes first and
    // fires first.
    m_Items.insert(m_Items.begin(), item);
    std::stable_sort(
        m_Items.begin(), m_Items.end(),
        [](const callbackItem& a, const callbackItem& b) { return a.trigger < b.trigger; });
}

void OrderedStepsCallBackAnimator::updateSelf(int time, int clip, OrderedStepsObject* object)
{
    for (size_t i = 0; i < m_Items.size(); ++i) {
        callbackItem& item = m_Items[i];
        if (item.clip != clip) {
            item.fired = false;
            continue;
        }
        // Due one millisecond early: a trigger of 1000 runs from position 999 on.
        if (item.trigger - 1 > time)
            continue;
        if (!item.fired) {
            const callbackItem ran = item;
            // The entry that ran goes, not merely the earliest one, so no
            // other pending callback is lost; a kept one stays, fired.
            if (ran.keep)
                item.fired = true;
            else
                m_Items.erase(m_Items.begin() + static_cast<long>(i));
            // The callback may register further entries: the list is done with.
            ran.fn(ran.object);
            // Comes after the callback, so a clip the callback itself starts watching is dropped
            // as well.
            if (object)
                object->stopWatching();
            return;
        }
        if (item.keep)
            item.fired = false;
    }
}
