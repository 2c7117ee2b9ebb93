/*
 * Runs the cutting mini-game as a state machine. Touch events move the knife and leave swipe flags
 * and anchor points behind; update consumes them, so judging and state changes happen there and
 * not in the touch handler. A unit flies in, the player taps the knife, strokes down to cut until
 * no group is left, then swipes right for the next unit. Once the queue is empty or the time is
 * over, state 8 ends the game, the epilogue lays out the results, and progress and rank are
 * computed from the counts gathered on the way.
 */
#include "game/minigame/Cut/Cut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/Cut/CSliceStuffUnit.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/sound/SND.h"
#include "swf/script/as_value.h"

const viz::core::position2d<viz::s32> Cut::c_psShowPos(90, 130);
// Added to the knife anchor's position wherever a touch point is turned into a knife position and
// back. InitSys, InitSelf and GetTouchPosition3D must all use it, or the knife shifts against the
// finger.
const viz::core::vector3df Cut::c_vctMoveOffSet(0.f, 1.f, 0.f);

namespace
{

using viz::core::vector3df;

Application* hub()
{
    return Application::GetInstance();
}

long now()
{
    return static_cast<long>(Application::getTick());
}

//! A text of the table "Game"; empty when absent.
std::string gameText(const char* key)
{
    lua_State* L = hub()->m_Script;
    const char* text = L ? lunaGetString(L, "Game", key) : nullptr;
    return text ? text : "";
}

// False without a script or when the read fails. The optional settings in init are therefore given
// their defaults before the call.
bool gameNumber(const char* key, float& out)
{
    lua_State* L = hub()->m_Script;
    return L && lunaGetField(L, "Game", key, 3, &out);
}

//! The loaded object named by the key of "Game"; empty, with a log line.
GameObjectHandle gameObject(const char* key)
{
    const std::string name = gameText(key);
    GameObjectManager* objects = hub()->m_GameObjects;
    GameObjectHandle object =
        objects && !name.empty() ? objects->getObject(name.c_str()) : GameObjectHandle();
    if (!object)
        gameLog("Cut: no object for Game.%s \"%s\"\n", key, name.c_str());
    return object;
}

//! The part named by the key of "Game"; empty, with a log line.
GameObjectHandle gamePart(const GameObjectHandle& object, const char* key)
{
    const std::string name = gameText(key);
    GameObjectHandle part =
        object && !name.empty() ? object->getSubObject(name.c_str()) : GameObjectHandle();
    if (!part)
        gameLog("Cut: no part for Game.%s \"%s\"\n", key, name.c_str());
    return part;
}

void playSound(const char* name)
{
    MenuBase::playSound(SND::getSoundId(name));
}

// May be null when the widget does not exist, so callers test it before showing an arrow.
HUDArrows* arrows()
{
    return MenuHUDWidgets::s_arrow.get();
}

} // namespace

Minigame* Cut::create()
{
    return new Cut();
}

Cut::Cut() : m_nBornTick(Application::getRealTick())
{
    gameDebug("\nCreate Cut object!!!!\n");
}

Cut::~Cut()
{
    gameDebug("\ndel Cut object!!!!\n");
    gameDebug("func end %ldms:\n", static_cast<long>(Application::getRealTick() - m_nBornTick));
}

