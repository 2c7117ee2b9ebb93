/*
 * Turns the script's ingredient tables into a queue of units to cut and steps the game through
 * that queue. Init fills the queue and, beside it in the game object, one record per accepted
 * table with its result objects and the cuts it needs. CutSlice later raises a record's done
 * count, and showRlt uses the ratio of done to needed to pick the result the epilogue displays.
 * ChangeIntoNextUnit sends the present unit off and readies the next, so it relies on an earlier
 * successful Init.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/lua/luna.h"
#include "game/minigame/Cut/CSliceStuffUnit.h"
#include "game/minigame/Cut/Cut.h"
#include "game/objects/GameObjectManager.h"

namespace
{

//! No script makes more units of one ingredient than this.
const int MaxUnits = 64;

GameObjectManager* objects()
{
    return Application::GetInstance()->m_GameObjects;
}

} // namespace

// Results

int Cut::CRltInfoUnit::resultIndex() const
{
    // Without result objects the answer is -1, which showRlt takes as nothing to show.
    const int r = static_cast<int>(m_vecRltObjs.size());
    if (r == 0)
        return -1;
    // A record that needed no cut shows its first object untouched, else its last.
    if (m_nCutNeeded <= 0)
        return m_nCutDone > 0 ? r - 1 : 0;
    // Scales the cuts done to the list of results, rounding down: with 4 results and 6 cuts
    // needed, 3 cuts done give 12 / 6 = 2.
    int k = static_cast<int>(static_cast<unsigned>(m_nCutDone) * static_cast<unsigned>(r) /
                             static_cast<unsigned>(m_nCutNeeded));
    // Finishing every cut would land one past the end (6 * 4 / 6 = 4), so the index is held to the
    // last result, 3.
    k = std::min(k, r - 1);
    // Index 0 stands for an ingredient never cut. One cut of 6 with 4 results computes 4 / 6 = 0
    // and is raised to 1, unless there is only one result.
    if (k == 0 && m_nCutDone > 0)
        k = std::min(1, r - 1);
    return k;
}

void Cut::CRltInfoUnit::showRlt(viz::core::vector3df position) const
{
    const int k = resultIndex();
    GameObjectManager* manager = objects();
    if (k < 0 || !manager)
        return;
    // Init hid the loaded result object; the copy is what gets placed and shown, so the original
    // stays hidden.
    GameObjectHandle copy = manager->clone(m_vecRltObjs[static_cast<size_t>(k)], nullptr);
    if (!copy)
        return;
    copy->setPosition(position);
    copy->getRootNode()->setVisible(true);
}

// The list of units

Cut::CAllStuffs::~CAllStuffs()
{
    // The units were made with new in Init. One that fails halfway leaves the units made so far in
    // the list, so they are freed here too.
    for (CSliceStuffUnit* unit : m_vecUnits)
        delete unit;
    m_vecUnits.clear();
}

// Null when the index lies outside the list, as it does once ChangeIntoNextUnit has passed the
// last unit; callers have to test for it.
Cut::CSliceStuffUnit* Cut::CAllStuffs::current() const
{
    return m_nCurUnit >= 0 && m_nCurUnit < static_cast<int>(m_vecUnits.size())
               ? m_vecUnits[static_cast<size_t>(m_nCurUnit)]
               : nullptr;
}

// Reads tables numbered from 0 and stops at the first without PreSlicedStuff, so a gap in the
// numbering hides the tables after it. False means the game cannot start: an object is missing, a
// copy failed, or nothing is left to cut.
bool Cut::CAllStuffs::Init(const char* prefix, Cut* game)
{
    lua_State* L = Application::GetInstance()->m_Script;
    GameObjectManager* manager = objects();
    game->m_nTotalCount = 0;
    if (!L || !manager) {
        gameLog("Cut: no script or scene objects\n");
        return false;
    }
    for (long n = 0;; ++n) {
        char path[128];
        std::snprintf(path, sizeof(path), "%s.Config.Stuff_%ld", prefix, n);
        const char* modelName = lunaGetString(L, path, "PreSlicedStuff");
        if (!modelName)
            break;
        const std::string name = modelName;
        GameObjectHandle model = manager->getObject(name.c_str());
        if (!model) {
            gameLog("Cut: no ingredient object %s for %s\n", name.c_str(), path);
            return false;
        }
        model->getRootNode()->setVisible(false);

        float countValue = 0.f;
        lunaGetField(L, path, "INGREDIENT_COUNT", 3, &countValue);
        int count = 0;
        // The test is negated so that a NaN fails it too; a NaN or a negative count then becomes
        // 0, and 100 becomes 64.
        if (!(countValue >= 0.f && countValue <= static_cast<float>(MaxUnits))) {
            gameLog("Cut: %s.INGREDIENT_COUNT %g kept within 0 to %d\n", path,
                    static_cast<double>(countValue), MaxUnits);
            count = countValue > 0.f ? MaxUnits : 0;
        } else {
            count = static_cast<int>(countValue);
        }

        // The record joins the game's list only at the end of the pass, so a model left out below
        // leaves no record and adds nothing to the total.
        CRltInfoUnit record;
        record.m_nStuffIndex = static_cast<int>(n);
        const char* picture = lunaGetString(L, path, "HUDPic");
        const std::string hudPic = picture ? picture : "";
        const char* type = lunaGetString(L, path, "Type");
        // An absent type counts as hard; only the exact text "soft" changes the cutting sound.
        const bool hard = !type || std::string(type) != "soft";
        float oldPos = 0.f;
        lunaGetField(L, path, "OldPos", 3, &oldPos);

        // A model without slices could never be cut up: it is left out.
        if (model->generateObjectsWithPrefix("slice_").empty()) {
            std::printf("%shas no silce mesh!\n", name.c_str());
            gameLog("Cut: %s has no slice_ nodes and is left out\n", name.c_str());
            continue;
        }
        for (int c = 0; c < count; ++c) {
            GameObjectHandle copy = manager->clone(model, nullptr);
            if (!copy) {
                gameLog("Cut: %s cannot be copied\n", name.c_str());
                return false;
            }
            auto* unit = new CSliceStuffUnit();
            unit->m_nMinPiece = 2;
            unit->m_nStuffIndex = static_cast<int>(n);
            unit->m_bReversed = true;
            unit->m_bHard = hard;
            unit->m_objStuff = copy;
            unit->m_strHUDPic = hudPic;
            unit->m_bOldPos = oldPos != 0.f;
            copy->getRootNode()->setVisible(false);
            unit->m_objSubSlices = copy->generateObjectsWithPrefix("slice_");
            const int slices = static_cast<int>(unit->m_objSubSlices.size());
            // A row of n slices has n - 1 places to cut: a 7-slice model asked for 3 times gives 6
            // per unit and 18 in the record.
            unit->m_nCutCount = slices - 1;
            m_vecUnits.push_back(unit);
            record.m_nCutNeeded += slices - 1;
        }
        game->m_nTotalCount += count;

        // The order of the keys matters: resultIndex treats the first object as uncut and the last
        // as fully cut. Reading ends at the first absent key.
        for (long w = 0;; ++w) {
            char key[32];
            std::snprintf(key, sizeof(key), "CutRlt_%01ld", w);
            const char* resultName = lunaGetString(L, path, key);
            if (!resultName)
                break;
            const std::string result = resultName;
            GameObjectHandle object = manager->getObject(result.c_str());
            if (!object) {
                gameLog("Cut: no result object %s for %s.%s\n", result.c_str(), path, key);
                return false;
            }
            object->getRootNode()->setVisible(false);
            record.m_vecRltObjs.push_back(object);
        }
        game->m_vecRltInfo.push_back(record);
    }
    if (m_vecUnits.empty()) {
        gameLog("Cut: Game.Config names no ingredient unit\n");
        return false;
    }
    // Units may exist and still need no cut, when their models have a single slice. Refusing that
    // here keeps the later ratio of done to needed meaningful.
    long needed = 0;
    for (const CRltInfoUnit& record : game->m_vecRltInfo)
        needed += record.m_nCutNeeded;
    if (needed <= 0) {
        gameLog("Cut: no ingredient needs a cut\n");
        return false;
    }
    return true;
}

// True when no unit is left, false when another one is on its way in.
bool Cut::CAllStuffs::ChangeIntoNextUnit(Cut* game, bool)
{
    if (CSliceStuffUnit* unit = current())
        unit->FlyOut(game);
    ++m_nCurUnit;
    if (m_nCurUnit >= static_cast<int>(m_vecUnits.size())) {
        // Held at the list's size, so current() answers null from here on and evaluateProgress
        // counts every unit as done.
        m_nCurUnit = static_cast<int>(m_vecUnits.size());
        return true;
    }
    // InitSys comes first because it sets the rest position that FlyIn flies to.
    CSliceStuffUnit* unit = current();
    unit->InitSys(game);
    unit->FlyIn(game);
    game->showCount(unit->m_strHUDPic, m_nCurUnit);
    return false;
}
