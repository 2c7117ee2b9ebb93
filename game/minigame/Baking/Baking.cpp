/*
 * Runs the oven mini-game, in which the player turns a knob to the heat each fire on the bar asks
 * for. init() reads the config tables, deals the fires and joins oven, food and smoke; startGame()
 * then builds the HUD widgets. update() walks m_phase from 0 to 7, and once the door has closed
 * each frame also runs bakingStep(). The knob sets m_heat, which the judging, smoke, hum and food
 * state read. Judged fires feed m_progress, while late or lost ones shift the cooking time or
 * count as bad.
 */
#include "game/minigame/Baking/Baking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/quaternion.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/HUDProgress.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/HeatHelpers.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/scene/SceneUtilities.h"

namespace
{

using viz::core::vector3df;

const viz::core::position2d<viz::s32> kPrompt(240, 160);
//! Script times stay within a day.
const double kDay = 86400000.0;
// Entry i is the hum of heat i + 1, the order checkSoundStatus() relies on.
const char* const kHums[] = {"SFX_OVEN_HUM_LOOP_LOW", "SFX_OVEN_HUM_LOOP_MED",
                             "SFX_OVEN_HUM_LOOP_HIGH"};

Application* hub()
{
    return Application::GetInstance();
}

//! The node of the name under the object's root; null, with a log line.
viz::scene::ISceneNode* nodeIn(const GameObjectHandle& object, const char* name, const char* what)
{
    viz::scene::ISceneNode* node =
        object && name ? object->getRootNode()->getSceneNodeFromName(name) : nullptr;
    if (!node)
        gameLog("Baking: no node %s for %s\n", name ? name : "(none)", what);
    return node;
}

} // namespace

// Static because playSfx() is called without an object; init() sets it back to 1 for each game.
int Baking::ovenOpenTimes = 0;

Minigame* Baking::create()
{
    return new Baking();
}

Baking::Baking() = default;

Baking::~Baking() = default;

// Rules

int Baking::rankForBads(int bads)
{
    // No bad gives rank 3, one or two give 2, three or four give 1, and five or more give 0.
    return bads <= 0 ? 3 : bads <= 2 ? 2 : bads <= 4 ? 1 : 0;
}

// Appends count slices that start at the minimum and receive the rest of the total in random units
// of 1000. A total of 60000 in 8 slices of 5000 to 10000 leaves 20 units to deal, with room for 5
// in each slice. A total below count times the minimum deals nothing, so the slices stay at the
// minimum. On failure out is unchanged.
bool Baking::slice(std::vector<float>& out, float total, int count, float minimum, float maximum)
{
    if (count < 1 || count > MaxLevels)
        return false;
    const double units =
        (static_cast<double>(total) - count * static_cast<double>(minimum)) / 1000.0;
    // Each slice takes units while it is below the maximum; past this bound
    // the dealing would draw forever.
    const double room = std::ceil((static_cast<double>(maximum) - minimum) / 1000.0);
    if (units > 0 && std::ceil(units) > count * std::max(0.0, room))
        return false;
    const size_t first = out.size();
    out.insert(out.end(), static_cast<size_t>(count), minimum);
    // A fraction of a unit is dealt as a whole one, so 20.5 units make 21 rounds.
    for (int k = 0; k < units; ++k) {
        size_t i = 0;
        do {
            // A full slice is drawn again. The test comes before the addition, so a slice of 9500
            // with a maximum of 10000 may still end at 10500.
            i = first + static_cast<size_t>(std::rand() % count);
        } while (!(out[i] < maximum));
        out[i] += 1000.f;
    }
    for (size_t i = first; i < out.size(); ++i)
        gameDebug("vec[%d] is %f\n", static_cast<int>(i - first), static_cast<double>(out[i]));
    return true;
}

