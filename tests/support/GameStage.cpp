/*
 * Runs the game's own managers, Lua scripts and mini-games without the application, over a
 * temporary folder the stage creates and removes. A test writes its files, calls openHub and
 * openLevel, starts a game with startRecipe, then alternates touches with calls of frame. The
 * managers hang on the Application singleton, which the destructor resets, so one stage at a time
 * can be in use. m_Tick is the stage's clock: it sets the engine timer and stamps the touches.
 * Set-up steps that fail abort the process instead of reporting a test failure.
 */
#include "tests/support/GameStage.h"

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
#include "engine/video/IVideoDriver.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/PlatformServices.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/minigame/MinigameManager.h"
#include "game/objects/GameObject.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/GameTest.h"
#include "tests/support/SceneSources.h"
#include "tests/support/StageInput.h"
#include "tests/support/WriteFile.h"
#include "tools/bdae/CSceneWriter.h"
#include "tools/scene/SceneAssembler.h"
#include "tools/scene/SceneSourceReader.h"

namespace test
{

GameStage::GameStage(const char* name, bool gl) : m_GL(gl)
{
    // A folder under /dev/shm lives in memory, which spares the disk; where there is none, /tmp
    // serves.
    const bool shm = std::filesystem::is_directory("/dev/shm");
    std::string pattern = std::string(shm ? "/dev/shm/" : "/tmp/") + name + "_XXXXXX";
    // mkdtemp creates the folder and writes its final name over the six X's in place, so pattern
    // holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        std::abort();
    m_Dir = m_AppDir = pattern + "/";
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", m_Dir.c_str());
    setUserDataPath(m_Dir.c_str());
}

// The temporary folder is still made and stays the place for user data and for the catalogue; only
// the application folder moves to the given one, which the destructor does not delete.
GameStage::GameStage(const char* name, const std::string& applicationDir) : GameStage(name)
{
    m_AppDir = applicationDir;
    // Files are found by appending to this path, so it has to end in a slash: "/work/app" becomes
    // "/work/app/".
    if (m_AppDir.empty() || m_AppDir.back() != '/')
        m_AppDir += '/';
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", m_AppDir.c_str());
}

// The path is used as given, without the stage's folder put before it; writeCatalogue passes full
// paths.
void GameStage::write(const std::string& path, const std::string& text)
{
    if (!writeFile(path, text))
        std::abort();
}

// Compiles scene source text to a binary scene file. The text is read from memory under the fixed
// name "a.scene", so an error is printed with the target path to show which file it belongs to.
void GameStage::writeSource(const std::string& path, const std::string& text)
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

void GameStage::writeCatalogue(std::initializer_list<const char*> games, bool keepKeyed)
{
    const std::string folder = m_Dir + "data2/RecipeAndMinigameScripts/minigames/";
    // Both versions drop the BBQScene asset from the list. The first removes it in place, so
    // fields of Game.Resources under other keys survive; it counts down because table.remove
    // shifts the later entries. The second copies the array part into a new table, and fields
    // under other keys are lost.
    const std::string check = keepKeyed
                                  ? "function CheckBBQGame()\n"
                                    "  local r = Game.Resources or {}\n"
                                    "  for i = #r, 1, -1 do\n"
                                    "    if r[i].Key == 'BBQScene' then table.remove(r, i) end\n"
                                    "  end\n"
                                    "end\n"
                                  : "function CheckBBQGame()\n"
                                    "  local kept = {}\n"
                                    "  for _, asset in ipairs(Game.Resources or {}) do\n"
                                    "    if asset.Key ~= 'BBQScene' then\n"
                                    "      table.insert(kept, asset)\n"
                                    "    end\n"
                                    "  end\n"
                                    "  Game.Resources = kept\n"
                                    "end\n";
    write(folder + "init.L", "function AddAssetToGame(key, kind, file)\n"
                             "  Game.Resources = Game.Resources or {}\n"
                             "  table.insert(Game.Resources,\n"
                             "               {Key = key, Type = kind, Name = file})\n"
                             "end\n" +
                                 check);
    // For Saute alone the list file reads AllGames = { "Saute", } (Lua allows the last comma), and
    // Saute.L defines a table Saute with Script "Saute_Play" and Creator.Saute.
    std::string all = "AllGames = {";
    for (const char* game : games) {
        all += std::string(" \"") + game + "\",";
        write(folder + game + ".L", std::string(game) + " = { Script = \"" + game +
                                        "_Play\", Creator = Creator." + game + " }\n");
    }
    write(folder + "AllGames.L", all + " }\n");
}

void GameStage::openDevice()
{
    // A test before may have left the process in a folder since removed.
    std::error_code gone;
    // Read before createFileDevice sets its own working directory. On failure the path is empty,
    // and leave then does nothing.
    m_Outside = std::filesystem::current_path(gone).string();
    // The handles' counts come from an allocator made on first use and
    // gone at exit: made now, it outlives a stage ended at exit.
    GameObjectHandle first(new GameObject("", ""));
    m_Device = createFileDevice(m_AppDir, m_GL);
    if (!m_Device)
        std::abort();
    Smgr = m_Device->getSceneManager();
    Application* hub = Application::GetInstance();
    hub->m_Device = m_Device;
    // The hub and the stage share this one state, so a script a test runs through L is seen by the
    // game.
    hub->m_Script = L = lunaCreate(nullptr);
    if (!L)
        std::abort();
    hub->m_TouchScreen = new TouchScreenBase();
    hub->m_Accelerometer = new AccelerometerBase();
}

// Needs the files the scripts load to be found under m_AppDir. The device comes first, since the
// object manager takes its scene manager and the gesture is added to its touch screen.
void GameStage::openHub()
{
    openDevice();
    if (!lunaSetModulePath(L, m_AppDir.c_str()))
        std::abort();
    Application* hub = Application::GetInstance();
    hub->m_TouchScreen->addConsumer(&DefaultTouchGesture);
    hub->m_GameObjects = new GameObjectManager(Smgr);
    hub->m_Levels = new Levels();
    hub->m_Recipes = new RecipeManager();
    hub->m_Minigames = Manager = new MinigameManager();
}

// Call it after openHub, which creates the Manager and Levels used here.
void GameStage::openLevel(const char* scene)
{
    Manager->initMinigames();
    Application* hub = Application::GetInstance();
    LevelInformation level;
    level.name = "Level_1";
    level.scene = scene;
    // Barbecue games play in the same kitchen.
    level.bbqScene = scene;
    hub->m_Levels->appendLevel(level);
    hub->m_Levels->changeToLevel("Level_1");
    // Puts the engine timer on the stage's clock before a game starts.
    viz::os::Timer::setTime(m_Tick);
}

// The order matters: the running game ends while its managers still exist, the hub is reset next,
// and the scene nodes go before the device. The process leaves the folder before it is deleted.
// Smgr and m_Device are null when no device was opened.
GameStage::~GameStage()
{
    end();
    Application::GetInstance()->reset();
    MinigameManager::resetFactories();
    DefaultTouchGesture.reset();
    if (Smgr)
        Smgr->getRootSceneNode()->removeAll();
    if (m_Device)
        m_Device->drop();
    leave();
    setUserDataPath(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_Dir, ignored);
}

// Loads the named game of the recipe in one call and places a camera. True when there is a current
// game and the manager has a director.
bool GameStage::startRecipe(const char* game, const RecipeInformation& made)
{
    RecipeInformation& recipe = Application::GetInstance()->m_Recipes->getCurrentRecipe();
    // Assigns through the reference, so the recipe manager's own current recipe changes and the
    // game sees the same data as setupMinigames.
    recipe = made;
    Manager->clearMinigames();
    Manager->setupMinigames(recipe);
    Loader loader;
    Manager->setupGameLoader(game, &loader);
    // Runs each loading step at once, where a loading screen would spread them over frames.
    while (loader.hasNext())
        loader.advance();
    // Placed after loading, so it is the active camera even if a loaded scene brought its own.
    cameraAt(viz::core::vector3df(0.f, 0.f, 100.f));
    return Manager->hasCurrentMinigame() && Manager->m_Director;
}

// The new camera looks at the origin and becomes the one screenOf projects through. An earlier
// camera stays in the scene graph, merely inactive.
void GameStage::cameraAt(const viz::core::vector3df& position)
{
    m_Camera = Smgr->addCameraSceneNode(nullptr, position, viz::core::vector3df(0.f, 0.f, 0.f));
    Smgr->setActiveCamera(m_Camera);
    // A frame drawn: the camera's view is built for the first touches.
    Smgr->drawAll();
}

void GameStage::restartClock()
{
    m_Tick = 1000;
    viz::os::Timer::setTime(m_Tick);
}

void GameStage::advanceClock(long dt)
{
    m_Tick += static_cast<unsigned>(dt);
    viz::os::Timer::setTime(m_Tick);
}

// Null before openHub has made the manager.
Minigame* GameStage::game() const
{
    return Manager ? Manager->m_Current.instance : nullptr;
}

void GameStage::animateAndDraw(long dt)
{
    Smgr->update(static_cast<viz::f32>(dt), false);
    // Into the cleared framebuffer, as the hub draws; the null driver has none.
    viz::video::IVideoDriver* driver = Smgr->getVideoDriver();
    if (m_GL)
        driver->beginScene();
    Smgr->drawAll();
    if (m_GL)
        driver->endScene();
}

// One turn of the game loop. Touches and gestures are updated before the game reads them, and
// their postUpdate waits until it has run and been drawn. The clock moves last: from 1000,
// frame(33) runs with the timer at 1000 and leaves 1033, the stamp of the next touch. The result
// is the manager's, returned after drawing, so the final frame is drawn too.
bool GameStage::frame(long dt)
{
    Application* hub = Application::GetInstance();
    hub->m_TouchScreen->update(dt);
    DefaultTouchGesture.update(dt);
    const bool over = Manager->update(dt);
    animateAndDraw(dt);
    hub->m_TouchScreen->postUpdate();
    DefaultTouchGesture.postUpdate();
    advanceClock(dt);
    return over;
}

// Can be called early and again by the destructor; without a current game it does nothing.
void GameStage::end()
{
    if (Manager && Manager->hasCurrentMinigame())
        Manager->destroyCurrentMinigame();
}

// Returns the process to the folder it was in before openDevice; enter goes back to the
// application folder. Both ignore errors.
void GameStage::leave()
{
    std::error_code ignored;
    if (!m_Outside.empty())
        std::filesystem::current_path(m_Outside, ignored);
}

void GameStage::enter()
{
    std::error_code ignored;
    std::filesystem::current_path(m_AppDir, ignored);
}

// Touches take the current tick as their time, so a press and a drag with no frame between them
// carry the same stamp.
void GameStage::press(int x, int y)
{
    touchAt(0, x, y, static_cast<long>(m_Tick));
}

void GameStage::drag(int x, int y)
{
    touchAt(2, x, y, static_cast<long>(m_Tick));
}

void GameStage::lift()
{
    liftTouch(static_cast<long>(m_Tick));
}

void GameStage::tilt(float x, float y, float z)
{
    tiltTo(x, y, z);
}

// Projects through the camera cameraAt placed last, so startRecipe or cameraAt has to come first.
viz::core::position2d<viz::s32> GameStage::screenOf(const viz::core::vector3df& point) const
{
    return Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point, m_Camera);
}

} // namespace test
