/*
 * Runs a pan cooking game as a stage machine: 2 waits for a bowl, 3 carries it, 4 empties it, 6
 * cooks, 7 tosses, 9 folds the dish and 8 ends. init must read the configuration before the
 * resources and rules, and create the world before the bodies. Each update first moves the stage
 * by flags raised earlier, then reads input, moves the turner, steps the physics, ages the foods
 * and places their models. Foods wait in foodPool until their bowl is emptied and then live in
 * foods. neglectTime, reset by stirring and tossing, drives the smoke and the burning.
 */
#include "game/minigame/Saute/Saute.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/quaternion.h"
#include "engine/os.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/HUDProgress.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/HeatHelpers.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/physics/b2Body.h"
#include "game/physics/b2Shape.h"
#include "game/physics/b2World.h"
#include "game/scene/BlinkAnimator.h"
#include "game/sound/SND.h"
#include "game/sound/SoundPlayer.h"

namespace
{

using phys2d::b2Vec2;
using viz::core::vector3df;

const char* const Name = "Saute";
const viz::core::position2d<viz::s32> kCentre(240, 160);
const char* const SizzleLoop = "SFX_PAN_SIZZLE_LOOP";
const char* const DropSizzle = "SFX_INGREDIENT_DROP_SIZZLE";
const int MaxBowls = 64;
const int MaxFoodNum = 1024;

Application* hub()
{
    return Application::GetInstance();
}

//! A whole number from the script: finite and within [lo, hi] before it is
//! truncated (after adding 0.1), else refused.
bool wholeNumber(ConfigTable& table, const char* key, float lo, float hi, int& out)
{
    const float value = table.number(key, true);
    if (!table.ok())
        return false;
    // Checked before the cast, because converting a NaN or a float beyond int's range is
    // undefined.
    if (!std::isfinite(value) || value < lo || value > hi) {
        table.refuse(key, "is out of range");
        return false;
    }
    // The 0.1 absorbs small rounding: 2.95 becomes 3, while 2.5 stays 2.
    out = static_cast<int>(value + 0.1f);
    return true;
}

//! A finite number from the script, else refused.
float finiteNumber(ConfigTable& table, const char* key)
{
    const float value = table.number(key, true);
    if (table.ok() && !std::isfinite(value))
        table.refuse(key, "is not finite");
    // A refused value is still returned, so callers must look at table.ok() before they rely on
    // it.
    return value;
}

//! The scene object the table "Game.Resources.<key>" names by "Name";
//! empty, refused, without one.
GameObjectHandle resource(const char* key)
{
    ConfigTable table(Name, "Game.Resources", key);
    return table.require() ? table.loadedObject("Name", true) : GameObjectHandle();
}

viz::scene::ISceneNode* meshOf(const GameObjectHandle& object)
{
    return object ? object->getMeshNode(0) : nullptr;
}

using heat::show;

//! The first mesh node of the object's part.
viz::scene::ISceneNode* partMesh(const GameObjectHandle& object, const char* part)
{
    // A missing object or part gives null instead of a failure, so callers can use this as a test.
    GameObjectHandle sub = object ? object->getSubObject(part) : GameObjectHandle();
    return meshOf(sub);
}

//! Places the node unless it stands there already.
void moveTo(viz::scene::ISceneNode* node, const vector3df& at)
{
    const vector3df& now = node->getPosition();
    if (now.X != at.X || now.Y != at.Y || now.Z != at.Z)
        node->setPosition(at);
}

//! The segment meets the object's world box.
bool hits(const viz::core::line3df& ray, const GameObjectHandle& object)
{
    // The ray must be in world space, unlike the one used with the drag planes.
    return object && object->getTransformedBoundingBox(false).intersectsWithLine(ray);
}

} // namespace

const vector3df Saute::PanPos(0.f, 0.f, 1.f);
const vector3df Saute::PlatePos(27.f, 10.f, -5.f);
const vector3df Saute::TurnerPos(25.f, -25.f, 10.f);
const b2Vec2 Saute::TurnBodyInitPos(40.f, -40.f);
const std::array<vector3df, 4> Saute::BowlPos = {
    vector3df(27.f, 5.f, 1.f), vector3df(27.f, -10.f, -5.f), vector3df(-20.f, 10.f, -5.f),
    vector3df(27.f, 10.f, -5.f)};
// Starting places of the egg pieces in the pan, in the same order as eggPieces; AddScrambledEgg
// pairs them by index.
const std::array<b2Vec2, Saute::EggPieces> Saute::eggpos = {
    b2Vec2(0.744f, 4.451f),   b2Vec2(4.348f, 4.044f),   b2Vec2(4.462f, 1.415f),
    b2Vec2(4.695f, -0.414f),  b2Vec2(4.5f, -3.14f),     b2Vec2(3.254f, -4.801f),
    b2Vec2(-0.404f, -5.003f), b2Vec2(-0.423f, -0.821f), b2Vec2(0.479f, 1.299f),
    b2Vec2(-3.14f, -4.91f),   b2Vec2(-5.055f, -2.867f), b2Vec2(-5.61f, 0.067f),
    b2Vec2(-4.033f, 2.394f),  b2Vec2(-2.456f, 4.04f)};

// The watched shape, the turner's, may be either side of a contact. The flag stays set until
// UpdatePhysic reads and clears it, so a touch in the first of two half steps is not lost.
void myContactListener::Result(const phys2d::b2ContactResult* result)
{
    if (result->shape1 == watchedShape) {
        touched = true;
        otherData = result->shape2 ? result->shape2->GetUserData() : nullptr;
    }
    if (result->shape2 == watchedShape) {
        touched = true;
        otherData = result->shape1 ? result->shape1->GetUserData() : nullptr;
    }
}

Minigame* Saute::create()
{
    return new Saute();
}

Saute::Saute() = default;

Saute::~Saute()
{
    // After an earlier uninit the lists are empty and the pointers null, so a second run finds
    // nothing to free.
    uninit();
}

void Saute::playSound(const char* name)
{
    const int id = SND::getSoundId(name);
    // A negative id means that the name is unknown, and the call is then silent.
    if (id >= 0)
        MenuBase::playSound(id);
}

const SauteFood::Rule* Saute::rule(int type) const
{
    // Null until readRule has stored the type. The result points into foodRules and is not a copy.
    auto it = foodRules.find(type);
    return it == foodRules.end() ? nullptr : &it->second;
}

// Set-up

