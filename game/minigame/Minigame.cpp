/*
 * Carries a minigame through its phases: tutorial, intro, countdown, main play, epilogue and
 * ending, most with an init, an update that returns true when the phase is over, and an uninit.
 * Play itself is delegated to the script's Game object through callGame and update, while this
 * code keeps the clock, the shared HUD widgets and the score verdicts. Missing scenes, widgets or
 * menus tend to end or skip a wait rather than hold the game up. Verdicts pass through feedback,
 * whose custom-text flags resetPrompt clears when main play begins.
 */
#include "game/minigame/Minigame.h"

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuTutorial.h"
#include "game/menus/MovieRoot.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/RenderPasses.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/text/StringManager.h"

const int Minigame::timeSheet[] = {3750, 0, 2250, 1, 1500, 2, 750, 3, 0, 4, -1, -1};
// Class-wide, so a true flag outlasts the game that set it; resetPrompt in mainInit puts the three
// back to false.
bool Minigame::m_GreatStringChanged = false;
bool Minigame::m_GoodStringChanged = false;
bool Minigame::m_BadStringChanged = false;

namespace
{

Application* hub()
{
    return Application::GetInstance();
}

MenuHUDWidgets* hud()
{
    return hub()->m_HUD;
}

void hideAllWidgets()
{
    if (MenuHUDWidgets* widgets = hud())
        widgets->hideAll();
}

//! The widget, or null with a log line while the HUD lacks it.
template <class T> T* widget(const std::shared_ptr<T>& held, const char* what)
{
    if (!held)
        gameDebug("Minigame: no %s widget\n", what);
    return held.get();
}

void useCommonWidget(const std::shared_ptr<HUDWidget>& held, const char* what)
{
    MenuHUDWidgets* widgets = hud();
    if (widgets && widget(held, what))
        widgets->useCommonHUD(held, nullptr);
}

//! Runs Game:<method>(); 0, or -1 with the script's message logged.
int callGame(const char* method)
{
    lua_State* L = hub()->m_Script;
    if (!L) {
        gameLog("Minigame: Game:%s without a script state\n", method);
        return -1;
    }
    if (lunaCallmfv(L, "Game", method, nullptr, nullptr) < 0) {
        gameLog("Minigame: Game:%s failed: %s\n", method, lunaGetError());
        return -1;
    }
    return 0;
}

const char* scriptString(const char* name)
{
    lua_State* L = hub()->m_Script;
    return L ? lunaGetString(L, name) : nullptr;
}

Minigame* self(void* minigame)
{
    return static_cast<Minigame*>(minigame);
}

} // namespace

Minigame::Minigame()
{
    m_Score.addMinigameScoreListener(m_VisualFeedback);
}

Minigame::~Minigame()
{
    m_Score.removeMinigameScoreListener(m_VisualFeedback);
}

bool Minigame::acceptable() const
{
    return !m_Asleep;
}

int Minigame::init()
{
    return callGame("init");
}

int Minigame::uninit()
{
    return callGame("uninit");
}

// Returns true when play is over. No script state, a failed call, no result or an unreadable one
// also return true, so a broken script ends the game instead of leaving it running without end.
bool Minigame::update(long dt)
{
    lua_State* L = hub()->m_Script;
    if (!L)
        return true;
    lunaParam params[2];
    params[0].type = 3;
    params[0].value.number = static_cast<float>(dt);
    params[1].type = -1;
    const char* results = nullptr;
    if (lunaCallmfv(L, "Game", "update", params, &results) < 1 || !results)
        return true;
    bool over = true;
    if (!lunaGeti(L, results, 1, 1, &over))
        return true;
    return over;
}

// Time limit

