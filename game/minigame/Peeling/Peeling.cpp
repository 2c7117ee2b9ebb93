/*
 * Runs the peeling game, in which the player tilts a food to turn it, peels its rinds with
 * downward strokes and swipes it away. init loads foods, knife, plate and board from the script
 * and fails if a required part is missing; startGame then sets up the HUD. Each update reads the
 * input, moves the knife, advances the phase machine in updatePeeling and turns the food, in that
 * order. Phases go from 0 and 1 to 3, through 4 or 5 to 6, then 7 and 8, and back to 0 for the
 * next food or on to 10 at the end.
 */
#include "game/minigame/Peeling/Peeling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/sound/SND.h"
#include "swf/script/as_value.h"

namespace
{

using viz::core::vector3df;

//! No script makes more foods, copies or plate items than this.
const int MaxCount = 64;
const viz::core::position2d<viz::s32> kCentre(240, 160);

Application* hub()
{
    return Application::GetInstance();
}

lua_State* script()
{
    return hub()->m_Script;
}

int sceneClock()
{
    // Dropping the top bit keeps the time from turning negative as an int.
    return static_cast<int>(minigame::sceneClock() & 0x7FFFFFFFu);
}

std::string text(const char* table, const char* key)
{
    const char* value = script() ? lunaGetString(script(), table, key) : nullptr;
    // A missing value becomes an empty string, so callers need no null test.
    return value ? value : "";
}

//! A count from a script, as (int)(value + 0.1) kept within 0 to 64.
bool count(const char* table, const char* key, int& out)
{
    float value = 0.f;
    if (!script() || !lunaGetField(script(), table, key, 3, &value))
        return false;
    // Lifts a value just under a whole number before the cut: 2.95 becomes 3.05 and counts as 3.
    value += 0.1f;
    // Written as a negated range test so that NaN fails it too and ends as 0. A value of 70
    // becomes 64, and -3 becomes 0.
    if (!(value >= 0.f && value < static_cast<float>(MaxCount + 1))) {
        gameLog("Peeling: %s.%s %g kept within 0 to %d\n", table, key, static_cast<double>(value),
                MaxCount);
        value = value > 0.f ? static_cast<float>(MaxCount) : 0.f;
    }
    out = static_cast<int>(value);
    return true;
}

//! The texts of the list at the path, at most 64.
std::vector<std::string> texts(const std::string& path)
{
    std::vector<std::string> out;
    const char* value = nullptr;
    // Script lists start at 1, and the first entry that is absent or not a text ends the list.
    for (int i = 1;
         i <= MaxCount && script() && lunaGeti(script(), path.c_str(), i, 4, &value) && value; ++i)
        out.push_back(value);
    return out;
}

GameObjectHandle object(const std::string& name, const char* what)
{
    GameObjectManager* objects = hub()->m_GameObjects;
    GameObjectHandle found =
        objects && !name.empty() ? objects->getObject(name.c_str()) : GameObjectHandle();
    // Logs the failure itself, so callers just test the handle and give up.
    if (!found)
        gameLog("Peeling: no object \"%s\" for %s\n", name.c_str(), what);
    return found;
}

vector3df nodePosition(viz::scene::ISceneNode* node)
{
    // A missing node yields the origin, not an error.
    return node ? node->getAbsolutePosition() : vector3df();
}

//! The world position of the food's first mesh node.
vector3df foodCentre(const Peeling::PeelingFood& food)
{
    return nodePosition(
        food.obj->getRootNode()->getSceneNodeFromType(viz::collada::ESNT_COLLADA_MESH));
}

//! The rind's "Dummy" lies within about 60 degrees of straight up from the
//! food's centre, in the x-z plane.
bool facesUp(const GameObjectHandle& rind, const vector3df& centre)
{
    const vector3df d = nodePosition(rind->getRootNode()->getSceneNodeFromName("Dummy"));
    const double dz = static_cast<double>(d.Z) - centre.Z;
    // Testing dz first keeps the division from meeting zero. An offset of 3 across and 2 up gives
    // 1.5 and passes; 4 across and 2 up gives 2 and does not.
    return dz > 0.0 && std::fabs(static_cast<double>(d.X) - centre.X) / dz < 1.7;
}

void fly(const GameObjectHandle& object, const vector3df& from, const vector3df& to, int start)
{
    viz::scene::ISceneNode* root = object->getRootNode();
    // Removes an earlier flight first, so two animators do not both move the node.
    root->removeAnimators();
    auto* animator = new viz::scene::CSceneNodeAnimatorFlyStraight(from, to, 500, false,
                                                                   static_cast<viz::u32>(start));
    root->addAnimator(animator);
    // Gives up the reference that came with new; the pointer must not be used after this.
    animator->drop();
}

} // namespace

