/*
 * Turns circling finger strokes into an angular speed and lets the contents advance through their
 * textures while that speed stays in a middle band. Setup reads the script tables, refuses values
 * that later code divides by, and measures the bowl in the game's own frame. The prologue then
 * steps through cinematic, water and idle animations, leaving the bowl frozen on its "move" clip,
 * whose frame stirring picks by speed. Each stirring frame samples the touch, computes speed and
 * progress, updates the slider, judges the band and lastly moves the ramp that the next frame's
 * slider reads. Progress and rank are derived from the accumulated stirring and the elapsed
 * seconds.
 */
#include "game/minigame/Stirring/Stirring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/os.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/sound/SoundPlayer.h"
#include "game/text/StringManager.h"
#include "swf/script/as_value.h"

namespace
{

using viz::core::vector3df;

// Offset from the whisk object's origin to the point that has to meet the finger. placeWhisk
// subtracts it, so the origin lands beside the touched spot and the handle point on it.
const vector3df c_vWiskHandle(-5.0f, -1.5f, 1.0f);
const viz::core::position2d<viz::s32> kPromptPos(360, 160);
const float Pi = 3.14159265f;
// Compared with the number of chips asked for, not the number cloned. As setShakeBowl asks for two
// at a time, five calls get through in one game.
const int MaxChips = 10;

enum Sound
{
    SFX_TOOL_WHISK_LOOP = 18,
    SFX_TOOL_WHISK_WOBBLE_LOOP = 20
};

Application* hub()
{
    return Application::GetInstance();
}

viz::video::IVideoDriver* driver()
{
    viz::ViriroreDevice* device = hub()->m_Device;
    return device ? device->getVideoDriver() : nullptr;
}

using minigame::firstMesh;
using minigame::putTexture;

void stopSound(int id)
{
    if (SoundPlayer* sound = hub()->m_SoundPlayer)
        sound->Stop(id);
}

//! atan2(-y, x) in degrees within [0, 360).
float angleOf(const float p[2])
{
    // Y is negated, so the angle grows clockwise in the bowl's x-y plane: the point (0, 1) gives
    // -90, which becomes 270.
    float a = std::atan2(-p[1], p[0]) * 180.f / Pi;
    if (a < 0.f)
        a += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360 in float; wrapping it to 0 keeps the
    // result below 360.
    return a >= 360.f ? a - 360.f : a;
}

//! The plane z = height.
viz::core::plane3df level(float height)
{
    return viz::core::plane3df(vector3df(0.f, 0.f, 1.f), -height);
}

// Falls back to the key itself when there is no string table or no entry, so the prompts have text
// either way.
std::string localised(const char* key)
{
    const StringManager* strings = hub()->m_Strings;
    const char* text = strings ? strings->getString(key, StringManager::Sheet(0)) : nullptr;
    return text ? text : key;
}

} // namespace

Minigame* Stirring::create()
{
    return new Stirring(nullptr);
}

Stirring::Stirring(void*)
{}

Stirring::~Stirring() = default;

void Stirring::setupScenario(Director* director)
{
    director->useScenarioWithPrologue(this);
}

// Returns before touching the bowl or tool when loading fails, since their handles may still be
// empty then. With a cinematic the bowl starts hidden and showObject brings it back once the
// cinematic has ended.
int Stirring::init()
{
    Minigame::init();
    // Discards 0 to 31 random numbers, chosen by the low five bits of the clock, so the engine's
    // random sequence starts at a different place from one run to another.
    for (int i = static_cast<int>(std::time(nullptr) & 31); i > 0; --i)
        viz::os::Randomizer::rand();
    if (!loadResources())
        return -1;
    SetContentTexture(contentIndex);
    if (cinematicObject)
        bowlObject->getRootNode()->setVisible(false);
    toolState = 0;
    toolObject->playAnim("idle", false);
    return 0;
}

