/*
 * Carries one ingredient unit through its life: flying in, resting as a row of joined static
 * bodies, being cut, and flying out. InitSys sets the rest position and the knife's plane, FlyIn
 * moves the unit there, and InitSelf then builds the bodies and the single starting group.
 * CutSlice turns an x position into a split of that group and hands the parts to be thrown to
 * MoveSlices, which rebuilds them as moving bodies. Knife height, rest position and the list of
 * thrown slices live in the game object, so they describe one unit at a time.
 */
#include "game/minigame/Cut/CSliceStuffUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/menus/MenuBase.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/sound/SND.h"
#include "game/text/StringManager.h"

namespace
{

using viz::core::vector3df;

//! Every body of the game: heavily damped, free to turn; a box shape of
//! some friction and no bounce.
void bodyDefinitions(phys2d::b2BodyDef& body, phys2d::b2PolygonDef& shape)
{
    // Both definitions are reset first, so nothing from an earlier use carries over.
    body = phys2d::b2BodyDef();
    body.linearDamping = 10.f;
    shape = phys2d::b2PolygonDef();
    shape.friction = 0.4f;
}

//! The node flies from start to end in 500 ms from the scene clock on.
void flyStraight(viz::scene::ISceneNode* node, const vector3df& start, const vector3df& end)
{
    // The last step, drop, gives up the reference held by the maker; from then on the node keeps
    // the animator alive.
    auto* animator = new viz::scene::CSceneNodeAnimatorFlyStraight(start, end, 500, false,
                                                                   minigame::sceneClock());
    node->addAnimator(animator);
    animator->drop();
}

void playSound(const char* name)
{
    MenuBase::playSound(SND::getSoundId(name));
}

} // namespace