void Minigame::setTimeLimitation(long limit)
{
    m_Timed = false;
    m_TimeLimit = static_cast<int>(limit);
    // A limit of 0 means untimed play: m_Timed stays false and the stopwatch is not put up.
    if (limit != 0) {
        useCommonWidget(MenuHUDWidgets::s_stopwatch, "stopwatch");
        if (HUDStopWatch* stopwatch = MenuHUDWidgets::s_stopwatch.get())
            stopwatch->setTime(limit);
        m_Timed = true;
    }
    m_CostTime = 0;
    m_ActualCostTime = 0;
}

void Minigame::incGameTime(long dt)
{
    m_ActualCostTime += static_cast<int>(dt);
    // m_ActualCostTime has already been advanced, so it counts on in untimed play and after the
    // limit has run out, unlike m_CostTime.
    if (m_TimeLimit == 0)
        return;
    const int cost = m_CostTime;
    const int next = cost + static_cast<int>(dt);
    // Ten seconds before the end. For a limit of 60000 warn is 50000: going from 49990 to 50010
    // plays the hurry-up sound, and the seconds crossed after that tick. Below 10000 warn is
    // negative, so there is no hurry-up and the ticking starts with the first second.
    const int warn = m_TimeLimit - 10000;
    if (cost <= warn && next > warn)
        MenuBase::playSound(SND::getSoundId("VFX_HURRY_UP"));
    // Integer division finds the frame that crosses a whole second: 50990 / 1000 is 50 and 51010 /
    // 1000 is 51, so one tick sounds, not one per frame.
    if (cost / 1000 != next / 1000) {
        if (next >= m_TimeLimit)
            MenuBase::playSound(SND::getSoundId("SFX_TIME_UP"));
        else if (cost > warn)
            MenuBase::playSound(SND::getSoundId("SFX_TIMER_WARNING"));
    }
    m_CostTime = next;
    if (m_CostTime >= m_TimeLimit) {
        m_CostTime = m_TimeLimit;
        // Zeroed before timeOver so that the next frame returns early and the same limit cannot
        // run out twice.
        m_TimeLimit = 0;
        timeOver();
    }
    if (HUDStopWatch* stopwatch = widget(MenuHUDWidgets::s_stopwatch, "stopwatch"))
        stopwatch->setTime(m_TimeLimit != 0 ? m_TimeLimit - m_CostTime : 0);
}

// Main phase

void Minigame::mainInit()
{
    useCommonWidget(MenuHUDWidgets::s_igm, "in-game-menu");
    if (MenuHUDWidgets::s_igm)
        MenuCursorUpdater::attach(MenuHUDWidgets::s_igm->getDavevuVA());
    useCommonWidget(MenuHUDWidgets::s_arrow, "arrow");
    m_CostTime = 0;
    m_ActualCostTime = 0;
    if (MenuHUDWidgets* widgets = hud())
        widgets->showAll();
    m_Score.reset();
    resetPrompt();
    startGame();
    m_MainFinished = false;
}

bool Minigame::mainUpdate(long dt)
{
    if (m_MainFinished) {
        // Grace period after play: with 33 ms frames the sum is 792 after 24 frames and 825 after
        // 25, when the phase ends.
        m_GraceTime += static_cast<int>(dt);
        return m_GraceTime > 800;
    }
    if (update(dt)) {
        // The frame in which play ends adds no game time.
        m_MainFinished = true;
        m_GraceTime = 0;
        return false;
    }
    incGameTime(dt);
    return false;
}

void Minigame::mainUninit()
{
    hideAllWidgets();
    endGame();
}

// Intro and countdown

void Minigame::introInit()
{
    hideAllWidgets();
    const char* clip = scriptString("Game.SceneIntroAnim");
    if (!m_Scene)
        gameLog("Minigame: %s has no scene for its intro\n", m_Info.name.c_str());
    else if (clip)
        m_Scene->playAnim(clip, false);
    onIntroInit();
}

bool Minigame::introUpdate(long)
{
    return !m_Scene || m_Scene->isAnimEnd();
}

