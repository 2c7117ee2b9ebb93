/*
 * Runs the dough game as a chain of states that update() advances: a tap picks up the rolling pin,
 * strokes shape the dough, a finger cuts it round, and a closing countdown fades it out. Touch
 * events and frames share the work: onTouchEvent() measures a stroke and sets strokeDirection and
 * strokeCap, and rollingStep() then grows the morph weights frame by frame until the cap clears
 * the direction again. Those weights are the score too, since progress, rank and the periodic
 * verdicts compare them with the script's destination weights. init() must succeed before anything
 * else runs, because the later code uses the objects, morph targets and settings without checking
 * them again.
 */
#include "game/minigame/KneadingAndRollingDough/KneadingAndRollingDough.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ViriroreDevice.h"
#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/SViewFrustum.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/BlinkAnimator.h"
#include "game/scene/SceneUtilities.h"
#include "game/sound/SND.h"

namespace
{

using viz::core::vector3df;

const char* const MorpherName = "objpolySurface1-mesh-morpher";
// Middle of a 480 by 320 screen, where the verdicts appear; sectorOf() measures its angles from
// the same point.
const viz::core::position2d<viz::s32> kCentre(240, 160);

Application* hub()
{
    return Application::GetInstance();
}

viz::scene::ISceneManager* sceneManager()
{
    viz::ViriroreDevice* device = hub()->m_Device;
    return device ? device->getSceneManager() : nullptr;
}

//! The loaded object named by the key of "Game"; empty, with a log line.
GameObjectHandle gameObject(const char* key)
{
    lua_State* L = hub()->m_Script;
    const char* name = L ? lunaGetString(L, "Game", key) : nullptr;
    GameObjectManager* objects = hub()->m_GameObjects;
    GameObjectHandle object = objects && name ? objects->getObject(name) : GameObjectHandle();
    if (!object)
        gameLog("KneadingAndRollingDough: no object for Game.%s\n", key);
    return object;
}

viz::scene::ISceneNode* firstMesh(viz::scene::ISceneNode* node)
{
    return node ? node->getSceneNodeFromType(viz::collada::ESNT_COLLADA_MESH) : nullptr;
}

//! The node's subtree under the board, at the place.
void underBoard(const GameObjectHandle& board, const GameObjectHandle& object,
                const vector3df& place)
{
    board->getRootNode()->addChild(object->getRootNode());
    object->setPosition(place);
}

//! Direction k brought into 1 to 8.
int wrap(int k)
{
    // One turn is added or taken at most, which is enough for a direction plus or minus 2: 0
    // becomes 8, -1 becomes 7 and 10 becomes 2.
    return k <= 0 ? k + 8 : k > 8 ? k - 8 : k;
}

} // namespace

Minigame* KneadingAndRollingDough::create()
{
    return new KneadingAndRollingDough();
}

// Returns a reference so that callers can read and write the weight in place. An index without a
// target yields the shared m_NoWeight, so a write there does not touch the mesh. Target 0 is the
// undeformed dough, and targets 1 to 8 belong to the stroke directions.
float& KneadingAndRollingDough::weight(int i)
{
    if (!doughMorpher || i < 0 || static_cast<viz::u32>(i) >= doughMorpher->Targets.size())
        return m_NoWeight;
    return doughMorpher->Targets[static_cast<viz::u32>(i)].Weight;
}

