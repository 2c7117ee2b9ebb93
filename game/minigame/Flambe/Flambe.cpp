/*
 * Runs the flambé game as a chain of numbered states: pour the liquor by tilting, strike a match,
 * carry it to the pan, then close the lid at the right moment. Touches start clips and move the
 * match, while update() watches for clips to end and counts the timers; both move on through
 * setState(), which does the work of entering a state. m_step counts the finished stages from 0 to
 * 4 and gives the progress and, with the number of greats, the rank. State 9 is a short closing
 * wait, and in state 10 update() reports the end.
 */
#include "game/minigame/Flambe/Flambe.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/AccelerometerBase.h"
#include "game/menus/HUDProgress.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/HeatHelpers.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/scene/BlinkAnimator.h"
#include "game/sound/SoundPlayer.h"
#include "swf/script/as_value.h"

namespace
{

using viz::core::vector3df;

const viz::core::position2d<viz::s32> kPrompt(240, 160);
// A day in milliseconds, 24 * 60 * 60 * 1000; it bounds the times read from the script.
const double kDay = 86400000.0;

Application* hub()
{
    return Application::GetInstance();
}

// The movie may be null, as it is when the game runs without a HUD.
void showMovie(const std::shared_ptr<DavevuVA>& movie, bool visible)
{
    if (movie)
        utils::setRootVisible(*movie, visible);
}

//! A blinker on the glow's first mesh node, which keeps it; the glow hidden.
BlinkAnimator* blinkerOn(const GameObjectHandle& glow)
{
    // The caller must have checked that the glow has a first mesh node, as init() does before it
    // gets here.
    viz::scene::ISceneNode* mesh = glow->getMeshNode(0);
    BlinkAnimator* blinker = new BlinkAnimator();
    mesh->addAnimator(blinker);
    // The node then holds the remaining reference, so the returned pointer must not be used once
    // stopBlink() has removed the animators.
    blinker->drop();
    heat::show(glow, false);
    return blinker;
}

void startBlink(const GameObjectHandle& glow, BlinkAnimator* blinker)
{
    heat::show(glow, true);
    blinker->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
}

// This takes the blinker off for good; a glow stopped here cannot be started again with the same
// pointer. The touch code calls it only while the idle clip is current, and starts another clip
// just before.
void stopBlink(const GameObjectHandle& glow)
{
    glow->getMeshNode(0)->removeAnimators();
    heat::show(glow, false);
}

} // namespace

Minigame* Flambe::create()
{
    return new Flambe();
}

Flambe::Flambe() = default;

Flambe::~Flambe() = default;

