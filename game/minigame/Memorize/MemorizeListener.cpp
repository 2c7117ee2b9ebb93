/*
 * Drives the memorising game from touch and motion. updateSelf walks the object lists once a
 * frame; checkIsStateChange picks the check by kind, and that check reads the input and moves the
 * object's state on. Condiments run through selection, drag or flight, waiting and acting here,
 * while ingredients, containers and props get updateObject when a nonzero state comes back.
 * Flights are moved last, after the checks have marked tapped condiments. Clip-end callbacks in
 * the condiment and prop code set ready or putUp and finish actions, so the checks wait on those
 * flags.
 */
#include "game/minigame/Memorize/MemorizeListener.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchGesture.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Memorize/MemorizeCondiment.h"
#include "game/minigame/Memorize/MemorizeContainer.h"
#include "game/minigame/Memorize/MemorizeGameFlow.h"
#include "game/minigame/Memorize/MemorizeProp.h"
#include "game/minigame/OrderedStepsHUD.h"

using viz::core::line3df;
using viz::core::plane3df;
using viz::core::vector3df;

namespace
{

// In milliseconds. With 33 ms frames holdTime reaches 198 after six frames and 231 on the seventh,
// which turns the hold into a drag; a release before that is a tap.
const int HoldBeforeDrag = 200;
const float ActionThreshold = 0.1f;

//! A point of the flight is reached when the coordinates differ by less
//! than 1.5 in sum.
bool closeBy(const vector3df& a, const vector3df& b)
{
    // Differences of 0.5, 0.5 and 0.4 sum to 1.4 and count as reached; three of 0.5 sum to 1.5 and
    // do not.
    const double sum = std::fabs(static_cast<double>(a.X) - b.X) +
                       std::fabs(static_cast<double>(a.Y) - b.Y) +
                       std::fabs(static_cast<double>(a.Z) - b.Z);
    return static_cast<float>(sum) < 1.5f;
}

//! Lifts the scene object's root along z.
void rise(const GameObjectHandle& object, float by)
{
    if (!object)
        return;
    vector3df position = object->getPosition();
    position.Z += by;
    object->setPosition(position);
}

} // namespace

MemorizeListener::MemorizeListener(Memorize* owner)
    : OrderedStepsListener(owner->localMatrix), game(owner)
{}

void MemorizeListener::updateSelf(int dt)
{
    beginFrame();
    onIdtStateChange(dt);
    onCdtStateChange(dt);
    // Containers are walked before props, so a stir that a prop requests in this frame is picked
    // up by the container in the next one.
    onContainerStateChange(dt);
    onPropStateChnage(dt);
    onMoveTraceStateChange(dt);
}

namespace
{

//! Checks every object of the list, its length read anew after each, and
//! updates those whose check reported a state.
template <class List>
void walk(MemorizeListener& listener, const List& objects, int dt, bool update)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        MemorizeObject* object = objects[i];
        if (object && listener.checkIsStateChange(object, dt) != 0 && update)
            object->updateObject();
    }
}

} // namespace

void MemorizeListener::onIdtStateChange(int dt)
{
    walk(*this, game->ingredients, dt, true);
}

void MemorizeListener::onCdtStateChange(int dt)
{
    // Condiments act inside their checks.
    walk(*this, game->condiments, dt, false);
}

void MemorizeListener::onContainerStateChange(int dt)
{
    walk(*this, game->containers, dt, true);
}

void MemorizeListener::onPropStateChnage(int dt)
{
    walk(*this, game->props, dt, true);
}

void MemorizeListener::onFeedBackStateChange(int dt)
{
    walk(*this, game->feedbackObjects, dt, true);
}

// The state is read after the check has run, so it is the new one. An ingredient just released
// makes checkIdtState return 1 but leaves state 0, and the result is 0: no updateObject follows.
int MemorizeListener::checkIsStateChange(MemorizeObject* object, int dt)
{
    prepareCheck(object);
    switch (object->kind) {
    case 0:
        return checkCdtState(object, ray, dragPlane, cursorX, cursorY, dt) != 0 ? object->state : 0;
    case 2:
        return checkPropState(object, ray, cursorX, cursorY) != 0 ? object->state : 0;
    case 3:
        return checkIdtState(object, ray, dragPlane, cursorX, cursorY) != 0 ? object->state : 0;
    case 1:
    case 4:
        return object->state;
    default:
        return 0;
    }
}

