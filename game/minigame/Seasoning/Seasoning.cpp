/*
 * Builds the seasoning scene from the script's tables and runs it frame by frame. loadResources
 * must succeed before the first update, since the frame code uses the first pie, condiment and
 * target shape without testing for them. Each frame looks for a shake, turns the pie to the
 * script's angle, moves the condiment's animation on, tests the fruits against the target and
 * refreshes the target. The fruit pass leaves its verdict in match, and a later shake turns that
 * into good or bad.
 */
#include "game/minigame/Seasoning/Seasoning.h"

#include <algorithm>
#include <cmath>

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/core/quaternion.h"
#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/input/AccelerometerBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"

namespace
{

using viz::core::vector3df;

const viz::core::position2d<viz::s32> kPromptPos(240, 160);

Application* hub()
{
    return Application::GetInstance();
}

using minigame::firstMesh;

viz::scene::ISceneNode* below(viz::scene::ISceneNode* root, const std::string& name)
{
    return root ? root->getSceneNodeFromName(name.c_str()) : nullptr;
}

//! A name that can stand as one part of a script path.
bool plainName(const std::string& name)
{
    // A dot would split the path: "a.b" under Pie would be looked up as entry b of a table a.
    return !name.empty() && name.find('.') == std::string::npos;
}

void setNumber(lua_State* L, const char* path, float value)
{
    // Type code 3 goes with a pointer to a float, here as in the reads further down.
    lunaSet(L, path, 3, &value);
}

} // namespace

Minigame* Seasoning::create()
{
    return new Seasoning();
}

std::string Seasoning::scriptObject(const char* subtable, const std::string& name) const
{
    // With the table name "Seasoning", a pie called "apple" gives "Seasoning.Pie.apple".
    return scriptTableName + "." + subtable + "." + name;
}

bool Seasoning::callWithNumber(const std::string& table, const char* method, float value) const
{
    // The entry of type -1 closes the argument list.
    lunaParam params[2];
    params[0].type = 3;
    params[0].value.number = value;
    params[1].type = -1;
    return lunaCallmfv(hub()->m_Script, table.c_str(), method, params, nullptr) >= 0;
}

int Seasoning::init()
{
    Minigame::init();
    shakeUp = false;
    currentTime = 0;
    if (!loadResources())
        return -1;
    // Assigned rather than appended, so a repeated init still leaves one entry and a shake is
    // judged once.
    judgeList.assign(1, std::make_pair(0, this));
    if (MenuHUDWidgets* hud = hub()->m_HUD)
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
    setTimeLimitation(60000);
    return 0;
}

