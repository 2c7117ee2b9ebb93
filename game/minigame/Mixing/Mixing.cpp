/*
 * Runs the blender mini-game: a swipe drops the ingredients in, then holding the switch spins them
 * until they are mixed or time runs out. init loads and checks the script data and places the
 * nodes, and startGame adds the HUD. Each update turns the raw switch state into pressed, reads
 * power from the playing animation, steps the state machine, moves water, bubbles and food, and
 * then derives speed, which drives completion, feedback and sounds. Food is moved before speed is
 * recomputed, so it follows the speed of the frame before. completion, from 0 to 1, sets the
 * liquid height and the final rank.
 */
#include "game/minigame/Mixing/Mixing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/core/quaternion.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/input/TouchGesture.h"
#include "game/lua/luna.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/SceneUtilities.h"
#include "game/sound/SoundPlayer.h"
#include "swf/script/as_value.h"

namespace
{

using viz::core::quaternion;
using viz::core::vector3df;

const viz::core::position2d<viz::s32> kPromptPos(240, 160);
const float Pi = 3.14159265f;

enum Sound
{
    SFX_TOOL_BLENDER_LOOP = 16,
    SFX_TOOL_BLENDER_RED_ZONE_LOOP = 17,
    SFX_INGREDIENT_SOFT_DROP = 63,
    SFX_TOOL_BLENDER_END = 83
};

Application* hub()
{
    return Application::GetInstance();
}

using minigame::firstMesh;
using minigame::setShown;

int now()
{
    return static_cast<int>(Application::getTick());
}

float fraction()
{
    // Runs from 0 to 1 where RAND_MAX is 2147483647; narrowing to float can round the largest
    // values up to exactly 1, so callers must not rely on a result below 1.
    return static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0);
}

quaternion turnZ(float angle)
{
    // A quaternion holds the sine and cosine of half the angle, with the sine on the z component
    // for a turn about z.
    quaternion q(0.f, 0.f, std::sin(angle / 2.f), std::cos(angle / 2.f));
    q.normalize();
    return q;
}

//! How a disc stands before the swirl: its own rotation and the blender's
//! unit height seen from the disc's parent, whatever poses lie between.
Mixing::SwirlPose swirlPose(viz::scene::ISceneNode* node, viz::scene::ISceneNode* blender)
{
    Mixing::SwirlPose pose;
    pose.rotation = node->getRotation();
    vector3df up(0.f, 0.f, 1.f);
    blender->getAbsoluteTransformation().rotateVect(up);
    viz::core::matrix4 fromWorld;
    if (node->getParent() && node->getParent()->getAbsoluteTransformation().getInverse(fromWorld))
        fromWorld.rotateVect(up);
    // A height direction that collapsed to zero length is not taken over, so the pose keeps the up
    // vector it was constructed with. The length is kept as it is, because lift scales by it.
    if (up.getLength() > 0.f)
        pose.up = up;
    return pose;
}

//! The disc raised by height along the blender's axis from start.
void lift(viz::scene::ISceneNode* node, const Mixing::SwirlPose& pose, const vector3df& start,
          float height)
{
    node->setPosition(start + pose.up * height);
}

//! The disc turned by angle about the blender's axis from its pose.
void swirl(viz::scene::ISceneNode* node, const Mixing::SwirlPose& pose, float angle)
{
    // A copy is normalised here, since the stored up vector must keep its length for lift.
    vector3df axis = pose.up;
    quaternion turn;
    turn.fromAngleAxis(angle, axis.normalize());
    turn.normalize();
    node->setRotation(turn * pose.rotation);
}

void putTexture(viz::scene::ISceneNode* node, const std::string& name)
{
    // An empty name stands for a texture the script left out; the node then keeps the one it has.
    if (!name.empty())
        minigame::putTexture(node, name.c_str());
}

} // namespace

// Which looping sounds should be playing, by sound number. Other methods only write the wish;
// checkSoundStatus compares it with the player. The map is static, so init has to clear the wishes
// an earlier run left.
std::map<int, bool> Mixing::s_soundStatus;

Minigame* Mixing::create()
{
    // Has the signature of MinigameManager::Factory; the new object belongs to the caller.
    return new Mixing();
}

int Mixing::init()
{
    Minigame::init();
    resetPrompt();
    // The order matters: initMixer needs the loaded blender, initFood the checked settings and the
    // food points, and initSediment the span that initMixer measures. A failure in one of these
    // three gives -1, on which the manager refuses the mini-game.
    if (!loadResources() || !loadSettings() || !initMixer())
        return -1;
    initFood();
    initSediment();
    pressed = false;
    holdTime = 0;
    finished = false;
    power = 0.f;
    completion = 0.f;
    feedbackCompletion = 0.f;
    chunkProgress = 0.f;
    s_soundStatus[SFX_TOOL_BLENDER_LOOP] = false;
    s_soundStatus[SFX_TOOL_BLENDER_RED_ZONE_LOOP] = false;
    if (SoundPlayer* sound = hub()->m_SoundPlayer)
        sound->LoadSFX(SFX_TOOL_BLENDER_RED_ZONE_LOOP);
    return 0;
}

