/*
 * Supplies the scene sources and Lua settings of three heat-cooking games as plain text. For each
 * game one function returns the sources keyed by object name and another returns a script defining
 * a Game table that refers to those names. The names alone join the two, so an object renamed in
 * one must be renamed in the other. Nothing is written or run here; that is left to the caller.
 */
#include "tests/support/PanSamples.h"

namespace test
{

namespace
{

//! A node with the clips, each 100 ms, keyed so it has a timeline.
std::string clips(const std::string& node, std::initializer_list<const char*> names)
{
    // Clips lie end to end in the order given: start, repeat and end become 0 to 100, 100 to 200
    // and 200 to 300, with keys at 0 and 300. Both keys hold the same position, so the timeline
    // has length but no movement. The node itself is not declared here; the caller's text does
    // that first.
    std::string text;
    int start = 0;
    for (const char* name : names) {
        text += std::string("clip ") + name + " " + std::to_string(start) + " " +
                std::to_string(start + 100) + "\n";
        start += 100;
    }
    return text + "key " + node + " 0 at 0 0 0\nkey " + node + " " + std::to_string(start) +
           " at 0 0 0\n";
}

std::string bowl(const std::string& name)
{
    // The dishes and the glow are children of the bowl, while the five clips are keyed on the bowl
    // itself and span 0 to 500.
    return "node " + name + "\nnode dishes parent " + name + "\nbox dishes 6 6 3\n" +
           "node plates_glow parent " + name + "\nplane plates_glow 8 8\n" +
           clips(name, {"plates_glow_idle", "take_up", "down", "out", "come"});
}

} // namespace

std::map<std::string, std::string> sauteObjects(int foodTypes)
{
    // sauteSettings refers to Food0, Food1, Bowl0 and Bowl1 whatever count is passed here, so
    // fewer than two food types leave some of its names without an object.
    std::map<std::string, std::string> objects = {
        {"Pan", "node Pan\ncylinder Pan 12 1\nnode Smoke_Point parent Pan at 0 0 5\n"
                "node pan_oil parent Pan\nplane pan_oil 20 20\n" +
                    clips("Pan", {"pan_anima", "pan_anima_end", "pan_anima_rest", "pan_rest"})},
        {"Turner", "node Turner\nbox Turner 2 10 1\nnode Dummy01 parent Turner\n"
                   "box Dummy01 3 3 3\nnode Plane01 parent Turner\nplane Plane01 4 4\n" +
                       clips("Turner", {"idle", "take_up", "agitate"})},
        {"Plate", "node Plate\nbox Plate 10 1 10\n"},
        {"Bub", "node Bub\nemitter Bub\n"},
        {"Emit", "node Emit\nemitter Emit\n"}};
    for (int i = 0; i < foodTypes; ++i) {
        const std::string food = "Food" + std::to_string(i);
        objects[food] = "node " + food + "\nbox " + food + " 2 2 1\n";
        objects["Bowl" + std::to_string(i)] = bowl("Bowl" + std::to_string(i));
    }
    for (int i = 0; i < 5; ++i) {
        const std::string smoke = "Smoke" + std::to_string(i);
        objects[smoke] = "node " + smoke + "\nemitter " + smoke + "\n" +
                         clips(smoke, {"start", "repeat", "end"});
    }
    return objects;
}

std::string sauteSettings(int perBowl)
{
    // The count goes in three places that must agree: with 2 per bowl, each Number is 2 and
    // FoodNum is 4; with 3 they are 3 and 6. The two foods differ in Time_Hot_Good alone, 9000
    // against 8000, which keeps both between the 6000 and 12000 thresholds. The closing Lua loop
    // maps the keys Smoke00 to Smoke04 to the objects Smoke0 to Smoke4.
    const std::string count = std::to_string(perBowl);
    return "local function rule(good, extra)\n"
           "  local r = { Time_Raw_Hot = 3000, Time_HOT_HALFGOOD = 6000, Time_Hot_Good = good,\n"
           "    Time_GOOD_HALFBURNT = 12000, Time_Good_Burnt = 15000, SauteHeight = 5,\n"
           "    Hot = 'hot.tga', HalfGood = 'half.tga', Good = 'good.tga', HalfBurnt = 'hb.tga',\n"
           "    Burnt = 'burnt.tga', width = 2, high = 2, Name = 'food' }\n"
           "  for k, v in pairs(extra or {}) do r[k] = v end\n"
           "  return r\n"
           "end\n"
           "Game = { Config = { timelimit = 60000, TypeNo = 2, FoodNum = " +
           std::to_string(2 * perBowl) +
           ",\n"
           "    Type0 = { Type = 0, Number = " +
           count + " }, Type1 = { Type = 1, Number = " + count +
           " },\n"
           "    FoodRule = { FoodType0 = rule(9000), FoodType1 = rule(8000) } },\n"
           "  Resources = { Pan = { Name = 'Pan' }, PanBubble = { Name = 'Bub' },\n"
           "    Plate = { Name = 'Plate' }, Turner = { Name = 'Turner' },\n"
           "    BubbleEmitter = { Name = 'Emit' }, FoodType0 = { Name = 'Food0' },\n"
           "    FoodType1 = { Name = 'Food1' }, FoodBowl0 = { Name = 'Bowl0' },\n"
           "    FoodBowl1 = { Name = 'Bowl1' } } }\n"
           "for i = 0, 4 do Game.Resources['Smoke0' .. i] = { Name = 'Smoke' .. i } end\n";
}

std::map<std::string, std::string> deepFryObjects(int slots)
{
    std::string plate = "node Plate\nbox Plate 12 1 12\nnode plates_glow parent Plate\n"
                        "plane plates_glow 14 14\n";
    // The slots stand one unit apart along x, starting at -2: four slots lie at -2, -1, 0 and 1,
    // each at height 1 in z.
    for (int i = 0; i < slots; ++i)
        plate += "node Dummy" + std::to_string(i) + " parent Plate at " + std::to_string(i - 2) +
                 " 0 1\n";
    return {{"Pan", "node Pan\ncylinder Pan 7 2\n" + clips("Pan", {"oil_anim"})},
            {"Plate", plate},
            {"Food", "node Food\nbox Food 2 2 2\nnode VizPCloud01 parent Food\n"
                     "emitter VizPCloud01\n" +
                         clips("Food", {"idle", "drop", "drop_underwater", "up_underwater",
                                        "up_abovewater", "up_abovewater02"})}};
}

std::string deepFrySettings()
{
    // FoodNum is 4, the number of Dummy nodes deepFryObjects makes by default, so a test that
    // changes one should look at the other. The Lua loop gives the seven picture keys names made
    // from the key, such as firstmove.tga for firstmove.
    return "Game = { levelTimeInMS = 60000, FoodNum = 4, FoodWidth = 1, FoodHigh = 1,\n"
           "  Config = { Level = 2 },\n"
           "  Resources = { Pan = { Name = 'Pan' }, Plate = { Name = 'Plate' },\n"
           "    type1 = { Name = 'Food' } } }\n"
           "for _, k in ipairs({ 'firstmove', 'secondmove', 'thirdmove', 'inter1', 'inter2',\n"
           "  'inter3', 'parched' }) do Game.Resources[k] = { Name = k .. '.tga' } end\n"
           "function Game:init() end\n";
}

std::map<std::string, std::string> meltingButterObjects()
{
    // The Thaw plane is 4 by 4 and its morph target 6 by 6, so a change of morph weight shows as a
    // change of size.
    return {{"Gas", "node Gas\nplane Gas 20 20\n"},
            {"Pan", "node Pan\ncylinder Pan 10 1\n"},
            {"Trace", "node Trace\nplane Trace 20 20\n"},
            {"Butter", "node Butter\nbox Butter 4 4 2\n" + clips("Butter", {"melt"})},
            {"Thaw", "node Thaw\nnode thaw08-mesh-morpher parent Thaw\n"
                     "plane thaw08-mesh-morpher 4 4\n"
                     "morph thaw08-mesh-morpher thaw08-mesh-morpher\n"
                     "target thaw08-mesh-morpher size 6 6\n"},
            {"Boil", "node Boil\nplane Boil 4 4\n"},
            {"Foam", "node Foam\nplane Foam 4 4\n"},
            {"Steam", "node Steam\nplane Steam 10 10\n"},
            {"Bubble", "node Bubble\nplane Bubble 1 1\n" + clips("Bubble", {"pop"})}};
}

std::string meltingButterSettings()
{
    // Here the object names sit directly in Game, not in a Resources table as for the other two
    // games. PanTrace refers to the object Trace and ButterBubble to Boil, while Bubble is an
    // object of its own.
    return "Game = { Gas = 'Gas', Pan = 'Pan', PanTrace = 'Trace', Butter = 'Butter',\n"
           "  Thaw = 'Thaw', ButterBubble = 'Boil', Foam = 'Foam', Steam = 'Steam',\n"
           "  Bubble = 'Bubble', PanRadius = 10, PhysicWorldSize = 20, ButterSize = 2,\n"
           "  ButterDensity = 1, ButterFriction = 0.3, TiltingMaxAngle = 30, TimeLimite = 30,\n"
           "  TraceTextureSize = 256, PanTraceRadius = 120 }\n"
           "function Game:init() end\n";
}

} // namespace test