// Works in two passes: everything that can be refused is looked up and checked first, and only
// then are objects shown, hidden, moved or given clips. A failed check therefore returns -1 before
// the scene is arranged. The lookups in the table are judged together by one ok() test, which must
// come before the handles are used.
int Flambe::init()
{
    Minigame::init();
    if (!hub()->m_GameObjects) {
        gameLog("Flambe: no scene objects\n");
        return -1;
    }
    ConfigTable game(m_Info.name.c_str(), "Game");
    m_pan = game.loadedObject("Pan", true);
    m_fire = game.loadedObject("Fire", true);
    m_liguor = game.loadedObject("Liguor", true);
    m_matchFire = game.loadedObject("MatchFire", true);
    m_matchPrepare = game.loadedObject("MatchPrepare", true);
    m_matchBoxPrepare = game.loadedObject("MatchBoxPrepare", true);
    m_matchSpark = game.loadedObject("MatchSpark", true);
    m_lid = game.loadedObject("Lid", true);
    m_arrowForLid = game.loadedObject("ArrowForLid", true);
    m_arrowForMatch = game.loadedObject("ArrowForMatch", true);
    m_smoke = game.loadedObject("Smoke", true);
    m_cook = game.loadedObject("Cook", true);
    int limit = 0;
    // limit only receives the checked whole number; the value the game uses is read again as a
    // float, in seconds.
    heat::wholeNumber(game, "TimeLimit", 1, 86400, limit);
    m_timeLimit = game.number("TimeLimit", false);
    const struct
    {
        const char* Key;
        float* Value;
        double Low;
    } numbers[] = {{"CoverLidTimeMax", &m_coverLidTimeMax, 1e-6},
                   {"CoverLidPerfectTime", &m_coverLidPerfectTime, -kDay},
                   {"JudgeCoverLidGreat", &m_judgeCoverLidGreat, -kDay},
                   {"JudgeCoverLidGood", &m_judgeCoverLidGood, -kDay},
                   {"JudgeCoverLidBad", &m_judgeCoverLidBad, -kDay},
                   {"LengthToFireMatch", &m_lengthToFireMatch, 0.0}};
    for (const auto& n : numbers) {
        int whole = 0;
        // The lid timer divides by CoverLidTimeMax: it must be above 0.
        if (heat::wholeNumber(game, n.Key, n.Low, kDay, whole))
            *n.Value = game.number(n.Key, false);
    }
    if (!game.ok())
        return -1;
    m_lidPoint = m_pan->getSubObject("Point01");
    GameObjectHandle bottle = m_liguor->getSubObject("bb");
    m_liguorGlow = m_liguor->getSubObject("liguor_glow");
    m_matchHead = m_matchPrepare->getSubObject("Dummy01");
    m_matchGlow = m_matchBoxPrepare->getSubObject("match_glow");
    m_scratch = m_matchBoxPrepare->getSubObject("scratch");
    // Only the first part found missing is named. The mesh nodes are tested along with the glows
    // because blinkerOn() uses them unchecked.
    const char* missing = !m_lidPoint                                      ? "Pan.Point01"
                          : !bottle                                        ? "Liguor.bb"
                          : !m_liguorGlow || !m_liguorGlow->getMeshNode(0) ? "Liguor.liguor_glow"
                          : !m_matchHead                                   ? "MatchPrepare.Dummy01"
                          : !m_matchGlow || !m_matchGlow->getMeshNode(0)   ? "match_glow"
                          : !m_scratch                                     ? "scratch"
                                                                           : nullptr;
    if (missing) {
        gameLog("Flambe: no %s\n", missing);
        return -1;
    }
    // Having no HUD is accepted, but a HUD that lacks either movie is refused here, since
    // startGame() adds both by name.
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        for (const char* instance : {"Flambe", "Hints"}) {
            if (!hud->findByInstanceName(instance)) {
                gameLog("Flambe: no HUD movie holds %s\n", instance);
                return -1;
            }
        }
    }

    heat::show(m_fire, false);
    m_fire->setPosition(vector3df(0.f, -7.f, 0.f));
    minigame::fixParticles(m_fire);

    m_liguor->setEventsCallBack(callback);
    m_liguor->playAnim("idle", true);
    minigame::fixParticles(bottle);
    m_liguorBlink = blinkerOn(m_liguorGlow);

    heat::show(m_matchFire, false);
    minigame::fixParticles(m_matchFire);
    m_matchPrepare->playAnim("idle", true);
    m_matchBoxPrepare->playAnim("idle", true);
    m_matchBlink = blinkerOn(m_matchGlow);
    heat::show(m_scratch, false);
    heat::show(m_matchSpark, false);

    m_lid->setEventsCallBack(callback);
    heat::show(m_lid, false);
    // The point is known in world space while the lid is placed in the game's frame, hence the
    // inverse transform.
    vector3df point = m_lidPoint->getAbsolutePosition();
    m_InvWorldTransform.transformVect(point);
    m_lid->setPosition(point);

    heat::show(m_arrowForLid, false);
    m_arrowForLid->playAnim(0, true);
    m_arrowForLid->setScale(vector3df(3.f, 3.f, 3.f));
    m_arrowForLid->setPosition(vector3df(0.f, 0.f, 4.f));
    heat::show(m_arrowForMatch, false);
    m_arrowForMatch->playAnim(0, true);
    heat::show(m_smoke, false);
    minigame::fixParticles(m_smoke);
    minigame::fixParticles(m_cook);

    m_touchId = -1;
    setState(0);
    m_sparkTime = -1;
    // Where the burning match is first expected on the screen. A touch in state 5 must come within
    // 60 of it on both axes, so x from 326 to 446 and y from 22 to 142.
    m_matchScreenPos[0] = 386;
    m_matchScreenPos[1] = 82;
    m_lidTime = 0;
    m_lidCovered = m_lidJudged = false;
    m_matchState = 0;
    // The length still to be rubbed, in screen units, counted down by strike().
    m_strikeLeft = static_cast<int>(m_lengthToFireMatch);
    m_step = 0;
    return 0;
}