bool Mixing::loadResources()
{
    if (!hub()->m_Script || !hub()->m_GameObjects || !hub()->m_Device) {
        gameLog("Mixing: no script, scene objects or device\n");
        return false;
    }
    ConfigTable game("Mixing", "Game");
    const char* put = game.text("PutFoodDescription", true);
    const char* press = game.text("PressButtonDescription", true);
    // Both texts are checked before they are copied, because building a std::string from a null
    // pointer is undefined.
    if (!game.ok())
        return false;
    putFoodDescription = put;
    pressButtonDescription = press;
    // The blender comes first: loadFood compares its count with the food points found there, and
    // loadSediment searches under the mixer.
    return loadMixer() && loadFood() && loadSediment();
}

bool Mixing::loadSettings()
{
    ConfigTable table("Mixing", "Game.Settings");
    if (!table.require())
        return false;
    // Each row fills exactly one target: Value takes the number as it is, Whole takes it cut to an
    // integer.
    struct
    {
        const char* Key;
        float* Value;
        int* Whole;
    } keys[] = {{"RotateSpeed", &settings.RotateSpeed, nullptr},
                {"RotateAcc", &settings.RotateAcc, nullptr},
                {"RiseSpeed", &settings.RiseSpeed, nullptr},
                {"TimeLimit", nullptr, &settings.TimeLimit},
                {"SpeedSlow", &settings.SpeedSlow, nullptr},
                {"SpeedFast", &settings.SpeedFast, nullptr},
                {"PowerLow", &settings.PowerLow, nullptr},
                {"BaseWater", &settings.BaseWater, nullptr},
                {"BladeSpeed", &settings.BladeSpeed, nullptr},
                {"FullHeight", &settings.FullHeight, nullptr},
                {"ControlTime", &settings.ControlTime, nullptr},
                {"CompleteTime", &settings.CompleteTime, nullptr},
                {"YelloHeight", &settings.YelloHeight, nullptr},
                {"GreenHeight", &settings.GreenHeight, nullptr},
                {"LevelSize", nullptr, &settings.LevelSize}};
    for (const auto& key : keys) {
        const float value = table.number(key.Key, true);
        if (key.Value)
            *key.Value = value;
        else
            *key.Whole = static_cast<int>(value);
    }
    if (!table.ok())
        return false;
    // Water is the default; only a readable NeedWater in the optional Custom table can switch it
    // off.
    settings.needWater = true;
    ConfigTable custom("Mixing", "Game.Config.Custom");
    unsigned char flag = 0;
    if (custom.exists() &&
        lunaGetField(hub()->m_Script, "Game.Config.Custom", "NeedWater", 1, &flag))
        settings.needWater = flag != 0;
    // These values are divided by later. initFood's curve divides by a product of both speeds and
    // their difference, updateProgress by CompleteTime and the levels by LevelSize. Writing the
    // tests as !(x > 0) also refuses a NaN.
    if (!(settings.SpeedSlow > 0.f) || !(settings.SpeedFast > 0.f) ||
        settings.SpeedSlow == settings.SpeedFast || !(settings.CompleteTime > 0.f) ||
        settings.LevelSize < 1) {
        gameLog("Mixing: Game.Settings needs SpeedSlow and SpeedFast positive and apart, "
                "CompleteTime above 0 and LevelSize at least 1\n");
        return false;
    }
    return true;
}

bool Mixing::loadMixer()
{
    ConfigTable table("Mixing", "Game.Mixer");
    ConfigTable config("Mixing", "Game.Config");
    mixer = table.loadedObject("Obj", true);
    bubbleSmall = table.loadedObject("BubbleSmall", true);
    bubbleMedium = table.loadedObject("BubbleMedium", true);
    bubbleBig = table.loadedObject("BubbleBig", true);
    const char* bubble = config.text("BubbleTex", true);
    std::string* clips[] = {&foodAnim, &startAnim, &runAnim, &stopAnim, &failureAnim};
    const char* clipKeys[] = {"FoodAnim", "StartAnim", "RunAnim", "StopAnim", "FailureAnim"};
    for (int i = 0; i < 5; ++i) {
        // A missing clip becomes an empty string only to keep the copy valid; table.ok() below
        // then refuses the blender.
        const char* clip = table.text(clipKeys[i], true);
        *clips[i] = clip ? clip : "";
    }
    const char* nodeKeys[] = {"TopAnchor", "BottomAnchor", "Bottom", "Top",
                              "WaterNode", "BladeNode",    "LidNode"};
    viz::scene::ISceneNode* nodes[7] = {};
    for (int i = 0; i < 7; ++i) {
        const char* name = table.text(nodeKeys[i], true);
        nodes[i] = name && mixer ? mixer->getRootNode()->getSceneNodeFromName(name) : nullptr;
        // Bottom, Top and WaterNode, entries 2 to 4, are narrowed to their first mesh, since the
        // code later needs the mesh's own bounding box or position. The anchors, blade and lid
        // stay plain nodes.
        if (i >= 2 && i <= 4)
            nodes[i] = firstMesh(nodes[i]);
        if (name && mixer && !nodes[i])
            table.refuse(nodeKeys[i], "names no node of the blender");
    }
    // These two textures are optional. Left out, they become empty names, and the model's own
    // textures stay.
    const char* water = config.text("WaterTex", false);
    const char* sedimentTex = config.text("SedimentTex", false);
    if (!table.ok() || !config.ok())
        return false;
    for (const char* name : {bubble, water, sedimentTex}) {
        if (name && !isSafeContentPath(name)) {
            gameLog("Mixing: texture name \"%s\" refused\n", name);
            return false;
        }
    }
    bubbleTexture = bubble;
    waterTexture = water ? water : "";
    sedimentTexture = sedimentTex ? sedimentTex : "";
    topAnchor = nodes[0];
    bottomAnchor = nodes[1];
    bottomMesh = nodes[2];
    topMesh = nodes[3];
    waterMesh = nodes[4];
    blade = nodes[5];
    lid = nodes[6];
    // The points keep the script's order, and one that cannot be found refuses the whole blender.
    // initFood hangs one ingredient under each point by index.
    foodPoints.clear();
    for (const std::string& name : scriptTexts(hub()->m_Script, "Game.FoodPoints")) {
        viz::scene::ISceneNode* point = mixer->getRootNode()->getSceneNodeFromName(name.c_str());
        if (!point) {
            gameLog("Mixing: no food point %s under the blender\n", name.c_str());
            return false;
        }
        foodPoints.push_back(point);
    }
    return true;
}

