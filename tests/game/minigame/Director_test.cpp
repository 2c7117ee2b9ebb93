/*
 * Checks how the director runs a scenario as a list of chapters, one update call per frame.
 * Setting up a scenario builds the list; each chapter then opens, is updated until it answers that
 * it is over, and is closed at the start of the next frame, in which the following chapter opens.
 * A recording scenario logs these hooks as strings, so most tests compare whole call sequences.
 * The others cover quit and restart requests, the countdown's delay, and the music and screen
 * capture tied to the first and last chapters.
 */
#include "game/minigame/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/career/LevelInformation.h"
#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/minigame/MinigameManager.h"
#include "game/sound/SND.h"
#include "tests/support/GameTest.h"
#include "tests/support/RecordingSoundPlayer.h"

namespace
{

//! Records every hook as "phase.step"; each update answers the phase's
//! entry of Over (true when absent) and may run a hook first.
class RecordingScenario : public Scenario
{
public:
    std::vector<std::string> Calls;
    // A phase that is missing counts as over, so a plain scenario runs straight through. A test
    // holds a phase open by setting its entry to false and lets it go by setting true.
    std::map<std::string, bool> Over;
    std::function<void(const std::string&)> OnUpdate;
    bool Tutorial = true;
    int CountdownDelay = 0;

    void initialInit() override { Calls.push_back("initial.init"); }
    bool initialUpdate(long) override { return step("initial"); }
    void initialUninit() override { Calls.push_back("initial.uninit"); }
    void introInit() override { Calls.push_back("intro.init"); }
    bool introUpdate(long) override { return step("intro"); }
    void introUninit() override { Calls.push_back("intro.uninit"); }
    int getCountdownDelay() override { return CountdownDelay; }
    void countdownInit() override { Calls.push_back("countdown.init"); }
    bool countdownUpdate(long) override { return step("countdown"); }
    void countdownUnint() override { Calls.push_back("countdown.uninit"); }
    void prologueInit() override { Calls.push_back("prologue.init"); }
    bool prologueUpdate(long) override { return step("prologue"); }
    void prologueUninit() override { Calls.push_back("prologue.uninit"); }
    bool needsTutorial() const override { return Tutorial; }
    void tutorialInit() override { Calls.push_back("tutorial.init"); }
    bool tutorialUpdate(long) override { return step("tutorial"); }
    void tutorialUninit() override { Calls.push_back("tutorial.uninit"); }
    void mainInit() override { Calls.push_back("main.init"); }
    bool mainUpdate(long) override { return step("main"); }
    void mainUninit() override { Calls.push_back("main.uninit"); }
    void epilogueInit() override { Calls.push_back("epilogue.init"); }
    bool epilogueUpdate(long) override { return step("epilogue"); }
    void epilogueUninit() override { Calls.push_back("epilogue.uninit"); }
    void endingInit() override { Calls.push_back("ending.init"); }
    bool endingUpdate(long) override { return step("ending"); }
    void endingUninit() override { Calls.push_back("ending.uninit"); }

private:
    // The call is logged first, then the test's hook runs, and only then is the answer looked up.
    // A hook may therefore change Over for the very update it runs in.
    bool step(const std::string& phase)
    {
        Calls.push_back(phase + ".update");
        if (OnUpdate)
            OnUpdate(phase);
        auto found = Over.find(phase);
        return found == Over.end() || found->second;
    }
};

std::vector<std::string> chapterTypes(const Director& director)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < director.getChapters().size(); ++i) {
        const Chapter& chapter = *director.getChapters().at(i);
        // typeid on a reference gives the object's own class and matches it exactly. A
        // dynamic_cast would also accept derived classes, so the order of the branches would start
        // to matter.
        if (typeid(chapter) == typeid(CH_Initial))
            names.push_back("Initial");
        else if (typeid(chapter) == typeid(CH_Tutorial))
            names.push_back("Tutorial");
        else if (typeid(chapter) == typeid(CH_Intro))
            names.push_back("Intro");
        else if (typeid(chapter) == typeid(CH_IntroWithCountdown))
            names.push_back("IntroWithCountdown");
        else if (typeid(chapter) == typeid(CH_Prologue))
            names.push_back("Prologue");
        else if (typeid(chapter) == typeid(CH_Countdown))
            names.push_back("Countdown");
        else if (typeid(chapter) == typeid(CH_Main))
            names.push_back("Main");
        else if (typeid(chapter) == typeid(CH_Epilogue))
            names.push_back("Epilogue");
        else if (typeid(chapter) == typeid(CH_Ending))
            names.push_back("Ending");
        else
            names.push_back("?");
    }
    return names;
}