// Turns the slices into fires of kind 1 to 3, with no kind twice in a row. Each burns for the
// first two thirds of its slice: slices of 9000 and 6000 give a fire of 6000 at 0 and one of 4000
// at 9000. The list is therefore in ascending order of start, which updateLevel() needs.
std::list<Baking::LEVEL> Baking::schedule(const std::vector<float>& slices)
{
    std::list<LEVEL> levels;
    int prev = std::rand() % 3 + 1;
    double start = 0.0;
    for (float slice : slices) {
        int k = 0;
        do {
            k = std::rand() % 3 + 1;
        } while (k == prev);
        LEVEL level;
        level.length = static_cast<int>((2.0 * slice) / 3.0);
        level.start = static_cast<int>(start);
        level.fire = k;
        levels.push_back(level);
        start += slice;
        prev = k;
    }
    return levels;
}

// The last slice's empty third is taken off the total. With a total of 60000, a bar speed of 120
// and a last slice of 9000 this is 60000 + 4000 - 3000 = 61000. The first division is between
// integers and needs a non-zero speed, hence the lower limit of 1 in loadRules().
int Baking::totalTimeFor(int total, int barSpeed, float lastSlice)
{
    return static_cast<int>(total + (static_cast<float>(480000 / barSpeed) + lastSlice / -3.0));
}

bool Baking::loadRules()
{
    ConfigTable rules(m_Info.name.c_str(), "Game.Rules");
    if (!rules.require())
        return false;
    int total = 0;
    int down = 0;
    int up = 0;
    heat::wholeNumber(rules, "PunishOverTime", 0, kDay, m_punishOverTime);
    heat::wholeNumber(rules, "PunishLowerTime", 0, kDay, m_punishLowerTime);
    heat::wholeNumber(rules, "TotalTimes", 0, kDay, total);
    heat::wholeNumber(rules, "BarSpeed", 1, 480000, m_barSpeed);
    heat::wholeNumber(rules, "LevelCount", 1, MaxLevels, m_levelCount);
    heat::wholeNumber(rules, "DownBoard", 0, kDay, down);
    heat::wholeNumber(rules, "UpBoard", 0, kDay, up);
    // One test covers the reads above, and it must come before m_levelCount and m_barSpeed are
    // used.
    if (!rules.ok())
        return false;
    std::vector<float> slices;
    if (!slice(slices, static_cast<float>(total), m_levelCount, static_cast<float>(down),
               static_cast<float>(up))) {
        gameLog("Baking: the rules leave no room to deal %d fires\n", m_levelCount);
        return false;
    }
    m_levels = schedule(slices);
    // slice() succeeds only for a count of at least 1, so back() has an element.
    m_totalTime = totalTimeFor(total, m_barSpeed, slices.back());
    // A third of the game plus 2000 per state: 61000 gives 22333. Cooking without any adjustment
    // then ends in the third band, state 2, which takes the "Perfect" texture.
    for (int& duration : m_stateDuration)
        duration = static_cast<int>(m_totalTime / 3.0 + 2000.0);
    return true;
}

bool Baking::loadOven()
{
    ConfigTable oven(m_Info.name.c_str(), "Game.Oven");
    if (!oven.require())
        return false;
    m_oven.obj = oven.loadedObject("Obj", true);
    char key[32];
    // The order must match the pairs table in updateOven(): "CloseIdleAnim4" lands at index 3, the
    // change from heat 3 to heat 2.
    for (int i = 0; i < 5; ++i) {
        std::snprintf(key, sizeof(key), "CloseIdleAnim%d", i + 1);
        const char* clip = oven.text(key, true);
        // A missing text comes back as null, from which a std::string must not be built.
        m_oven.closeIdleAnim[i] = clip ? clip : "";
    }
    const char* open = oven.text("OpenAnim", true);
    const char* close = oven.text("CloseAnim", true);
    m_oven.openAnim = open ? open : "";
    m_oven.closeAnim = close ? close : "";
    m_oven.smallSmoke = oven.loadedObject("SmallSmoke", true);
    m_oven.normalSmoke = oven.loadedObject("NormalSmoke", true);
    m_oven.largeSmoke = oven.loadedObject("LargeSmoke", true);
    const char* button = oven.text("Button", true);
    if (!oven.ok())
        return false;
    m_oven.button = nodeIn(m_oven.obj, button, "the knob");
    return m_oven.button != nullptr;
}

