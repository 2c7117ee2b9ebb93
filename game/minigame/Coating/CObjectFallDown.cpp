/*
 * Lowers a released piece step by step until something ends its fall. Each step tests the
 * obstacles, moves the piece, then tests the finish area, the landing areas and the obstacles
 * again. The first that applies empties m_obj, which lets Coating::update run its phases again.
 */
#include "game/minigame/Coating/Coating.h"

namespace
{

using viz::core::aabbox3df;

//! Overlaps the area and lies strictly inside it in x.
bool landsIn(const aabbox3df& w, const Coating::CCheckBoxs* set)
{
    return set && w.intersectsWithBox(set->m_area) && w.MinEdge.X > set->m_area.MinEdge.X &&
           w.MaxEdge.X < set->m_area.MaxEdge.X;
}

} // namespace

bool Coating::CObjectFallDown::fixObj(Coating& game)
{
    const aabbox3df w = Coating::worldBox(m_obj);
    for (const aabbox3df& box : m_obstacles.m_boxes) {
        if (w.intersectsWithBox(box)) {
            game.fallingOnMissArea();
            m_obj = GameObjectHandle();
            return true;
        }
    }
    return false;
}

void Coating::CObjectFallDown::update(long dt, Coating& game)
{
    if (!m_obj || fixObj(game))
        return;
    viz::core::vector3df p = m_obj->getPosition();
    // Catches a piece that the table slab, from -30 to -5 in z, did not stop, for example one
    // beyond its 100 units in x.
    if (p.Z < -20.f) {
        game.fallingOnMissArea();
        m_obj = GameObjectHandle();
        return;
    }
    const float t = static_cast<float>(dt);
    p.Z -= 0.003f * t * (static_cast<float>(m_startTime) + t / 2.f);
    m_obj->setPosition(p);
    const aabbox3df w = Coating::worldBox(m_obj);
    const float h = w.getExtent().Z / 2.f;
    if (game.dropInFinishArea()) {
        m_obj = GameObjectHandle();
        return;
    }
    // Tested before the obstacles because a bowl's area reaches down to -50, through the table
    // slab. In the previous area the piece just rests, and it can be grabbed again in the same
    // phase.
    const CCheckBoxs* const landings[3] = {m_wrongArea, m_targetArea, m_prevArea};
    for (int i = 0; i < 3; ++i) {
        if (!landsIn(w, landings[i]))
            continue;
        p.Z = 5.1f - h;
        m_obj->setPosition(p);
        if (i == 0)
            game.badOnce();
        else if (i == 1)
            game.fallingOnGoodArea();
        m_obj = GameObjectHandle();
        return;
    }
    for (const aabbox3df& box : m_obstacles.m_boxes) {
        if (w.intersectsWithBox(box)) {
            game.fallingOnMissArea();
            m_obj = GameObjectHandle();
            return;
        }
    }
}
