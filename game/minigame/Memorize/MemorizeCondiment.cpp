/*
 * Closes a condiment's action once its clip has ended. The listener's act registers
 * afterShakeCallBack or afterTiltCallBack with the object as a bare pointer; both cast it back,
 * clear the game's action flags through endAction, settle the condiment and then report
 * actionFinished to the game. A tilt can also leave the contents in the bowl, where
 * handPiecesToBowl hangs the pieces on its nodes.
 */
#include "game/minigame/Memorize/MemorizeCondiment.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/scene/ISceneNode.h"
#include "game/core/GameLog.h"
#include "game/menus/MenuBase.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Memorize/MemorizeContainer.h"

namespace
{

MemorizeCondiment* condimentOf(void* object)
{
    return static_cast<MemorizeCondiment*>(object);
}

//! What ends every action first: the game free again.
void endAction(MemorizeCondiment* condiment)
{
    Memorize* game = condiment->game;
    game->busy = false;
    game->tilting = false;
    // Lets the listener's act register the end-of-clip callback again for the condiment's next
    // action; left true, that action would start but have no end.
    condiment->actionCallbackSet = false;
}

//! The pieces of a poured condiment hang from the bowl's dummy nodes, one
//! piece a name; names and pieces beyond the shorter list, and names the
//! bowl lacks, are passed over.
void handPiecesToBowl(MemorizeCondiment* condiment)
{
    Memorize* game = condiment->game;
    if (game->containers.empty() || !game->containers.back()->object)
        return;
    const GameObjectHandle& bowl = game->containers.back()->object;
    ConfigTable table(game->m_Info.name.c_str(), "Game.Config", "Condiments_" + condiment->name);
    const std::vector<std::string> names = table.texts("BowDummyNodeName");
    if (names.size() != condiment->pieces.size())
        gameLog("%s: %s has %zu pieces for %zu bowl nodes\n", game->m_Info.name.c_str(),
                condiment->name.c_str(), condiment->pieces.size(), names.size());
    // With 3 node names and 2 pieces the count is 2: the third name is ignored and the mismatch
    // above is just logged.
    const size_t count = std::min(names.size(), condiment->pieces.size());
    for (size_t i = 0; i < count; ++i) {
        GameObjectHandle node = bowl->getSubObject(names[i].c_str());
        if (!node) {
            gameLog("%s: the bowl has no node %s\n", game->m_Info.name.c_str(), names[i].c_str());
            continue;
        }
        if (condiment->pieces[i])
            node->getRootNode()->addChild(condiment->pieces[i]->getRootNode());
    }
}

} // namespace

void afterReadyCallBack(void* object)
{
    static_cast<MemorizeObject*>(object)->ready = true;
}

void afterShakeCallBack(void* object)
{
    MemorizeCondiment* condiment = condimentOf(object);
    endAction(condiment);
    condiment->game->resetObjAttribute(condiment);
    if (condiment->emitterNode)
        condiment->emitterNode->getRootNode()->setVisible(false);
    condiment->game->actionFinished();
}

void afterTiltCallBack(void* object)
{
    MemorizeCondiment* condiment = condimentOf(object);
    Memorize* game = condiment->game;
    endAction(condiment);
    if (condiment->flashImgIndex == 19) {
        // The contents stay in the bowl.
        condiment->poured = true;
        game->playSound(63, false);
        condiment->moveTo(condiment->startPos);
        // The listener's condiment check has no case for 8, so a touch does not select this
        // condiment while it stays poured.
        condiment->state = 8;
        condiment->playGameObjectAnima("idle", false);
        handPiecesToBowl(condiment);
    } else {
        game->resetObjAttribute(condiment);
    }
    // While this is set, a tilt lifts the whole mix in the listener's act rather than a single
    // riseObject.
    if (condiment->riseObject)
        game->mixRising = true;
    game->actionFinished();
}

void playShakeSound(const char* event)
{
    if (event && std::strcmp(event, "sfx_add_shaker") == 0)
        MenuBase::playSound(54);
}