int Saute::init()
{
    if (SoundPlayer* player = hub()->m_SoundPlayer) {
        player->LoadSFX(SND::getSoundId(SizzleLoop));
        player->LoadSFX(SND::getSoundId(DropSizzle));
    }
    stage = 1;
    smokeLevel = -1;
    sizzleId = SND::getSoundId(SizzleLoop);
    if (!hub()->m_Script || !hub()->m_GameObjects) {
        gameLog("Saute: no script or scene objects\n");
        return -1;
    }
    // Comes first because InitUtility writes through input, world and contactListener.
    InitMemory();
    // The configuration first: the resources depend on its flags.
    if (!ReadConfig() || !LoadRes(1) || !InitRule(1))
        return -1;
    // Runs before InitFoods, which draws random places and so needs the seed set here.
    InitUtility(1);
    if (!InitFoods(1))
        return -1;
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        // With a HUD present both movies must exist, or the game refuses to start; without a HUD
        // the check is skipped.
        for (const char* instance : {"btn_SuateButton", "Hints"}) {
            if (!hud->findByInstanceName(instance)) {
                gameLog("Saute: no HUD movie holds %s\n", instance);
                return -1;
            }
        }
    }
    return 0;
}

void Saute::InitMemory()
{
    sauteButton = std::make_unique<HUDSauteButton>();
    sauteButtonListener = std::make_unique<HUDSauteButtonListener>();
    // The world is the pan seen from above, 60 units to each side, without gravity; height is
    // added later in UpdateFoodPos.
    world = std::make_unique<phys2d::b2World>(
        phys2d::b2AABB{b2Vec2(-60.f, -60.f), b2Vec2(60.f, 60.f)}, b2Vec2(0.f, 0.f), true);
    input = std::make_unique<SauteInput>();
    contactListener = std::make_unique<myContactListener>();
}

bool Saute::ReadConfig()
{
    ConfigTable config(Name, "Game.Config");
    if (!config.require())
        return false;
    const float limit = config.number("timelimit", true);
    // The upper bound keeps the cast to int in range.
    if (config.ok() && (!std::isfinite(limit) || limit < 0.f || limit > 2.0e9f))
        config.refuse("timelimit", "is out of range");
    timeLimit = config.ok() ? static_cast<int>(limit) : 0;
    // The lower bound of 0.9 shuts out zero, so the later divisions by typeNo and foodNum have a
    // divisor of at least 1.
    if (!wholeNumber(config, "TypeNo", 0.9f, static_cast<float>(MaxBowls), typeNo) ||
        !wholeNumber(config, "FoodNum", 0.9f, static_cast<float>(MaxFoodNum), foodNum))
        return false;
    specialLevel = config.flag("SpecialLevel");
    eggScramble = config.flag("IsEggScramble");
    specialRes = config.flag("SpecialRes");
    foldDish = config.flag("ZheDieBing");
    disableTurner = config.flag("DisableTurner");
    return config.ok();
}

bool Saute::LoadRes(int)
{
    ConfigTable resources(Name, "Game.Resources");
    if (!resources.require())
        return false;
    // A missing table is an unused slot; one naming nothing refuses.
    bool ok = true;
    auto optional = [&ok](const std::string& key) {
        ConfigTable table(Name, "Game.Resources", key);
        if (!table.exists())
            return GameObjectHandle();
        GameObjectHandle object = table.loadedObject("Name", true);
        ok = ok && table.ok();
        return object;
    };

    pan = resource("Pan");
    panBubble = resource("PanBubble");
    plate = resource("Plate");
    turner = resource("Turner");
    bubbleEmitter = resource("BubbleEmitter");
    // These five are needed by each level, and later code uses them without a null test.
    if (!pan || !panBubble || !plate || !turner || !bubbleEmitter)
        return false;
    GameObjectHandle smokePoint = pan->getSubObject("Smoke_Point");
    turnerGrip = turner->getSubObject("Dummy01");
    // Picks the first part that is missing. UpdateScoopGlow and the touch code count on these
    // parts, and pan_oil matters to the egg level alone.
    const char* missing = !smokePoint                                ? "the pan's Smoke_Point"
                          : !partMesh(turner, "Plane01")             ? "the turner's Plane01"
                          : !turnerGrip                              ? "the turner's Dummy01"
                          : eggScramble && !partMesh(pan, "pan_oil") ? "the pan's pan_oil"
                                                                     : nullptr;
    if (missing) {
        gameLog("Saute: no %s\n", missing);
        return false;
    }
    panOil = eggScramble ? partMesh(pan, "pan_oil") : nullptr;

    pan->setPosition(PanPos);
    pan->stopAnim();
    minigame::fixParticles(panBubble);
    show(panBubble, false);
    plate->setPosition(PlatePos);
    show(plate, false);
    partMesh(turner, "Plane01")->setVisible(false);
    turner->setPosition(TurnerPos);
    turner->playAnim("idle", false);

    char key[32];
    for (int i = 0; i < FoodTypes; ++i) {
        std::snprintf(key, sizeof(key), "FoodType%d", i);
        // An unused slot is stored as an empty handle, so that the index stays equal to the food
        // type.
        foodTypeObjects.push_back(optional(key));
        show(foodTypeObjects.back(), false);
    }
    for (int i = 0; i < FoodTypes; ++i) {
        std::snprintf(key, sizeof(key), "FoodBowl%d", i);
        bowlObjects.push_back(optional(key));
        show(bowlObjects.back(), false);
    }
    // The smoke point's place is relative to the pan, so the pan's own place is added.
    const vector3df smokeAt = smokePoint->getRootNode()->getPosition() + PanPos;
    // All five must load, because UpdatePanSmoke picks smokes 1 and 3 by index.
    for (int i = 0; i < 5; ++i) {
        std::snprintf(key, sizeof(key), "Smoke%02d", i);
        GameObjectHandle smoke = resource(key);
        if (!smoke)
            return false;
        smoke->setPosition(smokeAt);
        minigame::fixParticles(smoke);
        smoke->stopAnim();
        show(smoke, false);
        smokeObjects.push_back(smoke);
    }
    minigame::fixParticles(bubbleEmitter);
    show(bubbleEmitter, false);
    if (eggScramble) {
        for (int i = 1; i <= EggPieces; ++i) {
            std::snprintf(key, sizeof(key), "egg%d", i);
            GameObjectHandle egg = resource(key);
            char file[96];
            // File numbers have two digits: piece 3 is eggPlane_03 and piece 12 is eggPlane_12.
            std::snprintf(file, sizeof(file),
                          i < 10 ? "data/gfx/3d/Minigames/saute/eggPlane/eggPlane_0%d.bdae"
                                 : "data/gfx/3d/Minigames/saute/eggPlane/eggPlane_%d.bdae",
                          i);
            eggPieces[static_cast<size_t>(i - 1)] = hub()->m_GameObjects->getObject(file);
            if (!egg || !eggPieces[static_cast<size_t>(i - 1)] ||
                !meshOf(eggPieces[static_cast<size_t>(i - 1)])) {
                gameLog("Saute: no egg piece %d\n", i);
                return false;
            }
            show(egg, false);
            // Eggs go behind the ordinary bowls, so egg1 has the index FoodTypes. An egg level
            // picks its bowls by these higher numbers.
            bowlObjects.push_back(egg);
        }
    }
    return ok;
}