bool Mixing::loadFood()
{
    GameObjectManager* objects = hub()->m_GameObjects;
    lua_State* L = hub()->m_Script;
    foods.clear();
    bool ok = true;
    forEachSubTable(L, "Game.Config.Foods", [&](const char* handle) {
        const char* name = lunaGetString(L, handle, "obj");
        GameObjectHandle object = name ? objects->getObject(name) : GameObjectHandle();
        if (!object) {
            gameLog("Mixing: Game.Config.Foods names no loaded object %s\n", name ? name : "");
            ok = false;
            // This return ends only the current entry; ok carries the failure out of the callback.
            return;
        }
        float num = 1.f;
        lunaGetField(L, handle, "num", 3, &num);
        MixingFood food;
        food.object = object;
        foods.push_back(food);
        // At most as many copies as the blender has places for.
        const int copies = static_cast<int>(std::min(num, 1024.f));
        // Counting starts at 1 because the named object itself is already in the list: num 3 gives
        // the original and two clones, num 2.7 is cut to 2, and num 0 still gives one.
        for (int i = 1; i < copies; ++i) {
            food.object = objects->clone(object, nullptr);
            if (!food.object) {
                ok = false;
                return;
            }
            foods.push_back(food);
        }
    });
    if (!ok)
        return false;
    // initFood reads foodPoints[i] for each ingredient without a bounds check, so there may never
    // be more ingredients than points.
    if (foods.empty() || foods.size() > foodPoints.size()) {
        gameLog("Mixing: %u ingredients for %u food points\n", static_cast<unsigned>(foods.size()),
                static_cast<unsigned>(foodPoints.size()));
        return false;
    }
    return true;
}

bool Mixing::loadSediment()
{
    ConfigTable table("Mixing", "Game.Sediment");
    const char* name = table.text("Obj", true);
    if (!table.ok())
        return false;
    sediment = mixer->getSubObject(name);
    if (!sediment) {
        gameLog("Mixing: no sediment %s under the blender\n", name);
        return false;
    }
    return true;
}

bool Mixing::initMixer()
{
    mixer->setEventsCallBack(sfxCallback);
    SetNodeToSelfIlluminated(mixer->getRootNode());
    // The idle clip is started here and stopped again below, before anything is measured.
    mixer->playAnim("food_idle", false);
    setShown(bubbleBig, false);
    setShown(bubbleMedium, false);
    setShown(bubbleSmall, false);
    const struct
    {
        const GameObjectHandle* Object;
        const char* Part;
    } emitters[] = {{&bubbleBig, "Bubble_big-emitter"},
                    {&bubbleMedium, "Bubble_Medium-emitter"},
                    {&bubbleSmall, "Bubble_small-emitter"}};
    for (const auto& e : emitters)
        if (GameObjectHandle part = (*e.Object)->getSubObject(e.Part))
            putTexture(part->getRootNode(), bubbleTexture);
    mixer->stopAnim();
    swirlAngle = 0.f;
    overTime = 0;
    mixerState = SwipeHint;
    anchor = bottomAnchor;
    // The anchor heights and the swirl poses are read from absolute transforms, which have to be
    // current first.
    mixer->getRootNode()->updateAbsolutePosition(true);
    // The two meshes serve as gauges: half their width in x gives the bowl's radius at the bottom
    // and at the top, and they are hidden once measured. This takes the boxes to be centred on the
    // axis.
    bottomRadius = bottomMesh->getBoundingBox().MaxEdge.X;
    topRadius = topMesh->getBoundingBox().MaxEdge.X;
    // Heights are along the game's z, whatever way its station is turned.
    vector3df top = topAnchor->getAbsolutePosition(), bottom = bottomAnchor->getAbsolutePosition();
    m_InvWorldTransform.transformVect(top);
    m_InvWorldTransform.transformVect(bottom);
    span = top.Z - bottom.Z;
    // modifyFoodRadius divides by span, and all the heights are fractions of it.
    if (!(span > 0.f)) {
        gameLog("Mixing: the blender has no height between its anchors\n");
        return false;
    }
    bottomMesh->setVisible(false);
    topMesh->setVisible(false);
    // The resting position and pose are recorded before the first lift or swirl. Later frames work
    // from these fixed values and not from the last frame, so rounding errors do not add up.
    waterStart = waterMesh->getPosition();
    waterPose = swirlPose(waterMesh, mixer->getRootNode());
    if (!waterTexture.empty())
        if (GameObjectHandle part = mixer->getSubObject("water-mesh-morpher"))
            putTexture(firstMesh(part->getRootNode()), waterTexture);
    waterMesh->setVisible(false);
    waterMesh->setRenderingLayer(3);
    if (viz::scene::ISceneNode* glass =
            firstMesh(mixer->getRootNode()->getSceneNodeFromName("g_2_s_glass")))
        glass->setRenderingLayer(1);
    lid->setVisible(false);
    return true;
}