void Flambe::startGame()
{
    MenuHUDWidgets* hud = hub()->m_HUD;
    m_hud = std::make_shared<HUDFlambe>();
    if (hud) {
        m_hud->setDavevuVA(hud->addWidgetToGame("Flambe", nullptr));
        m_hints.setDavevuVA(hud->addWidgetToGame("Hints", nullptr));
    }
    showMovie(m_hud->getDavevuVA(), false);
    m_hud->setPrecent(0);
    showMovie(m_hints.getDavevuVA(), false);
    if (hud) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    }
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
        progress->reset();
    // The script gives seconds and the limit is set in milliseconds: 60 becomes 60000.
    setTimeLimitation(static_cast<long>(m_timeLimit * 1000.f));
}

void Flambe::initialInit()
{
    heat::play("SFX_BUTTER_SIZZLE_LOOP");
}

void Flambe::setProgress(int percent)
{
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
        progress->setPercentMesureByHandred(percent);
}

// The spark and the flame are separate objects, so they are put back on the match's head at each
// update while it can move.
void Flambe::toMatchHead(const GameObjectHandle& object)
{
    vector3df p = m_matchHead->getAbsolutePosition();
    m_InvWorldTransform.transformVect(p);
    object->setPosition(p);
}

// Does the work of entering a state, then records it and calls release(). The number is stored
// last, so m_state still holds the old state while the entry code runs. States without a case,
// such as 0 and 4, are only recorded.
void Flambe::setState(int state)
{
    SoundPlayer* sounds = hub()->m_SoundPlayer;
    switch (state) {
    case 1:
        startBlink(m_liguorGlow, m_liguorBlink);
        break;
    case 2:
        if (const std::shared_ptr<DavevuVA>& hints = m_hints.getDavevuVA()) {
            utils::setRootVisible(*hints, true);
            const swfplayer::as_value argument(2);
            hints->InvokeASCallback("Hints", "setHint", &argument, 1);
        }
        break;
    case 3:
        startBlink(m_matchGlow, m_matchBlink);
        break;
    case 5:
        toMatchHead(m_matchFire);
        heat::show(m_matchFire, true);
        m_matchPrepare->playAnim("fired", false);
        heat::play("SFX_MATCH_STRIKE");
        break;
    case 6:
        m_matchPrepare->playAnim("out", false);
        heat::show(m_fire, true);
        m_fire->playAnim("up", true);
        heat::show(m_lid, true);
        m_lid->playAnim("prepare", false);
        heat::show(m_arrowForMatch, false);
        heat::show(m_cook, false);
        heat::play("SFX_FLAME_BURST");
        break;
    case 7:
        // m_hud is made in startGame(), so it is tested before use here and in the later states.
        showMovie(m_hud ? m_hud->getDavevuVA() : nullptr, true);
        heat::show(m_arrowForLid, true);
        break;
    case 8:
        bad(nullptr, kPrompt);
        showMovie(m_hud ? m_hud->getDavevuVA() : nullptr, false);
        heat::show(m_arrowForLid, false);
        m_fire->playAnim("down", false);
        break;
    case 9:
        // Milliseconds that the result stays on the screen; state 9 counts them down.
        m_endWait = 2000.f;
        showMovie(m_hud ? m_hud->getDavevuVA() : nullptr, false);
        heat::show(m_arrowForLid, false);
        heat::show(m_arrowForMatch, false);
        if (sounds)
            sounds->StopAll();
        break;
    case 10:
        if (sounds)
            sounds->StopAll();
        break;
    default:
        break;
    }
    m_state = state;
    release();
}