void MemorizeListener::GetMotionAcc(vector3df& out)
{
    const AccelerometerBase* accelerometer = Application::GetInstance()->m_Accelerometer;
    const vector3df sample =
        accelerometer ? vector3df(accelerometer->m_X, accelerometer->m_Y, accelerometer->m_Z)
                      : vector3df();
    out = motion(sample, accSamples, accMean);
}

int MemorizeListener::checkIdtState(MemorizeObject* object, line3df& line, plane3df& plane, int x,
                                    int y)
{
    switch (object->state) {
    case 0:
        return 0;
    case 1:
        object->state = 2;
        return 1;
    case 2:
        if (meetPlane(line, plane, x, y))
            object->moveTo(dragPoint);
        if (released()) {
            object->state = 0;
            game->playSound(64, false);
            return 1;
        }
        return object->state;
    default:
        return object->state;
    }
}

// Condiments

int MemorizeListener::checkCdtState(MemorizeObject* object, line3df& line, plane3df& plane, int x,
                                    int y, int dt)
{
    switch (object->state) {
    case 0:
        return selectCondiment(object);
    case 1:
        return holdCondiment(object, dt);
    case 2:
        return dragCondiment(object, line, plane, x, y);
    case 3:
        // Marks the condiment for onMoveTraceStateChange, which does the flying later in the same
        // frame and ends it with state 4.
        object->tapped = true;
        return object->state;
    case 4:
        return waitForAction(object, dt);
    case 5:
    case 6:
        return startAction(object);
    case 7:
        return act(object, dt);
    default:
        return object->state;
    }
}

void MemorizeListener::hideBlinks()
{
    for (MemorizeObject* other : game->allObjects) {
        if (other->blinkObject && other->blinkObject->getRootNode()->isVisible())
            other->blinkObject->getRootNode()->setVisible(false);
    }
}

void MemorizeListener::select(MemorizeObject* object)
{
    // The old selection goes back to rest before the new one is stored. Choosing the same object
    // again passes through here too: it is removed from the list before being added, so it is not
    // listed twice.
    if (MemorizeObject* previous = game->selectedObject) {
        previous->playGameObjectAnima("idle", false);
        game->resetObjAttribute(previous);
        previous->moveTo(previous->startPos);
        game->selection.remove(previous);
    }
    game->selection.push_back(object);
    game->selectedObject = object;
    object->state = 1;
}

int MemorizeListener::selectCondiment(MemorizeObject* object)
{
    int x = 0;
    int y = 0;
    MemorizeObject* selected = game->selectedObject;
    if (game->busy || !fingerDown(x, y) ||
        (!game->props.empty() && game->props.back()->state == 3) ||
        (selected && selected->object && !selected->object->isAnimEnd()) ||
        (selected && (selected->state == 5 || selected->state == 6)))
        return 0;
    if (!object->subObject || !hits(ray, object->subObject)) {
        object->state = 0;
        return 0;
    }
    hideBlinks();
    if (selected && (selected->dragged || selected->tapped) && !selected->ready)
        return 0; // another condiment is on its way to the container
    // Read before select adds the object, because afterwards the list is not empty. A pick made
    // with nothing selected renews the deadline for a GREAT.
    const bool first = game->selection.empty();
    select(object);
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    hud.stopArrow(1);
    hud.stopArrow(0);
    if (first)
        game->renewGreatDeadline();
    return object->state;
}

int MemorizeListener::holdCondiment(MemorizeObject* object, int dt)
{
    // holdTime belongs to the listener, not to the object, so both ways out of state 1 must zero
    // it or the next condiment would start with time already counted.
    holdTime += dt;
    if (holdTime > HoldBeforeDrag) {
        holdTime = 0;
        object->state = 2;
    } else if (released()) {
        // A lift the touch screen took for a double tap's second tap counts
        // as the tap it is.
        holdTime = 0;
        object->state = 3;
    }
    return object->state;
}

int MemorizeListener::dragCondiment(MemorizeObject* object, line3df& line, plane3df& plane, int x,
                                    int y)
{
    object->dragged = true;
    if (meetPlane(line, plane, x, y))
        object->moveTo(dragPoint);
    if (released()) {
        object->moveTo(object->startPos);
        game->resetObjAttribute(object);
        object->state = 0;
        game->playSound(64, false);
    }
    MemorizeContainer* container = game->containers.empty() ? nullptr : game->containers.back();
    viz::scene::ISceneNode* target =
        container && container->subObject ? container->subObject->getMeshNode(0) : nullptr;
    if (object->subObject && target &&
        object->subObject->getTransformedBoundingBox(false).intersectsWithBox(
            target->getTransformedBoundingBox())) {
        object->moveTo(object->fixPos);
        object->playGameObjectAnima("start", false);
        // The waiting checks need ready, which this callback sets when the clip has ended.
        object->appendAtEnd("start", afterReadyCallBack);
        object->state = 4;
    }
    return object->state;
}