void Mixing::initFood()
{
    // Shuffles the ingredients so that they land on different points and levels in each run.
    // Element i swaps with a random one from 0 to i, possibly itself.
    const size_t n = foods.size();
    for (size_t i = 1; i < n; ++i)
        std::swap(foods[i], foods[static_cast<size_t>(std::rand()) % (i + 1)]);
    // Solves lift(v) = A*v*v + B*v so that it meets yellowHeight at v = a and greenHeight at v =
    // b. With speeds 40 and 80, a is 0.4, b is 0.8 and D is -0.128. Heights 0.2 and 0.6 then give
    // A = 0.625 and B = 0.25, and back again 0.1 + 0.1 = 0.2 at a and 0.4 + 0.2 = 0.6 at b.
    const float a = settings.SpeedSlow / 100.f;
    const float b = settings.SpeedFast / 100.f;
    const float D = a * a * b - a * b * b;
    for (size_t i = 0; i < n; ++i) {
        MixingFood& food = foods[i];
        viz::scene::ISceneNode* root = food.object->getRootNode();
        // Hung under its point at offset zero, the ingredient moves with the point during the drop
        // clip. It stays hidden until the swipe.
        foodPoints[i]->addChild(root);
        root->setPosition(vector3df(0.f, 0.f, 0.f));
        root->setVisible(false);
        food.mixed = false;
        food.spin = 0.001f + 0.001f * fraction();
        food.axis = vector3df(fraction(), fraction(), fraction());
        // Three zero draws leave no direction to normalise; such an ingredient just does not
        // tumble.
        if (food.axis.getLength() > 0.f)
            food.axis.normalize();
        // Each ingredient gets its own heights, up to 0.05 and 0.1 either side of the settings, so
        // they do not all rise in one plane.
        food.yellowHeight = settings.YelloHeight + 0.1f * fraction() - 0.05f;
        food.greenHeight = settings.GreenHeight + 0.2f * fraction() - 0.1f;
        food.curveA = (b * food.yellowHeight - a * food.greenHeight) / D;
        food.curveB = (a * a * food.greenHeight - b * b * food.yellowHeight) / D;
        const float x = 2.f * Pi * fraction(), y = 2.f * Pi * fraction(), z = 2.f * Pi * fraction();
        quaternion turn(x, y, z);
        turn.normalize();
        root->setRotation(turn);
        // LevelSize ingredients share a level: with 4, indices 0 to 3 are on level 0 and 4 to 7 on
        // level 1.
        food.level = static_cast<int>(i) / settings.LevelSize;
    }
    // Stays at the starting number while foods shrinks, because updateProgress uses it as the
    // fixed size of one share.
    foodCount = static_cast<int>(n);
}

void Mixing::initSediment()
{
    sedimentStart = sediment->getRootNode()->getPosition();
    sedimentPose = swirlPose(sediment->getRootNode(), mixer->getRootNode());
    // The sediment climbs at most a quarter of the span: with a span of 40 it has risen 5 when
    // completion is 0.5.
    sedimentRise = span * 0.25f;
    viz::scene::ISceneNode* morph =
        sediment->getRootNode()->getSceneNodeFromUID("Sediment-mesh-morpher");
    if (morph) {
        morph->setRenderingLayer(2);
        putTexture(morph, sedimentTexture);
    }
    sediment->getRootNode()->setVisible(false);
}

void Mixing::startGame()
{
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    }
    // The setting is in seconds, the limit in milliseconds: 60 becomes 60000.
    setTimeLimitation(settings.TimeLimit * 1000);
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->reset();
    // The button object exists even without a HUD. Other methods therefore test its movie as well
    // as the pointer.
    mixingButton = std::make_shared<HUDMixingButton>();
    if (!hud)
        return;
    speedBarMovie = hud->addWidgetToGame("SLIDEBAR_SPEED", nullptr);
    mixingButton->setDavevuVA(hud->addWidgetToGame("btn_mixingButton", &buttonListener));
    // The switch stays dead until the ingredients have dropped; updateMixer enables it at the end
    // of that clip.
    setSwitchEnabled(false);
    mixingButton->setHintVisible(false);
    if (mixingButton->getDavevuVA())
        MenuCursorUpdater::attach(mixingButton->getDavevuVA());
}

int Mixing::uninit()
{
    // Undoes the attach of startGame. The tests cover a run in which startGame was never reached
    // or had no HUD.
    if (mixingButton && mixingButton->getDavevuVA())
        MenuCursorUpdater::detach(mixingButton->getDavevuVA());
    return 0;
}

void Mixing::setSwitchEnabled(bool enabled)
{
    if (mixingButton && mixingButton->getDavevuVA())
        mixingButton->getDavevuVA()->SetEnabled("btn_mixingButton", enabled);
}

void Mixing::playClip(const std::string& clip, bool loop)
{
    mixer->playAnim(clip.c_str(), loop);
    // Spinning down leaves the mixer at 1.5 times speed, so each new clip starts from 1 again. A
    // caller that wants another speed must set it after this call.
    mixer->setAnimSpeedScale(1.0f);
}

