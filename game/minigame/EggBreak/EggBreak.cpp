/*
 * Runs a game of cracking eggs on the rim of a bowl and opening them with two fingers. update
 * steps a state machine in which an egg is picked from the small bowl, swung, cracked and opened
 * or smashed, until none is left or the time is over. Within a state, step counts the phases, and
 * setState puts it back to zero. Dragging measures the swing and leaves its strength in
 * swingForce, which onEggPutDown turns into crack levels, points and the next state. The bar
 * follows barTarget separately, a little each frame. init must return 0 before the rest is used,
 * because the handlers take the scene nodes for granted.
 */
#include "game/minigame/EggBreak/EggBreak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/core/quaternion.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/input/TouchGesture.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/CSceneAnimatorTCA.h"
#include "game/sound/SoundPlayer.h"
#include "game/text/StringManager.h"

namespace
{

using viz::core::vector3df;

const viz::core::position2d<viz::s32> c_psShowPos(350, 180);
// Angles on the drag circle are in radians, measured from the X axis; an egg meets the rim at
// RimAngle, and pulling back makes its angle smaller.
const float RimAngle = 2.41f;
const float FullBackswing = 0.61f;
// In radians per second. Faster movement towards the rim is a swing, and slower movement sets its
// strength.
const float SwingSpeed = 0.2f;
const float YawTurn = 0.3f;
const float BoxRaise = 3.5f;
const int OpenTravel = 10;

enum Sound
{
    SFX_EGG_BREAK = 22,
    SFX_EGG_CRASH = 23,
    SFX_EGG_HIT_BOWL = 24,
    SFX_EGG_YOLK_DROP = 25
};

Application* hub()
{
    return Application::GetInstance();
}

viz::scene::ISceneManager* sceneManager()
{
    viz::ViriroreDevice* device = hub()->m_Device;
    return device ? device->getSceneManager() : nullptr;
}

using minigame::firstMesh;

//! The first mesh at or below the node of that name in the object.
viz::scene::ISceneNode* meshNamed(const GameObjectHandle& object, const char* name)
{
    viz::scene::ISceneNode* node = object->getRootNode()->getSceneNodeFromName(name);
    return firstMesh(node);
}

//! The pull of the backswing at angle a: 1.0 for a full 0.61 rad.
float pull(float a)
{
    // Halfway back, at 2.105, the pull is 0.305 / 0.61 = 0.5. At the rim or beyond it is 0, and
    // pulling back further than 0.61 gives more than 1.
    return a >= RimAngle ? 0.f : (RimAngle - a) / FullBackswing;
}

float safeAcos(float v)
{
    // Rounding can push a ratio such as (p.X - c.X) / R slightly past 1, where acos would return
    // NaN and spoil the angles built on it.
    return std::acos(std::max(-1.f, std::min(1.f, v)));
}

//! Layer 0 of the node's first material takes the named texture; with
//! identity, its texture transform is reset.
void setLayerTexture(viz::scene::ISceneNode* node, const std::string& name, bool identity)
{
    minigame::putTexture(node, name);
    viz::video::SMaterial* material =
        node && node->getMaterialCount() > 0 ? node->getMaterial(0) : nullptr;
    // The dirty flag goes with the matrix change; it marks the texture matrix as altered.
    if (identity && material && material->TextureLayer[0].TextureMatrix) {
        material->TextureLayer[0].TextureMatrix->makeIdentity();
        material->DirtyFlags |= viz::video::EMD_TEXTURE_MATRIX;
    }
}

void setShown(viz::scene::ISceneNode* node, bool shown)
{
    if (node)
        node->setVisible(shown);
}

} // namespace

Minigame* EggBreak::create()
{
    return new EggBreak();
}

EggBreak::EggBreak() : dragPlane(vector3df(0.f, 0.f, 0.f), vector3df(0.f, 1.f, 0.f))
{}

EggBreak::~EggBreak()
{
    // Gives up this object's own reference to the last animator.
    if (tcaAnimator)
        tcaAnimator->drop();
}

void EggBreak::setBarVisible(bool visible) const
{
    if (powerBarFx)
        utils::setRootVisible(*powerBarFx, visible);
}