// Works in a fixed order: find the objects, check their parts, arrange the scene, then read the
// script's settings. A failure at any step returns -1.
int KneadingAndRollingDough::init()
{
    Minigame::init();
    lua_State* L = hub()->m_Script;
    if (!L || !hub()->m_GameObjects) {
        gameLog("KneadingAndRollingDough: no script or scene objects\n");
        return -1;
    }
    boardObject = gameObject("KneadingBoard");
    apertureObject = gameObject("Aperture");
    doughObject = gameObject("DoughAnimation");
    finalDoughObject = gameObject("DoughAnimation2");
    stickObject = gameObject("Stick");
    arrowObject = gameObject("Arrow");
    knifeObject = gameObject("Knife");
    knifeParticles[0] = gameObject("KnifeParticles");
    fingerParticles = gameObject("FingerParticles");
    if (!boardObject || !apertureObject || !doughObject || !finalDoughObject || !stickObject ||
        !arrowObject || !knifeObject || !knifeParticles[0] || !fingerParticles)
        return -1;

    // Every part the game needs, before anything is moved.
    auto* root = dynamic_cast<viz::collada::IRootSceneNode*>(doughObject->getRootNode());
    // The controller holds the weights, while the mesh node found under the same name below holds
    // the material that is faded at the end.
    doughMorpher = root ? root->findMorphMesh(MorpherName) : nullptr;
    GameObjectHandle morphPart = doughObject->getSubObject(MorpherName);
    viz::scene::ISceneNode* morphMesh = morphPart ? firstMesh(morphPart->getRootNode()) : nullptr;
    GameObjectHandle stickGlow = stickObject->getSubObject("stick_glow");
    GameObjectHandle emitter = fingerParticles->getSubObject("VizPCloud68-emitter");
    // The chain stops at the first part that is lacking, so later tests may rely on earlier ones,
    // as the target count does on doughMorpher not being null.
    const char* missing =
        !doughMorpher                                        ? "the dough's morph controller"
        : doughMorpher->Targets.size() < 9                   ? "the dough's 8 morph targets"
        : !morphMesh || morphMesh->getMaterialCount() == 0   ? "the dough's morphing mesh"
        : !apertureObject->getMeshNode(0)                    ? "the aperture's mesh"
        : !stickGlow || !firstMesh(stickGlow->getRootNode()) ? "stick_glow"
        : !emitter || emitter->getRootNode()->getMaterialCount() == 0 ? "VizPCloud68-emitter"
                                                                      : nullptr;
    if (missing) {
        gameLog("KneadingAndRollingDough: no %s\n", missing);
        return -1;
    }

    apertureObject->getRootNode()->setVisible(false);
    underBoard(boardObject, apertureObject, vector3df(0.f, 0.f, 0.2f));
    apertureBlinker = new BlinkAnimator();
    apertureObject->getMeshNode(0)->addAnimator(apertureBlinker);
    // Gives up the creator's reference and leaves the blinker to the node's animators. The kept
    // pointer is therefore good only until removeAnimators() runs in KneadRolling; only
    // KneadReady, which comes earlier, uses it.
    apertureBlinker->drop();

    doughObject->getRootNode()->setVisible(true);
    underBoard(boardObject, doughObject, vector3df(0.f, 0.f, 1.f));
    if (viz::scene::ISceneManager* smgr = sceneManager())
        smgr->addLightSceneNode(doughObject->getRootNode(), vector3df(-25.f, 25.f, 20.f),
                                viz::video::SColorf(1.f, 1.f, 1.f, 1.f), 100.f, -1);
    // Starts from the pure base shape, so progress begins at 0.
    weight(0) = 1.f;
    for (viz::u32 i = 1; i < doughMorpher->Targets.size(); ++i)
        doughMorpher->Targets[i].Weight = 0.f;
    doughMaterial = morphMesh->getMaterial(0);

    // The finished dough waits hidden at the same place as the morphing one, so that it can show
    // through when that one fades.
    finalDoughObject->getRootNode()->setVisible(false);
    underBoard(boardObject, finalDoughObject, vector3df(0.f, 0.f, 1.f));

    stickObject->playAnim("idle", false);
    stickObject->getRootNode()->setVisible(true);
    underBoard(boardObject, stickObject, vector3df(25.f, 0.f, 0.f));
    stickGlowBlinker = new BlinkAnimator();
    firstMesh(stickGlow->getRootNode())->addAnimator(stickGlowBlinker);
    stickGlowBlinker->drop();
    stickGlow->getRootNode()->setVisible(false);

    SetNodeToSelfIlluminated(boardObject->getRootNode());
    doughMaterial->setFlag(viz::video::EMF_LIGHTING, true);
    doughMaterial->setEmissiveColor(viz::video::SColor(255, 20, 20, 20));

    arrowObject->getRootNode()->setVisible(false);
    knifeObject->getRootNode()->setVisible(false);
    knifeObject->setEventsCallBack(callback);

    knifeParticles[0]->getRootNode()->setVisible(false);
    minigame::fixParticles(knifeParticles[0]);
    // Each sector needs its own effect, since cut marks stay visible together. The script's object
    // serves sector 0 and is cloned for the other 17, after its particles have been fixed.
    for (int i = 1; i < Sectors; ++i) {
        knifeParticles[static_cast<size_t>(i)] =
            hub()->m_GameObjects->clone(knifeParticles[0], nullptr);
        if (!knifeParticles[static_cast<size_t>(i)]) {
            gameLog("KneadingAndRollingDough: the knife particles cannot be copied\n");
            return -1;
        }
        knifeParticles[static_cast<size_t>(i)]->getRootNode()->setVisible(false);
        minigame::fixParticles(knifeParticles[static_cast<size_t>(i)]);
    }
    fingerParticles->getRootNode()->setVisible(false);
    // Without the depth test the finger's sparkle is not hidden by the dough or the board.
    emitter->getRootNode()->getMaterial(0)->setFlag(viz::video::EMF_ZBUFFER, false);

    trackedTouchId = -1;
    strokeDirection = -1;
    judgeTimer = 0.f;
    lastJudgedSum = 0.f;
    // KneadStart has no case in setState(), so this only records the state; the first update()
    // moves on to KneadReady.
    setState(KneadStart);

    struct SSetting
    {
        const char* Key;
        float* Value;
    };
    // These buffers must outlive the settings list, which keeps pointers to the key texts and does
    // not copy them.
    char destKeys[Directions][32];
    std::vector<SSetting> settings = {{"TimeLimit", &timeLimit},
                                      {"MaxWeight", &maxWeight},
                                      {"AddWeightEachRollingMax", &addWeightMax},
                                      {"AddWeightEachRollingMin", &addWeightMin},
                                      {"Attenuation", &attenuation},
                                      {"AddWeightSpeed1", &addWeightSpeeds[0]},
                                      {"AddWeightSpeed2", &addWeightSpeeds[1]},
                                      {"AddWeightSpeed3", &addWeightSpeeds[2]},
                                      {"JudgeTime", &judgeTime},
                                      {"JudgeGreat", &judgeGreat},
                                      {"JudgeGood", &judgeGood},
                                      {"JudgeBad", &judgeBad},
                                      {"RollingDistMin", &rollingDistMin},
                                      {"RollingDistMax", &rollingDistMax},
                                      {"RollingSpeedMin", &rollingSpeedMin},
                                      {"RollingSpeedMax", &rollingSpeedMax}};
    for (int i = 0; i < Directions; ++i) {
        std::snprintf(destKeys[i], sizeof(destKeys[i]), "DestWeight%d", i + 1);
        settings.push_back({destKeys[i], &destWeights[static_cast<size_t>(i)]});
    }
    // Every setting is required: the first one that cannot be read ends init() with its name in
    // the log.
    for (const SSetting& s : settings) {
        if (!lunaGetField(L, "Game", s.Key, 3, s.Value)) {
            gameLog("KneadingAndRollingDough: no Game.%s\n", s.Key);
            return -1;
        }
    }
    float destSum = 0.f;
    for (float d : destWeights)
        destSum += d;
    // The progress divides by both; without time strokes never start.
    if (!(destSum > 0.f) || rollingDistMax == 0.f || !(timeLimit > 0.f)) {
        gameLog("KneadingAndRollingDough: %s\n",
                !(destSum > 0.f)        ? "the destination weights sum to no more than 0"
                : rollingDistMax == 0.f ? "Game.RollingDistMax is 0"
                                        : "Game.TimeLimit is not above 0");
        return -1;
    }
    // Capped at one day, so that the limit in milliseconds, 86,400,000, still fits a 32-bit long.
    timeLimit = std::fmin(timeLimit, 86400.f);
    // Each direction starts with the largest gain; rollingDough() lowers it separately for every
    // direction used.
    addAmounts.fill(addWeightMax);
    cutDone.fill(false);
    return 0;
}

