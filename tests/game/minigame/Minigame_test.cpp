#include "game/minigame/Minigame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/ShellServices.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuTutorial.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/RenderPasses.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/RecordingFeedback.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace tools::bdae;
using test::RecordingFeedback;

namespace
{

// The tests pass this position to the prompts; only prompt() is expected to use it, as good, great
// and bad show up at 240,160.
const viz::core::position2d<viz::s32> kAnywhere(10, 20);

// Keeps each time sent to the stopwatch, in order, so a test can check the first value, the last
// one and how many updates there were.
class RecordingStopWatch : public HUDStopWatch
{
public:
    void setTime(long ms) override { Times.push_back(ms); }
    std::vector<long> Times;
};

//! The score screen: a menu without a movie that keeps its attach's user data.
class ScoreMenu : public MenuBase
{
public:
    // The menu manager builds the menu through this factory, so a test never holds the instance.
    // That is why the record below is static.
    static MenuBase* construct() { return new ScoreMenu; }
    void onAttach(const OP* op) override { Attached.push_back(op ? op->userData : nullptr); }
    static std::vector<void*> Attached;
};
// Outlives each test, so SetUp clears it; otherwise a comparison with the whole vector would also
// see earlier attaches.
std::vector<void*> ScoreMenu::Attached;

// A mini-game with no play of its own. Its overrides replace the base hooks without calling them
// and only count or record, so running out of time does not end play here: that is left to the
// script's Game.Over.
class TestGame : public Minigame
{
public:
    // In milliseconds; 0 means play without a time limit.
    long Limit = 0;
    int Started = 0;
    int Ended = 0;
    // Holds the counted time at each call, so a vector with one entry shows both when the time ran
    // out and that it was reported once.
    std::vector<long> TimeOverAt;
    int EpilogueInits = 0;
    // The answer of the game's own epilogue. Setting it to false shows which steps move on without
    // waiting for it.
    bool EpilogueDone = true;
    int EndingInits = 0;
    // Runs inside startGame before the limit is set, so a test can clear its recorders there and
    // still catch the first stopwatch value.
    std::function<void()> OnStart;

    void startGame() override
    {
        ++Started;
        if (OnStart)
            OnStart();
        setTimeLimitation(Limit);
    }
    void endGame() override { ++Ended; }
    void timeOver() override { TimeOverAt.push_back(getCostTime()); }
    void onEpilogueInit() override { ++EpilogueInits; }
    bool onEpilogueUpdate(long) override { return EpilogueDone; }
    void onEndingInit() override { ++EndingInits; }
};

// The script side of play. What update returns decides whether play goes on: false keeps it
// running, and a test sets Game.Over to true to end it. Inited and Dt leave traces that can be
// read back.
const char* const kGameScript = "Game = { Over = false, Frames = 0 }\n"
                                "function Game:init() self.Inited = true end\n"
                                "function Game:update(dt) self.Frames = self.Frames + 1; "
                                "self.Dt = dt; return self.Over end\n"
                                "function Game:uninit() self.Uninited = true end\n";

// A node that instances the camera "cam" through the reference "#cam". It loads properly only in a
// scene that defines that camera, as kitchenScene does; the camera itself then hangs below the
// named node.
SNode cameraNode(const char* name)
{
    SNode node;
    node.UID = node.Name = name;
    node.Instances = {SInstance{1, "", "#cam", {}, 0}};
    return node;
}

//! The animated quad with the clips "long" [0, 2000], "intro" [0, 1500] and
//! "end" [0, 1000], and beside it the named camera nodes and empty nodes.
SScene kitchenScene(std::vector<const char*> cameras, std::vector<const char*> places)
{
    // All three clips start at 0 and differ in length, so the current clip's name and the time it
    // takes to end show which one was chosen.
    SScene s = test::clipScene();
    s.Animation.Clips = {{"long", 0, 2000}, {"intro", 0, 1500}, {"end", 0, 1000}};
    s.Cameras = {SCamera{"cam", 0, 60.f, 1.5f, ""}};
    for (const char* name : cameras)
        s.VisualScenes[0].Nodes.push_back(cameraNode(name));
    for (const char* name : places) {
        SNode node;
        node.UID = node.Name = name;
        s.VisualScenes[0].Nodes.push_back(node);
    }
    return s;
}

class MinigameTest : public test::GameObjectTest
{
protected:
    // Hangs the services a mini-game reaches for on the shared Application. The script is loaded
    // first, since each phase of play calls into it.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked here before its device and scene manager are used.
        if (HasFatalFailure())
            return;
        Hub = Application::GetInstance();
        L = Hub->m_Script;
        ASSERT_TRUE(lunaLoads(L, kGameScript));
        Sounds = new test::RecordingSoundPlayer();
        Hub->m_SoundPlayer = Sounds;
        Hub->m_HUD = new MenuHUDWidgets();
        Stopwatch = std::make_shared<RecordingStopWatch>();
        Feedback = std::make_shared<RecordingFeedback>();
        // The widgets are static members, so each test puts in fresh ones; a recorder left from an
        // earlier test would still hold its calls.
        MenuHUDWidgets::s_stopwatch = Stopwatch;
        MenuHUDWidgets::s_feedback = Feedback;
        MenuHUDWidgets::s_countdown = std::make_shared<HUDCountDown>();
        MenuHUDWidgets::s_igm = std::make_shared<HUDIGM>();
        MenuHUDWidgets::s_arrow = std::make_shared<HUDArrows>();
        Hub->m_Menus = new MenuManager();
        // In place of the registry's own score menu.
        Hub->m_Menus->unregisterMenu("DoneAndScore");
        Hub->m_Menus->registerMenu("DoneAndScore", "", ScoreMenu::construct, 2);
        ScoreMenu::Attached.clear();
        Hub->m_TouchScreen = new TouchScreenBase();
        Hub->m_Recipes = new RecipeManager();
        Hub->m_GameObjects = new GameObjectManager(Smgr);
        RenderPasses::initialize(Device->getVideoDriver(), Smgr);
    }