void EggBreak::callHint(const char* method, const double* number) const
{
    // Without a HUD the hint exists but has no movie, and the calls then do nothing.
    const std::shared_ptr<DavevuVA>& movie = eggHint ? eggHint->getDavevuVA() : nullptr;
    if (!movie)
        return;
    if (number) {
        const swfplayer::as_value argument(*number);
        movie->InvokeASCallback("eggHint", method, &argument, 1);
    } else {
        movie->InvokeASCallback("eggHint", method, nullptr, 0);
    }
}

void EggBreak::setState(int state)
{
    // The handlers begin at step 0, so eggState and step must change together. The direct writes
    // of EggOver can leave step alone because that state has no handler.
    eggState = state;
    step = 0;
}

float EggBreak::clipProgress() const
{
    // Measured from animStartTick, which must be taken when the clip starts: start 200, length 400
    // and tick 240 give 0.1. A clip without length counts as done, so a phase waiting for it
    // cannot hang.
    const int length = eggObject->getCurrentAnimLength();
    if (length <= 0)
        return 1.f;
    return static_cast<float>(eggObject->getAnimTimlineTick() - animStartTick) /
           static_cast<float>(length);
}

int EggBreak::init()
{
    Minigame::init();
    barTarget = barShown = 0.f;
    const StringManager* strings = hub()->m_Strings;
    const char* text =
        strings ? strings->getString("INFO_NOT_HARD_ENOUGH", StringManager::Sheet(0)) : nullptr;
    // Without a translation the key itself is shown, so the string is usable in both cases.
    m_notHardEnough = text ? text : "INFO_NOT_HARD_ENOUGH";
    if (!hub()->m_Script || !hub()->m_GameObjects) {
        gameLog("EggBreak: no script or scene objects\n");
        return -1;
    }
    viz::scene::ISceneManager* smgr = sceneManager();
    // Kept so that update can make this camera active again when the game is over.
    savedCamera = smgr ? smgr->getActiveCamera() : nullptr;

    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        powerBarFx = hud->addWidgetToGame("SLIDEBAR_POWER", nullptr);
        // The bar shows what it holds from its first frame on: nothing yet.
        showPower(0);
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        eggHint = std::make_shared<HUDEggBreak>(hud->addWidgetToGame("eggHint", nullptr));
    } else {
        // The hint object exists even without a HUD, which lets init use eggHint below without a
        // null check.
        eggHint = std::make_shared<HUDEggBreak>();
    }

    ConfigTable config("EggBreak", "Game.Config");
    ConfigTable game("EggBreak", "Game");
    ConfigTable force("EggBreak", "Game.Force");
    ConfigTable egg("EggBreak", "Game.Resources.Egg");
    eggNumber = static_cast<int>(config.number("EggNumber", true));
    timeLimit = game.number("TimeLimit", false, timeLimit);
    forceSmall = force.number("Small", true);
    forceMedium = force.number("Medium", true);
    forcePerfect = force.number("Perfect", true);
    forceStrong = force.number("Strong", true);
    eggObject = egg.loadedObject("Name", true);
    const char* craze = game.text("EggCraze", true);
    // This text is copied before the ok() checks and so needs its own null test; the two animation
    // names wait until after them.
    crackedTexture = craze ? craze : "";
    const float count = game.number("EggCntInSmallBowl", true);
    ConfigTable anim("EggBreak", "Game.Resources.YelkAnim");
    ConfigTable anim2("EggBreak", "Game.Resources.YelkAnim2");
    const char* animName = anim.text("Name", true);
    const char* anim2Name = anim2.text("Name", true);
    traceRadius = game.number("EggTraceR", true);
    const float cx = game.number("EggTraceCX", false);
    const float cz = game.number("EggTraceCZ", false);
    if (!config.ok() || !game.ok() || !force.ok() || !egg.ok() || !anim.ok() || !anim2.ok())
        return -1;
    yolkAnimTexture = animName;
    yolkAnim2Texture = anim2Name;
    if (eggNumber < 1 || traceRadius <= 0.f) {
        gameLog("EggBreak: Game.Config.EggNumber %d or Game.EggTraceR %g out of range\n", eggNumber,
                static_cast<double>(traceRadius));
        return -1;
    }
    // Written as a negated comparison so that NaN fails as well. The bowl needs at least as many
    // eggs as are played, and the upper bound limits the node loop.
    if (!(count >= static_cast<float>(eggNumber)) || count > static_cast<float>(MaxEggNodes)) {
        gameLog("EggBreak: Game.EggCntInSmallBowl %g must hold %d eggs and at most %d\n",
                static_cast<double>(count), eggNumber, MaxEggNodes);
        return -1;
    }
    for (const std::string* name : {&crackedTexture, &yolkAnimTexture, &yolkAnim2Texture}) {
        // A name that fails the path check ends init before a texture is requested with it.
        if (!isSafeContentPath(name->c_str())) {
            gameLog("EggBreak: texture name \"%s\" refused\n", name->c_str());
            return -1;
        }
    }

    eggPointNode = eggObject->getRootNode()->getSceneNodeFromName("egg_Point");
    glowObject = eggObject->getSubObject("egg_glow");
    smallBowlNode = meshNamed(eggObject, "bowl_small");
    yolkNode = meshNamed(eggObject, "yelk");
    yolkPlaneNode = meshNamed(eggObject, "yelk_plan");
    smashNode = meshNamed(eggObject, "egg_smash");
    yolkPlane2Node = meshNamed(eggObject, "yelk_plan01");
    // The order matters: the glow object's mesh is looked up only after the object itself was
    // found.
    const char* missing = !eggPointNode                           ? "egg_Point"
                          : !glowObject                           ? "egg_glow"
                          : !firstMesh(glowObject->getRootNode()) ? "egg_glow's mesh"
                          : !smallBowlNode                        ? "bowl_small"
                          : !yolkNode                             ? "yelk"
                          : !yolkPlaneNode                        ? "yelk_plan"
                          : !smashNode                            ? "egg_smash"
                          : !yolkPlane2Node                       ? "yelk_plan01"
                                                                  : nullptr;
    if (missing) {
        gameLog("EggBreak: the egg scene has no %s\n", missing);
        return -1;
    }
    glowObject->getRootNode()->setVisible(false);

    yolkTextures.clear();
    const std::vector<std::string> yelk = game.texts("Yelk");
    // At most one texture per egg is kept. Fewer are enough, since a later yolk then keeps the
    // previous look.
    for (size_t i = 0; i < yelk.size() && i < static_cast<size_t>(eggNumber); ++i) {
        if (!isSafeContentPath(yelk[i].c_str())) {
            gameLog("EggBreak: texture name \"%s\" refused\n", yelk[i].c_str());
            return -1;
        }
        yolkTextures.push_back(yelk[i]);
    }
    if (yolkTextures.empty()) {
        gameLog("EggBreak: no Game.Yelk textures\n");
        return -1;
    }

    eggNodes.clear();
    const int n = static_cast<int>(count);
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "egg%d", i);
        viz::scene::ISceneNode* node = meshNamed(eggObject, name);
        if (!node) {
            gameLog("EggBreak: the egg scene has no %s\n", name);
            return -1;
        }
        // The last eggNumber nodes are played and the others hidden: with 6 in the bowl and 4 to
        // play, egg0 and egg1 vanish and egg2 to egg5 stay.
        if (i >= n - eggNumber)
            eggNodes.push_back(node);
        else
            node->setVisible(false);
    }

    setLayerTexture(yolkPlane2Node, yolkAnim2Texture, false);
    eggObject->setPosition(vector3df(0.f, 0.f, 0.f));
    dragPlane.setPlane(eggObject->getPosition(), vector3df(0.f, 1.f, 0.f));
    yolkNode->setVisible(false);
    smashNode->setVisible(false);
    yolkPlane2Node->setVisible(false);
    // Scaled to nothing rather than made invisible, because dragging switches this node's
    // visibility for its own purpose.
    eggPointNode->setScale(vector3df(0.f, 0.f, 0.f));
    traceCentre = eggObject->getPosition() + vector3df(cx, 0.f, cz);
    setBarVisible(false);
    callHint("reset", nullptr);
    if (eggHint->getDavevuVA())
        eggHint->getDavevuVA()->Update(0, false);
    eggsLeft = eggNumber;
    setState(EggStart);
    return 0;
}

