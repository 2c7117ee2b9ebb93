#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/position2d.h"
#include "game/core/IUpdatable.h"
#include "game/input/TouchScreenBase.h"
#include "game/minigame/Director.h"
#include "game/minigame/MinigameManager.h"
#include "game/minigame/MinigameScore.h"
#include "game/objects/GameObject.h"

//! The base of every cooking mini-game: its Lua table "Game", the intro
//! with the start countdown, the tutorial on first play, the main phase
//! with its time limit, the grace after play, the epilogue with the outro
//! and score screen and, for a recipe's last mini-game, the ending shot.
//! A concrete mini-game overrides the hooks it needs.
class Minigame : public TouchScreenBase::Listener, public ISleepable, public Scenario
{
public:
    Minigame();
    ~Minigame() override;
    Minigame(const Minigame&) = delete;
    Minigame& operator=(const Minigame&) = delete;

    // Touch listener.
    bool acceptable() const override;
    int getPriority() const override { return 2; }

    //! Game:init(); 0, or -1 with the script's message logged when the
    //! call failed.
    virtual int init();
    //! Game:uninit(); as init.
    virtual int uninit();
    //! Called before the scene is drawn.
    virtual void preDraw() {}
    //! 0 to 100.
    virtual int evaluateProgress() { return 0; }
    //! 0 to 3.
    virtual int evaluateRank() { return 0; }
    //! Called by mainInit once the counters and prompts are reset.
    virtual void startGame() {}
    virtual void endGame() {}
    virtual void notifyQuit() {}
    virtual void notifyRestart() {}
    //! Every frame while the score screen is up.
    virtual void onWaitingForScoreEndUpdate(long /*dt*/) {}
    //! Game:update(dt); true ends play (also when the call failed).
    virtual bool update(long dt);
    //! The time-limit clock, each frame of play.
    virtual void incGameTime(long dt);

    void introInit() override;
    bool introUpdate(long dt) override;
    virtual void onIntroInit() {}
    bool needsTutorial() const override;
    void tutorialInit() override;
    bool tutorialUpdate(long dt) override;
    void tutorialUninit() override;
    void countdownInit() override;
    bool countdownUpdate(long dt) override;
    void countdownUnint() override;
    int getCountdownDelay() override;
    //! Once, when the time limit runs out.
    virtual void timeOver() {}
    void mainInit() override;
    bool mainUpdate(long dt) override;
    void mainUninit() override;
    void epilogueInit() override;
    bool epilogueUpdate(long dt) override;
    void epilogueUninit() override;
    virtual void onEpilogueInit() {}
    virtual bool onEpilogueUpdate(long /*dt*/) { return true; }
    virtual void onEpilogueUninit() {}
    void endingInit() override;
    bool endingUpdate(long dt) override;
    void endingUninit() override;
    virtual void onEndingInit() {}

    //! Count one event of the kind and give its feedback; a text replaces
    //! the kind's prompt and silences its voice until resetPrompt.
    void great(const char* text, const viz::core::position2d<viz::s32>& pos);
    void good(const char* text, const viz::core::position2d<viz::s32>& pos);
    void bad(const char* text, const viz::core::position2d<viz::s32>& pos);
    //! A free text on the feedback widget; nothing counted, no sound.
    void prompt(const char* text, const viz::core::position2d<viz::s32>& pos);
    //! Default prompts back, voices on, feedback movie rewound.
    void resetPrompt();
    //! Milliseconds; 0 means no limit.
    void setTimeLimitation(long limit);
    long getCostTime() const { return m_CostTime; }
    long getActualCostTime() const { return m_ActualCostTime; }
    //! The score screen moves the epilogue on when it closes.
    void epilogueAdvance() { ++m_EpilogueStep; }

    //! The end scene's animation-event callback: rings the bell.
    static void soundCallback(const char* text);
    //! The three stages of the tutorial; the argument is the mini-game.
    static void tutorialEndCallback0(void* minigame);
    static void tutorialEndCallback1(void* minigame);
    static void tutorialEndCallback2(void* minigame);

    //! The countdown: (ms, action) pairs ending with (-1, -1).
    static const int timeSheet[];

    //! A custom text replaced the default prompt of that kind.
    static bool m_GreatStringChanged;
    static bool m_GoodStringChanged;
    static bool m_BadStringChanged;

    MinigameInformation m_Info;
    GameObjectHandle m_Scene;
    GameObjectHandle m_WorldCenter;
    viz::core::CMatrix4<float> m_WorldTransform;
    viz::core::CMatrix4<float> m_InvWorldTransform;
    MinigameScore m_Score;
    MinigameVisualFeedback m_VisualFeedback;
    //! 0 done, 1 failed, 2 time up.
    int m_EndState = 2;
    bool m_TutorialDone = false;
    bool m_Timed = false;
    //! Main-phase time counted against the limit; never past it.
    int m_CostTime = 0;
    //! Main-phase time in total.
    int m_ActualCostTime = 0;
    //! 0 means no limit; set to 0 once the time has run out.
    int m_TimeLimit = 0;
    bool m_MainFinished = false;
    //! Time since the end of play.
    int m_GraceTime = 0;
    bool m_OutroPlaying = false;
    //! 0 outro, 1 push the score screen, 2 score screen up, 3 done.
    int m_EpilogueStep = 0;
    //! The last mini-game of the current recipe.
    bool m_HasEnding = false;
    GameObjectHandle m_EndScene;

private:
    //! The ending shows the finished dish (a recipe's last mini-game whose
    //! scene has the screenshot camera and place).
    bool m_EndingShot = false;
    //! The scene part the finished dish hangs under while it is shown.
    GameObjectHandle m_EndPlace;
};