bool Saute::InitRule(int)
{
    if (specialRes) {
        extraObject = resource("ExterRes");
        if (!extraObject)
            return false;
        extraObject->setPosition(PanPos);
    }
    if (foldDish) {
        foldObjects[0] = resource("ZheDieBingMorphNode1");
        foldObjects[1] = resource("ZheDieBingMorphNode2");
        if (!foldObjects[0] || !foldObjects[1])
            return false;
        for (const GameObjectHandle& fold : foldObjects) {
            fold->setPosition(PanPos);
            show(fold, false);
        }
        // With both flags set this replaces the object loaded for specialRes. UpdateFoldStep later
        // swaps between the two fold objects.
        extraObject = foldObjects[1];
    }
    if (disableTurner)
        show(turner, false);

    // The food types used: each bowl's, and the egg's type 0.
    char path[48];
    for (int i = 0; i < typeNo; ++i) {
        std::snprintf(path, sizeof(path), "Type%d", i);
        ConfigTable table(Name, "Game.Config", path);
        if (!table.require())
            return false;
        BowlInfo info;
        const int bowlCount = static_cast<int>(bowlObjects.size());
        // With 10 bowl objects the limit is 9.5, which still truncates to 9, the last valid index.
        if (!wholeNumber(table, "Type", 0.f, static_cast<float>(bowlCount) - 0.5f, info.foodType) ||
            !wholeNumber(table, "Number", 0.f, static_cast<float>(MaxFoodNum), info.foodCount))
            return false;
        const size_t index = static_cast<size_t>(info.foodType);
        // In an egg level Type chooses just the bowl; the cooking rule is that of type 0.
        const int ruleType = eggScramble ? 0 : info.foodType;
        if (!eggScramble && info.foodType >= FoodTypes) {
            table.refuse("Type", "is past the food types");
            return false;
        }
        if (!bowlObjects[index]) {
            table.refuse("Type", "has no bowl object");
            return false;
        }
        info.bowl = bowlObjects[index];
        GameObjectHandle glow = info.bowl->getSubObject("plates_glow");
        // Checked here because taking a bowl tests the ray against dishes, and the glow code
        // lights plates_glow.
        if (!info.bowl->getSubObject("dishes") || !meshOf(glow)) {
            gameLog("Saute: bowl %d lacks dishes or plates_glow\n", info.foodType);
            return false;
        }
        if (!readRule(ruleType))
            return false;
        const SauteFood::Rule* r = rule(ruleType);
        show(info.bowl, true);
        info.bowl->playAnim("plates_glow_idle", true);
        info.bowl->setPosition(specialLevel ? PanPos : BowlPos[0]);
        // Bowls stay hidden here; initialInit shows the first and UpdateOutAndCome brings in the
        // others in turn.
        show(info.bowl, false);
        // The glow is off until startGlow lights it.
        meshOf(glow)->setVisible(false);
        info.timeHotGood = r->timeHotGood;
        info.foodName = r->name;
        bowls.push_back(info);
    }
    if (eggScramble && !readRule(0))
        return false;
    return true;
}

bool Saute::readRule(int type)
{
    // Two bowls may hold the same type; the rule is read once.
    if (rule(type))
        return true;
    if (type < 0 || type >= FoodTypes || !foodTypeObjects[static_cast<size_t>(type)] ||
        !meshOf(foodTypeObjects[static_cast<size_t>(type)])) {
        gameLog("Saute: no object for food type %d\n", type);
        return false;
    }
    char field[32];
    std::snprintf(field, sizeof(field), "FoodType%d", type);
    ConfigTable table(Name, "Game.Config.FoodRule", field);
    if (!table.require())
        return false;
    // Filled locally and stored at the end, so a refused table leaves no half-read rule behind.
    SauteFood::Rule r;
    r.timeRawHot = finiteNumber(table, "Time_Raw_Hot");
    r.timeHotHalfGood = finiteNumber(table, "Time_HOT_HALFGOOD");
    r.timeHotGood = finiteNumber(table, "Time_Hot_Good");
    r.timeGoodHalfBurnt = finiteNumber(table, "Time_GOOD_HALFBURNT");
    r.timeGoodBurnt = finiteNumber(table, "Time_Good_Burnt");
    r.sauteHeight = finiteNumber(table, "SauteHeight");
    const char* const states[] = {"Hot", "HalfGood", "Good", "HalfBurnt", "Burnt"};
    for (int s = 0; s < 5; ++s) {
        const char* file = table.text(states[s], true);
        // The script supplies these names, so one that isSafeContentPath turns down refuses the
        // whole table.
        if (file && !isSafeContentPath(file))
            table.refuse(states[s], "is no content path");
        // Shifted by one: "Hot" goes to slot 1 and "Burnt" to slot 5, while slot 0 keeps its
        // default.
        r.textures[static_cast<size_t>(s + 1)] = file ? file : "";
    }
    r.specialfood = table.flag("specialfood");
    r.shapeIsCircle = table.flag("shapeIsCircle");
    auto size = [&table](const char* key) {
        const float value = finiteNumber(table, key);
        // Sizes must lie above 0 and reach at most 100; they are read just for the shape in use.
        if (table.ok() && (value <= 0.f || value > 100.f))
            table.refuse(key, "is out of range");
        return value;
    };
    if (r.shapeIsCircle) {
        r.radius = size("radius");
    } else {
        r.width = size("width");
        r.high = size("high");
    }
    const char* name = table.text("Name", false);
    r.name = name ? name : "";
    if (!table.ok())
        return false;
    foodRules[type] = r;
    return true;
}

