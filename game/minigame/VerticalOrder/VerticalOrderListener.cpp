/*
 * Turns touch input into moves of the ingredients: a piece is picked, dragged along a plane, then
 * released onto the stack or sent home. The walks over the game's lists run checkIsStateChange on
 * each object and update those that report a nonzero state. The held piece, the picked list and
 * the grab flags are shared by the ingredients, which lets one piece at a time follow the finger.
 * A layer judged wrong can be lifted off over a plate, which hands its step back to the flow.
 */
#include "game/minigame/VerticalOrder/VerticalOrderListener.h"

#include <cmath>

#include "engine/scene/ISceneNode.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "game/minigame/VerticalOrder/VerticalOrderContainer.h"
#include "game/minigame/VerticalOrder/VerticalOrderGameFlow.h"
#include "game/minigame/VerticalOrder/VerticalOrderIngredient.h"

using viz::core::line3df;
using viz::core::plane3df;
using viz::core::vector3df;

namespace
{

//! Whether the root node stands elsewhere than at the point.
bool awayFrom(const VerticalOrderObject* object, const vector3df& point)
{
    const vector3df at = object->object->getPosition();
    return std::fabs(at.X - point.X) > 1e-6f || std::fabs(at.Y - point.Y) > 1e-6f ||
           std::fabs(at.Z - point.Z) > 1e-6f;
}

// The cast is unchecked, so the object passed must really be an ingredient.
VerticalOrderIngredient* ingredientOf(VerticalOrderObject* object)
{
    return static_cast<VerticalOrderIngredient*>(object);
}

} // namespace

VerticalOrderListener::VerticalOrderListener(VerticalOrder* owner)
    : OrderedStepsListener(owner->worldToLocal), game(owner)
{}

namespace
{

// Null entries are skipped. The check runs before the update, so a piece that returns to state 0
// in this pass is not updated any more.
template <class List> void walk(VerticalOrderListener& listener, const List& objects, int dt)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] && listener.checkIsStateChange(objects[i], dt) != 0)
            objects[i]->updateObject(dt);
    }
}

} // namespace

void VerticalOrderListener::onIdtStateChange(int dt)
{
    walk(*this, game->ingredients, dt);
}

void VerticalOrderListener::onContainerStateChange(int dt)
{
    walk(*this, game->containers, dt);
}

void VerticalOrderListener::onPropStateChnage(int dt)
{
    walk(*this, game->props, dt);
}

void VerticalOrderListener::onFeedBackStateChange(int dt)
{
    walk(*this, game->feedbacks, dt);
}

// Only kind 1 reacts to touch here. Kinds 4, 6 and 7 report their state as it stands, and the 0
// for other kinds keeps walk from updating them.
int VerticalOrderListener::checkIsStateChange(VerticalOrderObject* object, int dt)
{
    prepareCheck(object);
    switch (object->kind) {
    case 1:
        checkIdtState(object, ray, dragPlane, cursorX, cursorY, dt);
        return object->state;
    case 4:
    case 6:
    case 7:
        return object->state;
    default:
        return 0;
    }
}

// When the plane is not met, the piece stays put and dragPos keeps its last point, which the drop
// and plate tests then use.
void VerticalOrderListener::follow(VerticalOrderObject* object, line3df& line, plane3df& plane,
                                   int x, int y)
{
    if (meetPlane(line, plane, x, y)) {
        object->moveTo(dragPoint);
        object->dragPos = dragPoint;
    }
}

// stackGrabbed is left alone, so code that ends a grab from the stack must clear it as well.
void VerticalOrderListener::letGo()
{
    game->held = nullptr;
    game->picked.clear();
}

int VerticalOrderListener::checkIdtState(VerticalOrderObject* object, line3df& line,
                                         plane3df& plane, int x, int y, int)
{
    if (!object->object)
        return object->state;
    int fingerX = 0;
    int fingerY = 0;
    const bool finger = fingerDown(fingerX, fingerY);
    switch (object->state) {
    case 0:
        if (finger)
            pick(object);
        break;
    case 1:
        if (finger)
            object->state = 2;
        else
            object->moveTo(object->position);
        break;
    case 2:
        drag(object, line, plane, x, y);
        break;
    case 4:
    case 6:
        grabFromStack(object, line, plane, x, y);
        break;
    case 5:
        takeBack(object, line, plane, x, y);
        break;
    // State 7 ends up here, so a layer judged right no longer answers to touch.
    default:
        break;
    }
    return object->state;
}