using DirectorTest = test::GameTest;

TEST_F(DirectorTest, DefaultHooksEndEachChapterInItsFirstFrameAndTheRunOnTheSeventh)
{
    Scenario plain;
    Director director;
    // The list is built here by calling setupScenario directly, so the link back to the director
    // is set by hand first.
    plain.m_Director = &director;
    plain.setupScenario(&director);
    EXPECT_EQ(chapterTypes(director),
              (std::vector<std::string>{"Initial", "Tutorial", "IntroWithCountdown", "Main",
                                        "Epilogue", "Ending"}));
    // Six chapters take six frames, one each. Since a chapter is closed in the frame after its
    // last update, it takes a seventh to close the ending and report the run as over.
    for (int frame = 1; frame <= 6; ++frame)
        EXPECT_FALSE(director.update(20)) << "frame " << frame;
    EXPECT_TRUE(director.update(20));
    EXPECT_TRUE(director.update(20)) << "an ended run stays over";
    EXPECT_FALSE(director.didUserRequestQuit());
    EXPECT_FALSE(director.didUseRequestRestart());
}

TEST_F(DirectorTest, ChaptersOpenCloseAndStepInFrameOrder)
{
    RecordingScenario scenario;
    scenario.Tutorial = false;
    Director director;
    director.useDefaultScenario(&scenario);
    // Keeps main open, so the three frames stop inside it. Frame 1 ends with initial.update, frame
    // 2 closes that chapter and runs intro and countdown together, and frame 3 closes both and
    // reaches main.update. The countdown is updated and closed before the intro, though the intro
    // opens first.
    scenario.Over["main"] = false;
    EXPECT_FALSE(director.update(20));
    EXPECT_FALSE(director.update(20));
    EXPECT_FALSE(director.update(20));
    EXPECT_EQ(scenario.Calls, (std::vector<std::string>{
                                  "initial.init", "initial.update", "initial.uninit", "intro.init",
                                  "countdown.init", "countdown.update", "intro.update",
                                  "countdown.uninit", "intro.uninit", "main.init", "main.update"}));
    scenario.Over["main"] = true;
    scenario.Calls.clear();
    // Main ends in the first of these frames, the epilogue runs in the second and the ending in
    // the third. The fourth has only ending.uninit left to do and answers true.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(director.update(20));
    EXPECT_TRUE(director.update(20));
    EXPECT_EQ(scenario.Calls,
              (std::vector<std::string>{"main.update", "main.uninit", "epilogue.init",
                                        "epilogue.update", "epilogue.uninit", "ending.init",
                                        "ending.update", "ending.uninit"}));
}

TEST_F(DirectorTest, ChapterListsFollowTheTutorialChoiceAtSetUp)
{
    struct Case
    {
        bool prologue;
        bool tutorial;
        std::vector<std::string> chapters;
    };
    // With a prologue, the joint intro and countdown chapter is split into Intro, Prologue and
    // Countdown. The tutorial choice adds or drops one chapter in either layout.
    const std::vector<Case> cases = {
        {false, true, {"Initial", "Tutorial", "IntroWithCountdown", "Main", "Epilogue", "Ending"}},
        {false, false, {"Initial", "IntroWithCountdown", "Main", "Epilogue", "Ending"}},
        {true,
         true,
         {"Initial", "Tutorial", "Intro", "Prologue", "Countdown", "Main", "Epilogue", "Ending"}},
        {true, false, {"Initial", "Intro", "Prologue", "Countdown", "Main", "Epilogue", "Ending"}},
    };
    for (const Case& c : cases) {
        RecordingScenario scenario;
        scenario.Tutorial = c.tutorial;
        Director director;
        if (c.prologue)
            director.useScenarioWithPrologue(&scenario);
        else
            director.useDefaultScenario(&scenario);
        // Flipped after set-up to prove that the answer was taken while the list was built. Asking
        // again later would make the run differ from its list.
        scenario.Tutorial = !c.tutorial;
        EXPECT_EQ(chapterTypes(director), c.chapters) << c.prologue << c.tutorial;
        int frames = 1;
        // The limit of 50 turns a run that does not end into a failed count instead of a hang. The
        // last, true answer is not counted by the loop, which is why frames starts at 1: six
        // chapters give 7.
        while (!director.update(20) && frames < 50)
            ++frames;
        EXPECT_EQ(frames, static_cast<int>(c.chapters.size()) + 1);
        const bool tutorialRan = std::find(scenario.Calls.begin(), scenario.Calls.end(),
                                           "tutorial.init") != scenario.Calls.end();
        EXPECT_EQ(tutorialRan, c.tutorial);
    }
}

