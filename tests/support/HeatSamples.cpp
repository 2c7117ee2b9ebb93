/*
 * Supplies the data of four cooking mini-games, each as a map from object name to scene source and
 * a Lua table that refers to those objects. Longer scenes are string constants, while plate, smoke
 * and object assemble the repetitive ones. The two halves meet only through strings, so a node,
 * clip or object named in a table has to be spelled as in its source. HeatStage writes the sources
 * to files named by the map keys and merges the table into the game's play script.
 */
#include "tests/support/HeatSamples.h"

#include <initializer_list>

namespace test
{

namespace
{

// The seven clips lie end to end on one time line: open and close take 500 ms each and h1 to h5
// 100 each, 1500 in all. The last key stands at that end, and both keys hold the same position, so
// they span the clips without moving the oven.
const char* const OvenScene = "node Oven\nbox Oven 40 40 40\nnode Button parent Oven\n"
                              "box Button 2 2 2\nnode Shelf parent Oven\n"
                              "clip open 0 500\nclip close 500 1000\n"
                              "clip h1 1000 1100\nclip h2 1100 1200\nclip h3 1200 1300\n"
                              "clip h4 1300 1400\nclip h5 1400 1500\n"
                              "key Oven 0 at 0 0 0\nkey Oven 1500 at 0 0 0\n";

const char* const CakeScene = "node Cake\nnode Top parent Cake\ncylinder Top 8 3\n"
                              "clip idle 0 100\nclip in 100 200\nclip f0 200 300\n"
                              "clip f1 300 400\nclip f2 400 500\nclip f3 500 600\n"
                              "clip f4 600 700\nclip out 700 800\n"
                              "key Cake 0 at 0 0 0\nkey Cake 800 at 0 0 0\n";

//! The grill from above: its zone 60 x 40 round the origin, the raw plate's
//! mark left of it and the serving plate's right.
const char* const GrillScene = "node BBQ\n"
                               "node Grill_zone parent BBQ at 0 -20 0\nbox Grill_zone 60 40 2\n"
                               "node plates_glow01 parent BBQ\nbox plates_glow01 1 1 1\n"
                               "node bbq_glow parent BBQ\nbox bbq_glow 1 1 1\n"
                               "node plates_glow parent BBQ\n"
                               "node t_3_s_plates01 parent BBQ at -70 -10 0\n"
                               "box t_3_s_plates01 20 20 4\n"
                               "node t_3_s_plates02 parent BBQ at 70 -10 0\n"
                               "box t_3_s_plates02 20 20 4\n"
                               "clip intro 0 100\nkey BBQ 0 at 0 0 0\nkey BBQ 100 at 0 0 0\n";

std::string plate(const char* name)
{
    std::string text = std::string("node ") + name + "\n";
    // The buns bun00 to bun03 stand at x 0, 4, 8 and 12. The 0 before the digit is fixed, so the
    // names keep two digits only up to ten buns.
    for (int i = 0; i < 4; ++i)
        text += "node bun0" + std::to_string(i) + " parent " + name + " at " +
                std::to_string(i * 4) + " 0 0\n";
    return text;
}

// The y of -5 is half the boxes' height of 10 and centres them on the steak's origin, as -20 does
// for Grill_zone's height of 40. The faces sit one unit either side of picknode in z. Two flips of
// 300 ms and six clips of 100 put the last key at 1200.
const char* const SteakScene = "node Steak\n"
                               "node picknode parent Steak at 0 -5 0\nbox picknode 10 10 4\n"
                               "node upside parent Steak at 0 -5 1\nbox upside 10 10 1\n"
                               "node downside parent Steak at 0 -5 -1\nbox downside 10 10 1\n"
                               "clip upside_flip 0 300\nclip downside_flip 300 600\n"
                               "clip upside_changes 600 700\nclip downside_changes 700 800\n"
                               "clip upside_put_down 800 900\nclip downside_put_down 900 1000\n"
                               "clip upside_pick_up 1000 1100\nclip downside_pick_up 1100 1200\n"
                               "key Steak 0 at 0 0 0\nkey Steak 1200 at 0 0 0\n";

std::string smoke(int i)
{
    const std::string name = "Smoke" + std::to_string(i);
    return "node " + name + "\nbox " + name +
           " 1 1 1\nclip start 0 100\nclip repeat 100 200\nclip end 200 300\n"
           "key " +
           name + " 0 at 0 0 0\nkey " + name + " 300 at 0 0 0\n";
}

//! An object of one box with the clips, each 100 ms long, and parts under it.
std::string object(const std::string& name, std::initializer_list<const char*> clips,
                   std::initializer_list<const char*> parts = {})
{
    std::string text = "node " + name + "\nbox " + name + " 2 2 2\n";
    for (const char* part : parts)
        text +=
            std::string("node ") + part + " parent " + name + " at 1 1 1\nbox " + part + " 1 1 1\n";
    // t is where the next clip begins and, after the loop, the object's whole length. Fire with up
    // and down gets clips 0 to 100 and 100 to 200, then keys at 0 and 200.
    int t = 0;
    for (const char* clip : clips) {
        text += std::string("clip ") + clip + " " + std::to_string(t) + " " +
                std::to_string(t + 100) + "\n";
        t += 100;
    }
    // Without clips, as for Pan or Banana, t is still 0 and the keys are left out; both would
    // otherwise fall on time 0.
    if (t > 0)
        text +=
            "key " + name + " 0 at 0 0 0\nkey " + name + " " + std::to_string(t) + " at 0 0 0\n";
    return text;
}

} // namespace

// Apart from the textures, the names lead into the baking sources: Shelf and Button are nodes
// inside Oven, Top is one inside Cake, h1 to h5 are clips of Oven, and the three smokes are
// objects of their own.
const char* const BakingConfig =
    "Game = { FoodPosition = 'Shelf',\n"
    "  Rules = { PunishOverTime = 3000, PunishLowerTime = 2000, TotalTimes = 10000,\n"
    "    BarSpeed = 160, LevelCount = 3, DownBoard = 2000, UpBoard = 4000 },\n"
    "  Oven = { Obj = 'Oven', CloseIdleAnim1 = 'h1', CloseIdleAnim2 = 'h2',\n"
    "    CloseIdleAnim3 = 'h3', CloseIdleAnim4 = 'h4', CloseIdleAnim5 = 'h5',\n"
    "    OpenAnim = 'open', CloseAnim = 'close', Button = 'Button',\n"
    "    SmallSmoke = 'SmokeS', NormalSmoke = 'SmokeN', LargeSmoke = 'SmokeL' },\n"
    "  Config = { Food = { Obj = 'Cake', meshNode = 'Top', Fresh = 'fresh.tga',\n"
    "    Normal = 'normal.tga', Perfect = 'perfect.tga', Fume = 'fume.tga', Singe = 'singe.tga',\n"
    "    IdleAnim = 'idle', StartAnim = 'in', FreshAnim = 'f0', NormalAnim = 'f1',\n"
    "    PerfectAnim = 'f2', FumeAnim = 'f3', SingeAnim = 'f4', MoveoutAnim = 'out' } } }\n"
    "function Game:init() end\n";

// The Name values under Resources are keys of grillObjects. FoodNum 3 goes with Food0 to Food2, so
// a fourth steak means changing both. The steaks share Type 0, which goes with FoodType0 and
// ShadowType0; only Food0 lists textures.
const char* const GrillConfig =
    "Game = { Resources = { KaoJia = { Name = 'BBQ' }, Staking = { Name = 'Plate' },\n"
    "    StakingB = { Name = 'PlateB' }, FoodType0 = { Name = 'Steak' },\n"
    "    ShadowType0 = { Name = 'Shadow' }, Smoke0 = { Name = 'Smoke0' },\n"
    "    Smoke1 = { Name = 'Smoke1' }, Smoke2 = { Name = 'Smoke2' }, Smoke3 = { Name = 'Smoke3' } "
    "},\n"
    "  Config = { timelimit = 60000, CounterICON = 'steak.tga', TypeNo = 1, FoodNum = 3,\n"
    "    Food0 = { Type = 0, raw = 'raw.tga', undercood = 'under.tga', cooked = 'cooked.tga',\n"
    "      burnt = 'burnt.tga' },\n"
    "    Food1 = { Type = 0 }, Food2 = { Type = 0 } } }\n";

const char* const FlambeConfig =
    "Game = { Pan = 'Pan', Fire = 'Fire', Liguor = 'Bottle', MatchFire = 'Flame',\n"
    "  MatchPrepare = 'Match', MatchBoxPrepare = 'Box', MatchSpark = 'Spark', Lid = 'Lid',\n"
    "  ArrowForLid = 'ArrowL', ArrowForMatch = 'ArrowM', Smoke = 'Smoke', Cook = 'Banana',\n"
    "  TimeLimit = 60, CoverLidTimeMax = 6000, CoverLidPerfectTime = 3000,\n"
    "  JudgeCoverLidGreat = 300, JudgeCoverLidGood = 800, JudgeCoverLidBad = 1500,\n"
    "  LengthToFireMatch = 100 }\n"
    "function Game:init() end\n";

// Entries are tied by shared stems: Carrot in Foods_Move goes with Carrot_Mode and Pic_Carrot_01
// to 03, Leek with Leek_Mode, Steam with the three Steam_ entries, so a rename has to cover the
// group. Only Steam_Hi has an Animator, puff, a clip of the SteamHi source.
const char* const BoilingConfig =
    "Game = { pot = 'Pot', pot2 = 'Pot2', lid = 'Lid', ladle = 'Ladle', LadleBlink = "
    "'ladle_glow',\n"
    "  TimeLimit = 100,\n"
    "  Config = { Type = 'soup', Foods_Move = { 'Carrot', 'Carrot', 'Leek' },\n"
    "    Moving_Info = { Top = 10, Bottom = 0, Raduis = 15, Center_X = 0, Center_Y = 0,\n"
    "      Rotate_Speed = 90, Rotate_Des = 1 },\n"
    "    Temperator = { 'Steam' },\n"
    "    Temperator_Animator = { Steam_Low = { Mode = 'SteamLow' },\n"
    "      Steam_Mid = { Mode = 'SteamMid' }, Steam_Hi = { Mode = 'SteamHi', Animator = 'puff' } } "
    "},\n"
    "  Resources = { Carrot_Mode = { Name = 'Carrot' }, Leek_Mode = { Name = 'Leek' },\n"
    "    Pic_Carrot_01 = { Name = 'c1.tga' }, Pic_Carrot_02 = { Name = 'c2.tga' },\n"
    "    Pic_Carrot_03 = { Name = 'c3.tga' } } }\n"
    "function Game:init() end\n";

std::map<std::string, std::string> bakingObjects()
{
    return {{"Oven", OvenScene},
            {"Cake", CakeScene},
            {"SmokeS", "node SmokeS\nemitter SmokeS\n"},
            {"SmokeN", "node SmokeN\nemitter SmokeN\n"},
            {"SmokeL", "node SmokeL\nemitter SmokeL\n"}};
}

std::map<std::string, std::string> grillObjects()
{
    return {{"BBQ", GrillScene},
            {"Plate", plate("Plate")},
            {"PlateB", plate("PlateB")},
            {"Steak", SteakScene},
            {"Shadow", "node Shadow\nplane Shadow 10 10\n"},
            {"Smoke0", smoke(0)},
            {"Smoke1", smoke(1)},
            {"Smoke2", smoke(2)},
            {"Smoke3", smoke(3)}};
}

std::map<std::string, std::string> flambeObjects()
{
    // The first list holds clips and the second parts, so Pan, which has a part alone, needs the
    // empty first list. The order of the clips sets their times: Match has seven and lasts 700 ms,
    // with fired at 300 to 400.
    return {
        {"Pan", object("Pan", {}, {"Point01"})},
        {"Fire", object("Fire", {"up", "down"})},
        {"Bottle", object("Bottle", {"idle", "prepare", "go"}, {"bb", "liguor_glow"})},
        {"Flame", object("Flame", {})},
        {"Match", object("Match", {"idle", "prepare", "prepare2", "fired", "move", "out", "broke"},
                         {"Dummy01"})},
        {"Box", object("Box", {"idle", "prepare", "out"}, {"scratch", "match_glow"})},
        {"Spark", object("Spark", {})},
        {"Lid", object("Lid", {"prepare", "cover"})},
        {"ArrowL", object("ArrowL", {"spin"})},
        {"ArrowM", object("ArrowM", {"spin"})},
        {"Smoke", object("Smoke", {"rise"})},
        {"Banana", object("Banana", {})}};
}

std::map<std::string, std::string> boilingObjects()
{
    // The stick's y of -5 is half its height of 10, so it is centred on y 0. Empty is a node
    // without a mesh that BoilingConfig does not name; HeatStage still lists it as an ingredient,
    // since it takes every key of the map.
    return {{"Pot", "node Pot\ncylinder Pot 16 12\n"},
            {"Pot2", "node Pot2\ncylinder Pot2 16 12\n"},
            {"Lid", "node Lid\nnode lidtop parent Lid at 0 -10 0\nbox lidtop 20 20 2\n"
                    "node glow parent Lid\nbox glow 1 1 1\n"
                    "clip lid_idle 0 100\nclip lid_close 100 200\nclip lid_open 200 300\n"
                    "key Lid 0 at 0 0 0\nkey Lid 300 at 0 0 0\n"},
            {"Ladle", "node Ladle\nnode stick parent Ladle at 50 -5 0\nbox stick 10 10 2\n"
                      "node ladle_glow parent Ladle\nbox ladle_glow 1 1 1\n"
                      "clip spin 0 400\nkey Ladle 0 at 0 0 0\nkey Ladle 400 at 0 0 0\n"},
            {"Carrot", "node Carrot\nbox Carrot 1 1 1\n"},
            {"Leek", "node Leek\ncylinder Leek 0.5 1\n"},
            {"Empty", "node Empty\n"},
            {"SteamLow", "node SteamLow\nbox SteamLow 1 1 1\n"},
            {"SteamMid", "node SteamMid\nbox SteamMid 1 1 1\n"},
            {"SteamHi", "node SteamHi\nbox SteamHi 1 1 1\nclip puff 0 100\n"
                        "key SteamHi 0 at 0 0 0\nkey SteamHi 100 at 0 0 0\n"}};
}

} // namespace test