void MemorizeListener::onMoveTraceStateChange(int)
{
    for (size_t i = 0; i < game->traceObjects.size(); ++i) {
        MemorizeObject* object = game->traceObjects[i];
        if (!object->tapped)
            continue;
        if (static_cast<size_t>(object->traceIndex) < object->trace.size()) {
            const vector3df target = object->trace[static_cast<size_t>(object->traceIndex)];
            vector3df way = target - object->tracePos;
            const float speed = object->traceSpeed;
            // Squares are compared to spare a root, and the snap avoids overshooting. With speed 5
            // and 3 units left, 25 > 9 lands on the point; with 12 left, 25 > 144 fails and the
            // step is 5 units along the way.
            if (speed * speed > way.getLengthSQ()) {
                object->tracePos = target;
            } else {
                // A zero vector has no direction to normalise; it gets here when both speed and
                // distance are 0.
                if (way.getLengthSQ() > 0.f)
                    way.normalize();
                object->tracePos += way * speed;
            }
            if (closeBy(object->tracePos, target))
                ++object->traceIndex;
        }
        // Also true for an empty trace, so such a condiment lands in the first frame of its
        // flight. traceIndex and tracePos are put back for the next tap.
        if (static_cast<size_t>(object->traceIndex) >= object->trace.size()) {
            object->tapped = false;
            object->tracePos = object->startPos;
            object->traceIndex = 0;
            object->playGameObjectAnima("start", false);
            object->appendAtEnd("start", afterReadyCallBack);
            object->state = 4;
            object->moveTo(object->fixPos);
        } else {
            object->moveTo(object->tracePos);
        }
    }
}

int MemorizeListener::waitForAction(MemorizeObject* object, int dt)
{
    if (!object->hintShown) {
        game->showHint(true);
        object->hintShown = true;
    }
    if (object->emitterNode && object->emitterNode->getRootNode()->isVisible())
        object->emitterNode->getRootNode()->setVisible(false);
    checkCdtTouch(object);
    checkCdtTilt(object);
    checkCdtShake(object, dt);
    return object->state;
}

void MemorizeListener::checkCdtTouch(MemorizeObject* object)
{
    int x = 0;
    int y = 0;
    if (!object->ready || game->busy || game->tilting || !fingerDown(x, y) || !object->subObject ||
        !hits(ray, object->subObject))
        return;
    object->playGameObjectAnima("idle", false);
    object->moveTo(object->startPos);
    object->state = 0;
    game->playSound(64, false);
    // Cleared so the next placement shows its hint again.
    object->hintShown = false;
    game->showHint(false);
}

namespace
{

//! The motion the waiting condiment's action needs: whether the device
//! moved enough for it.
bool actionSeen(MemorizeListener& listener, MemorizeObject* object, int opType)
{
    // The opType test comes first, so for one condiment at most one of the tilt and shake checks
    // takes a motion sample in a frame, and just one of them can change its state.
    if (object->opType != opType || !object->ready)
        return false;
    if (object->emitterNode && object->emitterNode->getRootNode()->isVisible())
        object->emitterNode->getRootNode()->setVisible(false);
    vector3df motion;
    listener.GetMotionAcc(motion);
    return motion.Y > ActionThreshold;
}

} // namespace

void MemorizeListener::checkCdtTilt(MemorizeObject* object)
{
    if (!actionSeen(*this, object, 2))
        return;
    // While set, checkCdtTouch puts no condiment back; endAction clears it.
    game->tilting = true;
    object->state = 6;
    game->showHint(false);
    object->hintShown = false;
}

void MemorizeListener::checkCdtShake(MemorizeObject* object, int)
{
    if (!actionSeen(*this, object, 1))
        return;
    object->state = 5;
    game->showHint(false);
    object->hintShown = false;
}