void Cut::CSliceStuffUnit::InitSys(Cut* game)
{
    // Finds the highest Z any slice reaches in the game's space without transforming eight
    // corners: for each axis the larger of the two products belongs to the corner lying furthest
    // up. With a factor of -1 and edges 2 and 5, the products -2 and -5 give -2.
    const viz::core::CMatrix4<float>& m = game->m_InvWorldTransform;
    float top = 0.f;
    bool first = true;
    for (const GameObjectHandle& slice : m_objSubSlices) {
        const viz::core::aabbox3df& box = slice->getTransformedBoundingBox(false);
        const float low[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
        const float high[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
        float z = m[14];
        for (int j = 0; j < 3; ++j)
            z += std::max(m[4 * j + 2] * low[j], m[4 * j + 2] * high[j]);
        top = first ? z : std::max(top, z);
        first = false;
    }
    // The height above the board's plane depends on the script's OldPos, and unitAtRest compares
    // against this same position.
    game->m_vStuffPos = m_bOldPos ? vector3df(0.f, -1.f, 0.f) : vector3df(0.f, 2.5f, 0.f);
    m_objStuff->setPosition(game->m_vStuffPos);
    game->m_fKnifeHeight = top + 3.f;
    // The anchor and the offset are added here because GetTouchPosition3D subtracts them again.
    // What remains is the rest position's Y less 2, so a unit resting at 2.5 is cut with the knife
    // at Y 0.5.
    const float y =
        game->m_objKnifeAnchor->getPosition().Y + c_vctMoveOffSet.Y + game->m_vStuffPos.Y - 2.f;
    game->m_planeKnife = viz::core::plane3df(vector3df(0.f, 1.f, 0.f), -y);
}

// Called once the unit lies still, since it pins the slices as static bodies where they are. It
// also replaces the knife height set by InitSys with one based on the thickest slice.
void Cut::CSliceStuffUnit::InitSelf(Cut* game, bool lift)
{
    // Entries left from the unit before name slices whose bodies FlyOut removed; update must not
    // freeze those later.
    game->m_vecThrown.clear();
    float thickness = 0.f;
    std::vector<int> all;
    for (size_t i = 0; i < m_objSubSlices.size(); ++i) {
        const viz::core::aabbox3df& box = m_objSubSlices[i]->getBoundingBox(false);
        thickness = std::max(thickness, box.MaxEdge.Z - box.MinEdge.Z);
        all.push_back(static_cast<int>(i));
    }
    m_vecGroups = {all};
    game->m_fKnifeHeight = thickness + 3.f;
    // Only a knife below travelling height is raised. The anchor's Z is taken off because the
    // height is meant for the anchor, while the position set is that of the whole knife; the
    // target moves along so no glide leads back to the old place.
    if (lift && game->m_objKnife->getPosition().Z < game->m_fKnifeHeight) {
        vector3df position = game->m_objKnife->getPosition();
        position.Z =
            game->m_fKnifeHeight - (game->m_objKnifeAnchor->getPosition().Z + c_vctMoveOffSet.Z);
        game->m_objKnife->setPosition(position);
        game->m_vKnifeTarget = position;
    }
    m_objStuff->setPosition(game->m_vStuffPos);
    m_objStuff->getRootNode()->updateAbsolutePosition(true);
    // The slices may run from right to left. CutSlice needs to know which outer side belongs to
    // the first slice and which to the last.
    if (!m_objSubSlices.empty())
        m_bReversed =
            m_objSubSlices.back()->getPosition().X < m_objSubSlices.front()->getPosition().X;
    phys2d::b2BodyDef body;
    phys2d::b2PolygonDef shape;
    bodyDefinitions(body, shape);
    for (const GameObjectHandle& slice : m_objSubSlices)
        game->m_physWorld.addBody(slice, body, shape, false, m_objStuff);
    // Each slice is joined to its successor only, so n slices give n - 1 joints and a part can be
    // taken off anywhere in the row.
    for (size_t i = 0; i + 1 < m_objSubSlices.size(); ++i)
        game->m_physWorld.join(m_objSubSlices[i], m_objSubSlices[i + 1]);
}

// Only p1's X decides the hit. A hit is counted even when it is judged bad; a miss changes no
// group and returns false, so the caller stays in the cutting state.
bool Cut::CSliceStuffUnit::CutSlice(const vector3df& p1, const vector3df&, Cut* game)
{
    const float x = p1.X;
    size_t hitGroup = 0;
    int hitAt = -1;
    for (size_t g = 0; g < m_vecGroups.size() && hitAt < 0; ++g) {
        const std::vector<int>& group = m_vecGroups[g];
        const int size = static_cast<int>(group.size());
        for (int k = 0; k < size; ++k) {
            const GameObjectHandle& slice = m_objSubSlices[static_cast<size_t>(group[k])];
            const vector3df p = slice->getPosition();
            const viz::core::aabbox3df& box = slice->getBoundingBox(false);
            // The two ends of a row are easier to hit: their outer edge moves out by a fifth of
            // the slice's distance from X 0. In a row running left to right, a last slice at X 5
            // with edges at 4.5 and 5.5 accepts 4.5 to 6.5.
            const float margin = std::fabs(p.X) * 0.2f;
            float low = p.X + box.MinEdge.X;
            float high = p.X + box.MaxEdge.X;
            if (k == 0) {
                if (m_bReversed)
                    high += margin;
                else
                    low -= margin;
            }
            if (k == size - 1 && k > 0) {
                if (m_bReversed)
                    low -= margin;
                else
                    high += margin;
            }
            if (low <= x && x <= high) {
                hitGroup = g;
                hitAt = k;
                break;
            }
        }
    }

    if (hitAt < 0) {
        const StringManager* strings = Application::GetInstance()->m_Strings;
        const char* missed =
            strings ? strings->getString("INFO_MISSED", StringManager::Sheet(0)) : nullptr;
        if (!missed)
            missed = "INFO_MISSED";
        // Starting from zero, four misses only prompt and the fifth counts as bad and starts over.
        // A hit does not reset the count.
        if (game->m_nMissCount > 3) {
            game->bad(missed, c_psShowPos);
            game->m_nMissCount = 0;
        } else {
            game->prompt(missed, viz::core::position2d<viz::s32>(240, 160));
            ++game->m_nMissCount;
        }
        // This bit makes update show the downward arrow again after the stroke.
        game->m_nArrowHint |= 2;
        playSound("SFX_KNIFE_MISS_WOOD");
        return false;
    }

    const std::vector<int> group = m_vecGroups[hitGroup];
    const int size = static_cast<int>(group.size());
    int split;
    // A hit on either end slice takes that slice off alone, so the split never leaves a group of
    // two or more whole.
    if (hitAt == 0) {
        split = 1;
    } else if (hitAt == size - 1) {
        split = hitAt;
    } else {
        const GameObjectHandle& slice = m_objSubSlices[static_cast<size_t>(group[hitAt])];
        const viz::core::aabbox3df& box = slice->getBoundingBox(false);
        const float centre = slice->getPosition().X + (box.MinEdge.X + box.MaxEdge.X) / 2.f;
        split = x >= centre ? hitAt + 1 : hitAt;
    }
    const std::vector<int> a(group.begin(), group.begin() + split);
    const std::vector<int> b(group.begin() + split, group.end());
    const int sizeA = static_cast<int>(a.size());
    const int sizeB = static_cast<int>(b.size());

    playSound(m_bHard ? "SFX_KNIFE_CUT_HARD_INGREDIENT" : "SFX_KNIFE_CUT_SOFT_INGREDIENT");
    const int m = m_nMinPiece;
    // With a limit of 2, a split into 3 and 4 is bad, 2 and 5 is good, and 1 and 6 is great.
    if (sizeA > m && sizeB > m) {
        game->resetPrompt();
        game->bad(nullptr, c_psShowPos);
        game->m_nArrowHint |= 2;
    } else {
        game->m_nArrowHint &= 1;
        if (sizeA == 1 || sizeB == 1)
            game->great(nullptr, c_psShowPos);
        else
            game->good(nullptr, c_psShowPos);
    }

    const vector3df none(0.f, 0.f, 0.f);
    const bool smallA = sizeA <= m;
    const bool smallB = sizeB <= m;
    if (smallA)
        MoveSlices(a, none, game, true);
    if (smallB)
        MoveSlices(b, none, game, false);
    // Chooses the part that may stay on the board. Beside a single slice the other part stays only
    // if it is too thick to throw; 3 slices split as 1 and 2 leave nothing.
    bool keepA = smallB;
    if (sizeA != 1 && sizeB != 1) {
        // Of two unequal parts the larger stays, so after a bad split into 3 and 4 the 3 are
        // thrown as well.
        if (sizeA != sizeB) {
            keepA = sizeA > sizeB;
        } else {
            // Equal parts are judged by their distance from the middle of the model, the nearer
            // one staying. Halving a full row of 6 gives c = 6, dA = |0 + 2 - 6| = 4 and dB = |3 +
            // 5 - 6| = 2; that difference of exactly 2 marks the even halves, and the first is
            // kept.
            const int c = 2 * (static_cast<int>(m_objSubSlices.size()) / 2);
            const int dA = std::abs(a.front() + a.back() - c);
            const int dB = std::abs(b.front() + b.back() - c);
            keepA = dA == dB + 2 || dA < dB;
        }
    }
    // One group goes and at most one comes back, so a unit that began with one group never has
    // more than one.
    m_vecGroups.erase(m_vecGroups.begin() + static_cast<long>(hitGroup));
    if (keepA) {
        if (smallA)
            MoveSlices(a, none, game, true);
        else
            m_vecGroups.push_back(a);
        // A single slice has already been thrown above, so only a longer part is handled here.
        if (sizeB > 1)
            MoveSlices(b, none, game, false);
    } else {
        if (sizeA > 1)
            MoveSlices(a, none, game, true);
        if (smallB)
            MoveSlices(b, none, game, false);
        else
            m_vecGroups.push_back(b);
    }

    // The record is shared by all units made from the same table, so their cuts add up in it.
    for (CRltInfoUnit& record : game->m_vecRltInfo) {
        if (record.m_nStuffIndex == m_nStuffIndex)
            ++record.m_nCutDone;
    }
    return true;
}

void Cut::CSliceStuffUnit::MoveSlices(const std::vector<int>& slices, const vector3df&, Cut* game,
                                      bool left)
{
    // Cutting a unit of one slice yields an empty second part, and the code below reads the first
    // element.
    if (slices.empty())
        return;
    const float k = game->m_fSliceAngularVelocity;
    const float nudge = left ? -1.f : 1.f;
    const float speed = left ? -30.f : 30.f;
    const float spin = left ? k : -k;
    const int now = static_cast<int>(Application::getTick());
    phys2d::b2BodyDef body;
    phys2d::b2PolygonDef shape;
    bodyDefinitions(body, shape);
    for (int index : slices) {
        const GameObjectHandle& slice = m_objSubSlices[static_cast<size_t>(index)];
        // Joints to the neighbours are undone before the body goes; the slice is then moved aside
        // and up and gets a dynamic body in place of the static one.
        game->m_physWorld.detach(slice);
        game->m_physWorld.removeBody(slice);
        slice->setPosition(slice->getPosition() + vector3df(nudge, 0.f, 1.f));
        game->m_physWorld.addBody(slice, body, shape, true, m_objStuff);
        // Stamped with the time, so that update can freeze the slice once it has had time to land.
        // Appending keeps the list in order of time, which update relies on.
        game->m_vecThrown.emplace_back(now, slice);
    }
    for (size_t i = 0; i + 1 < slices.size(); ++i)
        game->m_physWorld.join(m_objSubSlices[static_cast<size_t>(slices[i])],
                               m_objSubSlices[static_cast<size_t>(slices[i + 1])]);
    const GameObjectHandle& first = m_objSubSlices[static_cast<size_t>(slices.front())];
    // Only the first slice is pushed; the joints just made pull the others along as one piece.
    game->m_physWorld.setLinearVelocity(first, phys2d::b2Vec2(speed, speed));
    game->m_physWorld.setAngleVelocity(first, spin);
}

void Cut::CSliceStuffUnit::FlyIn(Cut* game)
{
    // Starts 40 units to the left. The node is put at the start and refreshed before it becomes
    // visible, so it is not seen at the rest position first.
    const vector3df start = game->m_vStuffPos - vector3df(40.f, 0.f, 0.f);
    viz::scene::ISceneNode* root = m_objStuff->getRootNode();
    flyStraight(root, start, game->m_vStuffPos);
    m_objStuff->setPosition(start);
    root->updateAbsolutePosition(true);
    root->setVisible(true);
}

void Cut::CSliceStuffUnit::FlyOut(Cut* game)
{
    // All bodies go before the first animator is added, so that the slices are led by their flight
    // alone. Slices thrown earlier leave too, since the whole list is walked.
    for (const GameObjectHandle& slice : m_objSubSlices)
        game->m_physWorld.removeBody(slice);
    for (const GameObjectHandle& slice : m_objSubSlices) {
        const vector3df p = slice->getPosition();
        flyStraight(slice->getRootNode(), p, p + vector3df(80.f, 0.f, 0.f));
    }
}

// Needs the board and the gravity value, so init calls it after both are set.
void Cut::initializePhys()
{
    phys2d::b2AABB bounds;
    bounds.lowerBound = phys2d::b2Vec2(-100.f, -100.f);
    bounds.upperBound = phys2d::b2Vec2(100.f, 100.f);
    m_physWorld.defineWorld(bounds, Phys2DWorld::XZ, phys2d::b2Vec2(0.f, m_fGravity));
    phys2d::b2BodyDef body;
    phys2d::b2PolygonDef shape;
    bodyDefinitions(body, shape);
    // The board is the floor thrown pieces land on.
    viz::core::aabbox3df box = m_objChopBoard->getBoundingBox(true);
    const vector3df position = m_objChopBoard->getPosition();
    box.MinEdge += position;
    // Together with the line before, this shifts the box to where the board stands; its top is
    // then raised by half a unit.
    box.MaxEdge += position;
    box.MaxEdge.Z += 0.5f;
    m_physWorld.addBox(box, body, shape);
}