void EggBreak::startGame()
{
    resetPrompt();
    // The limit is configured in seconds and passed on in milliseconds, so 30 becomes 30000.
    setTimeLimitation(static_cast<long>(timeLimit * 1000.f));
}

bool EggBreak::update(long dt)
{
    Minigame::update(dt);
    updatePowerBar(dt);
    // Milliseconds since the start, used to time the drag samples.
    clock += static_cast<float>(dt);
    // When a handler sets EggOver, this frame still returns false; the camera is restored and true
    // returned on the next one.
    if (eggState != EggOver) {
        updateEggState(dt);
        return false;
    }
    if (savedCamera)
        if (viz::scene::ISceneManager* smgr = sceneManager())
            smgr->setActiveCamera(savedCamera);
    minigame::stopArrow(5);
    minigame::stopArrow(4);
    return true;
}

void EggBreak::timeOver()
{
    // Hides both forms of the egg in hand, the one on egg_Point and the dragged one. An egg may
    // not have been picked yet, hence the null-tolerant helper.
    setShown(eggPointNode, false);
    setShown(currentEggNode, false);
    eggState = EggOver;
}

void EggBreak::onEpilogueInit()
{
    if (glowObject)
        glowObject->getRootNode()->setVisible(false);
    setBarVisible(false);
}