bool Seasoning::loadResources()
{
    lua_State* L = hub()->m_Script;
    GameObjectManager* objects = hub()->m_GameObjects;
    if (!L || !objects || !hub()->m_Device) {
        gameLog("Seasoning: no script, scene objects or device\n");
        return false;
    }
    const char* position = lunaGetString(L, "Game.Position");
    GameObjectHandle place = position && m_Scene ? m_Scene->getSubObject(position) : nullptr;
    if (!place || !m_WorldCenter) {
        gameLog("Seasoning: no Game.Position part of the scene or no world centre\n");
        return false;
    }
    // The place is handed to the script through Game.PiePosition; the pies themselves are put at
    // the world centre further down.
    const vector3df piePosition = place->getRootNode()->getPosition();
    setNumber(L, "Game.PiePosition.x", piePosition.X);
    setNumber(L, "Game.PiePosition.y", piePosition.Y);
    setNumber(L, "Game.PiePosition.z", piePosition.Z);
    // These numbers must agree with the ones the game objects pass to SetState, where 1 means a
    // shaken condiment or a target with a matching fruit under it.
    setNumber(L, "Game.CdtState.ON_IDLE", 0.f);
    setNumber(L, "Game.CdtState.ON_SHAKE", 1.f);
    setNumber(L, "Game.TargetState.ON_IDLE", 0.f);
    setNumber(L, "Game.TargetState.ON_SHOW", 1.f);
    // Must come before the loops below: condiments and target shapes copy their ring from it, and
    // it picks the entry of Game.CondimentPos. A fruit on another ring than the target is never
    // tested.
    currentRing = 1;
    setNumber(L, "Game.CurrentRing", 1.f);
    // If the read fails, fruitsPerRing keeps its earlier value; a fraction is cut off, so 3.7
    // gives 3. The result is limited once the fruits are loaded.
    float perRing = 1.f;
    if (lunaGeti(L, "Game.FruitsNumberPerRing", 1, 3, &perRing))
        fruitsPerRing = static_cast<int>(perRing);

    ConfigTable game("Seasoning", "Game");
    GameObjectHandle scene = game.loadedObject("Scene", true);
    if (!game.ok())
        return false;
    // The cooker is optional: a scene without one simply has nothing to hide.
    if (viz::scene::ISceneNode* cooker = firstMesh(below(scene->getRootNode(), "cooker")))
        cooker->setVisible(false);

    worldCentreNode = m_WorldCenter->getRootNode();
    pies.clear();
    for (const std::string& name : scriptTexts(L, "Game.Pie")) {
        ConfigTable entry("Seasoning", "Game.Pie", name);
        SeasoningGameObject pie(this);
        pie.name = name;
        pie.scriptPath = scriptObject("Pie", name);
        const char* mesh = entry.text("Mesh", true);
        pie.position = worldCentreNode->getPosition();
        pie.object = mesh ? objects->getObject(mesh) : GameObjectHandle();
        viz::scene::ISceneNode* pieMesh =
            pie.object ? firstMesh(pie.object->getRootNode()) : nullptr;
        if (!entry.ok() || !plainName(name) || !pieMesh) {
            gameLog("Seasoning: pie \"%s\" has no usable object\n", name.c_str());
            return false;
        }
        pie.mesh = mesh;
        // The mesh takes the pie's name so that the turntable lookup after the condiments can find
        // it by that name.
        pieMesh->setName(name.c_str());
        pie.object->getRootNode()->setPosition(pie.position);
        pies.push_back(pie);
    }
    // The first pie supplies the spots, the turntable and the camera, so the game cannot go on
    // without one.
    if (pies.empty()) {
        gameLog("Seasoning: Game.Pie names no pie\n");
        return false;
    }
    pieNode = pies[0].object->getRootNode();

    condiments.clear();
    for (const std::string& name : scriptTexts(L, "Game.Condiment")) {
        ConfigTable entry("Seasoning", "Game.Condiment", name);
        SeasoningCondiment condiment(this);
        condiment.name = name;
        condiment.scriptPath = scriptObject("Condiment", name);
        condiment.object = objects->getObject(name.c_str());
        const char* at = entry.text("Position", true);
        viz::scene::ISceneNode* spot = at ? below(pieNode, at) : nullptr;
        if (!entry.ok() || !plainName(name) || !condiment.object || !spot) {
            gameLog("Seasoning: condiment \"%s\" has no object or place\n", name.c_str());
            return false;
        }
        // The spot's position serves as an offset from the pie: a spot at (1, 0, 2) on a pie at
        // (10, 0, 5) puts the condiment at (11, 0, 7).
        condiment.position = spot->getPosition() + pies[0].position;
        condiment.object->getRootNode()->setPosition(condiment.position);
        condiment.ring = currentRing;
        condiment.resetIdle();
        condiments.push_back(condiment);
    }
    if (condiments.empty()) {
        gameLog("Seasoning: Game.Condiment names no condiment\n");
        return false;
    }

    // May be null here; the first fruit then makes loading fail, and updatePie tests for it as
    // well.
    turntable = firstMesh(below(pieNode, pies[0].name));
    // fruitQueue and currentFruit hold pointers into this vector, so it must not grow or be
    // reordered while a fruit is queued.
    fruits.clear();
    for (const std::string& name : scriptTexts(L, "Game.Fruits")) {
        ConfigTable entry("Seasoning", "Game.Fruits", name);
        SeasoningFruit fruit(this);
        fruit.name = name;
        const char* mesh = entry.text("Mesh", false);
        fruit.mesh = mesh ? mesh : "";
        fruit.rotation = entry.number("Rotation", true);
        fruit.ring = static_cast<int>(entry.number("RingIndex", true));
        fruit.kind = static_cast<int>(entry.number("Kind", true));
        vector3df at;
        entry.point("Position", at, true);
        // The name is also what the loader below is given, so it has to pass the path check before
        // anything is loaded.
        if (!entry.ok() || !isSafeContentPath(name.c_str())) {
            gameLog("Seasoning: fruit \"%s\" refused\n", name.c_str());
            return false;
        }
        // The script's Z is dropped, which keeps the fruits in the turntable's own plane.
        fruit.position = vector3df(at.X, at.Y, 0.f);
        fruit.object = objects->loadObjectToWorld(name.c_str(), name.c_str());
        if (!fruit.object || !turntable) {
            gameLog("Seasoning: fruit \"%s\" cannot be placed\n", name.c_str());
            return false;
        }
        fruit.resetIdle();
        // The script's rotation is in radians and counts back from a quarter turn: 0 turns the
        // fruit by 90 degrees, 1.5707963 leaves it unturned.
        viz::core::quaternion turn(0.f, 0.f, 1.5707963f - fruit.rotation);
        fruit.object->getRootNode()->setRotation(turn);
        fruit.object->getRootNode()->setPosition(fruit.position);
        // As a child of the turntable the fruit follows each turn, and the position just set
        // counts in the turntable's frame.
        turntable->addChild(fruit.object->getRootNode());
        fruits.push_back(fruit);
    }
    // No more fruits are tested a frame than there are.
    fruitsPerRing = std::max(0, std::min(fruitsPerRing, static_cast<int>(fruits.size())));

    targetShapes.clear();
    const char* spotName = nullptr;
    // Type code 4 goes with a pointer to text. The entry for the current ring names the node under
    // the pie where the target shapes are put.
    lunaGeti(L, "Game.CondimentPos", currentRing, 4, &spotName);
    const std::string targetSpot = spotName ? spotName : "";
    for (const std::string& name : scriptTexts(L, "Game.TargetShape")) {
        ConfigTable entry("Seasoning", "Game.TargetShape", name);
        SeasoningTargetShape target(this);
        target.name = name;
        target.scriptPath = scriptObject("TargetShape", name);
        const char* texture = entry.text("Texture", true);
        const char* mesh = entry.text("Mesh", true);
        target.type = static_cast<int>(entry.number("Type", true));
        target.object = mesh ? objects->getObject(mesh) : GameObjectHandle();
        viz::scene::ISceneNode* spot = below(pieNode, targetSpot);
        if (!entry.ok() || !plainName(name) || !target.object || !spot ||
            !isSafeContentPath(texture)) {
            gameLog("Seasoning: target shape \"%s\" has no object, place or texture\n",
                    name.c_str());
            return false;
        }
        // Both names start equal, so the first texture refresh does nothing unless the script asks
        // for another one.
        target.requestedTexture = target.appliedTexture = texture;
        target.mesh = mesh;
        minigame::putTexture(target.object->getRootNode(), texture);
        target.ring = currentRing;
        target.position = spot->getPosition() + worldCentreNode->getPosition();
        target.object->getRootNode()->setPosition(target.position);
        targetShapes.push_back(target);
    }
    if (targetShapes.empty()) {
        gameLog("Seasoning: Game.TargetShape names no target shape\n");
        return false;
    }

    // The view comes from a camera inside the first pie's own object; the cast gives null if the
    // part is some other kind of node.
    GameObjectHandle cameraPart = pies[0].object->getSubObject("Camera01-camera");
    auto* camera = cameraPart
                       ? dynamic_cast<viz::scene::ICameraSceneNode*>(cameraPart->getRootNode())
                       : nullptr;
    if (!camera) {
        gameLog("Seasoning: the pie has no Camera01-camera\n");
        return false;
    }
    hub()->m_Device->getSceneManager()->setActiveCamera(camera);
    float up[3] = {0.f, 1.f, 0.f};
    // If the script gives no vector, the camera keeps the one it came with.
    if (lunaGetv(L, "Config.CameraUp", 3, 3, up))
        camera->setUpVector(vector3df(up[0], up[1], up[2]));
    return true;
}