// Works in stages: read settings, refuse bad ones, find the scene parts, measure the bowl, then
// collect the chips. Later methods use the handles and divisors checked here without testing them
// again, so a part or number they rely on needs its check here too.
bool Stirring::loadResources()
{
    GameObjectManager* objects = hub()->m_GameObjects;
    if (!hub()->m_Script || !objects || !driver()) {
        gameLog("Stirring: no script, scene objects or video driver\n");
        return false;
    }
    m_tooSlow = localised("INFO_TOO_SLOW");
    m_tooFast = localised("INFO_TOO_FAST");
    sceneObject = m_Scene;
    ConfigTable game("Stirring", "Game");
    ConfigTable config("Stirring", "Game.Config");
    maxSpeed = game.number("BOWL_CONTENTS_MAX_SPEED", true, maxSpeed);
    changeResistance =
        game.number("BOWL_CONTENTS_TEXTURE_CHANGE_RESISTANCE", true, changeResistance);
    radiusModifier = game.number("BOWL_RADIUS_MODIFIER", true, radiusModifier);
    speedSlowFps = game.number("SPEED_SLOW_FPS", true, speedSlowFps);
    speedFastFps = game.number("SPEED_FAST_FPS", true, speedFastFps);
    fadeRate = game.number("SPEED_FADERATE", false, fadeRate);
    speedSlow = 0.3f;
    speedFast = 0.85f;
    bowlObject = game.loadedObject("bowl", true);
    cinematicObject = config.loadedObject("cinematic", false);
    const char* water = config.text("water_pic", false);
    contentTextures = config.texts("bowl_contents");
    const char* dummy = game.text("Dummy", true);
    toolObject = game.loadedObject("tool", true);
    const char* blink = game.text("WhiskBlink", true);
    if (!game.ok() || !config.ok())
        return false;
    // These values are divisors later: the maximum speed for the bowl's frame and the ramp, the
    // resistance for the texture index, the two FPS limits for the slider. Writing the tests as
    // negations also refuses NaN, which fails every comparison.
    if (!(maxSpeed > 0.f) || !(changeResistance > 0.f) || !(speedSlowFps > 0.f) ||
        !(speedFastFps > speedSlowFps)) {
        gameLog("Stirring: BOWL_CONTENTS_MAX_SPEED, BOWL_CONTENTS_TEXTURE_CHANGE_RESISTANCE and "
                "SPEED_SLOW_FPS must be above 0 and SPEED_FAST_FPS above SPEED_SLOW_FPS\n");
        return false;
    }
    // Progress divides by the number of textures less one, and stirStep may show texture 1 early,
    // so a single texture would break both.
    if (contentTextures.size() < 2) {
        gameLog("Stirring: Game.Config.bowl_contents needs two textures at least\n");
        return false;
    }
    if (water && !isSafeContentPath(water)) {
        gameLog("Stirring: texture name \"%s\" refused\n", water);
        return false;
    }
    for (const std::string& name : contentTextures) {
        if (!isSafeContentPath(name.c_str())) {
            gameLog("Stirring: texture name \"%s\" refused\n", name.c_str());
            return false;
        }
    }
    contentCount = static_cast<int>(contentTextures.size());

    // Picks where prologueUpdate enters its steps: 0 plays the cinematic first, 5 goes straight to
    // the bowl's idle animation.
    prologueStep = cinematicObject ? 0 : 5;
    bowlObject->playAnim("idle", false);
    GameObjectHandle waterPart = bowlObject->getSubObject("water");
    if (water) {
        // Without a cinematic, a water picture moves the start back from 5 to 2, so that the water
        // steps are not skipped. With a cinematic the steps reach 2 by themselves.
        if (prologueStep == 5)
            prologueStep = 2;
        waterTexture = water;
        // Both parts are demanded here because prologueUpdate dereferences them with no check of
        // its own.
        if (!waterPart || !bowlObject->getSubObject("water_PIVOT")) {
            gameLog("Stirring: the bowl has no water or water_PIVOT\n");
            return false;
        }
    } else if (waterPart) {
        waterPart->getRootNode()->setVisible(false);
    }

    dummyNode = getSceneNode("Dummy");
    GameObjectHandle bowlPart = bowlObject->getSubObject("t_6_bowl");
    contentsObject = bowlObject->getSubObject("rice06");
    blinkObject = toolObject->getSubObject(blink);
    // Names the first thing lacking. The order matters: a mesh is looked up only after the object
    // that holds it is known to exist.
    const char* missing = !dummyNode                                  ? dummy
                          : !bowlPart                                 ? "t_6_bowl"
                          : !contentsObject                           ? "rice06"
                          : !firstMesh(contentsObject->getRootNode()) ? "rice06's mesh"
                          : !blinkObject                              ? blink
                          : !firstMesh(blinkObject->getRootNode())    ? "the whisk blink's mesh"
                                                                      : nullptr;
    if (missing) {
        gameLog("Stirring: no %s\n", missing);
        return false;
    }
    // The absolute transforms must be current before the bounding box is read, or the bowl would
    // be measured at an outdated place.
    bowlObject->getRootNode()->updateAbsolutePosition(true);
    // The bowl is measured in the game's own frame, whose z is the bowl's
    // axis however the station turns it in the kitchen.
    viz::core::aabbox3df box = bowlPart->getTransformedBoundingBox(false);
    m_InvWorldTransform.transformBox(box);
    bowlBoxMin = box.MinEdge;
    bowlBoxMax = box.MaxEdge;
    bowlCentreX = (bowlBoxMin.X + bowlBoxMax.X) * 0.5f;
    bowlCentreY = (bowlBoxMin.Y + bowlBoxMax.Y) * 0.5f;
    // Half the box's width in x plus the script's modifier: a box 40 wide with a modifier of -2
    // gives a radius of 18. The y extent plays no part, so the bowl is taken as round.
    bowlRadius = radiusModifier + 0.5f * (bowlBoxMax.X - bowlBoxMin.X);

    // The contents turn about the bowl's axis from the pose they are laid in.
    contentsPose = contentsObject->getRootNode()->getRotation();
    contentsAngle = 0.f;
    speed = 0.f;
    firstSample = true;
    for (const std::string& name : contentTextures)
        driver()->getTexture(name.c_str());
    if (cinematicObject) {
        // The cinematic is started and paused at once, so it waits until onIntroInit resumes it.
        cinematicObject->playAnim(0, false);
        cinematicObject->pauseAnim();
        SetContentTexture(0);
    }
    stirred = 0.f;
    firstMesh(blinkObject->getRootNode())->setVisible(false);

    chips.templates.clear();
    // Chips are numbered from Chip_01 upwards and the search stops at the first number without an
    // entry or name: with 01, 02 and 04 present, only two are loaded. An entry naming an object
    // that doesn't exist fails the whole load instead.
    for (long i = 1; i < 100; ++i) {
        char path[48];
        std::snprintf(path, sizeof path, "%s.Resources.Chip_%02ld", "Game", i);
        ConfigTable chip("Stirring", path);
        const char* name = chip.exists() ? chip.text("Name", false) : nullptr;
        if (!name)
            break;
        GameObjectHandle object = objects->getObject(name);
        if (!object) {
            gameLog("Stirring: no chip object \"%s\"\n", name);
            return false;
        }
        // Templates stay hidden and serve only as sources for cloning; makeChips makes the copies
        // visible.
        object->getRootNode()->setVisible(false);
        chips.templates.push_back(object);
    }
    return true;
}