bool Peeling::PeelingFood::isPeeled(const GameObjectHandle& rind) const
{
    // Looks up without inserting; a rind not in the map counts as unpeeled.
    const auto it = peeled.find(Loki::GetImpl(rind));
    return it != peeled.end() && it->second;
}

Minigame* Peeling::create()
{
    return new Peeling();
}

int Peeling::init()
{
    Minigame::init();
    m_finished = false;
    m_phase = 0;
    if (!hub()->m_GameObjects || !script()) {
        gameLog("Peeling: no script or scene objects\n");
        return -1;
    }
    // Everything is loaded before initFood and initKnife run, because they use the handles and
    // nodes found here without testing them again.
    if (!loadFood() || !loadKnife() || !loadPlate() || !loadBoard())
        return -1;
    float limit = 0.f;
    if (!lunaGetField(script(), "Game.Config", "TimeLimit", 3, &limit)) {
        gameLog("Peeling: no Game.Config.TimeLimit\n");
        return -1;
    }
    // The upper bound of one day keeps the later conversion to milliseconds at 86,400,000 or less,
    // which fits a 32-bit long.
    m_timeLimit = std::fmax(0.f, std::fmin(limit, 86400.f));
    // Set first as the fallback: a script without RankLimit is ranked against the time limit.
    m_rankLimit = m_timeLimit;
    lunaGetField(script(), "Game.Config", "RankLimit", 3, &m_rankLimit);
    initFood();
    // Has to follow initFood, which resets the current food that the knife's plane and visibility
    // depend on.
    initKnife();
    m_resultPlate->getRootNode()->setVisible(false);
    m_stepsDone = m_foodsDone = m_peelTimer = m_copiesDone = m_entryIndex = 0;
    m_hintPending = true;
    return 0;
}

// Script

bool Peeling::loadFood()
{
    const char* const table = "Game.Config.Food";
    int entries = 0;
    if (!count(table, "size", entries) || entries <= 0) {
        gameLog("Peeling: %s.size names no food\n", table);
        return false;
    }
    GameObjectManager* objects = hub()->m_GameObjects;
    // Entries are numbered from 0 here (food0, food1 and so on), unlike the script lists read by
    // texts.
    for (int i = 0; i < entries; ++i) {
        char key[32];
        std::snprintf(key, sizeof(key), "food%d", i);
        const std::string entry = std::string(table) + "." + key;
        PeelingFood f;
        f.obj = object(text(entry.c_str(), "obj"), (entry + ".obj").c_str());
        if (!f.obj)
            return false;
        // Checked once at load because foodCentre later uses this mesh node to judge which rinds
        // face up.
        if (!f.obj->getRootNode()->getSceneNodeFromType(viz::collada::ESNT_COLLADA_MESH)) {
            gameLog("Peeling: %s has no mesh\n", entry.c_str());
            return false;
        }
        f.peelingAnim = text(entry.c_str(), "peelingAnim");
        f.idleAnim = text(entry.c_str(), "idleAnim");
        // Added for each entry, even one with no copies, so the index matches m_copiesPerEntry.
        m_hudTextures.push_back(text(entry.c_str(), "hudTexture"));
        // A food needs the peeler unless the script says otherwise.
        bool needPeeler = true;
        lunaGetField(script(), entry.c_str(), "needPeeler", 1, &needPeeler);
        f.needPeeler = needPeeler;
        lunaGetField(script(), entry.c_str(), "height", 3, &f.height);
        for (const std::string& name : texts(entry + ".rinds")) {
            GameObjectHandle rind = object(name, (entry + ".rinds").c_str());
            if (!rind)
                return false;
            viz::scene::ISceneNode* root = rind->getRootNode();
            // The Dummy tells which way the rind faces, and the skinned mesh gives the box that
            // the stroke is tested against.
            if (!root->getSceneNodeFromName("Dummy") ||
                !root->getSceneNodeFromType(viz::collada::ESNT_COLLADA_SKIN)) {
                gameLog("Peeling: rind %s lacks its Dummy or skinned mesh\n", name.c_str());
                return false;
            }
            f.rinds.push_back(rind);
        }
        int copies = 0;
        if (!count(entry.c_str(), "num", copies)) {
            gameLog("Peeling: no %s.num\n", entry.c_str());
            return false;
        }
        m_copiesPerEntry.push_back(copies);
        if (copies > 0)
            m_foods.push_back(f);
        // The original is the first copy, so the loop starts at 1: a num of 3 makes the original
        // and two clones.
        for (int k = 1; k < copies; ++k) {
            PeelingFood g;
            g.obj = objects->clone(f.obj, nullptr);
            for (const GameObjectHandle& rind : f.rinds)
                g.rinds.push_back(objects->clone(rind, nullptr));
            // An empty handle among the rinds marks a clone that failed, and one failure gives up
            // the whole load.
            if (!g.obj ||
                std::find(g.rinds.begin(), g.rinds.end(), GameObjectHandle()) != g.rinds.end()) {
                gameLog("Peeling: %s cannot be copied\n", entry.c_str());
                return false;
            }
            g.peelingAnim = f.peelingAnim;
            g.idleAnim = f.idleAnim;
            g.needPeeler = f.needPeeler;
            g.height = f.height;
            m_foods.push_back(g);
        }
    }
    if (m_foods.empty()) {
        gameLog("Peeling: %s makes no food\n", table);
        return false;
    }
    return true;
}

