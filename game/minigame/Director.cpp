/*
 * Plays a scenario as a list of chapters, where a chapter forwards its init, update and uninit to
 * the matching hooks of the shared Scenario. setupScenario has the Director build the list, and
 * Director::update then opens the current chapter, steps it once a frame and closes it on the
 * frame after it reports being over. The Director's chapter list owns the chapters but not the
 * scenario, which has to outlive the run. A quit or restart request closes the open chapter and
 * ends the run early.
 */
#include "game/minigame/Director.h"

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/minigame/MinigameManager.h"
#include "game/sound/SND.h"
#include "game/sound/SoundPlayer.h"

void Scenario::setupScenario(Director* director)
{
    director->useDefaultScenario(this);
}

void Scenario::doIntroInit(bool withCountdown)
{
    introInit();
    m_WithCountdown = withCountdown;
    if (withCountdown) {
        // The countdown is initialised together with the intro, before its delay has passed; just
        // its updates wait.
        m_CountdownDelay = getCountdownDelay();
        countdownInit();
    }
}

bool Scenario::doIntroUpdate(long dt)
{
    if (!m_WithCountdown)
        return introUpdate(dt);
    // With a delay of 1000 and frames of 400 the intro runs alone for two frames, and the third,
    // at -200, starts the countdown. The intro's answer is dropped during the delay, so
    // introUpdate may be called again after it has returned true.
    m_CountdownDelay -= static_cast<int>(dt);
    if (m_CountdownDelay > 0) {
        introUpdate(dt);
        return false;
    }
    // Both are stepped every frame, even once one of them is over.
    const bool countdownOver = countdownUpdate(dt);
    const bool introOver = introUpdate(dt);
    return countdownOver && introOver;
}

void Scenario::doIntroUninit()
{
    // Relies on the flag stored by doIntroInit, and closes in the reverse order of opening.
    if (m_WithCountdown)
        countdownUnint();
    introUninit();
}

void Scenario::doCountdownInit(int delay)
{
    m_CountdownDelay = delay;
    countdownInit();
}

bool Scenario::doCountdownUpdate(long dt)
{
    m_CountdownDelay -= static_cast<int>(dt);
    if (m_CountdownDelay > 0)
        return false;
    return countdownUpdate(dt);
}

void Scenario::doCountdownUninit()
{
    countdownUnint();
}
void Scenario::doPrologueInit()
{
    prologueInit();
}
bool Scenario::doPrologueUpdate(long dt)
{
    return prologueUpdate(dt);
}
void Scenario::doPrologueUninit()
{
    prologueUninit();
}
void Scenario::doTutorialInit()
{
    tutorialInit();
}
bool Scenario::doTutorialUpdate(long dt)
{
    return tutorialUpdate(dt);
}
void Scenario::doTutorialUninit()
{
    tutorialUninit();
}
void Scenario::doMainInit()
{
    mainInit();
}
bool Scenario::doMainUpdate(long dt)
{
    return mainUpdate(dt);
}
void Scenario::doMainUninit()
{
    mainUninit();
}
void Scenario::doEpilogueInit()
{
    epilogueInit();
}
bool Scenario::doEpilogueUpdate(long dt)
{
    return epilogueUpdate(dt);
}
void Scenario::doEpilogueUninit()
{
    epilogueUninit();
}
void Scenario::doEndingInit()
{
    endingInit();
}
bool Scenario::doEndingUpdate(long dt)
{
    return endingUpdate(dt);
}
void Scenario::doEndingUninit()
{
    endingUninit();
}

void CH_Initial::init()
{
    Application* app = Application::GetInstance();
    // The music needs both the player and the levels; without either the phase goes on in silence.
    if (app->m_SoundPlayer && app->m_Levels) {
        const int id = SND::getSoundId(app->m_Levels->getCurrentLevel().musicShort.c_str());
        app->m_SoundPlayer->Play(id, 1, 1.0f, 0);
    }
    m_Scenario->initialInit();
}
void CH_Initial::uninit()
{
    m_Scenario->initialUninit();
}
bool CH_Initial::update(long dt)
{
    return m_Scenario->initialUpdate(dt);
}

void CH_Intro::init()
{
    m_Scenario->doIntroInit(false);
}
void CH_Intro::uninit()
{
    m_Scenario->doIntroUninit();
}
bool CH_Intro::update(long dt)
{
    return m_Scenario->doIntroUpdate(dt);
}

void CH_IntroWithCountdown::init()
{
    m_Scenario->doIntroInit(true);
}
void CH_IntroWithCountdown::uninit()
{
    m_Scenario->doIntroUninit();
}
bool CH_IntroWithCountdown::update(long dt)
{
    return m_Scenario->doIntroUpdate(dt);
}

