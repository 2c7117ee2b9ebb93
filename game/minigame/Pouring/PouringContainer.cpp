/*
 * Moves the glasses in and out and closes a pour that ran over. A flight is an animator on the
 * node plus the flying flag and start time, which the listener polls through arrived() before it
 * lets the cup pour again. The flag is cleared by the listener, not here.
 */
#include "game/minigame/Pouring/PouringContainer.h"

#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/minigame/Pouring/Pouring.h"
#include "game/minigame/Pouring/PouringCondiment.h"
#include "game/scene/BlinkAnimator.h"
#include "game/sound/SoundPlayer.h"

using orderedsteps::show;
using viz::core::vector3df;

namespace
{

const viz::u32 FlightTime = 1000;

// The flag and the clock are set before the node is looked up, so even a container without a node
// arrives by time.
void fly(PouringContainer* container, const vector3df& from, const vector3df& to)
{
    container->flying = true;
    container->flightStart = minigame::sceneClock();
    viz::scene::ISceneNode* node = container->object ? container->object->getRootNode() : nullptr;
    if (!node)
        return;
    // The flight runs on the scene clock, so it starts at the scene's time.
    auto* flight = new viz::scene::CSceneNodeAnimatorFlyStraight(from, to, FlightTime, false,
                                                                 container->flightStart);
    node->addAnimator(flight);
    // Gives up the reference held since new.
    flight->drop();
}

} // namespace

PouringContainer::PouringContainer(Pouring* owner)
    : PouringObject(owner), blinkAnimator(new BlinkAnimator())
{}

PouringContainer::~PouringContainer()
{
    blinkAnimator->drop();
}

void PouringContainer::flyIn(PouringContainer* container)
{
    fly(container, container->position, vector3df(0.f, 0.f, 0.f));
    container->blinkAnimator->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
}

void PouringContainer::flyOut(PouringContainer* container)
{
    fly(container, vector3df(0.f, 0.f, 0.f), vector3df(-60.f, 0.f, 0.f));
}

bool PouringContainer::arrived() const
{
    // Started at 4200, the flight is over from clock 5200 on.
    if (minigame::sceneClock() - flightStart >= FlightTime)
        return true;
    return object && object->getPosition() == vector3df(0.f, 0.f, 0.f);
}

// Reached from the overflow or bubble callback. Unlike the cup's own endPouring it puts the cup in
// state 7, where no tilt is read until the next glass has arrived. It needs a cup in condiments
// and a current container.
void PouringContainer::endPouring(PouringContainer* container)
{
    Pouring* game = container->game;
    PouringCondiment* cup = game->condiments.back();
    PouringContainer* current = game->currentContainer;
    OrderedStepsHUD::get().showArrow(12, vector3df(-10.f, -50.f, 20.f), true, 0.f, 0.f, 0.f);
    if (SoundPlayer* player = Application::GetInstance()->m_SoundPlayer)
        player->Stop(15);
    cup->playGameObjectAnima("lift_keep", false);
    show(cup->stream->liquidObject, false);
    show(cup->cupObject, true);
    show(current->blinkObject, false);
    current->setObjectState(5);
    cup->setObjectState(7);
    show(current->emitterNode, false);
}