void KneadingAndRollingDough::startGame()
{
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    }
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
        progress->reset();
    // The script gives seconds, the game clock counts milliseconds.
    setTimeLimitation(static_cast<long>(timeLimit * 1000.f));
}

void KneadingAndRollingDough::callback(const char* text)
{
    gameDebug("---------------------------anim event : %s\n", text ? text : "");
    if (text && std::string(text) == "cut")
        MenuBase::playSound(SND::getSoundId("SFX_DOUGH_ROUND_CUT"));
}

// Does the work of entering a state and then records it. Leaving a state has no step of its own,
// so each case must also undo what earlier states left visible or blinking.
void KneadingAndRollingDough::setState(int state)
{
    const viz::video::SColor white(255, 255, 255, 255);
    GameObjectHandle stickGlow =
        stickObject ? stickObject->getSubObject("stick_glow") : GameObjectHandle();
    switch (state) {
    case KneadReady:
        apertureObject->getRootNode()->setVisible(true);
        apertureBlinker->start(white, 4, 2.f);
        stickGlow->getRootNode()->setVisible(true);
        stickGlowBlinker->start(white, -1, 2.f);
        break;
    // Ends both blinks and lays the pin on the dough. Removing the animators may free the
    // blinkers, so they must not be started after this.
    case KneadRolling:
        apertureObject->getMeshNode(0)->removeAnimators();
        stickObject->setPosition(vector3df(0.f, 0.f, 1.f));
        firstMesh(stickGlow->getRootNode())->removeAnimators();
        stickGlow->getRootNode()->setVisible(false);
        break;
    case KneadCutting:
        stickObject->getRootNode()->setVisible(false);
        knifeObject->getRootNode()->setVisible(true);
        knifeObject->playAnim("cut", false);
        arrowObject->getRootNode()->setVisible(true);
        arrowObject->playAnim("arrow_anim", true);
        break;
    // Reached from a finished cut or from timeOver() in an earlier state, so it hides the pin,
    // arrow, aperture and cut marks whichever of them are showing. The countdown is in
    // milliseconds.
    case KneadClosing:
        endTimer = 3000.f;
        stickObject->getRootNode()->setVisible(false);
        arrowObject->getRootNode()->setVisible(false);
        apertureObject->getRootNode()->setVisible(false);
        for (const GameObjectHandle& particles : knifeParticles) {
            if (particles)
                particles->getRootNode()->setVisible(false);
        }
        break;
    default:
        break;
    }
    doughState = state;
}

