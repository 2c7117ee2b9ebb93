/*
 * Runs a dipping game as a state machine in m_phase: 0 shows the hint, 1 waits for the first
 * touch, 2 waits for a pick, 3 and 4 dip in bowl 1 and bowl 2, 5 carries the piece to the finish
 * dish and 6 is the end. One bowl skips phase 4. init builds the scene and the areas the later
 * calls test against, so it must succeed before update runs. While the finger is down, update
 * drags the current piece through movingAndChecking; on release m_fall takes the piece over and
 * reports back through the falling methods.
 */
#include "game/minigame/Coating/Coating.h"

#include <cmath>

#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/HUDArrows.h"
#include "game/menus/HUDProgress.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/sound/SND.h"
#include "game/text/StringManager.h"

const viz::core::position2d<viz::s32> Coating::c_psShowPos(90, 130);

namespace
{

using viz::core::aabbox3df;
using viz::core::vector3df;

//! No script makes more pieces than this.
const int MaxCount = 64;
const int ArrowOneBowl = 11;
const int ArrowTwoBowls = 8;

Application* hub()
{
    return Application::GetInstance();
}

// The top bit is cleared so that the int is not negative. The timers compared with it use 0 for
// not set.
int now()
{
    return static_cast<int>(Application::getTick() & 0x7FFFFFFFu);
}

// Without a touch screen the finger counts as up.
bool touchHeld(int& x, int& y)
{
    TouchScreenBase* touches = hub()->m_TouchScreen;
    return touches && touches->getCursor(x, y);
}

using minigame::setShown;

aabbox3df around(const vector3df& p)
{
    const vector3df d(0.1f, 0.1f, 0.1f);
    return aabbox3df(p - d, p + d);
}

// Falls back to an empty text, not to null: movingAndChecking treats a null message as a different
// kind of bad.
const char* wrongOrderText()
{
    const StringManager* strings = hub()->m_Strings;
    return strings ? strings->getString("INFO_WRONG_ORDER", StringManager::Sheet(0)) : "";
}

//! The value as a count within 0 to 64, logged when it was not.
int boundedCount(float value, const char* key)
{
    // The caller has cut the fraction off, so 64.7 arrives as 64 and passes. 100 becomes 64, while
    // -3 and NaN become 0, which init later refuses.
    if (value >= 0.f && value < static_cast<float>(MaxCount + 1))
        return static_cast<int>(value);
    gameLog("Coating: Game.Config.%s %g kept within 0 to %d\n", key, static_cast<double>(value),
            MaxCount);
    return value > 0.f ? MaxCount : 0;
}

} // namespace

// Serves the ray tests in pick and movingAndChecking: an axis from -0.2 to 0.2 is hit as if it
// reached from -1 to 1. Dips and bumps use gameBox, which has no such widening.
viz::core::aabbox3df Coating::CCoatUnit::getObjBox() const
{
    aabbox3df box = m_obj->getBoundingBox(true);
    float* mins[3] = {&box.MinEdge.X, &box.MinEdge.Y, &box.MinEdge.Z};
    float* maxs[3] = {&box.MaxEdge.X, &box.MaxEdge.Y, &box.MaxEdge.Z};
    for (int i = 0; i < 3; ++i) {
        if (*maxs[i] - *mins[i] < 2.f) {
            *mins[i] = -1.f;
            *maxs[i] = 1.f;
        }
    }
    const vector3df at = m_obj->getPosition();
    return aabbox3df(box.MinEdge + at, box.MaxEdge + at);
}

Minigame* Coating::create()
{
    return new Coating();
}

aabbox3df Coating::worldBox(const GameObjectHandle& object)
{
    const aabbox3df& local = object->getBoundingBox(true);
    const vector3df at = object->getPosition();
    return aabbox3df(local.MinEdge + at, local.MaxEdge + at);
}

// Reads the transformed box, so a piece that has just been moved needs updateAbsolutePosition
// first, as movingAndChecking does.
aabbox3df Coating::gameBox(const GameObjectHandle& object) const
{
    aabbox3df box = object->getTransformedBoundingBox(true);
    m_InvWorldTransform.transformBox(box);
    return box;
}