bool Peeling::loadKnife()
{
    m_knife = object(text("Game.Knife", "obj"), "Game.Knife.obj");
    if (!m_knife)
        return false;
    viz::scene::ISceneNode* root = m_knife->getRootNode();
    const std::string anchor = text("Game.Knife", "anchor");
    const std::string blade = text("Game.Knife", "blade");
    const std::string blink = text("Game.Knife", "blinkNode");
    // An empty name is not looked up; it leaves the pointer null and is reported below like a node
    // that was not found.
    m_knifeAnchor = anchor.empty() ? nullptr : root->getSceneNodeFromName(anchor.c_str());
    m_knifeBlade = blade.empty() ? nullptr : root->getSceneNodeFromName(blade.c_str());
    viz::scene::ISceneNode* blinkNode =
        blink.empty() ? nullptr : root->getSceneNodeFromName(blink.c_str());
    m_knifeGlow =
        blinkNode ? blinkNode->getSceneNodeFromType(viz::collada::ESNT_COLLADA_MESH) : nullptr;
    if (!m_knifeAnchor || !m_knifeBlade || !m_knifeGlow) {
        gameLog("Peeling: the knife lacks Game.Knife.%s\n", !m_knifeAnchor  ? "anchor"
                                                            : !m_knifeBlade ? "blade"
                                                                            : "blinkNode");
        return false;
    }
    return true;
}

bool Peeling::loadPlate()
{
    m_resultPlate = object(text("Game.Config.resultPlate", "obj"), "Game.Config.resultPlate.obj");
    if (!m_resultPlate)
        return false;
    // A missing node is logged and left out without failing the load. The order of the rest
    // matters, as onEpilogueInit hides them from the end of the list.
    for (const std::string& name : texts("Game.Config.resultPlate.nodes")) {
        if (viz::scene::ISceneNode* node =
                m_resultPlate->getRootNode()->getSceneNodeFromName(name.c_str()))
            m_plateNodes.push_back(node);
        else
            gameLog("Peeling: the plate has no node %s\n", name.c_str());
    }
    return true;
}

bool Peeling::loadBoard()
{
    m_board = object(text("Game", "Board"), "Game.Board");
    if (m_board && !m_board->getRootNode()->getSceneNodeFromName("P_Plate")) {
        gameLog("Peeling: the board has no node P_Plate\n");
        return false;
    }
    return static_cast<bool>(m_board);
}

// Foods