viz::scene::ISceneNode* Stirring::getSceneNode(const char* key)
{
    ConfigTable game("Stirring", "Game");
    const char* name = game.text(key, false);
    if (!name || !sceneObject)
        return nullptr;
    GameObjectHandle part = sceneObject->getSubObject(name);
    return part ? part->getRootNode() : nullptr;
}

// An index out of range is ignored and leaves both index and texture as they were. Otherwise the
// two change together, and stirStep relies on contentIndex to tell which stage has been reached.
void Stirring::SetContentTexture(int index)
{
    if (index < 0 || index >= static_cast<int>(contentTextures.size()))
        return;
    contentIndex = index;
    putTexture(contentsObject->getRootNode(), contentTextures[static_cast<size_t>(index)]);
}

void Stirring::startGame()
{
    resetPrompt();
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
        sliderFx = hud->addWidgetToGame("SLIDEBAR_SPEED", nullptr);
    }
    // The slider movie exists only if the HUD supplied it, so this test also covers a missing HUD.
    // Setting 0 agrees with sliderShown, which starts at 0 and makes setPercent skip unchanged
    // values.
    if (sliderFx) {
        const swfplayer::as_value zero(0.0);
        sliderFx->InvokeASCallback("SLIDEBAR_SPEED", "setPercent", &zero, 1);
        sliderFx->Update(1, false);
    }
    // The same limit in two units: seconds for the rank and getPercentage, milliseconds for the
    // timer. Change both together.
    timeLimitSec = 60;
    setTimeLimitation(60000);
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->setPercentMesureByHandred(0);
}

void Stirring::onIntroInit()
{
    if (cinematicObject)
        cinematicObject->resumeAnim();
}

void Stirring::showObject()
{
    if (!bowlObject->getRootNode()->isVisible())
        bowlObject->getRootNode()->setVisible(true);
    if (!toolObject->getRootNode()->isVisible())
        toolObject->getRootNode()->setVisible(true);
}