bool Mixing::update(long dt)
{
    if (finished) {
        // The end waits for the blender to run down. With pressed forced to false, the state
        // machine leads back to Ready, and only then does a 2000 ms pause begin. This test and the
        // one against Dropping below compare states by their order in the enum, so reordering the
        // enum changes both.
        if (mixerState <= Ready && endTime == 0) {
            minigame::stopArrow(4);
            minigame::stopArrow(1);
            endTime = now() + 2000;
        }
        pressed = false;
        setSwitchEnabled(false);
    } else if (pressed && holdTime <= 300) {
        // A press counts for more than 300 ms even if the switch is let go sooner. With 50 ms
        // frames a short tap stays pressed until holdTime is 350, and only the next frame reads
        // buttonDown again.
        holdTime += static_cast<int>(dt);
    } else {
        pressed = buttonListener.buttonDown;
        holdTime = pressed ? holdTime + static_cast<int>(dt) : 0;
    }
    // Power comes first because updateMixer uses it to choose where in the next clip to enter.
    updatePower();
    updateMixer(dt);
    if (blade)
        blade->setRotation(turnZ(swirlAngle));
    updateWater(dt);
    updateBubble(dt);
    lift(sediment->getRootNode(), sedimentPose, sedimentStart, sedimentRise * completion);
    if (mixerState > Dropping) {
        rotateFood(dt);
        liftFood(dt);
    }
    updateSpeedBar();
    updateProgress(dt);
    showFeedBack();
    checkSoundStatus();
    // Stays false until endTime has been set, then turns true once the clock has passed it.
    return endTime != 0 && endTime < now();
}

void Mixing::incGameTime(long dt)
{
    // The clock stands still during the run-down, so time spent there does not count as play.
    if (!finished)
        Minigame::incGameTime(dt);
}

void Mixing::timeOver()
{
    // Only marks the end; the following updates release the switch and let the blender stop.
    // Clearing both wishes silences the loops at once, without the closing sound of a normal
    // release.
    finished = true;
    s_soundStatus[SFX_TOOL_BLENDER_LOOP] = false;
    s_soundStatus[SFX_TOOL_BLENDER_RED_ZONE_LOOP] = false;
}

void Mixing::updatePower()
{
    const char* clip = mixer->getCurrentAnimName();
    const float length = static_cast<float>(mixer->getCurrentAnimLength());
    const float t = static_cast<float>(mixer->getAnimTimlineTick() - mixer->getCurrentAnimStart());
    // The share of the current clip already played. A clip without length counts as played
    // through, which also avoids a division by zero.
    const float along = length > 0.f ? t / length : 1.f;
    // The null test has to come first, since comparing a std::string with a null pointer is
    // undefined. A quarter into the start clip power is 0.25, and a quarter into the stop clip it
    // is 0.75. The run and failure clips hold it at 1.
    if (!clip)
        power = 0.f;
    else if (startAnim == clip)
        power = along;
    else if (stopAnim == clip)
        power = 1.f - along;
    else if (runAnim == clip || failureAnim == clip)
        power = 1.f;
    else
        power = 0.f;
}

void Mixing::updateMixer(long dt)
{
    HUDArrows* arrows = MenuHUDWidgets::s_arrow.get();
    // SwipeHint, WaitSwipe, Dropping and WaitTouch are passed once, in that order. From Ready on,
    // pressed alone drives a cycle: SpinUp to Running, from there to Failing when held too long,
    // and through SpinDown back to Ready.
    switch (mixerState) {
    case SwipeHint:
        if (arrows)
            arrows->showArrow(1, vector3df(0.f, -9.f, 35.f), true, 0.f, 0.f, 0.f);
        mixerState = WaitSwipe;
        break;
    case WaitSwipe: {
        int dy = 0;
        viz::core::vector2d<int> start;
        // The swipe has to begin within 59 of x 240 and move towards positive dy.
        if (DefaultTouchGesture.didSwipeVertical(dy, start) && dy > 0 && start.X >= 181 &&
            start.X <= 299) {
            minigame::stopArrow(1);
            for (MixingFood& food : foods)
                food.object->getRootNode()->setVisible(true);
            lid->setVisible(true);
            sediment->getRootNode()->setVisible(true);
            if (settings.needWater)
                waterMesh->setVisible(true);
            playClip(foodAnim, false);
            mixerState = Dropping;
        }
        break;
    }
    case Dropping:
        if (mixer->isAnimEnd()) {
            // Only now do the food points stand at their final places, so the positions can be
            // taken over by the turning anchor.
            setFoodToAnchor();
            if (mixingButton)
                mixingButton->setHintVisible(true);
            setSwitchEnabled(true);
            mixerState = WaitTouch;
        }
        break;
    case WaitTouch: {
        int x = 0, y = 0;
        TouchScreenBase* screen = hub()->m_TouchScreen;
        if (screen && screen->getCursor(x, y)) {
            if (mixingButton)
                mixingButton->setHintVisible(false);
            // Starts the feedback clock; while it is 0, showFeedBack does nothing.
            nextFeedbackTime = now() + 3500;
            mixerState = Ready;
        }
        break;
    }
    case Ready:
        if (pressed) {
            playClip(startAnim, false);
            mixerState = SpinUp;
        }
        break;
    case SpinUp:
        if (!pressed) {
            playClip(stopAnim, false);
            mixer->setAnimSpeedScale(1.5f);
            // Enters the stop clip where its power equals the present one, so the speed does not
            // jump. Released at power 0.3, it starts 0.7 of the way in, where updatePower gives 1
            // - 0.7 = 0.3.
            mixer->jumpToAndPlayAnim(
                mixer->getCurrentAnimStart() +
                static_cast<int>((1.f - power) *
                                 static_cast<float>(mixer->getCurrentAnimLength())));
            mixerState = SpinDown;
        } else if (mixer->isAnimEnd()) {
            playClip(runAnim, true);
            mixerState = Running;
        }
        break;
    case Running:
        if (pressed) {
            // overTime measures how long full speed has been held. Reaching redLimit costs a BAD
            // and leads to Failing, which leaves overTime unchanged.
            if (overTime < redLimit) {
                overTime += static_cast<int>(dt);
            } else {
                bad(nullptr, kPromptPos);
                playClip(failureAnim, true);
                mixerState = Failing;
            }
        } else {
            // After release the excess runs off at the rate it built up, and the blades stop only
            // when it is below 0. Holding full speed for 200 ms thus keeps them running about 200
            // ms longer.
            overTime -= static_cast<int>(dt);
            if (overTime < 0) {
                playClip(stopAnim, false);
                mixer->setAnimSpeedScale(1.5f);
                overTime = 0;
                mixerState = SpinDown;
            }
        }
        break;
    case Failing:
        if (!pressed) {
            playClip(runAnim, true);
            mixerState = Running;
        }
        break;
    case SpinDown:
        if (pressed) {
            playClip(startAnim, false);
            // The reverse of the release in SpinUp: the start clip played so far equals its power,
            // so power 0.3 enters it 0.3 of the way in.
            mixer->jumpToAndPlayAnim(
                mixer->getCurrentAnimStart() +
                static_cast<int>(power * static_cast<float>(mixer->getCurrentAnimLength())));
            mixerState = SpinUp;
        } else if (mixer->isAnimEnd()) {
            mixerState = Ready;
        }
        break;
    default:
        break;
    }
}