int Coating::init()
{
    Minigame::init();
    // loadedObject gives an empty handle without a refusal when there is no object manager, so
    // this test is what makes the later config.ok() vouch for the required objects.
    if (!hub()->m_GameObjects || !hub()->m_Script) {
        gameLog("Coating: no script or scene objects\n");
        return -1;
    }
    GameObjectManager* objects = hub()->m_GameObjects;
    ConfigTable config("Coating", "Game.Config");
    if (!config.require())
        return -1;
    int count = boundedCount(std::trunc(config.number("Count", false)), "Count");
    const float type = config.number("Type", false);
    // The range test keeps the cast to int defined; NaN fails it too and gives 0. Type 2 means two
    // bowls, any other value one.
    m_type = type > -2e9f && type < 2e9f ? static_cast<int>(type) : 0;

    m_crumbs1 = config.loadedObject("BowlFall1", true);
    m_bowl1 = config.loadedObject("Bowl1", true);
    m_bowlAnimator1 = config.part(m_bowl1, "BowlAnimator1", true);
    if (twoBowls()) {
        m_crumbs2 = config.loadedObject("BowlFall2", true);
        m_bowl2 = config.loadedObject("Bowl2", true);
        m_bowlAnimator2 = config.part(m_bowl2, "BowlAnimator2", true);
    }
    m_startDish = config.loadedObject("Dish", true);
    const GameObjectHandle mode = config.loadedObject("Mode", true);
    const char* normal = config.text("Normor_Pic", true);
    const char* first = config.text("First_Pic", true);
    const char* second = twoBowls() ? config.text("Second_Pic", false) : nullptr;
    // Asked once after all the reads, so that one run logs each refused key. Past this point the
    // bowls and the start dish can be used without a test.
    if (!config.ok())
        return -1;
    // pick passes over a piece without a mesh, so clones of such an object could not be played.
    if (mode && !mode->getMeshNode(0)) {
        config.refuse("Mode", "names an object without a mesh");
        return -1;
    }

    setShown(m_crumbs1, false);
    setShown(m_crumbs2, false);
    m_bowl1->playAnim("crumb_hold", false);
    if (m_bowl2)
        m_bowl2->playAnim("crumb_hold", false);
    setShown(m_bowlAnimator1, false);
    setShown(m_bowlAnimator2, false);

    // The finish dish is a copy of the start dish, so EndPos names nodes of the same scene as
    // StartPos. A failed clone is caught in the loop below, where an empty dish has no glow.
    m_finishDish = objects->clone(m_startDish, nullptr);
    for (const GameObjectHandle& dish : {m_startDish, m_finishDish}) {
        GameObjectHandle glow = dish ? dish->getSubObject("plates_glow") : GameObjectHandle();
        viz::scene::ISceneNode* node = glow ? glow->getMeshNode(0) : nullptr;
        if (!node) {
            config.refuse("Dish", "has no mesh under plates_glow");
            return -1;
        }
        node->setVisible(false);
    }

    // Layout around bowl 1.
    if (m_type == 1 || twoBowls()) {
        // One bowl of type 1 stands at x 0 with the dishes at -15 and 15. Two bowls stand at -10
        // and 7.5 with the dishes at -26 and 25. Other types keep the positions of the scene. This
        // has to come before the boxes and places below, which are computed from these positions.
        const vector3df bowl = twoBowls() ? vector3df(-10.f, 0.f, 0.f) : vector3df();
        m_bowl1->setPosition(bowl);
        m_startDish->setPosition(bowl + vector3df(twoBowls() ? -16.f : -15.f, 0.f, 1.f));
        if (twoBowls())
            m_bowl2->setPosition(bowl + vector3df(17.5f, 0.f, 0.f));
        m_finishDish->setPosition(bowl + vector3df(twoBowls() ? 35.f : 15.f, 0.f, 1.f));
    }

    // The rims, right then left, and the inside of each bowl.
    for (int i = 0; i < (twoBowls() ? 2 : 1); ++i) {
        const GameObjectHandle& bowl = i == 0 ? m_bowl1 : m_bowl2;
        // A bowl from -6 to 6 in x gets rims from 5.1 to 6.9 and from -6.9 to -5.1, and an inside
        // from -5 to 5. The inside ends at 3.5 in z, above the 3.1 that movingAndChecking allows
        // for the top of a piece in a bowl, so a lowered piece reaches it.
        const aabbox3df b = worldBox(bowl);
        for (float x : {b.MaxEdge.X, b.MinEdge.X}) {
            m_rims.m_boxes.push_back(aabbox3df(x - 0.9f, b.MinEdge.Y, b.MinEdge.Z - 2.f, x + 0.9f,
                                               b.MaxEdge.Y, b.MaxEdge.Z + 1.f));
            // Kept in step with m_boxes: the same index gives a rim and its bowl, from which
            // movingAndChecking tells the inner side from the outer.
            m_rims.m_objects.push_back(bowl);
        }
        (i == 0 ? m_bowl1Area : m_bowl2Area).m_area =
            aabbox3df(b.MinEdge.X + 1.f, b.MinEdge.Y, -50.f, b.MaxEdge.X - 1.f, b.MaxEdge.Y, 3.5f);
    }
    m_finishArea.m_area = worldBox(m_finishDish);
    // Raised by 3 so that a piece held above the dish counts as having arrived.
    m_finishArea.m_area.MaxEdge.Z += 3.f;
    m_fall.m_obstacles.m_boxes = m_rims.m_boxes;
    // The table, a slab that ends the fall of a piece that landed nowhere else. The obstacles hold
    // boxes without objects, since a fall does not ask which bowl was hit.
    m_fall.m_obstacles.m_boxes.push_back(aabbox3df(-100.f, -100.f, -30.f, 100.f, 100.f, -5.f));

    float seconds = 0.f;
    // A limit of 90.7 becomes 90 seconds and is stored as 90000. The cap of one day keeps the
    // product at 86400000, well within an int.
    if (lunaGetField(hub()->m_Script, "Game", "TimeLimit", 3, &seconds))
        seconds = std::fmax(0.f, std::fmin(seconds, 86400.f));
    m_timeLimit = static_cast<int>(seconds) * 1000;

    // The places, named by nodes of the dish scene.
    for (int i = 0; i < 2; ++i) {
        const GameObjectHandle& dish = i == 0 ? m_startDish : m_finishDish;
        const char* key = i == 0 ? "StartPos" : "EndPos";
        std::vector<vector3df>& places = i == 0 ? m_manager.m_startPos : m_manager.m_endPos;
        for (const std::string& name : config.texts(key)) {
            GameObjectHandle place = dish->getSubObject(name.c_str());
            if (!place) {
                config.refuse(key, ("names no node " + name + " of the dish").c_str());
                return -1;
            }
            // Node positions are relative to the dish, so the dish's own position is added.
            places.push_back(place->getPosition() + dish->getPosition());
        }
        // Both lists can lower the count, so the indexes used for the clones below stay in range.
        // A missing or empty list lowers it to 0 and ends in the refusal of Count.
        if (count > static_cast<int>(places.size())) {
            gameLog("Coating: Game.Config.Count %d lowered to the %zu %s names\n", count,
                    places.size(), key);
            count = static_cast<int>(places.size());
        }
    }
    if (count < 1) {
        config.refuse("Count", "makes no piece");
        return -1;
    }

    const size_t starts = m_manager.m_startPos.size();
    for (int k = 0; k < count; ++k) {
        CCoatUnit unit;
        unit.m_obj = objects->clone(mode, nullptr);
        if (!unit.m_obj) {
            config.refuse("Mode", "cannot be cloned");
            return -1;
        }
        // Start places are filled from the end of the list: with 5 names and 3 pieces the pieces
        // lie on places 4, 3 and 2.
        unit.m_obj->setPosition(m_manager.m_startPos[starts - 1 - static_cast<size_t>(k)]);
        unit.m_endPos = m_manager.m_endPos[static_cast<size_t>(k)];
        unit.m_secondPic = second ? second : "";
        unit.m_firstPic = first;
        unit.m_normalPic = normal;
        m_manager.m_units.push_back(unit);
    }
    // No piece is current until pick finds one.
    m_manager.m_current = m_manager.m_units.size();
    setShown(mode, false);
    return 0;
}

