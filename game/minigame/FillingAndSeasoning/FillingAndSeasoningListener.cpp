/*
 * Steps the pie-filling game's objects through their state numbers, once a frame, from the touch
 * ray. A touched bowl sets holding, makes its piece at its next check and then waits. The piece
 * goes from rising to carried, laid, touched and falling; dropping it clears holding and puts the
 * bowls back to 0, and both are needed before another piece can be taken. The checks share
 * dragPoint and dragPlane: a carried piece moves the plane to its own top and sets it back when it
 * is laid.
 */
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoningListener.h"

#include <cmath>

#include "engine/scene/ISceneNode.h"
#include "game/minigame/FillingAndSeasoning/BowObject.h"
#include "game/minigame/FillingAndSeasoning/CondimentObject.h"
#include "game/minigame/FillingAndSeasoning/FeedBack.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"
#include "game/minigame/FillingAndSeasoning/IngredientObject.h"
#include "game/minigame/FillingAndSeasoning/PieObject.h"
#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"

using orderedsteps::show;
using viz::core::line3df;
using viz::core::plane3df;
using viz::core::vector3df;

namespace
{

//! The arrow that asks for a turn.
const int RotateArrow = 10;
//! A touch on a laid piece shorter than this drops it; longer carries it.
const int HoldTime = 500;

// An empty handle is passed over, so the cross and the shadow can be moved without a test at the
// call.
void place(const GameObjectHandle& object, const vector3df& position)
{
    if (object)
        object->setPosition(position);
}

} // namespace

// The owner is read at once for its matrix and kept as a bare pointer, so it must not be null and
// must outlive the listener.
FillingAndSeasoningListener::FillingAndSeasoningListener(FillingAndSeasoning* owner)
    : OrderedStepsListener(owner->worldToLocal), game(owner)
{}

void FillingAndSeasoningListener::updateSelf(int dt)
{
    // Ingredients are walked before bowls, so a piece made by a bowl in this frame gets its first
    // check in the next one. The targets are not part of this walk.
    beginFrame();
    onIdtStateChange(dt);
    onBowStateChange(dt);
    onFeedBackStateChange(dt);
    onCdtStateChange(dt);
    onPieStateChange(dt);
}

void FillingAndSeasoningListener::onIdtStateChange(int dt)
{
    walkObjects(*this, game->ingredients, dt);
}

void FillingAndSeasoningListener::onBowStateChange(int dt)
{
    walkObjects(*this, game->bowls, dt);
}

void FillingAndSeasoningListener::onFeedBackStateChange(int dt)
{
    walkObjects(*this, game->feedbacks, dt);
}

void FillingAndSeasoningListener::onCdtStateChange(int dt)
{
    walkObjects(*this, game->condiments, dt);
}

void FillingAndSeasoningListener::onPieStateChange(int dt)
{
    walkObjects(*this, game->pies, dt);
}

void FillingAndSeasoningListener::onTargetStateChange(int dt)
{
    walkObjects(*this, game->targets, dt);
}

// Play can end between two objects of one walk, so done is tested for each object and not once a
// frame. The finishing object's clip is also run from here, whichever object is being checked.
int FillingAndSeasoningListener::checkIsStateChange(FillingAndSeasoningObject* object, int dt)
{
    if (game->done)
        return 0;
    prepareCheck(object);
    if (game->mayonnaise)
        game->mayonnaise->runAnimator();
    // A callback may have ended play.
    if (game->done)
        return 0;
    bool changed = false;
    switch (object->kind) {
    case 0:
        changed = checkCdtState(object, ray, dragPlane);
        break;
    case 1:
        changed = checkIdtState(static_cast<IngredientObject*>(object), ray, dragPlane, cursorX,
                                cursorY, dt);
        break;
    // The feedback object has no touch check: its state is handed back as it stands.
    case 4:
        return object->state;
    case 5:
        changed = checkBowState(static_cast<BowObject*>(object), ray);
        break;
    default:
        return 0;
    }
    return changed ? object->state : 0;
}