void Peeling::initFood()
{
    m_stepsNeeded = 0;
    for (PeelingFood& f : m_foods) {
        f.target = GameObjectHandle();
        f.angle = 0.f;
        f.peeledCount = 0;
        // One step for each rind and one for the final swipe, matching where updatePeeling raises
        // m_stepsDone. Three foods with four rinds each need 15.
        m_stepsNeeded += static_cast<int>(f.rinds.size()) + 1;
        viz::scene::ISceneNode* root = f.obj->getRootNode();
        for (const GameObjectHandle& rind : f.rinds) {
            rind->getRootNode()->setVisible(false);
            // Taken before the rind becomes a child of the food, while both positions are still
            // absolute. Set again afterwards as the relative position, it keeps the rind in place:
            // food at x 10 and rind at x 12 give an offset of 2.
            const vector3df offset = rind->getAbsolutePosition() - f.obj->getAbsolutePosition();
            root->addChild(rind->getRootNode());
            rind->setPosition(offset);
            if (!f.idleAnim.empty())
                rind->playAnim(f.idleAnim.c_str(), false);
            f.peeled[Loki::GetImpl(rind)] = false;
        }
        root->updateAbsolutePosition(true);
        // Hidden until phase 1 brings this food in, so just the current one is on show.
        root->setVisible(false);
    }
    m_currentFood = 0;
}

void Peeling::updateFood(long dt)
{
    PeelingFood* food = current();
    const float tx = m_tilt.X;
    // Tilts within 0.4 either way are ignored, so the food rests when the device is held nearly
    // level.
    if (!food || (tx >= -0.4f && tx <= 0.4f))
        return;
    // The speed depends on the side of the tilt, not on its size. A frame of 33 ms turns the food
    // by about 0.158 radians, roughly 9 degrees.
    food->angle += (static_cast<float>(dt) * 1.2f) * -0.004f * (tx > 0.f ? 1.f : -1.f);
    // A rotation about the Y axis built from the total angle each time, so rounding errors do not
    // pile up in the node's rotation.
    viz::core::quaternion q(0.f, static_cast<float>(std::sin(food->angle / 2.0)), 0.f,
                            static_cast<float>(std::cos(food->angle / 2.0)));
    if (q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W != 1.f)
        q.normalize();
    food->obj->getRootNode()->setRotation(q);
}

bool Peeling::checkPeelingAvailable() const
{
    const PeelingFood* food = current();
    if (!food)
        return false;
    // False when each rind is peeled or turned away; the tilt hint is shown and hidden on this
    // answer.
    const vector3df centre = foodCentre(*food);
    for (const GameObjectHandle& rind : food->rinds) {
        if (!food->isPeeled(rind) && facesUp(rind, centre))
            return true;
    }
    return false;
}

bool Peeling::checkPeelingTarget()
{
    PeelingFood* food = current();
    if (!food)
        return false;
    // With the peeler the blade decides, otherwise the finger projected onto the knife's plane.
    const vector3df start =
        food->needPeeler ? nodePosition(m_knifeBlade) : getTouchPosition3D(m_knifePlane);
    // Probes straight down 1000 units, since the blade or finger moves above the food.
    const viz::core::line3df probe(start, start + vector3df(0.f, 0.f, -1000.f));
    const vector3df centre = foodCentre(*food);
    for (const GameObjectHandle& rind : food->rinds) {
        if (food->isPeeled(rind) || !facesUp(rind, centre))
            continue;
        viz::scene::ISceneNode* skin =
            rind->getRootNode()->getSceneNodeFromType(viz::collada::ESNT_COLLADA_SKIN);
        if (skin && skin->getTransformedBoundingBox().intersectsWithLine(probe)) {
            food->target = rind;
            // The stroke is measured afresh from where it met the rind, so the way there does not
            // count towards its length.
            m_strokeStartX = m_cursorX;
            m_strokeStartY = m_cursorY;
            return true;
        }
    }
    return false;
}

void Peeling::foodFlyIn()
{
    PeelingFood* food = current();
    fly(food->obj, vector3df(-40.f, 0.f, 0.f), vector3df(0.f, 0.f, food->height), sceneClock());
}