int Coating::uninit()
{
    return Minigame::uninit();
}

void Coating::startGame()
{
    resetPrompt();
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    }
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
        progress->reset();
    setTimeLimitation(m_timeLimit);
}

void Coating::onEpilogueInit()
{
    setShown(m_bowl1, false);
    setShown(m_bowl2, false);
    // At phase 6 the last piece has been placed or lost, and it keeps the visibility that gave it.
    if (m_phase != 6)
        if (CCoatUnit* unit = m_manager.current())
            setShown(unit->m_obj, false);
}

// A piece that failed at the finish dish raises both counters and so adds nothing; a lost one
// raises neither. With 6 pieces, 3 placed and 1 of them failed, the result is 2 * 100 / 6 = 33.
int Coating::evaluateProgress()
{
    const int units = static_cast<int>(m_manager.m_units.size());
    return units > 0 ? (m_manager.m_placed - m_failed) * 100 / units : 0;
}

int Coating::evaluateRank()
{
    const int n = static_cast<int>(m_manager.m_units.size());
    // A lost piece is not counted as placed, so a single loss or failure gives rank 0.
    if (m_manager.m_placed < n || m_failed > 0)
        return 0;
    // The top rank needs every piece correct in less than half the time limit. Otherwise the share
    // of correct pieces decides: of 8 pieces, 7 or 8 give rank 2, 5 or 6 give rank 1 and 4 give 0.
    if (static_cast<double>(getCostTime()) < 0.5 * m_timeLimit && m_correct == n)
        return 3;
    if (static_cast<float>(m_correct) > 0.75f * static_cast<float>(n))
        return 2;
    if (static_cast<float>(m_correct) > 0.5f * static_cast<float>(n))
        return 1;
    return 0;
}

