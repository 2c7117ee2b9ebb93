// One frame of a running mini-game with 500 animated game objects, as the
// hub and the game state run it: the scene manager animates the scene, then
// the mini-game manager steps the director (the base mini-game's main phase
// calls Game:update in Lua and counts the game time) and updates every game
// object; beside the scene manager animating the same scene alone, so the
// ratio shows what the manager adds to a frame. The kitchen, the objects
// and the scripts are written to a temporary application folder and loaded
// through the loader steps the manager fills, as a mini-game is started in
// the game. No HUD is up: its movies are the menu layer's to measure.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ViriroreDevice.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/PlatformServices.h"
#include "game/lua/luna.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/AnimationSceneBuilder.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace
{

const int Objects = 500;
const long FrameMs = 16;

//! The base mini-game: its phases run on the script's Game table alone.
Minigame* createMinigame()
{
    return new Minigame();
}

//! The bench's content, written or the run stops.
template <class Data> void writeFile(const std::string& path, const Data& data)
{
    if (!test::writeFile(path, data))
        std::abort();
}

std::string objectFile(int i)
{
    return "data/gfx/3d/Objects/o" + std::to_string(i) + ".bdae";
}

//! A kitchen (the quad and the empty node "WorkTop") and 500 objects of one
//! animated node each, the catalogue and play script of the mini-game
//! "Grill", and a recipe of that one mini-game with every object as its
//! ingredient; the mini-game loaded and played into its main phase.
struct SRunningMinigame
{
    SRunningMinigame()
    {
        namespace bdae = tools::bdae;
        char pattern[] = "/tmp/viz_minigame_bench_XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        Dir = std::string(pattern) + "/";
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", Dir.c_str());
        setUserDataPath(Dir.c_str());

        bdae::SScene kitchen = test::quadScene();
        bdae::SNode top;
        top.UID = top.Name = "WorkTop";
        top.Position[1] = 1.f;
        kitchen.VisualScenes[0].Nodes.push_back(top);
        writeFile(Dir + "data/gfx/3d/Kitchen/K1/scene.bdae", bdae::CSceneWriter::write(kitchen));
        const std::vector<uint8_t> object =
            bdae::CSceneWriter::write(test::manyAnimatedNodes(1, 3, 10));
        for (int i = 0; i < Objects; ++i)
            writeFile(Dir + objectFile(i), object);
        const std::string games = Dir + "data2/RecipeAndMinigameScripts/minigames/";
        // The kitchen is kept, the barbecue scene dropped, as the sample
        // content does for a game that is no barbecue.
        writeFile(games + "init.L",
                  "function AddAssetToGame(key, kind, file)\n"
                  "  Game.Resources = Game.Resources or {}\n"
                  "  table.insert(Game.Resources, {Key = key, Type = kind, Name = file})\n"
                  "end\n"
                  "function CheckBBQGame()\n"
                  "  local kept = {}\n"
                  "  for _, asset in ipairs(Game.Resources) do\n"
                  "    if asset.Key ~= \"BBQScene\" then table.insert(kept, asset) end\n"
                  "  end\n"
                  "  Game.Resources = kept\n"
                  "end\n");
        writeFile(games + "AllGames.L", "AllGames = { \"Grill\" }\n");
        writeFile(games + "Grill.L",
                  "Grill = { Script = \"Grill_Play\", Creator = Creator.Grill }\n");
        writeFile(games + "Grill_Play.L", "Game.Position = \"WorkTop\"\n"
                                          "function Game:init() Game.Frames = 0 end\n"
                                          "function Game:update(dt)\n"
                                          "  Game.Frames = Game.Frames + 1\n"
                                          "  return false\n"
                                          "end\n");

        Device = test::createFileDevice(Dir);
        if (!Device)
            std::abort();
        Smgr = Device->getSceneManager();
        Application* hub = Application::GetInstance();
        hub->m_Device = Device;
        hub->m_Script = lunaCreate(nullptr);
        if (!hub->m_Script || !lunaSetModulePath(hub->m_Script, Dir.c_str()))
            std::abort();
        hub->m_GameObjects = new GameObjectManager(Smgr);
        hub->m_Levels = new Levels();
        hub->m_Recipes = new RecipeManager();
        hub->m_Minigames = M = new MinigameManager();
        MinigameManager::registerFactory("Grill", createMinigame);
        M->initMinigames();

        LevelInformation level;
        level.name = "Level_1";
        level.scene = "K1";
        hub->m_Levels->appendLevel(level);
        hub->m_Levels->changeToLevel("Level_1");
        RecipeInformation& recipe = hub->m_Recipes->getCurrentRecipe();
        recipe.name = "Steak";
        recipe.minigames = {"Grill"};
        for (int i = 0; i < Objects; ++i)
            recipe.ingredients["Grill"].push_back({"o" + std::to_string(i), "bdae", objectFile(i)});
        M->setupMinigames(recipe);

        Loader loader;
        M->setupGameLoader("Grill", &loader);
        while (loader.hasNext())
            loader.advance();
        for (int i = 0; i < Objects; ++i) {
            GameObjectHandle handle = hub->m_GameObjects->getObject(objectFile(i).c_str());
            if (!Loki::GetImpl(handle) || !handle->getTimeline())
                std::abort();
            handle->playAnim(0, true);
        }
        // Into play: every phase before it ends in its first frame.
        for (int i = 0; i < 10; ++i)
            frame();
        if (!M->hasCurrentMinigame() || M->m_Current.instance->m_ActualCostTime <= 0)
            std::abort();
    }

    ~SRunningMinigame()
    {
        Application::GetInstance()->reset();
        MinigameManager::resetFactories();
        Smgr->getRootSceneNode()->removeAll();
        Device->drop();
        setUserDataPath(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

    SRunningMinigame(const SRunningMinigame&) = delete;
    SRunningMinigame& operator=(const SRunningMinigame&) = delete;

    //! The scene's animators as the hub advances them each frame.
    void animate() { Smgr->update(static_cast<float>(FrameMs), false); }
    //! The hub's part and the game state's part of a frame.
    void frame()
    {
        animate();
        if (M->update(FrameMs))
            std::abort();
    }

    std::string Dir;
    viz::ViriroreDevice* Device = nullptr;
    viz::scene::ISceneManager* Smgr = nullptr;
    MinigameManager* M = nullptr;
};

SRunningMinigame* s_Run = nullptr;

void endRun()
{
    delete s_Run;
    s_Run = nullptr;
}

//! One running mini-game for both measurements, so that they animate the
//! very same nodes in the same memory.
SRunningMinigame& running()
{
    if (!s_Run) {
        s_Run = new SRunningMinigame();
        // Registered after the hub exists, so it runs before the hub goes.
        std::atexit(endRun);
    }
    return *s_Run;
}

void BM_MinigameFrame(benchmark::State& state)
{
    SRunningMinigame& run = running();
    for (auto _ : state)
        run.frame();
    state.counters["objects"] = Objects;
}
BENCHMARK(BM_MinigameFrame)->Unit(benchmark::kMicrosecond);

void BM_RawSceneAnimation(benchmark::State& state)
{
    SRunningMinigame& run = running();
    for (auto _ : state)
        run.animate();
    state.counters["objects"] = Objects;
}
BENCHMARK(BM_RawSceneAnimation)->Unit(benchmark::kMicrosecond);

} // namespace