// A condiment goes from 0 to 1 under the ray, to 2 when a finger is down and the ray meets the
// plane, and to 3 on a tap. State 1 does not fall back to 0 when the ray leaves it.
bool FillingAndSeasoningListener::checkCdtState(FillingAndSeasoningObject* condiment, line3df& line,
                                                plane3df& plane)
{
    int x = 0;
    int y = 0;
    switch (condiment->state) {
    case 0:
        condiment->setObjectState(hits(line, condiment->object) ? 1 : 0);
        break;
    case 1:
        if (fingerDown(x, y) && meetPlane(line, plane, cursorX, cursorY)) {
            condiment->setObjectState(2);
            condiment->moveTo(dragPoint);
        }
        break;
    case 2:
        if (tapped())
            condiment->setObjectState(3);
        break;
    default:
        break;
    }
    return condiment->state != 0;
}

bool FillingAndSeasoningListener::checkBowState(BowObject* bowl, line3df& line)
{
    int x = 0;
    int y = 0;
    switch (bowl->state) {
    case 0:
        if (!fingerDown(x, y) || holding)
            return false;
        if (!hits(line, bowl->object))
            return false;
        // The hand is taken before the piece exists, so no other bowl can be picked in between.
        holding = true;
        bowl->setObjectState(1);
        return true;
    case 1:
        if (holding)
            game->createIngredient(bowl->objectInBowl, bowl);
        // State 2 keeps the bowl from making a second piece; it lasts until the drop in
        // checkIdtState().
        bowl->setObjectState(2);
        return true;
    default:
        return bowl->state != 0;
    }
}

// Both heights are compared in the game's frame, so the part's world position is converted first.
// A part that started at Z 1 and now stands at 4 gives a rise of 3, which later lifts the cross
// and the arrow to the piece.
void FillingAndSeasoningListener::afterIdleTopCallBack(void* object)
{
    auto* ingredient = static_cast<IngredientObject*>(object);
    if (ingredient->subObject) {
        vector3df at = ingredient->subObject->getAbsolutePosition();
        ingredient->game->worldToLocal.transformVect(at);
        ingredient->rise = at.Z - ingredient->startSubPos.Z;
    }
    ingredient->setObjectState(2);
}

bool FillingAndSeasoningListener::checkIdtState(IngredientObject* ingredient, line3df& line,
                                                plane3df& plane, int x, int y, int dt)
{
    IdtTargetShape& shape = *ingredient->shape;
    const GameObjectHandle& cross = game->arrowCross;
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    switch (ingredient->state) {
    case 0:
        return false;
    case 2: {
        show(shape.shadow, true);
        show(cross, true);
        ingredient->timer = 0;
        // Carried on the plane through the piece's top.
        vector3df top = ingredient->object->getTransformedBoundingBox(false).MaxEdge;
        worldToLocal.transformVect(top);
        const vector3df through(0.f, 0.f, top.Z);
        // This writes through the reference into the listener's dragPlane, so the plane stays at
        // this height until it is set again.
        plane = plane3df(planeNormal, -planeNormal.dotProduct(through));
        if (meetPlane(line, plane, x, y)) {
            // The plane was raised to the piece's top, so that height is taken off again before
            // the piece is moved to the point.
            dragPoint.Z -= top.Z;
            ingredient->moveTo(dragPoint);
            ingredient->carriedPos = dragPoint;
            place(cross, vector3df(dragPoint.X, dragPoint.Y, dragPoint.Z + ingredient->rise));
            place(shape.shadow, vector3df(dragPoint.X, dragPoint.Y, shape.shadowPos.Z));
        }
        if (tapped()) {
            show(cross, false);
            ingredient->timer = 0;
            ingredient->object->setScale(vector3df(1.f, 1.f, 1.f));
            // The pie's centre is the origin, so the length of carriedPos is the distance from it.
            // With a radius of 5, a piece at (3, 4, 0) is laid, since 5 is not above 5, while one
            // at (4, 4, 0) drops at once.
            if (ingredient->carriedPos.getLength() > game->pies.back()->radius) {
                ingredient->setObjectState(10);
            } else {
                ingredient->setObjectState(3);
                plane = plane3df(planeNormal, -planeNormal.dotProduct(planePoint));
                if (ingredient->needRotate)
                    hud.showArrow(
                        RotateArrow,
                        vector3df(dragPoint.X, dragPoint.Y, dragPoint.Z + ingredient->rise), true,
                        0.f, 0.f, 0.f);
            }
        }
        return true;
    }
    case 3: {
        int fx = 0;
        int fy = 0;
        if (!fingerDown(fx, fy))
            return true;
        if (hits(line, ingredient->object))
            ingredient->timer += dt;
        if (tapped()) {
            if (ingredient->timer < HoldTime) {
                ingredient->setObjectState(10);
                ingredient->timer = 0;
            }
        } else {
            // A finger still down is timed in state 4, from zero.
            ingredient->setObjectState(4);
            ingredient->timer = 0;
        }
        return true;
    }
    case 4:
        if (hits(line, ingredient->object)) {
            ingredient->timer += dt;
            // With frames of 33 ms, 15 of them make 495 and a tap still drops the piece; the 16th
            // makes 528 and it is carried again.
            if (ingredient->timer > HoldTime) {
                hud.stopArrow(RotateArrow);
                ingredient->setObjectState(2);
                ingredient->timer = 0;
                show(cross, true);
            } else if (ingredient->timer < HoldTime && tapped()) {
                hud.stopArrow(RotateArrow);
                ingredient->setObjectState(10);
                ingredient->timer = 0;
            }
        } else if (tapped()) {
            ingredient->object->setScale(vector3df(1.f, 1.f, 1.f));
            ingredient->timer = 0;
        } else if (ingredient->needRotate) {
            turn(ingredient, line, plane, x, y);
        }
        return true;
    case 10:
        ingredient->playGameObjectAnima("fall", false);
        // State 11 follows at once, so the clip, its end callback and the release of the bowls are
        // set up a single time for each drop.
        for (BowObject* bowl : game->bowls)
            bowl->setObjectState(0);
        ingredient->appendAtEnd("fall", FillingAndSeasoning::afterFallCallBack);
        ingredient->setObjectState(11);
        holding = false;
        return true;
    default:
        return true;
    }
}