void Saute::InitUtility(int)
{
    prevStage = 0;
    std::srand(static_cast<unsigned>(viz::os::Timer::getRealTime()));
    *input = SauteInput();
    timeOverFlag = turnerGrabbed = bowlTaken = tossRequested = tossDone = false;
    bowlOverPan = bowlPutBack = pourDone = panHasFood = finishRequested = false;
    cookClockOn = burnAllDone = finishEnabled = bowlSwapping = hasSpecialFood = false;
    turnerReset = false;
    carriedType = carriedCount = -1;
    cookClock = neglectTime = calmTime = nextBowl = foldStep = 0;
    scoopGlowState = shakeHintState = shakeHintTime = bowlSwapStep = eggPanStep = 0;
    // Far from the pan, so the first stir passes the distance test in UpdatePhysic.
    lastAgitatePos = vector3df(100.f, 100.f, 100.f);

    // In the station's frame (z up), which may be turned in the kitchen.
    turnerPlane.setPlane(vector3df(0.f, 0.f, -1.f), 13.f);
    // The D of this plane, 6, is also the height at which UpdateFoodPos lays the foods.
    dragPlane.setPlane(vector3df(0.f, 0.f, -1.f), 6.f);

    phys2d::b2BodyDef bd;
    bd.position.Set(30.f, -30.f);
    bd.linearDamping = 0.8f;
    bd.angularDamping = 0.1f;
    bd.allowSleep = false;
    // The turner moves without turning, whatever it pushes against.
    bd.fixedRotation = true;
    // A bullet body gets continuous collision, so a quick drag does not jump over small foods
    // between two steps.
    bd.isBullet = true;
    turnerBody = world->CreateBody(&bd);
    phys2d::b2PolygonDef pd;
    // Half extents: the box is 3.6 wide and 4.09 high.
    pd.SetAsBox(1.8f, 2.045f);
    pd.density = 100.f;
    pd.friction = 0.2f;
    // Shapes that share the same negative group index do not collide with each other.
    pd.filter.groupIndex = -1;
    contactListener->watchedShape = turnerBody->CreateShape(&pd);
    // Must follow CreateShape; without a mass the body would be static and ignore its velocity.
    turnerBody->SetMassFromShapes();
    // Parks the body outside the pan but inside the world's bounds of 60.
    turnerBody->SetXForm(TurnBodyInitPos, 0.f);
    contactListener->touched = false;
    contactListener->otherData = nullptr;
    world->SetContactListener(contactListener.get());
}

bool Saute::InitFoods(int)
{
    // Egg pieces are made when the bowl is poured, in AddScrambledEgg.
    if (eggScramble)
        return true;
    for (const BowlInfo& bowl : bowls) {
        for (int i = 0; i < bowl.foodCount; ++i) {
            b2Vec2 at(0.f, -2.3f);
            if (!specialLevel) {
                const float r1 = static_cast<float>(std::rand()) / 2147483648.f;
                const float r2 = static_cast<float>(std::rand()) / 2147483648.f;
                // Scatters the foods between -5 and 5 on both axes: a random 0.75 gives 2.5. A
                // special level puts them all at one point.
                at.Set(10.f * r1 - 5.f, 10.f * r2 - 5.f);
            }
            auto* food = new SauteFood();
            // Put into the pool before Init, so that uninit frees it even when Init fails.
            foodPool.push_back(food);
            if (!food->Init(this, bowl.foodType, at))
                return false;
            // The shares of all foods add up to 1: with 2 types and 5 pieces in a bowl, each piece
            // is worth 0.1.
            food->share = (1.f / static_cast<float>(typeNo)) / static_cast<float>(bowl.foodCount);
            show(food->object, false);
        }
    }
    return true;
}

void Saute::InitHud()
{
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    }
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->reset();
    setTimeLimitation(timeLimit);
    if (!hud)
        return;
    sauteButton->setDavevuVA(hud->addWidgetToGame("btn_SuateButton", sauteButtonListener.get()));
    if (const std::shared_ptr<DavevuVA>& movie = sauteButton->getDavevuVA()) {
        MenuCursorUpdater::attach(movie);
        // Stays disabled until UpdateHud finds all foods good.
        movie->SetEnabled("btn_SuateButton", false);
    }
    hints.setDavevuVA(hud->addWidgetToGame("Hints", nullptr));
    // Hidden until UpdateShakeHint has something to show.
    if (const std::shared_ptr<DavevuVA>& movie = hints.getDavevuVA())
        utils::setRootVisible(*movie, false);
}

void Saute::startGame()
{
    InitHud();
}

void Saute::initialInit()
{
    if (static_cast<size_t>(nextBowl) < bowls.size())
        show(bowls[static_cast<size_t>(nextBowl)].bowl, true);
    // nextBowl is one past the bowl on offer, so UpdateTouch works with nextBowl - 1.
    ++nextBowl;
}

void Saute::timeOver()
{
    timeOverFlag = true;
    // Both flags are needed: stages 2 and 3 react to timeOverFlag, while stage 6 leaves on
    // finishRequested.
    finishRequested = true;
}

int Saute::uninit()
{
    // The movie is detached while the button that holds it still exists.
    if (sauteButton && sauteButton->getDavevuVA())
        MenuCursorUpdater::detach(sauteButton->getDavevuVA());
    // AddFood takes a food out of the pool when it joins this list, so each is deleted once.
    for (SauteFood* food : foods) {
        show(food->object, false);
        delete food;
    }
    foods.clear();
    for (SauteFood* food : foodPool)
        delete food;
    foodPool.clear();
    // The bodies go with the world.
    turnerBody = nullptr;
    // The world goes before contactListener, because it holds a plain pointer to it.
    world.reset();
    sauteButton.reset();
    sauteButtonListener.reset();
    input.reset();
    contactListener.reset();
    return 0;
}

// The frame

void Saute::advanceStage()
{
    // Remembers where a bowl was taken from, stage 2 or 6, so that putting it back returns there.
    auto go = [this](int to) {
        prevStage = stage;
        stage = to;
    };
    switch (stage) {
    case 0:
        stage = 1;
        break;
    case 1:
        go(2);
        break;
    case 2:
        if (bowlTaken) {
            bowlTaken = false;
            go(3);
        }
        // Tested in the same frame, after a bowl was taken too.
        if (timeOverFlag)
            stage = 8;
        break;
    case 3:
        if (bowlOverPan) {
            bowlOverPan = false;
            go(4);
            break;
        }
        // A bowl let go as the time runs out goes back twice: to the stage
        // it was taken from, then to 0, which restarts the machine.
        if (bowlPutBack) {
            bowlPutBack = false;
            stage = prevStage;
            prevStage = 0;
        }
        if (timeOverFlag) {
            bowlPutBack = false;
            stage = prevStage;
            prevStage = 0;
        }
        break;
    case 4:
        if (pourDone) {
            pourDone = false;
            go(6);
        }
        break;
    case 6:
        // The order is a priority: finishing wins over a toss, and a toss over a taken bowl. A
        // flag that loses stays set for a later frame.
        if (finishRequested && foldDish) {
            go(9);
        } else if (finishRequested) {
            go(8);
        } else if (tossRequested) {
            tossRequested = false;
            go(7);
        } else if (bowlTaken) {
            bowlTaken = false;
            go(3);
        }
        break;
    case 7:
        // Set by UpdateAnimNotify when the pan's clip has ended.
        if (tossDone) {
            tossDone = false;
            go(6);
        }
        break;
    default:
        break;
    }
}