// Needs the oven loaded first, because the food's place is a node of the oven object.
bool Baking::loadFood()
{
    ConfigTable food(m_Info.name.c_str(), "Game.Config.Food");
    if (!food.require())
        return false;
    m_food.obj = food.loadedObject("Obj", true);
    GameObjectHandle part =
        m_food.obj ? food.part(m_food.obj, "meshNode", true) : GameObjectHandle();
    // The index is the food state, so this order must follow the one stateFor() returns.
    static const char* const textureKeys[] = {"Fresh", "Normal", "Perfect", "Fume", "Singe"};
    for (int i = 0; i < 5; ++i) {
        const char* name = food.text(textureKeys[i], true);
        m_food.textures[i] = name ? name : "";
    }
    // Clip 0 is the idle, 1 the start and 7 the way out; 2 to 6 belong to the food states, which
    // updateFoodState() reaches as 2 + state.
    static const char* const clipKeys[] = {"IdleAnim",    "StartAnim", "FreshAnim", "NormalAnim",
                                           "PerfectAnim", "FumeAnim",  "SingeAnim", "MoveoutAnim"};
    for (int i = 0; i < 8; ++i) {
        const char* clip = food.text(clipKeys[i], true);
        m_food.clips[i] = clip ? clip : "";
    }
    if (!food.ok())
        return false;
    m_food.meshNode = part ? part->getRootNode() : nullptr;
    viz::scene::ISceneNode* mesh = minigame::firstMesh(m_food.meshNode);
    // A state change replaces the texture of this mesh, so one without a material could show none
    // of them.
    if (!mesh || mesh->getMaterialCount() == 0) {
        gameLog("Baking: the food's meshNode has no mesh\n");
        return false;
    }
    // A name outside the content refuses; one the driver cannot load shows none.
    for (int i = 0; i < 5; ++i) {
        if (!heat::safeName("Baking", m_food.textures[i].c_str()))
            return false;
        m_food.loaded[i] = heat::texture("Baking", m_food.textures[i].c_str());
    }
    ConfigTable game(m_Info.name.c_str(), "Game");
    const char* position = game.text("FoodPosition", true);
    if (!game.ok())
        return false;
    m_food.position = nodeIn(m_oven.obj, position, "the food");
    return m_food.position != nullptr;
}

// Returns -1 as soon as something needed is absent, before any object is moved or joined to
// another.
int Baking::init()
{
    Minigame::init();
    if (!hub()->m_GameObjects) {
        gameLog("Baking: no scene objects\n");
        return -1;
    }
    if (!loadOven() || !loadFood() || !loadRules())
        return -1;
    // Without a HUD the game still starts, but a HUD that lacks one of the three movies refuses
    // it.
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        for (const char* instance : {"Knob", "fireBar", "BakingProg"}) {
            if (!hud->findByInstanceName(instance)) {
                gameLog("Baking: no HUD movie holds %s\n", instance);
                return -1;
            }
        }
    }
    if (m_Scene) {
        if (GameObjectHandle cooker = m_Scene->getSubObject("induction_cooker"))
            heat::show(cooker, false);
    }

    // m_judge is 2 while waiting for a fire, 3 while a fire burns at the wrong heat within its
    // grace time, 1 once the fire is met, and 0 once it is lost.
    m_judge = 2;
    m_ovenTime = m_cookTime = m_cookAdjust = m_knobDelay = 0;
    m_heat = m_prevHeat = m_knobValue = m_phase = 0;
    m_dragStarted = m_finished = false;
    m_foodState = Fresh;
    // Differs from m_foodState, so the first baking step sets the texture and starts the clip.
    m_shownFoodState = None;
    m_progress = 0.f;
    m_progressStep = 1.f / static_cast<float>(m_levelCount);

    m_oven.obj->setPosition(vector3df(0.f, -10.f, 6.2f));
    m_oven.obj->stopAnim();
    OptimizeDynamic(m_oven.obj->getRootNode());

    // The food hangs under a node of the oven and so moves with the oven's clips; its position is
    // then zeroed relative to that node. The smoke is hung under the food in the same way.
    m_food.position->addChild(m_food.obj->getRootNode());
    heat::setFirstTexture(m_food.meshNode, m_food.loaded[Fresh]);
    m_food.obj->setPosition(vector3df(0.f, 0.f, 0.f));
    heat::show(m_food.obj, false);

    for (const GameObjectHandle* smoke :
         {&m_oven.smallSmoke, &m_oven.normalSmoke, &m_oven.largeSmoke}) {
        m_food.obj->getRootNode()->addChild((*smoke)->getRootNode());
        (*smoke)->setPosition(vector3df(0.f, 0.f, 1.f));
    }
    setSmoke();

    m_oven.obj->setEventsCallBack(playSfx);
    ovenOpenTimes = 1;
    return 0;
}

