/*
 * Sets up the hub's services over the built content and takes mini-games through choosing,
 * loading, restarting and ending. A recipe must be chosen before a mini-game of it is started.
 * Loading has two routes: runLoader runs the loader's steps in one go, while loadByTap plays the
 * frames from a tap through the loading state. Both first reset the clock and both random
 * generators, which keeps runs repeatable. Much of what the constructor sets is global, and the
 * destructor takes it back.
 */
#include "tests/support/ContentStage.h"

#include <cstdlib>

#include "engine/ViriroreDevice.h"
#include "engine/io/IFileSystem.h"
#include "engine/os.h"
#include "engine/scene/ISceneManager.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/GSLoading.h"
#include "game/core/Loader.h"
#include "game/core/Paths.h"
#include "game/core/StateMachine.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/minigame/Baking/Baking.h"
#include "game/minigame/Boiling/Boiling.h"
#include "game/minigame/Coating/Coating.h"
#include "game/minigame/Cut/Cut.h"
#include "game/minigame/DeepFry/DeepFry.h"
#include "game/minigame/EggBreak/EggBreak.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"
#include "game/minigame/Flambe/Flambe.h"
#include "game/minigame/Glaze/Glaze.h"
#include "game/minigame/Grill/Grill.h"
#include "game/minigame/KneadingAndRollingDough/KneadingAndRollingDough.h"
#include "game/minigame/MeltingButter/MeltingButter.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/minigame/Mixing/Mixing.h"
#include "game/minigame/Peeling/Peeling.h"
#include "game/minigame/Pouring/Pouring.h"
#include "game/minigame/Saute/Saute.h"
#include "game/minigame/Seasoning/Seasoning.h"
#include "game/minigame/Stirring/Stirring.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/text/glyph_provider.h"