// Answers true when the game is over or has no world. Flags raised by the calls below are taken up
// by advanceStage on the next frame, so their order decides whether a step is seen now or one
// frame later.
bool Saute::update(long dt)
{
    if (!world)
        return true;
    advanceStage();
    UpdateAnimNotify();
    pollInput();
    UpdateSaute();
    UpdateBowlGlow(dt);
    UpdateTouch(dt);
    UpdatePhysic(dt);
    for (SauteFood* food : foods)
        food->UpdateTime(dt);
    UpdateFoodPos();
    UpdatePanSmoke(dt);
    UpdateHud();
    // Smoke breaks the calm. Otherwise each stretch of more than 5000 ms with food in the pan
    // earns a great, until the finish button is enabled.
    if (smokeLevel == 1 || smokeLevel == 3) {
        calmTime = 0;
    } else if (panHasFood) {
        calmTime += static_cast<int>(dt);
        if (calmTime > 5000) {
            if (!finishEnabled)
                great(nullptr, kCentre);
            calmTime = 0;
        }
    }
    // Requested on each frame while food is in the pan; stage 8 stops the loop.
    if (panHasFood && sizzleId >= 0)
        MenuBase::playSound(sizzleId);
    UpdateScoopGlow();
    UpdateShakeHint(dt);
    // Tested last, so the closing frame still hides the bowl and the smoke.
    if (stage == 8) {
        MenuBase::stopSound(SizzleLoop);
        return true;
    }
    return false;
}

void Saute::UpdateAnimNotify()
{
    switch (stage) {
    case 2:
        if (!bowls.empty())
            bowls[0].bowl->playAnim("plates_glow_idle", true);
        break;
    case 4:
        // The food appears when the bowl's clip has ended; without a bowl there is nothing to wait
        // for.
        if (!carriedBowl || carriedBowl->isAnimEnd()) {
            if (eggScramble)
                AddScrambledEgg();
            else
                AddFood(carriedType, carriedCount);
            VisbleNextBowl();
            show(panBubble, true);
            // The carried load is spent; pourDone then takes stage 4 to 6 on the next frame.
            carriedType = carriedCount = -1;
            pourDone = true;
        }
        break;
    case 7:
        if (pan->isAnimEnd()) {
            tossDone = true;
            // UpdateSaute hid the bubbles for the toss, and they return once the pan is down.
            if (panHasFood)
                show(panBubble, true);
        }
        break;
    case 8:
        show(leavingBowl, false);
        break;
    case 9:
        // Sets stage 8 directly, so update ends the game in this same frame.
        if (UpdateFoldStep())
            stage = 8;
        break;
    default:
        break;
    }
}

void Saute::pollInput()
{
    const AccelerometerBase* tilt = hub()->m_Accelerometer;
    // True on the frame the reading drops below -2, then false on the next. If it stays below, the
    // value alternates, and UpdateSaute ignores it outside stage 6.
    input->shakePulse = tilt && tilt->m_Z < -2.f && !input->shakePulse;
    minigame::pollCursor(input->wasDown, input->held, input->pressed, input->released, input->x,
                         input->y);
}

void Saute::UpdateHud()
{
    if (stage == 1)
        return;
    bool allGood = true;
    for (const SauteFood* food : foods)
        allGood = allGood && food->cookState >= SauteFood::Good;
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->setPercentMesureByHandred(evaluateProgress());
    DavevuVA* movie = sauteButton ? sauteButton->getDavevuVA().get() : nullptr;
    // An empty pan passes as all good, so the count is compared with foodNum as well. This also
    // waits for the bowls not yet emptied.
    if (allGood && static_cast<int>(foods.size()) == foodNum && !finishEnabled) {
        finishEnabled = true;
        if (movie)
            movie->SetEnabled("btn_SuateButton", true);
    }
    if (sauteButtonListener->pressed) {
        finishRequested = true;
        if (movie)
            utils::setRootVisible(*movie, false);
        // One burnt food type is enough for end state 1.
        bool burnt = false;
        for (const auto& entry : burntReported)
            burnt = burnt || entry.second;
        m_EndState = burnt ? 1 : 0;
        turner->setPosition(TurnerPos);
    }
}

int Saute::evaluateProgress()
{
    if (foods.empty())
        return 0;
    float sum = 0.f;
    for (const SauteFood* food : foods)
        sum += food->progress;
    const float s = 100.f * sum;
    // Rounding in the sum could keep a finished dish just below 100: 99.4 is shown as 100 and 99.0
    // as 99. Lower values are cut off, so 98.5 gives 98.
    if (s > 99.3f)
        return 100;
    if (s > 98.7f)
        return 99;
    return s > 0.f ? static_cast<int>(s) : 0;
}

// Any bad, or running out of time, gives 0. A run without goods or bads and a cost time of at most
// 44999 gives 3. Otherwise more greats than goods gives 2, and a tie gives 1.
int Saute::evaluateRank()
{
    const int greats = m_Score.m_Great;
    const int goods = m_Score.m_Good;
    const int bads = m_Score.m_Bad;
    if (bads > 0 || timeOverFlag)
        return 0;
    if (goods + bads == 0 && getCostTime() <= 44999)
        return 3;
    if (goods < greats)
        return 2;
    return 1;
}

// Foods and physics

void Saute::AddFood(int type, int count)
{
    // A special level gets this sound from the event callback that UpdateTouch sets on the bowl.
    if (!specialLevel)
        playSound(DropSizzle);
    neglectTime = 0;
    burntReported[type] = false;
    // The pool is in bowl order, as InitFoods filled it, so bowls must be emptied in that order
    // for the foods to match their type. It stops early when the pool runs out.
    for (int i = 0; i < count && !foodPool.empty(); ++i) {
        SauteFood* food = foodPool.front();
        foodPool.pop_front();
        show(food->object, true);
        foods.push_back(food);
    }
    panHasFood = true;
    cookClockOn = true;
    if (specialRes)
        show(extraObject, false);
}

void Saute::setPanTexture(const char* file)
{
    minigame::putTexture(panOil, file);
}

void Saute::AddScrambledEgg()
{
    setPanTexture("data/gfx/3d/Minigames/saute/texture/eggpan.tga");
    for (int i = 0; i < EggPieces; ++i) {
        auto* food = new SauteFood();
        const GameObjectHandle& piece = eggPieces[static_cast<size_t>(i)];
        show(piece, true);
        // A piece that cannot be set up is left out, and the others still go into the pan.
        if (!food->Init(this, 0, eggpos[static_cast<size_t>(i)])) {
            delete food;
            continue;
        }
        show(food->object, false);
        // The body and the cooking state come from Init, but the model shown is the egg piece at
        // this index.
        food->object = piece;
        // With a foodNum of 14 each piece is worth about 0.071.
        food->share = 1.f / static_cast<float>(foodNum);
        foods.push_back(food);
    }
    neglectTime = 0;
    burntReported[0] = false;
    panHasFood = true;
    cookClockOn = true;
}