int EggBreak::uninit()
{
    Minigame::uninit();
    showPower(0);
    return 0;
}

int EggBreak::evaluateProgress()
{
    if (eggNumber <= 0)
        return 0;
    // Smashed eggs count as progress too, since they also raise brokenEggs. Three of four give 75,
    // and fractions are cut off.
    return static_cast<int>(
        static_cast<double>(static_cast<float>(brokenEggs) / static_cast<float>(eggNumber)) *
        100.0);
}

int EggBreak::evaluateRank()
{
    // A single smashed or unbroken egg drops the rank to 0, whatever the points.
    if (brokenEggs != eggNumber || smashes > 0)
        return 0;
    // With five eggs, five first-hit breaks give 25 points and rank 3, four of them plus a later
    // break give 22 and rank 2, and five later breaks give 10 and rank 1.
    return points > 24 ? 3 : points > 19 ? 2 : points > 9 ? 1 : 0;
}

void EggBreak::updateEggState(long)
{
    switch (eggState) {
    case EggStart:
        onStart();
        break;
    case EggInit:
        onEggInit();
        break;
    case EggReady:
        onEggReady();
        break;
    case EggPutDown:
        onEggPutDown();
        break;
    case EggBreaked:
        onEggBreaked();
        break;
    case EggAboveTheBowl:
        onEggAboveTheBowl();
        break;
    case EggSmashed:
        onEggSmashed();
        break;
    case EggFinish:
        onEggFinish();
        break;
    case EggAllDone:
        m_EndState = 0;
        eggState = EggOver;
        break;
    default:
        break;
    }
}

void EggBreak::onStart()
{
    if (step == 0) {
        // The glow waits for the scene's own clip to end. The phases each take at least a frame,
        // and the sequence is repeated for the next egg.
        if (!m_Scene || m_Scene->isAnimEnd())
            step = 2;
        return;
    }
    if (step == 2) {
        glowObject->getRootNode()->setVisible(true);
        if (viz::scene::ISceneNode* mesh = firstMesh(glowObject->getRootNode()))
            minigame::startBlink(mesh);
        step = 3;
        return;
    }
    setState(EggInit);
}