    void TearDown() override
    {
        RenderPasses::reset();
        // The scene objects go before the device that made them.
        Application::GetInstance()->reset();
        GameObjectTest::TearDown();
    }

    //! Runs the game's default scenario until its main phase has started
    //! (in 20 ms frames); the main phase has then had its first update.
    void runToMain(TestGame& game, Director& director)
    {
        game.m_Director = &director;
        game.setupScenario(&director);
        // The bound of 1000 frames is 20 s of game time, so a game that never starts fails the
        // test instead of hanging it. The director returns true once the scenario is over, which
        // must not happen before play.
        for (int frame = 0; frame < 1000 && !game.Started; ++frame)
            ASSERT_FALSE(director.update(20));
        ASSERT_EQ(game.Started, 1);
    }

    //! Plays the game to the end of its main phase and one frame into the
    //! epilogue, with the kitchen scene from the main phase on.
    void runToEpilogue(TestGame& game, Director& director, const GameObjectHandle& scene)
    {
        runToMain(game, director);
        // Set only now, so the phases before play ran without a scene and have touched neither its
        // clips nor its cameras.
        game.m_Scene = scene;
        ASSERT_TRUE(lunaLoads(L, "Game.Over = true"));
        // Play closes 43 frames after the script reports its end: the ending frame, 41 frames of
        // grace and the closing frame. The bound of 100 leaves room for that.
        for (int frame = 0; frame < 100 && game.Ended == 0; ++frame)
            ASSERT_FALSE(director.update(20));
        ASSERT_EQ(game.Ended, 1);
    }

    //! Lets the scene's clock run on by ms.
    void runClip(const GameObjectHandle& scene, viz::u32 ms)
    {
        // Advancing at the old time first makes the second step exactly ms long, whenever the
        // scene was last advanced. Clock keeps the new time for the next call.
        advance(scene, Clock);
        Clock += ms;
        advance(scene, Clock);
    }

    // A press and its release at the same point 10 ms apart, with the touch screen's own time
    // starting at 0.
    void tap()
    {
        STTouch touch{1, 0, 100, 100, 0};
        Hub->m_TouchScreen->consume(&touch, 0);
        touch.phase = 1;
        Hub->m_TouchScreen->consume(&touch, 10);
    }