viz::core::line3df Coating::GetActiveCameraLine(int x, int y) const
{
    return minigame::getActiveCameraLine(m_InvWorldTransform, x, y);
}

vector3df Coating::onDragPlane(const viz::core::line3df& line) const
{
    return minigame::onPlane(m_dragPlane, line);
}

bool Coating::insideBowl(const vector3df& p) const
{
    const aabbox3df box = around(p);
    return box.intersectsWithBox(m_bowl1Area.m_area) ||
           (twoBowls() && box.intersectsWithBox(m_bowl2Area.m_area));
}

// pick clears the judgement, so a piece gets at most one bad from here per pick. The 1 left behind
// also keeps changeToNextOne from counting the piece as correct.
void Coating::badOnce()
{
    if (m_judgement != 0)
        return;
    resetPrompt();
    bad(nullptr, c_psShowPos);
    m_judgement = 1;
}

void Coating::setPiecesTexture(const GameObjectHandle& piece, const std::string& name)
{
    viz::scene::ISceneNode* mesh = piece ? piece->getMeshNode(0) : nullptr;
    viz::video::SMaterial* material =
        mesh && mesh->getMaterialCount() > 0 ? mesh->getMaterial(0) : nullptr;
    viz::video::IVideoDriver* driver = hub()->videoDriver();
    if (!material || !driver || name.empty())
        return;
    // A name that is no content path, or no texture, keeps the picture shown.
    viz::video::ITexture* texture =
        isSafeContentPath(name.c_str()) ? driver->getTexture(name.c_str()) : nullptr;
    if (!texture) {
        gameLog("Coating: no texture %s; the piece keeps its picture\n", name.c_str());
        return;
    }
    if (material->TextureLayer[0].Texture != texture)
        material->setTexture(0, texture);
}

// With no second picture the piece keeps the one from bowl 1.
void Coating::applyCoat(CCoatUnit& unit, long level)
{
    if (level == 1)
        setPiecesTexture(unit.m_obj, unit.m_firstPic);
    else if (level == 2 && !unit.m_secondPic.empty())
        setPiecesTexture(unit.m_obj, unit.m_secondPic);
}