void EggBreak::onEggInit()
{
    // Repeated on each frame of this state, so the bar sinks to zero and the first drag sample
    // starts afresh.
    barTarget = 0.f;
    lastSampleTime = 0.f;
    if (step == 0) {
        bool picked = isNodeTouched(smallBowlNode);
        int dx = 0, dy = 0;
        viz::core::line2d<int> swipe;
        // A swipe counts as well as a tap, provided that it starts on the small bowl.
        if (!picked && DefaultTouchGesture.isSwipe(dx, dy, swipe))
            picked = lineHitsNode(GetActiveCameraLine(swipe.start.X, swipe.start.Y), smallBowlNode);
        if (!picked || eggNodes.empty())
            return;
        glowObject->getRootNode()->setVisible(false);
        // Cracks and hits are counted per egg, so a new one can again earn the first-hit bonus.
        crackLevel = prevCrackLevel = hitCount = 0;
        dragging = false;
        setLayerTexture(yolkPlaneNode, yolkAnimTexture, true);
        setLayerTexture(yolkPlane2Node, yolkAnim2Texture, true);
        // Taken from the back, so the egg with the highest number goes first.
        currentEggNode = eggNodes.back();
        eggNodes.pop_back();
        // Where the node rests relative to the egg object. The drag subtracts it to turn a point
        // on the plane into a position for the node, so it has to be measured before the node is
        // moved.
        eggOffset = currentEggNode->getAbsolutePosition() - eggObject->getAbsolutePosition();
        // Counted when the egg is picked, not when it is broken; the later "eggs left" tests
        // therefore mean eggs still in the bowl.
        --eggsLeft;
        currentEggNode->setRotation(viz::core::quaternion(0.f, 1.5707964f, 0.f));
        currentEggNode->setVisible(false);
        eggObject->playAnim("select", false);
        swingForce = 0.f;
        animStartTick = eggObject->getAnimTimlineTick();
        setBarVisible(true);
        step = 1;
        return;
    }
    if (step == 1) {
        // The egg in hand appears once a tenth of the select clip has played; the node from the
        // bowl was hidden when the clip began.
        if (clipProgress() >= 0.1f) {
            eggPointNode->setScale(vector3df(1.f, 1.f, 1.f));
            step = 2;
        }
        return;
    }
    if (eggObject->isAnimEnd()) {
        currentEggNode->setPosition(eggPointNode->getPosition());
        weakSwingReported = false;
        setState(EggReady);
        animStartTick = 0;
    }
}

void EggBreak::onEggReady()
{
    // dragging is still true on the frame after the finger lifts, which gives onEggDragging one
    // more call to notice the release and clean up.
    if (touching || dragging)
        onEggDragging();
}

void EggBreak::onEggBreaked()
{
    if (step == 0) {
        currentEggNode->setVisible(false);
        eggObject->playAnim("level2_kick", false);
        step = 1;
    } else if (step == 1) {
        if (eggObject->isAnimEnd()) {
            eggObject->playAnim("level2_moveup", false);
            step = 2;
        }
    } else if (eggObject->isAnimEnd()) {
        setState(EggAboveTheBowl);
        // The arrow belongs to the next state, which stops it when it has finished or when the
        // player opens the egg.
        if (HUDArrows* arrows = MenuHUDWidgets::s_arrow.get())
            arrows->showArrow(5, eggObject->getPosition() + vector3df(-12.f, 9.f, 17.f), true, 0.f,
                              0.f, 0.f);
    }
}

void EggBreak::onEggAboveTheBowl()
{
    HUDArrows* arrows = MenuHUDWidgets::s_arrow.get();
    if (step == 0) {
        if (!arrowHintDone && (!arrows || arrows->isAnimEnd(5))) {
            arrowHintDone = true;
            minigame::stopArrow(5);
        }
        if (!isOpeningGesture())
            return;
        if (arrows && !arrows->isAnimEnd(5))
            arrows->stopArrow(5);
        arrowHintDone = true;
        eggObject->playAnim("break", false);
        // The faster speed stays set on the object until onEggFinish puts it back to 1.
        eggObject->setAnimSpeedScale(1.5f);
        animStartTick = eggObject->getAnimTimlineTick();
        step = 1;
        minigame::playEffect(SFX_EGG_YOLK_DROP);
        const double one = 1.0;
        callHint("addEgg", &one);
        // Counted as soon as the gesture is recognised, so an egg still being emptied when time
        // runs out is included.
        ++brokenEggs;
    } else if (step == 1) {
        if (clipProgress() >= 0.5f) {
            // Our reference to the previous egg's animator is released before the pointer is
            // overwritten.
            if (tcaAnimator)
                tcaAnimator->drop();
            tcaAnimator = new CSceneAnimatorTCA("yelk_tca", 50, false);
            yolkPlaneNode->addAnimator(tcaAnimator);
            step = 2;
        }
    } else if (step == 2) {
        if (!tcaAnimator || tcaAnimator->isAnimEnd()) {
            // Raised first, so the first yolk uses texture 0 and the second texture 1.
            ++yolksInBowl;
            // A yolk past the list keeps the texture it has.
            if (yolksInBowl >= 1 && static_cast<size_t>(yolksInBowl) <= yolkTextures.size())
                setLayerTexture(yolkNode, yolkTextures[static_cast<size_t>(yolksInBowl - 1)],
                                false);
            yolkNode->setVisible(true);
            eggPointNode->setScale(vector3df(0.f, 0.f, 0.f));
            step = 3;
        }
    } else if (eggObject->isAnimEnd()) {
        setState(EggFinish);
    }
}