namespace test
{

namespace
{

//! Real time is the engine's clock: games that seed their random numbers
//! from it draw the same ones from the same start.
viz::u32 engineTime()
{
    return viz::os::Timer::getTime();
}

} // namespace

// The order matters: the hub is opened before its services are used, the archives are mounted
// before scripts and levels are read, and the factories are registered before the catalogue is
// initialised.
ContentStage::ContentStage(const std::string& applicationDir)
    : GameStage("viz_content", applicationDir)
{
    openHub();
    Application* hub = Application::GetInstance();
    viz::io::IFileSystem* files = hub->m_Device->getFileSystem();
    files->addZipFileArchive(extractPath("data3.pak"), true, false);
    files->addZipFileArchive(extractPath("data.pak"), true, false);
    lunaAddModulePath(L, extractPath("data2/RecipeAndMinigameScripts/tca"));
    lunaLoad(L, extractPath("data2/config/config.L"));
    // The argument list for the script call: one entry with a string, then an entry of type -1
    // without a value that closes the list.
    lunaParam platform[2];
    platform[0].type = 4;
    platform[0].value.string = "IPHONE";
    platform[1].type = -1;
    lunaCallv(L, "SetPlatform", platform, nullptr);
    // A setting of the whole process, not of this stage, so the destructor has to put it back.
    viz::os::Timer::setRealTimeSource(engineTime);
    initializeMenuLayer(Smgr->getVideoDriver());
    swfplayer::register_fontfile_callback(get_fontfile);
    hub->m_HUD = new MenuHUDWidgets();
    // Pairs the name a mini-game is registered under with the function that makes it; a new
    // mini-game needs a row here.
    const struct
    {
        const char* Name;
        MinigameManager::Factory Factory;
    } factories[] = {{"Memorize", Memorize::create},
                     {"VerticalOrder", VerticalOrder::create},
                     {"FillingAndSeasoning", FillingAndSeasoning::create},
                     {"Pouring", Pouring::create},
                     {"Cut", Cut::create},
                     {"Peeling", Peeling::create},
                     {"KneadingAndRollingDough", KneadingAndRollingDough::create},
                     {"Coating", Coating::create},
                     {"EggBreak", EggBreak::create},
                     {"Glaze", Glaze::create},
                     {"Stirring", Stirring::create},
                     {"Seasoning", Seasoning::create},
                     {"Mixing", Mixing::create},
                     {"Baking", Baking::create},
                     {"Grill", Grill::create},
                     {"Flambe", Flambe::create},
                     {"Boiling", Boiling::create},
                     {"Saute", Saute::create},
                     {"DeepFry", DeepFry::create},
                     {"MeltingButter", MeltingButter::create}};
    for (const auto& factory : factories)
        MinigameManager::registerFactory(factory.Name, factory.Factory);
    hub->m_Levels->initLevels("data2/Levels");
    hub->m_Recipes->initRecipes();
    Manager->initMinigames();
}

// A running mini-game is ended first, while the HUD and the menu layer are still there. The rest
// clears callbacks, statics and pointers that would otherwise outlive the stage and reach the next
// one.
ContentStage::~ContentStage()
{
    end();
    MenuCursorUpdater::detachAll();
    Application* hub = Application::GetInstance();
    delete hub->m_HUD;
    hub->m_HUD = nullptr;
    MenuHUDWidgets::resetStatics();
    swfplayer::register_fontfile_callback(nullptr);
    DavevuVA::Finalize();
    setSwfTextureDriver(nullptr);
    viz::os::Timer::setRealTimeSource(nullptr);
}

// Levels are searched in list order, so a recipe that two levels name is taken with the earlier
// one. The steps build on each other: the level, its recipes, the current recipe, and last the
// mini-game list made from that current recipe.
bool ContentStage::chooseRecipe(const std::string& recipe)
{
    Application* hub = Application::GetInstance();
    for (const LevelInformation& level : hub->m_Levels->getLevelList()) {
        for (const std::string& name : level.recipes) {
            if (name != recipe)
                continue;
            hub->m_Levels->changeToLevel(level.name.c_str());
            hub->m_Recipes->setupRecipes(level.recipes, true, "");
            hub->m_Recipes->changeToRecipe(recipe.c_str());
            Manager->clearMinigames();
            Manager->setupMinigames(hub->m_Recipes->getCurrentRecipe());
            return true;
        }
    }
    return false;
}

// The clock and both random generators are reset before the first step, as steps may already draw
// numbers or read the time. No frame passes between the steps.
bool ContentStage::runLoader(const char* game)
{
    restartClock();
    std::srand(1);
    viz::os::Randomizer::reset();
    Loader loader;
    Manager->setupGameLoader(game, &loader);
    while (loader.hasNext())
        loader.advance();
    // A finished loader is not enough: there must be a current mini-game with a director.
    return Manager->hasCurrentMinigame() && Manager->m_Director;
}

bool ContentStage::start(const std::string& game)
{
    end();
    return runLoader(game.c_str());
}

bool ContentStage::finish()
{
    // Read before end() closes the run; an outcome of 1 asks for a restart.
    const bool restart = Manager->m_Outcome == 1;
    end();
    MinigameManager::UnloadTextures(Manager, nullptr);
    // Null stands for the current mini-game, which is loaded again.
    return restart && runLoader(nullptr);
}

bool ContentStage::startByTap(const std::string& game, int clickFrames, long frameTime,
                              int clockPhase)
{
    end();
    return loadByTap(game.c_str(), clickFrames, frameTime, clockPhase);
}

bool ContentStage::finishByTap(int clickFrames, long frameTime, int clockPhase)
{
    // The same order as in finish, with the restart going through the loading frames.
    const bool restart = Manager->m_Outcome == 1;
    end();
    MinigameManager::UnloadTextures(Manager, nullptr);
    return restart && loadByTap(nullptr, clickFrames, frameTime, clockPhase);
}

bool ContentStage::loadByTap(const char* game, int clickFrames, long frameTime, int clockPhase)
{
    restartClock();
    std::srand(1);
    viz::os::Randomizer::reset();
    TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    // A frame with nothing but the touches and the clock, as the game's
    // while no mini-game runs.
    StateMachine machine;
    // Taking differences of whole-ms times keeps the rounding from adding up. Phase 0 gives 16,
    // 17, 17 ms (0, 16, 33, 50), phase 1 gives 17, 17, 16 and phase 2 gives 17, 16, 17. A negative
    // phase leaves frameTime in force.
    long sixtieths = clockPhase;
    const auto idle = [&] {
        long dt = frameTime;
        if (clockPhase >= 0) {
            dt = (sixtieths + 1) * 1000 / 60 - sixtieths * 1000 / 60;
            ++sixtieths;
        }
        // Touches are updated before the machine and post-updated after it, and the clock moves on
        // last, so everything in a frame sees the same time.
        touches->update(dt);
        machine.update(dt);
        touches->postUpdate();
        advanceClock(dt);
    };
    // The press gets a frame of its own before the lift. The count starts after it, at the lift.
    press(240, 300);
    idle();
    lift();
    m_FramesFromTap = 0;
    for (int i = 0; i < clickFrames; ++i, ++m_FramesFromTap)
        idle();
    Loader loader;
    Manager->setupGameLoader(game, &loader);
    machine.pushState(new GSLoading(&loader, false), true);
    // The push is applied by the first frame's update, the pop by the
    // frame after the one that asks for it.
    int frame = 0;
    // The body must run once before the test, as the machine is still empty until the first update
    // applies the push. A loader that never finishes stops after 1000 frames and makes the result
    // false.
    do {
        idle();
        ++m_FramesFromTap;
    } while (machine.size() > 0 && ++frame < 1000);
    return machine.size() == 0 && Manager->hasCurrentMinigame() && Manager->m_Director;
}

// Does nothing without a mini-game or outside epilogue step 2, so a test may call it at any frame.
// The rank is stored before the score is computed, and only then does the epilogue go on.
void ContentStage::serveScoreScreen()
{
    Minigame* played = game();
    if (!played || played->m_EpilogueStep != 2)
        return;
    Manager->setRank(played->m_Info.name.c_str(), played->evaluateRank());
    Manager->computeMinigameScore();
    played->epilogueAdvance();
}

} // namespace test
