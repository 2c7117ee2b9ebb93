#include "tests/support/StepsStage.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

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
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/MinigameManager.h"
#include "game/minigame/Pouring/Pouring.h"
#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "game/objects/GameObject.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/GameTest.h"
#include "tests/support/StepsSamples.h"
#include "tests/support/StepsSceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

namespace
{

const char* const Games = "data2/RecipeAndMinigameScripts/minigames/";

void write(const std::string& path, const std::string& text)
{
    if (!writeFile(path, text))
        std::abort();
}

void writeScene(const std::string& path, const tools::bdae::SScene& scene)
{
    if (!writeFile(path, tools::bdae::CSceneWriter::write(scene)))
        std::abort();
}

} // namespace

StepsStage::StepsStage()
{
    // In memory where there is such a folder.
    const bool shm = std::filesystem::is_directory("/dev/shm");
    std::string pattern = shm ? "/dev/shm/viz_steps_XXXXXX" : "/tmp/viz_steps_XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    m_Dir = pattern + "/";
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", m_Dir.c_str());
    setUserDataPath(m_Dir.c_str());

    writeScene(m_Dir + "data/gfx/3d/Kitchen/Steps/scene.bdae",
               stepsObjectScene({nodePart("WorkTop", 0.f, 0.f, 0.f)}, {{"intro", 0, 500}}));
    for (const SStepsObject& sample : memorizeObjects())
        writeScene(m_Dir + sample.Path, sample.Scene);
    for (const auto& objects : {verticalOrderObjects(), fillingObjects(), pouringObjects()}) {
        for (const SStepsObject& sample : objects)
            writeScene(m_Dir + sample.Path, sample.Scene);
    }
    write(m_Dir + Games + "init.L", "function AddAssetToGame(key, kind, file)\n"
                                    "  Game.Resources = Game.Resources or {}\n"
                                    "  table.insert(Game.Resources,\n"
                                    "               {Key = key, Type = kind, Name = file})\n"
                                    "end\n"
                                    "function CheckBBQGame()\n"
                                    "  local kept = {}\n"
                                    "  for _, asset in ipairs(Game.Resources or {}) do\n"
                                    "    if asset.Key ~= 'BBQScene' then\n"
                                    "      table.insert(kept, asset)\n"
                                    "    end\n"
                                    "  end\n"
                                    "  Game.Resources = kept\n"
                                    "end\n");
    write(m_Dir + Games + "AllGames.L", "AllGames = { \"Memorize\", \"VerticalOrder\", "
                                        "\"FillingAndSeasoning\", \"Pouring\" }\n");
    for (const char* game : {"Memorize", "VerticalOrder", "FillingAndSeasoning", "Pouring"})
        write(m_Dir + Games + game + ".L", std::string(game) + " = { Script = \"" + game +
                                               "_Play\", Creator = Creator." + game + " }\n");

    // A test before may have left the process in a folder since removed.
    std::error_code gone;
    m_Outside = std::filesystem::current_path(gone).string();
    // The handles' counts come from an allocator made on first use and
    // gone at exit: made now, it outlives a stage ended at exit.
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
    hub->m_HUD = new MenuHUDWidgets();
    hub->m_GameObjects = new GameObjectManager(Smgr);
    hub->m_Levels = new Levels();
    hub->m_Recipes = new RecipeManager();
    hub->m_Minigames = Manager = new MinigameManager();
    MinigameManager::registerFactory("Memorize", Memorize::create);
    MinigameManager::registerFactory("VerticalOrder", VerticalOrder::create);
    MinigameManager::registerFactory("FillingAndSeasoning", FillingAndSeasoning::create);
    MinigameManager::registerFactory("Pouring", Pouring::create);
    Manager->initMinigames();
    LevelInformation level;
    level.name = "Level_1";
    level.scene = "Steps";
    hub->m_Levels->appendLevel(level);
    hub->m_Levels->changeToLevel("Level_1");
    viz::os::Timer::setTime(m_Tick);
}

namespace
{

StepsStage* s_Shared = nullptr;

void endShared()
{
    delete s_Shared;
    s_Shared = nullptr;
}

} // namespace