// Advances the state machine by one frame and returns true once KneadDone is reached, which ends
// the game.
bool KneadingAndRollingDough::update(long dt)
{
    switch (doughState) {
    case KneadStart:
        setState(KneadReady);
        break;
    case KneadReady: {
        int x = 0;
        int y = 0;
        TouchScreenBase* touches = hub()->m_TouchScreen;
        // Only the column from x 370 to 425 starts the rolling; the tap's height does not matter.
        if (touches && touches->isTap(x, y) && x > 369 && x <= 425)
            setState(KneadRolling);
        break;
    }
    case KneadRolling:
        rollingStep(dt);
        // Progress is truncated to a whole number, so 99.9 counts as 99 and rolling goes on until
        // the destinations are met.
        if (evaluateProgress() > 99)
            setState(KneadCutting);
        break;
    case KneadCutting:
        // Cutting has no other way to finish than all 18 sectors being marked, in whatever order
        // the finger reaches them.
        if (std::all_of(cutDone.begin(), cutDone.end(), [](bool done) { return done; })) {
            m_EndState = 0;
            setState(KneadClosing);
            // Readies the dough's material for the fade that KneadClosing drives through its first
            // parameter, starting fully shown at 1.
            doughMaterial->setMaterialType(32);
            doughMaterial->setParam1(1.f);
            finalDoughObject->getRootNode()->setVisible(true);
            // Must follow setState(), since the knife stays visible in KneadClosing until this
            // animation has ended.
            knifeObject->playAnim("takeup", false);
        }
        break;
    case KneadClosing:
        endTimer -= static_cast<float>(dt);
        if (endTimer < 0.f)
            setState(KneadDone);
        if (knifeObject->isAnimEnd())
            knifeObject->getRootNode()->setVisible(false);
        // The fade takes the first of the three seconds: 3000 ms left gives 1, 2500 gives 0.5, and
        // from 2000 down it stays 0 while the finished dough is shown.
        doughMaterial->setParam1(std::max(0.f, (endTimer - 2000.f) / 1000.f));
        fingerParticles->getRootNode()->setVisible(false);
        break;
    default:
        break;
    }
    return doughState == KneadDone;
}