// Moves the game on by one frame and returns true once it is over, by time or because no piece is
// left. The checks before the switch come first because an early arrival at the finish dish or a
// running fall replaces the phase step of that frame.
bool Coating::update(long dt)
{
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
        progress->setPercentMesureByHandred(evaluateProgress());
    if (m_timeOver) {
        minigame::stopArrow(ArrowTwoBowls);
        minigame::stopArrow(ArrowOneBowl);
        return true;
    }
    if (m_bowl1->isAnimEnd())
        setShown(m_bowlAnimator1, false);
    if (m_bowl2 && m_bowl2->isAnimEnd())
        setShown(m_bowlAnimator2, false);
    // Catches a piece that the last frame's drag carried to the finish dish before its dips were
    // done.
    if (dropInFinishArea())
        return false;
    // No phase runs during a fall, so touches have no effect until the piece has come to rest or
    // is lost.
    if (m_fall.m_obj) {
        m_fall.update(dt, *this);
        return false;
    }
    if (m_crumbsHideTime != 0 && m_crumbsHideTime < now()) {
        m_crumbsHideTime = 0;
        setShown(m_crumbs1, false);
        setShown(m_crumbs2, false);
    }

    int x = 0;
    int y = 0;
    switch (m_phase) {
    // Runs once. init has checked that the glow and its mesh exist, so neither is tested here.
    case 0: {
        if (HUDArrows* arrows = MenuHUDWidgets::s_arrow.get())
            arrows->showArrow(m_type == 1 ? ArrowOneBowl : ArrowTwoBowls,
                              vector3df(0.f, -5.f, 10.f), true, 0.f, 0.f, 0.f);
        GameObjectHandle glow = m_startDish->getSubObject("plates_glow");
        viz::scene::ISceneNode* node = glow->getMeshNode(0);
        node->setVisible(true);
        minigame::startBlink(node);
        m_released = true;
        m_phase = 1;
        break;
    }
    case 1:
        if (touchHeld(x, y)) {
            minigame::stopArrow(ArrowTwoBowls);
            minigame::stopArrow(ArrowOneBowl);
            m_startDish->getSubObject("plates_glow")->getMeshNode(0)->setVisible(false);
            m_phase = 2;
        }
        break;
    case 2:
        // pick runs in each frame with the finger down, so a finger that slides onto a piece takes
        // it as well.
        if (touchHeld(x, y))
            pick(x, y);
        else
            m_released = true;
        break;
    case 3: {
        const long next = twoBowls() ? 4 : 5;
        // With one bowl, m_bowl2Area still has its initial box, so no wrong order can occur here.
        // The phase changes during this call when the piece is dipped, which is why it is compared
        // afterwards to start the sound and the wave.
        movingAndChecking(m_bowl1Area, m_bowl2Area, nullptr, wrongOrderText(), next, 1);
        if (m_phase == next) {
            MenuBase::playSound(SND::getSoundId("SFX_DIP_LIQUID"));
            m_bowl1->playAnim("crumb_wave", false);
        }
        break;
    }
    case 4:
        // Bowl 1 is the previous area, not a wrong one: the piece has just been dipped there and
        // may still be inside.
        movingAndChecking(m_bowl2Area, m_noArea, &m_bowl1Area, nullptr, 5, 2);
        if (m_phase == 5) {
            MenuBase::playSound(SND::getSoundId("SFX_DIP_BREAD"));
            m_bowl2->playAnim("crumb_wave", false);
        }
        break;
    case 5:
        if (twoBowls())
            movingAndChecking(m_finishArea, m_bowl1Area, &m_bowl2Area, wrongOrderText(), 2, 3);
        else
            movingAndChecking(m_finishArea, m_noArea, &m_bowl1Area, "", 2, 3);
        // In phase 5 a drag that reaches the finish area sets phase 2 and state 3. changeToNextOne
        // relies on both: it tests the states and may replace the phase with 6.
        if (m_phase == 2)
            changeToNextOne();
        break;
    default:
        break;
    }
    return m_phase == 6;
}

// The loop runs on m_current itself, so a miss leaves it at the end of the units, meaning no
// piece. If the ray crosses several pieces, the first in the list is taken, not the nearest.
void Coating::pick(int x, int y)
{
    m_judgement = 0;
    const viz::core::line3df ray = GetActiveCameraLine(x, y);
    std::vector<CCoatUnit>& units = m_manager.m_units;
    for (m_manager.m_current = 0; m_manager.m_current < units.size(); ++m_manager.m_current) {
        CCoatUnit& unit = units[m_manager.m_current];
        viz::scene::ISceneNode* mesh = unit.m_obj->getMeshNode(0);
        if (unit.m_state == 3 || !mesh || !mesh->isVisible() ||
            !unit.getObjBox().intersectsWithLine(ray))
            continue;
        unit.m_obj->setPosition(onDragPlane(ray));
        m_phase = 3;
        // The finger is already on the piece, so the drag goes on without another ray test.
        // m_dragging makes a later release start a fall.
        m_released = false;
        m_fall.m_dragging = true;
        // A piece finished without a bad by this tick is judged great, after it good.
        m_greatDeadline = now() + 2000;
        return;
    }
}

bool Coating::allFinished() const
{
    for (const CCoatUnit& unit : m_manager.m_units)
        if (unit.m_state != 3)
            return false;
    return true;
}