// Answers 0 when the game can start and -1 when something it needs is missing. The order matters:
// the ingredient list, the knife parts and the board have to be there before physics and the first
// InitSys use them.
int Cut::init()
{
    Minigame::init();
    if (!hub()->m_GameObjects) {
        gameLog("Cut: no scene objects\n");
        return -1;
    }
    if (!m_allStuffs.Init("Game", this))
        return -1;

    m_objKnife = gameObject("Knife");
    m_objKnifeBlink = gamePart(m_objKnife, "KinfeBlink");
    m_objKnifeAnchor = gamePart(m_objKnife, "KinfeAnchor");
    m_objKnifeBlade = gamePart(m_objKnife, "KinfeBlade");
    m_objChopBoard = gameObject("ChopBoard");
    if (!m_objKnife || !m_objKnifeBlink || !m_objKnifeAnchor || !m_objKnifeBlade || !m_objChopBoard)
        return -1;
    // Checked now because the epilogue places the finished dishes at this node.
    if (!m_objChopBoard->getSubObject("P_Plate")) {
        gameLog("Cut: the board has no node P_Plate\n");
        return -1;
    }
    viz::scene::ISceneNode* glow = m_objKnifeBlink->getMeshNode(0);
    if (!glow) {
        gameLog("Cut: the knife's glow has no mesh\n");
        return -1;
    }
    glow->setVisible(false);
    if (viz::scene::ISceneNode* mesh =
            m_objKnifeBlink->getRootNode()->getSceneNodeFromType(viz::collada::ESNT_COLLADA_MESH)) {
        if (viz::video::SMaterial* material =
                mesh->getMaterialCount() > 0 ? mesh->getMaterial(0) : nullptr) {
            if (material->MaterialType != 25)
                material->setMaterialType(25);
            if (material->Flags & 2u) {
                material->Flags = (material->Flags & ~2u) | 4u;
                // Flags was written directly, so the change has to be announced here.
                material->DirtyFlags |= viz::video::EMD_TYPE_AND_FLAGS;
            }
        }
    }

    // Defaults that the script may replace. Both come before initializePhys, which hands the
    // gravity to the world.
    m_fGravity = -10.f;
    m_fSliceAngularVelocity = 8.f;
    gameNumber("DEF_ACCELERATION_G", m_fGravity);
    gameNumber("SLICE_ANGULAR_VELOCITY", m_fSliceAngularVelocity);
    initializePhys();
    if (MenuHUDWidgets* hud = hub()->m_HUD)
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);

    // Unlike the two settings above, the limit is required. A value of -5 becomes 0 and 100000
    // becomes 86400; a NaN also ends at 86400, because fmin prefers the number.
    float limit = 0.f;
    if (!gameNumber("TimeLimit", limit)) {
        gameLog("Cut: no Game.TimeLimit\n");
        return -1;
    }
    m_nState = 0;
    // Within a day; beyond it the cast would not be defined.
    m_nTimeLimit = static_cast<int>(std::fmax(0.f, std::fmin(limit, 86400.f)));
    m_objKnife->setPosition(vector3df(-2.f, 1.f, 0.f));
    m_objKnife->playAnim("down", false);
    // The first element exists, since Init fails on an empty list. This gives the knife a plane
    // and a height before the first touch arrives.
    m_allStuffs.m_vecUnits[0]->InitSys(this);
    m_planeCut = viz::core::plane3df(vector3df(0.f, 1.f, 0.f), -0.f);
    return 0;
}

int Cut::uninit()
{
    return Minigame::uninit();
}

void Cut::startGame()
{
    resetPrompt();
    // The counter has to be made and bound before showCount, which does nothing without its movie.
    m_hudCutCount = std::make_shared<HUDCutCount>();
    if (MenuHUDWidgets* hud = hub()->m_HUD)
        m_hudCutCount->setDavevuVA(hud->addWidgetToGame("onionCountController", nullptr));
    showCount(m_allStuffs.m_vecUnits.empty() ? "" : m_allStuffs.m_vecUnits[0]->m_strHUDPic, 0);
    // The limit is kept in seconds and passed on in milliseconds: 90 becomes 90000.
    setTimeLimitation(static_cast<long>(m_nTimeLimit) * 1000);
}

// Shows units done over units in total, such as "2/5". An empty picture updates only the numbers.
void Cut::showCount(const std::string& picture, int done)
{
    const std::shared_ptr<DavevuVA> movie = m_hudCutCount ? m_hudCutCount->getDavevuVA() : nullptr;
    if (!movie)
        return;
    // A picture that is no content path keeps the one shown.
    if (!picture.empty() && isSafeContentPath(picture.c_str()))
        movie->ReplaceExportedTexture("cutting_food.tga", picture.c_str());
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", done, m_nTotalCount);
    const swfplayer::as_value argument(text);
    movie->InvokeASCallback("onionCountController", "setNumber", &argument, 1);
}