void VerticalOrderListener::pick(VerticalOrderObject* object)
{
    VerticalOrderIngredient* held = game->held;
    // No new piece is picked while the held one's animation still runs.
    if (held && held->object && !held->object->isAnimEnd())
        return;
    if (!hits(ray, object->object)) {
        object->state = 0;
        return;
    }
    // Z restarts from the rest value at each pick, or the stack heights would add up. With a rest
    // of 10 and a stack height of 30, the drag plane passes through Z 40 every time.
    planePoint.Z = planeRest.Z;
    if (!game->picked.empty())
        return;
    game->picked.push_back(ingredientOf(object));
    game->held = ingredientOf(object);
    object->state = 2;
    planePoint.Z += game->stackHeight;
    dragPlane = plane3df(planePoint, planeNormal);
}

void VerticalOrderListener::drag(VerticalOrderObject* object, line3df& line, plane3df& plane, int x,
                                 int y)
{
    VerticalOrderIngredient* ingredient = ingredientOf(object);
    dragging = true;
    follow(object, line, plane, x, y);
    // A lift the touch screen took for a double tap's second tap lets go too.
    if (!released())
        return;
    VerticalOrderContainer* zone = nullptr;
    for (VerticalOrderContainer* candidate : game->dropZones) {
        if (candidate->dropBox.isPointTotalInside(object->dragPos)) {
            zone = candidate;
            break;
        }
    }
    dragging = false;
    // Released outside every drop zone, the piece goes home and the stack is untouched.
    if (!zone) {
        game->playSound(75, false);
        object->moveTo(object->position);
        game->resetObjAttribute(ingredient);
        letGo();
        return;
    }
    game->dropped = ingredient;
    ingredient->state = 6;
    letGo();
    if (ingredient->isOneStep)
        game->stackRules(zone, ingredient);
    else
        game->stackRules(game->stackTop, ingredient);
    // The new top is set only after stackRules has used the old one as the lower layer; the other
    // way round, the piece would be stacked on itself.
    game->stackTop = ingredient;
    game->pieceFalling = false;
}

void VerticalOrderListener::grabFromStack(VerticalOrderObject* object, line3df& line,
                                          plane3df& plane, int x, int y)
{
    if (object->falling)
        return;
    int fingerX = 0;
    int fingerY = 0;
    if (!fingerDown(fingerX, fingerY)) {
        // The finger lifting lets go of a layer grabbed from the stack.
        if (game->held == object) {
            game->stackGrabbed = false;
            letGo();
        }
        if (awayFrom(object, object->target))
            object->moveTo(object->target);
        return;
    }
    if (dragging || !object->above.empty() || game->pieceFalling)
        return;
    // The flag stays set between frames, so the finger need not keep hitting the layer while it is
    // moved.
    if (hits(ray, object->object))
        game->stackGrabbed = true;
    if (!game->stackGrabbed)
        return;
    if (tapped()) {
        game->stackGrabbed = false;
        dragging = false;
        object->moveTo(object->target);
        letGo();
        return;
    }
    const line3df through = worldRay(x, y);
    if (object->object->getTransformedBoundingBox(false).intersectsWithLine(through) &&
        game->picked.empty()) {
        game->picked.push_back(ingredientOf(object));
        game->held = ingredientOf(object);
    }
    if (meetPlane(line, plane, x, y) && game->held) {
        game->held->moveTo(dragPoint);
        game->held->dragPos = dragPoint;
    }
    // Any ingredient's plate will do, not just the layer's own. State 5 hands the layer to
    // takeBack from the next check on.
    for (VerticalOrderIngredient* plated : game->ingredients) {
        if (plated->kind != 3 && plated->container &&
            plated->container->plateBox.isPointInside(object->dragPos)) {
            object->state = 5;
            game->picked.assign(1, ingredientOf(object));
            game->held = ingredientOf(object);
            break;
        }
    }
}

void VerticalOrderListener::takeBack(VerticalOrderObject* object, line3df& line, plane3df& plane,
                                     int x, int y)
{
    follow(object, line, plane, x, y);
    if (!released())
        return;
    if (!object->below.empty()) {
        VerticalOrderObject* lower = object->below.back();
        game->stackPos = lower->target;
        lower->above.clear();
        game->stackTop = lower;
        // If the layer below rests directly on a kind 4 object, the base becomes the top again.
        if (!lower->below.empty() && lower->below.back()->kind == 4)
            game->stackTop = game->base;
    }
    game->playSound(75, false);
    letGo();
    game->stackGrabbed = false;
    // The count drops before it serves as the index: from 3 it becomes 2, and steps[2], the third
    // step, returns to the front.
    if (game->placedCount > 0)
        --game->placedCount;
    object->moveTo(object->position);
    // The step goes back to the front; past the flow there is none to give.
    VerticalOrderGameFlow* flow = game->flows.empty() ? nullptr : game->flows.back();
    if (flow && static_cast<size_t>(game->placedCount) < flow->steps.size())
        flow->remaining.push_front(flow->steps[static_cast<size_t>(game->placedCount)]);
    game->resetObjAttribute(ingredientOf(object));
}