// Callers set the piece's state to 3 and the phase to 2 beforehand, because allFinished reads the
// states and phase 6 must be the last value written. A judgement of 1 stays as it is, so such a
// piece is placed but not correct.
void Coating::changeToNextOne()
{
    if (CCoatUnit* unit = m_manager.current()) {
        if (m_judgement == 0)
            m_judgement = m_greatDeadline == 0 || m_greatDeadline >= now() ? 3 : 2;
        ++m_manager.m_placed;
        // End places are used up from the back of the list, in the order in which pieces arrive.
        if (!m_manager.m_endPos.empty()) {
            unit->m_obj->setPosition(m_manager.m_endPos.back());
            m_manager.m_endPos.pop_back();
        }
    }
    if (m_judgement == 2) {
        ++m_correct;
        good(nullptr, c_psShowPos);
    } else if (m_judgement == 3) {
        ++m_correct;
        great(nullptr, c_psShowPos);
    }
    if (allFinished()) {
        m_EndState = 0;
        m_phase = 6;
    }
}

// Follows the finger with the current piece, stops it at the rims, then tests the wrong area
// before the target. A release hands the piece to m_fall with the same areas, so a drop is judged
// by the rules of the phase it began in.
void Coating::movingAndChecking(CCheckBoxs& target, const CCheckBoxs& wrongOrder,
                                const CCheckBoxs* previous, const char* message, long nextPhase,
                                long coatLevel)
{
    CCoatUnit* unit = m_manager.current();
    if (!unit)
        return;
    const GameObjectHandle piece = unit->m_obj;
    int x = 0;
    int y = 0;
    if (!touchHeld(x, y)) {
        m_released = true;
        // True for the first frame after a release alone. Without it a piece resting in a bowl
        // would start to fall again in each frame.
        if (m_fall.m_dragging) {
            m_fall.m_obj = piece;
            m_fall.m_startTime = 0;
            m_fall.m_targetArea = &target;
            m_fall.m_wrongArea = &wrongOrder;
            m_fall.m_prevArea = previous;
            m_fall.m_dragging = false;
        }
        return;
    }
    const viz::core::line3df ray = GetActiveCameraLine(x, y);
    // After a release the finger has to touch the piece itself before it moves again.
    if (m_released) {
        if (!unit->getObjBox().intersectsWithLine(ray))
            return;
        m_fall.m_dragging = true;
        m_released = false;
    }
    const vector3df old = piece->getPosition();
    vector3df p = onDragPlane(ray);

    // The piece trails 2 units behind the finger.
    const vector3df c = piece->getPosition();
    // With the piece at x 0 and the finger at x 5, dx is -5 and the distance 5, so the new x is 5
    // - 5 * 2 / 5 = 3. A finger within 2 units leaves the piece where it is.
    const float dx = c.X - p.X;
    const float dz = c.Z - p.Z;
    const float d2 = dx * dx + dz * dz;
    if (d2 > 4.f)
        p += vector3df(dx, 0.f, dz) * (2.f / std::sqrt(d2));
    else
        p = c;

    const float h = piece->getBoundingBox(true).getExtent().Z / 2.f;
    // The lowest height for the top of the piece: a half height of 1 keeps its position at 4.5 or
    // more outside the bowls and at 2.1 or more inside. Pieces must therefore be lifted over a
    // rim.
    const float floor = insideBowl(p) ? 3.1f : 5.5f;
    if (floor > p.Z + h)
        p.Z = floor - h;

    // A fast finger can carry the piece across a whole rim in one frame, which the box test below
    // would miss. The line between the two positions catches it before anything has moved.
    const viz::core::line3df path(c, p);
    for (const aabbox3df& rim : m_rims.m_boxes) {
        if (rim.intersectsWithLine(path)) {
            if (!insideBowl(vector3df(c.X, c.Y, c.Z - h)))
                badOnce();
            return;
        }
    }

    piece->setPosition(p);
    // gameBox has to see the new position, and after the step back below the old one has to be
    // current again.
    piece->getRootNode()->updateAbsolutePosition(true);
    const aabbox3df l = gameBox(piece);
    for (size_t i = 0; i < m_rims.m_boxes.size(); ++i) {
        const aabbox3df& rim = m_rims.m_boxes[i];
        if (!rim.intersectsWithBox(l))
            continue;
        const float lx = l.getCenter().X;
        const float rx = rim.getCenter().X;
        const float bx = m_rims.m_objects[i]->getPosition().X;
        // Outside means the rim lies between the bowl's middle and the piece: with the bowl at 0
        // and the rim at 6, a piece at 7.5 is outside and one at 4 inside.
        const bool outside = (lx > rx && rx > bx) || (lx < rx && rx < bx);
        piece->setPosition(old);
        piece->getRootNode()->updateAbsolutePosition(true);
        const int tick = now();
        if (m_bumpCooldownEnd == 0 || m_bumpCooldownEnd < tick) {
            m_bumpCooldownEnd = tick + 1000;
            // Crumbs fall from a coated piece that hits a rim from outside, at most once in 1000
            // ticks. The state picks the crumbs of the bowl it was dipped in last.
            const GameObjectHandle crumbs = !outside             ? GameObjectHandle()
                                            : unit->m_state == 1 ? m_crumbs1
                                            : unit->m_state == 2 ? m_crumbs2
                                                                 : GameObjectHandle();
            if (crumbs) {
                crumbs->setPosition(l.getCenter());
                setShown(crumbs, true);
                m_crumbsHideTime = tick + 1000;
            }
        }
        // Hitting the rim from within the bowl costs nothing; elsewhere it is a bad.
        if (!insideBowl(vector3df(old.X, old.Y, old.Z - l.getExtent().Z / 2.f)))
            badOnce();
        return;
    }

    if (l.intersectsWithBox(wrongOrder.m_area)) {
        // The cooldown keeps a piece held in the wrong area from showing a new bad in each frame.
        const int tick = now();
        if (m_wrongOrderCooldownEnd == 0 || m_wrongOrderCooldownEnd < tick) {
            if (message) {
                bad(message, c_psShowPos);
                MenuBase::playSound(SND::getSoundId("VFX_OOPS"));
            } else {
                resetPrompt();
                bad(nullptr, c_psShowPos);
            }
            m_wrongOrderCooldownEnd = tick + 1000;
        }
        // Set directly because the bad has just been shown; badOnce would show another.
        if (m_judgement == 0)
            m_judgement = 1;
        return;
    }

    // The drag is not interrupted: the piece stays in hand and the next frame continues with the
    // areas of the new phase.
    if (l.intersectsWithBox(target.m_area)) {
        unit->m_state = static_cast<int>(coatLevel);
        unit->m_changed = 1;
        applyCoat(*unit, coatLevel);
        m_phase = static_cast<int>(nextPhase);
    }
}