int MemorizeListener::startAction(MemorizeObject* object)
{
    // Read before state is overwritten with 7; the clip, the emitter and the sound depend on it.
    const bool shake = object->state == 5;
    // Blocks selecting condiments and stirring with a prop until endAction clears it.
    game->busy = true;
    ++game->actionsPerformed;
    object->playGameObjectAnima(shake ? "shake" : "tilt", false);
    // The step is judged here, as the action begins, and not at the end of its clip.
    if (!game->flows.empty())
        game->flows.back()->showFeedBack(object);
    if (shake) {
        if (object->emitterObject && object->emitterNode)
            object->emitterNode->getRootNode()->setVisible(true);
    } else if (object->flashImgIndex != 19) {
        game->playSound(53, false);
    }
    object->state = 7;
    return object->state;
}

int MemorizeListener::act(MemorizeObject* object, int dt)
{
    auto* condiment = static_cast<MemorizeCondiment*>(object);
    // Without a mixObject this binds to an empty handle whose lifetime the reference extends to
    // the end of the function; rise and the morph branch skip an empty handle.
    const GameObjectHandle& mix = game->mixObject ? game->mixObject->object : GameObjectHandle();
    // Scaled by frame time: 25 ms give 2 and 50 ms give 4, so the lift keeps its pace at different
    // frame rates.
    const float frameRise = static_cast<float>(dt) * 0.08f;
    if (object->opType == 1) {
        // act runs in each frame of the action, so the flag keeps the callback to one registration
        // per action.
        if (!condiment->actionCallbackSet) {
            object->appendAtEnd("shake", afterShakeCallBack);
            condiment->actionCallbackSet = true;
        }
        rise(condiment->riseObject, frameRise * SPEED_RISEOBJ);
    } else if (object->opType == 2) {
        if (!condiment->actionCallbackSet) {
            object->appendAtEnd("tilt", afterTiltCallBack);
            condiment->actionCallbackSet = true;
        }
        // mixRising is set when a tilt with a riseObject has ended. It outranks the other
        // branches, so later tilts lift the whole mix.
        if (game->mixRising) {
            rise(mix, SPEED_ALLMIX);
        } else if (condiment->riseObject && condiment->isMorpher) {
            // Static and added to, not restarted here, so unless it is reset elsewhere a second
            // morphing condiment continues from where the last one stopped.
            Memorize::s_MorphClock += dt;
            if (mix)
                mix->jumpToAndStopAnim(Memorize::s_MorphClock);
        } else if (condiment->riseObject) {
            rise(condiment->riseObject, frameRise * SPEED_RISEOBJ);
        } else {
            rise(mix, frameRise * SPEED_ALLMIX);
        }
    }
    return object->state;
}

// Props

int MemorizeListener::checkPropState(MemorizeObject* object, line3df& line, int, int)
{
    auto* prop = static_cast<MemorizeProp*>(object);
    int x = 0;
    int y = 0;
    switch (prop->state) {
    case 0: {
        MemorizeObject* selected = game->selectedObject;
        if (!fingerDown(x, y) || (selected && selected->object && !selected->object->isAnimEnd()))
            return 0;
        if ((prop->object && !prop->object->isAnimEnd()) || !hits(line, prop->object))
            return prop->state;
        hideBlinks();
        // As for condiments: only one still on its way to the container
        // keeps the selection.
        if (selected && (selected->dragged || selected->tapped) && !selected->ready)
            return prop->state;
        select(prop);
        return prop->state;
    }
    case 1:
        prop->playGameObjectAnima("putup", false);
        prop->state = 2;
        prop->appendAtEnd("putup", afterPropPutUp);
        return prop->state;
    case 2: {
        OrderedStepsHUD& hud = OrderedStepsHUD::get();
        if (!prop->hintShown) {
            prop->hintShown = true;
            hud.showArrow(0, vector3df(0.f, 0.f, 15.f), true, 0.f, 0.f, 0.f);
        }
        // A horizontal swipe stirs with the put-up prop: left to right
        // clockwise, right to left anticlockwise.
        int dx = 0;
        viz::core::vector2d<int> start;
        // putUp is tested first, so before it is set the gesture is not queried at all. A dx of 40
        // gives state 3 and a dx of -40 state 4; the nonzero state is returned, so updateObject
        // starts the stir in the same frame.
        if (prop->putUp && !game->busy && DefaultTouchGesture.didSwipeHorizontal(dx, start) &&
            dx != 0) {
            prop->state = dx > 0 ? 3 : 4;
            hud.stopArrow(0);
        }
        return prop->state;
    }
    default:
        return prop->state;
    }
}
