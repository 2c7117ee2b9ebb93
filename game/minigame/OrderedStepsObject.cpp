/*
 * Ties a scene object to its callback animator: playing a clip makes it the watched one, and
 * runAnimator passes its position on until a callback ends the watch.
 */
#include "game/minigame/OrderedStepsObject.h"

#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "game/minigame/OrderedStepsCallBackAnimator.h"

OrderedStepsObject::OrderedStepsObject() : animator(new OrderedStepsCallBackAnimator())
{}

OrderedStepsObject::~OrderedStepsObject()
{
    // Created in the constructor and owned here, which is why the class cannot be copied.
    delete animator;
}

void OrderedStepsObject::playGameObjectAnima(const char* clip, bool loop)
{
    if (!object)
        return;
    object->playAnim(clip, loop);
    timeline = object->getTimeline();
    // Read after playAnim, so that it names the clip just started.
    curClip = timeline ? timeline->getCurrentClipIndex() : -1;
}

void OrderedStepsObject::appendAtEnd(const char* clip, void (*fn)(void*))
{
    // One-shot; fn receives an OrderedStepsObject pointer as void*.
    animator->append(clip, fn, this, OrderedStepsCallBackAnimator::AtEnd, false);
}

void OrderedStepsObject::runAnimator()
{
    if (curClip < 0 || !timeline)
        return;
    curTime = timeline->CurrentTime;
    animator->updateSelf(curTime, curClip, this);
}

void OrderedStepsObject::moveTo(const viz::core::vector3df& position)
{
    if (object)
        object->setPosition(position);
}

void OrderedStepsObject::setVisible(bool visible)
{
    if (object)
        object->getRootNode()->setVisible(visible);
}