    // Finds the camera that cameraNode hung below the named node. Returns null when the name is
    // missing, the node has no child, or its first child is not a camera.
    viz::scene::ICameraSceneNode* cameraBelow(const GameObjectHandle& scene, const char* name)
    {
        viz::scene::ISceneNode* node = scene->getRootNode()->getSceneNodeFromName(name);
        if (!node || node->getChildren().empty())
            return nullptr;
        return dynamic_cast<viz::scene::ICameraSceneNode*>(node->getChildren()[0]);
    }

    Application* Hub = nullptr;
    lua_State* L = nullptr;
    test::RecordingSoundPlayer* Sounds = nullptr;
    viz::u32 Clock = 1000;
    std::shared_ptr<RecordingStopWatch> Stopwatch;
    std::shared_ptr<RecordingFeedback> Feedback;
};

// The pairs a sound gives when it plays once a second, both ends included: ticks(51000, 59000, id)
// makes nine pairs, from {id, 51000} to {id, 59000}.
std::vector<std::pair<int, int>> ticks(int from, int to, int id)
{
    std::vector<std::pair<int, int>> out;
    for (int ms = from; ms <= to; ms += 1000)
        out.push_back({id, ms});
    return out;
}

// Covers a limit above the ten-second warning, one that starts inside it, one that is no whole
// number of seconds, and none at all.
TEST_F(MinigameTest, TimeLimitWarnsCountsDownAndRunsOutOnce)
{
    const int hurry = SND::getSoundId("VFX_HURRY_UP");
    const int timeUp = SND::getSoundId("SFX_TIME_UP");
    const int warning = SND::getSoundId("SFX_TIMER_WARNING");
    // Pins the numbers as well as the names, since the recorder stores only numbers.
    ASSERT_EQ(hurry, 93);
    ASSERT_EQ(timeUp, 81);
    ASSERT_EQ(warning, 82);

    struct Case
    {
        long limit;
        //! (sound, counted time after the frame that played it)
        std::vector<std::pair<int, int>> sounds;
    };
    // With 60000 the voice comes at 50020, the first frame with less than 10 s left (9980 ms). The
    // 8 s limits begin below that mark, so the voice stays silent and the ticks start at the first
    // whole second.
    std::vector<Case> cases = {{60000, {{hurry, 50020}}}, {8000, {}}, {8010, {}}, {0, {}}};
    for (auto tick : ticks(51000, 59000, warning))
        cases[0].sounds.push_back(tick);
    cases[0].sounds.push_back({timeUp, 60000});
    cases[1].sounds = ticks(1000, 7000, warning);
    cases[1].sounds.push_back({timeUp, 8000});
    // The frame reaching 8010 crosses no whole second: no time-up sound.
    cases[2].sounds = ticks(1000, 8000, warning);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TestGame game;
        game.Limit = c.limit;
        std::vector<std::pair<int, int>> heard;
        size_t seen = 0;
        // Tags each sound not yet seen with the counted time. It has to run after every frame, or
        // sounds of several frames would share one time.
        auto listen = [&] {
            for (; seen < Sounds->Played.size(); ++seen)
                heard.push_back({Sounds->Played[seen], game.getCostTime()});
        };
        // The recorders are shared by all cases. Clearing them as play starts drops the
        // countdown's sounds and the previous case's stopwatch values.
        game.OnStart = [&] {
            Stopwatch->Times.clear();
            seen = Sounds->Played.size();
        };
        Director director;
        runToMain(game, director);
        // runToMain has already played the first frame of the main phase, which is why the loop
        // below starts at 1.
        listen();
        // Fifty frames more than the limit needs, to show that nothing further happens. For 8000
        // that is 400 + 50 = 450 frames, or 9000 ms.
        const int frames = static_cast<int>((c.limit ? c.limit : 2000) / 20) + 50;
        for (int frame = 1; frame < frames; ++frame) {
            ASSERT_FALSE(director.update(20));
            listen();
        }
        EXPECT_EQ(heard, c.sounds);
        EXPECT_EQ(game.m_Timed, c.limit != 0);
        // The actual time runs on past the limit while the counted time stops there: for 8000 they
        // end at 9000 and 8000. Without a limit the counted time stays 0.
        EXPECT_EQ(game.getActualCostTime(), frames * 20) << "all the play is counted";
        if (c.limit == 0) {
            EXPECT_TRUE(Stopwatch->Times.empty());
            EXPECT_EQ(game.getCostTime(), 0);
            EXPECT_TRUE(game.TimeOverAt.empty());
            continue;
        }
        EXPECT_EQ(game.TimeOverAt, std::vector<long>{c.limit});
        EXPECT_EQ(game.getCostTime(), c.limit);
        ASSERT_FALSE(Stopwatch->Times.empty());
        EXPECT_EQ(Stopwatch->Times.front(), c.limit) << "the limit is shown when set";
        EXPECT_EQ(Stopwatch->Times[1], c.limit - 20);
        EXPECT_EQ(Stopwatch->Times.back(), 0);
        // One value when the limit is set, then one for each frame up to the end, rounded up. For
        // 8010 that is 401 frames, the last one only 10 ms long, so 402 values.
        EXPECT_EQ(Stopwatch->Times.size(), static_cast<size_t>((c.limit + 19) / 20) + 1)
            << "the stopwatch rests once the time has run out";
        const auto& shown = Hub->m_HUD->widgets();
        EXPECT_NE(std::find(shown.begin(), shown.end(), MenuHUDWidgets::s_stopwatch), shown.end());
    }
}