int Baking::uninit()
{
    const int result = Minigame::uninit();
    // Null when startGame() has not run.
    if (m_fireBar)
        m_fireBar->resetAllFire();
    return result;
}

void Baking::showWidget(const std::shared_ptr<HUDWidget>& widget, bool visible)
{
    if (widget && widget->getDavevuVA())
        utils::setRootVisible(*widget->getDavevuVA(), visible);
}

void Baking::startGame()
{
    resetPrompt();
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud)
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    // The progress display is shared with other screens, so it is emptied here and hidden until
    // the door has closed.
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get()) {
        progress->reset();
        showWidget(MenuHUDWidgets::s_progress, false);
    }
    if (hud)
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);

    m_knob = std::make_shared<HUDSwitchKnob>();
    m_fireBar = std::make_shared<HUDFireBar>();
    m_bakingCount = std::make_shared<HUDBakingCount>();
    if (hud) {
        // The listeners are how the movies answer: m_turnedOn ends phase 5, and m_fire tells
        // updateLevel() which fire is showing.
        m_knob->setDavevuVA(hud->addWidgetToGame("Knob", &m_knobListener));
        m_fireBar->setDavevuVA(hud->addWidgetToGame("fireBar", &m_fireBarListener));
        m_bakingCount->setDavevuVA(hud->addWidgetToGame("BakingProg", nullptr));
    }
    // Without its area the knob stays inert.
    if (!m_knob->readRect(CentreX, CentreY))
        gameLog("Baking: the knob movie has no KnobRect\n");
    m_knob->setKnob(0);
    m_knob->setHintVisible(false);
    m_fireBar->setFireBarSpeed(m_barSpeed);
    // The three widgets stay hidden until phase 2 ends.
    showWidget(m_knob, false);
    showWidget(m_fireBar, false);
    showWidget(m_bakingCount, false);
    m_bakingCount->setProgress(0.f);
}

// Frame