// Turns the piece by the angle between axlis and the finger's offset from where the piece was
// laid. Both are flattened to the x-y plane, and the shadow gets the same rotation so that it
// keeps matching the piece.
void FillingAndSeasoningListener::turn(IngredientObject* ingredient, line3df& line,
                                       const plane3df& plane, int x, int y)
{
    meetPlane(line, plane, x, y);
    const vector3df& from = ingredient->carriedPos;
    vector3df v(dragPoint.X - from.X, dragPoint.Y - from.Y, 0.f);
    if (!axisSet) {
        // Measured from the first offset that gives a direction.
        if (v.getLength() == 0.f)
            return;
        // Kept for later calls, and for later pieces too, since axisSet is not cleared here.
        axlis = v;
        axisSet = true;
    }
    axlis.Z = 0.f;
    if (axlis.getLength() != 0.f)
        axlis.normalize();
    if (v.getLength() != 0.f)
        v.normalize();
    // Rounding can push the product of two unit vectors just past 1, where acos has no result.
    const float dot = std::fmax(-1.f, std::fmin(1.f, axlis.dotProduct(v)));
    const double pi = std::acos(-1.0);
    double angle;
    if (std::fabs(dot - 1.f) <= 0.000001f) {
        angle = 0.0;
    } else if (std::fabs(dot + 1.f) <= 0.000001f) {
        angle = 180.0;
    } else {
        const double a = std::acos(static_cast<double>(dot));
        // The sign of c tells the side, which acos alone cannot. With axlis (1, 0), an offset of
        // (0, -1) gives c = 1 and 90 degrees; (0, 1) gives c = -1 and 270.
        const float c = v.X * axlis.Y - axlis.X * v.Y;
        angle = (c >= 0.f ? a : 2.0 * pi - a) * 180.0 / pi;
    }
    // h is the half angle a quaternion takes: 90 degrees gives 1.5, a turn of 3 radians about z.
    const float h = static_cast<float>(angle / 30.0) * 0.5f;
    const viz::core::quaternion turned(0.f, 0.f, std::sin(h), std::cos(h));
    ingredient->object->setRotation(turned);
    if (ingredient->shape->shadow)
        ingredient->shape->shadow->setRotation(turned);
}