void KneadingAndRollingDough::incGameTime(long dt)
{
    // The clock stops once the game is closing, so the time limit cannot run out during the final
    // fade.
    if (doughState <= KneadCutting)
        Minigame::incGameTime(dt);
}

void KneadingAndRollingDough::timeOver()
{
    // A closing already under way keeps its countdown; entering the state again would set it back
    // to 3000 ms.
    if (doughState != KneadClosing)
        setState(KneadClosing);
}

int KneadingAndRollingDough::evaluateProgress()
{
    float reached = 0.f;
    float wanted = 0.f;
    for (int i = 0; i < Directions; ++i) {
        const float d = destWeights[static_cast<size_t>(i)];
        // Each direction counts up to its own destination, so a surplus in one cannot make up for
        // another. With eight destinations of 10, a single weight of 30 adds only 10 of 80, which
        // is 12 percent after truncation.
        reached += std::min(d, weight(i + 1));
        wanted += d;
    }
    return wanted > 0.f ? static_cast<int>(reached * 100.f / wanted) : 0;
}

// A complete cut gives the top rank 3 regardless of progress. Otherwise the rolling decides: 80
// percent or more gives 2, 50 to 79 gives 1, less gives 0.
int KneadingAndRollingDough::evaluateRank()
{
    if (std::all_of(cutDone.begin(), cutDone.end(), [](bool done) { return done; }))
        return 3;
    const int progress = evaluateProgress();
    return progress > 79 ? 2 : progress > 49 ? 1 : 0;
}

// Input

int KneadingAndRollingDough::angleFrom(float vx, float vy, bool fromMinusY)
{
    // The arc cosine gives only 0 to 180 degrees, so the sign of the other component then picks
    // the half of the circle. A zero vector has no direction and counts as 0.
    const double length = std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy);
    if (length == 0.0)
        return 0;
    const double along = fromMinusY ? -vy / length : vx / length;
    // Rounding can push the quotient slightly past 1, where acos would return NaN, hence the
    // clamp.
    const double radians = std::acos(std::max(-1.0, std::min(1.0, along)));
    // The divisor lies a little under pi, so a right angle comes out as about 90.003 and truncates
    // to 90, not to 89.
    int degrees = static_cast<int>(radians * 180.0 / 3.1415);
    if (fromMinusY ? vx < 0.f : vy < 0.f)
        degrees = 360 - degrees;
    // 360 minus a truncated 0 would be 360, which must read as 0.
    return degrees % 360;
}

int KneadingAndRollingDough::directionOf(float vx, float vy)
{
    const int a = angleFrom(vx, vy, false);
    // Each direction covers 45 degrees centred on its axis: 0 to 22 gives 1, 23 gives 2, and 338
    // gives 9, which wrap() turns back into 1.
    return wrap(static_cast<int>(std::floor(a / 45.0 + 0.5 + 1.0)));
}

int KneadingAndRollingDough::sectorOf(int x, int y)
{
    const int a = angleFrom(static_cast<float>(x - 240), static_cast<float>(y - 160), true);
    // Sectors are 20 degrees wide and centred on their marks: 349 degrees gives 17, while 350
    // gives 18, which the remainder turns into 0. Distance from the centre plays no part.
    return static_cast<int>(std::floor(a / 20.0 + 0.5)) % Sectors;
}