bool Seasoning::update(long dt)
{
    Minigame::update(dt);
    updateGameObjects(dt);
    return finished;
}

void Seasoning::checkIsShaked(long dt)
{
    // Without an accelerometer both axes read 0, which can neither arm nor fire the detector.
    AccelerometerBase* tilt = hub()->m_Accelerometer;
    const double x = tilt ? static_cast<double>(tilt->m_X) : 0.0;
    const double y = tilt ? static_cast<double>(tilt->m_Y) : 0.0;
    // Once armed, x may fall back again while y is awaited. One reading can do both: x 0.5 with y
    // -0.4 arms and fires in the same call.
    if (x >= 0.3)
        shakeUp = true;
    else if (!shakeUp)
        return;
    currentTime += static_cast<int>(dt);
    if (currentTime > 1000) {
        currentTime = 0;
        return;
    }
    if (y > -0.3)
        return;
    gameDebug("\nAnimation Done...");
    // judge skips a game whose condiment is not shaken, so this has to be set before the call.
    condiments[0].shaken = true;
    // Resetting the applied name makes the script's shake animation count as new, so it starts
    // again even if the last shake's clip is still running.
    condiments[0].appliedAnimation = "idle";
    currentTime = 0;
    shakeUp = false;
    judge();
}

void Seasoning::judge()
{
    for (const auto& entry : judgeList) {
        Seasoning* g = entry.second;
        if (g->condiments.empty() || !g->condiments[0].shaken)
            continue;
        // match was left by the previous frame's fruit pass. It is false while no fruit is under
        // the target, so a shake at nothing counts as bad.
        if (g->match)
            g->good(nullptr, kPromptPos);
        else
            g->bad(nullptr, kPromptPos);
    }
}

