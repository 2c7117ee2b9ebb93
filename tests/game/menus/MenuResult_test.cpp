/*
 * Drives the final result menu on the sample movies and checks where its commands lead: on to the
 * unlock menu, back to the menu the recipe was chosen from, or into a retry. Each test lets open()
 * build the levels, ranks and menu stack, sends the movie's commands by hand through OnFSCommand,
 * and runs frames, since menu changes are queued and take effect only in a frame. Settings and
 * save store live through a whole test, so a second open() starts from the ranks and locks the
 * first one left. The last test compares pixels instead, the drawn ending against its picture in
 * the menu. The fixture and tests are built only with COOKGAME_EXE defined.
 */
#include "game/menus/MenuResult.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/StateMachine.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuUnlock.h"
#include "game/minigame/MinigameManager.h"
#include "game/render/RT.h"
#include "game/render/RenderPasses.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "swf/base/array.h"
#include "tests/support/MenuCareerTest.h"
#include "tests/support/TestSceneNode.h"

namespace
{

#ifdef COOKGAME_EXE
// The order matters: open() makes the first recipe of the level current, so for Level_1 the result
// is titled after the Omelette.
const char* const Recipes[] = {"Omelette", "Pancakes", "Burger", "Fries", "Lemonade"};

//! The sample final result over a career of two levels: Level_1 with five
//! recipes of two mini-games each, and the last level, Level_2, with one.
class MenuResultTest : public test::SampleMenusTest
{
protected:
    // Runs the base set-up first, as the career, the catalogue and the Application pointers build
    // on it. A fatal assertion in the base only returns from the base, so HasFatalFailure() has to
    // be asked before going on.
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        career({{"Level_1", std::vector<std::string>(Recipes, Recipes + 5)},
                {"Level_2", {"Cookies"}, true}},
               {"Cut", "Saute"});
        catalogue({"Cut", "Saute"});
        Hub = Application::GetInstance();
        Settings = Hub->m_Settings;
        Settings->playMode = 1;
    }
    //! The stack under the final result as the mode builds it, the level's
    //! recipes ranked in the save store, the recipe's games ranked, the
    //! final result pushed.
    void open(const char* level, const std::vector<int>& recipeRanks, int gameRank, int mode = 1,
              viz::video::ITexture* dish = nullptr)
    {
        // Mode 1 is the career, with the level menu under the recipe menu; mode 0 chooses from
        // MenuInstant and 2 from RecipeBook.
        Settings->playMode = mode;
        Hub->m_Levels->changeToLevel(level);
        const std::vector<std::string> recipes = Hub->m_Levels->getLevel(level).recipes;
        Hub->m_Recipes->setupRecipes(recipes, true, nullptr);
        // Only as many recipes as there are ranks are written, so an empty list leaves the store
        // as it was. There must not be more ranks than the level has recipes, for recipes[i] is
        // not checked.
        for (size_t i = 0; i < recipeRanks.size(); ++i)
            Settings->setRecipeRankInCookTour(recipes[i].c_str(), recipeRanks[i]);
        Hub->m_Recipes->changeToRecipe(recipes[0].c_str());
        Menus->switchMenu("MainMenu");
        const char* chooser = mode == 1 ? "RecipeMenu" : mode == 0 ? "MenuInstant" : "RecipeBook";
        if (mode == 1)
            Menus->pushMenu("LevelMenu");
        Menus->pushMenu(chooser);
        Menus->pushMenu("GameMenu");
        // Carries out the queued switch and pushes, so that the stack stands before the game ranks
        // are set and the result goes on top.
        frame();
        for (MinigameInformation& game : Hub->m_Minigames->m_Minigames)
            game.rank = gameRank;
        // The level menu opens the first levels as it attaches.
        if (std::string(level) == "Level_1")
            Settings->lockLevel("Level_2");
        Hub->m_Loader->initLoader();
        // The picture has to be in the recipe before the result is pushed, because the result
        // takes it over while it opens. The caller's reference to the texture goes with it.
        Hub->m_Recipes->getCurrentRecipe().capturedScreen = dish;
        Menus->pushMenu("FinalResult");
        frame();
    }
    //! Frames until the loading state has run and the stack has settled;
    //! the name of the menu on top.
    std::string settle()
    {
        // The loop below looks at the state machine before it runs a frame. Without this first
        // frame, a state that a queued command has yet to start would be missed and the loop would
        // end at once.
        frame();
        // The bound of 400 frames turns a state that never finishes into a failed comparison
        // instead of a hanging test.
        for (int i = 0; i < 400 && Hub->m_StateMachine->size() > 0; ++i)
            frame();
        // One more frame carries out menu changes that the last state left in the queue.
        frame();
        const MenuBase* top = current();
        return top ? top->getName() : std::string();
    }
    // Null while no popup is on the stack: find() gives a negative index then, which must not be
    // used on menus().
    MenuBase* popup() const
    {
        const int at = Menus->find("PopupMenu");
        return at < 0 ? nullptr : Menus->menus()[at].menu.get();
    }