// Intro length less 2000: a clip of 5000 gives 3000. Without a scene or clip name the length is 0
// and the result is -2000, so callers must accept a negative delay.
int Minigame::getCountdownDelay()
{
    const char* clip = scriptString("Game.SceneIntroAnim");
    const int length = m_Scene && clip ? m_Scene->getAnimLength(clip) : 0;
    return length - 2000;
}

void Minigame::countdownInit()
{
    useCommonWidget(MenuHUDWidgets::s_countdown, "countdown");
    if (HUDCountDown* countdown = MenuHUDWidgets::s_countdown.get())
        countdown->setTimeSheet(timeSheet);
}

bool Minigame::countdownUpdate(long dt)
{
    HUDCountDown* countdown = MenuHUDWidgets::s_countdown.get();
    if (!countdown)
        return true;
    countdown->incTime(dt);
    return !countdown->hasPendingActions();
}

void Minigame::countdownUnint()
{
    if (MenuHUDWidgets* widgets = hud())
        widgets->removeCommonHUD(MenuHUDWidgets::s_countdown);
}

// Tutorial

bool Minigame::needsTutorial() const
{
    const GameSetting* settings = hub()->m_Settings;
    return settings && settings->doesGameNeedTutorial(m_Info.name.c_str());
}

// The tutorial runs as a chain of callbacks: the scene is darkened, tutorialEndCallback0 opens the
// movie, tutorialEndCallback1 closes it and brightens, tutorialEndCallback2 sets m_TutorialDone.
// tutorialUpdate just polls that flag, so a broken chain would keep the phase open.
void Minigame::tutorialInit()
{
    hideAllWidgets();
    m_TutorialDone = m_Info.tutorial.empty();
    if (!m_TutorialDone)
        effects::darkerScene(0.f, 0.02f, 0.7f, true, true, tutorialEndCallback0, this);
}

void Minigame::tutorialEndCallback0(void* minigame)
{
    Minigame* game = self(minigame);
    game->m_TutorialDone = false;
    MenuManager* menus = hub()->m_Menus;
    char path[256];
    if (!menus ||
        !joinContentPath(path, sizeof(path), "gfx/2d/Tutorials/", game->m_Info.tutorial.c_str())) {
        // No movie to show: brighten again and go on without it.
        gameLog("Minigame: no tutorial shown for %s\n", game->m_Info.name.c_str());
        // Goes straight to the last callback, since no menu was pushed that tutorialEndCallback1
        // could pop.
        effects::darkerScene(0.7f, -0.02f, 0.f, true, true, tutorialEndCallback2, game);
        return;
    }
    menus->registerMenu("Tutorial", path, MenuTutorial::construct, 2);
    // Set before pushMenu so the menu finds its callback and argument; both are static, so one
    // tutorial can be pending at a time.
    MenuTutorial::s_cb = tutorialEndCallback1;
    MenuTutorial::s_ud = game;
    menus->pushMenu("Tutorial", nullptr);
}

void Minigame::tutorialEndCallback1(void* minigame)
{
    if (MenuManager* menus = hub()->m_Menus)
        menus->popMenu(nullptr);
    effects::darkerScene(0.7f, -0.02f, 0.f, true, true, tutorialEndCallback2, minigame);
}

void Minigame::tutorialEndCallback2(void* minigame)
{
    self(minigame)->m_TutorialDone = true;
    effects::normalRender();
}

bool Minigame::tutorialUpdate(long)
{
    return m_TutorialDone;
}

void Minigame::tutorialUninit()
{
    // No tutorial means nothing was registered, and the setting is left untouched.
    if (m_Info.tutorial.empty())
        return;
    if (MenuManager* menus = hub()->m_Menus)
        menus->unregisterMenu("Tutorial");
    if (GameSetting* settings = hub()->m_Settings)
        settings->turnTutorialOffForGame(m_Info.name.c_str());
}

// Epilogue

