/*
 * Drives the pouring game's state machines for the cup and the current glass. The cup is lifted by
 * touch and poured by tilt, and clip-end callbacks carry it over the waiting states 1 and 5. The
 * glass goes from 0 to 3 and 4 when it runs over, or straight to 5 when the cup is tilted back. In
 * state 5 a swipe to the left judges it, sends it away and flies in the next one. Both sides share
 * game->currentContainer, which must be the last entry of containers, and the cup is the last of
 * condiments.
 */
#include "game/minigame/Pouring/PouringListener.h"

#include "engine/core/vector2d.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchGesture.h"
#include "game/menus/MenuBase.h"
#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/minigame/Pouring/HUDPourHint.h"
#include "game/minigame/Pouring/Pouring.h"
#include "game/minigame/Pouring/PouringCondiment.h"
#include "game/minigame/Pouring/PouringContainer.h"
#include "game/scene/BlinkAnimator.h"

using orderedsteps::show;
using viz::core::line3df;
using viz::core::plane3df;
using viz::core::vector3df;

namespace
{

const int SwipeArrow = 12;
const viz::core::position2d<viz::s32> Centre(240, 160);

void blink(PouringContainer* container)
{
    container->blinkAnimator->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
}

} // namespace

PouringListener::PouringListener(Pouring* owner)
    : OrderedStepsListener(owner->m_InvWorldTransform), game(owner)
{}

void PouringListener::onCdtStateChange(int dt)
{
    beginFrame();
    walkObjects(*this, game->condiments, dt);
}

void PouringListener::onContainerStateChange(int dt)
{
    if (game->currentContainer && checkIsStateChange(game->currentContainer, dt) != 0)
        game->currentContainer->updateObject();
}

// The kind decides the static cast, so it must match the real class of the object.
int PouringListener::checkIsStateChange(PouringObject* object, int dt)
{
    prepareCheck(object);
    switch (object->kind) {
    case 0:
        return checkCdtState(static_cast<PouringCondiment*>(object), ray, dragPlane, cursorX,
                             cursorY, dt);
    case 1:
        return checkContainerState(static_cast<PouringContainer*>(object));
    default:
        return 0;
    }
}

// States 1, 5 and 7 have no case because something else ends them: the lift clip, the stream's
// opening clip and the arrival of the next glass.
int PouringListener::checkCdtState(PouringCondiment* cup, line3df& line, plane3df&, int, int,
                                   int dt)
{
    cup->stream->runAnimator();
    int x = 0;
    int y = 0;
    switch (cup->state) {
    case 0:
        if (fingerDown(x, y) && cup->cupObject && hits(line, cup->cupObject)) {
            show(cup->blinkObject, false);
            cup->setObjectState(1);
            cup->playGameObjectAnima("lift", false);
            cup->appendAtEnd("lift", afterLiftCallBack);
        }
        break;
    case 3:
        // Tilts are not read while a glass is still on its way.
        if (!game->currentContainer->flying)
            cup->checkCdtTilt();
        break;
    case 6:
        cup->onCdtTilting(dt);
        break;
    default:
        break;
    }
    return cup->state;
}

void PouringListener::afterLiftCallBack(void* object)
{
    auto* cup = static_cast<PouringCondiment*>(object);
    cup->playGameObjectAnima("lift_keep", false);
    cup->setObjectState(3);
    blink(cup->game->currentContainer);
}

// The callback gets the stream, so the cup is reached through its owner. State 6 hands the
// following frames to onCdtTilting.
void PouringListener::afterDumpCallBack(void* object)
{
    auto* stream = static_cast<PouringCondiment*>(object);
    Pouring* game = stream->game;
    PouringContainer* container = game->currentContainer;
    stream->owner->setObjectState(6);
    show(container->morphObject, true);
    // The glass fills along its clip from where the last pour left it.
    if (!stream->owner->hasUVAnima) {
        container->object->playAnim("water", false);
        container->object->jumpToAndStopAnim(container->fillTime);
    }
    MenuBase::playSound(15);
}