void Mixing::updateWater(long dt)
{
    // With a span of 40, completion 0.5 and FullHeight 0.8, the surface stands 16 above its start.
    lift(waterMesh, waterPose, waterStart, span * completion * settings.FullHeight);
    // Water, sediment and blade share this angle, which turns at twice the anchor's speed. The
    // blade is set before this step and so shows the angle of the previous frame.
    swirlAngle -= 2.f * static_cast<float>(dt) * settings.RotateSpeed;
    swirl(waterMesh, waterPose, swirlAngle);
    swirl(sediment->getRootNode(), sedimentPose, swirlAngle);
}

void Mixing::updateBubble(long)
{
    if (!settings.needWater)
        return;
    // The emitters rise with the liquid, from 1.5 spans below their origin at the start to half a
    // span below it at the end.
    const vector3df at(0.f, 0.f, (completion - 1.5f) * span);
    for (const GameObjectHandle* bubble : {&bubbleBig, &bubbleMedium, &bubbleSmall})
        (*bubble)->getRootNode()->setPosition(at);
    const double p = power;
    // The ranges do not overlap, so at most one emitter shows: power 0.5 gives the medium one, and
    // at 0.01 or less there is none.
    setShown(bubbleBig, p > 0.7);
    setShown(bubbleMedium, p <= 0.7 && p > 0.4);
    setShown(bubbleSmall, p <= 0.4 && p > 0.01);
}

void Mixing::rotateFood(long dt)
{
    const float t = static_cast<float>(dt);
    // Although it sits in the settings, this is running state: the script gives the starting speed
    // and this method changes it each frame. updateWater reads the same value.
    float& rotateSpeed = settings.RotateSpeed;
    if (pressed) {
        // The limits are tested before the step, so the last step may pass them a little. Held in
        // any other state, or above its limit, the speed stays as it is.
        if (mixerState == Running && rotateSpeed < 0.1f)
            rotateSpeed += 2.f * t * settings.RotateAcc * power;
        else if (mixerState == SpinUp && rotateSpeed < 0.06f)
            rotateSpeed += t * settings.RotateAcc * power;
    } else if (rotateSpeed > 0.f) {
        // Slowing uses half the acceleration and ignores power. A step that lands below 0 is set
        // to 0 in the next frame without a press.
        rotateSpeed -= 0.5f * settings.RotateAcc * t;
    } else {
        rotateSpeed = 0.f;
    }
    anchor->setRotation(anchor->getRotation() * turnZ(-t * rotateSpeed));
    // The tumbling factor: single while speeding up or down, double at full speed, none at rest.
    const float m = mixerState == SpinUp || mixerState == SpinDown   ? 1.f
                    : mixerState == Running || mixerState == Failing ? 2.f
                                                                     : 0.f;
    for (MixingFood& food : foods) {
        viz::scene::ISceneNode* root = food.object->getRootNode();
        const vector3df e = food.axis * (t * food.spin * m);
        quaternion step(e.X, e.Y, e.Z);
        step.normalize();
        root->setRotation(root->getRotation() * step);
        if (mixerState == SpinUp || mixerState == Running) {
            vector3df p = root->getPosition();
            // Drifts the ingredient outwards by 0.8 percent a frame: x 10 becomes 10.08. One
            // exactly on the axis stays there. modifyFoodRadius then pulls back whatever has
            // passed the wall.
            p.X = static_cast<float>(static_cast<double>(p.X) * 1.008);
            p.Y = static_cast<float>(static_cast<double>(p.Y) * 1.008);
            root->setPosition(p);
            modifyFoodRadius(&food);
        }
    }
}

