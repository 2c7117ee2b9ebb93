/*
 * Checks the game's content by loading it with the game's own classes and returns the faults as
 * lines of text. ContentCheck::run makes the folder's path absolute and runs one CCheck, whose
 * CServices member first fills the application's hub with services over that folder. The check
 * then goes from the mini-game catalogue to levels, their recipes and the recipes' games, and ends
 * with the movies and alerts, which come last because the movies need texts gathered on the way.
 * The steps share the hub's managers and its Lua state, so each selects its level, recipe or game
 * before reading, and clears up for the next. A fault is recorded and the walk goes on where it
 * can.
 */
#include "tests/contentcheck/ContentCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdlib.h>

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/io/IFileSystem.h"
#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ITimelineController.h"
#include "engine/video/EDriverTypes.h"
#include "engine/video/IVideoDriver.h"
#include "engine/viz.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/io/FileSystemIPhone.h"
#include "game/lua/luna.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/minigame/MinigameManager.h"
#include "game/objects/GameObjectManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/sound/SoundFile.h"
#include "game/text/StringManager.h"
#include "swf/base/bq_file.h"
#include "swf/base/file_hooks.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/player.h"
#include "swf/text/glyph_provider.h"
#include "tests/contentcheck/AlertCheck.h"
#include "tests/contentcheck/MovieCheck.h"

namespace fs = std::filesystem;