// Does for a drop what reaching the target does for a drag, but without the dip sound and wave
// that update adds there. After phases 3 and 4 the piece rests in the bowl until it is grabbed
// again.
void Coating::fallingOnGoodArea()
{
    CCoatUnit* unit = m_manager.current();
    if (!unit)
        return;
    switch (m_phase) {
    case 3:
        m_phase = twoBowls() ? 4 : 5;
        unit->m_state = 1;
        unit->m_changed = 1;
        applyCoat(*unit, 1);
        break;
    case 4:
        unit->m_state = 2;
        unit->m_changed = 1;
        applyCoat(*unit, 2);
        m_phase = 5;
        break;
    case 5:
        // Set before changeToNextOne, which may replace it with 6.
        m_phase = 2;
        unit->m_state = 3;
        unit->m_changed = 1;
        changeToNextOne();
        break;
    default:
        break;
    }
}

// State 3 takes the piece out of pick and lets the game end without it. Neither m_placed nor
// m_failed is raised, so the loss shows as missing progress and rules out a rank above 0.
void Coating::fallingOnMissArea()
{
    badOnce();
    if (CCoatUnit* unit = m_manager.current()) {
        setShown(unit->m_obj, false);
        unit->m_state = 3;
        unit->m_changed = 1;
    }
    if (allFinished()) {
        m_EndState = 0;
        m_phase = 6;
    } else {
        m_phase = 2;
    }
}

// Called by update for a held or resting piece and by m_fall after each step of a fall. In phase 5
// the dish is the proper target, so this stays out of the way.
bool Coating::dropInFinishArea()
{
    CCoatUnit* unit = m_manager.current();
    if (!unit || (m_phase != 3 && m_phase != 4))
        return false;
    if (!worldBox(unit->m_obj).intersectsWithBox(m_finishArea.m_area))
        return false;
    if (m_judgement == 0) {
        resetPrompt();
        bad(nullptr, c_psShowPos);
    }
    ++m_failed;
    // Must be set before changeToNextOne, which would otherwise judge the piece as good or great.
    m_judgement = 1;
    m_phase = 2;
    unit->m_state = 3;
    unit->m_changed = 1;
    changeToNextOne();
    return true;
}