// Moves the game on when clips end and timers run out, and returns true once state 10 is reached.
// Several steps test a clip by name, so renaming a clip in the scene would leave the game waiting
// in that state.
bool Flambe::update(long dt)
{
    switch (m_state) {
    case 0:
        setState(1);
        break;
    case 1:
        if (m_liguor->isAnimEnd())
            setState(2);
        break;
    case 2: {
        AccelerometerBase* tilt = hub()->m_Accelerometer;
        // Pouring needs both the finished prepare clip and a tilt of at least 0.5; a null
        // accelerometer counts as no tilt. Starting the go clip takes prepare off the bottle, and
        // the end of go leads to the match.
        if (m_liguor->isAnimEnd("prepare") && tilt && tilt->m_Y >= 0.5f) {
            showMovie(m_hints.getDavevuVA(), false);
            m_liguor->playAnim("go", false);
            great(nullptr, kPrompt);
            m_step = 1;
            setProgress(25);
        }
        if (m_liguor->isAnimEnd("go"))
            setState(3);
        break;
    }
    case 3:
        if (m_matchPrepare->isAnimEnd("prepare"))
            m_matchPrepare->playAnim("prepare2", false);
        if (m_matchPrepare->isAnimEnd("prepare2") && m_matchBoxPrepare->isAnimEnd("prepare")) {
            setState(4);
            // Remembered so that the match which replaces a broken one appears at the same place.
            m_matchOriPos = m_matchPrepare->getPosition();
        }
        break;
    case 4:
        // A broken match is replaced: its state returns to 0, which lets strike() light it again,
        // and it repeats only the second half of its entrance.
        if (m_matchPrepare->isAnimEnd("broke")) {
            m_matchState = 0;
            m_matchPrepare->setPosition(m_matchOriPos);
            m_matchPrepare->playAnim("prepare2", false);
            release();
        }
        toMatchHead(m_matchSpark);
        // The spark shows while time is left. Set to 500 by strike() and with updates of 100 ms,
        // it is shown four times and hidden at the fifth, when 0 is reached.
        if (m_sparkTime > 0) {
            m_sparkTime -= static_cast<int>(dt);
            heat::show(m_matchSpark, m_sparkTime > 0);
        }
        break;
    case 5:
        toMatchHead(m_matchFire);
        if (m_matchPrepare->isAnimEnd("fired")) {
            heat::show(m_matchSpark, false);
            m_matchPrepare->playAnim("move", false);
            m_matchBoxPrepare->playAnim("out", false);
        }
        if (m_matchPrepare->isAnimEnd("move"))
            heat::show(m_arrowForMatch, true);
        break;
    case 6:
        toMatchHead(m_matchFire);
        if (m_lid->isAnimEnd("prepare"))
            setState(7);
        break;
    case 7:
        if (!m_lidCovered) {
            // True for the single update that crosses the perfect moment: at 2990 with dt 33 and a
            // perfect time of 3000, the smoke appears now. It is the player's cue to close the
            // lid.
            if (m_lidTime < m_coverLidPerfectTime && m_coverLidPerfectTime <= m_lidTime + dt)
                heat::show(m_smoke, true);
            m_lidTime += static_cast<int>(dt);
            // Waiting too long still completes the fourth stage, but with a bad from state 8. The
            // time is cut back to the maximum so that the gauge below ends at 100.
            if (m_lidTime > m_coverLidTimeMax) {
                m_lidTime = static_cast<int>(m_coverLidTimeMax);
                setState(8);
                m_step = 4;
                setProgress(100);
                m_EndState = 0;
            }
            // Maps the time to 1 to 100: with a maximum of 5000, 0 gives 1, 2500 gives 50 and 5000
            // gives 100.
            if (m_hud)
                m_hud->setPrecent(
                    static_cast<int>(static_cast<float>(m_lidTime * 99) / m_coverLidTimeMax + 1.f));
        } else {
            // Judged once, by the distance from the perfect time, early or late alike. With limits
            // of 200, 500 and 800, a lid 150 ms off is great and one 400 ms off is good; 600 ms
            // off falls between good and bad and gets no verdict.
            if (!m_lidJudged) {
                m_lidJudged = true;
                const int d =
                    static_cast<int>(static_cast<float>(m_lidTime) - m_coverLidPerfectTime);
                const float m = static_cast<float>(std::abs(d));
                if (m <= m_judgeCoverLidGreat)
                    great(nullptr, kPrompt);
                else if (m <= m_judgeCoverLidGood)
                    good(nullptr, kPrompt);
                else if (m >= m_judgeCoverLidBad)
                    bad(nullptr, kPrompt);
            }
            if (m_lid->isAnimEnd("cover"))
                setState(9);
        }
        break;
    case 8:
        setState(9);
        break;
    case 9:
        m_endWait -= static_cast<float>(dt);
        // The wait must fall below 0: with updates of 100 ms, 2000 is used up at the 20th and the
        // state changes at the 21st.
        if (m_endWait < 0.f)
            setState(10);
        break;
    default:
        break;
    }
    return m_state == 10;
}

void Flambe::incGameTime(long dt)
{
    // The clock stands still in the closing wait, so those two seconds are not added to the
    // player's time.
    if (m_state <= 8)
        Minigame::incGameTime(dt);
}

