/*
 * Opens the game menu over a recipe of three mini-games and checks how the movie's commands and
 * the pending game steer each other. Selecting a slot in the movie sets the title shown and
 * m_pendingGame, an id of the form "Cut@Omelette". Back uses that id to leave at once or to ask
 * first, and ReadyToGo turns it into loader steps and new states. Covering the menu with an empty
 * one and coming back moves the selection on. Changes to the menu stack take effect in frame(), so
 * checks on the stack follow one.
 */
#include "game/menus/MenuGameMenu.h"

#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/StateMachine.h"
#include "game/menus/MenuMainMenu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/minigame/MinigameManager.h"
#include "tests/support/MenuCareerTest.h"

namespace
{

//! The sample game menu over the recipe Omelette of three mini-games, the
//! catalogue knowing each, pushed over the recipe menu.
class MenuGameMenuTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        career({{"Level_1", {"Omelette"}, false, "M_WORLD_AMERICAN"}}, {"Cut", "Saute", "Grill"});
        catalogue({"Cut", "Saute", "Grill"});
        Application* hub = Application::GetInstance();
        // The order matters: the recipe can be picked only from a list that has been set up.
        hub->m_Levels->changeToLevel("Level_1");
        hub->m_Recipes->setupRecipes({"Omelette"}, true, nullptr);
        hub->m_Recipes->changeToRecipe("Omelette");
    }
    MenuGameMenu* open()
    {
        // The recipe menu stays underneath, so leaving the game menu has somewhere to return to.
        Menus->switchMenu("RecipeMenu");
        Menus->pushMenu("GameMenu");
        frame();
        return top<MenuGameMenu>();
    }
    MenuBase* popup() const
    {
        // A negative index means no dialog is open. Otherwise the pointer is borrowed from the
        // manager's list and must not be kept past the dialog's closing.
        const int at = Menus->find("PopupMenu");
        return at < 0 ? nullptr : Menus->menus()[at].menu.get();
    }
};

} // namespace

TEST_F(MenuGameMenuTest, AttachListsOneSlotPerMiniGameWithTheTitles)
{
    MenuGameMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(member("addGameCount"), 3);
    EXPECT_TRUE(enabled("btnGame_3"));
    EXPECT_EQ(text("Recipe.Title"), "Title_Omelette");
    // setupTitles shows the level's title, then the movie selects the first
    // slot: its title shows instead and Go would start it.
    EXPECT_EQ(text("RecipeTitle.Title"), "TG_Cut");
    EXPECT_EQ(text("RecipeDesc.Desc"), "DG_Cut");
    EXPECT_EQ(menu->m_pendingGame, "Cut@Omelette");
    menu->OnFSCommand("GetTitle", "Saute@Omelette");
    EXPECT_EQ(text("RecipeTitle.Title"), "TG_Saute");
    EXPECT_EQ(text("RecipeDesc.Desc"), "DG_Saute");
    // Without the "@Omelette" part the id matches no game, and the title is cleared instead of
    // keeping the last one.
    menu->OnFSCommand("GetTitle", "Saute");
    EXPECT_EQ(text("RecipeTitle.Title"), "");
    // The third game's picture is listed although the first slot is the one selected.
    EXPECT_TRUE(menu->m_preloadTextures.count("Game_Grill.tga"));
    EXPECT_NE(member("debug_setForDebugCalled"), 1);
}

TEST_F(MenuGameMenuTest, BackLeavesAtOnceOnlyWhileTheFirstGameIsPending)
{
    struct Case
    {
        const char* pending;
        const char* answer;
        bool left;
        // The tag left by the dialog tells the answers apart. The first row's value is not read,
        // as no dialog opens there.
        int tag;
    } cases[] = {{"Cut@Omelette", nullptr, true, 3020},
                 {"Saute@Omelette", "confirmYes", true, 3276},
                 {"Grill@Omelette", "confirmNo", false, 3020}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        MenuGameMenu* menu = open();
        ASSERT_NE(menu, nullptr);
        // This only marks the game as pending; Back then decides by that id.
        menu->OnFSCommand("StartToLoad", c.pending);
        menu->OnFSCommand("Back", "");
        frame();
        if (c.answer) {
            ASSERT_EQ(Menus->popups().size(), 1u);
            EXPECT_NE(text("Prompt", popup()).find("Leave this recipe?"), std::string::npos);
            popup()->OnFSCommand(c.answer, "");
            // The answer alone does not finish the dialog here; the "end" after it lets it close.
            popup()->OnFSCommand("end", "");
            frame();
            EXPECT_TRUE(Menus->popups().empty());
            EXPECT_EQ(MenuPopupMenu::m_confirm_tag, c.tag);
        }
        EXPECT_EQ(Menus->isCurrentMenu("RecipeMenu"), c.left);
        if (!c.left) {
            // Closing the dialog only gave the touches back: no rewind.
            EXPECT_EQ(menu->m_pendingGame, c.pending);
            EXPECT_NE(member("nextGameCalled"), 1);
        }
        // Each case opens its own menus, so the stack is emptied before the next one.
        Menus->popAllMenus();
        frame();
    }
}