int PouringListener::checkContainerState(PouringContainer* container)
{
    container->runAnimator();
    if (game->allJudged)
        return 0;
    PouringCondiment* cup = game->condiments.back();
    switch (container->state) {
    case 0:
        if (container->flying) {
            show(cup->stream->liquidObject, false);
            if (container->arrived()) {
                // The glass swiped away has had its flight's time too, so its animators go and it
                // is hidden.
                if (PouringContainer* previous = container->previous) {
                    previous->object->getRootNode()->removeAnimators();
                    show(previous->object, false);
                }
                // Takes the cup out of state 7, where the swipe left it, so that tilting works
                // again.
                cup->setObjectState(3);
                container->flying = false;
            }
        }
        return 0;
    // State 3 lasts for one check: the overflow clip starts once and state 4 waits for its
    // callback. The overflowed flag later makes the judgement bad.
    case 3:
        show(container->fillOutObject, true);
        container->playGameObjectAnima("overflow", false);
        container->appendAtEnd("overflow", afterOverFlowCallBack);
        container->setObjectState(4);
        container->overflowed = true;
        break;
    case 4:
        // Set when the overflow clip ends; clearing it here keeps the bubble clip from restarting
        // each frame.
        if (!cup->hasUVAnima && container->bubblePending) {
            container->playGameObjectAnima("bubble", false);
            container->appendAtEnd("bubble", afterBubbleCallBack);
            container->bubblePending = false;
        }
        break;
    case 5:
        swipe(container);
        break;
    default:
        break;
    }
    return container->state;
}

// A cup with hasUVAnima finishes at once; the other kind first shows its emitter and plays the
// bubble clip.
void PouringListener::afterOverFlowCallBack(void* object)
{
    auto* container = static_cast<PouringContainer*>(object);
    if (container->game->condiments.back()->hasUVAnima) {
        PouringContainer::endPouring(container);
        return;
    }
    show(container->emitterNode, true);
    container->bubblePending = true;
}

void PouringListener::afterBubbleCallBack(void* object)
{
    PouringContainer::endPouring(static_cast<PouringContainer*>(object));
}

// Runs on each frame of state 5. The order matters: the glass leaves containers before the next
// one is taken from the back, and the judgement reads accuracy before another pour can change it.
void PouringListener::swipe(PouringContainer* container)
{
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    PouringCondiment* cup = game->condiments.back();
    if (!container->arrowShown) {
        container->arrowShown = true;
        hud.showArrow(SwipeArrow, vector3df(-10.f, -50.f, 20.f), true, 0.f, 0.f, 0.f);
    }
    // Holds the liquid at the level the pour reached.
    container->object->jumpToAndStopAnim(container->fillTime);
    // The player has resumed pouring, so a swipe does not count yet.
    if (cup->state == 6)
        return;
    int dx = 0;
    viz::core::vector2d<int> start;
    // A negative dx, a swipe to the left, is the one accepted.
    if (!DefaultTouchGesture.didSwipeHorizontal(dx, start) || dx >= 0)
        return;
    if (DavevuVA* movie = game->pourHint ? game->pourHint->getDavevuVA().get() : nullptr) {
        const int sent = container->overflowed ? 0 : 1;
        hud.invoke(*movie, "pourHint", "addCount", &sent, 1);
    }
    ++game->judgedCount;
    hud.stopArrow(SwipeArrow);
    game->containers.pop_back();
    show(container->blinkObject, false);
    game->finished.push_back(container);
    if (!game->containers.empty()) {
        PouringContainer* next = game->containers.back();
        game->currentContainer = next;
        next->setObjectState(0);
        // Remembered so that this glass can be hidden when the next one lands.
        next->previous = container;
        PouringContainer::flyIn(next);
    }
    PouringContainer::flyOut(container);
    container->setObjectState(6);
    cup->setObjectState(7);
    judge(container);
    if (game->judgedCount == game->containerCount) {
        // The last one stays where it is.
        container->object->getRootNode()->removeAnimators();
        container->flying = false;
        game->m_EndState = 0;
        game->allJudged = true;
        show(cup->object, false);
        show(cup->stream->liquidObject, false);
    }
}

// With 4 containers an accuracy of 0.8 is good and adds 0.2. Above 0.9 it is great and adds the
// whole share. An overflow is bad and counted in badCount, yet adds the whole share as well, since
// the glass was filled.
void PouringListener::judge(PouringContainer* container)
{
    const float accuracy = game->accuracy;
    const float share = game->share();
    const float count = static_cast<float>(game->containerCount);
    bool whole = false;
    if (container->overflowed) {
        game->bad(nullptr, Centre);
        ++game->badCount;
        whole = true;
    } else if (accuracy <= 0.6f) {
        game->bad(nullptr, Centre);
        ++game->badCount;
        game->progress += accuracy / count;
    } else if (accuracy <= 0.9f) {
        game->good(nullptr, Centre);
        game->progress += accuracy / count;
    } else {
        game->great(nullptr, Centre);
        ++game->greatCount;
        whole = true;
    }
    if (whole) {
        game->progress += share;
        // Shares such as thirds may sum to just under 1, so 0.99 and above becomes 1.
        if (game->progress >= 0.99f)
            game->progress = 1.f;
    }
    // Never past the whole, whatever the count of containers.
    if (game->progress > 1.f)
        game->progress = 1.f;
}