// Drops both swipes, their anchors and the hold-off, so that one stroke cannot trigger twice. It
// is called after each judged stroke and on each new touch.
void Cut::clearGesture()
{
    m_bCutSwipe = m_bNextSwipe = m_bCutHoldOff = false;
    m_ptCutAnchor = m_ptNextAnchor = m_ptTouch = viz::core::position2d<int>(0, 0);
}

// The end of the flight in is detected by position, not by time. False also when there is no
// current unit, so a caller waiting here does not go on without one.
bool Cut::unitAtRest() const
{
    const CSliceStuffUnit* unit = m_allStuffs.current();
    if (!unit || !unit->m_objStuff)
        return false;
    const vector3df p = unit->m_objStuff->getPosition();
    const float e = 0.000001f;
    return m_vStuffPos.X - e <= p.X && p.X <= m_vStuffPos.X + e && m_vStuffPos.Y - e <= p.Y &&
           p.Y <= m_vStuffPos.Y + e && m_vStuffPos.Z - e <= p.Z && p.Z <= m_vStuffPos.Z + e;
}

// True ends the game. Physics and the freezing of thrown slices run on every call, whatever the
// state.
bool Cut::update(long dt)
{
    m_physWorld.update(dt);
    const long tick = now();
    size_t frozen = 0;
    // Slices thrown more than 1000 ticks ago become static and stay where they landed. The list is
    // in order of time, so the loop can stop at the first younger entry and erase just the front.
    while (frozen < m_vecThrown.size() && m_vecThrown[frozen].first < tick - 1000) {
        m_physWorld.setDynamic(m_vecThrown[frozen].second, false);
        ++frozen;
    }
    m_vecThrown.erase(m_vecThrown.begin(), m_vecThrown.begin() + static_cast<long>(frozen));

    // While the knife glides to its target the state machine stands still, so no stroke is judged
    // halfway. In state 7 the knife is not needed and the glide does not hold up the change of
    // unit.
    if (m_nState != 7 && m_bKnifeMoving) {
        KnifeMoving(dt);
        return false;
    }
    // Read once before the switch: after ChangeIntoNextUnit it still names the former unit for the
    // rest of this call.
    CSliceStuffUnit* unit = m_allStuffs.current();
    switch (m_nState) {
    case 0:
        m_allStuffs.ChangeIntoNextUnit(this, false);
        m_nState = 1;
        break;
    case 1:
        // Waits for the flight to end, then lets the knife blink to invite the tap that state 2
        // looks for.
        if (unitAtRest()) {
            viz::scene::ISceneNode* glow = m_objKnifeBlink->getMeshNode(0);
            glow->setVisible(true);
            minigame::startBlink(glow);
            m_nState = 2;
        }
        break;
    case 2:
        if (checkGrabKnife()) {
            m_objKnifeBlink->getMeshNode(0)->setVisible(false);
            m_objKnife->playAnim("pick_up", false);
            // Movements made before the knife was in hand must not count as a stroke.
            clearGesture();
            m_nState = 3;
        }
        break;
    case 3:
        // The bodies are built only now, when the unit rests and the pick-up animation is over.
        if (m_objKnife->isAnimEnd() && unit) {
            unit->InitSelf(this, true);
            makeVerArrow(true);
            m_nState = 5;
        }
        break;
    case 5: {
        m_bKnifeFollow = true;
        if (!m_bCutSwipe || !unit)
            break;
        minigame::stopArrow(ARROW_VER);
        m_bCutSwipe = false;
        // Both ends of the stroke use the anchor's X, so a slightly slanted swipe is judged as a
        // vertical one.
        const vector3df p1 =
            minigame::onPlane(m_planeCut, GetActiveCameraLine(m_ptCutAnchor.X, m_ptCutAnchor.Y));
        const vector3df p2 =
            minigame::onPlane(m_planeCut, GetActiveCameraLine(m_ptCutAnchor.X, m_ptTouch.Y));
        const viz::core::aabbox3df& box = unit->m_objStuff->getBoundingBox(false);
        const double height = static_cast<double>(box.MaxEdge.Z) - box.MinEdge.Z;
        const double dx = static_cast<double>(p2.X) - p1.X;
        const double dy = static_cast<double>(p2.Y) - p1.Y;
        const double dz = static_cast<double>(p2.Z) - p1.Z;
        // The stroke has to cover four fifths of the unit's height: 4 units for a height of 5.
        // After a shorter one only the swipe flag is cleared; the anchor stays, so the next move
        // of the same finger can lengthen the stroke and be judged again.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.8 * height)
            break;
        if (unit->CutSlice(p1, p2, this)) {
            m_nState = 6;
            // The finger loses the knife until its return animation is over; state 5 gives it
            // back.
            m_bKnifeFollow = false;
            minigame::stopArrow(ARROW_VER);
        }
        // Runs after a hit and a miss alike: the knife plays its return and then glides back to
        // travelling height above the finger.
        vector3df knife = m_objKnife->getPosition();
        knife.Z = m_objKnife->getBoundingBox(false).MinEdge.Z;
        m_objKnife->setPosition(knife);
        m_objKnife->playAnim("return", false);
        SetPositionToScreenTouch(m_ptTouch.X, m_ptTouch.Y, m_objKnife, true, true);
        clearGesture();
        // CutSlice leaves 2 here after a miss or a bad cut, which brings the arrow back as a
        // reminder; a better cut clears that bit.
        if (m_nArrowHint == 2) {
            m_nArrowHint = 0;
            makeVerArrow(true);
        } else if (m_nArrowHint == 1) {
            m_nArrowHint = 0;
            minigame::stopArrow(ARROW_VER);
        }
        break;
    }
    case 6:
        if (m_objKnife->isAnimEnd()) {
            // The unit is finished when no group remains on the board, or at once if its model had
            // a single slice and so nothing to cut. Otherwise the next stroke may follow.
            if (!unit || unit->m_vecGroups.empty() || unit->m_nCutCount <= 0) {
                // Keeps a downward stroke from dragging the knife down while a swipe to the right
                // is awaited.
                m_bCutHoldOff = true;
                m_bKnifeFollow = true;
                m_nNextStep = 0;
                if (HUDArrows* a = arrows())
                    a->showArrow(ARROW_HOR, vector3df(-12.f, -9.f, 7.f), false, 0.f, 0.f, 0.f);
                m_nState = 7;
            } else {
                m_nState = 5;
            }
        }
        break;
    case 7:
        // Steps of the change: 0 waits for the swipe, 1 waits for the new unit to arrive or for
        // the final delay to pass, 2 lets one update go by, and 3 builds the bodies and returns to
        // cutting.
        switch (m_nNextStep) {
        case 0:
            if (m_bNextSwipe) {
                playSound("SFX_KNIFE_SCRAPE_WOOD");
                minigame::stopArrow(ARROW_HOR);
                if (m_allStuffs.ChangeIntoNextUnit(this, true)) {
                    showCount("", m_allStuffs.m_nCurUnit);
                    m_EndState = 0;
                    // A value other than 0 marks that the last unit is gone; the game then ends
                    // some 800 ticks later, leaving time for the flight out.
                    m_nFinishTick = static_cast<int>(tick + 800);
                }
                m_nNextStep = 1;
            }
            break;
        case 1:
            if (m_nFinishTick != 0) {
                if (tick > m_nFinishTick) {
                    m_nState = 8;
                    return true;
                }
                return false;
            }
            if (unitAtRest())
                m_nNextStep = 2;
            break;
        case 2:
            m_nNextStep = 3;
            break;
        case 3:
            if (unitAtRest() && unit) {
                // This step runs in a later update than the change, so unit is the new one by now.
                unit->InitSelf(this, true);
                m_nNextStep = 0;
                m_nState = 5;
                m_bKnifeFollow = true;
                clearGesture();
            }
            break;
        default:
            break;
        }
        break;
    case 8:
        return true;
    default:
        break;
    }
    return m_bFinished;
}