void Mixing::liftFood(long)
{
    const float v = speed / 100.f;
    for (MixingFood& food : foods) {
        float lift;
        // Below SpeedFast the fitted curve applies. Above it, overTime carries the ingredient from
        // its green height towards the rim: 0.6 with 250 of 500 ms gives 0.6 + 0.5 * 0.4 = 0.8.
        // Both branches give greenHeight at SpeedFast with overTime 0, so nothing jumps.
        if (speed < settings.SpeedFast)
            lift = food.curveA * v * v + food.curveB * v;
        else
            lift = food.greenHeight + static_cast<float>(overTime) / static_cast<float>(redLimit) *
                                          (1.f - food.greenHeight);
        viz::scene::ISceneNode* root = food.object->getRootNode();
        vector3df p = root->getPosition();
        // Each level adds 2.5: level 1 with a span of 40 and a lift of 0.5 gives 22.5, before
        // modifyFoodHeight limits it.
        p.Z = static_cast<float>(food.level) * 2.5f + span * lift;
        root->setPosition(p);
        modifyFoodHeight(&food);
    }
}

void Mixing::setFoodToAnchor()
{
    anchor->updateAbsolutePosition(false);
    for (MixingFood& food : foods) {
        viz::scene::ISceneNode* root = food.object->getRootNode();
        root->updateAbsolutePosition(false);
        // The offset is taken before addChild, because afterwards the absolute position depends on
        // the new parent.
        const vector3df rel = root->getAbsolutePosition() - anchor->getAbsolutePosition();
        anchor->addChild(root);
        root->setPosition(rel);
        modifyFoodRadius(&food);
    }
}

void Mixing::modifyFoodHeight(MixingFood* food)
{
    const float floor = static_cast<float>(food->level) * 2.5f;
    // An ingredient may not rise above the water, or above the sediment in a dry recipe. While
    // that surface is lower than the ingredient's level, the level is the limit: at completion 0,
    // level 1 still allows 2.5.
    float cap =
        settings.needWater ? span * completion * settings.FullHeight : sedimentRise * completion;
    if (cap < floor)
        cap = floor;
    viz::scene::ISceneNode* root = food->object->getRootNode();
    vector3df p = root->getPosition();
    const viz::core::aabbox3df& box = food->object->getBoundingBox(false);
    const float half = (box.MaxEdge.Z - box.MinEdge.Z) * 0.5f;
    if (p.Z > cap)
        p.Z = cap;
    // Tested last, so it wins over the cap: with a cap of 1 and a half height of 2 the ingredient
    // stands at 2 and does not sink through the bottom.
    if (p.Z < half)
        p.Z = half;
    root->setPosition(p);
}

void Mixing::modifyFoodRadius(MixingFood* food)
{
    viz::scene::ISceneNode* root = food->object->getRootNode();
    vector3df p = root->getPosition();
    const float r = std::sqrt(p.X * p.X + p.Y * p.Y);
    const viz::core::aabbox3df& box = food->object->getBoundingBox(false);
    const float d = (box.MaxEdge - box.MinEdge).getLength();
    // The wall is a straight line between the two radii, less the box diagonal over 2.2. Radii 10
    // and 14 give 12 at half height, and a diagonal of 4.4 leaves 10. An ingredient at (9, 12) is
    // 15 out and is scaled by 10/15 to (6, 8).
    const float allowed = bottomRadius + (topRadius - bottomRadius) * p.Z / span - d / 2.2f;
    if (allowed <= 0.f) {
        // A bowl narrower than the ingredient: it stands on the axis.
        p.X = p.Y = 0.f;
    } else if (r > allowed) {
        p.X *= allowed / r;
        p.Y *= allowed / r;
    } else {
        return;
    }
    root->setPosition(p);
}

void Mixing::updateSpeedBar()
{
    // The time allowed at full speed grows with the mixture, from 500 ms at the start to 750 at
    // half completion and 1000 at the end.
    redLimit = static_cast<int>(500.f + 500.f * completion);
    // At full speed the bar climbs from SpeedFast to 100 as overTime nears redLimit: 80 with 250
    // of 500 ms gives 90. Otherwise power sets it along a curve that starts slowly: power 0.5
    // gives about 32 of 80, and power 1 meets SpeedFast.
    if (mixerState == Running || mixerState == Failing)
        speed = settings.SpeedFast + static_cast<float>(overTime) * (100.f - settings.SpeedFast) /
                                         static_cast<float>(redLimit);
    else
        speed = settings.SpeedFast * static_cast<float>(std::pow(static_cast<double>(power), 1.3));
    // overTime can pass redLimit by part of a frame, which would put the bar above 100.
    speed = std::min(speed, 100.f);
    if (speedBarMovie) {
        // The bar reads whole percents.
        const swfplayer::as_value argument(std::round(static_cast<double>(speed)));
        speedBarMovie->InvokeASCallback("SLIDEBAR_SPEED", "setPercent", &argument, 1);
    }
}