// Follows the end of play frame by frame, so a change in the order of reporting, waiting and
// closing shows up as a shift of one frame.
TEST_F(MinigameTest, PlayEndsAfterAGraceOfMoreThan800MsThatCountsNoTime)
{
    TestGame game;
    Director director;
    runToMain(game, director);
    ASSERT_TRUE(lunaLoads(L, "Game.Over = true"));
    const long played = game.getActualCostTime();
    ASSERT_FALSE(director.update(20)); // play ends in this frame
    EXPECT_EQ(game.getActualCostTime(), played) << "the ending frame adds no time";
    // The grace must be exceeded, not just reached: 40 frames give exactly 800 ms and are not
    // enough.
    for (int frame = 1; frame <= 41; ++frame) // 41 x 20 = 820 ms > 800
        ASSERT_FALSE(director.update(20));
    EXPECT_EQ(game.Ended, 0) << "the phase closes in the frame after it reported its end";
    ASSERT_FALSE(director.update(20));
    EXPECT_EQ(game.Ended, 1);
    EXPECT_EQ(game.EpilogueInits, 1);
    EXPECT_EQ(game.getActualCostTime(), played);
    // Starts at 0, a value the script could not have left, so the check below fails if the frame
    // time never arrived.
    float dt = 0;
    EXPECT_TRUE(lunaGet(L, "Game.Dt", 3, &dt));
    EXPECT_EQ(dt, 20.f) << "the script is given the frame time";
}

TEST_F(MinigameTest, IntroCountdownAndMainPhaseSetTheHudUp)
{
    TestGame game;
    Director director;
    bool countdownListed = false;
    // Looks at the widget list at the moment play starts, which is when the countdown phase must
    // already have taken its widget out.
    game.OnStart = [&] {
        const auto& shown = Hub->m_HUD->widgets();
        countdownListed =
            std::find(shown.begin(), shown.end(), MenuHUDWidgets::s_countdown) != shown.end();
    };
    runToMain(game, director);
    EXPECT_FALSE(countdownListed) << "the countdown widget leaves with its phase";
    const int three = SND::getSoundId("SFX_COUNTER_321");
    const int go = SND::getSoundId("SFX_COUNTER_GO");
    EXPECT_EQ(Sounds->Played, (std::vector<int>{three, three, three, go}));
    const auto& shown = Hub->m_HUD->widgets();
    // No limit is set in this test, so the stopwatch is not among the widgets.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], MenuHUDWidgets::s_igm);
    EXPECT_EQ(shown[1], MenuHUDWidgets::s_arrow);
    EXPECT_EQ(MenuHUDWidgets::s_igmFlagBit, 1u);
    EXPECT_EQ(Hub->m_HUD->m_visibilityMask, 3u);
    EXPECT_EQ(Feedback->Calls, (std::vector<std::string>{"setGOOD ", "setGREAT ", "setBAD "}))
        << "the prompts are reset as play starts";
}