// State 8 makes onTouchEvent ignore input and lets update answer true.
void Cut::timeOver()
{
    gameDebug("time over!!\n");
    m_nState = 8;
    m_bFinished = true;
    minigame::stopArrow(ARROW_VER);
    minigame::stopArrow(ARROW_HOR);
}

void Cut::onEpilogueInit()
{
    if (m_hudCutCount && m_hudCutCount->getDavevuVA())
        utils::setRootVisible(*m_hudCutCount->getDavevuVA(), false);
    GameObjectHandle plate = m_objChopBoard->getSubObject("P_Plate");
    vector3df p = plate ? plate->getAbsolutePosition() : vector3df();
    // Brings the plate's world position into the game's own space, where the results are placed.
    m_InvWorldTransform.transformVect(p);
    m_objChopBoard->getRootNode()->setVisible(false);
    m_objKnife->getRootNode()->setVisible(false);
    // After the last unit there is no current one; when time ran out, the unfinished unit is still
    // there and has to be hidden.
    if (CSliceStuffUnit* unit = m_allStuffs.current()) {
        for (const GameObjectHandle& slice : unit->m_objSubSlices)
            slice->getRootNode()->setVisible(false);
    }
    const size_t n = m_vecRltInfo.size();
    if (n == 1) {
        m_vecRltInfo[0].showRlt(p);
    } else if (n > 1) {
        const float count = static_cast<float>(n);
        // Several results stand in a ring that grows with their number. For 3 results the radius
        // is 5 + 5.34 = 10.34, the angles are 0, 120 and 240 degrees, and the centre is moved by
        // 0.9 in X and 2.1 in Y.
        const double radius = 5.0 + 1.78 * static_cast<double>(count);
        for (size_t i = 0; i < n; ++i) {
            const double angle = static_cast<double>(i) * (360.0 / static_cast<double>(n)) *
                                 3.14159265358979323846 / 180.0;
            m_vecRltInfo[i].showRlt(
                vector3df(p.X + 0.3f * count + static_cast<float>(radius * std::cos(angle)),
                          p.Y + 0.7f * count + static_cast<float>(radius * std::sin(angle)), p.Z));
        }
    }
}