void Peeling::foodFlyOut()
{
    PeelingFood* food = current();
    // Kept on the food so that phase 8 can tell when the flight is over.
    food->flyOutStart = sceneClock();
    fly(food->obj, vector3df(0.f, 0.f, food->height), vector3df(40.f, 0.f, food->height),
        food->flyOutStart);
}

// The knife

void Peeling::initKnife()
{
    m_knifeState = 0;
    m_knifeActive = false;
    minigame::startBlink(m_knifeGlow);
    m_knife->setPosition(vector3df(-1.f, 0.f, 3.f));
    // Needs the current food and must be repeated whenever that changes, or touches are projected
    // at the old food's height.
    updateKnifePlane();
    m_knife->getRootNode()->setVisible(current() && current()->needPeeler);
}

void Peeling::updateKnifePlane()
{
    const PeelingFood* food = current();
    if (!food)
        return;
    const vector3df p = food->obj->getAbsolutePosition();
    const float top = food->obj->getBoundingBox(false).MaxEdge.Z;
    // A level plane 5 units above the food's top once raised to its height. With top 3, height 2
    // and position 0, D is -10 and the plane lies at z 10.
    m_knifePlane = viz::core::plane3df(vector3df(0.f, 0.f, 1.f), -(top + 5.f + food->height + p.Z));
}

vector3df Peeling::getTouchPosition3D(const viz::core::plane3df& plane) const
{
    return minigame::onPlane(plane, minigame::cameraRay(m_cursorX, m_cursorY));
}

bool Peeling::isTouchInKnifeBox() const
{
    // Tests the ray through the cursor against the knife's world box, so the finger has to land on
    // the knife to pick it up.
    return m_knife->getTransformedBoundingBox(false).intersectsWithLine(
        minigame::cameraRay(m_cursorX, m_cursorY));
}

void Peeling::setKnifeToScreenTouch()
{
    vector3df t = getTouchPosition3D(m_knifePlane);
    vector3df k = m_knife->getAbsolutePosition();
    vector3df a = nodePosition(m_knifeAnchor);
    // All three points go into the game's local space, because the knife's position is set there.
    m_InvWorldTransform.transformVect(t);
    m_InvWorldTransform.transformVect(k);
    m_InvWorldTransform.transformVect(a);
    // Puts the touch halfway between the knife's root and its anchor. If the root lies 2 to the
    // right of the anchor, it ends 1 to the right of the touch and the anchor 1 to the left.
    m_knife->setPosition(t + (k - a) * 0.5f);
}

void Peeling::updateKnife(long)
{
    // Inactive while a peeling clip plays, so the knife does not follow the finger until phase 6
    // turns it on again.
    if (!m_knifeActive)
        return;
    // State 0 waits for the first touch on the knife, 2 plays its preparation, 3 follows the
    // finger and 1 waits after a release for the next drag.
    switch (m_knifeState) {
    case 0:
        if (m_pressed && isTouchInKnifeBox()) {
            m_knifeGlow->setVisible(false);
            m_knife->playAnim("prepare", false);
            m_knifeState = 2;
        }
        break;
    case 1:
        if (m_pressed && m_dragging) {
            setKnifeToScreenTouch();
            m_knifeState = 3;
        }
        break;
    case 2:
        if (m_knife->isAnimEnd()) {
            // The time spent preparing the knife does not count against the first stroke.
            m_peelTimer = 0;
            m_knifeState = 3;
        }
        break;
    case 3:
        if (m_pressed) {
            setKnifeToScreenTouch();
            m_knife->getRootNode()->updateAbsolutePosition(false);
        } else {
            m_knifeState = 1;
        }
        break;
    default:
        break;
    }
    // Brings the child nodes up to date, so that checkPeelingTarget reads this frame's blade
    // position.
    m_knife->getRootNode()->updateAbsolutePosition(true);
}

// Play

void Peeling::startGame()
{
    m_peelTimer = 0;
    resetPrompt();
    initHUD();
}