void EggBreak::onEggSmashed()
{
    if (step == 0) {
        smashNode->setVisible(true);
        yolkPlane2Node->setVisible(true);
        eggPointNode->setScale(vector3df(0.f, 0.f, 0.f));
        currentEggNode->setVisible(false);
        // The same pointer serves the yolk and the smash animators, so the earlier one is released
        // here too.
        if (tcaAnimator)
            tcaAnimator->drop();
        tcaAnimator = new CSceneAnimatorTCA("egg_smash_tca", 100, false);
        yolkPlane2Node->addAnimator(tcaAnimator);
        step = 1;
    } else if (step == 1) {
        if (!tcaAnimator || tcaAnimator->isAnimEnd()) {
            smashNode->setVisible(false);
            yolkPlane2Node->setVisible(false);
            eggObject->playAnim("smash_goutostart", false);
            step = 2;
        }
    } else if (eggObject->isAnimEnd()) {
        // A smashed egg is not replaced: the game goes on with those left in the bowl or ends.
        setState(eggsLeft > 0 ? EggStart : EggAllDone);
    }
}

void EggBreak::onEggFinish()
{
    if (step == 0) {
        step = 1;
    } else if (eggObject->isAnimEnd()) {
        // Undoes the 1.5 speed set when the egg was opened, before the next clip begins.
        eggObject->setAnimSpeedScale(1.0f);
        eggObject->playAnim("select_idle", false);
        setState(eggsLeft > 0 ? EggStart : EggAllDone);
    }
}

bool EggBreak::onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                            const TouchScreenBase::TouchMap& all)
{
    gameDebug("touch size = %ld\n", static_cast<long>(all.size()));
    // Touches in the top right corner are left out of the game; the corner's left edge depends on
    // the screen type.
    if (touch.x > (IsFW2() ? 420 : 377) && touch.y <= 47)
        return false;
    auto tracked = std::find_if(touches.begin(), touches.end(),
                                [&](const touchData& t) { return t.id == touch.touchId; });
    if (touch.phase == 0) {
        touching = true;
        // Phase 0 starts a touch, 2 moves it and 1 ends it. Two fingers at most are tracked, as
        // many as the opening gesture needs, and an id already in the list is not added twice.
        if (touches.size() < 2 && tracked == touches.end()) {
            touchData t;
            t.curX = t.startX = touch.x;
            t.curY = t.startY = touch.y;
            t.id = touch.touchId;
            touches.push_back(t);
        }
    } else if (touch.phase == 2) {
        touching = true;
        if (tracked != touches.end()) {
            tracked->curX = touch.x;
            tracked->curY = touch.y;
        }
    } else if (touch.phase == 1) {
        touching = false;
        if (tracked != touches.end())
            touches.erase(tracked);
    }
    return false;
}

viz::core::line3df EggBreak::GetActiveCameraLine(int x, int y) const
{
    return minigame::getActiveCameraLine(m_InvWorldTransform, x, y);
}

bool EggBreak::lineHitsNode(const viz::core::line3df& line, viz::scene::ISceneNode* node) const
{
    if (!node)
        return false;
    viz::core::aabbox3df box = node->getTransformedBoundingBox();
    // The box is brought into the space the camera line is expressed in, and then raised by 3.5
    // along Z to make the target easier to hit.
    m_InvWorldTransform.transformBox(box);
    box.MaxEdge.Z += BoxRaise;
    return box.intersectsWithLine(line);
}

bool EggBreak::isNodeTouched(viz::scene::ISceneNode* node) const
{
    int x = 0, y = 0;
    TouchScreenBase* screen = hub()->m_TouchScreen;
    if (!screen || !screen->isTap(x, y))
        return false;
    return lineHitsNode(GetActiveCameraLine(x, y), node);
}