int Cut::evaluateProgress()
{
    if (m_nTotalCount <= 0)
        return 0;
    // The index of the current unit equals the number of units finished; a negative index counts
    // as none.
    const int done = std::max(0, m_allStuffs.m_nCurUnit);
    // The added 1 lifts thirds: 2 of 3 units give 201 / 3 = 67 where 200 / 3 would give 66. Before
    // the last unit the result stays below 100, and the minimum caps the end, as for 1 of 1 with
    // 101.
    return std::min(100, (100 * done + 1) / m_nTotalCount);
}

int Cut::evaluateRank()
{
    // Without every unit done there is no rank, however good the cuts were.
    if (evaluateProgress() != 100)
        return 0;
    long done = 0;
    long needed = 0;
    for (const CRltInfoUnit& record : m_vecRltInfo) {
        done += record.m_nCutDone;
        needed += record.m_nCutNeeded;
    }
    if (needed <= 0)
        return 0;
    // Thin cuts score higher because they allow more cuts per unit. Taking single slices off 7
    // gives 5 cuts of 6 needed, since the last 3 go together: 500 / 6 = 83, rank 3. Taking pairs
    // gives 3 cuts, 300 / 6 = 50, rank 2.
    const long q = 100 * done / needed;
    return q > 79 ? 3 : q < 50 ? 1 : 2;
}

// Touches and the knife