void Flambe::timeOver()
{
    // Entering state 9 a second time would start its wait afresh.
    if (m_state != 9)
        setState(9);
}

// Touches

bool Flambe::onTouchEvent(const TouchScreenBase::TouchInfo& touch, const TouchScreenBase::TouchMap&)
{
    const int x = touch.x;
    const int y = touch.y;
    switch (touch.phase) {
    case 0:
        // One touch is followed at a time; others are refused until m_touchId is -1 again.
        if (m_touchId != -1)
            return false;
        m_touchId = static_cast<int>(touch.touchId);
        m_touchStart[0] = x;
        m_touchStart[1] = y;
        if (m_state == 1) {
            // The idle test lets the first touch start the clip and makes further ones do nothing.
            if (x > 348 && y <= 206 && std::strcmp(m_liguor->getCurrentAnimName(), "idle") == 0) {
                m_liguor->playAnim("prepare", false);
                stopBlink(m_liguorGlow);
            }
        } else if (m_state == 3) {
            if (x > 348 && y > 187 &&
                std::strcmp(m_matchPrepare->getCurrentAnimName(), "idle") == 0) {
                m_matchPrepare->playAnim("prepare", false);
                m_matchBoxPrepare->playAnim("prepare", false);
                stopBlink(m_matchGlow);
            }
        } else if (m_state == 4) {
            // The match cannot be taken while it is still being brought in or is breaking.
            if (!m_matchPrepare->isAnimEnd("prepare2")) {
                release();
                return false;
            }
            vector3df p = m_matchPrepare->getPosition();
            m_matchPrepare->setPosition(vector3df(5.3f + 0.045f * static_cast<float>(x - 240), p.Y,
                                                  1.7f - 0.0375f * static_cast<float>(y - 160)));
        } else if (m_state == 5) {
            // The burning match has to be picked up near where it was last carried, so it cannot
            // jump across the screen.
            if (std::abs(x - m_matchScreenPos[0]) > 60 || std::abs(y - m_matchScreenPos[1]) > 60)
                release();
            else
                carry(x, y);
        }
        break;
    case 2:
        if (m_touchId == -1 || touch.touchId != m_touchId)
            return false;
        if (m_state == 4) {
            strike(x, y);
        } else if (m_state == 5) {
            carry(x, y);
        } else if (m_state == 7 && !m_lidCovered && m_lid->isAnimEnd("prepare") &&
                   y - m_lastTouch[1] >= 11) {
            // Closing the lid takes a downward move of 11 or more between two touch events: from y
            // 100 to 111 closes it, to 110 does not. Slow moves do not add up, since m_lastTouch
            // follows each accepted event. The stage is counted here, while the verdict is left to
            // update().
            m_lid->playAnim("cover", false);
            m_fire->playAnim("down", false);
            heat::show(m_arrowForLid, false);
            m_lidCovered = true;
            m_step = 4;
            setProgress(100);
            m_EndState = 0;
            // The smoke is visible only if the perfect moment has already passed.
            if (m_smoke->getRootNode()->isVisible())
                m_smoke->pauseAnim();
        }
        break;
    case 1:
        if (m_touchId == -1 || touch.touchId != m_touchId)
            return false;
        // Lifting the finger loses the length rubbed so far, so a strike has to be made in one
        // stroke.
        if (m_state == 4)
            m_strikeLeft = static_cast<int>(m_lengthToFireMatch);
        release();
        break;
    default:
        return false;
    }
    m_lastTouch[0] = x;
    m_lastTouch[1] = y;
    return true;
}