bool Baking::update(long dt)
{
    // A long frame counts as 100 at most, so a stall cannot carry the baking past several fires at
    // once.
    if (dt > 100) {
        gameDebug("lag dt = %d !!!!!!!!!!!!!!!!! let dt small\n", static_cast<int>(dt));
        dt = 100;
    }
    if (dt < 0)
        dt = 0;
    // The last touch is kept before the new one is read; updateKnob() turns the knob by the
    // difference between the two.
    m_wasTouching = m_touching;
    m_prevCursor[0] = m_cursor[0];
    m_prevCursor[1] = m_cursor[1];
    if (TouchScreenBase* touches = hub()->m_TouchScreen)
        m_touching = touches->getCursor(m_cursor[0], m_cursor[1]);
    else
        m_touching = false;

    // Phases 0, 1, 2 and 7 return early and so keep the oven's clock still while the door moves.
    // The others break out to bakingStep(), so fires already arrive while the knob waits for its
    // first turn in phase 3.
    switch (m_phase) {
    case 0:
        heat::play("SFX_OVEN_DOOR_OPEN");
        heat::show(m_food.obj, true);
        m_oven.obj->playAnim(m_oven.openAnim.c_str(), false);
        m_food.obj->playAnim(m_food.clips[1].c_str(), false);
        m_phase = 1;
        return m_finished;
    case 1:
        if (m_oven.obj->isAnimEnd()) {
            m_oven.obj->playAnim(m_oven.closeAnim.c_str(), false);
            m_phase = 2;
        }
        return m_finished;
    case 2:
        if (!m_oven.obj->isAnimEnd())
            return m_finished;
        m_food.obj->playAnim(m_food.clips[0].c_str(), false);
        showWidget(m_knob, true);
        if (m_knob)
            m_knob->setHintVisible(true);
        showWidget(m_bakingCount, true);
        showWidget(m_fireBar, true);
        showWidget(MenuHUDWidgets::s_progress, true);
        m_phase = 3;
        break;
    case 3:
        if (isTurned(dt)) {
            if (m_knob)
                m_knob->setHintVisible(false);
            m_phase = 4;
        }
        break;
    case 4:
        m_knobDelay += static_cast<int>(dt);
        // The knob movie is started once more than 200 has passed; frames of 16 reach that at the
        // thirteenth, with 208.
        if (m_knobDelay > 200) {
            if (m_knob)
                m_knob->turnOn();
            m_phase = 5;
        }
        break;
    case 5:
        if (m_knobListener.m_turnedOn) {
            // 5 is the highest value heatOf() takes as off, so the first step to the right lights
            // the oven.
            m_knobValue = 5;
            showWidget(m_fireBar, true);
            m_phase = 6;
        }
        break;
    case 6:
        updateKnob(dt);
        break;
    case 7:
        // Phase 7 begins with the door's opening clip, and the game ends when that clip does.
        if (m_oven.obj->isAnimEnd())
            m_finished = true;
        return m_finished;
    default:
        return m_finished;
    }
    bakingStep(static_cast<int>(dt));
    return m_finished;
}

// The order matters: updateLevel() needs the advanced clock, and checkFinished() comes last so
// that its hidden smoke and moving-out clip are not replaced by setSmoke() and updateFoodState().
void Baking::bakingStep(int dt)
{
    updateOven();
    m_ovenTime += dt;
    // A positive adjustment is added at once: 3000 with a frame of 16 moves the cooking on by
    // 3016. A negative one makes it stand still while the frames use it up: -2000 lasts 125 frames
    // of 16, and what remains of the last frame is dropped.
    if (m_cookAdjust > 0) {
        m_cookTime += m_cookAdjust + dt;
        m_cookAdjust = 0;
    } else if (m_cookAdjust == 0) {
        m_cookTime += dt;
    } else {
        m_cookAdjust = std::min(m_cookAdjust + dt, 0);
    }
    // With the oven off the food keeps its state, although m_cookTime goes on counting.
    if (m_heat > 0)
        m_foodState = stateFor(m_cookTime, m_stateDuration[0]);
    updateLevel(dt);
    setSmoke();
    updateFoodState();
    checkFinished();
}

int Baking::stateFor(int cookTime, int duration)
{
    for (int band = 1; band <= 6; ++band) {
        // A time on the edge belongs to the lower band: with a duration of 22333, 22333 gives
        // state 0 and 22334 gives 1. The product is taken in long long because several long bands
        // could overflow an int.
        if (static_cast<long long>(cookTime) <= static_cast<long long>(band) * duration)
            return band - 1;
    }
    return Singe;
}

// Knob