bool Cut::onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                       const TouchScreenBase::TouchMap& touches)
{
    const int x = touch.x;
    const int y = touch.y;
    gameDebug("onTouchEvent ID = %ld, type = %ld, [%ld, %ld]\n", static_cast<long>(touch.touchId),
              static_cast<long>(touch.phase), static_cast<long>(x), static_cast<long>(y));
    if (m_nState == 8)
        return false;
    // A second finger cancels the gesture, and no touch is tracked until the next accepted event.
    if (touches.size() > 1) {
        clearGesture();
        m_nTouchId = -1;
        return false;
    }
    // An event of another finger is ignored, but it is used to notice that the tracked touch has
    // ended, so that its id does not block later touches.
    if (m_nTouchId >= 0 && m_nTouchId != touch.touchId) {
        const auto tracked = touches.find(m_nTouchId);
        if (tracked != touches.end() && tracked->second.phase == 1) {
            clearGesture();
            m_nTouchId = -1;
        }
        return false;
    }
    // While the knife plays an animation no gesture is recorded; only the end of a touch is
    // honoured, which frees the tracked id.
    if (m_objKnife && !m_objKnife->isAnimEnd()) {
        if (touch.phase == 1) {
            clearGesture();
            m_nTouchId = -1;
        }
        return false;
    }
    // The corner holds the in-game menu's icon.
    if (x > (IsFW2() ? 420 : 377) && y <= 47) {
        clearGesture();
        m_nTouchId = -1;
        return false;
    }
    m_nTouchId = touch.touchId;
    const viz::core::position2d<int> point(x, y);
    // Within 49 pixels in both directions of where the knife was last sent.
    auto nearKnife = [this, x, y] {
        return std::abs(m_ptLastKnifePos.X - x) <= 49 && std::abs(m_ptLastKnifePos.Y - y) <= 49;
    };
    switch (touch.phase) {
    case 0:
        clearGesture();
        m_ptCutAnchor = m_ptNextAnchor = m_ptKnifeTouch = point;
        // Touching close to the knife takes hold of it without a jump. An X of 0 means it has not
        // been sent anywhere yet.
        if (m_ptLastKnifePos.X > 0 && nearKnife())
            break;
        if (m_bKnifeFollow) {
            // After the knife was called to the finger, small movements around that point do not
            // shift it. The zone ends when the finger leaves it or the deadline passes.
            m_nDeadZoneEnd = static_cast<int>(now() + 80000);
            m_ptLastKnifePos = point;
            SetPositionToScreenTouch(x, y, m_objKnife, true, true);
        }
        break;
    case 2: {
        m_ptTouch = point;
        int dx = x - m_ptCutAnchor.X;
        int dy = y - m_ptCutAnchor.Y;
        // A cut is a downward move of more than 10 pixels with at most 20 sideways. From (200,
        // 100), the point (210, 115) counts; at (230, 110) the sideways part is larger, so the
        // anchor moves there and the stroke starts afresh.
        if (std::abs(dx) <= 20 && dy > 10) {
            m_bCutSwipe = true;
        } else {
            if (std::abs(dx) > dy)
                m_ptCutAnchor = point;
            m_bCutSwipe = false;
        }
        dx = x - m_ptNextAnchor.X;
        dy = y - m_ptNextAnchor.Y;
        // The same idea turned sideways: more than 30 pixels to the right with at most 20 up or
        // down. Moving left or mostly vertically restarts it. Both swipes are followed at once,
        // and the state decides which one is used.
        if (std::abs(dy) <= 20 && dx > 30) {
            m_bNextSwipe = true;
        } else {
            if (dx < std::abs(dy))
                m_ptNextAnchor = point;
            m_bNextSwipe = false;
        }
        if (m_nDeadZoneEnd != 0 && m_nDeadZoneEnd >= now()) {
            if (nearKnife())
                break;
            m_nDeadZoneEnd = 0;
        }
        // During a stroke the knife keeps the anchor's X and follows the finger's height.
        // Otherwise it stays at travelling height and moves only when the finger has shifted by
        // more than 3 pixels, which filters out trembling.
        if (m_bCutSwipe && !m_bCutHoldOff) {
            if (m_bKnifeFollow)
                SetPositionToScreenTouch(m_ptCutAnchor.X, y, m_objKnife, false, false);
        } else if (std::abs(x - m_ptKnifeTouch.X) > 3) {
            m_ptKnifeTouch = point;
            if (m_bKnifeFollow)
                SetPositionToScreenTouch(x, y, m_objKnife, false, true);
        }
        break;
    }
    case 1:
        // Lifting the finger raises the knife again. The swipe flag is kept, so a stroke finished
        // just before still gets judged by the next update.
        if (m_bCutSwipe && m_bKnifeFollow)
            SetPositionToScreenTouch(m_ptCutAnchor.X, y, m_objKnife, false, true);
        m_nTouchId = -1;
        break;
    default:
        break;
    }
    return false;
}