void Saute::UpdatePhysic(long dt)
{
    // Longer frames are split to keep the simulation steady: 33 ms becomes two steps of 16 ms, the
    // odd millisecond being dropped by the integer division.
    if (dt <= 15) {
        world->Step(static_cast<float>(dt) / 1000.f, 10);
    } else {
        const float half = static_cast<float>(dt / 2) / 1000.f;
        world->Step(half, 10);
        world->Step(half, 10);
    }
    // Foods turn while they are pushed but do not go on spinning between frames.
    for (SauteFood* food : foods)
        food->body->SetAngularVelocity(0.f);
    // UpdateTouch sets a new speed on each frame of dragging, so without this the turner would
    // glide on after the finger stops.
    turnerBody->SetLinearVelocity(b2Vec2(0.f, 0.f));
    const bool touched = contactListener->touched;
    contactListener->touched = false;
    if (!touched)
        return;
    if (turnerGrabbed) {
        neglectTime = 0;
        // Rescuing a lightly smoking pan earns one good: neglectTime is now 0, and UpdatePanSmoke
        // clears the smoke level later in the same frame.
        if (smokeLevel == 1 && !finishEnabled)
            good(nullptr, kCentre);
    }
    const vector3df at = turner->getPosition();
    // The stirring clip restarts when the last one has ended and the turner has moved more than
    // 2.5 since then, so holding it still does not replay it.
    if (turner->isAnimEnd() && turnerGrabbed && at.getDistanceFrom(lastAgitatePos) > 2.5f) {
        turner->playAnim("agitate", false);
        PlayTurnerSound();
        lastAgitatePos = at;
    }
}

void Saute::PlayTurnerSound()
{
    // Lies between about -1 and 1, and its sign picks one of the two scrapes.
    const float r = 2.f * static_cast<float>(std::rand()) / 2147483648.f - 1.f;
    const int first = SND::getSoundId("SFX_TOOL_SPATULA_SCRAPE_1");
    const int second = SND::getSoundId("SFX_TOOL_SPATULA_SCRAPE_2");
    const int chosen = r > 0.f ? first : second;
    const int other = r > 0.f ? second : first;
    SoundPlayer* player = hub()->m_SoundPlayer;
    if (!player || chosen < 0 || other < 0)
        return;
    // Stops the other scrape so that the two do not overlap; the chosen one is not restarted while
    // it still plays.
    if (player->IsPlaying(other, false))
        player->Stop(other);
    if (!player->IsPlaying(chosen, false))
        player->Play(chosen, -1, 1.f, 0);
}

void Saute::UpdateFoodPos()
{
    const float h = dragPlane.D;
    if (stage == 7) {
        // With special food the toss is shown by its own fan clips, so the models are not moved
        // here.
        if (hasSpecialFood)
            return;
        const int length = pan->getCurrentAnimLength();
        // A toss clip of no length lifts nothing.
        const float t =
            length > 0
                ? static_cast<float>(pan->getAnimTimlineTick() - pan->getCurrentAnimStart()) /
                          static_cast<float>(length) -
                      0.5f
                : 0.5f;
        for (SauteFood* food : foods) {
            const b2Vec2& p = food->body->GetPosition();
            food->object->getRootNode()->setPosition(
                vector3df(p.x, p.y, h + food->sauteHeight * (1.f - 4.f * t * t)));
        }
        // The bodies are left alone during a toss; the foods land where they took off.
        return;
    }
    // The radius of the usable pan. Foods beyond it are pulled back to the rim along their own
    // direction: with R = 10, (12, 9) is 15 away and becomes (8, 6).
    const float R = eggScramble ? 10.f : specialLevel ? 6.5f : 11.5f;
    for (SauteFood* food : foods) {
        b2Vec2 p = food->body->GetPosition();
        const bool outside = p.x * p.x + p.y * p.y >= R * R;
        if (outside) {
            const float length = std::sqrt(p.x * p.x + p.y * p.y);
            if (length >= 1.f / 8388608.f)
                p *= 1.f / length;
            p *= R;
        }
        const float a = food->body->GetAngle();
        // The roots alone: the scene places their subtrees as it animates.
        // A piece at rest keeps its transforms: the scene recomputes only
        // what moved.
        moveTo(food->object->getRootNode(), vector3df(p.x, p.y, eggScramble ? h - 2.9f : h));
        moveTo(food->emitter->getRootNode(), vector3df(p.x, p.y, h));
        // Written this way so that a NaN on either side also counts as a change.
        if (!(a == food->shownAngle)) {
            food->object->setRotation(
                viz::core::quaternion(0.f, 0.f, std::sin(a / 2.f), std::cos(a / 2.f)));
            food->shownAngle = a;
        }
        // Inside the circle the body already stands there.
        if (outside)
            food->body->SetXForm(p, a);
    }
}

// Bowls, smoke and hints

void Saute::startGlow(viz::scene::ISceneNode* node)
{
    // Each call adds another blinking animator to the node, so callers guard it with a flag such
    // as glowing or scoopGlowState.
    if (!node)
        return;
    node->setVisible(true);
    auto* blink = new BlinkAnimator();
    node->addAnimator(blink);
    blink->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
    // Gives up the reference held since new.
    blink->drop();
}

void Saute::UpdateBowlGlow(long dt)
{
    UpdateOutAndCome();
    // Starts with the first food in the pan and is not reset by later bowls.
    if (cookClockOn)
        cookClock += static_cast<int>(dt);
    if (stage == 2 && !bowls.empty() && !bowls[0].glowing) {
        startGlow(partMesh(bowls[0].bowl, "plates_glow"));
        bowls[0].glowing = true;
    }
    if (stage != 6 || bowls.size() < 2)
        return;
    for (size_t i = 1; i < bowls.size(); ++i) {
        BowlInfo& bowl = bowls[i];
        // Later bowls light up so that everything gets done together. If the first food needs
        // 30000 and this one 10000, it glows once the clock passes 20000.
        if (static_cast<float>(cookClock) > bowls[0].timeHotGood - bowl.timeHotGood &&
            !bowl.glowing) {
            // The bowls are changing places; the glow is tried again on a later frame.
            if (bowlSwapping)
                return;
            startGlow(partMesh(bowl.bowl, "plates_glow"));
            bowl.glowing = true;
        }
    }
}