StepsStage& StepsStage::shared()
{
    if (!s_Shared) {
        s_Shared = new StepsStage();
        std::atexit(endShared);
    }
    return *s_Shared;
}

StepsStage::~StepsStage()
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

bool StepsStage::start(const char* game, const std::string& configuration)
{
    end();
    write(m_Dir + Games + game + "_Play.L", "Game.Position = \"WorkTop\"\n"
                                            "Game.SceneIntroAnim = \"intro\"\n"
                                            "function Game:init() end\n"
                                            "function Game:uninit() end\n" +
                                                configuration);
    RecipeInformation& recipe = Application::GetInstance()->m_Recipes->getCurrentRecipe();
    recipe = RecipeInformation();
    recipe.name = "Steps";
    recipe.endScene = "xxxx";
    recipe.minigames = {game};
    const std::string name = game;
    const std::vector<SStepsObject> objects = name == "Memorize"        ? memorizeObjects()
                                              : name == "VerticalOrder" ? verticalOrderObjects()
                                              : name == "FillingAndSeasoning" ? fillingObjects()
                                                                              : pouringObjects();
    for (const SStepsObject& sample : objects)
        recipe.ingredients[game].push_back({sample.Path, "bdae", sample.Path});
    Manager->clearMinigames();
    Manager->setupMinigames(recipe);
    Loader loader;
    Manager->setupGameLoader(game, &loader);
    while (loader.hasNext())
        loader.advance();
    m_Camera = Smgr->addCameraSceneNode(nullptr, viz::core::vector3df(0.f, 0.f, 100.f),
                                        viz::core::vector3df(0.f, 0.f, 0.f));
    Smgr->setActiveCamera(m_Camera);
    // A frame drawn: the camera's view is built for the first touches.
    Smgr->drawAll();
    return Manager->hasCurrentMinigame() && Manager->m_Director;
}

void StepsStage::animateAndDraw(long dt)
{
    Smgr->update(static_cast<viz::f32>(dt), false);
    Smgr->drawAll();
}

bool StepsStage::frame(long dt)
{
    Application* hub = Application::GetInstance();
    hub->m_TouchScreen->update(dt);
    DefaultTouchGesture.update(dt);
    const bool over = Manager->update(dt);
    animateAndDraw(dt);
    hub->m_TouchScreen->postUpdate();
    DefaultTouchGesture.postUpdate();
    m_Tick += static_cast<unsigned>(dt);
    viz::os::Timer::setTime(m_Tick);
    return over;
}

void StepsStage::end()
{
    if (Manager && Manager->hasCurrentMinigame())
        Manager->destroyCurrentMinigame();
}

void StepsStage::leave()
{
    std::error_code ignored;
    if (!m_Outside.empty())
        std::filesystem::current_path(m_Outside, ignored);
}

void StepsStage::enter()
{
    std::error_code ignored;
    std::filesystem::current_path(m_Dir, ignored);
}

void StepsStage::press(int x, int y)
{
    STTouch touch{1, 0, x, y, 0};
    Application::GetInstance()->m_TouchScreen->consume(&touch, static_cast<long>(m_Tick));
}

void StepsStage::drag(int x, int y)
{
    STTouch touch{1, 2, x, y, 0};
    Application::GetInstance()->m_TouchScreen->consume(&touch, static_cast<long>(m_Tick));
}

void StepsStage::lift()
{
    TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    int x = 0;
    int y = 0;
    if (!touches->getCursor(x, y))
        return;
    STTouch touch{1, 1, x, y, 0};
    touches->consume(&touch, static_cast<long>(m_Tick));
}

void StepsStage::tilt(float x, float y, float z)
{
    AccelerometerBase* accelerometer = Application::GetInstance()->m_Accelerometer;
    accelerometer->m_X = x;
    accelerometer->m_Y = y;
    accelerometer->m_Z = z;
}

viz::core::position2d<viz::s32> StepsStage::screenOf(const viz::core::vector3df& point) const
{
    return Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point, m_Camera);
}

} // namespace test