TEST_F(MinigameTest, ScriptFailuresEndPlayAndAreReportedAsNonZero)
{
    TestGame game;
    EXPECT_EQ(game.init(), 0);
    bool inited = false;
    EXPECT_TRUE(lunaGet(L, "Game.Inited", 1, &inited));
    EXPECT_TRUE(inited);
    EXPECT_FALSE(game.update(20));

    // Replaces the whole table, so init, update and uninit are all gone and each call into the
    // script fails.
    ASSERT_TRUE(lunaLoads(L, "Game = {}"));
    EXPECT_NE(game.init(), 0);
    EXPECT_TRUE(logged("Game:init failed"));
    EXPECT_NE(game.uninit(), 0);
    EXPECT_TRUE(game.update(20)) << "a failing update ends play";
    // Here the function exists again but returns nothing. Play must not go on in that case either,
    // or a broken script would keep the game in its main phase for good.
    ASSERT_TRUE(lunaLoads(L, "function Game:update(dt) end"));
    EXPECT_TRUE(game.update(20)) << "no result ends play";
}

// A custom text for "great" silences the "great" voice, since the recorded voice would no longer
// match the words. The flag for this is static, so it holds for whatever game runs next until
// resetPrompt clears it.
TEST_F(MinigameTest, CustomTextSilencesItsVoiceUntilThePromptsAreReset)
{
    ASSERT_EQ(SND::getSoundId("VFX_GREAT"), 91);
    ASSERT_EQ(SND::getSoundId("VFX_GOOD"), 90);
    ASSERT_EQ(SND::getSoundId("VFX_OOPS"), 92);
    TestGame game;
    game.great("Perfect!", kAnywhere);
    game.great(nullptr, kAnywhere);
    game.good(nullptr, kAnywhere);
    game.bad(nullptr, kAnywhere);
    game.prompt("Hot!", kAnywhere);
    // The custom call makes two entries: it sets the text, then shows the prompt. The second great
    // shows without setting anything, so the custom text stays in place.
    EXPECT_EQ(Feedback->Calls, (std::vector<std::string>{"setGREAT Perfect!", "GREAT null 240,160",
                                                         "GREAT null 240,160", "GOOD null 240,160",
                                                         "BAD null 240,160", "OTHER Hot! 10,20"}));
    // Neither great was voiced, the one without a text included; only good and oops are heard.
    EXPECT_EQ(Sounds->Played, (std::vector<int>{90, 92}));
    EXPECT_TRUE(Minigame::m_GreatStringChanged);

    game.resetPrompt();
    EXPECT_FALSE(Minigame::m_GreatStringChanged);
    game.great(nullptr, kAnywhere);
    EXPECT_EQ(Sounds->Played, (std::vector<int>{90, 92, 91}));
    // Every great counts for the score, voiced or not.
    EXPECT_EQ(game.m_Score.m_Great, 3);
    EXPECT_EQ(game.m_Score.m_Good, 1);
    EXPECT_EQ(game.m_Score.m_Bad, 1);
}