float Baking::knobAngle(int x, int y)
{
    const int dx = x - CentreX;
    const int dy = y - CentreY;
    // dy is negated because y grows downwards on the screen: a point right of the centre gives 0
    // and one straight above it 90. The result is brought into 0 to 360, 360 itself excluded.
    double degrees = std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / M_PI;
    if (degrees < 0.0)
        degrees += 360.0;
    if (degrees >= 360.0)
        degrees -= 360.0;
    return static_cast<float>(degrees);
}

// The shorter way from a to b in degrees, positive when clockwise. From 10 to 350 the plain
// difference is -340, which becomes 20. One correction is enough because both angles lie between 0
// and 360.
float Baking::turn(float a, float b)
{
    float d = a - b;
    if (d > 180.f)
        d -= 360.f;
    else if (d < -180.f)
        d += 360.f;
    return d;
}

int Baking::knobDistance(int x, int y)
{
    const double dx = x - CentreX;
    const double dy = y - CentreY;
    // The fraction is cut off, so the callers' test for 4 or less covers distances below 5.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

int Baking::heatOf(int knobValue)
{
    // Up to 5 is off, 6 to 33 is heat 1, 34 to 63 is heat 2, and from 64 on heat 3.
    return knobValue <= 5 ? 0 : knobValue <= 33 ? 1 : knobValue <= 63 ? 2 : 3;
}

// True once the finger is more than 30 degrees clockwise of the point where its touch was first
// seen. Lifting the finger drops that point, so several short turns do not add up.
bool Baking::isTurned(long)
{
    if (!m_touching) {
        m_dragStarted = false;
        return false;
    }
    if (!m_dragStarted) {
        m_dragStarted = true;
        m_firstPos[0] = m_cursor[0];
        m_firstPos[1] = m_cursor[1];
    }
    if (knobDistance(m_cursor[0], m_cursor[1]) <= 4)
        return false;
    return turn(knobAngle(m_firstPos[0], m_firstPos[1]), knobAngle(m_cursor[0], m_cursor[1])) >
           30.f;
}

void Baking::updateKnob(long)
{
    // Two touched frames in a row are needed; at the first contact m_prevCursor is still a
    // position from an earlier touch.
    if (!m_wasTouching || !m_touching || !m_knob)
        return;
    if (!m_knob->inRect(m_prevCursor[0], m_prevCursor[1]) ||
        !m_knob->inRect(m_cursor[0], m_cursor[1]))
        return;
    // Close to the centre a tiny movement swings the angle widely, so such points do not turn the
    // knob.
    if (knobDistance(m_prevCursor[0], m_prevCursor[1]) <= 4 ||
        knobDistance(m_cursor[0], m_cursor[1]) <= 4)
        return;
    // Two degrees make one step, with the rest cut off: 15 degrees clockwise add 7.
    const int step = static_cast<int>(
        turn(knobAngle(m_prevCursor[0], m_prevCursor[1]), knobAngle(m_cursor[0], m_cursor[1])) *
        0.5f);
    if (m_knobValue <= 5 && step <= 0)
        return;
    // The floor of 6 already means heat 1, so a lit oven can be turned down but not off.
    m_knobValue = std::max(6, std::min(94, m_knobValue + step));
    m_knob->setKnob(m_knobValue);
    m_prevHeat = m_heat;
    m_heat = heatOf(m_knobValue);
    if (m_heat != m_prevHeat) {
        heat::play("SFX_OVEN_SWITCH");
        checkSoundStatus();
        // Left for updateOven(), which runs later in the same frame and starts the matching clip.
        m_clipPair[0] = m_prevHeat;
        m_clipPair[1] = m_heat;
    }
}

// Oven

void Baking::updateOven()
{
    // These are half angles, as a quaternion takes them: heats 0 to 3 turn the knob by 0, -90, 180
    // and 90 degrees about y, combined with a fixed -90 about x.
    static const float as[] = {0.f, static_cast<float>(-M_PI / 4), static_cast<float>(M_PI / 2),
                               static_cast<float>(M_PI / 4)};
    const float a = as[std::max(0, std::min(3, m_heat))];
    const float b = static_cast<float>(-M_PI / 4);
    if (m_oven.button)
        m_oven.button->setRotation(
            viz::core::quaternion(std::cos(a) * std::sin(b), std::sin(a) * std::cos(b),
                                  std::sin(a) * std::sin(b), std::cos(a) * std::cos(b)));
    // The clip of a heat change starts once, at the first step after it.
    static const int pairs[5][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 2}, {2, 1}};
    if (m_clipPair[0] == m_clipPair[1])
        return;
    // A quick turn that skips a heat, such as 1 to 3, has no entry and plays no clip, but the pair
    // is cleared all the same.
    for (int i = 0; i < 5; ++i) {
        if (pairs[i][0] == m_clipPair[0] && pairs[i][1] == m_clipPair[1])
            m_oven.obj->playAnim(m_oven.closeIdleAnim[i].c_str(), false);
    }
    m_clipPair[0] = m_clipPair[1] = 0;
}