void Saute::VisbleNextBowl()
{
    leavingBowl = carriedBowl;
    if (!leavingBowl)
        return;
    // The emptied bowl slides out, and bowlSwapping lets UpdateOutAndCome bring the next one. In a
    // special level it just vanishes and no swap starts.
    if (!specialLevel) {
        leavingBowl->setPosition(BowlPos[0]);
        leavingBowl->playAnim("out", false);
        leavingBowl->setAnimSpeedScale(0.1f);
        bowlSwapping = true;
    } else {
        leavingBowl->setPosition(PanPos);
        leavingBowl->setPosition(vector3df(200.f, 200.f, 200.f));
        show(leavingBowl, false);
    }
}

void Saute::UpdateOutAndCome()
{
    // After the last bowl this returns with bowlSwapping still set, which keeps UpdateTouch from
    // taking the emptied bowl again.
    if (!bowlSwapping || static_cast<size_t>(nextBowl) >= bowls.size())
        return;
    switch (bowlSwapStep) {
    case 0:
        if (!leavingBowl || leavingBowl->isAnimEnd())
            bowlSwapStep = 1;
        break;
    case 1:
        show(leavingBowl, false);
        // From here on leavingBowl holds the arriving bowl, which step 2 watches.
        leavingBowl = bowls[static_cast<size_t>(nextBowl)].bowl;
        show(leavingBowl, true);
        leavingBowl->playAnim("come", false);
        leavingBowl->setAnimSpeedScale(0.1f);
        bowlSwapStep = 2;
        break;
    case 2:
        if (leavingBowl->isAnimEnd()) {
            // Counted when the bowl has arrived, so until then UpdateTouch does not offer it.
            ++nextBowl;
            bowlSwapping = false;
            bowlSwapStep = 0;
            leavingBowl->playAnim("plates_glow_idle", true);
        }
        break;
    default:
        break;
    }
}

void Saute::UpdatePanSmoke(long dt)
{
    if (stage == 8)
        for (const GameObjectHandle& smoke : smokeObjects)
            show(smoke, false);
    if (!panHasFood)
        return;
    // Summed in a wider type and capped, so that a pan left alone for long cannot overflow the
    // int.
    const long long sum = static_cast<long long>(neglectTime) + dt;
    neglectTime = static_cast<int>(sum > 2000000000 ? 2000000000 : sum);
    const GameObjectHandle& light = smokeObjects[1];
    const GameObjectHandle& heavy = smokeObjects[3];
    // Light smoke starts at 6000 ms without care. Heavy smoke follows at 10000 with a bad, and a
    // reset of neglectTime takes either level back to none.
    if (smokeLevel == -1 && neglectTime > 5999) {
        smokeLevel = 1;
        show(light, true);
        light->playAnim("start", false);
    }
    if (smokeLevel == 1) {
        if (neglectTime > 9999) {
            smokeLevel = 3;
            show(heavy, true);
            heavy->playAnim("start", false);
            bad(nullptr, kCentre);
        } else if (neglectTime <= 5999) {
            smokeLevel = -1;
            burnAllDone = false;
        }
    } else if (smokeLevel == 3 && neglectTime <= 5999) {
        smokeLevel = -1;
        burnAllDone = false;
    }
    // Past 16000 ms each food is aged by 1000000 in one go. The flag keeps this from repeating
    // until the smoke has cleared.
    if (neglectTime > 16000 && !burnAllDone) {
        burnAllDone = true;
        for (SauteFood* food : foods)
            food->UpdateTime(1000000);
    }
    auto ending = [](const GameObjectHandle& smoke) {
        return std::string(smoke->getCurrentAnimName()) == "end";
    };
    // Starts the closing clip once; a smoke already playing it is left to finish.
    auto fadeOut = [&ending](const GameObjectHandle& smoke) {
        if (!smoke->isAnimEnd() && !ending(smoke))
            smoke->playAnim("end", false);
    };
    // Hides a smoke when its closing clip is over, not before, so that it does not vanish
    // abruptly.
    auto putAway = [&ending](const GameObjectHandle& smoke) {
        if (smoke->isAnimEnd() && ending(smoke)) {
            smoke->stopAnim();
            show(smoke, false);
        }
    };
    if (smokeLevel == 1) {
        // The starting clip has run out, so the looping one takes over.
        if (light->isAnimEnd())
            light->playAnim("repeat", true);
    } else if (smokeLevel == 3) {
        if (heavy->isAnimEnd())
            heavy->playAnim("repeat", true);
        fadeOut(light);
        putAway(light);
    } else if (!(heavy->isAnimEnd() && light->isAnimEnd())) {
        putAway(heavy);
        putAway(light);
        fadeOut(heavy);
        fadeOut(light);
    }
}

void Saute::UpdateScoopGlow()
{
    // Draws the eye to the turner once there is something to stir and stops at the first grab. A
    // hidden turner stays in state 0, and the shake hint, which waits for state 2, does not come
    // either.
    if (scoopGlowState == 0 && panHasFood && turner->getRootNode()->isVisible()) {
        scoopGlowState = 1;
        startGlow(partMesh(turner, "Plane01"));
    } else if (scoopGlowState == 1 && turnerGrabbed) {
        scoopGlowState = 2;
        partMesh(turner, "Plane01")->setVisible(false);
    }
}

void Saute::UpdateShakeHint(long dt)
{
    const std::shared_ptr<DavevuVA>& movie = hints.getDavevuVA();
    switch (shakeHintState) {
    case 0:
        if (scoopGlowState == 2)
            shakeHintState = 1;
        break;
    case 1:
        shakeHintTime += static_cast<int>(dt);
        // The hint appears a little over 5 seconds after the turner was first grabbed.
        if (shakeHintTime >= 5001)
            shakeHintState = 2;
        break;
    case 2:
        if (movie) {
            utils::setRootVisible(*movie, true);
            const swfplayer::as_value hint(0.0);
            movie->InvokeASCallback("Hints", "setHint", &hint, 1);
        }
        shakeHintState = 3;
        break;
    case 3:
        // The first toss after the hint was shown removes it for the rest of the game.
        if (stage == 7) {
            if (movie) {
                const swfplayer::as_value hint(99.0);
                movie->InvokeASCallback("Hints", "setHint", &hint, 1);
                utils::setRootVisible(*movie, false);
            }
            shakeHintState = 4;
        }
        break;
    default:
        break;
    }
}

bool Saute::UpdateFoldStep()
{
    // Called on each frame of stage 9. It plays the two fold objects one after the other and
    // answers true when the second clip has ended.
    switch (foldStep) {
    case 0:
        // A dish without its special piece has nothing to hide.
        show(specialFood, false);
        extraObject = foldObjects[0];
        extraObject->setPosition(PanPos);
        show(extraObject, true);
        extraObject->playAnim("egg", false);
        foldStep = 1;
        return false;
    case 1:
        if (extraObject->isAnimEnd())
            foldStep = 2;
        return false;
    case 2:
        show(extraObject, false);
        extraObject = foldObjects[1];
        extraObject->setPosition(PanPos);
        show(extraObject, true);
        extraObject->playAnim("egg", false);
        foldStep = 3;
        return false;
    default:
        return extraObject->isAnimEnd();
    }
}

