#pragma once

#include <memory>

#include "game/menus/HUDWidget.h"
#include "game/minigame/Flambe/HUDFlambe.h"
#include "game/minigame/Minigame.h"

class BlinkAnimator;

//! The flambé game: pour the liquor by tilting the bottle, strike a match
//! along its box, carry it over the pan to set the liquor alight and cover
//! the pan with the lid once the flames have burnt long enough.
class Flambe : public Minigame
{
public:
    static Minigame* create();
    Flambe();
    ~Flambe() override;

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override;
    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void incGameTime(long dt) override;
    void timeOver() override;
    void initialInit() override;

    void setState(int state);
    //! The animation events of the bottle and the lid.
    static void callback(const char* text);
    //! The rank of a game of the steps and GREATs in the time.
    static int rankFor(int steps, int greats, float costMs, float limitSeconds);

    //! The object at the match head's place in the game's frame.
    void toMatchHead(const GameObjectHandle& object);
    void setProgress(int percent);
    void strike(int x, int y);
    void carry(int x, int y);
    void release() { m_touchId = -1; }

    int m_touchId = -1;
    int m_touchStart[2] = {0, 0};
    int m_lastTouch[2] = {0, 0};
    GameObjectHandle m_pan, m_fire, m_liguor, m_liguorGlow;
    BlinkAnimator* m_liguorBlink = nullptr;
    GameObjectHandle m_matchFire, m_matchPrepare, m_matchBoxPrepare, m_scratch, m_matchGlow;
    BlinkAnimator* m_matchBlink = nullptr;
    GameObjectHandle m_matchHead, m_matchSpark, m_lid, m_lidPoint, m_arrowForLid, m_arrowForMatch,
        m_smoke, m_cook;
    float m_timeLimit = 0.f;
    float m_coverLidTimeMax = 0.f;
    float m_coverLidPerfectTime = 0.f;
    float m_judgeCoverLidGreat = 0.f;
    float m_judgeCoverLidGood = 0.f;
    float m_judgeCoverLidBad = 0.f;
    float m_lengthToFireMatch = 0.f;
    int m_sparkTime = -1;
    int m_lidTime = 0;
    bool m_lidCovered = false;
    int m_strikeLeft = 0;
    int m_matchScreenPos[2] = {386, 82};
    bool m_lidJudged = false;
    int m_step = 0;
    float m_endWait = 0.f;
    int m_matchState = 0;
    std::shared_ptr<HUDFlambe> m_hud;
    HUDWidget m_hints;
    int m_state = 0;
    //! Where the match lay when striking began.
    viz::core::vector3df m_matchOriPos;
};