// Walks through the tutorial's chain: darken, open the menu, skip, brighten, close. The test calls
// the darker's callbacks itself instead of running the fade, so each link can be checked on its
// own.
TEST_F(MinigameTest, TutorialDarkensShowsTheMovieAndBrightensWhenSkipped)
{
    Hub->m_Settings = new GameSetting();
    ASSERT_TRUE(Hub->m_Settings->open());
    TestGame game;
    game.m_Info.name = "Peeling";
    game.m_Info.tutorial = "Peel.S";
    Director director;
    game.m_Director = &director;
    game.setupScenario(&director);
    ASSERT_EQ(director.getChapters().size(), 6u) << "the tutorial is still needed";
    director.update(20);
    director.update(20); // the tutorial opens

    Darker& darker = RenderPasses::darker();
    EXPECT_EQ(darker.m_Darkness, 0.f);
    EXPECT_FLOAT_EQ(darker.m_Step, 0.02f);
    EXPECT_FLOAT_EQ(darker.m_Target, 0.7f);
    EXPECT_TRUE(darker.m_DarkenWorld && darker.m_DarkenScene);
    EXPECT_EQ(darker.m_Callback, &Minigame::tutorialEndCallback0);
    // The pointer travels as void*, so it is compared as the Minigame pointer that the callback
    // has to get back.
    EXPECT_EQ(darker.m_UserData, static_cast<Minigame*>(&game));

    darker.m_Callback(darker.m_UserData); // dark enough
    MenuManager& menus = *Hub->m_Menus;
    // The menu is registered only once the screen is dark, with a path built from the game's
    // tutorial name.
    const int entry = menus.find("Tutorial");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(menus.menus()[entry].path, "gfx/2d/Tutorials/Peel.S");
    EXPECT_EQ(menus.menus()[entry].factory, &MenuTutorial::construct);
    EXPECT_EQ(menus.menus()[entry].group, 2u);
    EXPECT_EQ(MenuTutorial::s_ud, static_cast<Minigame*>(&game));
    // The request to show the menu is queued, and this update carries it out. Multiple touch is
    // off for as long as the tutorial is open.
    menus.update(16);
    ASSERT_TRUE(menus.isCurrentMenu("Tutorial"));
    EXPECT_FALSE(multipleTouchEnabled);
    EXPECT_FALSE(director.update(20));

    // Skipping sets the darkness straight to the full 0.7, since the fade never ran here, and then
    // reverses the step to bring the light back.
    menus.currentMenu()->OnFSCommand("skip", "");
    EXPECT_EQ(darker.m_Darkness, 0.7f);
    EXPECT_FLOAT_EQ(darker.m_Step, -0.02f);
    EXPECT_EQ(darker.m_Target, 0.f);
    EXPECT_EQ(darker.m_Callback, &Minigame::tutorialEndCallback2);
    menus.update(16);
    EXPECT_FALSE(menus.isCurrentMenu("Tutorial"));
    EXPECT_TRUE(multipleTouchEnabled);
    EXPECT_FALSE(director.update(20)) << "still brightening";

    darker.m_Callback(darker.m_UserData); // bright again
    EXPECT_FALSE(director.update(20));    // the tutorial reports its end
    // The tutorial is marked as seen when its phase closes, one frame after it reports its end,
    // and not when the player skips it.
    EXPECT_TRUE(Hub->m_Settings->doesGameNeedTutorial("Peeling"));
    EXPECT_FALSE(director.update(20)); // and closes
    EXPECT_LT(menus.find("Tutorial"), 0);
    EXPECT_FALSE(Hub->m_Settings->doesGameNeedTutorial("Peeling"));
}

// Both ways of having nothing to show must still let the scenario go on. Without a tutorial name
// nothing darkens; a name that is refused is found out only after the darkening, which then has to
// be undone.
TEST_F(MinigameTest, TutorialWithoutAShowableMovieEndsWithoutTheMenu)
{
    Hub->m_Settings = new GameSetting();
    ASSERT_TRUE(Hub->m_Settings->open());
    struct Case
    {
        const char* tutorial;
        bool darkens;
        bool storedOff;
    };
    // The order matters, as both cases share the settings and the name "Glaze". The second case
    // stores the tutorial as seen, and the first needs it still unseen.
    for (const Case& c : {Case{"", false, false}, Case{"../../record.db", true, true}}) {
        SCOPED_TRACE(c.tutorial);
        // The darker is shared, so a callback left by the previous case would spoil the null
        // check.
        RenderPasses::darker() = Darker();
        TestGame game;
        game.m_Info.name = "Glaze";
        game.m_Info.tutorial = c.tutorial;
        game.tutorialInit();
        if (c.darkens) {
            EXPECT_FALSE(game.tutorialUpdate(20));
            Darker& darker = RenderPasses::darker();
            ASSERT_NE(darker.m_Callback, nullptr);
            darker.m_Callback(darker.m_UserData);
            EXPECT_TRUE(logged("no tutorial shown for Glaze"));
            EXPECT_EQ(darker.m_Callback, &Minigame::tutorialEndCallback2) << "brightens at once";
            darker.m_Callback(darker.m_UserData);
        } else {
            EXPECT_EQ(RenderPasses::darker().m_Callback, nullptr);
        }
        EXPECT_TRUE(game.tutorialUpdate(20));
        EXPECT_LT(Hub->m_Menus->find("Tutorial"), 0);
        EXPECT_EQ(Hub->m_Menus->queuedOps(), 0u);
        game.tutorialUninit();
        EXPECT_EQ(Hub->m_Settings->doesGameNeedTutorial("Glaze"), !c.storedOff);
    }
}