    Application* Hub = nullptr;
    GameSetting* Settings = nullptr;
};

} // namespace

TEST_F(MenuResultTest, ACompletedLevelOpensTheNextThroughTheUnlockMenu)
{
    // The captured dish replaces the movie's picture and is let go.
    viz::video::IImage* image =
        Driver->createImage(viz::video::ECF_A8R8G8B8, viz::core::dimension2d<viz::s32>(2, 2));
    viz::video::ITexture* dish = Driver->addTexture("dish", image);
    image->drop();
    // The driver's cache holds one reference and this adds a second, which is handed to the
    // recipe. The movie takes its own and the handed one is released, so the count checked below
    // is 2 again; 3 would mean a leaked reference.
    dish->grab();
    open("Level_1", {2, 2, 2, 1, 1}, 2, 1, dish);
    ASSERT_NE(top<MenuResult>(), nullptr);
    EXPECT_EQ(Hub->m_Recipes->getCurrentRecipe().capturedScreen, nullptr);
    // Looks for the dish among the movie's exported textures by pointer, which shows that this
    // very texture was put in and not a copy.
    swfplayer::array<viz::video::ITexture*> textures;
    current()->getFx()->GetAllExportedTextures(textures);
    bool shown = false;
    for (int i = 0; i < textures.size(); ++i)
        shown = shown || textures[i] == dish;
    EXPECT_TRUE(shown);
    EXPECT_EQ(dish->getReferenceCount(), 2) << "the driver's cache and the movie";
    EXPECT_EQ(member("addGameRankCalled"), 1);
    EXPECT_EQ(Sounds->Played.back(), SND::getSoundId("M_SUCCESS"));
    EXPECT_EQ(text("RecipeName"), "Title_Omelette");

    // The ranks 2 + 2 + 2 + 1 + 1 make 8 and meet the condition, yet the level stays locked until
    // the movie sends "end". Checking both before the command pins the unlocking to it.
    EXPECT_FALSE(Settings->isLevelUnlocked("Level_2"));
    EXPECT_TRUE(Hub->m_Recipes->isLevelUnlockingConditionReached());
    current()->OnFSCommand("end", "");
    frame();
    ASSERT_NE(top<MenuUnlock>(), nullptr) << current()->getName();
    EXPECT_TRUE(Settings->isLevelUnlocked("Level_2"));
    EXPECT_EQ(text("Titles.Title"), "T_Level_2");
    current()->OnFSCommand("skip", "");
    EXPECT_EQ(settle(), "LevelMenu");
}

TEST_F(MenuResultTest, RanksTooLowPromptAndEveryOtherWayLeadsBackToTheRecipes)
{
    // A recipe never played: straight back, no dialog. (The save store
    // keeps the best rank, so the lower ranks come first.)
    open("Level_1", {1, 1, 1, 1, 0}, 2);
    current()->OnFSCommand("end", "");
    frame();
    // Checked after one frame, when a prompt would already have been carried out of the queue.
    EXPECT_TRUE(Menus->popups().empty());
    EXPECT_EQ(settle(), "RecipeMenu");

    // Every recipe played but the sum is 6: the prompt, then back.
    open("Level_1", {2, 1, 1, 1, 1}, 2);
    current()->OnFSCommand("end", "");
    frame();
    ASSERT_EQ(Menus->popups().size(), 1u);
    EXPECT_NE(text("Prompt", popup()).find("Improve your ranks"), std::string::npos);
    popup()->OnFSCommand("confirmYes", "");
    popup()->OnFSCommand("end", "");
    EXPECT_EQ(settle(), "RecipeMenu");
    // Agreeing to the prompt only leads back; it must not open the level as a side effect.
    EXPECT_FALSE(Settings->isLevelUnlocked("Level_2"));

    // Outside the career the result goes back where the recipe was chosen.
    for (int mode : {0, 2}) {
        // The empty rank list keeps the ranks of the opens above, so only the play mode differs
        // between these rounds and the career.
        open("Level_1", {}, 1, mode);
        current()->OnFSCommand("end", "");
        EXPECT_EQ(settle(), mode == 0 ? "MenuInstant" : "RecipeBook");
    }
}