void EggBreak::onEggDragging()
{
    const vector3df c = traceCentre;
    const float R = traceRadius;
    int x = 0, y = 0;
    TouchScreenBase* screen = hub()->m_TouchScreen;
    // The finger has gone, so the swing is dropped. The bar keeps the pull of the last sample, and
    // a sample angle of 0 marks that there is none.
    if (!screen || !screen->getCursor(x, y)) {
        dragging = false;
        swingForce = 0.f;
        lastSampleTime = 0.f;
        if (lastSampleAngle > 0.f)
            barTarget = pull(lastSampleAngle);
        lastSampleAngle = 0.f;
        return;
    }
    // Swaps the egg on egg_Point for the node that follows the finger; a hit swaps them back.
    eggPointNode->setVisible(false);
    currentEggNode->setVisible(true);
    dragging = true;
    animStartTick = 0;

    vector3df p = minigame::onPlane(dragPlane, GetActiveCameraLine(x, y));
    p.Y = c.Y;
    vector3df offset(p.X - c.X, 0.f, p.Z - c.Z);
    // The point is pushed onto the circle of radius R whatever the finger's distance. An offset of
    // exactly zero has no direction and stays at the centre.
    if (offset.getLengthSQ() > 0.f)
        offset.setLength(R);
    p = c + offset;
    const float a = safeAcos((p.X - c.X) / R);

    bool slow = true;
    // A sample time of 0 means no earlier sample; the first one counts as slow because it has no
    // speed yet.
    if (lastSampleTime == 0.f) {
        lastSampleAngle = a;
        lastSampleTime = clock;
    } else {
        // A sample in the same millisecond as the last one counts as slow.
        const float elapsed = clock - lastSampleTime;
        // Going from 2.0 to 2.2 in 20 ms is 10 radians per second, a swing. Pulling back gives a
        // negative speed and so counts as slow.
        const float speed = elapsed > 0.f ? (a - lastSampleAngle) * 1000.f / elapsed : 0.f;
        lastSampleAngle = a;
        lastSampleTime = clock;
        slow = speed <= SwingSpeed;
    }
    bool hit = false;
    if (slow) {
        // The force is fixed at the last slow sample, the point where the swing sets off. Resting
        // at 1.8 stores 1.0, and the fast samples that follow leave it alone until the rim is
        // reached.
        swingForce = barTarget = pull(a);
        weakSwingReported = false;
    } else if (a >= RimAngle) {
        if (swingForce > forceSmall) {
            hit = true;
            weakSwingReported = false;
        } else {
            // A fast arrival with too little force also counts as a hit and so costs the first-hit
            // bonus, but its sound and message come once until a slow sample or a real hit resets
            // the flag.
            ++hitCount;
            if (!weakSwingReported) {
                weakSwingReported = true;
                minigame::playEffect(SFX_EGG_HIT_BOWL);
                bad(m_notHardEnough.c_str(), c_psShowPos);
            }
            barTarget = 0.f;
        }
    }

    // Past the rim the egg is drawn at the rim instead of passing through it; the angle used for
    // the hit is not changed.
    if (a > RimAngle)
        p = vector3df(c.X + R * std::cos(RimAngle), p.Y, c.Z + R * std::sin(RimAngle));
    vector3df rest = eggPointNode->getPosition() - c;
    rest.Y = 0.f;
    if (rest.getLengthSQ() > 0.f)
        rest.setLength(R);
    const vector3df r = c + rest;
    vector3df m = (r + p) * 0.5f - c;
    m.Y = 0.f;
    // The angle between the egg's rest direction and its present one: the midpoint of two points
    // on a circle lies R * cos(half the angle) from the centre. At 60 degrees apart it is 0.866 R
    // away, and K is twice 30 degrees.
    const float K = 2.f * safeAcos(m.getLength() / R);
    // Back at its rest place K is 0 and the yaw is 1.5708 - 0.3 = 1.2708; the further the egg is
    // from there, the smaller the yaw.
    const float yaw = 1.5707964f - K - YawTurn;
    viz::core::quaternion turn(0.f, std::sin(yaw / 2.f), 0.f, std::cos(yaw / 2.f));
    turn.normalize();
    currentEggNode->setRotation(turn);
    currentEggNode->setPosition(p - eggOffset);
    currentEggNode->updateAbsolutePosition(false);

    // swingForce is left as it is, since onEggPutDown reads it on the next frame. Clearing the
    // samples makes the next drag start anew.
    if (hit) {
        eggPointNode->setVisible(true);
        currentEggNode->setVisible(false);
        lastSampleAngle = 0.f;
        lastSampleTime = 0.f;
        if (dragging) {
            dragging = false;
            setState(EggPutDown);
        }
    }
}