void Minigame::epilogueInit()
{
    if (m_HasEnding) {
        // Games with an ending skip the outro and start at the score menu.
        m_EpilogueStep = 1;
        return;
    }
    m_OutroPlaying = false;
    if (const char* snap = scriptString("Game.SnapCamera")) {
        if (!m_Scene) {
            gameLog("Minigame: %s has no scene for its outro\n", m_Info.name.c_str());
        } else {
            // Set even if the camera is missing, because the clip plays either way and
            // epilogueUpdate has to wait for it.
            m_OutroPlaying = true;
            if (viz::scene::ICameraSceneNode* camera = findSubObjectCamera(m_Scene, snap))
                effects::fadeToCamera(camera, 1000);
            else
                gameLog("Minigame: no outro camera %s\n", snap);
            const char* clip = scriptString("Game.SceneOutroAnim");
            m_Scene->playAnim(clip ? clip : "end", false);
        }
    }
    m_EpilogueStep = 0;
    onEpilogueInit();
}

bool Minigame::epilogueUpdate(long dt)
{
    switch (m_EpilogueStep) {
    case 0: {
        hideAllWidgets();
        const bool outroEnded = !m_Scene || m_Scene->isAnimEnd();
        // onEpilogueUpdate stands first in the condition so it runs in every frame of step 0, even
        // while the outro still plays.
        if (onEpilogueUpdate(dt) && (!m_OutroPlaying || outroEnded)) {
            ++m_EpilogueStep;
            return false;
        }
        int x = 0;
        int y = 0;
        TouchScreenBase* touches = hub()->m_TouchScreen;
        if (touches && touches->isTap(x, y)) {
            // A tap skips the outro: a clip of length 3000 is left standing at 2999, and the
            // hook's answer is not waited for.
            if (m_Scene)
                m_Scene->jumpToAndStopAnim(m_Scene->getCurrentAnimLength() - 1);
            ++m_EpilogueStep;
        }
        return false;
    }
    case 1:
        if (MenuManager* menus = hub()->m_Menus)
            menus->pushMenu("DoneAndScore", this);
        m_EpilogueStep = 2;
        return false;
    case 2:
        // Nothing in this switch leaves step 2; m_EpilogueStep has to be set to 3 from outside it,
        // or the phase stays here.
        onWaitingForScoreEndUpdate(dt);
        return false;
    case 3:
        return true;
    default:
        return false;
    }
}

void Minigame::epilogueUninit()
{
    hideAllWidgets();
    if (m_HasEnding)
        onEpilogueUninit();
}

// Ending

void Minigame::endingInit()
{
    // Turns true at the end, once camera, place and object manager have been found; otherwise
    // endingUpdate returns true at once.
    m_EndingShot = false;
    const RecipeManager* recipes = hub()->m_Recipes;
    if (!m_HasEnding || !recipes || recipes->getCurrentRecipe().endScene == "xxxx")
        return;
    viz::scene::ICameraSceneNode* camera = findSubObjectCamera(m_Scene, "C_Screenshot-camera");
    GameObjectHandle place = m_Scene ? m_Scene->getSubObject("P_Screenshot") : GameObjectHandle();
    GameObjectManager* objects = hub()->m_GameObjects;
    // place can only be set when m_Scene is, so this test also covers the use of m_Scene below.
    if (!camera || !place || !objects) {
        gameLog("Minigame: no ending shot for %s\n", m_Info.name.c_str());
        return;
    }
    // The same scene manager the camera fades of the screen effects use.
    if (viz::scene::ISceneManager* smgr = RenderPasses::getSceneManager())
        smgr->setActiveCamera(camera);
    m_Scene->playAnim("intro", false);
    m_EndScene = objects->loadObject("endscene", recipes->getCurrentRecipe().endScene.c_str());
    if (m_EndScene) {
        m_EndScene->setEventsCallBack(soundCallback);
        place->getRootNode()->addChild(m_EndScene->getRootNode());
        m_EndPlace = place;
    }
    m_EndingShot = true;
    onEndingInit();
}

