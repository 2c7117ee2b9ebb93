#pragma once

#include <cstddef>
#include <vector>

class Director;

//! Something played as a fixed sequence of phases. Each phase has an init,
//! an update that answers whether the phase is over, and an uninit.
class Scenario
{
public:
    virtual ~Scenario() {}

    //! Chooses the phase list; the default list unless overridden.
    virtual void setupScenario(Director* director);

    virtual void initialInit() {}
    virtual bool initialUpdate(long /*dt*/) { return true; }
    virtual void initialUninit() {}
    virtual void introInit() {}
    virtual bool introUpdate(long /*dt*/) { return true; }
    virtual void introUninit() {}
    virtual int getCountdownDelay() { return 0; }
    virtual void countdownInit() {}
    virtual bool countdownUpdate(long /*dt*/) { return true; }
    virtual void countdownUnint() {}
    virtual void prologueInit() {}
    virtual bool prologueUpdate(long /*dt*/) { return true; }
    virtual void prologueUninit() {}
    virtual bool needsTutorial() const { return true; }
    virtual void tutorialInit() {}
    virtual bool tutorialUpdate(long /*dt*/) { return true; }
    virtual void tutorialUninit() {}
    virtual void mainInit() {}
    virtual bool mainUpdate(long /*dt*/) { return true; }
    virtual void mainUninit() {}
    virtual void epilogueInit() {}
    virtual bool epilogueUpdate(long /*dt*/) { return true; }
    virtual void epilogueUninit() {}
    virtual void endingInit() {}
    virtual bool endingUpdate(long /*dt*/) { return true; }
    virtual void endingUninit() {}

    void doIntroInit(bool withCountdown);
    //! With the countdown, the intro runs alone until the delay is used up;
    //! then both run and the phase ends when both are over.
    bool doIntroUpdate(long dt);
    void doIntroUninit();
    void doCountdownInit(int delay);
    bool doCountdownUpdate(long dt);
    void doCountdownUninit();
    void doPrologueInit();
    bool doPrologueUpdate(long dt);
    void doPrologueUninit();
    void doTutorialInit();
    bool doTutorialUpdate(long dt);
    void doTutorialUninit();
    void doMainInit();
    bool doMainUpdate(long dt);
    void doMainUninit();
    void doEpilogueInit();
    bool doEpilogueUpdate(long dt);
    void doEpilogueUninit();
    void doEndingInit();
    bool doEndingUpdate(long dt);
    void doEndingUninit();

    //! Not owned; set by the mini-game manager before setupScenario.
    Director* m_Director = nullptr;
    bool m_WithCountdown = true;
    //! Milliseconds left before the countdown starts to be updated.
    int m_CountdownDelay = 0;
};

//! One phase of a scenario.
class Chapter
{
public:
    explicit Chapter(Scenario* scenario) : m_Scenario(scenario) {}
    virtual ~Chapter() {}
    virtual void init() = 0;
    virtual void uninit() = 0;
    //! True when the phase is over.
    virtual bool update(long dt) = 0;

protected:
    Scenario* m_Scenario;
};

//! Starts the current level's short music once, then the initial hooks.
class CH_Initial : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

class CH_Intro : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

class CH_IntroWithCountdown : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

class CH_Countdown : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

class CH_Prologue : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

class CH_Tutorial : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

class CH_Main : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

class CH_Epilogue : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

//! When the ending is over the mini-game manager captures the final scene.
class CH_Ending : public Chapter
{
public:
    using Chapter::Chapter;
    void init() override;
    void uninit() override;
    bool update(long dt) override;
};

//! The owned, ordered chapter list and the index of the current one.
class Chapters
{
public:
    Chapters() = default;
    ~Chapters();
    Chapters(const Chapters&) = delete;
    Chapters& operator=(const Chapters&) = delete;

    void start() { m_Index = 0; }
    void advance() { ++m_Index; }
    bool hasChapters() const;
    Chapter* current() { return m_List[static_cast<std::size_t>(m_Index)]; }
    void addChapter(Chapter* chapter) { m_List.push_back(chapter); }
    //! Deletes every chapter; the index becomes -1.
    void clear();

    std::size_t size() const { return m_List.size(); }
    Chapter* at(std::size_t i) const { return m_List[i]; }

private:
    std::vector<Chapter*> m_List;
    int m_Index = -1;
};

//! Runs one scenario chapter by chapter and serves quit and restart.
class Director
{
public:
    Director() = default;
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void useDefaultScenario(Scenario* scenario);
    void useScenarioWithPrologue(Scenario* scenario);
    //! One frame; true when the run is over.
    bool update(long dt);

    void requestQuit() { m_Request = 2; }
    void requestRestart() { m_Request = 1; }
    bool didUserRequestQuit() const { return m_Request == 2; }
    bool didUseRequestRestart() const { return m_Request == 1; }

    const Chapters& getChapters() const { return m_Chapters; }

    //! 0 none, 1 restart, 2 quit.
    int m_Request = 0;

private:
    //! The chapter list: the intro with the countdown, or the intro, the
    //! prologue and the countdown apart.
    void build(Scenario* scenario, bool withPrologue);
    void restart();

    Chapters m_Chapters;
    Chapter* m_Current = nullptr;
    //! The current chapter is over (or none opened yet) and is closed first.
    bool m_Advance = true;
};