void Seasoning::updateGameObjects(long dt)
{
    // The order matters: a shake reaches the condiment in the same frame, the pie is turned before
    // the fruits riding on it are tested, and the target comes last because it reads the queue
    // they fill.
    checkIsShaked(dt);
    updatePie(&pies[0]);
    updateCondiments(static_cast<int>(dt));
    for (int i = 0; i < fruitsPerRing; ++i)
        fruits[static_cast<size_t>(i)].updateFruitState(&fruits[static_cast<size_t>(i)],
                                                        static_cast<int>(dt));
    targetShapes[0].updateTargetShapeState(static_cast<int>(dt));
}

void Seasoning::updatePie(SeasoningGameObject* pie)
{
    float a = pieAngle;
    // A failed read keeps the last angle.
    if (lunaGetField(hub()->m_Script, pie->scriptPath.c_str(), "Dtheta", 3, &a))
        pieAngle = a;
    if (turntable) {
        // Dtheta is used as the whole angle in radians, not added to the last one. A turn about Z
        // needs the sine and cosine of half the angle: pi gives (0, 0, 1, 0), a half turn.
        turntable->setRotation(
            viz::core::quaternion(0.f, 0.f, std::sin(pieAngle / 2.f), std::cos(pieAngle / 2.f)));
        // The fruits' boxes are tested against the target in this frame.
        turntable->updateAbsolutePosition(true);
    }
}

void Seasoning::updateCondiments(int dt)
{
    SeasoningCondiment& condiment = condiments[0];
    condiment.updateCdtState(dt);
    if (condiment.requestedAnimation == "idle")
        return;
    // When the shake clip has ended, resetIdle clears shaken, which stops updateCdtState from
    // calling the script until the next shake.
    if (condiment.object->isAnimEnd()) {
        condiment.resetIdle();
        condiment.object->playAnim("idle", false);
    }
}
