/*
 * Runs the mini-game manager against a real Lua state, scene and loader, with small games in place
 * of the real ones. Scripts written to disk fill the catalogue, a recipe picks games from it,
 * setupGameLoader turns one into loader steps, and the last of these steps leave a running game
 * that update carries through its phases. The order is therefore initMinigames, setupMinigames,
 * load, play, and destroyCurrentMinigame at the end. The outcome number tells how a run ended: 1
 * restart, 2 quit, 3 played with more games to come, 4 the recipe's last game played.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/ITexture.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/lua/luna.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/RenderPasses.h"
#include "game/render/S_RenderProxy.h"
#include "game/sound/SoundPlayer.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/TestTexture.h"

using tools::bdae::SCamera;
using tools::bdae::SInstance;
using tools::bdae::SNode;
using tools::bdae::SScene;

namespace
{

//! Records what the manager asks of the sound player.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    void Init() override {}
    void Update(int) override {}
    bool IsPlaying(int, bool) override { return false; }
    int Play(int, int, float, int) override { return 0; }
    void Stop(int) override {}
    void PlayByMediaPlayer() override {}
    void StopByMediaPlayer() override {}
    void StopAll() override { Calls.push_back("StopAll"); }
    void StopLoopingSound() override {}
    void PauseAll() override {}
    void UnpauseAll() override {}
    void EnterIGM() override {}
    void LeaveIGM() override {}
    void SetMusicVolume(int) override {}
    void SetSoundEffectVolume(int) override {}
    int GetMusicVolume() override { return 0; }
    int GetSoundEffectVolume() override { return 0; }
    void ReleaseSFXNotOfterUsed() override { Calls.push_back("ReleaseSFXNotOfterUsed"); }

    // Keeps StopAll and ReleaseSFXNotOfterUsed in the order they came. The other overrides leave
    // no mark, so an exact comparison says nothing about them.
    std::vector<std::string> Calls;
};

lua_State* script()
{
    return Application::GetInstance()->m_Script;
}

//! A mini-game whose play is its Lua script alone: every phase but the main
//! one ends at once, and the main phase lasts until Game:update (the base's
//! update) answers true.
class ScriptedGame : public Minigame
{
public:
    // Handed to registerFactory. The new object belongs to the manager once it runs, and
    // destroyCurrentMinigame deletes it, which the trace shows.
    static Minigame* create() { return new ScriptedGame(); }

    // The name can still be read here, because m_Info is a member of the base and is destroyed
    // after this body.
    ~ScriptedGame() override { Trace.push_back("delete " + m_Info.name); }

    int init() override
    {
        Trace.push_back("init " + m_Info.name);
        // The base set-up runs even when the game is going to refuse. Scene and script are then in
        // place, and only the answer differs.
        const int answer = Minigame::init();
        return Refuse ? -1 : answer;
    }
    int uninit() override
    {
        Trace.push_back("uninit " + m_Info.name);
        return 0;
    }
    void notifyQuit() override { Trace.push_back("notifyQuit"); }
    void notifyRestart() override { Trace.push_back("notifyRestart"); }

    bool needsTutorial() const override { return false; }
    void introInit() override {}
    bool introUpdate(long) override { return true; }
    int getCountdownDelay() override { return 0; }
    void countdownInit() override {}
    bool countdownUpdate(long) override { return true; }
    void countdownUnint() override {}
    void mainInit() override {}
    bool mainUpdate(long dt) override { return update(dt); }
    void mainUninit() override {}
    void epilogueInit() override {}
    bool epilogueUpdate(long) override { return true; }
    void epilogueUninit() override {}
    //! The player confirms the pending request as the ending begins.
    void endingInit() override
    {
        MinigameManager* manager = Application::GetInstance()->m_Minigames;
        if (EndingRequest == 2)
            manager->requestQuit();
        else if (EndingRequest == 1)
            manager->requestRestart();
    }
    bool endingUpdate(long) override { return true; }
    //! Stands for the picture of the finished scene, which takes a real
    //! driver: placed as the manager's capture, with the manager's count.
    void endingUninit() override
    {
        MinigameInformation& current = Application::GetInstance()->m_Minigames->m_Current;
        if (Capture && !current.capturedScreen) {
            // The grab is the count the manager will own. Whoever ends up with the picture has to
            // drop it, and the tests compare the counts to see that this happened. A picture
            // already held stays.
            Capture->grab();
            current.capturedScreen = Capture;
        }
    }

    // Static, because the manager creates the games through the factory and a test has no object
    // to set up beforehand. SetUp resets Trace, EndingRequest and Refuse for each test. Capture is
    // not among them, so a test that sets it puts it back to nullptr itself.
    static std::vector<std::string> Trace;
    static viz::video::ITexture* Capture;
    //! 2 quit, 1 restart, requested from endingInit; 0 none.
    static int EndingRequest;
    //! init answers -1, as a game whose set-up found its data wanting.
    static bool Refuse;
};

std::vector<std::string> ScriptedGame::Trace;
viz::video::ITexture* ScriptedGame::Capture = nullptr;
int ScriptedGame::EndingRequest = 0;
bool ScriptedGame::Refuse = false;

//! A kitchen with the animated quad, the empty node "WorkTop" at (1, 2, 3)
//! and the node "C_Kitchen" holding a camera.
SScene kitchenScene()
{
    SScene s = test::clipScene();
    SNode top;
    top.UID = top.Name = "WorkTop";
    top.Position[0] = 1.f;
    top.Position[1] = 2.f;
    top.Position[2] = 3.f;
    // Replaces the whole camera list. The instance below finds this entry through "#cam", so the
    // two names have to change together.
    s.Cameras = {SCamera{"cam", 0, 90.f, 1.f, ""}};
    SNode camera;
    camera.UID = camera.Name = "C_Kitchen";
    camera.Instances = {SInstance{1, "", "#cam", {}, 0}};
    camera.Position[2] = -5.f;
    // Both nodes join the first visual scene, beside the quad that clipScene already put there.
    s.VisualScenes[0].Nodes.push_back(top);
    s.VisualScenes[0].Nodes.push_back(camera);
    return s;
}

class MinigameManagerTest : public test::GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A failed ASSERT in the base set-up leaves only that function, so without this check the
        // code below would go on with a device that may not exist.
        if (HasFatalFailure())
            return;
        Application* hub = Application::GetInstance();
        ASSERT_TRUE(lunaSetModulePath(script(), AppDir.c_str()));
        // The device and the managers are handed to the Application, whose reset in TearDown lets
        // them go again.
        hub->m_Device = Device;
        hub->m_GameObjects = new GameObjectManager(Smgr);
        hub->m_Recipes = new RecipeManager();
        hub->m_Levels = new Levels();
        hub->m_Minigames = M = new MinigameManager();
        // Registered anew for each test, because one test puts PlainGame in for Baking. Peeling is
        // left out on purpose; several tests need a name without a factory.
        for (const char* name : {"Cut", "Grill", "Baking"})
            MinigameManager::registerFactory(name, ScriptedGame::create);
        ScriptedGame::Trace.clear();
        ScriptedGame::EndingRequest = 0;
        ScriptedGame::Refuse = false;

        // Lua helpers that work on the Game table. AddAssetToGame appends a record to
        // Game.Resources, creating the list on first use. CheckBBQGame keeps all records but the
        // one keyed BBQScene and sets Game.Checked, so that a test can see it was called.
        writeFile(Dir("init.L"), "AddAssetToGame = function(name, kind, file)\n"
                                 "  Game.Resources = Game.Resources or {}\n"
                                 "  Game.Resources[#Game.Resources + 1] =\n"
                                 "    { Key = name, Type = kind, Name = file }\n"
                                 "end\n"
                                 "CheckBBQGame = function()\n"
                                 "  local kept = {}\n"
                                 "  for _, asset in ipairs(Game.Resources or {}) do\n"
                                 "    if asset.Key ~= 'BBQScene' then kept[#kept + 1] = asset end\n"
                                 "  end\n"
                                 "  Game.Resources = kept\n"
                                 "  Game.Checked = true\n"
                                 "end\n");
        LevelInformation level;
        level.name = "Level_1";
        // Names the folder under Kitchen where the scene is written below; the loader step for the
        // scene is built from it.
        level.scene = "K1";
        level.bbqScene = "B1";
        hub->m_Levels->appendLevel(level);
        hub->m_Levels->changeToLevel("Level_1");
        writeScene("data/gfx/3d/Kitchen/K1/scene.bdae", kitchenScene());
        writeScene("data/gfx/3d/Ingredients/Egg.bdae", test::quadScene());
    }
    void TearDown() override
    {
        RecipeInformation& recipe = Application::GetInstance()->m_Recipes->getCurrentRecipe();
        // The recipe holds a count of its own on the picture. It is dropped while the recipe still
        // exists, and the pointer is cleared so that nothing drops it twice.
        if (recipe.capturedScreen)
            recipe.capturedScreen->drop();
        recipe.capturedScreen = nullptr;
        // The managers go while the device they work in still exists.
        Application::GetInstance()->reset();
        RenderPasses::reset();
        resetShellState();
        GameObjectTest::TearDown();
    }

    static std::string Dir(const std::string& file)
    {
        return "data2/RecipeAndMinigameScripts/minigames/" + file;
    }
    //! A catalogue script for the mini-game with the Lua value of "Creator".
    void writeEntry(const std::string& name, const std::string& creator)
    {
        // A catalogue entry is a pair of files: this one describes the game, and its Script field
        // names the second, which is the play itself. The creator is pasted as Lua code, so a text
        // value has to bring its own quotes.
        writeFile(AppDir + Dir(name + ".L"),
                  name + " = { Icon = \"I_" + name + "\", Title = \"T_" + name +
                      "\", Description = \"D_" + name + "\", Script = \"" + name +
                      "_Play\", Tutorial = \"Tut_" + name + "\", Creator = " + creator + " }\n");
        // The camera comes from Game.Config if there is one with a Camera, else it is C_Kitchen.
        // Each call of Game:update adds one to Game.Frames, and the third answers true, which ends
        // the main phase.
        writeFile(AppDir + Dir(name + "_Play.L"),
                  "Game.Position = \"WorkTop\"\n"
                  "Game.Camera = Game.Config and Game.Config.Camera or \"C_Kitchen\"\n"
                  "function Game:init() Game.Started = (Game.Started or 0) + 1 end\n"
                  "function Game:update(dt)\n"
                  "  Game.Frames = (Game.Frames or 0) + 1\n"
                  "  return Game.Frames >= 3\n"
                  "end\n");
    }
    void writeCatalogue(const std::vector<std::string>& names)
    {
        // Lua allows the comma left after the last name, so Cut and Grill simply give { "Cut",
        // "Grill", }. Each name must have a registered factory, or its Creator entry is nil.
        std::string list = "AllGames = {";
        for (const std::string& name : names) {
            list += " \"" + name + "\",";
            writeEntry(name, "Creator." + name);
        }
        writeFile(AppDir + Dir("AllGames.L"), list + " }\n");
    }
    //! The current recipe: the mini-games, each with an egg as ingredient.
    RecipeInformation& cook(const std::vector<std::string>& games)
    {
        // The recipe is changed in place and answered by reference, so a test can go on altering
        // the one the manager will read. Games from an earlier call keep their ingredients, as
        // only the named entries are written.
        RecipeInformation& recipe = Application::GetInstance()->m_Recipes->getCurrentRecipe();
        recipe.name = "Omelette";
        recipe.minigames = games;
        for (const std::string& game : games)
            recipe.ingredients[game] = {{"Egg", "bdae", "data/gfx/3d/Ingredients/Egg.bdae"}};
        return recipe;
    }
    //! Prepares the mini-game and performs the loader's steps as the
    //! loading state does; answers the steps as "kind:name".
    std::vector<std::string> load(const char* name)
    {
        Loader loader;
        // A null name prepares the mini-game of the last run again, which is how the tests carry
        // out a restart.
        M->setupGameLoader(name, &loader);
        std::vector<std::string> steps;
        // The steps are noted before the first one is performed, so the answer shows what was
        // planned, whatever the steps then do.
        for (const auto& step : loader.steps())
            steps.push_back(step.first + ":" + step.second);
        while (loader.hasNext())
            loader.advance();
        return steps;
    }
    //! Frames of 20 ms until update answers true; the number of frames.
    int play(int limit = 50)
    {
        // An answer of -1 means the limit was reached without an end, so a result above 0 proves
        // that the run finished. The default limit covers 50 frames of 20 ms, one second.
        for (int frame = 1; frame <= limit; ++frame) {
            if (M->update(20))
                return frame;
        }
        return -1;
    }
    int number(const char* path)
    {
        // The start value stays if the path leads to nothing, so -1 stands for a missing number.
        // The 3 is Lua's type code for numbers; other calls pass 1 for a boolean and 2 for light
        // userdata.
        float value = -1.f;
        lunaGet(script(), path, 3, &value);
        return static_cast<int>(value);
    }

    MinigameManager* M = nullptr;
};

} // namespace

TEST_F(MinigameManagerTest, CatalogueIsReadFromTheScriptsWithTheRegisteredFactories)
{
    writeCatalogue({"Cut", "Grill"});
    // Takes the place of the fixture's init.L, so the flag can only be set if initMinigames runs
    // that file.
    writeFile(AppDir + Dir("init.L"), "ModuleRan = true\n");
    M->initMinigames();

    bool moduleRan = false;
    EXPECT_TRUE(lunaGet(script(), "ModuleRan", 1, &moduleRan) && moduleRan);
    const std::vector<MinigameInformation>& all = M->getAllMinigames();
    ASSERT_EQ(all.size(), 2u);
    const MinigameInformation& cut = all[0];
    EXPECT_EQ(cut.name, "Cut");
    EXPECT_EQ(cut.icon, "I_Cut");
    EXPECT_EQ(cut.title, "T_Cut");
    EXPECT_EQ(cut.description, "D_Cut");
    EXPECT_EQ(cut.script, "Cut_Play");
    EXPECT_EQ(cut.tutorial, "Tut_Cut");
    EXPECT_EQ(cut.creator, &ScriptedGame::create);
    // Index and id belong to a place in a recipe. In the catalogue they stay at -1 and empty until
    // setupMinigames makes the recipe's own record.
    EXPECT_EQ(cut.index, -1);
    EXPECT_TRUE(cut.id.empty());
    EXPECT_EQ(all[1].name, "Grill");
    // The addresses are compared: the answer refers to the catalogue's entry and is not a copy.
    // Names match by case, so grill below finds only a record without a name.
    EXPECT_EQ(&M->getBasicInformation("Grill"), &all[1]);
    EXPECT_TRUE(M->getBasicInformation("grill").name.empty());

    // Only registered factories are handed to the scripts.
    void* registered = nullptr;
    EXPECT_TRUE(lunaGet(script(), "Creator.Baking", 2, &registered));
    EXPECT_NE(registered, nullptr);
    // A missing entry reads as nil in Lua, which is why lunaGet fails here and not only the
    // pointer.
    EXPECT_FALSE(lunaGet(script(), "Creator.Peeling", 2, &registered));
    // registerFactory does not take just any name: Cut, Grill and Baking are accepted, Omelette is
    // answered with false.
    EXPECT_FALSE(MinigameManager::registerFactory("Omelette", ScriptedGame::create));
}

TEST_F(MinigameManagerTest, EmptyAllGamesIsCollectedAgainOnEveryRequest)
{
    writeFile(AppDir + Dir("AllGames.L"), "Collected = (Collected or 0) + 1\nAllGames = {}\n");
    M->initMinigames();
    EXPECT_TRUE(M->getAllMinigames().empty());
    EXPECT_TRUE(M->getAllMinigames().empty());
    // The script ran once in initMinigames and once for each of the two requests, because an empty
    // list is not taken as a finished catalogue.
    EXPECT_EQ(number("Collected"), 3);

    writeCatalogue({"Baking"});
    ASSERT_EQ(M->getAllMinigames().size(), 1u);
    M->getAllMinigames();
    EXPECT_EQ(number("Collected"), 3) << "a filled catalogue is kept";
}

TEST_F(MinigameManagerTest, RecipeListKeepsEverySetupAndAnswersAFreshRecordForOtherNames)
{
    writeCatalogue({"Cut", "Grill", "Baking"});
    M->initMinigames();
    RecipeInformation recipe;
    recipe.name = "Soup";
    recipe.minigames = {"Grill", "Cut"};
    M->setupMinigames(recipe);
    recipe.name = "Cake";
    recipe.minigames = {"Baking"};
    // The second recipe is added behind the first and clears nothing. Index counts within a
    // recipe, so Baking starts at 0 again, while the id joins game and recipe to tell equal games
    // apart.
    M->setupMinigames(recipe);

    std::vector<std::string> ids;
    std::vector<int> indices;
    for (const MinigameInformation& info : M->m_Minigames) {
        ids.push_back(info.id);
        indices.push_back(info.index);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"Grill@Soup", "Cut@Soup", "Baking@Cake"}));
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(M->getMinigame("Cut").script, "Cut_Play");

    // An unknown or null name is answered with a blank record instead of a failure, so a caller
    // has to look at the index or the name.
    const MinigameInformation& missing = M->getMinigame("Peeling");
    EXPECT_EQ(missing.index, -1);
    EXPECT_TRUE(missing.name.empty());
    EXPECT_TRUE(missing.icon.empty());
    EXPECT_EQ(missing.creator, nullptr);
    EXPECT_EQ(M->getMinigame(nullptr).index, -1);

    M->setRank("Cut", 2);
    // A rank for a name outside the list must neither fail nor disturb the entry set before it.
    M->setRank("Peeling", 3);
    EXPECT_EQ(M->getMinigame("Cut").rank, 2);
    M->clearMinigames();
    EXPECT_TRUE(M->m_Minigames.empty());
}

TEST_F(MinigameManagerTest, GreatGoodAndBadArePointsOfTheRecipe)
{
    Application::GetInstance()->m_Recipes->getCurrentRecipe().score = 5;
    M->computeMinigameScore(); // no mini-game: nothing
    Minigame* game = ScriptedGame::create();
    // The game is placed straight into the manager's record, without catalogue or loader, since
    // only the counting is under test.
    M->m_Current.instance = game;
    game->m_Score.m_Great = 3;
    game->m_Score.m_Good = 2;
    game->m_Score.m_Bad = 1;
    M->computeMinigameScore();
    EXPECT_EQ(Application::GetInstance()->m_Recipes->getCurrentRecipe().score, 225);
}

// The score screen's part in each run: the rank and the points of the
// GREATs counted. A game played again in the run, also restarted, replaces
// its points and rank; a game started after the recipe's last one has ended
// (a retry) begins the recipe's run again.
TEST_F(MinigameManagerTest, RecipePointsAndRanksCountEachGameOnceAndARetryStartsFromNothing)
{
    writeCatalogue({"Cut", "Baking"});
    M->initMinigames();
    RecipeInformation& recipe = cook({"Cut", "Baking"});
    M->setupMinigames(recipe);
    struct Step
    {
        const char* game;
        bool restarted;
        int greats;
        int rank;
        int recipePoints;
        int outcome;
        int otherRank; // of the recipe's other game
    };
    // A GREAT is worth 50 points. Cut first earns 100, then 50 in its place when played again, and
    // Baking adds 50 to make 100. Baking was the last game, so the next Cut begins a new run with
    // 150, free of the old points. Baking then adds nothing and 150 stays. The old ranks stay
    // listed until they are replaced: Baking still shows 3 in the fourth row.
    const Step steps[] = {{"Cut", false, 2, 2, 100, 3, 0},
                          {"Cut", false, 1, 1, 50, 3, 0},
                          {"Baking", false, 1, 3, 100, 4, 1},
                          {"Cut", false, 3, 3, 150, 3, 0},
                          {"Baking", true, 0, 2, 150, 4, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.game) + " " + std::to_string(step.recipePoints));
        load(step.game);
        if (step.restarted) {
            // Restarted after its points were counted once (its score screen
            // came before the ending).
            M->update(20);
            // Two GREATs are counted as 100 points, which the restart has to take back: the row
            // must end at 150 and not at 250.
            M->m_Current.instance->m_Score.m_Great = 2;
            M->computeMinigameScore();
            M->requestRestart();
            ASSERT_GT(play(), 0);
            ASSERT_EQ(M->m_Outcome, 1);
            M->destroyCurrentMinigame();
            load(nullptr);
        }
        ASSERT_GT(play(), 0);
        Minigame* game = M->m_Current.instance;
        ASSERT_NE(game, nullptr);
        // The game outlives the end of its run until destroyCurrentMinigame, so its score can
        // still be set and counted here.
        game->m_Score.m_Great = step.greats;
        M->setRank(game->m_Info.name.c_str(), step.rank);
        M->computeMinigameScore();
        EXPECT_EQ(recipe.score, step.recipePoints);
        EXPECT_EQ(M->m_Outcome, step.outcome);
        EXPECT_EQ(M->getMinigame(step.game).rank, step.rank);
        EXPECT_EQ(M->getMinigame(step.game[0] == 'C' ? "Baking" : "Cut").rank, step.otherRank);
        M->destroyCurrentMinigame();
    }
}

TEST_F(MinigameManagerTest, AverageRankIsTheMeanRoundedHalfUpAndThreeWhileCheating)
{
    struct Case
    {
        std::vector<int> ranks;
        int expected;
    };
    // Seven thirds is 2.33 and gives 2, eight thirds is 2.67 and gives 3, and exactly 2.5 goes up
    // to 3. A third falls to 0. An empty list also gives 0, with nothing to divide by.
    const std::vector<Case> cases = {{{3, 2, 2}, 2}, {{3, 3, 2}, 3}, {{2, 3}, 3},
                                     {{0, 0, 1}, 0}, {{}, 0},        {{1}, 1}};
    for (const Case& c : cases) {
        M->clearMinigames();
        for (int rank : c.ranks) {
            MinigameInformation info;
            info.rank = rank;
            M->m_Minigames.push_back(info);
        }
        EXPECT_EQ(M->getAverageRank(), c.expected) << ::testing::PrintToString(c.ranks);
    }
    // From here on the ranks in the list no longer count: the list still holds a single 1, and the
    // answer is 3 both with it and after it is cleared.
    Application::GetInstance()->m_Recipes->setAllRecipesRankTo(1);
    EXPECT_EQ(M->getAverageRank(), 3);
    M->clearMinigames();
    EXPECT_EQ(M->getAverageRank(), 3);
}

TEST_F(MinigameManagerTest, PlayScriptRunsThroughTheLoaderStepsToItsEnd)
{
    writeCatalogue({"Cut", "Grill"});
    M->initMinigames();
    RecipeInformation& recipe = cook({"Cut", "Grill"});
    // The recipe stores only the name of a Lua global. That table turns up as Game.Config, where
    // the play script can read it.
    recipe.config["Grill"] = "GrillConfig";
    lunaLoads(script(), "GrillConfig = { Level = 7 }");
    M->setupMinigames(recipe);
    RecordingSoundPlayer sound;
    // The recorder lives on this test's stack, so the pointer is taken back at the end, before
    // TearDown resets the Application.
    Application::GetInstance()->m_SoundPlayer = &sound;

    const std::vector<std::string> steps = load("Grill");
    // The order matters: the old content goes first, then scene and ingredients are loaded, and
    // only then can InitializeGame find the nodes it asks for.
    EXPECT_EQ(steps, (std::vector<std::string>{"func:CleanUp", "scene:data/gfx/3d/Kitchen/K1",
                                               "bdae:data/gfx/3d/Ingredients/Egg.bdae",
                                               "func:InitializeGame", "func:OptimizeScene"}));
    EXPECT_EQ(lunaGetString(script(), "Game.Name"), std::string("Grill"));
    EXPECT_EQ(number("Game.Config.Level"), 7);
    bool checked = false;
    EXPECT_TRUE(lunaGet(script(), "Game.Checked", 1, &checked) && checked);

    // InitializeGame made and started the mini-game in its scene.
    ASSERT_TRUE(M->hasCurrentMinigame());
    Minigame* game = M->m_Current.instance;
    EXPECT_EQ(ScriptedGame::Trace, std::vector<std::string>{"init Grill"});
    EXPECT_EQ(number("Game.Started"), 1);
    EXPECT_EQ(game->m_Info.name, "Grill");
    EXPECT_EQ(game->m_Info.instance, game);
    // Grill is the last game of this recipe, so it has the ending. A game with others after it
    // does not.
    EXPECT_TRUE(game->m_HasEnding);
    EXPECT_EQ(game->m_Director, M->m_Director);
    EXPECT_EQ(M->m_Outcome, 0);
    EXPECT_FALSE(canAutorotate);
    EXPECT_TRUE(multipleTouchEnabled);
    ASSERT_TRUE(Loki::GetImpl(game->m_Scene));
    EXPECT_TRUE(Loki::GetImpl(game->m_WorldCenter));
    // The game's centre is the WorkTop node at (1, 2, 3). The node is not turned, so the inverse
    // is just the negative offset.
    EXPECT_EQ(game->m_WorldTransform.getTranslation(), viz::core::vector3df(1.f, 2.f, 3.f));
    EXPECT_EQ(game->m_InvWorldTransform.getTranslation(), viz::core::vector3df(-1.f, -2.f, -3.f));
    viz::scene::ICameraSceneNode* camera = Smgr->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    // The active camera hangs under the named node and so takes its place from the scene file.
    EXPECT_EQ(camera->getParent()->getName(), std::string("C_Kitchen"));
    GameObjectHandle egg =
        Application::GetInstance()->m_GameObjects->getObject("data/gfx/3d/Ingredients/Egg.bdae");
    ASSERT_TRUE(Loki::GetImpl(egg));
    EXPECT_EQ(egg->getRootNode()->getParent(),
              Application::GetInstance()->m_GameObjects->getWorldNode());

    // Asleep, the manager does not step the director.
    M->m_Asleep = true;
    // Setting the manager's flag stops its own updates; this call passes the sleep on to the
    // running game, which then accepts nothing.
    M->onSleep();
    EXPECT_TRUE(game->m_Asleep);
    EXPECT_FALSE(game->acceptable());
    for (int frame = 0; frame < 20; ++frame)
        EXPECT_FALSE(M->update(20));
    // Game:update creates Frames on its first call, so a missing value shows that the script was
    // never reached in those twenty frames.
    EXPECT_EQ(number("Game.Frames"), -1);
    M->m_Asleep = false;
    M->onWakeup();
    EXPECT_FALSE(game->m_Asleep);

    // The director steps the phases; the script ends play on its third update.
    EXPECT_GT(play(), 0);
    EXPECT_EQ(number("Game.Frames"), 3);
    EXPECT_EQ(M->m_Outcome, 4);
    M->destroyCurrentMinigame();
    EXPECT_FALSE(M->hasCurrentMinigame());
    EXPECT_EQ(M->m_Director, nullptr);
    EXPECT_EQ(ScriptedGame::Trace,
              (std::vector<std::string>{"init Grill", "uninit Grill", "delete Grill"}));
    EXPECT_EQ(lunaGetString(script(), "Game.Name"), nullptr) << "Game is gone";
    EXPECT_TRUE(canAutorotate);
    EXPECT_FALSE(multipleTouchEnabled);
    // The last two calls come from destroyCurrentMinigame, as the test of a manager without a game
    // shows. The first was made earlier in the run.
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"ReleaseSFXNotOfterUsed", "StopAll",
                                                     "ReleaseSFXNotOfterUsed"}));
    Application::GetInstance()->m_SoundPlayer = nullptr;
}

TEST_F(MinigameManagerTest, CameraTheSceneLacksFallsBackToTheFirstPersonCamera)
{
    writeCatalogue({"Cut"});
    M->initMinigames();
    RecipeInformation& recipe = cook({"Cut"});
    recipe.config["Cut"] = "CutConfig";
    // The play script prefers Game.Config.Camera, so this sends it to a node the kitchen scene
    // does not have. The game must still start, with a camera of its own under the root node.
    lunaLoads(script(), "CutConfig = { Camera = \"C_Nowhere\" }");
    M->setupMinigames(recipe);
    load("Cut");
    ASSERT_TRUE(M->hasCurrentMinigame());
    viz::scene::ICameraSceneNode* camera = Smgr->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getParent(), Smgr->getRootSceneNode());
    EXPECT_EQ(camera->getAnimators().size(), 1u) << "the first-person animator";
    EXPECT_TRUE(logged("no camera C_Nowhere"));
}

TEST_F(MinigameManagerTest, QuitOrRestartDuringTheEndingLetsItsPictureGo)
{
    writeCatalogue({"Baking"});
    M->initMinigames();
    RecipeInformation& recipe = cook({"Baking"});
    M->setupMinigames(recipe);
    test::TestTexture finalPicture("FinalScreen");
    ScriptedGame::Capture = &finalPicture;
    // The request numbers are also the outcome numbers, 2 for quit and 1 for restart, so one value
    // serves as both cause and expected result.
    for (const int request : {2, 1}) {
        SCOPED_TRACE(request);
        ScriptedGame::EndingRequest = request;
        load("Baking");
        ASSERT_TRUE(M->hasCurrentMinigame());
        // The request comes from endingInit, when the main phase is already over. It must still
        // win over the normal outcome, 4 for a last game.
        EXPECT_GT(play(), 0);
        EXPECT_EQ(M->m_Outcome, request);
        EXPECT_EQ(M->m_Current.capturedScreen, nullptr);
        EXPECT_EQ(recipe.capturedScreen, nullptr);
        // One count is the test's own. The one grabbed in endingUninit has to be dropped by the
        // manager, as a run that was quit or restarted hands nothing to the recipe.
        EXPECT_EQ(finalPicture.getReferenceCount(), 1) << "the picture's count leaked";
        M->destroyCurrentMinigame();
    }
    ScriptedGame::EndingRequest = 0;
    ScriptedGame::Capture = nullptr;
}

TEST_F(MinigameManagerTest, OutcomeTellsHowTheRunEndedAndTheLastHandsItsPictureToTheRecipe)
{
    enum Action
    {
        Play,
        Quit,
        Restart
    };
    struct Case
    {
        const char* game;
        Action action;
        int outcome;
        bool handedOver;
        std::vector<std::string> trace;
    };
    const std::vector<Case> cases = {
        {"Grill", Play, 3, false, {"init Grill"}},
        {"Baking", Play, 4, true, {"init Baking"}},
        {"Baking", Quit, 2, false, {"init Baking", "notifyQuit"}},
        {"Baking", Restart, 1, false, {"init Baking", "notifyRestart"}},
    };
    writeCatalogue({"Cut", "Grill", "Baking"});
    M->initMinigames();
    RecipeInformation& recipe = cook({"Cut", "Grill", "Baking"});
    M->setupMinigames(recipe);
    // The picture handed over is also shown in place of the scene, so this test needs the render
    // passes and a proxy to show it.
    RenderPasses::initialize(Device->getVideoDriver(), Smgr);
    S_RenderProxy proxy;
    RenderPasses::useDefaultPass(&proxy);
    test::TestTexture earlierPicture("earlier");
    test::TestTexture finalPicture("FinalScreen");
    viz::video::ITexture* earlier = &earlierPicture;
    ScriptedGame::Capture = &finalPicture;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.game + std::string(" outcome ") + std::to_string(c.outcome));
        // The grab is the recipe's count for the row. It comes before the drop because the recipe
        // may still hold this same picture from a row that handed nothing over.
        earlier->grab();
        if (recipe.capturedScreen)
            recipe.capturedScreen->drop();
        recipe.capturedScreen = earlier;
        ScriptedGame::Trace.clear();
        load(c.game);
        ASSERT_TRUE(M->hasCurrentMinigame());
        if (c.action != Play) {
            // One frame runs first, so the request reaches a game already under way and not one
            // that has just been loaded.
            M->update(20);
            c.action == Quit ? M->requestQuit() : M->requestRestart();
        }
        EXPECT_GT(play(), 0);
        EXPECT_EQ(M->m_Outcome, c.outcome);
        EXPECT_EQ(M->m_Current.capturedScreen, nullptr) << "the manager keeps no picture";
        // No uninit or delete shows up yet, since the game is only taken down by the destroy call
        // at the end of the loop, and the trace is cleared before the next load.
        EXPECT_EQ(ScriptedGame::Trace, c.trace);
        if (c.handedOver) {
            viz::video::ITexture* picture = recipe.capturedScreen;
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture, &finalPicture);
            // Ours, the recipe's and the one of the picture shown in place of the scene.
            EXPECT_EQ(picture->getReferenceCount(), 3);
            EXPECT_EQ(earlier->getReferenceCount(), 1) << "the earlier picture lost its count";
        } else {
            EXPECT_EQ(recipe.capturedScreen, earlier);
            // One count for the test and one for the recipe, so nothing was touched in a run that
            // hands no picture over.
            EXPECT_EQ(earlier->getReferenceCount(), 2);
        }
        M->destroyCurrentMinigame();
    }
    // The recipe's count and the one held for showing the picture are released here, because both
    // textures are locals and are gone before TearDown runs. Afterwards each must be back at the
    // test's single count.
    recipe.capturedScreen->drop();
    recipe.capturedScreen = nullptr;
    RenderPasses::reset();
    ScriptedGame::Capture = nullptr;
    EXPECT_EQ(earlierPicture.getReferenceCount(), 1);
    EXPECT_EQ(finalPicture.getReferenceCount(), 1);
}

TEST_F(MinigameManagerTest, RestartPreparesTheSameMinigameWithAFreshGameTable)
{
    writeCatalogue({"Cut", "Grill"});
    M->initMinigames();
    M->setupMinigames(cook({"Cut", "Grill"}));
    const std::vector<std::string> first = load("Cut");
    // Marks the Game table of the first run. If a restart reused the table, the mark would still
    // be found below.
    lunaLoads(script(), "Game.Leftover = 1");
    M->requestRestart();
    EXPECT_GT(play(), 0);
    ASSERT_EQ(M->m_Outcome, 1);
    M->destroyCurrentMinigame();

    // No name is given, so the manager has to remember Cut itself and plan exactly the same steps
    // as the first time.
    EXPECT_EQ(load(nullptr), first);
    EXPECT_EQ(lunaGetString(script(), "Game.Name"), std::string("Cut"));
    float leftover = 0.f;
    // Either a missing value or another one will do; only the old 1 would show that the table was
    // kept.
    EXPECT_FALSE(lunaGet(script(), "Game.Leftover", 3, &leftover) && leftover == 1.f);
    ASSERT_TRUE(M->hasCurrentMinigame());
    EXPECT_EQ(M->m_Current.instance->m_Info.name, "Cut");
    // Cut is followed by Grill, so it is not the game that carries the recipe's ending.
    EXPECT_FALSE(M->m_Current.instance->m_HasEnding);
    EXPECT_EQ(ScriptedGame::Trace,
              (std::vector<std::string>{"init Cut", "notifyRestart", "uninit Cut", "delete Cut",
                                        "init Cut"}));
}

TEST_F(MinigameManagerTest, MinigamePreparedWhileAnotherRunsEndsTheRunningOne)
{
    writeCatalogue({"Cut", "Grill"});
    M->initMinigames();
    M->setupMinigames(cook({"Cut", "Grill"}));
    load("Cut");
    ASSERT_TRUE(M->hasCurrentMinigame());

    // Prepared only, as when the game ends before the loader runs: the
    // running game is gone already, not dropped with its record.
    Loader loader;
    M->setupGameLoader("Grill", &loader);
    EXPECT_FALSE(M->hasCurrentMinigame());
    EXPECT_EQ(ScriptedGame::Trace,
              (std::vector<std::string>{"init Cut", "uninit Cut", "delete Cut"}));
    // The Game table already belongs to the new game, although no loader step has been performed
    // yet.
    EXPECT_EQ(lunaGetString(script(), "Game.Name"), std::string("Grill"));

    load("Grill");
    ASSERT_TRUE(M->hasCurrentMinigame());
    EXPECT_EQ(M->m_Current.instance->m_Info.name, "Grill");
    EXPECT_GT(play(), 1);
    EXPECT_EQ(M->m_Outcome, 4);
}

TEST_F(MinigameManagerTest, MinigameThatCannotStartIsRefusedAndEndsAsAQuit)
{
    struct Case
    {
        const char* name;
        const char* creator; // Lua value of the catalogue's "Creator"
        bool inRecipe;       // the recipe names it
        bool hasIngredients; // the recipe has its ingredients entry
        const char* logLine;
    };
    // The first three rows have a creator that is no registered factory: nil, a pointer to
    // something else, and a text. The last two have a good factory but lack a place in the recipe
    // or the ingredients. Each must be told apart by its log line.
    const std::vector<Case> cases = {
        {"UnregisteredFactory", "Creator.Peeling", true, true, "no factory"},
        {"OtherLightUserdata", "Stranger", true, true, "no factory"},
        {"Text", "\"Cut\"", true, true, "no factory"},
        {"NotInTheRecipe", "Creator.Cut", false, true, "not a mini-game of the recipe"},
        {"NoIngredients", "Creator.Cut", true, false, "has no ingredients"},
    };
    // Only its address is used, as light userdata of the right Lua type that is no factory. It
    // shows that the manager checks the pointer itself and not just its type.
    static char stranger;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first three rows expect the same words, so a line kept from an earlier row would let
        // a later one pass.
        Log.clear();
        ASSERT_TRUE(lunaSet(script(), "Stranger", 2, &stranger));
        writeFile(AppDir + Dir("AllGames.L"), "AllGames = { \"Peeling\" }\n");
        writeEntry("Peeling", c.creator);
        // A filled catalogue is kept, so it has to be emptied before the rewritten script is read.
        M->m_AllMinigames.clear();
        M->clearMinigames();
        M->initMinigames();
        ASSERT_EQ(M->getAllMinigames().size(), 1u);
        RecipeInformation& recipe = cook({"Peeling"});
        M->setupMinigames(recipe);
        if (!c.inRecipe)
            M->clearMinigames();
        if (!c.hasIngredients)
            recipe.ingredients.clear();

        // Neither scene nor ingredient is planned for a game that cannot start. The function steps
        // stay, and the loader runs to its end as usual.
        EXPECT_EQ(load("Peeling"), (std::vector<std::string>{"func:CleanUp", "func:InitializeGame",
                                                             "func:OptimizeScene"}));
        EXPECT_FALSE(M->hasCurrentMinigame());
        EXPECT_TRUE(logged(c.logLine));
        // One frame is allowed, and the first update must already answer true. The run ends as a
        // quit, so the caller needs no special path.
        EXPECT_EQ(play(1), 1);
        EXPECT_EQ(M->m_Outcome, 2);
        M->destroyCurrentMinigame();
        // Without even an init in the trace, no game object was ever created.
        EXPECT_TRUE(ScriptedGame::Trace.empty());
    }
}

TEST_F(MinigameManagerTest, MinigameWhoseInitRefusesEndsTheRunAsAQuitAndGoesWithTheRun)
{
    writeCatalogue({"Cut", "Grill"});
    M->initMinigames();
    M->setupMinigames(cook({"Cut", "Grill"}));
    ScriptedGame::Refuse = true;
    load("Cut");
    EXPECT_TRUE(logged("Cut refused to start"));
    // The game was created before it refused, so it stays with the manager until the run is
    // destroyed. It gets no director, which is why update ends the run at once.
    ASSERT_TRUE(M->hasCurrentMinigame());
    EXPECT_EQ(M->m_Director, nullptr);
    EXPECT_EQ(M->m_Current.instance->m_Director, nullptr);
    EXPECT_EQ(play(1), 1);
    EXPECT_EQ(M->m_Outcome, 2);
    EXPECT_EQ(number("Game.Frames"), -1) << "no phase of a refused game runs";
    M->destroyCurrentMinigame();
    EXPECT_FALSE(M->hasCurrentMinigame());
    // uninit is called although init answered -1, so a game's uninit has to cope with a set-up
    // that was broken off.
    EXPECT_EQ(ScriptedGame::Trace,
              (std::vector<std::string>{"init Cut", "uninit Cut", "delete Cut"}));

    // The next game of the recipe starts as usual.
    ScriptedGame::Refuse = false;
    load("Grill");
    ASSERT_NE(M->m_Director, nullptr);
    EXPECT_GT(play(), 1);
    EXPECT_EQ(M->m_Outcome, 4);
}

TEST_F(MinigameManagerTest, NamesFromScriptsNeitherBuildScriptTextNorLeaveTheContentFolders)
{
    // A mini-game name that would close the string of a built script text.
    const std::string odd = "Cut\"; Hacked = true; --";
    // The first name would end a quoted Lua string and run the assignment behind it, if it were
    // ever pasted into script text. The second would lead out of the minigames folder to the
    // Grill.L written below.
    writeFile(AppDir + Dir("AllGames.L"),
              "AllGames = { 'Cut\"; Hacked = true; --', '../Grill' }\n");
    writeFile(AppDir + Dir(odd + ".L"),
              "_G['Cut\"; Hacked = true; --'] = { Script = 'Cut_Play', Creator = Creator.Cut }\n");
    writeEntry("Cut", "Creator.Cut");
    writeFile(AppDir + "data2/RecipeAndMinigameScripts/Grill.L", "Escaped = true\n");
    M->initMinigames();
    // Both names stay in the list; what must not happen is that the file outside the folder is
    // run.
    ASSERT_EQ(M->getAllMinigames().size(), 2u);
    bool flag = false;
    EXPECT_FALSE(lunaGet(script(), "Escaped", 1, &flag) && flag);

    // The fields are filled by position, and the scene is the eighth. Its path climbs out of the
    // kitchen folder, so it must not become a scene step.
    Application::GetInstance()->m_Levels->appendLevel(
        LevelInformation{2, "Level_2", "", "", "", "", "", "../../../Secret", "B1", {}});
    Application::GetInstance()->m_Levels->changeToLevel("Level_2");
    M->setupMinigames(cook({odd}));
    const std::vector<std::string> steps = load(odd.c_str());
    EXPECT_EQ(lunaGetString(script(), "Game.Name"), odd);
    EXPECT_FALSE(lunaGet(script(), "Hacked", 1, &flag) && flag);
    // The plan lacks only the scene. The ingredient is still loaded and the game starts without a
    // kitchen, with a line in the log.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"func:CleanUp", "bdae:data/gfx/3d/Ingredients/Egg.bdae",
                                        "func:InitializeGame", "func:OptimizeScene"}));
    EXPECT_TRUE(M->hasCurrentMinigame());
    EXPECT_TRUE(logged("has no scene"));
}

TEST(MinigameManager, EndingARunStopsTheSoundsAndPutsTurningAndOneFingerBack)
{
    // The switch is a global that outlives the test, and no fixture restores it here, so its value
    // is saved and put back by hand.
    const bool saved = canAutorotate;
    RecordingSoundPlayer sound;
    Application::GetInstance()->m_SoundPlayer = &sound;
    canAutorotate = false;
    multipleTouchEnabled = true;
    MinigameManager manager;
    EXPECT_FALSE(manager.hasCurrentMinigame());
    // Works with no mini-game at all: sounds, turning and touch are settled whether or not there
    // is a game to delete.
    manager.destroyCurrentMinigame();
    Application::GetInstance()->m_SoundPlayer = nullptr;
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"StopAll", "ReleaseSFXNotOfterUsed"}));
    EXPECT_TRUE(canAutorotate);
    EXPECT_FALSE(multipleTouchEnabled);

    // Without a sound player it still ends.
    canAutorotate = false;
    manager.destroyCurrentMinigame();
    EXPECT_TRUE(canAutorotate);
    canAutorotate = saved;
    resetShellState();
}

namespace
{

//! A mini-game with the base's own play: its script, intro, countdown,
//! main phase with the grace after play, epilogue and ending.
class PlainGame : public Minigame
{
public:
    // Adds nothing to the base class, so whatever the test sees is the behaviour a real game
    // inherits.
    static Minigame* create() { return new PlainGame(); }
};

} // namespace

TEST_F(MinigameManagerTest, BaseMinigamePlaysItsScriptFromIntroToTheRecipesEnd)
{
    Application* hub = Application::GetInstance();
    // The base's play puts up the common HUDs and queues a score screen, so it needs both of these
    // where the scripted games did not.
    hub->m_HUD = new MenuHUDWidgets();
    hub->m_Menus = new MenuManager();
    // Has to come before initMinigames, because the catalogue takes over the factory that is
    // registered at that time.
    MinigameManager::registerFactory("Baking", PlainGame::create);
    writeCatalogue({"Baking"});
    // Overwrites the play script that writeCatalogue has just made, so it must follow that call.
    // Ended is a plain global and not a field of Game, since the Game table is gone by the time it
    // is read.
    writeFile(AppDir + Dir("Baking_Play.L"), "Game.Position = \"WorkTop\"\n"
                                             "Game.SceneIntroAnim = \"short\"\n"
                                             "function Game:init() Game.Started = 1 end\n"
                                             "function Game:update(dt)\n"
                                             "  Game.Frames = (Game.Frames or 0) + 1\n"
                                             "  return Game.Frames >= 3\n"
                                             "end\n"
                                             "function Game:uninit() Ended = true end\n");
    M->initMinigames();
    RecipeInformation& recipe = cook({"Baking"});
    recipe.endScene = "xxxx";
    M->setupMinigames(recipe);
    load("Baking");
    ASSERT_TRUE(M->hasCurrentMinigame());
    EXPECT_EQ(number("Game.Started"), 1);
    EXPECT_TRUE(hub->m_HUD->hasCommonHUDs());

    Minigame* game = M->m_Current.instance;
    viz::u32 clock = 0;
    int frames = 0;
    bool scoreShown = false;
    while (frames < 1000) {
        // The scene's clock moves by the same 20 ms as the manager. Without it the animations
        // would stand still while the phases go on.
        clock += 20;
        advance(game->m_Scene, clock);
        ++frames;
        if (M->update(20))
            break;
        // The epilogue waits in this step while the score screen is up. No player is here to close
        // it, so the test notes that a menu operation was queued and moves the epilogue on itself.
        if (game->m_EpilogueStep == 2) {
            // The score screen closes.
            scoreShown = hub->m_Menus->queuedOps() > 0;
            game->epilogueAdvance();
        }
    }
    EXPECT_TRUE(scoreShown);
    EXPECT_EQ(number("Game.Frames"), 3);
    EXPECT_EQ(M->m_Outcome, 4);
    // The countdown ends 3750 ms after "Three", which the short intro brings
    // at once; play ends on its third update and 800 ms of grace follow.
    EXPECT_GT(frames, (3750 + 800) / 20);
    EXPECT_LT(frames, (3750 + 800) / 20 + 20);
    M->destroyCurrentMinigame();
    bool ended = false;
    EXPECT_TRUE(lunaGet(script(), "Ended", 1, &ended) && ended);
    // The HUDs seen after loading must go with the run, since the menus that follow do not belong
    // to a mini-game.
    EXPECT_FALSE(hub->m_HUD->hasCommonHUDs());
}