// Follows one finger at a time through trackedTouchId, where -1 means none. Phase 0 begins a
// touch, 2 moves it and 1 ends it; moves and ends of other fingers are ignored.
bool KneadingAndRollingDough::onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                                           const TouchScreenBase::TouchMap&)
{
    const int x = touch.x;
    const int y = touch.y;
    switch (touch.phase) {
    case 0:
        if (doughState == KneadRolling) {
            // A new stroke must wait until time is left, the previous stroke has finished growing
            // and no finger is followed. Otherwise it would replace the direction and cap that
            // rollingStep() is still working towards.
            if (static_cast<float>(getCostTime()) < timeLimit * 1000.f && strokeDirection == -1 &&
                trackedTouchId == -1) {
                trackedTouchId = touch.touchId;
                strokeStartX = x;
                strokeStartY = y;
                moveCount = 0;
                moveDistances.fill(0.f);
            }
        } else if (doughState == KneadCutting) {
            if (trackedTouchId == -1) {
                trackedTouchId = touch.touchId;
                strokeStartX = x;
                strokeStartY = y;
            }
            // Cuts at the first contact too, so a mere tap marks its sector.
            enableParticlesByTouch(x, y);
            fingerParticles->getRootNode()->setVisible(true);
        }
        lastTouchX = x;
        lastTouchY = y;
        break;
    case 2:
        if (touch.touchId != trackedTouchId)
            break;
        if (doughState == KneadRolling) {
            const float dx = static_cast<float>(x - lastTouchX);
            const float dy = static_cast<float>(y - lastTouchY);
            ++moveCount;
            // Keeps the last three move lengths, oldest first. The stroke is released on the third
            // move, or sooner when their sum reaches rollingDistMax; a finger lifted before that
            // leaves the dough unchanged.
            moveDistances = {moveDistances[1], moveDistances[2], std::sqrt(dx * dx + dy * dy)};
            if (moveDistances[0] + moveDistances[1] + moveDistances[2] >= rollingDistMax ||
                moveCount == 3)
                stroke(x, y);
        } else if (doughState == KneadCutting) {
            enableParticlesByTouch(x, y);
        }
        lastTouchX = x;
        lastTouchY = y;
        break;
    case 1:
        if (touch.touchId != trackedTouchId)
            break;
        if (doughState == KneadCutting)
            fingerParticles->getRootNode()->setVisible(false);
        trackedTouchId = -1;
        lastTouchX = x;
        lastTouchY = y;
        break;
    default:
        break;
    }
    return false;
}

void KneadingAndRollingDough::stroke(int x, int y)
{
    const float vx = static_cast<float>(x - strokeStartX);
    const float vy = static_cast<float>(y - strokeStartY);
    const float length = std::sqrt(vx * vx + vy * vy);
    viz::core::quaternion turn(0.f, 0.f, 0.f, 1.f);
    if (length > 0.f) {
        const float ux = vx / length;
        const float uy = vy / length;
        // Builds the turn about Z from the unit direction by half-angle formulas, without
        // trigonometry. A stroke along +x makes m 0 and would divide by zero, so it gets the half
        // turn directly; one along -x gives m 2 and no turn at all.
        const float m = std::sqrt(2.f * (1.f - ux));
        turn = m > 0.f ? viz::core::quaternion(0.f, 0.f, -uy / m, m / 2.f)
                       : viz::core::quaternion(0.f, 0.f, 1.f, 0.f);
    }
    stickObject->setRotation(turn);
    stickObject->playAnim("anim", false);
    MenuBase::playSound(
        SND::getSoundId(std::rand() % 2 ? "SFX_TOOL_ROLLING_PIN_1" : "SFX_TOOL_ROLLING_PIN_2"));
    const float s = moveDistances[0] + moveDistances[1] + moveDistances[2];
    // Maps the stroke's length linearly to a speed, then clamps it. With distances 20 to 100 and
    // speeds 0.5 to 1.5, a length of 70 gives 0.5 + 50 * 1 / 100 = 1. The factor scales both the
    // pin's animation and the growth in rollingStep().
    speedFactor = rollingSpeedMin +
                  (s - rollingDistMin) * (rollingSpeedMax - rollingSpeedMin) / rollingDistMax;
    speedFactor = std::min(rollingSpeedMax, std::max(rollingSpeedMin, speedFactor));
    stickObject->setAnimSpeedScale(speedFactor);
    rollingDough(vector3df(vx, vy, 0.f));
    // Lets go of the finger, so the rest of its movement is ignored and the next stroke needs a
    // new touch.
    trackedTouchId = -1;
}

void KneadingAndRollingDough::rollingDough(const vector3df& v)
{
    // Setting the direction is what starts the growth in rollingStep().
    strokeDirection = directionOf(v.X, v.Y);
    float& amount = addAmounts[static_cast<size_t>(strokeDirection - 1)];
    strokeCap = weight(strokeDirection) + amount;
    // Repeated strokes in one direction gain less and less, down to addWeightMin: from 0.3 with
    // attenuation 0.1 and minimum 0.15, the gains are 0.3, 0.2, then 0.15. The cap above has
    // already used the amount before this reduction.
    amount -= attenuation;
    if (amount <= addWeightMin)
        amount = addWeightMin;
    if (strokeCap > maxWeight)
        strokeCap = maxWeight;
}