TEST_F(DirectorTest, RequestsEndTheRunInTheFrameWithoutLaterChapters)
{
    // 1 asks for a restart and 2 for a quit.
    for (int request : {1, 2}) {
        RecordingScenario scenario;
        Director director;
        director.useDefaultScenario(&scenario);
        scenario.Over["main"] = false;
        int mainUpdates = 0;
        scenario.OnUpdate = [&](const std::string& phase) {
            // The request comes in main's second update, while main still answers that it is not
            // over, so only the request can end the run. The phase is tested first, so other
            // chapters' updates are not counted.
            if (phase == "main" && ++mainUpdates == 2) {
                if (request == 2)
                    director.requestQuit();
                else
                    director.requestRestart();
            }
        };
        bool over = false;
        for (int frame = 0; frame < 20 && !over; ++frame)
            over = director.update(20);
        ASSERT_TRUE(over);
        EXPECT_EQ(scenario.Calls.back(), "main.uninit");
        // The interrupted chapter is still closed, and just once, so whatever it opened gets its
        // matching uninit.
        EXPECT_EQ(std::count(scenario.Calls.begin(), scenario.Calls.end(), "main.uninit"), 1);
        EXPECT_EQ(std::count(scenario.Calls.begin(), scenario.Calls.end(), "epilogue.init"), 0);
        EXPECT_EQ(director.didUserRequestQuit(), request == 2);
        EXPECT_EQ(director.didUseRequestRestart(), request == 1);
        EXPECT_TRUE(director.update(20));
        EXPECT_EQ(scenario.Calls.back(), "main.uninit") << "nothing runs after a request";

        // Setting up again clears both requests and replaces the old chapters: the list has 6, not
        // 12. A director can thus be used for another run.
        director.useDefaultScenario(&scenario);
        EXPECT_FALSE(director.didUserRequestQuit());
        EXPECT_FALSE(director.didUseRequestRestart());
        EXPECT_EQ(director.getChapters().size(), 6u);
    }
}

TEST_F(DirectorTest, CountdownRunsOnceTheDelayIsUsedUp)
{
    struct Case
    {
        int delay;
        long dt;
        int introOnlyFrames;
    };
    // A negative delay (an intro clip shorter than 2000 ms) starts at once;
    // a delay reaching exactly 0 also counts as used up.
    const std::vector<Case> cases = {{-500, 20, 0}, {0, 20, 0}, {40, 20, 1}, {50, 20, 2}};
    for (const Case& c : cases) {
        RecordingScenario scenario;
        // Without the tutorial, the chapter after the initial one is the intro with its countdown,
        // so the next frame is already the one under test.
        scenario.Tutorial = false;
        scenario.CountdownDelay = c.delay;
        scenario.Over["intro"] = false;
        scenario.Over["countdown"] = false;
        Director director;
        director.useDefaultScenario(&scenario);
        director.update(c.dt); // the initial chapter
        scenario.Calls.clear();
        // Runs one frame more than the intro has to itself, so the last one is the countdown's
        // first update.
        for (int frame = 0; frame <= c.introOnlyFrames; ++frame)
            EXPECT_FALSE(director.update(c.dt));
        // initial.uninit is listed although the log was cleared after that chapter's update,
        // because closing waits for the next frame. countdown.init comes at once, whatever the
        // delay; only the updates are held back.
        std::vector<std::string> expected = {"initial.uninit", "intro.init", "countdown.init"};
        for (int frame = 0; frame < c.introOnlyFrames; ++frame)
            expected.push_back("intro.update");
        expected.push_back("countdown.update");
        expected.push_back("intro.update");
        EXPECT_EQ(scenario.Calls, expected) << "delay " << c.delay;

        // The phase ends only in a frame where both are over.
        scenario.Over["countdown"] = true;
        EXPECT_FALSE(director.update(c.dt));
        scenario.Over["intro"] = true;
        scenario.Over["countdown"] = false;
        EXPECT_FALSE(director.update(c.dt));
        scenario.Over["countdown"] = true;
        scenario.Calls.clear();
        EXPECT_FALSE(director.update(c.dt));
        EXPECT_FALSE(director.update(c.dt));
        // Main opens only in the second of these frames, which also shows that the two
        // half-finished frames before did not close the phase.
        EXPECT_EQ(scenario.Calls,
                  (std::vector<std::string>{"countdown.update", "intro.update", "countdown.uninit",
                                            "intro.uninit", "main.init", "main.update"}));
    }
}