TEST_F(MenuResultTest, TheLastLevelFinishesTheCareerOnce)
{
    // Level_2 has to be open to be played. open() locks it again only when it is asked for
    // Level_1, so it stays open for both rounds.
    Hub->m_Levels->unlockLevel("Level_2");
    // Both rounds play the same level with the same ranks. The first finishes the career and shows
    // the congratulation; the second finds it finished in the settings and goes back to the
    // recipes like any other result.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        open("Level_2", {1}, 1);
        current()->OnFSCommand("end", "");
        if (round == 1) {
            EXPECT_EQ(settle(), "RecipeMenu") << "finished before";
            break;
        }
        frame();
        ASSERT_NE(top<MenuUnlock>(), nullptr);
        EXPECT_EQ(member("setCongratulationCalled"), 1);
        EXPECT_TRUE(Settings->hadAllLevelBeenFinishedBefore());
        current()->OnFSCommand("skip", "");
        // After the last level there is nothing to choose next, so leaving the unlock menu ends in
        // the main menu, where Level_1 ended in the level menu.
        EXPECT_EQ(settle(), "MainMenu");
    }
}

TEST_F(MenuResultTest, AFailedRecipeOffersTheRetry)
{
    // The game rank of 0 makes this a failure. The second half of the test keeps the recipe ranks
    // at 0 and raises only the game rank to 1, and then no retry is offered.
    open("Level_1", {0, 0, 0, 0, 0}, 0);
    ASSERT_NE(top<MenuResult>(), nullptr);
    EXPECT_EQ(Sounds->Played.back(), SND::getSoundId("M_TRY_AGAIN"));
    // open() ends with the frame that attaches the result; the prompt is queued from there and
    // needs this further frame to appear.
    frame();
    ASSERT_EQ(Menus->popups().size(), 1u) << "the movie asks for the retry as it attaches";
    EXPECT_NE(text("Prompt", popup()).find("Try this recipe again?"), std::string::npos);
    popup()->OnFSCommand("confirmYes", "");
    popup()->OnFSCommand("end", "");
    EXPECT_EQ(settle(), "GameMenu");

    // "ChangeIconFor" needs its comma; an unknown game gives no icon.
    open("Level_1", {0, 0, 0, 0, 0}, 1);
    MenuBase* result = current();
    result->OnFSCommand("ChangeIconFor", "scene1.tga");
    result->OnFSCommand("ChangeIconFor", "scene1.tga,Cut@Omelette");
    result->OnFSCommand("tryagain", "");
    frame();
    EXPECT_TRUE(Menus->popups().empty()) << "ranked: no retry";
}