TEST_F(MinigameTest, ATapEndsTheOutroAndTheScoreScreenFollowsOnTheNextUpdate)
{
    GameObjectHandle scene = wrap(kitchenScene({"SnapCam"}, {}), "kitchen");
    ASSERT_TRUE(scene);
    ASSERT_TRUE(lunaLoads(L, "Game.SnapCamera = 'SnapCam'; Game.SceneOutroAnim = 'long'"));
    TestGame game;
    // The game's own epilogue never finishes here, so only the tap can move the step on.
    game.EpilogueDone = false;
    Director director;
    runToEpilogue(game, director, scene);

    EXPECT_EQ(game.EpilogueInits, 1);
    EXPECT_TRUE(game.m_OutroPlaying);
    EXPECT_STREQ(scene->getCurrentAnimName(), "long");
    ASSERT_NE(cameraBelow(scene, "SnapCam"), nullptr);
    EXPECT_EQ(Smgr->getActiveCamera(), cameraBelow(scene, "SnapCam"));
    EXPECT_FALSE(scene->isAnimEnd());
    ASSERT_FALSE(director.update(20));
    EXPECT_EQ(game.m_EpilogueStep, 0);

    tap();
    ASSERT_FALSE(director.update(20));
    Hub->m_TouchScreen->postUpdate();
    EXPECT_EQ(game.m_EpilogueStep, 1) << "whatever the game's own epilogue says";
    // The tap jumps to the last tick before the clip's end at 2000, which already counts as ended.
    EXPECT_EQ(scene->getAnimTimlineTick(), 1999);
    EXPECT_TRUE(scene->isAnimEnd());
    EXPECT_EQ(Hub->m_Menus->queuedOps(), 0u);

    // The score menu is queued by this update, not by the one that took the tap.
    ASSERT_FALSE(director.update(20));
    Hub->m_Menus->update(16);
    EXPECT_TRUE(Hub->m_Menus->isCurrentMenu("DoneAndScore"));
    EXPECT_EQ(ScoreMenu::Attached, std::vector<void*>{static_cast<Minigame*>(&game)});
    ASSERT_FALSE(director.update(20));
    game.epilogueAdvance();            // the score screen closes
    ASSERT_FALSE(director.update(20)); // the epilogue reports its end
    ASSERT_FALSE(director.update(20)); // the ending ends at once for a mini-game before the last
    EXPECT_TRUE(director.update(20));
    EXPECT_EQ(game.EndingInits, 0);
}

// A missing camera is logged and leaves the active camera as it was. Since the game's own epilogue
// is done from the start, the running clip alone holds the step at 0.
TEST_F(MinigameTest, OutroCameraTheSceneLacksIsSkippedButTheClipPlays)
{
    GameObjectHandle scene = wrap(kitchenScene({}, {}), "kitchen");
    ASSERT_TRUE(lunaLoads(L, "Game.SnapCamera = 'Nowhere'"));
    viz::scene::ICameraSceneNode* before = Smgr->getActiveCamera();
    TestGame game;
    game.m_Scene = scene;
    game.epilogueInit();
    EXPECT_TRUE(logged("no outro camera Nowhere"));
    EXPECT_EQ(Smgr->getActiveCamera(), before);
    EXPECT_TRUE(game.m_OutroPlaying);
    EXPECT_STREQ(scene->getCurrentAnimName(), "end") << "the outro clip by default";
    EXPECT_FALSE(game.epilogueUpdate(20));
    EXPECT_EQ(game.m_EpilogueStep, 0) << "the outro is still running";
    // The default clip "end" lasts 1000 ms, so this brings it exactly to its end.
    runClip(scene, 1000);
    EXPECT_FALSE(game.epilogueUpdate(20));
    EXPECT_EQ(game.m_EpilogueStep, 1);
}