void EggBreak::updatePowerBar(long)
{
    const float gap = barShown - barTarget;
    if (gap > -0.001f && gap < 0.001f)
        return;
    // A quarter of the gap is closed per frame, whatever its length: towards 1 the bar shows 25,
    // 43, then 57 percent. The small tolerance above ends the movement.
    barShown += (barTarget - barShown) * 0.25f;
    showPower(static_cast<int>(barShown * 100.f));
}

void EggBreak::showPower(int percent) const
{
    if (powerBarFx) {
        const swfplayer::as_value value(static_cast<double>(percent));
        powerBarFx->InvokeASCallback("SLIDEBAR_POWER", "setPercent", &value, 1);
    }
}

void EggBreak::onEggPutDown()
{
    prevCrackLevel = crackLevel;
    // Lets the bar settle on the force of this hit before swingForce is cleared.
    if (swingForce != barTarget)
        barTarget = swingForce;
    // Tested from the strongest down, so a hit adds the level of the highest limit it reaches.
    // Levels add up over an egg's hits: three small ones make 3 and break it.
    if (swingForce >= forceStrong)
        crackLevel += 5;
    else if (swingForce >= forcePerfect)
        crackLevel += 3;
    else if (swingForce >= forceMedium)
        crackLevel += 2;
    else if (swingForce >= forceSmall)
        crackLevel += 1;
    ++hitCount;
    swingForce = 0.f;
    // What counts is the gain of this hit, not the total. Only a strong hit adds 5 and smashes; an
    // egg at level 2 that gains 3 also reaches 5 but breaks cleanly.
    if (crackLevel - prevCrackLevel > 4) {
        showFeedback(EvalBad, false, false);
        ++points;
        ++brokenEggs;
        ++smashes;
        minigame::playEffect(SFX_EGG_CRASH);
        setState(EggSmashed);
        setBarVisible(false);
    } else if (crackLevel == 0) {
        eggObject->playAnim("level0_idle1", false);
        bad(m_notHardEnough.c_str(), c_psShowPos);
        setState(EggReady);
        minigame::playEffect(SFX_EGG_HIT_BOWL);
    } else if (crackLevel < 3) {
        eggObject->playAnim("level0_kick1", false);
        setLayerTexture(currentEggNode, crackedTexture, false);
        // Cracked but not open: the state returns to EggReady for another swing, and crackLevel is
        // kept.
        bad(m_notHardEnough.c_str(), c_psShowPos);
        setState(EggReady);
        minigame::playEffect(SFX_EGG_HIT_BOWL);
    } else {
        // A break on the very first hit earns 5 points, a later one 2.
        const bool first = hitCount == 1;
        showFeedback(first ? EvalGreat : EvalGood, false, false);
        points += first ? 5 : 2;
        setBarVisible(false);
        minigame::playEffect(SFX_EGG_BREAK);
        setState(EggBreaked);
    }
}

bool EggBreak::isOpeningGesture() const
{
    // Both fingers have to be down, and their travel is measured from where they landed.
    if (touches.size() != 2)
        return false;
    const int d0x = touches[0].curX - touches[0].startX;
    const int d0y = touches[0].curY - touches[0].startY;
    const int d1x = touches[1].curX - touches[1].startX;
    const int d1y = touches[1].curY - touches[1].startY;
    int X = d1x, Y = d1x;
    if (d0x > d1x) {
        Y = d1y < d0y ? d0x : d1x;
    } else if (d0x < d1x) {
        X = d1y > d0y ? d0x : d1x;
    }
    // Horizontal travel decides; the vertical one just helps to choose between the fingers. If the
    // first finger moves 12 right and the second 12 left on a level, X is -12 and the egg opens.
    return X <= -OpenTravel || Y >= OpenTravel;
}

void EggBreak::showFeedback(Evaluation kind, bool, bool)
{
    if (kind == EvalGreat) {
        great(nullptr, c_psShowPos);
    } else if (kind == EvalGood) {
        good(nullptr, c_psShowPos);
    } else {
        resetPrompt();
        bad(nullptr, c_psShowPos);
        const double zero = 0.0;
        // Zero tells the hint about a smashed egg; an opened one is reported with 1 from
        // onEggAboveTheBowl.
        callHint("addEgg", &zero);
    }
}