namespace test
{

namespace
{

const size_t LevelCount = 5, RecipesPerLevel = 5;
// These folders are relative to the application folder and end with a slash, because names are
// appended to them directly.
const char* const LevelScripts = "data2/Levels/";
const char* const RecipeScripts = "data2/RecipeAndMinigameScripts/recipes/";
const char* const GameScripts = "data2/RecipeAndMinigameScripts/minigames/";
const char* const Kitchens = "data/gfx/3d/Kitchen/";
const char* const Icons = "data3/gfx/2d/Shared/Textures/";
// The shortest intro clip accepted, in milliseconds; a clip of exactly 2000 passes.
const int MinIntro = 2000;
//! The mini-games that rank nothing; every other can reach rank 3.
const char* const Unranked[] = {"Seasoning"};

// Registered under each factory name, so that catalogue entries can be tested for a creator
// although a call to it makes no game.
Minigame* standIn()
{
    return nullptr;
}

//! The game's own file hook, over the application folder g_SourcePath
//! (here the folder checked): movies below "data2/", fonts in "fonts/".
swfplayer::bq_file* openFile(const char* path)
{
    void* file = fs_open_func(path, "rb");
    if (!file)
        return nullptr;
    // The opened handle goes in together with the functions that read, seek and close it, so it
    // must not be closed here.
    return new swfplayer::bq_file(file, fs_read_func, fs_write_func, fs_seek_func,
                                  fs_seek_to_end_func, fs_tell_func, fs_get_eof_func,
                                  fs_close_func);
}

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

std::string lower(std::string s)
{
    // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
    // be. Bytes are changed one by one, so this suits comparing names, not text in general.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

//! The game's services over the application directory, set up as its
//! start-up sets them up, and put back when the check ends.
class CServices
{
public:
    // Global state is saved before it is changed. If no device can be made the constructor returns
    // early, but the object still counts as built, so the destructor runs and puts back what was
    // changed until then; CCheck::run looks for the missing device.
    explicit CServices(const std::string& dir) : Dir(dir)
    {
        // The copy takes the size of the saved buffer, here and on the way back, so g_SourcePath
        // must hold at least 1024 bytes.
        std::memcpy(SavedSourcePath, g_SourcePath, sizeof(SavedSourcePath));
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", Dir.c_str());
        // mkdtemp writes the final name over the six X in place, so it needs the string's own
        // buffer. If it fails, SaveDir stays empty and the destructor deletes nothing.
        std::string pattern = (fs::temp_directory_path() / "contentcheck_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            SaveDir = pattern + "/";
        setUserDataPath(SaveDir.c_str());

        Application* hub = Application::GetInstance();
        hub->reset();
        MinigameManager::resetFactories();
        for (const std::string& name : MinigameManager::factoryNames())
            MinigameManager::registerFactory(name.c_str(), standIn);

        // The OpenGL ES driver over the caller's context, so that images
        // become textures as in the game.
        viz::SViriroreCreationParameters params;
        params.DriverType = viz::video::EDT_OGLES1;
        // Loads that fail are expected here and reported as faults, so the engine's own log is
        // silenced until the destructor restores this level.
        SavedLogLevel = viz::os::Printer::getLogLevel();
        viz::os::Printer::setLogLevel(viz::ELL_NONE);
        Device = viz::createDeviceEx(params);
        if (!Device)
            return;
        viz::io::IFileSystem* files = Device->getFileSystem();
        files->changeWorkingDirectoryTo(Dir.c_str());
        for (const char* pak : {"data.pak", "data3.pak"})
            files->addZipFileArchive((Dir + pak).c_str(), true, false);

        hub->m_Device = Device;
        hub->m_FileSystem =
            new FileSystemIPhone(Dir.c_str(), (Dir + "data2/").c_str(), SaveDir.c_str());
        // Without a script state the set-up still goes on, and CCheck::run then stops with a
        // single fault. The module paths are set before the configuration is loaded, so that
        // modules it asks for can be found.
        hub->m_Script = lunaCreate(nullptr);
        if (hub->m_Script) {
            lunaSetModulePath(hub->m_Script, extractPath("."));
            lunaAddModulePath(hub->m_Script, extractPath("data2/RecipeAndMinigameScripts/tca"));
            lunaLoad(hub->m_Script, extractPath("data2/config/config.L"));
        }
        hub->m_Settings = new GameSetting();
        hub->m_Settings->open();
        hub->m_Strings = new StringManager();
        // Works on the device's scene manager, so the device has to outlive it; the destructor
        // keeps to that order.
        hub->m_GameObjects = new GameObjectManager(Device->getSceneManager());
        hub->m_Levels = new Levels();
        hub->m_Recipes = new RecipeManager();
        hub->m_Minigames = new MinigameManager();
        initializeMenuLayer(Device->getVideoDriver());
        // Movies and fonts are found as the game finds them.
        swfplayer::register_file_opener_callback(openFile);
        swfplayer::register_fontfile_callback(get_fontfile);
        hub->m_HUD = new MenuHUDWidgets();
    }
    ~CServices()
    {
        // The hub's services go first, because they were built over the device's scene manager and
        // driver, which are released further down.
        Application* hub = Application::GetInstance();
        hub->reset();
        DavevuVA::Finalize();
        swfplayer::register_file_opener_callback(nullptr);
        swfplayer::register_fontfile_callback(nullptr);
        setSwfTextureDriver(nullptr);
        MenuHUDWidgets::resetStatics();
        MinigameManager::resetFactories();
        if (Device) {
            // The scene is emptied while the device still stands; drop then gives back the
            // reference that createDeviceEx handed out.
            Device->getSceneManager()->getRootSceneNode()->removeAll();
            Device->drop();
        }
        // Restored only after the device is gone, so that messages from its end are silenced too.
        viz::os::Printer::setLogLevel(SavedLogLevel);
        setUserDataPath(nullptr);
        std::memcpy(g_SourcePath, SavedSourcePath, sizeof(SavedSourcePath));
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor. A save folder that cannot be deleted is left behind silently.
        std::error_code ignored;
        if (!SaveDir.empty())
            fs::remove_all(SaveDir, ignored);
    }

    // Dir ends with a slash, as ContentCheck::run sees to; file names are appended to it as they
    // are. SaveDir is empty when no temporary folder could be made.
    std::string Dir, SaveDir;
    viz::ViriroreDevice* Device = nullptr;
    char SavedSourcePath[1024];
    viz::ELOG_LEVEL SavedLogLevel = viz::ELL_INFORMATION;
};

// One object serves one check: the recipes, texts and faults it gathers are added to and not
// cleared, so a second run on it would count the first one's findings as well.
class CCheck
{
public:
    explicit CCheck(const std::string& dir) : S(dir), Hub(*Application::GetInstance()) {}

    std::vector<std::string> run()
    {
        // Everything below uses the device or the script state without asking again, so this test
        // has to stay first.
        if (!S.Device || !Hub.m_Script) {
            fault("", "", "the game's services cannot start over " + S.Dir);
            return lines();
        }
        // The three lists are read before anything is checked: the catalogue check goes through
        // the mini-games, and each level's check sets up recipes by name.
        Hub.m_Levels->initLevels("data2/Levels");
        Hub.m_Recipes->initRecipes();
        Hub.m_Minigames->initMinigames();
        checkCatalogue();
        const std::vector<LevelInformation>& levels = Hub.m_Levels->getLevelList();
        if (levels.size() != LevelCount)
            fault(std::string(LevelScripts) + "init.L", "Levels",
                  std::to_string(levels.size()) + " levels, not " + std::to_string(LevelCount));
        // Levels are numbered from 1 in names and messages, hence i + 1.
        for (size_t i = 0; i < levels.size(); ++i)
            checkLevel(levels[i], i + 1);
        // Needs the recipes of all levels, which checkRecipe records, so it cannot run before the
        // loop above is done.
        checkFirst();
        // The texts handed over are those that the catalogue, level and recipe checks have
        // collected by now; moved further up, this would get an incomplete set.
        MovieCheck::run(S.Dir, Texts,
                        [this](const std::string& movie, const std::string& item,
                               const std::string& what) { fault(movie, item, what); });
        AlertCheck::run(S.Dir, S.Device->getGUIEnvironment(),
                        [this](const std::string& file, const std::string& key,
                               const std::string& what) { fault(file, key, what); });
        return lines();
    }

private:
    //! A fault; the same fault in several scenes is one line naming them.
    void fault(const std::string& script, const std::string& key, const std::string& what,
               const std::string& scene = std::string())
    {
        // The scene is not part of this line, so the same finding in a second scene leads to the
        // same entry. Empty parts vanish with their colon: without script and key only the message
        // is left.
        const std::string line =
            (script.empty() ? "" : script + ": ") + (key.empty() ? "" : key + ": ") + what;
        auto it = Faults.find(line);
        if (it == Faults.end()) {
            // The map sorts by text, so the order in which faults were first found is kept apart
            // in this list.
            Order.push_back(line);
            it = Faults.emplace(line, std::vector<std::string>()).first;
        }
        // A fault without a scene adds none, and a scene already named is not named twice.
        if (!scene.empty() &&
            std::find(it->second.begin(), it->second.end(), scene) == it->second.end())
            it->second.push_back(scene);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const std::string& line : Order) {
            std::string text = line;
            const std::vector<std::string>& scenes = Faults.at(line);
            // Scenes A and B turn the line into the line followed by " in A, B"; with no scenes it
            // stays as it is.
            for (size_t i = 0; i < scenes.size(); ++i)
                text += (i == 0 ? " in " : ", ") + scenes[i];
            out.push_back(text);
        }
        return out;
    }

    //! Whether a text key has a text in each of the six languages.
    void text(const std::string& script, const std::string& key, const std::string& name)
    {
        if (name.empty()) {
            fault(script, key, "missing");
            return;
        }
        // The packs are walked by number, so the languages must lie without gaps between EN and
        // SP. The first language without the text ends the walk, giving at most one fault a call,
        // and the pack tried last stays selected.
        for (int pack = StringManager::EN; pack <= StringManager::SP; ++pack) {
            Hub.m_Strings->switchPack(static_cast<StringManager::LanguagePack>(pack));
            const char* value = Hub.m_Strings->getStringURI(name.c_str());
            // An empty text counts as missing, just like an unknown key.
            if (!value || !value[0]) {
                fault(script, key, "no text " + name + " in language " + std::to_string(pack));
                return;
            }
        }
    }

    void icon(const std::string& script, const std::string& key, const std::string& name)
    {
        // An empty name is not looked up and ends in the same fault as an image that does not
        // load. A texture that did load is removed again at once, so the icons do not pile up in
        // the driver.
        viz::video::IVideoDriver* driver = Hub.videoDriver();
        viz::video::ITexture* texture =
            name.empty() ? nullptr : driver->getTexture((Icons + name).c_str());
        if (!texture)
            fault(script, key, "no image " + std::string(Icons) + name);
        else
            driver->removeTexture(texture);
    }

    void tune(const std::string& script, const std::string& key, const std::string& name)
    {
        // The name must first be a known sound; only then is its number used to find the file, so
        // a negative one never reaches getSoundString. The file is decoded in full, since one that
        // exists may still be broken or hold no samples.
        const int id = SND::getSoundId(name.c_str());
        SSoundData data;
        if (id < 0)
            fault(script, key, "no sound " + quoted(name));
        else if (SoundFile::decode((S.Dir + SND::getSoundString(id)).c_str(), data) != 0 ||
                 data.Bytes.empty())
            fault(script, key, "no sound file " + std::string(SND::getSoundString(id)));
    }

    //! The current kitchen scene after the loader's steps; empty when none.
    GameObjectHandle scene() const { return Hub.m_GameObjects->getScene(); }

    //! The clip of that exact name in the object's timeline: its index, or
    //! -1 with the fault. A name equal to a clip's but for case is a fault
    //! too: the game would play that clip and then wait for ever for its end.
    int clip(const GameObjectHandle& object, const std::string& script, const std::string& key,
             const std::string& name, const std::string& where)
    {
        // An object without a timeline counts as having no clips and so ends in the last fault
        // below.
        viz::scene::ITimelineController* timeline = object->getTimeline();
        const int count = timeline ? timeline->getClipCount() : 0;
        for (int i = 0; i < count; ++i) {
            const char* clip = timeline->getClipName(i);
            if (clip && name == clip)
                return i;
        }
        // The second pass runs only when no clip matches exactly. In one single pass, a clip
        // "Intro" standing before "intro" would be reported although the right one exists.
        for (int i = 0; i < count; ++i) {
            const char* clip = timeline->getClipName(i);
            if (clip && lower(name) == lower(clip)) {
                fault(script, key, "clip " + quoted(name) + " differs in case from " + quoted(clip),
                      where);
                return -1;
            }
        }
        fault(script, key, "no clip " + quoted(name), where);
        return -1;
    }

    bool camera(const GameObjectHandle& scene, const std::string& name)
    {
        // The handle is tested before its node is touched, as the scene may have no such part. The
        // cast then tells a real camera from another node that carries the name.
        GameObjectHandle part = scene->getSubObject(name.c_str());
        return Loki::GetImpl(part) &&
               dynamic_cast<viz::scene::ICameraSceneNode*>(part->getRootNode()) != nullptr;
    }
    bool node(const GameObjectHandle& scene, const std::string& name)
    {
        // An empty name is answered here without a search, so a field left out of a script cannot
        // match a node that has no name.
        return !name.empty() && scene->getRootNode()->getSceneNodeFromName(name.c_str());
    }

    //! What the ending and the outro of every game need of a level's scene.
    void checkScene(const LevelInformation& level, const std::string& field, const std::string& dir)
    {
        const std::string script = LevelScripts + level.script + ".L";
        // Objects are removed before and after, so that neither an earlier scene can stand in for
        // this one nor this one for the next.
        Hub.m_GameObjects->removeAll();
        GameObjectHandle kitchen = Hub.m_GameObjects->setupScene((Kitchens + dir).c_str());
        // Without the scene each test below would fail as well, so one fault is enough and the
        // check stops.
        if (!Loki::GetImpl(kitchen)) {
            fault(script, field, "cannot load " + std::string(Kitchens) + dir + "/scene.bdae");
            return;
        }
        if (!camera(kitchen, "C_Screenshot-camera"))
            fault(script, field, "no camera C_Screenshot-camera", dir);
        if (!node(kitchen, "P_Screenshot"))
            fault(script, field, "no node P_Screenshot", dir);
        // Called for the fault it records; the index is of no use here.
        clip(kitchen, script, field, "intro", dir);
        Hub.m_GameObjects->removeAll();
    }

    void checkLevel(const LevelInformation& level, size_t number)
    {
        const std::string script = LevelScripts + level.script + ".L";
        const std::string index = "Levels[" + std::to_string(number) + "]";
        const std::string init = std::string(LevelScripts) + "init.L";
        // The third level in the list must be called "Level_3": the name follows from the
        // position.
        const std::string expected = "Level_" + std::to_string(number);
        if (level.name != expected)
            fault(init, index + ".Name", quoted(level.name) + ", not " + quoted(expected));
        text(init, index + ".Title", level.title);
        text(init, index + ".Description", level.description);
        // Collected even if the text was found missing above, so the lists keep one entry for each
        // level.
        Texts.LevelTitles.push_back(level.title);
        Texts.LevelDescriptions.push_back(level.description);
        tune(init, index + ".Music", level.music);
        tune(init, index + ".MusicShort", level.musicShort);
        checkScene(level, "Level.Scene", level.scene);
        checkScene(level, "Level.BBQScene", level.bbqScene);
        if (level.recipes.size() != RecipesPerLevel)
            fault(script, "Level.Recipes",
                  std::to_string(level.recipes.size()) + " recipes, not " +
                      std::to_string(RecipesPerLevel));

        // The level is selected before its recipes are set up, and each recipe before it is read,
        // because getCurrentRecipe answers for the recipe selected last.
        Hub.m_Levels->changeToLevel(level.name.c_str());
        Hub.m_Recipes->setupRecipes(level.recipes, true, "");
        for (const std::string& name : level.recipes) {
            Hub.m_Recipes->changeToRecipe(name.c_str());
            checkRecipe(Hub.m_Recipes->getCurrentRecipe(), level);
        }
    }

    void checkRecipe(const RecipeInformation& recipe, const LevelInformation& level)
    {
        const std::string script = RecipeScripts + recipe.name + ".L";
        // Such a recipe is left out of Recipes and of the collected texts, so it does not count as
        // opening with any game either.
        if (recipe.name.empty() || recipe.minigames.empty()) {
            fault(script, "Recipe.Minigames", "no mini-games");
            return;
        }
        icon(script, "Recipe.Icon", recipe.icon);
        text(script, "Recipe.Title", recipe.title);
        text(script, "Recipe.Description", recipe.description);
        text(script, "Recipe.IngredientContent", recipe.ingredientContent);
        text(script, "Recipe.IngredientDirection", recipe.ingredientDirection);
        // Kept for checkFirst, which looks at the first game of each list. A recipe used by two
        // levels takes one entry, as the name is the key.
        Recipes[recipe.name] = recipe.minigames;
        Texts.RecipeTitles.push_back(recipe.title);
        Texts.RecipeDescriptions.push_back(recipe.description);
        Texts.RecipeIngredients.push_back(recipe.ingredientContent);

        Hub.m_GameObjects->removeAll();
        GameObjectHandle dish = Hub.m_GameObjects->loadObject("endscene", recipe.endScene.c_str());
        if (!Loki::GetImpl(dish))
            fault(script, "Recipe.EndScene", "cannot load " + recipe.endScene);
        else
            clip(dish, script, "Recipe.EndSceneAnim", recipe.endSceneAnim, "");
        // The handle is let go before the objects are removed, so that it does not hold on to the
        // dish beyond that.
        dish = GameObjectHandle();
        Hub.m_GameObjects->removeAll();

        MinigameManager& games = *Hub.m_Minigames;
        // Games left from the recipe before are cleared, then this recipe's are set up; the rank
        // check sets ranks on them and must therefore come after. The clearing at the end also
        // discards those ranks.
        games.clearMinigames();
        games.setupMinigames(recipe);
        checkRank(recipe);
        for (const std::string& game : recipe.minigames)
            checkGame(recipe, game, level);
        games.clearMinigames();
    }

    //! Where a loader step came from: the level's scene, an ingredient of
    //! the recipe, or the play script's own resources.
    void origin(const RecipeInformation& recipe, const std::string& game,
                const LevelInformation& level, const std::pair<std::string, std::string>& step,
                const std::string& play, std::string& script, std::string& key)
    {
        const std::string levelScript = LevelScripts + level.script + ".L";
        // The first match wins, so a level that uses one folder for both its scenes is reported
        // under Level.Scene. The comparison is on the whole path, folder included.
        if (step.second == Kitchens + level.scene) {
            script = levelScript;
            key = "Level.Scene";
            return;
        }
        if (step.second == Kitchens + level.bbqScene) {
            script = levelScript;
            key = "Level.BBQScene";
            return;
        }
        const auto ingredients = recipe.ingredients.find(game);
        if (ingredients != recipe.ingredients.end()) {
            for (const RecipeIngredient& i : ingredients->second) {
                // Type and name must both agree, as a name alone could belong to another kind of
                // asset. An ingredient k of the game g gives the key "Ingredient.g.k".
                if (i.type == step.first && i.name == step.second) {
                    script = RecipeScripts + recipe.name + ".L";
                    key = "Ingredient." + game + "." + i.key;
                    return;
                }
            }
        }
        // What neither the level nor an ingredient accounts for is put down to the play script.
        script = play;
        key = "Game.Resources";
    }

    //! Performs the step and answers whether it gave what it should.
    bool perform(const std::pair<std::string, std::string>& step)
    {
        const std::string& kind = step.first;
        // Counted before the load, because a longer list afterwards is one of the two signs that
        // an image arrived.
        const size_t textures = Hub.m_Minigames->m_LoadedTextures.size();
        Loader loader;
        loader.addAsset(kind.c_str(), step.second.c_str());
        // The loader holds this one asset, and a single advance carries it out; the tests below
        // look at what it left in the managers.
        loader.advance();
        // A scene being there is not enough, as an older one may still be current, so its name
        // must also be that of this step.
        if (kind == "scene") {
            const GameObjectHandle kitchen = scene();
            return Loki::GetImpl(kitchen) && kitchen->getName() == step.second;
        }
        if (kind == "bdae")
            return Loki::GetImpl(Hub.m_GameObjects->getObject(step.second.c_str())) != nullptr;
        // An image that the driver already has need not lengthen the list, so finding it there
        // counts as well.
        if (kind == "image")
            return Hub.m_Minigames->m_LoadedTextures.size() > textures ||
                   Hub.videoDriver()->findTexture(step.second.c_str());
        if (kind == "hud") {
            const std::shared_ptr<DavevuVA> movie = Hub.m_HUD->load(step.second.c_str());
            return movie && movie->GetRoot();
        }
        // Kinds not named above are answered as failed. A new kind of asset needs its own test
        // here, or each step of that kind is reported as not loading.
        return false;
    }

    void checkGame(const RecipeInformation& recipe, const std::string& game,
                   const LevelInformation& level)
    {
        MinigameManager& games = *Hub.m_Minigames;
        const MinigameInformation& info = games.getBasicInformation(game);
        const std::string recipeScript = RecipeScripts + recipe.name + ".L";
        // An empty name is how the manager's answer shows a game it does not know; nothing more
        // can be checked then, not even which play script to name.
        if (info.name.empty()) {
            fault(recipeScript, "Recipe.Minigames", quoted(game) + " is not in the catalogue");
            return;
        }
        const std::string play = GameScripts + info.script + ".L";
        Hub.m_GameObjects->removeAll();
        // The assets the loader would load, each by a loader of its own:
        // the clean-up, start and optimising steps are not run.
        Loader loader;
        // This loader is only asked for its list of steps and never advanced; perform loads each
        // asset by itself, so a failure can be traced to the step that caused it.
        games.setupGameLoader(game.c_str(), &loader);
        for (const auto& step : loader.steps()) {
            if (step.first == "func" || step.first == "endstep")
                continue;
            if (perform(step))
                continue;
            std::string script, key;
            origin(recipe, game, level, step, play, script, key);
            fault(script, key, "cannot load " + step.first + " " + step.second);
        }
        lua_State* L = Hub.m_Script;
        const GameObjectHandle kitchen = scene();
        if (!Loki::GetImpl(kitchen)) {
            fault(play, "Game.BBQ", "no scene kept for the game");
            return;
        }
        // The name is the full path that was loaded, and the common folder is cut off for the
        // message: "data/gfx/3d/Kitchen/X" becomes "X". A name shorter than the folder would make
        // substr throw.
        const std::string where = kitchen->getName().substr(std::strlen(Kitchens));
        // Turns a value that Lua does not have into an empty string, so the tests below can tell a
        // missing field from a wrong one.
        auto value = [&](const char* path) {
            const char* v = lunaGetString(L, path);
            return std::string(v ? v : "");
        };
        const std::string position = value("Game.Position");
        if (!node(kitchen, position))
            fault(play, "Game.Position",
                  position.empty() ? "missing" : "no node " + quoted(position), where);
        for (const char* key : {"Game.Camera", "Game.SnapCamera"}) {
            const std::string name = value(key);
            if (!camera(kitchen, name))
                fault(play, key, name.empty() ? "missing" : "no camera " + quoted(name), where);
        }
        const std::string intro = value("Game.SceneIntroAnim");
        const int index = clip(kitchen, play, "Game.SceneIntroAnim", intro, where);
        // The clip's length is asked only for a real index; at -1 the fault is already recorded,
        // and there may be no timeline at all.
        if (index >= 0 && kitchen->getTimeline()->getClipLength(index) < MinIntro)
            fault(play, "Game.SceneIntroAnim",
                  "clip " + quoted(intro) + " shorter than " + std::to_string(MinIntro) + " ms",
                  where);
        const std::string outro = value("Game.SceneOutroAnim");
        // An outro left out of the script stands for the clip "end". The intro has no such
        // default, so leaving it out is a fault.
        clip(kitchen, play, "Game.SceneOutroAnim", outro.empty() ? "end" : outro, where);
        Hub.m_GameObjects->removeAll();
        MinigameManager::UnloadTextures(&games, nullptr);
        // The script state is shared by all games, so a field that the next play script leaves out
        // must not be answered with this game's value.
        lunaLoads(L, "Game = nil");
    }

    void checkCatalogue()
    {
        const std::string all = std::string(GameScripts) + "AllGames.L";
        std::map<std::string, int> seen;
        for (const MinigameInformation& info : Hub.m_Minigames->getAllMinigames()) {
            // Only the first entry of a name is examined; later ones are just counted, and the
            // loop at the end reports the number.
            if (++seen[info.name] > 1)
                continue;
            const std::string script = GameScripts + info.name + ".L";
            // A name without a factory gets this one fault and no others, since the rest of its
            // entry belongs to no game.
            if (std::find(Factories.begin(), Factories.end(), info.name) == Factories.end()) {
                fault(all, "AllGames", quoted(info.name) + " is no mini-game");
                continue;
            }
            if (!info.creator)
                fault(script, info.name + ".Creator", "no factory");
            icon(script, info.name + ".Icon", info.icon);
            text(script, info.name + ".Title", info.title);
            text(script, info.name + ".Description", info.description);
            Texts.GameTitles.push_back(info.title);
            Texts.GameDescriptions.push_back(info.description);
            // Looks for the file in the application folder without running it; whether its
            // contents work is found out by checkGame.
            if (info.script.empty() ||
                !fs::is_regular_file(S.Dir + GameScripts + info.script + ".L"))
                fault(script, info.name + ".Script", "no play script " + quoted(info.script));
            if (info.tutorial.empty())
                fault(script, info.name + ".Tutorial", "missing");
            else if (!fs::is_regular_file(S.Dir + "data2/gfx/2d/Tutorials/" + info.tutorial))
                fault(script, info.name + ".Tutorial", "no movie " + quoted(info.tutorial));
        }
        // The opposite direction: each factory must have exactly one entry. A name missing from
        // the list is reported with 0, a doubled one with 2.
        for (const std::string& name : Factories) {
            const int count = seen.count(name) ? seen[name] : 0;
            if (count != 1)
                fault(all, "AllGames",
                      quoted(name) + " listed " + std::to_string(count) + " times, not once");
        }
    }

    //! The recipe's rank, the mean of its games' ranks rounded as the
    //! mini-game manager rounds it, reaches 1 when each game ranks its best.
    void checkRank(const RecipeInformation& recipe)
    {
        MinigameManager& games = *Hub.m_Minigames;
        std::vector<std::string> unranked;
        for (const std::string& game : recipe.minigames) {
            // Gives each game the best rank it can reach, 3, or 0 for those that rank nothing, and
            // lets the manager itself work out the mean. A recipe with "Seasoning" as its only
            // game has the mean 0 and is reported.
            const bool none =
                std::find(std::begin(Unranked), std::end(Unranked), game) != std::end(Unranked);
            games.setRank(game.c_str(), none ? 0 : 3);
            if (none)
                unranked.push_back(game);
        }
        if (games.getAverageRank() >= 1)
            return;
        std::string names;
        for (const std::string& game : unranked)
            names += (names.empty() ? "" : ", ") + game;
        fault(RecipeScripts + recipe.name + ".L", "Recipe.Minigames",
              "rank 1 cannot be reached: " + (names.empty() ? "no game ranks" : names) +
                  " ranks nothing");
    }

    //! Each mini-game is the first game of some recipe, so that each plays
    //! first on a fresh save store.
    void checkFirst()
    {
        // A recipe with the games A and B counts for A only; B needs another recipe that starts
        // with it.
        std::set<std::string> first;
        for (const auto& recipe : Recipes) {
            if (!recipe.second.empty())
                first.insert(recipe.second.front());
        }
        for (const std::string& name : Factories) {
            if (!first.count(name))
                fault(std::string(GameScripts) + "AllGames.L", "AllGames",
                      quoted(name) + " is the first game of no recipe");
        }
    }

    // Declared first, so that the services stand before the members below are set up and are taken
    // down after them. Moving it would change that order.
    CServices S;
    Application& Hub;
    const std::vector<std::string> Factories = MinigameManager::factoryNames();
    std::map<std::string, std::vector<std::string>> Recipes;
    SCareerTexts Texts;
    std::vector<std::string> Order;
    // Each line in Order is a key here, with the scenes it was found in, so the lookup in lines()
    // cannot fail.
    std::map<std::string, std::vector<std::string>> Faults;
};

} // namespace

std::vector<std::string> ContentCheck::run(const std::string& applicationDirectory)
{
    // The engine's file system works in the folder it is given, the process's
    // working directory; it is put back afterwards.
    std::error_code code;
    // Left empty if the folder cannot be read, in which case nothing is put back at the end.
    const fs::path working = fs::current_path(code);
    // Made absolute before the services move the working directory, because a relative path would
    // mean another folder afterwards.
    std::string dir = fs::absolute(applicationDirectory, code).string();
    // Paths are built by appending to the folder, so "/x/app" becomes "/x/app/".
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    // The check is a temporary that ends with this statement, so its services are down and its
    // save folder is deleted before the working directory changes back.
    std::vector<std::string> faults = CCheck(dir).run();
    if (!working.empty())
        fs::current_path(working, code);
    return faults;
}

} // namespace test