// Runs one step per call and returns true only from step 6, when the bowl's idle animation has
// ended. Steps 0 and 1 are entered only if there is a cinematic, which is why step 1 uses it
// unchecked.
bool Stirring::prologueUpdate(long)
{
    switch (prologueStep) {
    case 0:
        prologueStep = 1;
        break;
    case 1:
        if (cinematicObject->isAnimEnd()) {
            showObject();
            cinematicObject->getRootNode()->setVisible(false);
            prologueStep = 2;
        }
        break;
    case 2:
        if (!waterTexture.empty()) {
            bowlObject->getSubObject("water")->getRootNode()->setVisible(true);
            putTexture(bowlObject->getSubObject("water_PIVOT")->getRootNode(), waterTexture);
            bowlObject->playAnim("start_idle", false);
        }
        prologueStep = 3;
        break;
    case 3:
        if (!waterTexture.empty())
            bowlObject->playAnim("start_move", false);
        prologueStep = 4;
        break;
    case 4:
        // Without water, steps 2 to 4 just pass through; with it, step 4 waits for "start_move" to
        // end before hiding the water.
        if (waterTexture.empty()) {
            prologueStep = 5;
        } else if (bowlObject->isAnimEnd()) {
            bowlObject->getSubObject("water")->getRootNode()->setVisible(false);
            prologueStep = 5;
        }
        break;
    case 5:
        bowlObject->playAnim("idle", false);
        prologueStep = 6;
        break;
    case 6:
        if (bowlObject->isAnimEnd()) {
            // Makes "move" the current clip but holds it on its first frame. stirStep takes the
            // clip's start and length from whatever is current, so playing another animation on
            // the bowl later would upset the speed display.
            bowlObject->playAnim("move", true);
            bowlObject->jumpToAndStopAnim(bowlObject->getCurrentAnimStart());
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// The tool goes from state 0 (waiting to be picked up) through 2 (pick-up animation) to 1
// (stirring), and only state 1 reaches stirStep. Returns true when time has run out or the last
// texture is reached.
bool Stirring::update(long dt)
{
    const viz::u32 started = Application::getRealTick();
    Minigame::update(dt);
    elapsed += static_cast<float>(dt) / 1000.f;
    if (toolState == 0 && !firstFrameDone) {
        firstFrameDone = true;
        // Starts the blink and arrow 7 once, on the first frame the tool waits. The mesh needs no
        // null test because loadResources refuses a blink object without one.
        viz::scene::ISceneNode* mesh = firstMesh(blinkObject->getRootNode());
        mesh->setVisible(true);
        minigame::startBlink(mesh);
        if (HUDArrows* arrows = MenuHUDWidgets::s_arrow.get())
            arrows->showArrow(7, vector3df(-1000.f, -1000.f, -1000.f), true, 0.f, 0.f, 0.f);
    }
    if (timeIsOver) {
        stopSound(SFX_TOOL_WHISK_LOOP);
        return true;
    }
    bool over = false;
    TouchScreenBase* screen = hub()->m_TouchScreen;
    if (toolState == 0) {
        int x = 0, y = 0;
        // A touch counts only after the idle animation has ended, and only if the ray under the
        // finger crosses the tool's freshly updated box.
        if (toolObject->isAnimEnd() && screen && screen->getCursor(x, y)) {
            toolObject->getRootNode()->updateAbsolutePosition(true);
            if (toolObject->getTransformedBoundingBox(false).intersectsWithLine(
                    minigame::cameraRay(x, y))) {
                firstMesh(blinkObject->getRootNode())->setVisible(false);
                minigame::stopArrow(7);
                toolState = 2;
                toolObject->playAnim("move", false);
            }
        }
    } else if (toolState == 2) {
        if (toolObject->isAnimEnd()) {
            toolState = 1;
            toolObject->playAnim("idle_end", false);
            if (HUDArrows* arrows = MenuHUDWidgets::s_arrow.get())
                arrows->showArrow(0, vector3df(0.f, 0.f, 8.f), true, 0.f, 0.f, 0.f);
            // Remembers that arrow 0 is up, so that the first stirring touch takes it down exactly
            // once.
            rotateArrowShown = true;
        }
    } else if (toolState == 1) {
        over = stirStep(dt);
    }
    const viz::u32 took = Application::getRealTick() - started;
    if (took > 19)
        gameDebug("func end %ldms:\n", static_cast<long>(took));
    return over;
}

// Builds the rotation from the loaded pose and the total angle each time instead of adding to the
// current rotation, so rounding errors don't pile up in the quaternion.
void Stirring::turnContents()
{
    contentsObject->setRotation(viz::core::quaternion(0.f, 0.f, contentsAngle * Pi / 180.f) *
                                contentsPose);
}

void Stirring::placeWhisk()
{
    const viz::core::line3df ray =
        minigame::getActiveCameraLine(m_InvWorldTransform, cursorX, cursorY);
    // The middle of the bowl's box, shifted by a fixed offset. Its z also sets the whisk's height,
    // so the finger moves the whisk in x and y only.
    const vector3df c = (bowlBoxMin + bowlBoxMax) * 0.5f - vector3df(3.0f, 3.5f, 2.0f);
    // The whisk goes where the finger points over the contents, the level
    // the stir is read at; lower down the finger's ray runs far behind it.
    const vector3df hit = minigame::onPlane(level(bowlBoxMax.Z), ray);
    float dx = hit.X - c.X, dy = hit.Y - c.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Beyond the rim the offset is shortened along its own direction: with a radius of 20, an
    // offset of (30, 40) has length 50 and becomes (12, 16). The whisk then slides round the rim
    // instead of leaving the bowl.
    if (length > bowlRadius && length > 0.f) {
        dx *= bowlRadius / length;
        dy *= bowlRadius / length;
    }
    toolObject->setPosition(
        vector3df(c.X + dx - c_vWiskHandle.X, c.Y + dy - c_vWiskHandle.Y, c.Z - c_vWiskHandle.Z));
}

bool Stirring::stirStep(long dt)
{
    const int now = static_cast<int>(Application::getTick());
    TouchScreenBase* screen = hub()->m_TouchScreen;
    touching = screen && screen->getCursor(cursorX, cursorY);
    // A touch in the top right corner of the screen doesn't count as stirring and is treated like
    // a lifted finger.
    if (touching && cursorX > (IsFW2() ? 420 : 377) && cursorY <= 47)
        touching = false;

    if (!touching) {
        hasSample = false;
        // After the finger lifts, the contents coast on the last speed, which shrinks by fadeRate
        // each frame: at 0.9, a speed of 10 turns them by 9, then 8.1, until it falls to 0.001.
        if (std::fabs(inertia) > 0.001f) {
            inertia *= fadeRate;
            contentsAngle += inertia;
            turnContents();
        }
        soundChannels.playlSoundInChannel(0, 0);
        stopSound(SFX_TOOL_WHISK_LOOP);
        stopSound(SFX_TOOL_WHISK_WOBBLE_LOOP);
        previousPoint[0] = previousPoint[1] = 0.f;
    } else {
        if (rotateArrowShown) {
            rotateArrowShown = false;
            minigame::stopArrow(0);
        }
        if (contentIndex < contentCount - 1) {
            const vector3df hit = minigame::onPlane(
                level(bowlBoxMax.Z),
                minigame::getActiveCameraLine(m_InvWorldTransform, cursorX, cursorY));
            const float p[2] = {hit.X - bowlCentreX, hit.Y - bowlCentreY};
            // The first touch sets both points alike, so its angle change is 0 rather than a jump
            // from the origin.
            if (firstSample) {
                firstSample = false;
                previousPoint[0] = currentPoint[0] = p[0];
                previousPoint[1] = currentPoint[1] = p[1];
            } else {
                previousPoint[0] = currentPoint[0];
                previousPoint[1] = currentPoint[1];
                currentPoint[0] = p[0];
                currentPoint[1] = p[1];
            }
            hasSample = true;
        }
    }

    if (hasSample) {
        placeWhisk();
        float delta = angleOf(currentPoint) - angleOf(previousPoint);
        // Takes the shorter way round where the angle wraps: from 350 to 10 the difference is
        // -340, corrected to 20. A stroke of more than half a turn in one frame is therefore read
        // as going the other way.
        if (delta > 180.f)
            delta -= 360.f;
        else if (delta < -180.f)
            delta += 360.f;
        if (std::fabs(delta) > 0.001f) {
            soundChannels.playlSoundInChannel(0, SFX_TOOL_WHISK_LOOP);
        } else {
            soundChannels.playlSoundInChannel(0, 0);
            stopSound(SFX_TOOL_WHISK_WOBBLE_LOOP);
        }
        samples.emplace_back(now, delta);
        size_t first = 0;
        // Drops samples older than 350 ms but keeps at least the newest, so samples[first] is
        // valid below.
        while (first + 1 < samples.size() && samples[first].first < now - 350)
            ++first;
        const int span = now - samples[first].first;
        // A short history is divided by its span plus 100 ms. This avoids dividing by zero on the
        // first sample, where the window is 100, and damps the speed of a stroke just begun.
        const int window = span >= 250 ? 350 : span + 100;
        float sum = 0.f;
        for (size_t i = first; i < samples.size(); ++i)
            sum += samples[i].second;
        samples.erase(samples.begin(), samples.begin() + static_cast<long>(first));
        // Speed is degrees per 40 ms over the window: 35 degrees in 350 ms gives 4. The sign keeps
        // the direction, and the clamp below holds it within maxSpeed either way.
        speed = 40.f * sum / static_cast<float>(window);
        speed = std::max(-maxSpeed, std::min(maxSpeed, speed));
        const float size = std::fabs(speed);
        // Only speeds from 30 to 85 percent of the maximum add to the progress. Long frames count
        // for more, up to threefold: one of 60 ms counts double, while one under 30 ms still
        // counts as a full one.
        if (size >= maxSpeed * 0.3f && size <= maxSpeed * 0.85f) {
            const float f = std::max(1.f, std::min(3.f, static_cast<float>(dt) / 30.f));
            stirred += size * f;
        }
        travel += size;
        const float floor = changeResistance * static_cast<float>(contentIndex);
        if (stirred <= floor)
            stirred = floor;
        // Percent of the way to the last texture: with three textures, a resistance of 500 and 250
        // stirred, it is 25. The HUD is told only when the whole number rises.
        const float q = stirred * 100.f / (static_cast<float>(contentCount - 1) * changeResistance);
        if (static_cast<int>(q) > static_cast<int>(shownProgress)) {
            shownProgress = q;
            if (MenuHUDWidgets::s_progress)
                MenuHUDWidgets::s_progress->setPercentMesureByHandred(static_cast<int>(q));
        }
    } else {
        speed = 0.f;
    }

    shakeSign = -shakeSign;
    contentsAngle += speed;
    if (touching)
        inertia = speed;
    turnContents();
    const int start = bowlObject->getCurrentAnimStart();
    const float length = static_cast<float>(bowlObject->getCurrentAnimLength());
    // Shows speed as a frame of the bowl's clip: with length 30, maximum 10 and speed 5 it is the
    // start plus 15.
    bowlObject->jumpToAndStopAnim(start + static_cast<int>(length / maxSpeed * std::fabs(speed)));
    const int i = std::min(contentCount - 1, static_cast<int>(stirred / changeResistance));
    // Enough movement at any speed shows the second texture early, as a first sign of change.
    // contentIndex stays 0, so neither progress nor the end of the game is affected.
    if (travel > 750.f && i == 0) {
        putTexture(contentsObject->getRootNode(), contentTextures[1]);
    } else if (i != contentIndex) {
        SetContentTexture(i);
    }
    // Reaching the last texture ends the game: the bowl returns to its first frame, the whisk
    // sound stops, and the true result passes through update.
    if (contentIndex == contentCount - 1) {
        bowlObject->jumpToAndStopAnim(bowlObject->getCurrentAnimStart());
        m_EndState = 0;
        soundChannels.playlSoundInChannel(0, 0);
        stopSound(SFX_TOOL_WHISK_LOOP);
        return true;
    }

    const float r = static_cast<float>(rampValue);
    // Maps the ramp value to the slider so that the FPS limits fall on 0.3 and 0.85. With limits
    // of 20 and 60, a ramp of 10 gives 0.15, 40 gives 0.575, and 80 is cut to 1.
    if (r < speedSlowFps) {
        sliderValue = r * 0.3f / speedSlowFps;
    } else if (r <= speedFastFps) {
        sliderValue =
            0.3f + (std::fabs(r) - speedSlowFps) * (0.85f - 0.3f) / (speedFastFps - speedSlowFps);
        if (r < 0.f)
            sliderValue = -sliderValue;
    } else {
        sliderValue = std::max(-1.f, std::min(1.f, r * 0.85f / speedFastFps));
    }
    setPercent(sliderValue);
    if (hasSample)
        judgeBand(dt, now);
    // The ramp moves last, so the slider and the judgement above used the value left by the frame
    // before.
    updateRamp();
    return false;
}

// Judges the slider value, which trails the finger because of the ramp, rather than the raw speed.
// Leaving the band on either side cancels the reward countdown and the streak.
void Stirring::judgeBand(long dt, int now)
{
    const float a = std::fabs(sliderValue);
    SoundPlayer* sound = hub()->m_SoundPlayer;
    if (a > 0.85f) {
        inBandStreak = false;
        rewardDeadline = 0;
        if (sound && !sound->IsPlaying(SFX_TOOL_WHISK_WOBBLE_LOOP, true))
            sound->Play(SFX_TOOL_WHISK_WOBBLE_LOOP, -1, 1.0f, 0);
        // Strength of the shake, from 0 at 85 percent of maxSpeed to 0.6 at full speed, with a
        // sign that flips every frame: for a maximum of 10 and a speed of 9.25 it is 0.3 either
        // way.
        const float s =
            std::fabs((std::fabs(speed) - maxSpeed * 0.85f) / (maxSpeed - maxSpeed * 0.85f)) *
            0.6f * static_cast<float>(shakeSign);
        setShakeBowl(s, s);
        fastTime += static_cast<int>(dt);
        if (fastTime > 1000) {
            fastTime = 0;
            bad(m_tooFast.c_str(), kPromptPos);
        }
    } else if (a < 0.3f) {
        rewardDeadline = 0;
        inBandStreak = false;
        slowTime += static_cast<int>(dt);
        if (slowTime > 1000) {
            slowTime = 0;
            bad(m_tooSlow.c_str(), kPromptPos);
        }
    } else {
        // Zero means no countdown is running. Entering the band at 10000 allows a reward after
        // 12500, and each reward starts another 2500 ms.
        if (rewardDeadline == 0)
            rewardDeadline = now + 2500;
        if (now > rewardDeadline) {
            // The first reward of the game is a great one, as are repeated rewards without leaving
            // the band. After a break the next one is only good.
            if (inBandStreak || firstReward) {
                firstReward = false;
                great(nullptr, kPromptPos);
            } else {
                good(nullptr, kPromptPos);
            }
            inBandStreak = true;
            rewardDeadline = now + 2500;
        }
    }
}

// Turns the speed fraction into a target from 0 to 100, with 0.3 and 0.85 falling on the two FPS
// limits, then moves rampValue towards it by at most rampStep. At a step of 3, going from 0 to 40
// takes 14 frames; min and max stop it overshooting.
void Stirring::updateRamp()
{
    const double v = std::fabs(static_cast<double>(speed) / static_cast<double>(maxSpeed));
    const double slow = speedSlowFps, fast = speedFastFps;
    double t;
    if (v < 0.3)
        t = v / 0.3 * slow;
    else if (v <= 0.85)
        t = slow + (v - 0.3) / (0.85 - 0.3) * (fast - slow);
    else
        t = fast + (v - 0.85) / (1 - 0.85) * (100.0 - fast);
    rampTarget = static_cast<int>(t);
    if (rampTarget > rampValue)
        rampValue = std::min(rampTarget, rampValue + rampStep);
    else if (rampTarget < rampValue)
        rampValue = std::max(rampTarget, rampValue - rampStep);
}

// Stretches the value to the slider's own scale, where the band spans 40 to 80 percent: 0.3 gives
// 40, 0.85 gives 80 and 1 gives 100. The movie is called only when the whole percent changes.
void Stirring::setPercent(float value)
{
    const float a = std::fabs(value);
    float position;
    if (a <= 0.3f)
        position = a * 0.4f / 0.3f * 100.f;
    else if (a <= 0.85f)
        position = (0.4f + (a - 0.3f) * 0.4f / (0.85f - 0.3f)) * 100.f;
    else
        position = (0.8f + (a - 0.85f) * 0.2f / (1.f - 0.85f)) * 100.f;
    const int shown = static_cast<int>(position);
    if (shown == sliderShown)
        return;
    sliderShown = shown;
    if (sliderFx) {
        const swfplayer::as_value argument(static_cast<double>(shown));
        sliderFx->InvokeASCallback("SLIDEBAR_SPEED", "setPercent", &argument, 1);
    }
}

void Stirring::setShakeBowl(float x, float y)
{
    if (x == 0.f && y == 0.f)
        return;
    // Lets about one call in ten through, so chips fly now and then rather than on every frame
    // that is too fast. The arguments decide only whether there is a shake at all.
    if (std::rand() % 100 > 9)
        return;
    const vector3df centre = (bowlBoxMin + bowlBoxMax) * 0.5f;
    const int count = static_cast<int>(contentTextures.size());
    // Chips wear the next stage's texture, or the current one when there is no next.
    const int t = contentIndex + 1 < count ? contentIndex + 1 : contentIndex;
    chips.makeChips(
        2, centre, bowlRadius * 2.4f,
        contentTextures[static_cast<size_t>(std::max(0, std::min(t, count - 1)))].c_str());
}

void Stirring::CStirringChips::makeChips(long count, const vector3df& centre, float radius,
                                         const char* texture)
{
    // The request is counted before the limit is tested, so refused calls raise the count too.
    made += static_cast<int>(count);
    if (made > MaxChips || count <= 0 || templates.empty())
        return;
    GameObjectManager* objects = hub()->m_GameObjects;
    if (!objects)
        return;
    for (long n = 0; n < count; ++n) {
        std::srand(Application::getTick());
        // The last template is kept back; a single one serves alone.
        const size_t choices = templates.size() > 1 ? templates.size() - 1 : 1;
        const size_t k = static_cast<size_t>(std::rand()) % choices;
        GameObjectHandle copy = objects->clone(templates[k], nullptr);
        if (!copy)
            continue;
        // If the mesh, material, driver or texture is missing, the chip is still thrown, with the
        // look of its template.
        if (viz::scene::ISceneNode* mesh = firstMesh(copy->getRootNode()))
            if (mesh->getMaterialCount() > 0 && driver())
                if (viz::video::ITexture* tex = driver()->getTexture(texture))
                    mesh->getMaterial(0)->setTexture(0, tex);
        copy->getRootNode()->setVisible(true);
        // Angles run from 170 to 372 degrees, leaving out the arc between 12 and 170. Distances
        // run from 1 to just under 1.6 times the radius, at the centre's own height.
        const float angle = static_cast<float>(170 + std::rand() % 203) * Pi / 180.f;
        const float distance =
            (1.0f + static_cast<float>(std::rand() % 255) / 256.f * 0.6f) * radius;
        copy->setPosition(centre + vector3df(std::cos(angle), std::sin(angle), 0.f) * distance);
    }
}

// Only sets a flag, which makes the next update end the game. Arrow 7 may still be up if the whisk
// was never picked up.
void Stirring::timeOver()
{
    minigame::stopArrow(7);
    timeIsOver = true;
}

void Stirring::onEpilogueInit()
{
    stopSound(SFX_TOOL_WHISK_LOOP);
    stopSound(SFX_TOOL_WHISK_WOBBLE_LOOP);
}

// Holds the epilogue back until the whisk loop no longer reports as playing, asking it to stop
// again on each call.
bool Stirring::onEpilogueUpdate(long)
{
    SoundPlayer* sound = hub()->m_SoundPlayer;
    if (sound && sound->IsPlaying(SFX_TOOL_WHISK_LOOP, false)) {
        sound->Stop(SFX_TOOL_WHISK_LOOP);
        return false;
    }
    return true;
}

// Share of the time left, not of the work done: 15 seconds into a limit of 60 gives 75.
int Stirring::getPercentage()
{
    return static_cast<int>((static_cast<float>(timeLimitSec) - elapsed) /
                            static_cast<float>(timeLimitSec) * 100.f);
}

int Stirring::evaluateProgress()
{
    // Guards the division below for a game whose loading failed or never ran.
    if (contentCount < 2 || !(changeResistance > 0.f))
        return 0;
    // Progress counts the steps to the last texture.
    const float x = stirred / (static_cast<float>(contentCount - 1) * changeResistance);
    return x > 1.f ? 100 : static_cast<int>(x * 100.f);
}

// An unfinished game, or one with more bad marks than great and good together, ranks 0. Otherwise
// time decides: with 60 seconds, under 30 gives 3, under 45 gives 2, and anything slower gives 1.
int Stirring::evaluateRank()
{
    if (evaluateProgress() != 100)
        return 0;
    if (m_Score.m_Bad > m_Score.m_Great + m_Score.m_Good)
        return 0;
    const float limit = static_cast<float>(timeLimitSec);
    return elapsed < 0.5f * limit ? 3 : elapsed < 0.75f * limit ? 2 : 1;
}