void Peeling::showCount(bool picture)
{
    const std::shared_ptr<DavevuVA> movie = m_countWidget ? m_countWidget->getDavevuVA() : nullptr;
    if (!movie)
        return;
    char number[32];
    // Shows foods done over the total, such as 2/5; the total counts copies, not script entries.
    std::snprintf(number, sizeof(number), "%d/%d", m_foodsDone, static_cast<int>(m_foods.size()));
    const swfplayer::as_value argument(number);
    movie->InvokeASCallback("onionCountController", "setNumber", &argument, 1);
    const size_t entry = static_cast<size_t>(m_entryIndex);
    // A picture that is no content path keeps the one shown.
    if (picture && entry < m_hudTextures.size() && !m_hudTextures[entry].empty() &&
        isSafeContentPath(m_hudTextures[entry].c_str()))
        movie->ReplaceExportedTexture("cutting_food.tga", m_hudTextures[entry].c_str());
}

void Peeling::initHUD()
{
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud)
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
    setTimeLimitation(static_cast<long>(m_timeLimit * 1000.f));
    // Both widgets are made even without a HUD; their movies then stay empty, and showCount and
    // the hint code skip them.
    m_countWidget = std::make_shared<HUDPeelingCount>();
    m_hintWidget = std::make_shared<HUDPeelingHint>();
    if (!hud)
        return;
    m_countWidget->setDavevuVA(hud->addWidgetToGame("onionCountController", nullptr));
    showCount(true);
    m_hintWidget->setDavevuVA(hud->addWidgetToGame("Hints", nullptr));
    if (const std::shared_ptr<DavevuVA>& movie = m_hintWidget->getDavevuVA()) {
        const swfplayer::as_value blank(99.0);
        movie->InvokeASCallback("Hints", "setHint", &blank, 1);
        // Starts hidden; phase 3 shows it when no unpeeled rind faces up.
        utils::setRootVisible(*movie, false);
    }
}

bool Peeling::update(long dt)
{
    updateInput();
    // Runs before updatePeeling, which reads the knife's state and blade position. The food turns
    // last, so its new angle counts from the next frame.
    updateKnife(dt);
    updatePeeling(dt);
    updateFood(dt);
    return m_finished;
}

void Peeling::updateInput()
{
    m_wasPressed = m_pressed;
    m_pressed = false;
    TouchScreenBase* touches = hub()->m_TouchScreen;
    const bool down = touches && touches->getCursor(m_cursorX, m_cursorY);
    if (down) {
        if (!m_dragging) {
            const long dx = m_cursorX - m_dragAnchorX;
            const long dy = m_cursorY - m_dragAnchorY;
            // A drag starts beyond 25 pixels from where the last drag ended, not from where the
            // finger came down. Offsets of 15 and 20 make exactly 25 and are not enough.
            if (static_cast<long>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) > 25)
                m_dragging = true;
        }
        m_pressed = true;
    }
    int x = 0;
    int y = 0;
    // A tap may end with no finger down, so its position replaces the cursor here.
    if (touches && touches->isTap(x, y)) {
        m_cursorX = x;
        m_cursorY = y;
    }
    // Lifting the finger ends the drag and makes its last position the origin for the next one.
    if (m_wasPressed && !m_pressed && m_dragging) {
        m_dragging = false;
        m_dragAnchorX = m_cursorX;
        m_dragAnchorY = m_cursorY;
    }
    // Swaps the device axes, so the food's turning follows the accelerometer's Y with its sign
    // reversed. Without an accelerometer the last tilt stays.
    if (const AccelerometerBase* tilt = hub()->m_Accelerometer)
        m_tilt = vector3df(-tilt->m_Y, tilt->m_X, tilt->m_Z);
}

bool Peeling::strokeLive() const
{
    const PeelingFood* food = current();
    // A stroke lasts while the knife is held or, for a food peeled by hand, while the finger is
    // down.
    return food && (food->needPeeler ? m_knifeState == 3 : m_pressed);
}

