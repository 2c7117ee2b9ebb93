/*
 * Runs five preparation games one at a time, without gtest, on small scenes and scripts written
 * out here. The constructor writes the scenes of all the games to the stage's folder and sets up
 * the hub; start then loads one game's objects, runs its script and the caller's text, and creates
 * and initialises the game. frame passes a time step through input, game, drawing and clock, and
 * end takes the game and its objects away again. A game is known by its number, which indexes the
 * objects, names, scripts and factories alike, so these tables must keep the same order.
 */
#include "tests/support/PrepStage.h"

#include <cstdlib>
#include <vector>

#include "game/core/Application.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/EggBreak/EggBreak.h"
#include "game/minigame/Glaze/Glaze.h"
#include "game/minigame/Mixing/Mixing.h"
#include "game/minigame/Seasoning/Seasoning.h"
#include "game/minigame/Stirring/Stirring.h"
#include "game/objects/GameObjectManager.h"

namespace test
{

namespace
{

using Objects = std::vector<std::pair<const char*, std::string>>;

// The clips share one timeline from 0 to 1000, and the two equal keys on Blade span it, so every
// clip has key frames although nothing moves.
std::string blender()
{
    std::string s = "node Blender\nnode BottomAnchor parent Blender\n"
                    "node TopAnchor parent Blender at 0 0 20\n"
                    "node Bottom parent Blender\ncylinder Bottom 5 1\n"
                    "node Top parent Blender at 0 0 20\ncylinder Top 8 1\n"
                    "node Water parent Blender\ncylinder Water 6 1\n"
                    "node Blade parent Blender\nbox Blade 4 1 1\n"
                    "node Lid parent Blender at 0 0 21\nbox Lid 8 1 8\n"
                    "node Sediment parent Blender\nbox Sediment 6 1 6\n"
                    "clip food_idle 0 100\nclip drop 100 200\nclip start 200 500\n"
                    "clip run 500 600\nclip stop 600 900\nclip fail 900 1000\n"
                    "key Blade 0 at 0 0 0\nkey Blade 1000 at 0 0 0\n";
    // Lays FP1 to FP32 out in rows of eight at height 30: FP1 is at 1 0, FP8 at 0 1 and FP32 at 0
    // 4. The mixing script lists the same 32 names.
    for (int i = 1; i <= 32; ++i)
        s += "node FP" + std::to_string(i) + " parent Blender at " + std::to_string(i % 8) + " " +
             std::to_string(i / 8) + " 30\n";
    return s;
}

// Pairs of object name and scene text. The scenes of all games go into one folder, so a name used
// by two games, as "Stage" is, needs the same text in both. game must be 0 to 4; it is not reduced
// here.
const Objects& objectsOf(int game)
{
    static const Objects egg = {
        {"Egg", "node Egg\nnode egg_Point parent Egg at 10 0 0\nbox egg_Point 1 1 1\n"
                "node egg_glow parent Egg\nbox egg_glow 2 2 2\n"
                "node bowl_small parent Egg at -20 0 0\nbox bowl_small 10 4 10\n"
                "node yelk parent Egg\nsphere yelk 2\nnode yelk_plan parent Egg\n"
                "plane yelk_plan 4 4\nnode egg_smash parent Egg\nbox egg_smash 3 1 3\n"
                "node yelk_plan01 parent Egg\nplane yelk_plan01 4 4\n"
                "node egg0 parent bowl_small at -4 2 0\nsphere egg0 1\n"
                "node egg1 parent bowl_small at -2 2 0\nsphere egg1 1\n"
                "node egg2 parent bowl_small at 0 2 0\nsphere egg2 1\n"
                "node egg3 parent bowl_small at 2 2 0\nsphere egg3 1\n"
                "node egg4 parent bowl_small at 4 2 0\nsphere egg4 1\n"
                "node egg5 parent bowl_small at 0 2 3\nsphere egg5 1\n"
                "clip select 0 100\nclip select_idle 100 200\nclip level0_idle1 200 300\n"
                "clip level0_kick1 300 400\nclip level2_kick 400 500\n"
                "clip level2_moveup 500 600\nclip break 600 700\nclip smash_goutostart 700 800\n"
                "key egg_glow 0 at 0 0 0\nkey egg_glow 800 at 0 1 0\n"}};
    static const Objects glaze = {
        {"Bun", "node Bun\nnode Top_layer parent Bun turn -90 0 0\nplane Top_layer 2 2\n"
                "node bowl_Point parent Bun at 20 0 0\n"},
        {"Brush", "node Brush\nnode Glaze_Point parent Brush\nnode Point01 parent Brush at 0 0 -5\n"
                  "node ketchup_01 parent Brush\nnode Plane01 parent Brush\nbox Plane01 1 1 1\n"
                  "node Select parent Brush\nbox Select 2 2 2\nclip rest_idle 0 100\n"
                  "clip smear 100 200\nclip dipping_sauce_start 200 300\n"
                  "clip dipping_sauce 300 400\nclip dipping_sauce_end 400 500\n"
                  "key Plane01 0 at 0 0 0\nkey Plane01 500 at 0 0 0\n"},
        {"Sauce", "node Sauce\nbox Sauce 1 1 1\nclip start 0 500\nkey Sauce 0 at 0 0 0\n"
                  "key Sauce 500 at 0 1 0\n"},
        {"Cin", "node Cin\nnode bowl parent Cin\ncylinder bowl 4 2\nnode bowl_glow parent Cin\n"
                "cylinder bowl_glow 4.5 0.5\nnode Knife_Point parent Cin at 0 5 0\n"}};
    static const Objects stirring = {
        {"Bowl", "node Bowl\nnode t_6_bowl parent Bowl\nbox t_6_bowl 10 10 2\n"
                 "node rice06 parent Bowl\nbox rice06 8 8 1\nnode water parent Bowl\n"
                 "box water 8 8 1\nnode water_PIVOT parent Bowl\nbox water_PIVOT 1 1 1\n"
                 "clip idle 0 100\nclip move 100 600\nclip start_idle 600 700\n"
                 "clip start_move 700 800\nkey rice06 0 at 0 0 0\nkey rice06 800 at 0 0 0\n"},
        {"Whisk", "node Whisk at 30 0 0\nbox Whisk 4 4 4\nnode Glow parent Whisk\nbox Glow 1 1 1\n"
                  "clip idle 0 100\nclip move 100 200\nclip idle_end 200 300\n"
                  "key Glow 0 at 0 0 0\nkey Glow 300 at 0 0 0\n"},
        {"Stage", "node Stage\nnode Spot parent Stage\nnode PiePlace parent Stage at 1 2 3\n"},
        {"Chip1", "node Chip1\nbox Chip1 1 1 1\n"},
        {"Chip2", "node Chip2\nbox Chip2 1 1 1\n"},
        {"Chip3", "node Chip3\nbox Chip3 1 1 1\n"}};
    static const Objects seasoning = {
        {"Stage", "node Stage\nnode Spot parent Stage\nnode PiePlace parent Stage at 1 2 3\n"},
        {"Counter", "node Counter\nnode cooker parent Counter\nbox cooker 1 1 1\n"},
        {"PieObj", "node PieObj\nnode PieMesh parent PieObj\ncylinder PieMesh 10 1\n"
                   "node CdtSpot parent PieObj at 0 20 0\nnode TargetSpot parent PieObj at 5 0 0\n"
                   "node Camera01 parent PieObj at 0 50 50\ncamera Camera01 fov 60 look PieObj\n"},
        {"Salt", "node Salt\nbox Salt 1 1 1\nclip idle 0 100\nclip shake 100 300\n"
                 "key Salt 0 at 0 0 0\nkey Salt 300 at 0 0 0\n"},
        {"Berry.bdae", "node Berry\nbox Berry 1 1 1 at 0 -0.5 0\n"},
        {"Kiwi.bdae", "node Kiwi\nbox Kiwi 1 1 1 at 0 -0.5 0\n"},
        {"Ring", "node Ring\nbox Ring 2 2 2 at 0 -1 0\n"}};
    static const Objects mixing = {{"Blender", blender()},
                                   {"BubS", "node BubS\nbox BubS 1 1 1\n"},
                                   {"BubM", "node BubM\nbox BubM 1 1 1\n"},
                                   {"BubB", "node BubB\nbox BubB 1 1 1\n"},
                                   {"Cherry", "node Cherry\nbox Cherry 1 1 1\n"}};
    // In the order of gameName: EggBreak, Glaze, Stirring, Seasoning, Mixing.
    static const Objects* all[] = {&egg, &glaze, &stirring, &seasoning, &mixing};
    return *all[game];
}

//! The file an object's scene is written to.
std::string fileOf(const std::string& name)
{
    // Some seasoning objects carry ".bdae" in their name because the script uses the full name as
    // a table key; they must not get the ending twice.
    return name.find(".bdae") != std::string::npos ? name : name + ".bdae";
}

} // namespace

// Numbers from 5 on wrap round, so 7 gives "Seasoning". A negative number stays negative under %
// and must not be passed.
const char* PrepStage::gameName(int game)
{
    static const char* const names[] = {"EggBreak", "Glaze", "Stirring", "Seasoning", "Mixing"};
    return names[game % 5];
}

// The object, node and clip names in these scripts have to match the scenes in objectsOf; a rename
// is needed in both places. Each text ends with a newline, since start appends more script to it.
std::string PrepStage::playScript(int game)
{
    switch (game % 5) {
    case 0:
        // EggCntInSmallBowl matches the nodes egg0 to egg5 under bowl_small.
        return "Game = { TimeLimit = 60, EggCntInSmallBowl = 6, EggCraze = 'egg_crack.tga',\n"
               "  EggTraceR = 10, EggTraceCX = 0, EggTraceCZ = 0,\n"
               "  Yelk = { 'y1.tga', 'y2.tga', 'y3.tga', 'y4.tga' },\n"
               "  Force = { Small = 0.2, Medium = 0.5, Perfect = 0.8, Strong = 1.2 },\n"
               "  Resources = { Egg = { Name = 'Egg' }, YelkAnim = { Name = 'ya.tga' },\n"
               "    YelkAnim2 = { Name = 'ya2.tga' } },\n"
               "  Config = { EggNumber = 4 } }\n"
               "yelk_tca = { KeyCount = 2, Key1 = { tx = 0, ty = 0 }, Key2 = { tx = 0.5, ty = 0 } "
               "}\n"
               "egg_smash_tca = { KeyCount = 1, Key1 = { tx = 0, ty = 0 } }\n";
    case 1:
        // Bun, Brush, Sauce and Cin are object names, whereas Select is a node inside the brush.
        return "Game = { Bun = 'Bun', Brush = 'Brush', Sauce = 'Sauce', Select = 'Select',\n"
               "  cin = 'Cin', TimeLimit = 60, Config = { targetTexture = 'bun_top.tga',\n"
               "  bowlTexture = 'sauce.tga', completeScale = 0.8,\n"
               "  spriteTexture = { 'dab1.tga', 'dab2.tga', 'dab3.tga' } } }\n";
    case 2:
        // Spot is a node of the "Stage" object and Glow one of the whisk; the three chips are
        // objects of their own.
        return "Game = { BOWL_CONTENTS_MAX_SPEED = 40,\n"
               "  BOWL_CONTENTS_TEXTURE_CHANGE_RESISTANCE = 100, BOWL_RADIUS_MODIFIER = 1,\n"
               "  SPEED_SLOW_FPS = 30, SPEED_FAST_FPS = 80, bowl = 'Bowl', Dummy = 'Spot',\n"
               "  tool = 'Whisk', WhiskBlink = 'Glow',\n"
               "  Resources = { Chip_01 = { Name = 'Chip1' }, Chip_02 = { Name = 'Chip2' },\n"
               "    Chip_03 = { Name = 'Chip3' } },\n"
               "  Config = { bowl_contents = { 'c1.tga', 'c2.tga', 'c3.tga', 'c4.tga', 'c5.tga' } "
               "} "
               "}\n";
    case 3:
        // Both fruits lie on ring 1, five units to either side of the centre, which agrees with
        // the single count of 2 in FruitsNumberPerRing. The Seasoning table below holds the state
        // its functions change: SetState(1) switches the salt to its "shake" clip, SetType(2)
        // makes the texture 't2.tga', and each updateTargetShape adds 0.01 to the pie's Dtheta.
        return "Game = { Position = 'PiePlace', Scene = 'Counter', FruitsNumberPerRing = { 2 },\n"
               "  CondimentPos = { 'TargetSpot' },\n"
               "  Pie = { 'Pie1', Pie1 = { Mesh = 'PieObj', Position = 'here' } },\n"
               "  Condiment = { 'Salt', Salt = { Position = 'CdtSpot' } },\n"
               "  Fruits = { 'Berry.bdae', 'Kiwi.bdae',\n"
               "    ['Berry.bdae'] = { Mesh = 'b', Rotation = 0, RingIndex = 1, Kind = 1,\n"
               "      Position = { x = 5, y = 0, z = 0 } },\n"
               "    ['Kiwi.bdae'] = { Mesh = 'k', Rotation = 0, RingIndex = 1, Kind = 2,\n"
               "      Position = { x = -5, y = 0, z = 0 } } },\n"
               "  TargetShape = { 'T1', T1 = { Texture = 't1.tga', Mesh = 'Ring', Type = 1 } } }\n"
               "Config = { CameraUp = { 0, 0, 1 } }\n"
               "Seasoning = { Pie = { Pie1 = { Dtheta = 0 } },\n"
               "  Condiment = { Salt = { StateAnimation = { Name = 'idle', Loop = false } } },\n"
               "  TargetShape = { T1 = { Texture = 't1.tga', state = 0 } } }\n"
               "function Seasoning.Pie.Pie1:advance() self.Dtheta = self.Dtheta + 0.01 end\n"
               "function Seasoning.Condiment.Salt:SetState(s)\n"
               "  if s == 1 then self.StateAnimation = { Name = 'shake', Loop = false } end end\n"
               "function Seasoning.TargetShape.T1:SetState(s) self.state = s end\n"
               "function Seasoning.TargetShape.T1:SetType(t) self.Texture = 't' .. t .. '.tga' "
               "end\n"
               "function Seasoning:updateTargetShape(t, dt) self.Pie.Pie1:advance() end\n";
    default:
        // The Anim entries name clips of the blender scene and the other Mixer parts its nodes,
        // while the bubbles and the cherry are separate objects.
        return "Game = { PutFoodDescription = 'p', PressButtonDescription = 'q',\n"
               "  Mixer = { Obj = 'Blender', BubbleSmall = 'BubS', BubbleMedium = 'BubM',\n"
               "    BubbleBig = 'BubB', FoodAnim = 'drop', StartAnim = 'start', RunAnim = 'run',\n"
               "    StopAnim = 'stop', FailureAnim = 'fail', TopAnchor = 'TopAnchor',\n"
               "    BottomAnchor = 'BottomAnchor', Bottom = 'Bottom', Top = 'Top',\n"
               "    WaterNode = 'Water', BladeNode = 'Blade', LidNode = 'Lid' },\n"
               "  FoodPoints = { 'FP1', 'FP2', 'FP3', 'FP4', 'FP5', 'FP6', 'FP7', 'FP8', 'FP9',\n"
               "    'FP10', 'FP11', 'FP12', 'FP13', 'FP14', 'FP15', 'FP16', 'FP17', 'FP18',\n"
               "    'FP19', 'FP20', 'FP21', 'FP22', 'FP23', 'FP24', 'FP25', 'FP26', 'FP27',\n"
               "    'FP28', 'FP29', 'FP30', 'FP31', 'FP32' },\n"
               "  Sediment = { Obj = 'Sediment' },\n"
               "  Settings = { RotateSpeed = 0.001, RotateAcc = 0.0001, RiseSpeed = 0,\n"
               "    TimeLimit = 60, SpeedSlow = 30, SpeedFast = 70, PowerLow = 0, BaseWater = 0,\n"
               "    BladeSpeed = 0, FullHeight = 0.8, ControlTime = 0, CompleteTime = 10000,\n"
               "    YelloHeight = 0.2, GreenHeight = 0.5, LevelSize = 3 },\n"
               "  Config = { BubbleTex = 'bubble.tga', Foods = { a = { obj = 'Cherry', num = 7 } } "
               "} }\n";
    }
}

PrepStage::PrepStage() : GameStage("viz_prep")
{
    writeSource(m_Dir + "kitchen/scene.bdae", "node WorkTop\n");
    // Writing every game's files once lets start switch games without touching the disk for
    // sources; it only loads what the chosen game lists.
    for (int game = 0; game < 5; ++game)
        for (const auto& object : objectsOf(game))
            writeSource(m_Dir + fileOf(object.first), object.second);
    openDevice();
    enter();
    Application* hub = Application::GetInstance();
    // The gesture recogniser gets its touches from the hub's touch screen, so it is registered
    // once here and not at each start.
    hub->m_TouchScreen->addConsumer(&DefaultTouchGesture);
    hub->m_HUD = new MenuHUDWidgets();
    hub->m_GameObjects = new GameObjectManager(Smgr);
    advanceClock(0);
}

// One stage serves the whole process, so state that start does not reset carries over from one run
// to the next.
PrepStage& PrepStage::shared()
{
    return sharedStage<PrepStage>();
}

PrepStage::~PrepStage()
{
    // Runs before the base class is destroyed, while the game can still be ended and the hub's
    // objects removed.
    end();
}

// Returns false when the game's init fails; Game is then null and frame reports the run as over.
// The text may be faulty, as the results of the script calls are not looked at.
bool PrepStage::start(int game, const std::string& text)
{
    // A game left from an earlier start must go before its objects are replaced.
    end();
    m_Game = game % 5;
    GameObjectManager* objects = Application::GetInstance()->m_GameObjects;
    GameObjectHandle kitchen = objects->setupScene("kitchen");
    GameObjectHandle centre = objects->setupWorldCenter("WorkTop");
    for (const auto& object : objectsOf(m_Game))
        objects->loadObject(object.first, fileOf(object.first).c_str());
    // Comes after the loop, once all of the game's objects have been loaded.
    objects->addLoadedObjectToWorld();
    // Keeps the tables of the last game from showing through. Only these three globals are
    // cleared; others that a text has set are left alone.
    lunaLoads(L, "Game = nil\nSeasoning = nil\nConfig = nil\n");
    // The empty init and uninit are methods of the Game table, so they can be defined only after
    // the play script has made it.
    lunaLoads(L, (playScript(m_Game) + "function Game:init() end\n"
                                       "function Game:uninit() end\n")
                     .c_str());
    // Runs last, so it can change any setting or replace the empty functions, but still before the
    // game is created.
    lunaLoads(L, text.c_str());
    // Same order as gameName and objectsOf; m_Game is already reduced to 0 to 4.
    static Minigame* (*const factories[])() = {EggBreak::create, Glaze::create, Stirring::create,
                                               Seasoning::create, Mixing::create};
    Game.reset(factories[m_Game]());
    // Only the stirring and seasoning objects include a "Stage". Scene, centre and camera are set
    // before init, so that they are in place when it runs.
    Game->m_Scene = objects->getObject("Stage");
    Game->m_WorldCenter = centre;
    cameraAt(viz::core::vector3df(0.f, 60.f, -60.f));
    if (Game->init() != 0) {
        // A game that refused is dropped without uninit, which end calls only for one that has
        // been initialised.
        Game.reset();
        return false;
    }
    Game->startGame();
    return true;
}

// Returns true when the game is over, and also when there is none, so a loop that runs until true
// ends after a failed start too.
bool PrepStage::frame(long dt)
{
    if (!Game)
        return true;
    Application* hub = Application::GetInstance();
    // Touch screen first, then the gesture fed by it, then the game, so that the game sees this
    // frame's input.
    hub->m_TouchScreen->update(dt);
    DefaultTouchGesture.update(dt);
    bool over = Game->update(dt);
    // The frame in which the game ends no longer counts towards its time, but it is still drawn.
    if (!over)
        Game->incGameTime(dt);
    animateAndDraw(dt);
    // The input's closing step comes after the game has read it, and the stage's clock moves last,
    // so the whole frame runs at one time.
    hub->m_TouchScreen->postUpdate();
    DefaultTouchGesture.postUpdate();
    advanceClock(dt);
    return over;
}

void PrepStage::end()
{
    if (Game) {
        // The game is shut down while its objects still exist; removeAll follows. With no game
        // only the objects are removed, so calling this twice in a row is allowed.
        Game->uninit();
        Game.reset();
    }
    Application::GetInstance()->m_GameObjects->removeAll();
    m_Game = -1;
}

void PrepStage::command(const char* name)
{
    // Only the mixing game takes commands here. The cast gives null for another game or none, and
    // the command is then ignored.
    if (auto* mixing = dynamic_cast<Mixing*>(Game.get()))
        mixing->buttonListener.OnFSCommand(name, "");
}

} // namespace test