void CH_Countdown::init()
{
    // A delay of 0 starts the countdown on the first update, without asking getCountdownDelay.
    m_Scenario->doCountdownInit(0);
}
void CH_Countdown::uninit()
{
    m_Scenario->doCountdownUninit();
}
bool CH_Countdown::update(long dt)
{
    return m_Scenario->doCountdownUpdate(dt);
}

void CH_Prologue::init()
{
    m_Scenario->doPrologueInit();
}
void CH_Prologue::uninit()
{
    m_Scenario->doPrologueUninit();
}
bool CH_Prologue::update(long dt)
{
    return m_Scenario->doPrologueUpdate(dt);
}

void CH_Tutorial::init()
{
    m_Scenario->doTutorialInit();
}
void CH_Tutorial::uninit()
{
    m_Scenario->doTutorialUninit();
}
bool CH_Tutorial::update(long dt)
{
    return m_Scenario->doTutorialUpdate(dt);
}

void CH_Main::init()
{
    m_Scenario->doMainInit();
}
void CH_Main::uninit()
{
    m_Scenario->doMainUninit();
}
bool CH_Main::update(long dt)
{
    return m_Scenario->doMainUpdate(dt);
}

void CH_Epilogue::init()
{
    m_Scenario->doEpilogueInit();
}
void CH_Epilogue::uninit()
{
    m_Scenario->doEpilogueUninit();
}
bool CH_Epilogue::update(long dt)
{
    return m_Scenario->doEpilogueUpdate(dt);
}

void CH_Ending::init()
{
    m_Scenario->doEndingInit();
}
void CH_Ending::uninit()
{
    m_Scenario->doEndingUninit();
}
bool CH_Ending::update(long dt)
{
    const bool over = m_Scenario->doEndingUpdate(dt);
    if (over) {
        // The capture happens before endingUninit, which the Director calls a frame later, so the
        // ending's scene is still set up.
        if (MinigameManager* minigames = Application::GetInstance()->m_Minigames)
            minigames->captuerScene();
    }
    return over;
}

Chapters::~Chapters()
{
    clear();
}

bool Chapters::hasChapters() const
{
    // The cast turns the index -1 of a cleared list into a huge number, so one comparison covers
    // both "not started" and "past the end".
    return static_cast<unsigned>(m_Index) < m_List.size();
}

void Chapters::clear()
{
    // Chapters are deleted without uninit; whoever clears the list during a run has to close the
    // open one first, as Director::update does.
    for (Chapter* chapter : m_List)
        delete chapter;
    m_List.clear();
    m_Index = -1;
}

void Director::restart()
{
    m_Request = 0;
    m_Chapters.start();
    m_Advance = true;
    // build has just deleted the earlier chapters, so an old pointer must not survive here.
    m_Current = nullptr;
}

void Director::useDefaultScenario(Scenario* scenario)
{
    build(scenario, false);
}

void Director::useScenarioWithPrologue(Scenario* scenario)
{
    build(scenario, true);
}

void Director::build(Scenario* scenario, bool withPrologue)
{
    m_Chapters.clear();
    m_Chapters.addChapter(new CH_Initial(scenario));
    // Asked once, while the list is built; a later change of the answer has no effect on this run.
    if (scenario->needsTutorial())
        m_Chapters.addChapter(new CH_Tutorial(scenario));
    if (withPrologue) {
        m_Chapters.addChapter(new CH_Intro(scenario));
        m_Chapters.addChapter(new CH_Prologue(scenario));
        m_Chapters.addChapter(new CH_Countdown(scenario));
    } else {
        m_Chapters.addChapter(new CH_IntroWithCountdown(scenario));
    }
    m_Chapters.addChapter(new CH_Main(scenario));
    m_Chapters.addChapter(new CH_Epilogue(scenario));
    m_Chapters.addChapter(new CH_Ending(scenario));
    restart();
}

bool Director::update(long dt)
{
    // The closing of a finished chapter and the opening and first update of the next one share a
    // frame.
    if (m_Advance && m_Current) {
        m_Current->uninit();
        m_Chapters.advance();
        m_Current = nullptr;
    }
    if (!m_Current) {
        // Reached once the index has passed the last chapter, so the run ends one frame after the
        // ending is over. Further calls keep returning true.
        if (!m_Chapters.hasChapters())
            return true;
        m_Current = m_Chapters.current();
        m_Current->init();
        m_Advance = false;
    }
    m_Advance = m_Current->update(dt);
    // Requests are served after the chapter's update, and uninit must come before clear, which
    // deletes the chapter. m_Request is kept, so the caller can still tell a restart from a quit
    // until the next build.
    if (m_Request == 1 || m_Request == 2) {
        m_Advance = true;
        m_Current->uninit();
        m_Chapters.clear();
        m_Current = nullptr;
        return true;
    }
    return false;
}