TEST_F(DirectorTest, CountdownPhaseWithNoDelayLeftIsUpdatedEvenWithoutTime)
{
    RecordingScenario scenario;
    // With no delay to use up, an update of 0 ms must still reach the countdown; waiting for time
    // to pass would skip it.
    scenario.doCountdownInit(0);
    EXPECT_TRUE(scenario.doCountdownUpdate(0));
    EXPECT_EQ(scenario.Calls, (std::vector<std::string>{"countdown.init", "countdown.update"}));

    scenario.Calls.clear();
    // 30 less 20 leaves 10, so the first update answers false without calling the scenario. The
    // second brings it to 0 and does, which is why a single countdown.update is logged.
    scenario.doCountdownInit(30);
    EXPECT_FALSE(scenario.doCountdownUpdate(20));
    EXPECT_TRUE(scenario.doCountdownUpdate(10));
    EXPECT_EQ(scenario.Calls, (std::vector<std::string>{"countdown.init", "countdown.update"}));
}

TEST_F(DirectorTest, InitialChapterPlaysTheCurrentLevelsShortMusicOnce)
{
    Application* app = Application::GetInstance();
    auto* sound = new test::RecordingSoundPlayer();
    app->m_SoundPlayer = sound;
    app->m_Levels = new Levels();
    LevelInformation level;
    level.name = "American";
    level.musicShort = "M_WORLD_AMERICAN";
    // The level has to be added and made current before the first update, since that is when the
    // chapter looks up the music.
    app->m_Levels->appendLevel(level);
    app->m_Levels->changeToLevel("American");

    RecordingScenario scenario;
    Director director;
    director.useDefaultScenario(&scenario);
    director.update(20);
    EXPECT_EQ(sound->Played, std::vector<int>{SND::getSoundId("M_WORLD_AMERICAN")});
    // A repeat count of 1, next to a single entry in Played, means the piece is started once and
    // not looped.
    EXPECT_EQ(sound->Repeats, std::vector<int>{1});
    EXPECT_EQ(scenario.Calls.front(), "initial.init");
}

TEST_F(DirectorTest, FinishedEndingHasTheManagerCaptureTheScene)
{
    Application* app = Application::GetInstance();
    auto* minigames = new MinigameManager();
    app->m_Minigames = minigames;
    // Without a driver the capture answers null, replacing the marker.
    int marker = 0;
    // The marker's address only serves as a non-null value to compare against; it is not a texture
    // and must not be used as one.
    minigames->m_Current.capturedScreen = reinterpret_cast<viz::video::ITexture*>(&marker);

    RecordingScenario scenario;
    scenario.Over["ending"] = false;
    Director director;
    director.useDefaultScenario(&scenario);
    // With the tutorial in, the ending is the sixth chapter, so six frames stop right after its
    // first update.
    for (int frame = 0; frame < 6; ++frame)
        director.update(20);
    EXPECT_EQ(scenario.Calls.back(), "ending.update");
    EXPECT_NE(minigames->m_Current.capturedScreen, nullptr) << "no capture while the ending runs";
    scenario.Over["ending"] = true;
    // The capture happens in the frame in which the ending says it is over. The run itself still
    // answers false, as the ending is closed one frame later.
    EXPECT_FALSE(director.update(20));
    EXPECT_EQ(minigames->m_Current.capturedScreen, nullptr);
}

} // namespace
