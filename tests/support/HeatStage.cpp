#include "tests/support/HeatStage.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/ViriroreDevice.h"
#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/PlatformServices.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/minigame/Baking/Baking.h"
#include "game/minigame/Boiling/Boiling.h"
#include "game/minigame/Flambe/Flambe.h"
#include "game/minigame/Grill/Grill.h"
#include "game/minigame/MinigameManager.h"
#include "game/objects/GameObject.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/GameTest.h"
#include "tests/support/HeatSamples.h"
#include "tests/support/SceneSources.h"
#include "tools/bdae/CSceneWriter.h"
#include "tools/scene/SceneAssembler.h"
#include "tools/scene/SceneSourceReader.h"

namespace test
{

namespace
{

const char* const Games = "data2/RecipeAndMinigameScripts/minigames/";
const char* const Names[] = {"Baking", "Grill", "Flambe", "Boiling"};

void write(const std::string& path, const std::string& text)
{
    if (!writeFile(path, text))
        std::abort();
}

//! The scene source assembled and written; an error ends the process.
void writeSource(const std::string& path, const std::string& text)
{
    const std::map<std::string, std::string> files = {{"a.scene", text}};
    tools::scene::SceneSourceReader reader(memorySources(files));
    tools::scene::SSceneSource source;
    std::string error;
    if (!reader.read("a.scene", source, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        std::abort();
    }
    if (!writeFile(
            path, tools::bdae::CSceneWriter::write(tools::scene::SceneAssembler::assemble(source))))
        std::abort();
}

std::map<std::string, std::string> objectsOf(const std::string& game)
{
    return game == "Baking"   ? bakingObjects()
           : game == "Grill"  ? grillObjects()
           : game == "Flambe" ? flambeObjects()
                              : boilingObjects();
}

const char* configOf(const std::string& game)
{
    return game == "Baking"   ? BakingConfig
           : game == "Grill"  ? GrillConfig
           : game == "Flambe" ? FlambeConfig
                              : BoilingConfig;
}

HeatStage* s_Shared = nullptr;

void endShared()
{
    delete s_Shared;
    s_Shared = nullptr;
}

} // namespace

HeatStage::HeatStage()
{
    const bool shm = std::filesystem::is_directory("/dev/shm");
    std::string pattern = shm ? "/dev/shm/viz_heat_XXXXXX" : "/tmp/viz_heat_XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    m_Dir = pattern + "/";
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", m_Dir.c_str());
    setUserDataPath(m_Dir.c_str());

    writeSource(m_Dir + "data/gfx/3d/Kitchen/Heat/scene.bdae",
                "node WorkTop\nclip intro 0 500\nkey WorkTop 0 at 0 0 0\n"
                "key WorkTop 500 at 0 0 0\n");
    for (const char* game : Names) {
        for (const auto& object : objectsOf(game))
            writeSource(m_Dir + object.first, object.second);
    }
    write(m_Dir + Games + "init.L", "function AddAssetToGame(key, kind, file)\n"
                                    "  Game.Resources = Game.Resources or {}\n"
                                    "  table.insert(Game.Resources,\n"
                                    "               {Key = key, Type = kind, Name = file})\n"
                                    "end\n"
                                    "function CheckBBQGame()\n"
                                    "  local r = Game.Resources or {}\n"
                                    "  for i = #r, 1, -1 do\n"
                                    "    if r[i].Key == 'BBQScene' then table.remove(r, i) end\n"
                                    "  end\n"
                                    "end\n"
                                    // The samples' tables, made whole, join the game's.
                                    "function JoinSample(made, game)\n"
                                    "  for k, v in pairs(made) do\n"
                                    "    if k == 'Resources' then\n"
                                    "      for rk, rv in pairs(v) do game.Resources[rk] = rv end\n"
                                    "    else game[k] = v end\n"
                                    "  end\n"
                                    "  Game = game\n"
                                    "end\n");
    write(m_Dir + Games + "AllGames.L",
          "AllGames = { \"Baking\", \"Grill\", \"Flambe\", \"Boiling\" }\n");
    for (const char* game : Names)
        write(m_Dir + Games + game + ".L", std::string(game) + " = { Script = \"" + game +
                                               "_Play\", Creator = Creator." + game + " }\n");

    std::error_code gone;
    m_Outside = std::filesystem::current_path(gone).string();
    GameObjectHandle first(new GameObject("", ""));
    m_Device = createFileDevice(m_Dir);
    if (!m_Device)
        std::abort();
    Smgr = m_Device->getSceneManager();
    Application* hub = Application::GetInstance();
    hub->m_Device = m_Device;
    hub->m_Script = L = lunaCreate(nullptr);
    if (!L || !lunaSetModulePath(L, m_Dir.c_str()))
        std::abort();
    hub->m_TouchScreen = new TouchScreenBase();
    hub->m_TouchScreen->addConsumer(&DefaultTouchGesture);
    hub->m_Accelerometer = new AccelerometerBase();
    hub->m_GameObjects = new GameObjectManager(Smgr);
    hub->m_Levels = new Levels();
    hub->m_Recipes = new RecipeManager();
    hub->m_Minigames = Manager = new MinigameManager();
    MinigameManager::registerFactory("Baking", Baking::create);
    MinigameManager::registerFactory("Grill", Grill::create);
    MinigameManager::registerFactory("Flambe", Flambe::create);
    MinigameManager::registerFactory("Boiling", Boiling::create);
    Manager->initMinigames();
    LevelInformation level;
    level.name = "Level_1";
    level.scene = "Heat";
    hub->m_Levels->appendLevel(level);
    hub->m_Levels->changeToLevel("Level_1");
    viz::os::Timer::setTime(m_Tick);
}

HeatStage& HeatStage::shared()
{
    if (!s_Shared) {
        s_Shared = new HeatStage();
        std::atexit(endShared);
    }
    return *s_Shared;
}

HeatStage::~HeatStage()
{
    end();
    Application::GetInstance()->reset();
    MinigameManager::resetFactories();
    DefaultTouchGesture.reset();
    Smgr->getRootSceneNode()->removeAll();
    m_Device->drop();
    leave();
    setUserDataPath(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_Dir, ignored);
}

bool HeatStage::start(const char* game, const std::string& text)
{
    end();
    write(m_Dir + Games + game + "_Play.L", std::string("local game = Game\n") + configOf(game) +
                                                "JoinSample(Game, game)\n"
                                                "Game.Position = \"WorkTop\"\n"
                                                "Game.SceneIntroAnim = \"intro\"\n"
                                                "function Game:init() end\n"
                                                "function Game:uninit() end\n" +
                                                text);
    RecipeInformation& recipe = Application::GetInstance()->m_Recipes->getCurrentRecipe();
    recipe = RecipeInformation();
    recipe.name = "Heat";
    recipe.endScene = "xxxx";
    recipe.minigames = {game};
    for (const auto& object : objectsOf(game))
        recipe.ingredients[game].push_back({object.first, "bdae", object.first});
    Manager->clearMinigames();
    Manager->setupMinigames(recipe);
    Loader loader;
    Manager->setupGameLoader(game, &loader);
    while (loader.hasNext())
        loader.advance();
    m_Camera = Smgr->addCameraSceneNode(nullptr, viz::core::vector3df(0.f, 0.f, 100.f),
                                        viz::core::vector3df(0.f, 0.f, 0.f));
    Smgr->setActiveCamera(m_Camera);
    Smgr->drawAll();
    return Manager->hasCurrentMinigame() && Manager->m_Director;
}

Minigame* HeatStage::game() const
{
    return Manager ? Manager->m_Current.instance : nullptr;
}

bool HeatStage::frame(long dt)
{
    Application* hub = Application::GetInstance();
    hub->m_TouchScreen->update(dt);
    DefaultTouchGesture.update(dt);
    const bool over = Manager->update(dt);
    Smgr->update(static_cast<viz::f32>(dt), false);
    Smgr->drawAll();
    hub->m_TouchScreen->postUpdate();
    DefaultTouchGesture.postUpdate();
    m_Tick += static_cast<unsigned>(dt);
    viz::os::Timer::setTime(m_Tick);
    return over;
}

void HeatStage::end()
{
    if (Manager && Manager->hasCurrentMinigame())
        Manager->destroyCurrentMinigame();
}

void HeatStage::leave()
{
    std::error_code ignored;
    if (!m_Outside.empty())
        std::filesystem::current_path(m_Outside, ignored);
}

void HeatStage::enter()
{
    std::error_code ignored;
    std::filesystem::current_path(m_Dir, ignored);
}

void HeatStage::press(int x, int y)
{
    STTouch touch{1, 0, x, y, 0};
    Application::GetInstance()->m_TouchScreen->consume(&touch, static_cast<long>(m_Tick));
}

void HeatStage::drag(int x, int y)
{
    STTouch touch{1, 2, x, y, 0};
    Application::GetInstance()->m_TouchScreen->consume(&touch, static_cast<long>(m_Tick));
}

void HeatStage::lift()
{
    TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    int x = 0;
    int y = 0;
    if (!touches->getCursor(x, y))
        return;
    STTouch touch{1, 1, x, y, 0};
    touches->consume(&touch, static_cast<long>(m_Tick));
}

void HeatStage::tilt(float x, float y, float z)
{
    AccelerometerBase* accelerometer = Application::GetInstance()->m_Accelerometer;
    accelerometer->m_X = x;
    accelerometer->m_Y = y;
    accelerometer->m_Z = z;
}

viz::core::position2d<viz::s32> HeatStage::screenOf(const viz::core::vector3df& point) const
{
    return Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point, m_Camera);
}

} // namespace test