// Moves the match with the finger and measures the rub from left to right inside the strip. With a
// length of 100, three moves of 40 leave 60, 20 and -20, and the last sets m_matchState to 1. The
// match lights at a later move that is slower than that or outside the strip.
void Flambe::strike(int x, int y)
{
    vector3df p = m_matchPrepare->getPosition();
    // Maps screen to scene around (240, 160), with screen y running against Z: a finger at (340,
    // 120) gives X 9.8 and Z 3.2.
    m_matchPrepare->setPosition(vector3df(5.3f + 0.045f * static_cast<float>(x - 240), p.Y,
                                          1.7f - 0.0375f * static_cast<float>(y - 160)));
    const bool inStrip = x >= 186 && x <= 339 && y >= 110 && y <= 200;
    if (inStrip) {
        const int dx = x - m_lastTouch[0];
        // Too fast a move breaks the match. m_matchState 2 keeps it from lighting until update()
        // has replaced it.
        if (dx > 60) {
            bad(nullptr, kPrompt);
            m_matchState = 2;
            m_matchPrepare->playAnim("broke", false);
            heat::play("SFX_MATCH_BREAK");
            return;
        }
        if (dx > 10) {
            m_strikeLeft -= dx;
            if (m_strikeLeft > 0)
                m_sparkTime = 500;
            else if (m_matchState == 0)
                m_matchState = 1;
            else
                m_sparkTime = 500;
            return;
        }
        if (std::abs(dx) > 4)
            m_sparkTime = 500;
    }
    // Reached by slow moves, moves to the left and moves outside the strip; each of them starts
    // the count again.
    m_strikeLeft = static_cast<int>(m_lengthToFireMatch);
    if (m_matchState == 1) {
        vector3df mark = m_scratch->getPosition();
        // Shifts the scratch to the height of the finger: y 155 leaves it in place, 110 raises it
        // by 1.25 and 200 lowers it by 1.25.
        mark.Z += -static_cast<float>(y - 155) * 2.5f / 90.f;
        m_scratch->setPosition(mark);
        heat::show(m_scratch, true);
        great(nullptr, kPrompt);
        setState(5);
        m_step = 2;
        setProgress(50);
    }
}

void Flambe::carry(int x, int y)
{
    // The match may come lower over the middle of the screen than at the sides; below these bounds
    // it stays where it was. A finger at (300, 130) is followed, one at (200, 130) is not.
    const bool counts = (x >= 222 && x <= 431) ? y <= 140 : y <= 112;
    if (!counts)
        return;
    const vector3df p = m_matchPrepare->getPosition();
    m_matchPrepare->setPosition(vector3df(7.f / 48.f * static_cast<float>(x - 240) - 22.f, p.Y,
                                          -10.6f - 0.15f * static_cast<float>(y - 160)));
    m_matchScreenPos[0] = x;
    m_matchScreenPos[1] = y;
    // The flame catches in a band between y 118 and 140. At y 125, x 300 is near the middle and
    // great, while x 240 is good.
    if (x >= 223 && x <= 430 && y >= 118) {
        setState(6);
        if (x >= 275 && x <= 378)
            great(nullptr, kPrompt);
        else
            good(nullptr, kPrompt);
        m_step = 3;
        setProgress(75);
    }
}

// Plays the sounds that go with named moments in the bottle's and the lid's clips. Names it does
// not know are only logged, and a null one is logged as empty text.
void Flambe::callback(const char* text)
{
    gameDebug("---------------------------anim event : %s\n", text ? text : "");
    if (!text)
        return;
    if (std::strcmp(text, "pour") == 0) {
        heat::play("SFX_LIQUID_POUR");
        heat::play("SFX_ALCOHOL_SIZZLE_LOOP");
    } else if (std::strcmp(text, "pour2") == 0) {
        heat::play("SFX_LIQUID_POUR");
    } else if (std::strcmp(text, "bottle") == 0) {
        heat::play("SFX_BOTTLE_ON_TABLE");
    } else if (std::strcmp(text, "stop") == 0) {
        heat::play("SFX_BOTTLE_GLASS_STOPPER_ON");
    } else if (std::strcmp(text, "cover") == 0) {
        heat::stop("SFX_ALCOHOL_SIZZLE_LOOP");
        heat::play("SFX_PAN_LID_CLOSE");
    } else if (std::strcmp(text, "off") == 0) {
        heat::play("SFX_PAN_LID_OPEN");
    }
}

// Scoring

int Flambe::rankFor(int steps, int greats, float costMs, float limitSeconds)
{
    // An unfinished game has rank 0. Pouring and striking can only be great, so a finished game
    // has at least two greats, and exactly two is the lowest result. With a limit of 60 seconds,
    // four greats at 30000 ms give 3; one millisecond more, or three greats, gives 2.
    if (steps != 4)
        return 0;
    if (greats == 2)
        return 1;
    if (greats == 4 && costMs <= limitSeconds * 1000.f * 0.5f)
        return 3;
    return 2;
}

int Flambe::evaluateProgress()
{
    // Gives the same 25, 50, 75 and 100 that are sent to the progress display as each stage ends.
    return m_step * 25;
}

int Flambe::evaluateRank()
{
    return rankFor(m_step, m_Score.m_Great, static_cast<float>(getCostTime()), m_timeLimit);
}