void Baking::updateLevel(int dt)
{
    if (m_fireBar)
        m_fireBar->moveFire(dt);
    // The fires are in order of start, so looking at the front is enough; at most one is dealt per
    // step.
    if (!m_levels.empty() && m_ovenTime >= m_levels.front().start) {
        if (m_fireBar)
            m_fireBar->setFireBar(m_levels.front().fire, m_levels.front().length);
        m_levels.pop_front();
    }
    const int fire = m_fireBarListener.m_fire;
    const int tick = static_cast<int>(Application::getTick());
    // 0 means that no deadline is set. It is taken once when a fire appears, and counts on the
    // application's tick rather than on m_ovenTime, which grows by the limited dt.
    if (fire != 0 && m_deadline == 0)
        m_deadline = tick + 500;
    if (fire == 0)
        m_deadline = 0;
    // Fire and heat run in opposite directions: fire 1 wants heat 3, fire 2 heat 2 and fire 3 heat
    // 1.
    const int wanted = 4 - fire;
    switch (m_judge) {
    case 2:
        // Praised as great only when the right heat was already set as the fire appeared;
        // otherwise the grace time begins.
        if (fire != 0 && m_heat == wanted) {
            great(nullptr, kPrompt);
            m_judge = 1;
        } else if (fire != 0) {
            m_judge = 3;
        }
        break;
    case 3: {
        bool late = false;
        if (fire == 0) {
            good(nullptr, kPrompt);
            m_judge = 1;
        } else if (m_heat == wanted) {
            // The right heat counts up to and including the deadline. Reached later it is still
            // bad, but as the heat then equals the wanted one, the cooking time is not adjusted.
            if (tick <= m_deadline) {
                good(nullptr, kPrompt);
                m_judge = 1;
            } else {
                late = true;
            }
        } else {
            late = tick > m_deadline;
        }
        if (late) {
            bad(nullptr, kPrompt);
            m_judge = 0;
            // Too much heat pushes the cooking forward and too little holds it back; bakingStep()
            // applies this from the next frame on.
            if (m_heat > wanted)
                m_cookAdjust += m_punishOverTime;
            else if (m_heat < wanted)
                m_cookAdjust -= m_punishLowerTime;
        }
        break;
    }
    case 1:
        // Leaving the right heat while the fire still burns loses it. Only the verdict changes
        // here, not the cooking time.
        if (fire != 0 && m_heat != wanted) {
            bad(nullptr, kPrompt);
            m_judge = 0;
        } else if (fire == 0) {
            // Progress is credited when the fire has gone out, so a fire counts only if it was not
            // lost before its end.
            m_progress += m_progressStep;
            // Added fractions may end just short of 1, which the cut to a whole percentage would
            // show as 99.
            if (m_progress > 0.99f)
                m_progress = 1.f;
            if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
                progress->setPercentMesureByHandred(static_cast<int>(m_progress * 100.f));
            m_judge = 2;
        }
        break;
    case 0:
        // A lost fire is waited out here, so it cannot be judged a second time.
        if (fire == 0)
            m_judge = 2;
        break;
    default:
        break;
    }
}

