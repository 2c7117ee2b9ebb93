/*
 * Loads one model per arrow type into the scene at construction and keeps the handles in m_Arrows,
 * indexed by type. Showing, stopping and polling check the range and the handle first, so after a
 * failed load calls for that type do nothing or answer a default. Showing makes the root node
 * visible, places and turns the object, then starts its clip; stopping hides the node and halts
 * the clip.
 */
#include "game/menus/HUDArrows.h"

#include <cmath>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/objects/GameObjectManager.h"

const char* const HUDArrows::s_clip = "AUTO_SceneAnims_Range";

// Indexed by type, so the rows must keep the order of ARROW_TYPE.
const char* const HUDArrows::s_files[ARROW_COUNT][2] = {
    {"data/gfx/3d/Interface_item_3D/Arrows/Arr_rotate.bdae", "Arr_rotate"},
    {"data/gfx/3d/Interface_item_3D/Arrows/Arr_Ver.bdae", "Arr_ver"},
    {"data/gfx/3d/Interface_item_3D/Arrows/Arr_hor.bdae", "Arr_hor"},
    {"data/gfx/3d/Interface_item_3D/Arrows/Arr_turn.bdae", "Arr_turn"},
    {"data/gfx/3d/Interface_item_3D/Arrows/Arr_uptodown.bdae", "Arr_uptodown"},
    {"data/gfx/3d/Interface_item_3D/Arrows/Arr_detach.bdae", "Arr_detach"},
    {"data/gfx/3d/Interface_item_3D/Arrows/arr_fourdirec.bdae", "Arr_fourdirec"},
    {"data/gfx/3d/Interface_item_3D/Arrows/arr_twodirec.bdae", "Arr_twodirec"},
    {"data/gfx/3d/Interface_item_3D/Arrows/arr_3drotate.bdae", "Arr_3Drotate"},
    {"data/gfx/3d/Interface_item_3D/Arrows/Arr_turn2.bdae", "Arr_circl"},
    {"data/gfx/3d/Interface_item_3D/Arrows/arr_turn_xy.bdae", "Arr_rotateXY"},
    {"data/gfx/3d/Interface_item_3D/Arrows/arr_1drotate.bdae", "Arr_1Drotate"},
    {"data/gfx/3d/Interface_item_3D/Arrows/Arr_r_to_l.bdae", "Arr_1Drotate"},
};

namespace
{

// A permutation of 0 to 12: a type left out would keep an empty slot, and a repeated one would be
// loaded twice.
const int loadOrder[ARROW_COUNT] = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

bool inRange(int type)
{
    return type >= 0 && type < ARROW_COUNT;
}

} // namespace

HUDArrows::HUDArrows()
{
    GameObjectManager* objects = Application::GetInstance()->m_GameObjects;
    // Returning here leaves each slot an empty handle, which the other methods accept.
    if (!objects) {
        gameLog("HUDArrows: no scene objects to load the arrows into\n");
        return;
    }
    for (int type : loadOrder) {
        m_Arrows[type] = objects->loadObjectToWorld(s_files[type][1], s_files[type][0]);
        if (!m_Arrows[type])
            gameLog("HUDArrows: arrow %d (%s) not loaded\n", type, s_files[type][0]);
    }
    for (int type : loadOrder) {
        if (m_Arrows[type] && m_Arrows[type]->getRootNode())
            m_Arrows[type]->getRootNode()->setVisible(false);
    }
}

HUDArrows::~HUDArrows() = default;

GameObjectHandle HUDArrows::getArrow(int type) const
{
    return inRange(type) ? m_Arrows[type] : GameObjectHandle();
}

void HUDArrows::showArrow(int type, const viz::core::vector3df& position, bool loop, float a1,
                          float a2, float a3)
{
    if (!inRange(type) || !m_Arrows[type] || !m_Arrows[type]->getRootNode())
        return;
    GameObjectHandle& arrow = m_Arrows[type];
    arrow->getRootNode()->setVisible(true);
    arrow->setPosition(position);
    // Half angles, in radians, give a unit quaternion passed as x, y, z, w. With a1 = pi and the
    // others 0, sr is 1 and cr is 0, so the result is (1, 0, 0, 0), a half turn about X.
    const float sr = std::sin(a1 / 2), cr = std::cos(a1 / 2);
    const float sp = std::sin(a2 / 2), cp = std::cos(a2 / 2);
    const float sy = std::sin(a3 / 2), cy = std::cos(a3 / 2);
    arrow->setRotation(
        viz::core::quaternion(sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy,
                              cr * cp * sy - sr * sp * cy, cr * cp * cy + sr * sp * sy));
    arrow->playAnim(s_clip, loop);
}

void HUDArrows::stopArrow(int type)
{
    if (!inRange(type) || !m_Arrows[type] || !m_Arrows[type]->getRootNode())
        return;
    m_Arrows[type]->getRootNode()->setVisible(false);
    m_Arrows[type]->stopAnim();
}

bool HUDArrows::isAnimEnd(int type) const
{
    // An empty slot counts as ended, so a caller waiting for the clip is not held up.
    if (!inRange(type) || !m_Arrows[type])
        return true;
    return m_Arrows[type]->isAnimEnd();
}