TEST_F(MinigameTest, TheLastMiniGameSkipsTheOutroAndShowsTheFinishedDish)
{
    writeScene("dish.bdae", test::quadScene());
    GameObjectHandle scene =
        wrap(kitchenScene({"SnapCam", "C_Screenshot-camera"}, {"P_Screenshot"}), "kitchen");
    ASSERT_TRUE(lunaLoads(L, "Game.SnapCamera = 'SnapCam'"));
    Hub->m_Recipes->getCurrentRecipe().endScene = "dish.bdae";
    TestGame game;
    // Marks this mini-game as the one with an ending. The outro is skipped although the script
    // names a camera that the scene has.
    game.m_HasEnding = true;
    Director director;
    runToEpilogue(game, director, scene);
    EXPECT_EQ(game.EpilogueInits, 0);
    EXPECT_FALSE(game.m_OutroPlaying);
    EXPECT_EQ(Hub->m_Menus->queuedOps(), 1u) << "the score screen on the first epilogue update";
    game.epilogueAdvance();
    ASSERT_FALSE(director.update(20));
    ASSERT_FALSE(director.update(20)); // the ending opens

    EXPECT_EQ(game.EndingInits, 1);
    EXPECT_EQ(Smgr->getActiveCamera(), cameraBelow(scene, "C_Screenshot-camera"));
    EXPECT_STREQ(scene->getCurrentAnimName(), "intro");
    ASSERT_TRUE(game.m_EndScene);
    // Compares the raw pointers, so both handles must share one object and not two copies of the
    // dish.
    EXPECT_EQ(Loki::GetImpl(Hub->m_GameObjects->getObject("endscene")),
              Loki::GetImpl(game.m_EndScene));
    viz::scene::ISceneNode* place = scene->getRootNode()->getSceneNodeFromName("P_Screenshot");
    viz::scene::ISceneNode* dish = game.m_EndScene->getRootNode();
    EXPECT_EQ(dish->getParent(), place);
    ASSERT_FALSE(director.update(20));
    // The length of "intro", the clip that the ending waits for.
    runClip(scene, 1500);
    ASSERT_FALSE(director.update(20)); // the ending reports its end
    EXPECT_TRUE(director.update(20));
    // The ending lets go of the dish when it closes, and the dish must also leave its place in the
    // kitchen, which outlives it.
    EXPECT_FALSE(game.m_EndScene);
    EXPECT_EQ(place->getChildren().size(), 0u);

    Sounds->Played.clear();
    Minigame::soundCallback("anything");
    EXPECT_EQ(Sounds->Played, std::vector<int>{SND::getSoundId("SFX_REMOVE_BELL")});
    // Repeats the check with the number itself, so a changed sound table is noticed too.
    EXPECT_EQ(Sounds->Played, std::vector<int>{80});
}

TEST_F(MinigameTest, EndingWithoutADishOrItsCameraEndsAtOnce)
{
    writeScene("dish.bdae", test::quadScene());
    struct Case
    {
        const char* endScene;
        SScene scene;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"xxxx", kitchenScene({"C_Screenshot-camera"}, {"P_Screenshot"}), nullptr},
        {"dish.bdae", kitchenScene({}, {"P_Screenshot"}), "no ending shot"},
        {"dish.bdae", kitchenScene({"C_Screenshot-camera"}, {}), "no ending shot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endScene);
        // The last two cases expect the same message, so a line left from one would satisfy the
        // other.
        Log.clear();
        Hub->m_Recipes->getCurrentRecipe().endScene = c.endScene;
        TestGame game;
        game.m_Scene = wrap(c.scene, "kitchen");
        game.m_HasEnding = true;
        game.endingInit();
        EXPECT_TRUE(game.endingUpdate(20));
        EXPECT_FALSE(game.m_EndScene);
        EXPECT_FALSE(Hub->m_GameObjects->getObject("endscene"));
        EXPECT_EQ(game.EndingInits, 0);
        // The null test comes first so that logged is never given a null text.
        EXPECT_EQ(c.log != nullptr, c.log && logged(c.log));
        game.endingUninit();
    }
}

} // namespace