// The smokes add up with the heat: heat 2 shows the normal and the small one, heat 3 all three.
void Baking::setSmoke()
{
    heat::show(m_oven.smallSmoke, false);
    heat::show(m_oven.normalSmoke, false);
    heat::show(m_oven.largeSmoke, false);
    if (m_heat >= 1)
        heat::show(m_oven.normalSmoke, true);
    if (m_heat >= 2)
        heat::show(m_oven.smallSmoke, true);
    if (m_heat >= 3)
        heat::show(m_oven.largeSmoke, true);
}

void Baking::updateFoodState()
{
    // Acting only on a change keeps the clip from starting over in each frame.
    if (m_foodState == m_shownFoodState)
        return;
    if (m_foodState >= Fresh && m_foodState <= Singe) {
        heat::setFirstTexture(m_food.meshNode, m_food.loaded[m_foodState]);
        m_food.obj->playAnim(m_food.clips[2 + m_foodState].c_str(), false);
    }
    m_shownFoodState = m_foodState;
}

void Baking::checkFinished()
{
    if (m_ovenTime >= m_totalTime) {
        m_EndState = 0;
        heat::play("SFX_OVEN_BELL");
        // Removed before the opening clip starts, so the events of that clip no longer reach
        // playSfx().
        m_oven.obj->getAnimCallbacks().removeAll();
        m_oven.obj->playAnim(m_oven.openAnim.c_str(), false);
        m_food.obj->playAnim(m_food.clips[7].c_str(), false);
        heat::show(m_oven.smallSmoke, false);
        heat::show(m_oven.normalSmoke, false);
        heat::show(m_oven.largeSmoke, false);
        // Ends the baking steps, so this branch runs once per game.
        m_phase = 7;
    } else if (m_bakingCount && m_totalTime > 0) {
        m_bakingCount->setProgress(static_cast<float>(m_ovenTime) /
                                   static_cast<float>(m_totalTime));
    }
}

void Baking::checkSoundStatus()
{
    // The hum of the heat plays; the others stop.
    for (int i = 0; i < 3; ++i) {
        const bool wanted = m_heat == i + 1;
        // Asked first so that a hum already playing is not started over; heat 0 matches no entry
        // and silences all three.
        const bool on = heat::playing(kHums[i]);
        if (wanted && !on)
            heat::play(kHums[i]);
        else if (!wanted && on)
            heat::stop(kHums[i]);
    }
}

void Baking::playSfx(const char* text)
{
    if (!text)
        return;
    if (std::strcmp(text, "sfx_oven_shelf_slide_in") == 0) {
        heat::play("SFX_OVEN_SHELF_SLIDE_IN");
    } else if (std::strcmp(text, "sfx_oven_shelf_slide_out") == 0) {
        heat::play("SFX_OVEN_SHELF_SLIDE_OUT");
    } else if (std::strcmp(text, "sfx_oven_door_close") == 0) {
        heat::play("SFX_OVEN_DOOR_CLOSE");
    } else if (std::strcmp(text, "sfx_oven_grill_sizzle") == 0) {
        // The first sizzle event of a game only raises the counter from 1 to 2; the sound plays
        // from the second event on.
        if (ovenOpenTimes >= 2)
            heat::play("SFX_OVEN_GRILL_SIZZLE");
        else
            ++ovenOpenTimes;
    }
}

// Scoring and ending

int Baking::evaluateProgress()
{
    // The share of fires met, as a whole percentage from 0 to 100 with the fraction cut off.
    return static_cast<int>(m_progress * 100.0);
}

int Baking::evaluateRank()
{
    // The rank looks at the bad verdicts alone, not at m_progress.
    return rankForBads(m_Score.m_Bad);
}

void Baking::onEndingInit()
{
    heat::show(m_food.obj, false);
}