// Touch and toss

void Saute::takeBowl(BowlInfo& bowl)
{
    bowl.bowl->playAnim("take_up", false);
    // Taken up by advanceStage on the next frame, which then enters stage 3.
    bowlTaken = true;
    carriedType = bowl.foodType;
    carriedCount = bowl.foodCount;
    carriedBowl = bowl.bowl;
    // Kept so that a bowl let go outside the pan returns to its place.
    carriedBowlHome = bowl.bowl->getPosition();
}

void Saute::UpdateTouch(long dt)
{
    const viz::core::line3df ray = minigame::cameraRay(input->x, input->y);
    // Boxes are tested with the world ray, but the two planes are in the station's frame, so they
    // need this transformed copy.
    viz::core::line3df local = ray;
    m_InvWorldTransform.transformVect(local.start);
    m_InvWorldTransform.transformVect(local.end);
    const vector3df turnerPoint = minigame::onPlane(turnerPlane, local);
    const vector3df dragPoint = minigame::onPlane(dragPlane, local);
    // Null before the first bowl has been shown, so the cases below test it.
    BowlInfo* current = nextBowl >= 1 && static_cast<size_t>(nextBowl - 1) < bowls.size()
                            ? &bowls[static_cast<size_t>(nextBowl - 1)]
                            : nullptr;
    switch (stage) {
    case 2:
        if (!input->held || !current)
            break;
        if (hits(ray, current->bowl->getSubObject("dishes")) && !bowlSwapping)
            current->holdTime += static_cast<int>(dt);
        else
            current->holdTime = 0;
        // One held frame with a dt above 0 is enough to take the bowl; the timer is cleared so
        // that the next touch starts anew.
        if (current->holdTime > 0) {
            current->holdTime = 0;
            if (!specialLevel) {
                takeBowl(*current);
            } else {
                // A special level has no carrying: the bowl is set on the pan at once, and
                // bowlOverPan moves stage 3 on to 4 on the next frame.
                stage = 3;
                carriedType = current->foodType;
                carriedCount = current->foodCount;
                carriedBowl = current->bowl;
                carriedBowlHome = current->bowl->getPosition();
                carriedBowl->setPosition(PanPos);
                carriedBowl->playAnim("down", false);
                carriedBowl->setEventsCallBack([](const char*) { Saute::playSound(DropSizzle); });
                bowlOverPan = true;
            }
        }
        break;
    case 3:
        if (!carriedBowl)
            break;
        // Letting go is tested first, so a bowl released over the pan in the same frame still goes
        // home.
        if (!input->held) {
            carriedBowl->setPosition(carriedBowlHome);
            carriedBowl->playAnim("plates_glow_idle", true);
            bowlPutBack = true;
        } else if (hits(ray, pan)) {
            carriedBowl->setPosition(PanPos);
            carriedBowl->playAnim("down", false);
            bowlOverPan = true;
        } else {
            carriedBowl->setPosition(dragPoint);
        }
        break;
    case 6:
        if (!input->held) {
            turnerGrabbed = false;
        } else if (turnerGrabbed) {
            // The model follows the finger directly, while the body is given a speed, so that it
            // pushes foods instead of appearing inside them.
            turner->setPosition(turnerPoint - vector3df(0.f, 5.f, 0.f));
            b2Vec2 v;
            if (turnerVelocity(dragPoint, turnerBody->GetPosition(), dt, v))
                turnerBody->SetLinearVelocity(v);
        } else if (hits(ray, turnerGrip)) {
            turnerGrabbed = true;
            // After a toss the turner was put back, so it has to be picked up visibly again.
            if (turnerReset) {
                turnerReset = false;
                turner->playAnim("take_up", false);
                turner->setAnimSpeedScale(3.f);
            }
        } else if (current) {
            // Reached when the finger is on neither a held turner nor its grip. Here the whole
            // bowl counts, not just its dishes.
            if (hits(ray, current->bowl) && !bowlSwapping)
                current->holdTime += static_cast<int>(dt);
            else
                current->holdTime = 0;
            if (current->holdTime > 0)
                takeBowl(*current);
        }
        break;
    default:
        break;
    }
}

bool Saute::turnerVelocity(const vector3df& drag, const b2Vec2& body, long dt, b2Vec2& out)
{
    // A frame of no time gives the turner no speed.
    if (dt <= 0)
        return false;
    const float perSecond = 1000.f / static_cast<float>(dt);
    // The speed that covers the distance in this one frame. A finger at x 10 and a body at 5.4 are
    // 1 apart after the 3.6 offset, so 20 ms gives 50 per second.
    b2Vec2 v((drag.X - 3.6f - body.x) * perSecond, (drag.Y + 11.8f - 5.f - body.y) * perSecond);
    const float length = v.Length();
    // Capped at 100 with the direction kept, so a fast drag makes the body lag instead of hitting
    // the foods too hard.
    if (length > 100.f) {
        if (length >= 1.f / 8388608.f)
            v *= 1.f / length;
        v *= 100.f;
    }
    // A speed that is not finite is refused, and the body keeps the one it had.
    if (!v.IsValid())
        return false;
    out = v;
    return true;
}

void Saute::UpdateSaute()
{
    // Limited to stage 6, so shaking during a toss or while carrying a bowl does nothing.
    if (stage != 6 || !input->shakePulse)
        return;
    tossRequested = true;
    playSound("SFX_PAN_FLIP");
    pan->playAnim("pan_anima", false);
    turnerGrabbed = false;
    turner->setPosition(TurnerPos);
    // Makes the next grab play the pick-up clip.
    turnerReset = true;
    turner->playAnim("idle", false);
    // The body leaves the pan with its model, or it would go on pushing foods.
    turnerBody->SetXForm(TurnBodyInitPos, 0.f);
    if (hasSpecialFood && specialFood) {
        // The two clips alternate, so each toss turns the piece over from the side it lies on.
        const bool fan2 = std::string(specialFood->getCurrentAnimName()) == "fan2";
        specialFood->playAnim(fan2 ? "fan1" : "fan2", false);
    }
    show(panBubble, false);
    // A toss counts as care like stirring does, and it also earns a good when the pan was lightly
    // smoking.
    neglectTime = 0;
    if (smokeLevel == 1 && !finishEnabled)
        good(nullptr, kCentre);
}
