#include "game/minigame/Minigame.h"

// Placeholder bodies; the base's behaviour is being written.

const int Minigame::timeSheet[] = {3750, 0, 2250, 1, 1500, 2, 750, 3, 0, 4, -1, -1};
bool Minigame::m_GreatStringChanged = false;
bool Minigame::m_GoodStringChanged = false;
bool Minigame::m_BadStringChanged = false;

Minigame::Minigame() { m_Score.addMinigameScoreListener(m_VisualFeedback); }
Minigame::~Minigame() { m_Score.removeMinigameScoreListener(m_VisualFeedback); }
bool Minigame::acceptable() const { return !m_Asleep; }
int Minigame::init() { return 0; }
int Minigame::uninit() { return 0; }
bool Minigame::update(long) { return true; }
void Minigame::incGameTime(long dt) { m_ActualCostTime += static_cast<int>(dt); }
void Minigame::introInit() {}
bool Minigame::introUpdate(long) { return true; }
bool Minigame::needsTutorial() const { return false; }
void Minigame::tutorialInit() {}
bool Minigame::tutorialUpdate(long) { return true; }
void Minigame::tutorialUninit() {}
void Minigame::countdownInit() {}
bool Minigame::countdownUpdate(long) { return true; }
void Minigame::countdownUnint() {}
int Minigame::getCountdownDelay() { return 0; }
void Minigame::mainInit() {}
bool Minigame::mainUpdate(long) { return true; }
void Minigame::mainUninit() {}
void Minigame::epilogueInit() {}
bool Minigame::epilogueUpdate(long) { return true; }
void Minigame::epilogueUninit() {}
void Minigame::endingInit() {}
bool Minigame::endingUpdate(long) { return true; }
void Minigame::endingUninit() {}
void Minigame::great(const char*, const viz::core::position2d<viz::s32>&) { m_Score.great(nullptr); }
void Minigame::good(const char*, const viz::core::position2d<viz::s32>&) { m_Score.good(nullptr); }
void Minigame::bad(const char*, const viz::core::position2d<viz::s32>&) { m_Score.bad(nullptr); }
void Minigame::prompt(const char*, const viz::core::position2d<viz::s32>&) {}
void Minigame::resetPrompt() {}
void Minigame::setTimeLimitation(long limit) { m_TimeLimit = static_cast<int>(limit); }
void Minigame::soundCallback(const char*) {}
void Minigame::tutorialEndCallback0(void*) {}
void Minigame::tutorialEndCallback1(void*) {}
void Minigame::tutorialEndCallback2(void*) {}