TEST_F(MenuGameMenuTest, ReadyToGoFillsTheLoaderOnceAndPushesTheStates)
{
    MenuGameMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_pendingGame, "Cut@Omelette");
    // Opening the menu already made the first game pending, so it has to be cleared to see
    // ReadyToGo with nothing to start.
    menu->m_pendingGame.clear();
    menu->OnFSCommand("ReadyToGo", "");
    Application* hub = Application::GetInstance();
    EXPECT_EQ(hub->m_Loader->stepCount(), 0u);

    // An id the recipe does not have is refused before anything is pushed.
    menu->OnFSCommand("StartToLoad", "Boiling@Omelette");
    // A refused id leaves nothing pending, so a later ReadyToGo could not start it.
    EXPECT_TRUE(menu->m_pendingGame.empty());
    EXPECT_TRUE(Services.logged("no mini-game Boiling@Omelette"));

    menu->OnFSCommand("StartToLoad", "Saute@Omelette");
    menu->OnFSCommand("ReadyToGo", "");
    EXPECT_TRUE(menu->m_pendingGame.empty());
    std::vector<std::string> steps;
    for (const auto& step : hub->m_Loader->steps())
        steps.push_back(step.second);
    // The names are compared in order, the unnamed fourth step included, so a step added, lost or
    // moved shows up here.
    const std::vector<std::string> expected = {"CleanUp",   "InitializeGame", "OptimizeScene",
                                               "",          "DoneAndScore",   "IGM",
                                               "MusicMenu", "PopupMenu",      "pushEmptyMenu"};
    EXPECT_EQ(steps, expected);
    // The mini-game is already current before any loader step has run.
    EXPECT_EQ(hub->m_Minigames->m_Current.name, "Saute");
    EXPECT_EQ(Sounds->Calls.back(), "stop 98");

    // A second ReadyToGo finds nothing pending.
    menu->OnFSCommand("ReadyToGo", "");
    // The first ReadyToGo cleared the pending game; if it had stayed, the same steps would be
    // queued twice.
    EXPECT_EQ(hub->m_Loader->stepCount(), expected.size());
    // The states are looked at after an update of the state machine, which is when a requested
    // push is carried out.
    hub->m_StateMachine->update(0);
    EXPECT_EQ(hub->m_StateMachine->size(), 2u);
    ASSERT_NE(hub->m_StateMachine->top(), nullptr);
    EXPECT_EQ(hub->m_StateMachine->top()->getStateId(), 1);
}

TEST_F(MenuGameMenuTest, TheLoaderStepPausesTheMenuAndResumingMovesOn)
{
    MenuGameMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    // Called directly, with the step's name, in place of running the loader.
    MenuGameMenu::PushEmptyMenu(nullptr, "pushEmptyMenu");
    frame();
    // An entry of 0 on top of the stack is the empty menu.
    EXPECT_EQ(Menus->stack().back(), 0);
    Menus->rollbackTo("GameMenu");
    frame();
    // The same object comes back: resuming does not build a new menu.
    EXPECT_EQ(top<MenuGameMenu>(), menu);
    EXPECT_EQ(member("nextGameCalled"), 1);
    EXPECT_EQ(member("resumed"), 1);
    // The movie moves on to the next game: its title, its slot framed, and
    // Go starting it; after the last it comes round to the first (a retry).
    const struct
    {
        const char* Title;
        const char* Pending;
        // The marker stands 4 to the left of its slot. Slots begin at 20, 96 and 172, which gives
        // 16, 92 and 168.
        double MarkerX;
    } games[] = {{"TG_Saute", "Saute@Omelette", 92},
                 {"TG_Grill", "Grill@Omelette", 168},
                 {"TG_Cut", "Cut@Omelette", 16}};
    for (const auto& game : games) {
        // The first row was reached by the rollback above; each later row needs one more round
        // trip through the empty menu.
        if (std::string(game.Pending) != "Saute@Omelette") {
            Menus->pushEmptyMenu();
            frame();
            Menus->rollbackTo("GameMenu");
            frame();
        }
        EXPECT_EQ(text("RecipeTitle.Title"), game.Title);
        EXPECT_EQ(menu->m_pendingGame, game.Pending);
        EXPECT_EQ(movieMember(menu->getFx().get(), "GameMenu.Marker", "_x"), game.MarkerX);
    }
}

TEST_F(MenuGameMenuTest, ATappedSlotIsTheGameChosen)
{
    MenuGameMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    // The third slot's middle: 60 pixels wide from 20, 76 apart, 116 down.
    tap(20 + 2 * 76 + 30, 146);
    // The movie gets six frames to play the tap out before its choice is read.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(menu->m_pendingGame, "Grill@Omelette");
    EXPECT_EQ(text("RecipeTitle.Title"), "TG_Grill");
    EXPECT_EQ(movieMember(menu->getFx().get(), "GameMenu.Marker", "_x"), 168);
}

TEST_F(MenuGameMenuTest, TheCheatMarksEveryAttachAndTheHiddenTaps)
{
    // Set before open(), because the mark is made while the menu attaches. It is a global, so it
    // has to be put back before the second menu opens.
    g_cheat = true;
    open();
    EXPECT_EQ(member("debug_setForDebugCalled"), 1);
    Menus->popMenu();
    frame();
    g_cheat = false;
    MenuGameMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(member("debug_setForDebugCalled"), 1);
    // Left, right, left, left, right, left along the top gives the same mark with g_cheat off.
    for (int x : {20, 450, 20, 20, 450, 20})
        tap(x, 20);
    EXPECT_EQ(member("debug_setForDebugCalled"), 1);
}