void Peeling::updatePeeling(long dt)
{
    m_peelTimer += static_cast<int>(dt);
    PeelingFood* food = current();
    // Measured before the switch, so a stroke start set in this call first counts in the next one.
    // dx ignores direction, but dy is signed and grows only as the cursor's Y does.
    const int dx = std::abs(m_cursorX - m_strokeStartX);
    const int dy = m_cursorY - m_strokeStartY;
    switch (m_phase) {
    case 0:
        m_phase = 1;
        break;
    // Shows the next food with its rinds, starts its flight and resets the stroke timer; the knife
    // appears only if this food needs it.
    case 1:
        for (const GameObjectHandle& rind : food->rinds)
            rind->getRootNode()->setVisible(true);
        food->obj->getRootNode()->setVisible(true);
        foodFlyIn();
        m_knife->getRootNode()->setVisible(food->needPeeler);
        m_peelTimer = 0;
        m_knifeActive = true;
        m_phase = 3;
        break;
    case 3: {
        const int tick = static_cast<int>(Application::getTick());
        // The hint stays for at least 2000 ms and then until some unpeeled rind faces up.
        if (m_hintEndTick != 0 && tick > m_hintEndTick && checkPeelingAvailable()) {
            if (m_hintWidget && m_hintWidget->getDavevuVA())
                utils::setRootVisible(*m_hintWidget->getDavevuVA(), false);
            m_hintEndTick = 0;
        }
        if (m_hintPending && !checkPeelingAvailable()) {
            if (m_hintWidget && m_hintWidget->getDavevuVA()) {
                const swfplayer::as_value tiltHint(2.0);
                m_hintWidget->getDavevuVA()->InvokeASCallback("Hints", "setHint", &tiltHint, 1);
                utils::setRootVisible(*m_hintWidget->getDavevuVA(), true);
            }
            m_hintEndTick = tick + 2000;
            // Cleared once shown, so the hint comes up at most once a game.
            m_hintPending = false;
            break;
        }
        // A food without rinds has nothing to peel: it waits for the swipe.
        if (food->rinds.empty()) {
            m_phase = 6;
            break;
        }
        if (!strokeLive())
            break;
        m_strokeStartX = m_cursorX;
        m_strokeStartY = m_cursorY;
        // A stroke that starts on a rind goes to phase 4. One that misses counts as a possible
        // mistake in phase 5 only if it starts below Y 90; otherwise phase 3 tries again next
        // frame.
        if (checkPeelingTarget())
            m_phase = 4;
        else if (m_strokeStartY > 90)
            m_phase = 5;
        break;
    }
    case 4:
        // Drifting more than 20 sideways cancels the stroke, and more than 40 down completes it.
        // At exactly 20 sideways neither holds, and the phase waits.
        if (!strokeLive() || dx > 20) {
            m_phase = 3;
        } else if (dx < 20 && dy > 40) {
            if (food->target && !food->isPeeled(food->target)) {
                // Frees the knife from the finger so that its peeling clip can play undisturbed.
                m_knifeActive = false;
                // Picks one of two sounds with neighbouring ids.
                MenuBase::playSound(SND::getSoundId("SFX_TOOL_PEEL_1") + std::rand() % 2);
                m_knife->playAnim("peeling", false);
                if (!food->peelingAnim.empty())
                    food->target->playAnim(food->peelingAnim.c_str(), false);
                food->target->setAnimSpeedScale(2.f);
                food->peeled[Loki::GetImpl(food->target)] = true;
                ++food->peeledCount;
                ++m_stepsDone;
                // A rind peeled within 1499 ms of the last timer reset earns great, a slower one
                // good.
                if (m_peelTimer > 1499)
                    good(nullptr, kCentre);
                else
                    great(nullptr, kCentre);
                m_peelTimer = 0;
            }
            m_phase = 6;
        }
        break;
    // The stroke missed at first: reaching a rind turns it into a proper one, while going more
    // than 80 down without meeting any is marked bad.
    case 5:
        if (!strokeLive()) {
            m_phase = 3;
        } else if (checkPeelingTarget()) {
            m_phase = 4;
        } else if (dx < 200 && dy > 80) {
            bad(nullptr, kCentre);
            m_phase = 3;
        }
        break;
    case 6:
        // Waits for the rind's clip to end before hiding it. A food without rinds has no target
        // and passes at once, with 0 of 0 peeled.
        if (!food->target || food->target->isAnimEnd()) {
            if (food->target)
                food->target->getRootNode()->setVisible(false);
            m_knifeActive = true;
            if (food->peeledCount == static_cast<int>(food->rinds.size())) {
                // The arrow above the board invites the sideways swipe that phase 7 waits for.
                if (HUDArrows* arrows = MenuHUDWidgets::s_arrow.get())
                    arrows->showArrow(ARROW_HOR, m_board->getPosition() + vector3df(0.f, 0.f, 7.f),
                                      true, 1.5707964f, 0.f, 0.f);
                m_phase = 7;
            } else {
                m_phase = 3;
            }
        }
        break;
    case 7: {
        int swipe = 0;
        viz::core::vector2d<int> start;
        // Only a swipe value above 20 sends the food off, so a short or opposite movement leaves
        // it on the board.
        if (DefaultTouchGesture.isSwipeHorizontal(swipe, start) && swipe > 20) {
            minigame::stopArrow(ARROW_HOR);
            MenuBase::playSound(SND::getSoundId("SFX_KNIFE_SCRAPE_WOOD"));
            foodFlyOut();
            // Three separate counts: copies of the current entry, steps for the progress figure,
            // and foods for the counter and the end of the game.
            ++m_copiesDone;
            ++m_stepsDone;
            ++m_foodsDone;
            showCount(false);
            m_phase = 8;
        }
        break;
    }
    case 8:
        // The 500 matches the flight time in fly, so the food is not hidden before it has left.
        if (sceneClock() > food->flyOutStart + 500) {
            // Tested before m_currentFood is raised, so the index does not run past the last food.
            if (m_foodsDone >= static_cast<int>(m_foods.size())) {
                m_EndState = 0;
                m_phase = 10;
                break;
            }
            food->obj->getRootNode()->removeAnimators();
            food->obj->getRootNode()->setVisible(false);
            ++m_currentFood;
            // The next food may differ in height, so the plane is worked out again for it.
            updateKnifePlane();
            const size_t entry = static_cast<size_t>(m_entryIndex);
            // Once the entry's copies are done, the counter moves to the next entry's picture.
            // With num 3 that happens after the third copy has flown out.
            if (entry < m_copiesPerEntry.size() && m_copiesDone >= m_copiesPerEntry[entry]) {
                m_copiesDone = 0;
                ++m_entryIndex;
                showCount(true);
            }
            m_phase = 0;
        }
        break;
    case 10:
        // update returns this flag in the same call, which reports the game as over.
        m_finished = true;
        break;
    default:
        break;
    }
}