// The m_EndingShot test comes first because m_Scene may be null when no shot was set up.
bool Minigame::endingUpdate(long)
{
    // A scene without the clip "intro" has nothing to wait for.
    return !m_EndingShot || m_Scene->getAnimLength("intro") <= 0 || m_Scene->isAnimEnd("intro");
}

void Minigame::endingUninit()
{
    // Detached before the handles are cleared, since both are needed to find the nodes.
    if (m_EndScene && m_EndPlace)
        m_EndPlace->getRootNode()->removeChild(m_EndScene->getRootNode());
    m_EndPlace = GameObjectHandle();
    m_EndScene = GameObjectHandle();
    m_EndingShot = false;
}

// Feedback

namespace
{

//! Shared by great, good and bad: a custom text replaces the kind's prompt
//! and silences its voice until the prompts are reset.
void feedback(MinigameScore& score, const char* text, bool& changed,
              void (HUDVisualFeedback::*setPrompt)(const char*),
              void (MinigameScore::*count)(void*), const char* voice)
{
    if (text) {
        if (HUDVisualFeedback* held = widget(MenuHUDWidgets::s_feedback, "feedback"))
            (held->*setPrompt)(text);
        // Set even when the widget is missing, so the voice is silent then as well.
        changed = true;
    }
    (score.*count)(nullptr);
    if (!changed)
        MenuBase::playSound(SND::getSoundId(voice));
}

} // namespace

// The position is unnamed and unused here, in good and in bad alike; prompt is the one that passes
// it on.
void Minigame::great(const char* text, const viz::core::position2d<viz::s32>&)
{
    feedback(m_Score, text, m_GreatStringChanged, &HUDVisualFeedback::setGreatPrompt,
             &MinigameScore::great, "VFX_GREAT");
}

void Minigame::good(const char* text, const viz::core::position2d<viz::s32>&)
{
    feedback(m_Score, text, m_GoodStringChanged, &HUDVisualFeedback::setGoodPrompt,
             &MinigameScore::good, "VFX_GOOD");
}

void Minigame::bad(const char* text, const viz::core::position2d<viz::s32>&)
{
    feedback(m_Score, text, m_BadStringChanged, &HUDVisualFeedback::setBadPrompt,
             &MinigameScore::bad, "VFX_OOPS");
}

void Minigame::prompt(const char* text, const viz::core::position2d<viz::s32>& pos)
{
    if (HUDVisualFeedback* feedback = widget(MenuHUDWidgets::s_feedback, "feedback"))
        feedback->prompt(text, pos, "OTHER");
}

void Minigame::resetPrompt()
{
    m_GreatStringChanged = false;
    m_GoodStringChanged = false;
    m_BadStringChanged = false;
    HUDVisualFeedback* feedback = widget(MenuHUDWidgets::s_feedback, "feedback");
    if (!feedback)
        return;
    const StringManager* strings = hub()->m_Strings;
    auto text = [strings](const char* key) {
        const char* found = strings ? strings->getStringURI(key) : nullptr;
        // A missing text becomes an empty one, so the prompt setters do not receive null.
        return found ? found : "";
    };
    feedback->setGoodPrompt(text("LC_GAME_INFO_GOOD"));
    feedback->setGreatPrompt(text("LC_GAME_INFO_GREAT"));
    feedback->setBadPrompt(text("LC_GAME_INFO_OOPS"));
    if (const std::shared_ptr<DavevuVA>& movie = feedback->getDavevuVA())
        utils::rewind(*movie, swfplayer::character::STOP);
}

void Minigame::soundCallback(const char*)
{
    // The event name is ignored: whichever event the end scene sends rings the same bell.
    MenuBase::playSound(SND::getSoundId("SFX_REMOVE_BELL"));
}
