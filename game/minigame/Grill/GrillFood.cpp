/*
 * Holds one food of the barbecue: its model, its two faces with their own cooking time and state,
 * and the four smokes. Init must succeed first, since the other methods use the copied objects
 * unchecked. After that Grill calls UpdateCookTime once a frame, which heats the face selected by
 * m_orientation and passes a change of state on to the texture and the smoke. Flip swaps the
 * heated face, and Grill's m_picked pauses the cooking while the food is in hand.
 */
#include "game/minigame/Grill/GrillFood.h"

#include <cstdio>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/Grill/Grill.h"
#include "game/minigame/HeatHelpers.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"

// Indexed by the current state: the total time a face must exceed to leave it. The time is not
// reset between states, so a face is at 3, cooked, from just over 15000 up to 20000 and then
// burns.
const int GrillFood::Thresholds[4] = {2000, 6000, 15000, 20000};

// State 0 has no smoke, -1; states 1 to 4 map to smokes 0 to 3, and anything higher stays at 3.
int GrillFood::smokeOf(int state)
{
    return state <= 0 ? -1 : state > 4 ? 3 : state - 1;
}

bool GrillFood::Init(Grill* game, int index, int type)
{
    m_game = game;
    m_orientation = 0;
    GameObjectManager* objects = Application::GetInstance()->m_GameObjects;
    if (!objects || type < 0 || static_cast<size_t>(type) >= game->m_foodTypes.size())
        return false;
    m_object = objects->clone(game->m_foodTypes[static_cast<size_t>(type)], nullptr);
    // The shadow is the type's own object, not a copy, so foods of one type share it.
    m_shadow = game->m_shadowTypes[static_cast<size_t>(type)];
    if (!m_object) {
        gameLog("Grill: food type %d cannot be copied\n", type);
        return false;
    }
    viz::scene::ISceneNode* root = m_object->getRootNode();
    viz::scene::ISceneNode* pick = root->getSceneNodeFromName("picknode");
    m_down.node = root->getSceneNodeFromName("downside");
    m_up.node = root->getSceneNodeFromName("upside");
    if (!pick || !minigame::firstMesh(m_down.node) || !minigame::firstMesh(m_up.node)) {
        gameLog("Grill: food type %d lacks picknode, or a face (downside, upside) with a mesh\n",
                type);
        return false;
    }
    root->setVisible(true);
    // Hidden from view only; Grill still tests the finger's line against its box.
    pick->setVisible(false);
    m_object->stopAnim();

    char name[32];
    std::snprintf(name, sizeof(name), "bun0%d", index);
    GameObjectHandle bun = game->m_rawPlate->getSubObject(name);
    if (!bun) {
        gameLog("Grill: the raw plate has no %s\n", name);
        return false;
    }
    m_object->setPosition(game->place(bun));

    std::snprintf(name, sizeof(name), "Food%d", type);
    ConfigTable looks("Grill", "Game.Config", name);
    static const char* const keys[] = {"raw", "undercood", "cooked", "burnt"};
    for (int i = 0; i < 4; ++i) {
        const char* file = looks.text(keys[i], true);
        if (!looks.ok() || !heat::safeName("Grill", file))
            return false;
        m_textures[i] = heat::texture("Grill", file);
    }
    for (size_t i = 0; i < m_smokes.size(); ++i) {
        m_smokes[i] = objects->clone(game->m_smokes[i], nullptr);
        if (!m_smokes[i]) {
            gameLog("Grill: smoke %d cannot be copied\n", static_cast<int>(i));
            return false;
        }
        // A copy is made from the file, shown; it shows while its face smokes.
        heat::show(m_smokes[i], false);
        m_smokes[i]->setPosition(m_object->getPosition());
    }
    m_state = 0;
    m_down.state = m_down.time = 0;
    m_up.state = m_up.time = 0;
    SetTexture();
    m_pickTime = 0;
    m_prevSmoke = m_smoke = -1;
    m_lifted = false;
    return true;
}

// Moves all four smokes along, hidden ones too, so that whichever is shown next appears at the
// food.
void GrillFood::moveTo(const viz::core::vector3df& place)
{
    m_object->setPosition(place);
    for (const GameObjectHandle& smoke : m_smokes)
        smoke->setPosition(place);
}

void GrillFood::SetTexture()
{
    // States 0 and 1 share the raw look; 2, 3 and 4 show undercood, cooked and burnt.
    static const int lookOf[] = {0, 0, 1, 2, 3};
    for (GrillFoodFace* face : {&m_up, &m_down}) {
        if (face->state < 0 || face->state > 4)
            continue;
        heat::setFirstTexture(face->node, m_textures[lookOf[face->state]]);
    }
}

void GrillFood::Flip()
{
    heat::play("SFX_MEAT_FLIP");
    // Holds back cooking until the turning animation has ended; UpdateCookTime clears it.
    m_flipping = true;
    if (m_orientation == 1) {
        m_object->playAnim("upside_flip", false);
        m_orientation = 2;
    } else {
        m_object->playAnim("downside_flip", false);
        m_orientation = 1;
    }
    // Uses the new orientation, so the smoke is that of the face now being heated. A face still at
    // state 0 gives -1 and the old smoke ends.
    SetSmoke(smokeOf(m_orientation == 2 ? m_up.state : m_down.state));
}

void GrillFood::UpdateCookTime(long dt)
{
    // Cooks only on the grill, once an orientation is set, and not while the food is in hand, even
    // during a tap.
    if (m_state != 1 || m_orientation == 0 || m_game->m_picked == this)
        return;
    if (m_flipping) {
        if (!m_object->isAnimEnd())
            return;
        m_flipping = false;
    }
    // The same pairing as in Flip: orientation 1 heats m_down, 2 heats m_up. The two must agree,
    // or the smoke would show the wrong face.
    GrillFoodFace& face = m_orientation == 1 ? m_down : m_up;
    face.time += static_cast<int>(dt);
    const char* change = m_orientation == 1 ? "upside_changes" : "downside_changes";
    // The state test keeps the index within the four thresholds. At most one state is gained per
    // call, so after a very long dt the rest follows in later frames.
    if (face.state < 4 &&
        static_cast<float>(face.time) > static_cast<float>(Thresholds[face.state])) {
        ++face.state;
        // Reaching state 1 changes only the smoke, because its look is the same as that of state
        // 0.
        if (face.state > 1) {
            m_object->playAnim(change, false);
            SetTexture();
        }
        SetSmoke(face.state - 1);
    }
    UpdateSmoke();
}

void GrillFood::SetSmoke(int smoke)
{
    // Asking for the current smoke must not restart its animation.
    if (smoke == m_smoke)
        return;
    // Kept for Grill, which hands it back to SetSmoke when a lifted food is put down.
    m_prevSmoke = m_smoke;
    m_smoke = smoke;
    if (m_prevSmoke >= 0 && m_prevSmoke < 4)
        m_smokes[static_cast<size_t>(m_prevSmoke)]->playAnim("end", false);
    if (smoke >= 0 && smoke < 4) {
        heat::show(m_smokes[static_cast<size_t>(smoke)], true);
        m_smokes[static_cast<size_t>(smoke)]->playAnim("start", false);
    }
}

void GrillFood::UpdateSmoke()
{
    // Once the start animation has run out, the smoke goes over to its looping one.
    if (m_smoke >= 0 && m_smoke < 4 && m_smokes[static_cast<size_t>(m_smoke)]->isAnimEnd())
        m_smokes[static_cast<size_t>(m_smoke)]->playAnim("repeat", true);
}
