/*
 * Runs one cooking mini-game at a time, from the script catalogue to the recipe's final score.
 * Registered factories are offered to the scripts, the catalogue is read into m_AllMinigames, and
 * setupMinigames copies the records a recipe uses into m_Minigames. setupGameLoader then prepares
 * the script table "Game" and queues the loading steps, which end by creating the game and its
 * Director. After that, update drives the Director each frame until it reports the end and leaves
 * the result in m_Outcome. m_Current holds the running game's record, and uninit tears down
 * everything that belongs to it.
 */
#include "game/minigame/MinigameManager.h"

#include <cmath>
#include <cstring>

#include "engine/IReferenceCounted.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/Director.h"
#include "game/minigame/Minigame.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/RT.h"
#include "game/render/RenderPasses.h"
#include "game/scene/SceneUtilities.h"
#include "game/sound/SoundPlayer.h"
#include "swf/menufx/DavevuVA.h"

namespace
{

const char* const MinigameDir = "data2/RecipeAndMinigameScripts/minigames/";

//! One entry of the table "Creator". Scripts are handed the entry's address,
//! never a function, so a value they give back is only ever compared.
struct FactorySlot
{
    const char* name;
    MinigameManager::Factory factory;
};

// Scripts keep the addresses of these entries, so the table has static storage and a fixed size.
// Registration fills in a factory but adds no entries.
FactorySlot s_Factories[] = {
    {"Baking", nullptr},
    {"Saute", nullptr},
    {"Stirring", nullptr},
    {"Cut", nullptr},
    {"EggBreak", nullptr},
    {"Glaze", nullptr},
    {"Coating", nullptr},
    {"Grill", nullptr},
    {"MeltingButter", nullptr},
    {"Memorize", nullptr},
    {"Peeling", nullptr},
    {"KneadingAndRollingDough", nullptr},
    {"VerticalOrder", nullptr},
    {"Seasoning", nullptr},
    {"Mixing", nullptr},
    {"Flambe", nullptr},
    {"DeepFry", nullptr},
    {"Boiling", nullptr},
    {"FillingAndSeasoning", nullptr},
    {"Pouring", nullptr},
};

//! The registered factory that the script's "Creator" value stands for; null for any value
//! initMinigames did not hand out.
MinigameManager::Factory findFactory(const void* creator)
{
    // The script's value is compared but not dereferenced, so an arbitrary pointer simply matches
    // nothing. An entry whose factory is still null also yields null.
    for (const FactorySlot& slot : s_Factories) {
        if (creator == &slot)
            return slot.factory;
    }
    return nullptr;
}

//! Whether the factory is one of the registered ones.
bool isFactory(MinigameManager::Factory factory)
{
    // Has to come first: entries without a factory hold null and would otherwise match a null
    // argument.
    if (!factory)
        return false;
    for (const FactorySlot& slot : s_Factories) {
        if (slot.factory == factory)
            return true;
    }
    return false;
}

Application* hub()
{
    return Application::GetInstance();
}

const MinigameInformation& freshRecord()
{
    // Static, so that lookups which find nothing can still return a reference that stays valid.
    static const MinigameInformation fresh;
    return fresh;
}

//! The first record of that name; null for none or a null name.
template <class List> auto findByName(List& list, const char* name) -> decltype(&list[0])
{
    // Comparing a std::string with a null pointer is undefined, so a null name is answered before
    // the loop.
    if (!name)
        return nullptr;
    for (auto& info : list) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

RecipeInformation& currentRecipe()
{
    static RecipeInformation none;
    RecipeManager* recipes = hub()->m_Recipes;
    if (recipes)
        return recipes->getCurrentRecipe();
    // Blanked on each call, so that a write made through the returned reference without a recipe
    // manager, such as a score, does not show up in the next call.
    none = RecipeInformation();
    return none;
}

void addAssetToGame(lua_State* L, const char* key, const char* type, const char* file)
{
    lunaParam params[4];
    params[0].type = 4;
    params[0].value.string = key;
    params[1].type = 4;
    params[1].value.string = type;
    params[2].type = 4;
    params[2].value.string = file;
    // No count is passed with the array; the type -1 in the last entry closes the list.
    params[3].type = -1;
    lunaCallv(L, "AddAssetToGame", params, nullptr);
}

//! The kitchen scene directory of the level as an asset of "Game".
void addSceneAsset(lua_State* L, const char* key, const std::string& scene)
{
    char path[256];
    // A path that does not fit the buffer or is refused adds no asset.
    if (joinContentPath(path, sizeof(path), "data/gfx/3d/Kitchen/", scene.c_str()))
        addAssetToGame(L, key, "scene", path);
}

} // namespace

MinigameManager::~MinigameManager()
{
    // The running game goes first, while the textures the manager loaded still exist. Without a
    // running game this returns at once.
    uninit();
    UnloadTextures(this, nullptr);
}

// Fills the entry of that name, replacing an earlier factory. It has to happen before
// initMinigames, which hands the scripts only entries that have a factory by then.
bool MinigameManager::registerFactory(const char* name, Factory factory)
{
    for (FactorySlot& slot : s_Factories) {
        if (name && std::strcmp(slot.name, name) == 0) {
            slot.factory = factory;
            return true;
        }
    }
    gameLog("MinigameManager: no mini-game %s to register\n", name ? name : "(null)");
    return false;
}

std::vector<std::string> MinigameManager::factoryNames()
{
    std::vector<std::string> names;
    for (const FactorySlot& slot : s_Factories)
        names.push_back(slot.name);
    return names;
}

// Catalogue records collected earlier keep their copied function pointer, but isFactory no longer
// finds it, so changeToGame refuses to start them until the factory is registered again.
void MinigameManager::resetFactories()
{
    for (FactorySlot& slot : s_Factories)
        slot.factory = nullptr;
}

void MinigameManager::initMinigames()
{
    lua_State* L = hub()->m_Script;
    if (!L)
        return;
    for (FactorySlot& slot : s_Factories) {
        if (!slot.factory)
            continue;
        const std::string path = std::string("Creator.") + slot.name;
        // Set before any catalogue script runs, because those scripts refer to these values in
        // their "Creator" field. collectGames reads the field back with the same type, 2.
        lunaSet(L, path.c_str(), 2, &slot);
    }
    lunaRequire(L, "data2/RecipeAndMinigameScripts/minigames");
    collectGames();
}

void MinigameManager::collectGames()
{
    lua_State* L = hub()->m_Script;
    if (!L)
        return;
    loadScriptFile(L, MinigameDir, "AllGames");
    // The names first: a catalogue script must not run inside the iteration.
    for (const std::string& name : scriptTexts(L, "AllGames")) {
        loadScriptFile(L, MinigameDir, name);
        MinigameInformation info;
        info.name = name;
        info.icon = scriptText(L, name.c_str(), "Icon");
        info.title = scriptText(L, name.c_str(), "Title");
        info.description = scriptText(L, name.c_str(), "Description");
        info.script = scriptText(L, name.c_str(), "Script");
        info.tutorial = scriptText(L, name.c_str(), "Tutorial");
        void* creator = nullptr;
        lunaGetField(L, name.c_str(), "Creator", 2, &creator);
        info.creator = findFactory(creator);
        if (!info.creator)
            gameLog("MinigameManager: %s has no factory of the table Creator\n", name.c_str());
        // A record without a factory is stored all the same: its texts stay available, and
        // changeToGame is the place that refuses to start it.
        m_AllMinigames.push_back(info);
    }
}

const std::vector<MinigameInformation>& MinigameManager::getAllMinigames() const
{
    // Reads the catalogue on first use if initMinigames has not filled it. An empty result is not
    // remembered, so the next call tries again.
    if (m_AllMinigames.empty())
        const_cast<MinigameManager*>(this)->collectGames();
    return m_AllMinigames;
}

const MinigameInformation& MinigameManager::getBasicInformation(const std::string& name) const
{
    const MinigameInformation* info = findByName(m_AllMinigames, name.c_str());
    return info ? *info : freshRecord();
}

// Appends one record for each name, in the recipe's order. For a recipe R with the mini-games A
// and B, the records get index 0 with id "A@R" and index 1 with id "B@R". isLastOfRecipe depends
// on this numbering.
void MinigameManager::setupMinigames(const RecipeInformation& recipe)
{
    for (size_t i = 0; i < recipe.minigames.size(); ++i) {
        const std::string& name = recipe.minigames[i];
        // A copy, so that the index, id, rank and points of this recipe do not touch the
        // catalogue.
        MinigameInformation info = getBasicInformation(name);
        if (info.name.empty()) {
            // Kept in its place, so that the last record stays the last; it
            // cannot start without a factory.
            gameLog("MinigameManager: %s of the recipe %s is not in the catalogue\n", name.c_str(),
                    recipe.name.c_str());
            info.name = name;
        }
        info.index = static_cast<int>(i);
        info.id = name + "@" + recipe.name;
        m_Minigames.push_back(info);
    }
}

const MinigameInformation& MinigameManager::getMinigame(const char* name) const
{
    const MinigameInformation* info = findByName(m_Minigames, name);
    return info ? *info : freshRecord();
}

void MinigameManager::setRank(const char* name, int rank)
{
    if (MinigameInformation* info = findByName(m_Minigames, name))
        info->rank = rank;
    else
        gameLog("MinigameManager: no mini-game %s to rank\n", name ? name : "(null)");
}

// A null name means a restart of the current mini-game. The loader receives its steps in running
// order: clean up, scenes, other assets, creating the game, optimizing the scene.
void MinigameManager::setupGameLoader(const char* name, Loader* loader)
{
    // "Try this recipe again?" and every other road back after the recipe's
    // end start it over; a restart only plays its mini-game again.
    if (name && m_Outcome == 4)
        beginRecipeRun();
    // A copy: changeToGame replaces the record the current name lives in.
    const std::string game = name ? std::string(name) : m_Current.name;
    // Fills "Game.Resources", which the loop below walks, so it must come before the assets are
    // queued.
    changeToGame(game.c_str());
    if (!loader)
        return;
    // Queued ahead of the assets, since it removes all game objects and would otherwise throw away
    // what was just loaded.
    loader->addExternal("CleanUp", CleanUp, this);
    lua_State* L = hub()->m_Script;
    if (m_CanStart && L) {
        // The assets are kept by key, in no order: the scene comes first.
        for (const bool scenes : {true, false}) {
            forEachSubTable(L, "Game.Resources", [&](const char* table) {
                const char* type = lunaGetString(L, table, "Type");
                const char* file = lunaGetString(L, table, "Name");
                // The first pass accepts only entries whose type is "scene", the second only the
                // rest, so each usable entry is queued once.
                if (type && file && (std::strcmp(type, "scene") == 0) == scenes)
                    loader->addAsset(type, file);
            });
        }
    }
    // Queued even when the game cannot start. spawnMinigame then refuses, no Director exists, and
    // the first update ends the run as a quit instead of leaving it hanging.
    loader->addExternal("InitializeGame", InitializeGame, this);
    loader->addExternal("OptimizeScene", OptimizeScene, this);
}

void MinigameManager::changeToGame(const char* name)
{
    // Stays false on every early return below, so that a half-prepared game is not created; it
    // turns true only as the last step.
    m_CanStart = false;
    // The record below replaces the running game's: that game ends first.
    uninit();
    const MinigameInformation& record = getMinigame(name);
    // The blank record for an unknown name is recognised by its negative index. The requested name
    // is kept in m_Current for later messages.
    if (record.index < 0) {
        gameLog("MinigameManager: %s is not a mini-game of the recipe\n", name ? name : "(null)");
        m_Current = MinigameInformation();
        m_Current.name = name ? name : "";
        return;
    }
    m_Current = record;
    RecipeInformation& recipe = currentRecipe();
    // An entry with an empty ingredient list is enough; only a missing entry stops the game.
    if (recipe.ingredients.find(m_Current.name) == recipe.ingredients.end()) {
        gameLog("MinigameManager: the recipe %s has no ingredients for %s\n", recipe.name.c_str(),
                m_Current.name.c_str());
        return;
    }
    if (!isFactory(m_Current.creator)) {
        gameLog("MinigameManager: %s has no factory of the table Creator\n",
                m_Current.name.c_str());
        return;
    }
    lua_State* L = hub()->m_Script;
    if (!L)
        return;
    // The order matters: setupScript replaces the table "Game", the scene and ingredient assets
    // are added to the new table, and the game's own script runs last, when they are all there.
    setupScript();
    if (const Levels* levels = hub()->m_Levels) {
        addSceneAsset(L, "Scene", levels->getCurrentLevel().scene);
        addSceneAsset(L, "BBQScene", levels->getCurrentLevel().bbqScene);
    }
    setupResources(recipe);
    setupGame();
    m_CanStart = true;
}

void MinigameManager::setupScript()
{
    lua_State* L = hub()->m_Script;
    if (!L)
        return;
    // Set field by field: no script text is ever made from content.
    lunaSet(L, "Game", 5, nullptr);
    lunaSet(L, "Game.Name", 4, const_cast<char*>(m_Current.name.c_str()));
    const RecipeInformation& recipe = currentRecipe();
    const auto config = recipe.config.find(m_Current.name);
    // Without a config for this mini-game the field stays unset, because the table was made anew
    // above.
    if (config != recipe.config.end())
        lunaSet(L, "Game.Config", 5, const_cast<char*>(config->second.c_str()));
}

void MinigameManager::setupResources(const RecipeInformation& recipe)
{
    lua_State* L = hub()->m_Script;
    const auto ingredients = recipe.ingredients.find(m_Current.name);
    if (!L || ingredients == recipe.ingredients.end())
        return;
    for (const RecipeIngredient& ingredient : ingredients->second)
        addAssetToGame(L, ingredient.key.c_str(), ingredient.type.c_str(), ingredient.name.c_str());
}

void MinigameManager::setupGame()
{
    lua_State* L = hub()->m_Script;
    if (!L)
        return;
    loadScriptFile(L, MinigameDir, m_Current.script);
    lunaCallv(L, "CheckBBQGame", nullptr, nullptr);
}

void MinigameManager::CleanUp(void*, const char*)
{
    Application* app = hub();
    if (app->m_Menus)
        app->m_Menus->unloadAllMenuTextures(1);
    if (app->m_GameObjects)
        app->m_GameObjects->removeAll();
    DavevuVA::ClearGlyphTextureCaches(nullptr);
}

void MinigameManager::InitializeGame(void* userData, const char*)
{
    auto* manager = static_cast<MinigameManager*>(userData);
    if (!manager)
        return;
    if (SoundPlayer* sound = hub()->m_SoundPlayer)
        sound->ReleaseSFXNotOfterUsed();
    // Clears the previous run's result before init, so that only this run's update can set it.
    manager->m_Outcome = 0;
    EnableAutorotate(false);
    EnableMultiTouch(true);
    manager->init();
    manager->m_ScoreShowing = false;
}

// Runs after InitializeGame, so it works on the world as the started mini-game has left it.
void MinigameManager::OptimizeScene(void*, const char*)
{
    if (GameObjectManager* objects = hub()->m_GameObjects) {
        if (viz::scene::ISceneNode* world = objects->getWorldNode())
            OptimizeDynamic(world);
    }
}

void MinigameManager::init()
{
    if (!spawnMinigame())
        return;
    Application* app = hub();
    Minigame* game = m_Current.instance;
    if (app->m_TouchScreen)
        app->m_TouchScreen->registerListener(game);
    if (app->m_GameObjects)
        app->m_GameObjects->addLoadedObjectToWorld();
    if (app->m_HUD)
        app->m_HUD->initializeWidgetsForGame(game);
    // Comes last because the script's init may rely on the touch listener, the world objects and
    // the HUD set up above. On failure the listener stays registered until uninit removes it.
    if (game->init() < 0) {
        // Without a director the next update ends the run as a quit; the
        // game goes with destroyCurrentMinigame, as after any run.
        gameLog("MinigameManager: %s refused to start\n", m_Current.name.c_str());
        // The manager owns the Director and the game only borrows it, so the game's pointer is
        // cleared before the object is deleted.
        game->m_Director = nullptr;
        delete m_Director;
        m_Director = nullptr;
        return;
    }
    effects::normalRender();
    gameDebug("--------------MinigameManager::init() : %s\n", m_Current.name.c_str());
    m_IGMTutorial = false;
}

// Creates the game from m_Current, then gives it its scene, transforms, camera and Director.
// Returns false, with neither instance nor Director left, when the game may not start or the
// factory makes nothing.
bool MinigameManager::spawnMinigame()
{
    // A touch listener must not outlive its mini-game.
    if (m_Current.instance && hub()->m_TouchScreen)
        hub()->m_TouchScreen->unregisterListener(m_Current.instance);
    delete m_Current.instance;
    m_Current.instance = nullptr;
    delete m_Director;
    m_Director = nullptr;
    if (!m_CanStart) {
        gameLog("MinigameManager: %s is not started\n", m_Current.name.c_str());
        return false;
    }
    Minigame* game = m_Current.creator();
    if (!game) {
        gameLog("MinigameManager: the factory of %s made nothing\n", m_Current.name.c_str());
        return false;
    }
    m_Current.instance = game;
    game->m_HasEnding = isLastOfRecipe();
    // Copied after the instance is set, so the game's own record also carries that pointer.
    game->m_Info = m_Current;

    Application* app = hub();
    lua_State* L = app->m_Script;
    if (GameObjectManager* objects = app->m_GameObjects) {
        game->m_Scene = objects->getScene();
        if (!Loki::GetImpl(game->m_Scene))
            gameLog("MinigameManager: %s has no scene\n", m_Current.name.c_str());
        game->m_WorldCenter =
            objects->setupWorldCenter(L ? lunaGetString(L, "Game.Position") : nullptr);
        if (viz::scene::ISceneNode* world = objects->getWorldNode()) {
            game->m_WorldTransform = world->getAbsoluteTransformation();
            // The inverse takes world points into the game's own frame, as getActiveCameraLine
            // does with a pick segment.
            game->m_WorldTransform.getInverse(game->m_InvWorldTransform);
        }
    }

    viz::scene::ISceneManager* smgr = app->sceneManager();
    if (smgr) {
        const char* cameraName = L ? lunaGetString(L, "Game.Camera") : nullptr;
        viz::scene::ICameraSceneNode* camera = nullptr;
        if (cameraName && Loki::GetImpl(game->m_Scene)) {
            camera = findSubObjectCamera(game->m_Scene, cameraName);
            if (!camera)
                gameLog("MinigameManager: no camera %s in the scene\n", cameraName);
        }
        // Used when the script names no camera or the scene lacks it. Some camera has to be
        // active, since cameraRay returns only zeros without one.
        if (!camera)
            camera = smgr->addCameraSceneNodeFPS(nullptr, 100.f, 500.f, -1, nullptr, 0, false, 0.f);
        smgr->setActiveCamera(camera);
    }

    m_Director = new Director();
    game->m_Director = m_Director;
    // Last, so that the scenario is built on a game that already has its record, scene, transforms
    // and Director.
    game->setupScenario(m_Director);
    return true;
}

// Ends the running game; a second call finds no instance and returns. changeToGame,
// destroyCurrentMinigame and the destructor all rely on that.
void MinigameManager::uninit()
{
    Minigame* game = m_Current.instance;
    if (!game)
        return;
    Application* app = hub();
    if (app->m_TouchScreen)
        app->m_TouchScreen->unregisterListener(game);
    // Needs the script table "Game" for its script call, so it must run before that table is set
    // to nil below. The game is deleted before the objects its handles refer to are removed.
    game->uninit();
    delete game;
    m_Current.instance = nullptr;
    if (app->m_HUD)
        app->m_HUD->unloadAllHuds();
    if (app->m_GameObjects)
        app->m_GameObjects->removeAll();
    if (app->m_Menus)
        app->m_Menus->unloadAllMenus(2);
    if (app->m_Script)
        lunaLoads(app->m_Script, "Game = nil");
    // Deleted after the game, which held a pointer to it.
    delete m_Director;
    m_Director = nullptr;
}

bool MinigameManager::update(long dt)
{
    Application* app = hub();
    if (!m_Asleep && !m_Director) {
        // Nothing was started (the mini-game was refused): the run ends as a quit.
        m_Outcome = 2;
        return true;
    }
    // While asleep the Director is not touched and over stays false. The code after the return
    // below may therefore use m_Director without another check.
    const bool over = !m_Asleep && m_Director->update(dt);
    // Objects and HUD are updated while asleep too, and once more in the frame that ends the run.
    if (app->m_GameObjects)
        app->m_GameObjects->update(dt);
    if (app->m_HUD)
        app->m_HUD->update(dt);
    if (!over)
        return false;

    // Outcomes set here: 1 restart, 2 quit, 3 finished with more mini-games to come, 4 recipe
    // finished. Quit wins when both were requested.
    const bool quit = m_Director->didUserRequestQuit();
    if (quit || m_Director->didUseRequestRestart()) {
        // Confirmed while the ending ran, the run still took its picture: nobody shows it.
        if (m_Current.capturedScreen) {
            m_Current.capturedScreen->drop();
            m_Current.capturedScreen = nullptr;
        }
        m_Outcome = quit ? 2 : 1;
        return true;
    }
    if (!isLastOfRecipe()) {
        m_Outcome = 3;
    } else {
        // The recipe receives the picture before the drop below gives up this record's own
        // reference.
        viz::exchangeReference(currentRecipe().capturedScreen, m_Current.capturedScreen);
        m_Outcome = 4;
    }
    if (m_Current.capturedScreen) {
        effects::renderOnlyTexture(m_Current.capturedScreen);
        m_Current.capturedScreen->drop();
        m_Current.capturedScreen = nullptr;
    }
    return true;
}

void MinigameManager::destroyCurrentMinigame()
{
    if (SoundPlayer* sound = hub()->m_SoundPlayer) {
        // Playing sounds are stopped before their data is released. The two calls at the end undo
        // the rotation and multi-touch settings made by InitializeGame.
        sound->StopAll();
        sound->ReleaseSFXNotOfterUsed();
    }
    uninit();
    EnableAutorotate(true);
    EnableMultiTouch(false);
}

void MinigameManager::preDraw()
{
    if (m_Current.instance)
        m_Current.instance->preDraw();
}

void MinigameManager::draw()
{
    if (MenuHUDWidgets* hud = hub()->m_HUD)
        hud->draw();
}

void MinigameManager::onSleep()
{
    Minigame* game = m_Current.instance;
    // Checks the game's own flag, so that repeated sleep calls reach the game once until onWakeup
    // clears it.
    if (game && !game->m_Asleep) {
        game->m_Asleep = true;
        game->onSleep();
    }
}

void MinigameManager::onWakeup()
{
    Minigame* game = m_Current.instance;
    if (game && game->m_Asleep) {
        game->m_Asleep = false;
        game->onWakeup();
    }
}

// The game is notified first, then the Director records the request. Nothing is torn down here:
// update reads the request once the Director reports the end.
void MinigameManager::requestQuit()
{
    if (m_Current.instance)
        m_Current.instance->notifyQuit();
    if (m_Director)
        m_Director->requestQuit();
}

void MinigameManager::requestRestart()
{
    if (m_Current.instance)
        m_Current.instance->notifyRestart();
    if (m_Director)
        m_Director->requestRestart();
}

void MinigameManager::captuerScene()
{
    // The reference is held in the record until update drops it at the end of the run.
    m_Current.capturedScreen = RT::captureScene("FinalScreen");
}

void MinigameManager::computeMinigameScore()
{
    const Minigame* game = m_Current.instance;
    RecipeManager* recipes = hub()->m_Recipes;
    if (!game || !recipes)
        return;
    const MinigameScore& score = game->m_Score;
    // 4 great, 2 good and 1 bad give 200 + 60 + 10 = 270 points.
    const int points = 50 * score.m_Great + 30 * score.m_Good + 10 * score.m_Bad;
    // A mini-game played again in the run counts once, with its last points.
    int counted = 0;
    if (MinigameInformation* record = findByName(m_Minigames, m_Current.name.c_str())) {
        counted = record->points;
        record->points = points;
    }
    // Adds only the difference. After 270 points, a replay worth 300 adds 30 and one worth 250
    // takes 20 away.
    recipes->addScoreToCurrentRecipe(points - counted);
}

// Record points and recipe score have to be cleared together. If a record kept 270 while the score
// was 0, playing for 270 again would add nothing.
void MinigameManager::beginRecipeRun()
{
    for (MinigameInformation& record : m_Minigames) {
        record.rank = 0;
        record.points = 0;
    }
    currentRecipe().score = 0;
}

bool MinigameManager::isLastOfRecipe() const
{
    // Compares positions within the recipe: with three mini-games only index 2 qualifies. An empty
    // recipe has no last one.
    return !m_Minigames.empty() && m_Current.index == m_Minigames.back().index;
}

int MinigameManager::getAverageRank() const
{
    const RecipeManager* recipes = hub()->m_Recipes;
    if (recipes && recipes->isCheating())
        return 3;
    // Avoids a division by zero below.
    if (m_Minigames.empty())
        return 0;
    int sum = 0;
    for (const MinigameInformation& info : m_Minigames)
        sum += info.rank;
    const float mean = static_cast<float>(sum) / static_cast<float>(m_Minigames.size());
    // Rounds halves up: ranks 3 and 2 average 2.5 and give 3, while 3, 2 and 2 average 2.33 and
    // give 2. A mini-game not yet ranked in the run counts as 0.
    return static_cast<int>(std::floor(mean + 0.5f));
}

void MinigameManager::UnloadTextures(void* userData, const char*)
{
    auto* manager = static_cast<MinigameManager*>(userData);
    if (!manager)
        return;
    if (viz::video::IVideoDriver* driver = hub()->videoDriver()) {
        for (viz::video::ITexture* texture : manager->m_LoadedTextures)
            driver->removeTexture(texture);
    }
    // Cleared even without a driver, so a later call does not try to remove the same textures
    // again.
    manager->m_LoadedTextures.clear();
}