viz::core::line3df Cut::GetActiveCameraLine(int x, int y) const
{
    return minigame::getActiveCameraLine(m_InvWorldTransform, x, y);
}

// Gives the position the whole knife must take for its anchor, with the offset, to lie at the
// touched point. With a fixed height the Z found on the plane is replaced by the travelling
// height.
vector3df Cut::GetTouchPosition3D(int x, int y, bool fixedHeight) const
{
    vector3df p = minigame::onPlane(m_planeKnife, GetActiveCameraLine(x, y));
    if (fixedHeight)
        p.Z = m_fKnifeHeight;
    return p - (m_objKnifeAnchor->getPosition() + c_vctMoveOffSet);
}

void Cut::SetPositionToScreenTouch(int x, int y, const GameObjectHandle& object, bool smooth,
                                   bool fixedHeight)
{
    if (!object)
        return;
    m_ptLastKnifePos = viz::core::position2d<int>(x, y);
    m_vKnifeTarget = GetTouchPosition3D(x, y, fixedHeight);
    // Keeps a stroke far down the screen from pushing the knife lower than this.
    if (m_vKnifeTarget.Z < -7.f)
        m_vKnifeTarget.Z = -7.f;
    // A glide starts only when the squared distance is above 0.5; anything nearer is set directly,
    // as are all moves that are not smooth.
    if (smooth && m_vKnifeTarget.getDistanceFromSQ(object->getPosition()) > 0.5f)
        m_bKnifeMoving = true;
    else
        object->setPosition(m_vKnifeTarget);
}

// Covers a share of the remaining way per call, whatever time has passed; far away the share is
// smaller, which evens out the speed. From a distance of 9 it shrinks to 5.4, 3.24, 1.94 and 1.17,
// and the fifth call, with a square below 2, sets the target itself and ends the glide.
void Cut::KnifeMoving(long)
{
    const vector3df position = m_objKnife->getPosition();
    const vector3df d = m_vKnifeTarget - position;
    const float q = d.getLengthSQ();
    if (q > 150.f) {
        m_objKnife->setPosition(position + d * 0.2f);
    } else if (q > 100.f) {
        m_objKnife->setPosition(position + d * 0.3f);
    } else if (q > 2.f) {
        m_objKnife->setPosition(position + d * 0.4f);
    } else {
        m_objKnife->setPosition(m_vKnifeTarget);
        m_bKnifeMoving = false;
    }
}

// A tap on either the anchor part or the blade is enough to take the knife.
bool Cut::checkGrabKnife()
{
    int x = 0;
    int y = 0;
    TouchScreenBase* touches = hub()->m_TouchScreen;
    if (!touches || !touches->isTap(x, y))
        return false;
    // In the world: the boxes are the knife parts' world boxes.
    const viz::core::line3df ray = minigame::cameraRay(x, y);
    return m_objKnifeAnchor->getTransformedBoundingBox(false).intersectsWithLine(ray) ||
           m_objKnifeBlade->getTransformedBoundingBox(false).intersectsWithLine(ray);
}

// Places the arrow above the last slice of the remaining group, near its right edge, so it moves
// along as the row gets shorter. Without a group the fixed position is used.
void Cut::makeVerArrow(bool)
{
    vector3df position(-0.5f, 0.f, 19.f);
    const CSliceStuffUnit* unit = m_allStuffs.current();
    if (unit && !unit->m_vecGroups.empty() && !unit->m_vecGroups[0].empty()) {
        const GameObjectHandle& slice =
            unit->m_objSubSlices[static_cast<size_t>(unit->m_vecGroups[0].back())];
        const vector3df p = slice->getPosition();
        const viz::core::aabbox3df& box = slice->getBoundingBox(false);
        position = vector3df(p.X + box.MaxEdge.X - 0.5f, 0.f, p.Z + box.MaxEdge.Z + 19.f);
    }
    if (HUDArrows* a = arrows())
        a->showArrow(ARROW_VER, position, false, 0.f, 0.f, 0.f);
}