TEST_F(MenuResultTest, TheCapturedDishShowsUprightAsTheEndingFramedIt)
{
    using namespace viz;
    // The ending's view: the plate (the sample dishes' 250, 250, 250) in the
    // middle of four quarters of their own colours, so that a turn, a
    // mirror or a crop shows.
    struct SQuad
    {
        float X0, Y0, X1, Y1;
        video::SColor Color;
    };
    const video::SColor plate(255, 250, 250, 250);
    // The plate is last so that it is drawn after the quarters, whose common corner it covers.
    const std::vector<SQuad> quads = {{-4, 0, 0, 4, video::SColor(255, 230, 40, 40)},
                                      {0, 0, 4, 4, video::SColor(255, 40, 200, 40)},
                                      {-4, -4, 0, 0, video::SColor(255, 40, 40, 230)},
                                      {0, -4, 4, 0, video::SColor(255, 230, 220, 40)},
                                      {-0.5f, -0.5f, 0.5f, 0.5f, plate}};
    scene::ISceneManager* manager =
        new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
    manager->addCameraSceneNode(nullptr, core::vector3df(0.f, 0.f, -3.f),
                                core::vector3df(0.f, 0.f, 0.f));
    auto* node = new test::TestSceneNode("ending");
    node->registersFor(scene::ESNRP_SOLID);
    // The quads are captured by reference and the callback runs again when the scene is captured,
    // so the list has to live as long as the node draws.
    node->OnRender = [this, &quads](test::TestSceneNode*, void*) {
        Driver->setTransform(video::ETS_WORLD, core::matrix4());
        for (const SQuad& q : quads) {
            const video::S3DVertex v[4] = {
                video::S3DVertex(q.X0, q.Y0, 0.f, 0.f, 0.f, 1.f, q.Color, 0.f, 1.f),
                video::S3DVertex(q.X1, q.Y0, 0.f, 0.f, 0.f, 1.f, q.Color, 1.f, 1.f),
                video::S3DVertex(q.X1, q.Y1, 0.f, 0.f, 0.f, 1.f, q.Color, 1.f, 0.f),
                video::S3DVertex(q.X0, q.Y1, 0.f, 0.f, 0.f, 1.f, q.Color, 0.f, 0.f)};
            const u16 indices[6] = {0, 1, 2, 0, 2, 3};
            Driver->setMaterial(flatMaterial());
            Driver->drawVertexPrimitiveList(v, indices, 0, 4, 2, video::EVT_STANDARD,
                                            scene::EPT_TRIANGLES, video::EIT_16BIT, nullptr);
        }
    };
    manager->getRootSceneNode()->addChild(node);
    // The root node holds its own reference from addChild(), so the one from new is given up here
    // and the node goes with the scene.
    node->drop();
    RenderPasses::initialize(Driver, manager);

    // The landscape picture's point (x, y) on the turned framebuffer.
    const auto at = [](int x, int y) { return readPixel(Width - 1 - y, x); };
    // The first point is the middle of the 480 x 320 picture and lies on the plate; the other four
    // are the middles of the quarters. On a framebuffer 320 wide, the point (120, 80) is read at
    // pixel (239, 120).
    const struct
    {
        int X, Y;
    } points[] = {{240, 160}, {120, 80}, {360, 80}, {120, 240}, {360, 240}};
    // The ending is drawn and read before open(), because the menus then draw over the same
    // framebuffer.
    clearScreen();
    manager->drawAll(nullptr);
    Driver->flush();
    std::vector<test::SPixel> ending;
    for (const auto& p : points)
        ending.push_back(at(p.X, p.Y));
    EXPECT_EQ(ending[0], (test::SPixel{250, 250, 250, 255})) << ending[0];

    // The final result's picture (content/movies/FinalResult2.menu) shows
    // the whole view at 210 x 140 from (16, 16).
    open("Level_1", {2, 2, 2, 1, 1}, 2, 1, RT::captureScene("FinalScreen"));
    ASSERT_NE(top<MenuResult>(), nullptr);
    for (size_t i = 0; i < ending.size(); ++i) {
        // Scales a point of the full view into the small picture with whole numbers: (240, 160)
        // lands on (16 + 105, 16 + 70) = (121, 86), and (360, 240) on (16 + 157, 16 + 105) = (173,
        // 121).
        const test::SPixel shown = at(16 + points[i].X * 210 / 480, 16 + points[i].Y * 140 / 320);
        // Six steps per channel leave room for the scaling, yet the quarters differ from each
        // other by far more, so a swapped quarter still fails.
        EXPECT_TRUE(std::abs(shown.R - ending[i].R) <= 6 && std::abs(shown.G - ending[i].G) <= 6 &&
                    std::abs(shown.B - ending[i].B) <= 6)
            << points[i].X << "," << points[i].Y << ": " << shown << " not " << ending[i];
    }
    // The passes were given this manager, so they are reset while it still exists.
    RenderPasses::reset();
    manager->drop();
}
#endif