void Mixing::updateProgress(long dt)
{
    // Once the game is over the run-down mixes no more.
    if (finished)
        return;
    const float a = static_cast<float>(dt) / settings.CompleteTime;
    // Strictly between the two speeds mixing runs at full rate; below SpeedSlow it runs at a
    // third, and only while pressed. At SpeedFast or above nothing is gained, so the player has to
    // pulse the switch.
    if (speed > settings.SpeedSlow && speed < settings.SpeedFast) {
        completion += a;
        chunkProgress += a;
    } else if (speed < settings.SpeedSlow && pressed) {
        completion += a / 3.f;
        chunkProgress += a / 3.f;
    }
    if (completion > 1.f) {
        for (MixingFood& food : foods)
            food.object->getRootNode()->setVisible(false);
        // The empty list is what tells the check further down that the mixture is done.
        foods.clear();
        completion = 1.f;
    }
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->setPercentMesureByHandred(static_cast<int>(completion * 100.f));
    if (foods.empty()) {
        setSwitchEnabled(false);
        pressed = false;
        m_EndState = 0;
        finished = true;
        return;
    }
    // Ingredients marked in an earlier frame vanish here. The index stays put after an erase,
    // since the next element has moved into its place.
    for (size_t i = 0; i < foods.size();) {
        if (foods[i].mixed) {
            foods[i].object->getRootNode()->setVisible(false);
            foods.erase(foods.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // The remaining ingredients close up: with LevelSize 4, the one that moves from index 4 to 3
    // drops from level 1 to level 0.
    for (size_t i = 0; i < foods.size(); ++i)
        foods[i].level = static_cast<int>(i) / settings.LevelSize;
    // One ingredient is used up for each share of progress: with 10 at the start, one goes
    // whenever chunkProgress passes 0.1.
    if (foodCount > 0 && chunkProgress > 1.f / static_cast<float>(foodCount)) {
        for (MixingFood& food : foods) {
            if (!food.mixed) {
                food.mixed = true;
                break;
            }
        }
        chunkProgress = 0.f;
    }
}

void Mixing::showFeedBack()
{
    const int t = now();
    if (nextFeedbackTime == 0 || t <= nextFeedbackTime || endTime != 0 || finished)
        return;
    // Progress is judged every 2500 ms by the gain since the last check. With a CompleteTime of
    // 40000, mixing at full rate gains 0.0625, a GREAT, and mixing at a third gains about 0.021, a
    // GOOD.
    nextFeedbackTime = t + 2500;
    if (speed < settings.SpeedFast) {
        const float d = completion - feedbackCompletion;
        if (d > 0.04f)
            great(nullptr, kPromptPos);
        else if (d > 0.02f)
            good(nullptr, kPromptPos);
    }
    // The baseline moves on even when the blender was too fast for a prompt, so that gain is not
    // credited later.
    feedbackCompletion = completion;
}

void Mixing::checkSoundStatus()
{
    if (pressed) {
        if (speed < settings.SpeedFast) {
            s_soundStatus[SFX_TOOL_BLENDER_LOOP] = true;
        } else {
            s_soundStatus[SFX_TOOL_BLENDER_LOOP] = false;
            s_soundStatus[SFX_TOOL_BLENDER_RED_ZONE_LOOP] = true;
        }
    } else {
        // After release the sounds step down with the speed: the red loop gives way to the normal
        // one below SpeedFast, and that one ends with the closing sound below SpeedSlow. The order
        // of the two tests lets one frame do both.
        if (speed < settings.SpeedFast && s_soundStatus[SFX_TOOL_BLENDER_RED_ZONE_LOOP]) {
            s_soundStatus[SFX_TOOL_BLENDER_RED_ZONE_LOOP] = false;
            s_soundStatus[SFX_TOOL_BLENDER_LOOP] = true;
        }
        if (speed < settings.SpeedSlow && s_soundStatus[SFX_TOOL_BLENDER_LOOP]) {
            minigame::playEffect(SFX_TOOL_BLENDER_END);
            s_soundStatus[SFX_TOOL_BLENDER_LOOP] = false;
        }
    }
    SoundPlayer* sound = hub()->m_SoundPlayer;
    if (!sound)
        return;
    // Only differences are acted on, so a loop that is already playing is not started again each
    // frame.
    for (const auto& wish : s_soundStatus) {
        const bool playing = sound->IsPlaying(wish.first, true);
        if (wish.second && !playing)
            sound->Play(wish.first, -1, 1.0f, 0);
        else if (!wish.second && playing)
            sound->Stop(wish.first);
    }
}

void Mixing::sfxCallback(const char* event)
{
    // Called with the event names of the blender's animation; other names and null are ignored.
    if (event && std::strcmp(event, "SFX_INGREDIENT_SOFT_DROP") == 0)
        minigame::playEffect(SFX_INGREDIENT_SOFT_DROP);
}

void Mixing::onEpilogueInit()
{
    // The pointers are tested because loading may have stopped before they were set.
    if (settings.needWater && sediment)
        sediment->getRootNode()->setVisible(false);
    if (mixer)
        mixer->stopAnim();
    setShown(bubbleBig, false);
    setShown(bubbleMedium, false);
    setShown(bubbleSmall, false);
    reduceWaterAlpha();
}

void Mixing::reduceWaterAlpha()
{
    GameObjectHandle part = mixer ? mixer->getSubObject("water-mesh-morpher") : GameObjectHandle();
    viz::scene::ISceneNode* mesh = part ? firstMesh(part->getRootNode()) : nullptr;
    viz::video::SMaterial* material =
        mesh && mesh->getMaterialCount() > 0 ? mesh->getMaterial(0) : nullptr;
    if (!material)
        return;
    // Values are written only where they differ, so a repeated call changes nothing.
    if (material->MaterialType != 32)
        material->setMaterialType(32);
    if (material->Param1 != 3.0f)
        material->setParam1(3.0f);
}

int Mixing::evaluateProgress()
{
    // The fraction is cut off, not rounded: 0.905 counts as 90.
    return static_cast<int>(completion * 100.f);
}

int Mixing::evaluateRank()
{
    const int p = evaluateProgress();
    // The limits are exclusive: 91 earns 3 but 90 only 2, and 30 or less earns 0.
    return p > 90 ? 3 : p > 60 ? 2 : p > 30 ? 1 : 0;
}