void KneadingAndRollingDough::rollingStep(long dt)
{
    // Chains the pin's animations: the stroke, the way back, then idle.
    if (stickObject->isAnimEnd("anim"))
        stickObject->playAnim("anim_back", false);
    if (stickObject->isAnimEnd("anim_back"))
        stickObject->playAnim("idle", false);
    const int k = strokeDirection;
    if (k != -1) {
        // The dough beside the stroke swells as well: for direction 1, directions 8 and 2 grow at
        // the second speed, 7 and 3 at the third. Only maxWeight limits them, not the stroke's
        // cap.
        for (int side : {-1, 1}) {
            float& near = weight(wrap(k + side));
            near = std::min(maxWeight, near + addWeightSpeeds[1] * speedFactor);
            float& far = weight(wrap(k + 2 * side));
            far = std::min(maxWeight, far + addWeightSpeeds[2] * speedFactor);
        }
        const float w = weight(k) + addWeightSpeeds[0] * speedFactor;
        // The frame that passes the cap sets the weight exactly to it and clears the direction,
        // which lets onTouchEvent() accept the next stroke.
        if (w > strokeCap) {
            weight(k) = strokeCap;
            strokeDirection = -1;
        } else {
            weight(k) = w;
        }
        if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
            progress->setPercentMesureByHandred(evaluateProgress());
    }
    // Verdicts come at intervals of judgeTime milliseconds and rate only the gain since the last
    // one. Weight beyond a destination adds nothing to the sum.
    judgeTimer += static_cast<float>(dt);
    if (judgeTimer >= judgeTime) {
        float sum = 0.f;
        for (int i = 0; i < Directions; ++i)
            sum += std::min(destWeights[static_cast<size_t>(i)], weight(i + 1));
        const float delta = sum - lastJudgedSum;
        if (delta > judgeGreat)
            great(nullptr, kCentre);
        else if (delta > judgeGood)
            good(nullptr, kCentre);
        else if (delta < judgeBad)
            bad(nullptr, kCentre);
        lastJudgedSum = sum;
        judgeTimer = 0.f;
    }
}

void KneadingAndRollingDough::enableParticlesByTouch(int x, int y)
{
    const int sector = sectorOf(x, y);
    // A sector is marked once, so passing over it again neither moves nor restarts its effect. The
    // mark is set before the dummy and the camera are looked up, so the cut counts even when no
    // effect can be placed.
    if (!cutDone[static_cast<size_t>(sector)]) {
        cutDone[static_cast<size_t>(sector)] = true;
        char name[32];
        // Sectors count from 0 but the knife's dummies from 1: sector 0 uses Dummy01 and sector 17
        // uses Dummy18.
        std::snprintf(name, sizeof(name), "Dummy%02d", sector + 1);
        if (GameObjectHandle dummy = knifeObject->getSubObject(name)) {
            vector3df p = dummy->getAbsolutePosition();
            // The dummy's position is in world space, while the effect is placed in the game's own
            // frame.
            m_InvWorldTransform.transformVect(p);
            const GameObjectHandle& particles = knifeParticles[static_cast<size_t>(sector)];
            particles->setPosition(p);
            particles->getRootNode()->setVisible(true);
        }
    }
    viz::scene::ISceneManager* smgr = sceneManager();
    viz::scene::ICameraSceneNode* camera = smgr ? smgr->getActiveCamera() : nullptr;
    if (!camera || !smgr->getSceneCollisionManager())
        return;
    const viz::core::line3df ray = minigame::cameraRay(x, y);
    const vector3df v = ray.end - ray.start;
    // The finger effect goes where the touch ray crosses the near plane, pushed 100 units further
    // along the ray, so it stays in view under the finger. The length test keeps a ray without
    // direction from being normalized.
    vector3df p = minigame::onPlane(
        camera->getViewFrustum()->planes[viz::scene::SViewFrustum::VF_NEAR_PLANE], ray);
    if (v.getLengthSQ() > 0.f)
        p += vector3df(v).normalize() * 100.f;
    m_InvWorldTransform.transformVect(p);
    fingerParticles->setPosition(p);
}