void Peeling::onEpilogueInit()
{
    minigame::stopArrow(ARROW_HOR);
    minigame::stopArrow(ARROW_VER);
    m_resultPlate->getRootNode()->setVisible(true);
    m_knife->getRootNode()->setVisible(false);
    if (viz::scene::ISceneNode* place = m_board->getRootNode()->getSceneNodeFromName("P_Plate")) {
        // The plate becomes a child of the board's node, so a position of zero puts it exactly on
        // that spot.
        place->addChild(m_resultPlate->getRootNode());
        m_resultPlate->setPosition(vector3df(0.f, 0.f, 0.f));
    }
    // Leaves one plate item for each food done: with 3 foods and 5 nodes, the nodes at index 3 and
    // 4 are hidden.
    for (size_t i = static_cast<size_t>(std::max(0, m_foodsDone)); i < m_plateNodes.size(); ++i)
        m_plateNodes[i]->setVisible(false);
}

int Peeling::evaluateProgress()
{
    if (m_stepsNeeded <= 0)
        return 0;
    // A percentage cut to a whole number: 7 of 15 steps give 46.
    return static_cast<int>(static_cast<float>(m_stepsDone) / static_cast<float>(m_stepsNeeded) *
                            100.f);
}

int Peeling::evaluateRank()
{
    // An unfinished game ranks 0 however few mistakes were made.
    if (m_stepsDone < m_stepsNeeded)
        return 0;
    const int great = m_Score.m_Great;
    const int good = m_Score.m_Good;
    const int bad = m_Score.m_Bad;
    // The top rank needs both a time under the limit and no bad stroke at all.
    if (static_cast<float>(getCostTime()) < m_rankLimit * 1000.f && bad == 0)
        return 3;
    const int events = great + good + bad;
    const float r = events > 0 ? static_cast<float>(bad) / static_cast<float>(events) : 0.f;
    // Otherwise the share of bad strokes decides: 1 in 5 gives rank 2, 1 in 4 gives 1, and 2 in 4
    // gives 0. A slow game without any bad stroke gets 2.
    return r < 0.25f ? 2 : r < 0.5f ? 1 : 0;
}
