/*
 * Stages a small cutting game from text descriptions of nodes and boxes and a Lua script that
 * names them, then makes a fresh Cut over them. The stage must stand before the game is created,
 * and the game is destroyed before the base tears down. A unit's groups can be turned into text
 * for comparison.
 */
#include "tests/support/CutStage.h"

#include <map>

#include "game/minigame/Cut/CSliceStuffUnit.h"

namespace test
{

namespace
{

//! count slices "slice_<i>" of width 2 under the node, the first at x 1.
std::string sliced(const char* node, int count)
{
    // Slice i is placed at x = 2i + 1, so neighbours of width 2 touch: slice 0 covers 0 to 2,
    // slice 1 covers 2 to 4.
    std::string text = std::string("node ") + node + "\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = "slice_" + std::to_string(i);
        text += "node " + name + " parent " + node + " at " + std::to_string(2 * i + 1) +
                " 0 0\nbox " + name + " 2 4 4 at 0 0 -2\n";
    }
    return text;
}

// Radish, Pea and Bare are staged but not named here.
const char* const Script =
    "Game = { Knife = 'Knife', KinfeBlink = 'Glow', KinfeAnchor = 'Grip', KinfeBlade = 'Blade',\n"
    "  ChopBoard = 'Board', TimeLimit = 30, Config = {\n"
    "    Stuff_0 = { PreSlicedStuff = 'Onion', INGREDIENT_COUNT = 2, HUDPic = 'onion.tga',\n"
    "                CutRlt_0 = 'r0', CutRlt_1 = 'r1', CutRlt_2 = 'r2', CutRlt_3 = 'r3' },\n"
    "    Stuff_1 = { PreSlicedStuff = 'Carrot', INGREDIENT_COUNT = 1, HUDPic = 'carrot.tga',\n"
    "                Type = 'soft', CutRlt_0 = 'r0' } } }\n"
    "function Game:init() end\n"
    "function Game:uninit() end\n";

} // namespace

void CutStage::SetUp()
{
    GameObjectTest::SetUp();
    // A fatal failure returns only from the function it happens in, so the base's has to be
    // checked here.
    if (HasFatalFailure())
        return;
    stage(
        {{"Knife", "node Knife\nnode Grip parent Knife\nbox Grip 1 1 4\n"
                   "node Glow parent Knife\nbox Glow 2 2 2\n"
                   "node Blade parent Knife at 0 0 5\nbox Blade 1 1 6\n"},
         {"Board", "node Board\nbox Board 40 2 30 at 0 0 -4\nnode P_Plate parent Board at 0 0 1\n"},
         {"Onion", sliced("Onion", 6)},
         {"Carrot", sliced("Carrot", 7)},
         {"Radish", sliced("Radish", 3)},
         {"Pea", sliced("Pea", 1)},
         {"Bare", "node Bare\nbox Bare 2 2 2\n"},
         {"r0", "node R0\nbox R0 1 1 1\n"},
         {"r1", "node R1\nbox R1 1 1 1\n"},
         {"r2", "node R2\nbox R2 1 1 1\n"},
         {"r3", "node R3\nbox R3 1 1 1\n"}},
        Script);
    Game.reset(static_cast<Cut*>(Cut::create()));
}

void CutStage::TearDown()
{
    Game.reset();
    MinigameStage::TearDown();
}

std::string CutStage::groups(const Cut::CSliceStuffUnit& unit)
{
    std::string text;
    for (const std::vector<int>& group : unit.m_vecGroups) {
        // Indices are joined without a gap: groups {0, 1} and {2} give "01 2", which is
        // unambiguous only for one-digit indices.
        text += text.empty() ? "" : " ";
        for (int index : group)
            text += std::to_string(index);
    }
    return text;
}

} // namespace test
