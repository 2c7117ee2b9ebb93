// The content written next to cookgame loads through the game's own readers.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <lua.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/video/CImageLoaderTGA.h"
#include "engine/video/IImage.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/io/FileSystemIPhone.h"
#include "game/lua/luna.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameManager.h"
#include "game/save/GameSetting.h"
#include "game/sound/SND.h"
#include "game/sound/SoundFile.h"
#include "game/text/StringManager.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "swf/script/as_value.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/glyph_provider.h"
#include "tests/game/content/ContentDir.h"
#include "tests/game/content/SampleMovieTest.h"
#include "tests/support/CookgameRun.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/GameTest.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/MenuBuilder.h"

namespace fs = std::filesystem;
using test::contentDir;
using test::readContent;

namespace
{

// Icons are appended directly to this folder, so the closing slash has to stay.
const char* const TexturePath = "data3/gfx/2d/Shared/Textures/";

//! The levels, recipes and mini-games as the game's script readers see them.
class SampleContentTest : public test::GameTest
{
protected:
    // The source path is set to the content folder after the base set-up and before a test opens a
    // script or sound. snprintf cuts a path longer than the buffer and still ends it with a null.
    void SetUp() override
    {
        GameTest::SetUp();
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", contentDir().c_str());
    }
    void TearDown() override
    {
        // L is null when no test opened it or when startCareer gave it to the hub, so the state is
        // not closed twice.
        if (L)
            lunaClose(L);
        GameTest::TearDown();
    }

    //! A script state set up as the hub sets it up, config.L run.
    void openScripts()
    {
        // The state goes straight into the member, so TearDown closes it even when a later step
        // here fails. config.L runs last, once both module folders are set.
        L = lunaCreate(nullptr);
        ASSERT_NE(L, nullptr);
        ASSERT_TRUE(lunaSetModulePath(L, extractPath(".")));
        ASSERT_TRUE(lunaAddModulePath(L, extractPath("data2/RecipeAndMinigameScripts/tca")));
        ASSERT_TRUE(lunaLoad(L, extractPath("data2/config/config.L"))) << lunaGetError();
    }

    //! The scripts handed to the hub, with its save store, levels and recipes.
    void startCareer()
    {
        openScripts();
        // An ASSERT inside openScripts leaves that helper and not this one, so the failure has to
        // be asked for. Tests calling startCareer do the same with it.
        if (HasFatalFailure())
            return;
        Application* hub = Application::GetInstance();
        hub->m_Script = L;
        L = nullptr; // the hub closes it
        hub->m_Settings = new GameSetting();
        // The save store is opened before the managers are made. The managers start unread: a test
        // calls initLevels and then initRecipes itself.
        ASSERT_TRUE(hub->m_Settings->open());
        hub->m_Levels = new Levels();
        hub->m_Recipes = new RecipeManager();
    }

    std::string text(const char* table, const char* field)
    {
        const char* value = lunaGetString(L, table, field);
        return value ? value : "<none>";
    }

    //! The levels read by the career's reader, each with whether it starts
    //! locked (the save store's answer after reading).
    std::vector<std::pair<LevelInformation, bool>> readLevels()
    {
        // The hub is lent the fixture's script and a save store on this stack, because initLevels
        // works through the hub. Both must be in place before it is called.
        Application* hub = Application::GetInstance();
        GameSetting settings;
        EXPECT_TRUE(settings.open());
        hub->m_Script = L;
        hub->m_Settings = &settings;
        Levels levels;
        levels.initLevels("data2/Levels");
        std::vector<std::pair<LevelInformation, bool>> read;
        // Name and lock state are paired while the store is still open. The levels are copied, as
        // the local Levels is gone when the function returns.
        for (const LevelInformation& level : levels.getLevelList())
            read.emplace_back(level, !settings.isLevelUnlocked(level.name.c_str()));
        // The loans are taken back before returning: the store is a local about to die, and the
        // script stays the fixture's to close in TearDown.
        hub->m_Settings = nullptr;
        hub->m_Script = nullptr;
        return read;
    }

    //! Every value of a list table as strings.
    std::vector<std::string> strings(const char* table)
    {
        std::vector<std::string> out;
        EXPECT_TRUE(lunaIterate(L, table));
        while (lunaItNext(L)) {
            const char* value = nullptr;
            EXPECT_TRUE(lunaItValue(L, LUA_TSTRING, &value));
            out.push_back(value ? value : "<none>");
        }
        lunaIterateEnd(L);
        return out;
    }

    // Owned by the fixture from openScripts until TearDown, or until startCareer passes it to the
    // hub.
    lua_State* L = nullptr;
};

//! The mini-game factories the game registers, each a distinct pointer.
const char* const Creators[] = {"Baking",
                                "Saute",
                                "Stirring",
                                "Cut",
                                "EggBreak",
                                "Glaze",
                                "Coating",
                                "Grill",
                                "MeltingButter",
                                "Memorize",
                                "Peeling",
                                "KneadingAndRollingDough",
                                "VerticalOrder",
                                "Seasoning",
                                "Mixing",
                                "Flambe",
                                "DeepFry",
                                "Boiling",
                                "FillingAndSeasoning",
                                "Pouring"};
// One byte for each name above, in the same order. Their addresses serve as the distinct pointers
// and the bytes themselves are not read. A name added to Creators needs a byte here too, or its
// index would run past the end.
char CreatorMarks[20];

//! The factory every mini-game name is registered with: nothing is spawned.
Minigame* noMinigame()
{
    return nullptr;
}

} // namespace

TEST_F(SampleContentTest, ConfigDefinesSetPlatform)
{
    openScripts();
    // An argument list ends with an entry of type -1, so one argument takes two slots.
    lunaParam params[2];
    params[0].type = LUA_TSTRING;
    params[0].value.string = "IPHONE";
    params[1].type = -1;
    EXPECT_EQ(lunaCallv(L, "SetPlatform", params, nullptr), 0) << lunaGetError();
    const char* platform = lunaGetString(L, "Platform");
    ASSERT_NE(platform, nullptr);
    EXPECT_STREQ(platform, "IPHONE");
}

TEST_F(SampleContentTest, LevelsStartWithLevelOneAndItsFiveRecipes)
{
    openScripts();
    const auto read = readLevels();
    ASSERT_EQ(read.size(), 5u);
    // The reader's own Levels is gone by now, so a second one is filled from the copies to ask for
    // a level's predecessor.
    Levels levels;
    for (const auto& entry : read)
        levels.appendLevel(entry.first);
    const LevelInformation& first = read[0].first;
    EXPECT_EQ(first.name, "Level_1");
    EXPECT_EQ(first.number, 1);
    // Levels 1 to 4 are open on a fresh save store; the last one is not.
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].second, i == 4) << read[i].first.name;
    ASSERT_NE(levels.getPrevLevel("Level_2"), nullptr);
    EXPECT_EQ(levels.getPrevLevel("Level_2")->name, "Level_1");
    for (const auto& entry : read) {
        const LevelInformation& level = entry.first;
        EXPECT_EQ(level.recipes.size(), 5u) << level.name;
        for (const std::string& value : {level.title, level.description, level.scene,
                                         level.bbqScene, level.music, level.musicShort})
            EXPECT_FALSE(value.empty()) << level.name; // missing fields read as empty
        EXPECT_GE(SND::getSoundId(level.music.c_str()), 96) << level.music;
        EXPECT_GE(SND::getSoundId(level.musicShort.c_str()), 96) << level.musicShort;
    }
}

TEST_F(SampleContentTest, TheCareerReadsEveryLevelAndRecipeThroughItsManagers)
{
    Application* hub = Application::GetInstance();
    startCareer();
    if (HasFatalFailure())
        return;
    // Levels are read before recipes, as the recipes to read are those the levels list.
    hub->m_Levels->initLevels("data2/Levels");
    hub->m_Recipes->initRecipes();

    const std::vector<LevelInformation>& levels = hub->m_Levels->getLevelList();
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels[0].scene, "Kitchen_1");
    EXPECT_EQ(levels[1].bbqScene, "BBQ_2");
    EXPECT_TRUE(hub->m_Settings->isLevelUnlocked("Level_4"));
    EXPECT_FALSE(hub->m_Settings->isLevelUnlocked("Level_5"));

    size_t expected = 0;
    // With five levels of five recipes the sum is 25, and the manager must hold exactly that many.
    for (const LevelInformation& level : levels)
        expected += level.recipes.size();
    const std::vector<RecipeInformation>& all = hub->m_Recipes->getAllRecipes();
    ASSERT_EQ(all.size(), expected);
    for (const RecipeInformation& recipe : all) {
        EXPECT_FALSE(recipe.title.empty()) << recipe.name;
        EXPECT_FALSE(recipe.minigames.empty()) << recipe.name;
        // Ingredients are kept by mini-game name, so each game a recipe plays must have its entry
        // there.
        for (const std::string& game : recipe.minigames)
            EXPECT_EQ(recipe.ingredients.count(game), 1u) << recipe.name << " " << game;
    }
    // The order matters: the level is made current, its recipe list is set up, and then one recipe
    // of that list is chosen. Omelette comes with the fifth level, which a fresh save store keeps
    // locked, so choosing a level here does not depend on its lock.
    hub->m_Levels->changeToLevel("Level_5");
    hub->m_Recipes->setupRecipes(hub->m_Levels->getCurrentLevel().recipes, true, "");
    hub->m_Recipes->changeToRecipe("Omelette");
    const RecipeInformation& omelette = hub->m_Recipes->getCurrentRecipe();
    EXPECT_EQ(omelette.level, "Level_5");
    EXPECT_EQ(omelette.minigames, (std::vector<std::string>{"EggBreak", "Mixing", "Saute"}));
    // Asserted, since at() below throws when the key is missing. The stored text is the path of a
    // table in the script state, and lunaGetField reads the difficulty out of that table.
    ASSERT_EQ(omelette.config.count("Saute"), 1u);
    float difficulty = 0;
    EXPECT_TRUE(lunaGetField(hub->m_Script, omelette.config.at("Saute").c_str(), "Difficulty",
                             LUA_TNUMBER, &difficulty));
    EXPECT_EQ(difficulty, 3.0f);
}

TEST_F(SampleContentTest, TheMinigameManagerPreparesEveryMinigameOfEveryRecipe)
{
    Application* hub = Application::GetInstance();
    startCareer();
    if (HasFatalFailure())
        return;
    hub->m_Minigames = new MinigameManager();
    // Factories are registered before initMinigames reads the catalogue, so each entry can find
    // its creator by name. One factory serves the whole list, and the loop below compares each
    // creator with it.
    for (const char* name : Creators)
        ASSERT_TRUE(MinigameManager::registerFactory(name, noMinigame));
    hub->m_Levels->initLevels("data2/Levels");
    hub->m_Recipes->initRecipes();
    hub->m_Minigames->initMinigames();

    MinigameManager& minigames = *hub->m_Minigames;
    ASSERT_GE(minigames.getAllMinigames().size(), 5u);
    for (const MinigameInformation& info : minigames.getAllMinigames()) {
        EXPECT_EQ(info.creator, &noMinigame) << info.name;
        EXPECT_FALSE(info.script.empty()) << info.name;
    }
    // The entries of "Game.Config"; -1 when it is no table.
    const auto configEntries = [L = hub->m_Script]() {
        // Works on the raw Lua stack and leaves it as it was: the two values pushed here go with
        // the lua_pop of 2 at the end. "Game" must be a table, since indexing nil raises a Lua
        // error.
        lua_getglobal(L, "Game");
        lua_getfield(L, -1, "Config");
        int entries = -1;
        if (lua_istable(L, -1)) {
            // The nil pushed first asks lua_next for the first key. Each round pops the value and
            // leaves the key for the next step; the last call pops the key itself. An empty table
            // gives 0, apart from the -1 of no table.
            for (entries = 0, lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1))
                ++entries;
        }
        lua_pop(L, 2);
        return entries;
    };
    size_t prepared = 0;
    for (const LevelInformation& level : hub->m_Levels->getLevelList()) {
        hub->m_Levels->changeToLevel(level.name.c_str());
        hub->m_Recipes->setupRecipes(level.recipes, true, "");
        for (const std::string& recipe : level.recipes) {
            hub->m_Recipes->changeToRecipe(recipe.c_str());
            // The mini-games of the recipe before are cleared, then those of the current recipe
            // set up. changeToRecipe has to come first, as setupMinigames is handed the current
            // recipe.
            minigames.clearMinigames();
            minigames.setupMinigames(hub->m_Recipes->getCurrentRecipe());
            for (const std::string& game : hub->m_Recipes->getCurrentRecipe().minigames) {
                Loader loader;
                // The loader is filled with steps that this test inspects and does not run. The
                // call also sets up the script's table "Game", whose name is checked below.
                minigames.setupGameLoader(game.c_str(), &loader);
                // The clean-up, the one scene the game is played in, its
                // ingredients, then the steps that start it.
                const auto& steps = loader.steps();
                // Four is the least: CleanUp, the scene, InitializeGame and OptimizeScene. The
                // assertion also covers the reads of steps[1] and steps[size - 2] that follow.
                ASSERT_GE(steps.size(), 4u) << recipe << " " << game;
                EXPECT_EQ(steps.front().second, "CleanUp");
                EXPECT_EQ(steps[1].first, "scene") << recipe << " " << game;
                EXPECT_EQ(steps[steps.size() - 2].second, "InitializeGame");
                EXPECT_EQ(steps.back().second, "OptimizeScene");
                EXPECT_STREQ(lunaGetString(hub->m_Script, "Game.Name"), game.c_str());
                // Egg breaking refuses to start without the recipe's egg.
                if (game == "EggBreak") {
                    EXPECT_NE(lunaGetString(hub->m_Script, "Game.Resources.Egg.Name"), nullptr)
                        << recipe;
                }
                // Played (the game reads its configuration and goes with its
                // table "Game"), then prepared again as "Try this recipe
                // again?" does: the recipe still hands the game its own.
                {
                    // The braces end the ConfigTable's life before "Game" is set to nil, in the
                    // order a played game leaves.
                    ConfigTable played(game.c_str(), "Game.Config");
                }
                lunaLoads(hub->m_Script, "Game = nil");
                Loader again;
                minigames.setupGameLoader(game.c_str(), &again);
                // A recipe need not configure each of its games; those it does must get a filled
                // table on the second round. A table emptied by the first play would count 0 here
                // and fail.
                if (hub->m_Recipes->getCurrentRecipe().config.count(game)) {
                    EXPECT_GT(configEntries(), 0) << recipe << " " << game << " retried";
                }
                ++prepared;
            }
        }
    }
    // Guards against loops that ran over nothing and so found no fault.
    EXPECT_GE(prepared, 10u);
}

TEST_F(SampleContentTest, RecipesNameMiniGamesOfTheCatalogueAndTheirCreators)
{
    openScripts();
    for (size_t i = 0; i < std::size(Creators); ++i) {
        const std::string path = std::string("Creator.") + Creators[i];
        // The marks are set before the scripts are required, so that a catalogue entry can take
        // its "Creator" from them as it runs.
        ASSERT_TRUE(lunaSet(L, path.c_str(), LUA_TLIGHTUSERDATA, &CreatorMarks[i]));
    }
    EXPECT_TRUE(lunaRequire(L, "data2/RecipeAndMinigameScripts/recipes")) << lunaGetError();
    EXPECT_TRUE(lunaRequire(L, "data2/RecipeAndMinigameScripts/minigames")) << lunaGetError();

    // The catalogue.
    ASSERT_TRUE(lunaLoad(L, extractPath("data2/RecipeAndMinigameScripts/minigames/AllGames.L")))
        << lunaGetError();
    std::map<std::string, std::string> playScripts;
    std::set<std::string> icons;
    for (const std::string& name : strings("AllGames")) {
        const std::string script = "data2/RecipeAndMinigameScripts/minigames/" + name + ".L";
        ASSERT_TRUE(lunaLoad(L, extractPath(script.c_str()))) << lunaGetError();
        for (const char* field : {"Icon", "Title", "Description", "Script", "Tutorial"})
            EXPECT_NE(text(name.c_str(), field), "<none>") << name << "." << field;
        // Starts as null, so an entry without a creator fails the comparison with its mark below.
        void* creator = nullptr;
        EXPECT_TRUE(lunaGetField(L, name.c_str(), "Creator", LUA_TLIGHTUSERDATA, &creator));
        const auto known = std::find(std::begin(Creators), std::end(Creators), name);
        // An unknown name would give the end pointer, and with it an index one past the marks. A
        // known one maps by position: "Cut" is the fourth name and must carry the address of
        // CreatorMarks[3].
        ASSERT_NE(known, std::end(Creators)) << name;
        EXPECT_EQ(creator, &CreatorMarks[known - std::begin(Creators)]) << name;
        playScripts[name] = text(name.c_str(), "Script");
        // Icons of games and recipes go into one set, so an icon that several share is opened once
        // at the end.
        icons.insert(text(name.c_str(), "Icon"));
    }
    ASSERT_GE(playScripts.size(), 5u);

    // Every recipe of every level, and its mini-games' play scripts as the
    // mini-game manager runs them.
    size_t recipes = 0;
    for (const auto& entry : readLevels()) {
        for (const std::string& recipe : entry.first.recipes) {
            const std::string script = "data2/RecipeAndMinigameScripts/recipes/" + recipe + ".L";
            ASSERT_TRUE(lunaLoad(L, extractPath(script.c_str()))) << lunaGetError();
            for (const char* field : {"Icon", "Title", "Description", "EndScene", "EndSceneAnim",
                                      "IngredientContent", "IngredientDirection"})
                EXPECT_NE(text("Recipe", field), "<none>") << recipe << "." << field;
            icons.insert(text("Recipe", "Icon"));
            const std::vector<std::string> games = strings("Recipe.Minigames");
            EXPECT_FALSE(games.empty()) << recipe;
            for (const std::string& game : games) {
                // Checked before playScripts[game] is read further down, as operator[] would
                // quietly add an empty entry for an unknown name.
                ASSERT_EQ(playScripts.count(game), 1u) << recipe << " names " << game;
                // The table "Game" is built by hand here, where the manager would otherwise do it.
                // AddAssetToGame and the play script both work on it, so it has to exist first.
                const std::string setup = "Game = {}; Game.Name = \"" + game + "\";";
                ASSERT_TRUE(lunaLoads(L, setup.c_str()));
                lunaParam params[4];
                for (int i = 0; i < 3; ++i)
                    params[i].type = LUA_TSTRING;
                params[3].type = -1;
                // Held in named strings because the pairs and the call's parameters carry bare
                // pointers into them.
                const std::string scene = "data/gfx/3d/Kitchen/" + entry.first.scene;
                const std::string bbq = "data/gfx/3d/Kitchen/" + entry.first.bbqScene;
                for (const auto& asset : {std::make_pair("Scene", scene.c_str()),
                                          std::make_pair("BBQScene", bbq.c_str())}) {
                    params[0].value.string = asset.first;
                    params[1].value.string = "scene";
                    params[2].value.string = asset.second;
                    EXPECT_EQ(lunaCallv(L, "AddAssetToGame", params, nullptr), 0) << lunaGetError();
                }
                const std::string play =
                    "data2/RecipeAndMinigameScripts/minigames/" + playScripts[game] + ".L";
                // Both scenes are added before the play script runs, and CheckBBQGame comes after
                // it, when the script has had its say. The check then leaves one scene for the
                // count below.
                ASSERT_TRUE(lunaLoad(L, extractPath(play.c_str()))) << lunaGetError();
                EXPECT_EQ(lunaCallv(L, "CheckBBQGame", nullptr, nullptr), 0) << lunaGetError();
                // One of the two scenes is kept, whichever the game is played in;
                // a play script may add the objects and movies its game shares;
                // entries without a type (textures the play script names) are no assets.
                int kept = 0;
                EXPECT_TRUE(lunaIterate(L, "Game.Resources"));
                while (lunaItNext(L)) {
                    const char* handle = nullptr;
                    // For a table value the iterator hands out a text that names the entry, and
                    // text() takes it as the table to read "Type" from.
                    EXPECT_TRUE(lunaItValue(L, LUA_TTABLE, &handle));
                    const std::string type = text(handle, "Type");
                    EXPECT_TRUE(type == "scene" || type == "bdae" || type == "hud" ||
                                type == "<none>")
                        << type;
                    // The comparison counts as 0 or 1, so kept is the number of scenes left.
                    kept += type == "scene";
                }
                lunaIterateEnd(L);
                EXPECT_EQ(kept, 1) << game;
                // The next game starts without this one's resources; a scene left behind would
                // bring its count to two.
                ASSERT_TRUE(lunaLoads(L, "Game = nil"));
            }
            // The recipe's table is removed so that a field the next script leaves out cannot be
            // answered from this one.
            lunaClean(L, "Recipe");
            ++recipes;
        }
    }
    EXPECT_GE(recipes, 5u);

    // The menus find every icon through their texture loader's folder.
    viz::io::CFileSystem files;
    // The archive is mounted in a file system of its own, so the lookup does not rest on what the
    // fixture has open. Names must match the archive's full paths, folder included.
    ASSERT_TRUE(files.addZipFileArchive((contentDir() + "data3.pak").c_str(), true, false));
    for (const std::string& icon : icons) {
        viz::io::IReadFile* file = files.createAndOpenFile((TexturePath + icon).c_str());
        EXPECT_NE(file, nullptr) << icon;
        if (file)
            file->drop();
    }
}

TEST_F(SampleContentTest, BothArchivesMountAndHoldReadableTextures)
{
    struct Case
    {
        const char* Archive;
        std::vector<std::string> Entries;
    } cases[] = {
        {"data.pak",
         {"data/gfx/3d/Kitchen/Kitchen_1/floor.tga", "data/gfx/3d/Kitchen/Kitchen_1/wall.tga",
          "data/gfx/3d/Kitchen/BBQ_1/grill.tga"}},
        {"data3.pak",
         {"data3/gfx/2d/Shared/Textures/logo.tga", "data3/gfx/2d/Shared/Textures/Food_Cucumber.tga",
          "data3/gfx/2d/Shared/Textures/Food_Carrot.tga"}},
    };
    viz::video::CImageLoaderTGA targa;
    for (const Case& c : cases) {
        viz::io::CFileSystem files;
        // Each archive gets a fresh file system, so an entry of one cannot be found in the other.
        ASSERT_TRUE(files.addZipFileArchive((contentDir() + c.Archive).c_str(), true, false));
        for (const std::string& name : c.Entries) {
            // Mounted ignoring case, as the game mounts them.
            std::string upper = name;
            // The cast to unsigned char comes first because toupper is undefined for negative
            // values other than EOF, which a plain char above 127 could give.
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            viz::io::IReadFile* file = files.createAndOpenFile(upper.c_str());
            ASSERT_NE(file, nullptr) << c.Archive << ": " << name;
            viz::video::IImage* image = targa.loadImage(file);
            file->drop();
            ASSERT_NE(image, nullptr) << name;
            EXPECT_GT(image->getDimension().Width, 0) << name;
            // Opaque, and brighter at the top than at the bottom.
            const viz::video::SColor top = image->getPixel(0, 0);
            // The last row is Height - 1, so a picture 64 high is compared between rows 0 and 63.
            // This also catches an image decoded upside down, as its dark end would come first.
            const viz::video::SColor bottom =
                image->getPixel(0, static_cast<viz::u32>(image->getDimension().Height - 1));
            EXPECT_EQ(top.getAlpha(), 255u) << name;
            EXPECT_GT(top.getRed() + top.getGreen() + top.getBlue(),
                      bottom.getRed() + bottom.getGreen() + bottom.getBlue())
                << name;
            image->drop();
        }
    }

    // The painted pictures as pictures.txt paints them, top row first.
    viz::io::CFileSystem files;
    ASSERT_TRUE(files.addZipFileArchive((contentDir() + "data3.pak").c_str(), true, false));
    // Two points for each picture. A single one could agree by chance where a picture is mirrored
    // or shifted.
    const struct
    {
        const char* Name;
        int X, Y;
    } points[] = {{"mm_title.tga", 22, 24},      {"mm_title.tga", 230, 4},
                  {"scene1.tga", 30, 20},        {"scene1.tga", 80, 110},
                  {"Recipe_Omelette.tga", 0, 0}, {"Recipe_Omelette.tga", 32, 40}};
    for (const auto& p : points) {
        viz::io::IReadFile* file = files.createAndOpenFile(
            (std::string("data3/gfx/2d/Shared/Textures/") + p.Name).c_str());
        ASSERT_NE(file, nullptr) << p.Name;
        viz::video::IImage* image = targa.loadImage(file);
        file->drop();
        ASSERT_NE(image, nullptr) << p.Name;
        const viz::video::SColor c =
            image->getPixel(static_cast<viz::u32>(p.X), static_cast<viz::u32>(p.Y));
        const test::SRgb painted = test::paintedPixel(p.Name, p.X, p.Y);
        // Joining the three channels into one text shows the whole colour of both sides when a
        // point differs.
        EXPECT_EQ(std::to_string(c.getRed()) + " " + std::to_string(c.getGreen()) + " " +
                      std::to_string(c.getBlue()),
                  std::to_string(painted.R) + " " + std::to_string(painted.G) + " " +
                      std::to_string(painted.B))
            << p.Name << " at " << p.X << ", " << p.Y;
        image->drop();
    }
}

TEST_F(SampleContentTest, StringTablesHoldEveryTextTheContentNamesInAllSixLanguages)
{
    Application::GetInstance()->m_FileSystem = new FileSystemIPhone(
        contentDir().c_str(), (contentDir() + "data2/").c_str(), UserDir.c_str());
    StringManager* strings = new StringManager();
    Application::GetInstance()->m_Strings = strings;

    // Every "LC_" reference of the scripts and movies.
    std::set<std::string> references;
    // The scripts and movies are searched as raw bytes, without being parsed. The string is built
    // from iterators, so null bytes inside a movie do not cut it short.
    for (const auto& entry : fs::recursive_directory_iterator(contentDir() + "data2")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".L" && ext != ".S")
            continue;
        const std::vector<uint8_t> bytes = readContent(fs::relative(entry.path(), contentDir()));
        const std::string data(bytes.begin(), bytes.end());
        // A name runs from "LC_" over capitals, digits and underscores and ends at the first other
        // byte, be it a quote in a script or the closing null in a movie. The search goes on three
        // bytes past the match, and the set keeps a name used twice once.
        for (size_t at = data.find("LC_"); at != std::string::npos; at = data.find("LC_", at + 3)) {
            size_t end = at + 3;
            while (end < data.size() &&
                   (std::isupper(static_cast<unsigned char>(data[end])) ||
                    std::isdigit(static_cast<unsigned char>(data[end])) || data[end] == '_'))
                ++end;
            references.insert(data.substr(at, end - at));
        }
    }
    // A scan that found nothing would make the loops below pass without a check, so a least number
    // is asked for, and two known names, one from the menus and one from a recipe.
    ASSERT_GT(references.size(), 40u);
    EXPECT_EQ(references.count("LC_MENU_CAREER"), 1u);
    EXPECT_EQ(references.count("LC_GAME_OMELETTE_TITLE"), 1u);

    // Counts through the packs as integers, so it relies on EN being the first and SP the last of
    // the enumeration.
    for (int pack = StringManager::EN; pack <= StringManager::SP; ++pack) {
        ASSERT_TRUE(strings->switchPack(static_cast<StringManager::LanguagePack>(pack)));
        for (const std::string& reference : references) {
            const char* value = strings->getStringURI(reference.c_str());
            EXPECT_TRUE(value && value[0]) << reference << " in pack " << pack;
        }
    }
    struct Case
    {
        StringManager::LanguagePack Pack;
        const char* Career;
    } cases[] = {{StringManager::EN, "Career"},   {StringManager::JP, "キャリア"},
                 {StringManager::DE, "Karriere"}, {StringManager::FR, "Carrière"},
                 {StringManager::IT, "Carriera"}, {StringManager::SP, "Carrera"}};
    // The loop above would also pass if each pack held the same language. One word with a
    // different spelling in each shows that switchPack really changes the table. The comparison is
    // byte by byte, so accents and kana must be stored in the encoding of the literals.
    for (const Case& c : cases) {
        strings->switchPack(c.Pack);
        EXPECT_STREQ(strings->getStringURI("LC_MENU_CAREER"), c.Career);
    }
}

TEST_F(SampleContentTest, FontsLieWhereTheFontHookLeads)
{
    // The hook answers "./fonts/<name>.ttf" from the application directory;
    // the movies' device font and the Japanese font are TrueType files there.
    for (const char* name : {"DejaVuSans", "test_jap"}) {
        const std::vector<uint8_t> font = readContent(std::string("fonts/") + name + ".ttf");
        // Asserted before begin() + 4 is formed, which a shorter file would not allow. The four
        // bytes are the version tag of a font with TrueType outlines; one with CFF outlines starts
        // with "OTTO".
        ASSERT_GT(font.size(), 4u) << name;
        EXPECT_EQ(std::vector<uint8_t>(font.begin(), font.begin() + 4),
                  (std::vector<uint8_t>{0, 1, 0, 0}))
            << name;
    }
}

// Japanese is laid out at 0.8 of a field's size, in its own font. Drawn so,
// its numbers ("50", "00:30") come in proportional digits as wide and as tall
// as the other languages' DejaVu ones, not in half-width forms, and its
// characters stand at least as tall as their capitals.
TEST_F(SampleContentTest, JapaneseIsDrawnAsLargeAsTheOtherLanguages)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    struct SGlyph
    {
        long Advance, Height;
    };
    // A character's advance and inked height, in pixels, at the size.
    const auto glyph = [&](const std::vector<uint8_t>& font, FT_ULong code, int pixels) {
        // FreeType calls return 0 on success, so the negated calls run in turn and stop at the
        // first failure, leaving the glyph at 0 by 0. Metrics come in 64ths of a pixel, hence the
        // division. The face reads the font's bytes in place, so the vector must outlive it, and
        // it is released before the library is.
        FT_Face face = nullptr;
        SGlyph g{0, 0};
        if (!FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0,
                                &face) &&
            !FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) &&
            !FT_Load_Char(face, code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING))
            g = {face->glyph->metrics.horiAdvance / 64, face->glyph->metrics.height / 64};
        if (face)
            FT_Done_Face(face);
        return g;
    };
    const std::vector<uint8_t> latin = readContent("fonts/DejaVuSans.ttf");
    const std::vector<uint8_t> japanese = readContent("fonts/test_jap.ttf");
    for (FT_ULong digit : {'0', '5'}) {
        SCOPED_TRACE(static_cast<char>(digit));
        const SGlyph own = glyph(latin, digit, 100);
        // 80 against 100 pixels is the 0.8 at which Japanese is laid out. The tolerance is a tenth
        // in whole pixels: an advance of 63 allows a difference of 6.
        const SGlyph drawn = glyph(japanese, digit, 80);
        EXPECT_NEAR(drawn.Advance, own.Advance, own.Advance / 10);
        EXPECT_NEAR(drawn.Height, own.Height, own.Height / 10);
    }
    // The capital E stands for the height of the Latin capitals, which the two Japanese characters
    // must reach at their smaller size.
    const long capital = glyph(latin, 'E', 100).Height;
    for (FT_ULong code : {0x8A9Eu /* 語 */, 0x30EAu /* リ */})
        EXPECT_GE(glyph(japanese, code, 80).Height, capital) << std::hex << code;
    FT_Done_FreeType(library);
}

TEST_F(SampleContentTest, SoundFilesOpenThroughTheSoundFileReader)
{
    for (const char* name : {"M_TITLE", "SFX_MENU_CONFIRM"}) {
        const int id = SND::getSoundId(name);
        // Asserted before the id is used to look up the file's name, as an unknown sound gives no
        // valid index.
        ASSERT_GE(id, 0) << name;
        const std::string path = g_SourcePath + std::string(SND::getSoundString(id));
        SSoundData data;
        ASSERT_EQ(SoundFile::decode(path.c_str(), data), 0) << path;
        EXPECT_EQ(data.Channels, 1);
        EXPECT_EQ(data.BitsPerChannel, 16);
        EXPECT_GT(data.Bytes.size(), 2000u) << name;
    }
}

TEST_F(SampleContentTest, EverySoundOfTheTableHasItsFile)
{
    // A missing one costs an error line every time the game plays it.
    for (int id = 0; id < SND::Count; ++id) {
        const std::string path = g_SourcePath + std::string(SND::getSoundString(id));
        SSoundData data;
        // Expected and not asserted, so a single run lists each missing or unreadable file.
        EXPECT_EQ(SoundFile::decode(path.c_str(), data), 0) << path;
    }
}

namespace
{

class SampleMoviesTest : public test::SampleMovieTest
{
protected:
    //! A tap at the movie's pixel, played out.
    void tap(int x, int y)
    {
        // A press and then a release at the same place make the tap; the button's command may come
        // with either. The updates afterwards carry the movie past two sections of its timeline,
        // so that one tap's animation is over before the next begins.
        for (bool pressed : {true, false}) {
            DavevuVA::Cursor c;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
            c.pressed = pressed;
            Menu->UpdateCursor(c, 0);
        }
        for (int i = 0; i < 2 * tools::swf::MenuBuilder::s_sectionFrames; ++i)
            Menu->Update(34, false);
    }

    //! The points of the movie drawn alone over black that are not black.
    std::set<std::pair<int, int>> drawnAlone()
    {
        // The picture comes as rows of 480 pixels from the top, so (10, 2) is entry 2 * 480 + 10 =
        // 970.
        const std::vector<test::SPixel> movie = drawnOver(0, 0, 0);
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 480; ++x) {
                const test::SPixel& p = movie[size_t(y) * 480 + size_t(x)];
                if (p.R | p.G | p.B)
                    lit.insert({x, y});
            }
        }
        return lit;
    }
};

struct SButton
{
    const char* Name;
    int X, Y; // a point inside the button, off its label
    const char* Command;
};

} // namespace

TEST_F(SampleMoviesTest, EveryMovieLoadsWithItsClipAndButtonsSendingTheirCommands)
{
    struct Case
    {
        const char* File;
        const char* Clip;
        std::vector<SButton> Buttons;
        std::vector<std::string> Textures;
    } cases[] = {
        {"Logo.S", "Logo", {}, {"logo.tga"}},
        {"loading.S", "Loading", {}, {}},
        {"sp.S", "Splash", {}, {"sp_title.tga"}},
        {"MM2.S",
         "MainMenu",
         {{"btnCareer", 44, 84, "CareerMode()"},
          {"btnInstant", 264, 84, "InstantPlay()"},
          {"btnRecipe", 44, 140, "RecipeBook()"},
          {"btnZorvet", 264, 140, "KestruneLive()"},
          {"btnKIV", 44, 196, "KIV()"},
          {"btnOption", 264, 196, "Option()"},
          {"btnInfo", 154, 252, "Info()"}},
         {"mm_title.tga"}},
        {"Language.S",
         "MenuLang",
         {{"btnEN", 44, 68, "ChangeLang(EN)"},
          {"btnJP", 264, 68, "ChangeLang(JP)"},
          {"btnDE", 44, 124, "ChangeLang(DE)"},
          {"btnFR", 264, 124, "ChangeLang(FR)"},
          {"btnIT", 44, 180, "ChangeLang(IT)"},
          {"btnSP", 264, 180, "ChangeLang(SP)"},
          {"btnBack", 154, 252, "Back()"}},
         {}},
    };
    for (const Case& c : cases) {
        // The list gathers the textures asked for while loading, so it is emptied first to hold
        // this movie's alone. The comparison covers order and number as well.
        textures().clear();
        DavevuVA& menu = load(c.File);
        EXPECT_EQ(textures(), c.Textures) << c.File;
        ASSERT_NE(menu.Find(c.Clip), nullptr) << c.File;
        for (const SButton& b : c.Buttons) {
            EXPECT_NE(menu.Find((std::string(c.Clip) + "." + b.Name).c_str()), nullptr) << b.Name;
            // Emptied before the tap, so the list must then equal one command. A button that stays
            // silent fails as much as one that sends twice or sets off its neighbour.
            Listener.Commands.clear();
            tap(b.X, b.Y);
            EXPECT_EQ(Listener.Commands, std::vector<std::string>{b.Command}) << b.Name;
        }
    }
}

TEST_F(SampleMoviesTest, TheLanguageMenuHidesItsBackButtonWhenTold)
{
    DavevuVA& menu = load("Language.S");
    // The button and its label are separate children of the clip, and hideBack has to hide both.
    // They are first checked to be visible, or the later check would prove nothing.
    for (const char* child : {"MenuLang.btnBack", "MenuLang.LC_MENU_BACK"}) {
        ASSERT_NE(menu.Find(child), nullptr) << child;
        EXPECT_TRUE(menu.Find(child)->get_visible()) << child;
    }
    EXPECT_TRUE(menu.InvokeASCallback("MenuLang", "hideBack", nullptr, 0));
    for (const char* child : {"MenuLang.btnBack", "MenuLang.LC_MENU_BACK"})
        EXPECT_FALSE(menu.Find(child)->get_visible()) << child;
    // Another button is still shown, so the call hid the two children and not the whole menu.
    EXPECT_TRUE(menu.Find("MenuLang.btnEN")->get_visible());
}

// The title stands centred over the two columns of buttons (centred on 240),
// as the first start shows it.
TEST_F(SampleMoviesTest, TheLanguageMenusTitleIsCentredOverItsButtons)
{
    // The font is handed to the file source before the movie is loaded, so it is there when the
    // movie looks for it.
    Files->useFont("fonts/test_jap.ttf", test::readContent("fonts/test_jap.ttf"));
    load("Language.S");
    const std::vector<test::SPixel> movie = drawnOver(0, 0, 0);
    // Starting outside the picture on both sides lets the first bright pixel set both bounds. With
    // no title drawn, right - left is -481 and the assertion below stops the test.
    int left = 480, right = -1;
    for (int y = 16; y < 52; ++y) {
        for (int x = 0; x < 480; ++x) {
            const test::SPixel& p = movie[size_t(y) * 480 + size_t(x)];
            if (p.R > 160 && p.G > 160 && p.B > 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GT(right - left, 60) << "no title drawn";
    // The middle of the outermost bright pixels is compared, so a title from 170 to 310 gives
    // exactly 240. Three pixels either way leave room for the uneven edges of the glyphs.
    EXPECT_NEAR((left + right) / 2.0, 240.0, 3.0) << left << " to " << right;
}

TEST_F(SampleMoviesTest, TheTaskMovieFillsItsSlotsInTurnAndTheHintShowsOnlySignTwo)
{
    DavevuVA& task = load("MemorizeHUD.S");
    const auto visible = [&task](const std::string& child) {
        // A child that cannot be found counts as not visible, so the lambda can be asked about any
        // slot and picture.
        const auto* found = task.Find(("MemorizeHUD." + child).c_str());
        return found && found->get_visible();
    };
    ASSERT_TRUE(task.InvokeASCallback("MemorizeHUD", "resetAllRecipe", nullptr, 0));
    EXPECT_FALSE(visible("Slot1.pic4"));
    // Each call fills the next free slot, so 7, 19 and 7 land in slots 1, 2 and 3. The picture
    // given twice takes a slot of its own and is not merged with the first.
    for (double picture : {7.0, 19.0, 7.0}) {
        const swfplayer::as_value argument(picture);
        EXPECT_TRUE(task.InvokeASCallback("MemorizeHUD", "addObject", &argument, 1));
    }
    EXPECT_TRUE(visible("Slot1.pic7"));
    EXPECT_FALSE(visible("Slot1.pic19"));
    EXPECT_TRUE(visible("Slot2.pic19"));
    EXPECT_TRUE(visible("Slot3.pic7"));
    EXPECT_FALSE(visible("Slot4.pic7"));
    EXPECT_TRUE(visible("Slot4.frame"));
    EXPECT_TRUE(task.InvokeASCallback("MemorizeHUD", "layout", nullptr, 0));
    // Past the eighth slot a picture goes nowhere; a reset empties the row.
    for (int i = 0; i < 6; ++i) {
        // Three slots are taken already, so five of these six calls fill slots 4 to 8 and the
        // sixth finds no place. Slot 1 is then checked for picture 4, to see that the row did not
        // start over.
        const swfplayer::as_value argument(4.0);
        task.InvokeASCallback("MemorizeHUD", "addObject", &argument, 1);
    }
    EXPECT_TRUE(visible("Slot8.pic4"));
    EXPECT_FALSE(visible("Slot1.pic4"));
    ASSERT_TRUE(task.InvokeASCallback("MemorizeHUD", "resetAllRecipe", nullptr, 0));
    EXPECT_FALSE(visible("Slot1.pic7"));
    EXPECT_FALSE(visible("Slot8.pic4"));

    DavevuVA& hints = load("Hints.S");
    // The sign is first shown and then hidden, so the second step proves that a number other than
    // its own takes it away again.
    for (const auto& step : {std::make_pair(2.0, true), std::make_pair(100.0, false)}) {
        const swfplayer::as_value argument(step.first);
        EXPECT_TRUE(hints.InvokeASCallback("Hints", "setHint", &argument, 1));
        EXPECT_EQ(hints.Find("Hints.hint2")->get_visible(), step.second) << step.first;
    }
}

TEST_F(SampleMoviesTest, TheSplashSendsSkipWhenItsTimelineEnds)
{
    load("sp.S");
    // 90 frames at 30 a second, one frame an update of a thirtieth.
    for (int i = 0; i < 85; ++i)
        Menu->Update(34, false);
    EXPECT_TRUE(Listener.Commands.empty());
    for (int i = 0; i < 10; ++i)
        Menu->Update(34, false);
    EXPECT_EQ(Listener.Commands, std::vector<std::string>{"Skip()"});
    for (int i = 0; i < 30; ++i)
        Menu->Update(34, false);
    EXPECT_EQ(Listener.Commands.size(), 1u) << "the timeline stops at its end";
}

TEST_F(SampleMoviesTest, TheMainMenuShowsItsButtonsInPlace)
{
    load("MM2.S");
    // The orientation is set before rendering, and the viewport is the upright screen of 320 by
    // 480, not the movie's 480 by 320.
    Driver->setOrthoOrientation(viz::video::EOO_270);
    Menu->SetViewport(0, 0, 320, 480);
    platform::gl.glClearColor(0, 0, 0, 1);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    Menu->Render();
    // Turned a quarter as the game shows it: movie (x, y) is screen (320 - y, x).
    const struct
    {
        int X, Y;
        test::SPixel Color;
    } points[] = {{44, 84, {190, 85, 45, 255}},    {264, 84, {50, 130, 75, 255}},
                  {44, 140, {150, 100, 60, 255}},  {264, 140, {70, 110, 180, 255}},
                  {44, 196, {130, 80, 160, 255}},  {264, 196, {100, 100, 110, 255}},
                  {154, 252, {60, 120, 140, 255}}, {10, 300, {0, 0, 0, 255}}};
    for (const auto& p : points)
        EXPECT_EQ(readPixel(320 - p.Y, p.X), p.Color) << p.X << ", " << p.Y;
    // The game's name in white letters on the title bar, between its plates.
    int lettered = 0;
    for (int y = 17; y < 53; ++y) {
        for (int x = 170; x < 324; ++x) {
            const test::SPixel p = readPixel(320 - y, x);
            // A pixel counts when its three channels are all above 230, which the button colours
            // listed above do not reach.
            lettered += p.R > 230 && p.G > 230 && p.B > 230;
        }
    }
    EXPECT_GT(lettered, 100);
}

TEST_F(SampleMoviesTest, TheHudMoviesOfOnePlayLeaveEachOtherUncovered)
{
    // The widgets the oven, the pouring and the mixing games show at once,
    // the badge given, the fires on the bar.
    const struct
    {
        const char* Game;
        std::vector<const char*> Movies;
    } plays[] = {
        {"Baking",
         {"Clock.S", "Progress.S", "IGM_ICON.S", "GameScore2.S", "fireBar.S", "BakingProg.S",
          "Knob.S"}},
        {"Pouring", {"Clock.S", "Progress.S", "IGM_ICON.S", "GameScore2.S", "pourHint.S"}},
        {"Mixing",
         {"Clock.S", "Progress.S", "IGM_ICON.S", "GameScore2.S", "SpeedBar.S", "MixingButton.S"}},
        {"EggBreak", {"Clock.S", "IGM_ICON.S", "GameScore2.S", "PowerBar.S", "EggHint.S"}},
    };
    for (const auto& play : plays) {
        // Remembers for each pixel which movie of this play lit it first. It starts empty for each
        // play, since movies of different games may use the same place.
        std::map<std::pair<int, int>, std::string> owner;
        for (const char* name : play.Movies) {
            // The movies lie in two folders, so the one to load from is chosen by where the file
            // exists.
            const bool inGame = fs::exists(contentDir() + "data2/gfx/2d/InGameMenu/" + name);
            DavevuVA& movie = load(name, inGame ? "InGameMenu" : "Menu");
            ASSERT_NE(movie.GetRoot(), nullptr) << name;
            const swfplayer::as_value null(static_cast<swfplayer::as_object*>(nullptr));
            const swfplayer::as_value great[] = {swfplayer::as_value("GREAT"), null};
            // These calls bring the badge and the fires into view before drawing. They go to each
            // movie of the list, whether it has the clip or not, so their results are not checked.
            movie.InvokeASCallback("GameScore", "setPrompt", great, 2);
            const swfplayer::as_value fire[] = {swfplayer::as_value("large"),
                                                swfplayer::as_value(1000)};
            movie.InvokeASCallback("fireBar", "generateFire", fire, 2);
            const swfplayer::as_value half(200.0);
            movie.InvokeASCallback("fireBar", "setSpeed", &half, 1);
            const swfplayer::as_value second(1000.0);
            // Comes after the fire is made and the speed set, so that the fire has moved along the
            // bar by the time it is drawn.
            movie.InvokeASCallback("fireBar", "updateMove", &second, 1);
            const std::set<std::pair<int, int>> lit = drawnAlone();
            EXPECT_FALSE(lit.empty()) << name;
            std::map<std::string, int> covered;
            for (const auto& point : lit) {
                // emplace leaves an occupied pixel with its first owner and returns that entry, so
                // the overlap is charged to the movie that was there before. With three movies on
                // one pixel, the second and third are both counted against the first.
                auto [at, added] = owner.emplace(point, name);
                if (!added)
                    ++covered[at->second];
            }
            // Overlaps are summed up by owner, which gives one failure for each pair of movies
            // instead of one for each pixel.
            for (const auto& c : covered)
                ADD_FAILURE() << play.Game << ": " << name << " covers " << c.second
                              << " pixels of " << c.first;
        }
    }
}

TEST_F(SampleMoviesTest, TheGaugesShowTheirValueAndReadItOutOnTheirOwnGround)
{
    // The speed bar of mixing and stirring, boiling's thermometer and egg
    // breaking's power bar: the scale and the read-out below it.
    const struct
    {
        const char* File;
        const char* Clip;
        const char* Function;
        int ScaleLeft, ScaleTop, ScaleRight, ScaleBottom;
        int ReadLeft, ReadTop, ReadRight, ReadBottom;
        const char* Unit;
    } gauges[] = {
        {"SpeedBar.S", "SLIDEBAR_SPEED", "setPercent", 14, 66, 58, 204, 10, 212, 62, 236, "%"},
        {"Temp.S", "Temp", "setTemp", 440, 66, 456, 206, 420, 212, 476, 236, "\u00b0C"},
        {"PowerBar.S", "SLIDEBAR_POWER", "setPercent", 14, 98, 58, 236, 10, 242, 62, 266, "%"},
    };
    for (const auto& g : gauges) {
        const bool inGame = fs::exists(contentDir() + "data2/gfx/2d/InGameMenu/" + g.File);
        DavevuVA& movie = load(g.File, inGame ? "InGameMenu" : "Menu");
        // Holds the picture at 30 and then at 67. The second is used again below, as what the
        // read-out looks like over black.
        std::vector<test::SPixel> shown[2];
        const double values[2] = {30, 67};
        for (int i = 0; i < 2; ++i) {
            const swfplayer::as_value value(values[i]);
            ASSERT_TRUE(movie.InvokeASCallback(g.Clip, g.Function, &value, 1)) << g.File;
            // An update of no time lies between setting the value and drawing it, so the picture
            // shows the new value without the movie's clock moving on.
            movie.Update(0, false);
            shown[i] = drawnOver(0, 0, 0);
        }
        swfplayer::as_value text;
        swfplayer::character* field = movie.Find((std::string(g.Clip) + ".Value").c_str());
        ASSERT_NE(field, nullptr) << g.File;
        field->get_member("text", &text);
        // The field still holds the second value, so it must read 67 and the gauge's unit.
        EXPECT_EQ(std::string(text.to_string()), std::string("67") + g.Unit) << g.File;
        // The scale's marker or fill stands elsewhere at 30 and at 67.
        int moved = 0;
        for (int y = g.ScaleTop; y < g.ScaleBottom; ++y) {
            for (int x = g.ScaleLeft; x < g.ScaleRight; ++x)
                moved +=
                    shown[0][size_t(y) * 480 + size_t(x)] != shown[1][size_t(y) * 480 + size_t(x)];
        }
        // More than six full rows of the scale must differ. The speed bar's is 44 wide and so
        // needs over 264 changed pixels, the thermometer's is 16 wide and needs over 96.
        EXPECT_GT(moved, (g.ScaleRight - g.ScaleLeft) * 6) << g.File;
        // The read-out lies on the gauge's own dark ground, the same over a
        // white worktop as over a black one, its digits light on it.
        const std::vector<test::SPixel> overWhite = drawnOver(255, 255, 255);
        int light = 0, dark = 0, through = 0;
        for (int y = g.ReadTop; y < g.ReadBottom; ++y) {
            for (int x = g.ReadLeft; x < g.ReadRight; ++x) {
                const test::SPixel& p = overWhite[size_t(y) * 480 + size_t(x)];
                // One differing pixel is enough to fail: the read-out's ground must cover its
                // whole rectangle, which for the speed bar is 52 by 24.
                through += p != shown[1][size_t(y) * 480 + size_t(x)];
                light += p.R > 200 && p.G > 200 && p.B > 200;
                dark += p.R < 80 && p.G < 80 && p.B < 80;
            }
        }
        EXPECT_EQ(through, 0) << g.File << ": the worktop shows through the read-out";
        EXPECT_GT(light, 20) << g.File;
        EXPECT_GT(dark, light) << g.File;
        // Past its ends the read-out shows what the scale can show, on one
        // line.
        for (const double past : {114.0, -5.0}) {
            // The text is held to the range of the scale: 114 reads as 100 and -5 as 0, each
            // followed by the unit.
            const swfplayer::as_value value(past);
            ASSERT_TRUE(movie.InvokeASCallback(g.Clip, g.Function, &value, 1)) << g.File;
            movie.Update(0, false);
            field->get_member("text", &text);
            EXPECT_EQ(std::string(text.to_string()), (past > 0 ? "100" : "0") + std::string(g.Unit))
                << g.File;
            std::set<float> baselines;
            // Collects the distinct vertical offsets of the text's records. A read-out too wide
            // for its field would wrap and give two. Records without glyphs draw nothing and are
            // left out. The cast relies on "Value" being an edit text.
            for (const swfplayer::text_glyph_record& record :
                 static_cast<swfplayer::edit_text_character*>(field)->get_records()) {
                if (record.m_glyphs.size() > 0)
                    baselines.insert(record.m_y_offset);
            }
            EXPECT_EQ(baselines.size(), 1u) << g.File << " at " << past;
        }
    }
}

TEST_F(SampleMoviesTest, TheDeepFryingCardShowsTheRecipesTitleStepsAndPictures)
{
    DavevuVA& card = load("Cook.S", "InGameMenu");
    const struct
    {
        int Level;
        const char* Title;
        const char* Shown;
    } levels[] = {{1, "card1.LC_GAME_MG_DEEPFRY_TITLE", "card1"},
                  {2, "card2.LC_GAME_TEMPURA_TITLE", "card2"},
                  {3, "card3.LC_GAME_FRIES_TITLE", "card3"}};
    for (const auto& level : levels) {
        const swfplayer::as_value n(level.Level);
        ASSERT_TRUE(card.InvokeASCallback("Cook", "gotoRecipe", &n, 1));
        // Each of the three cards is checked at each step, so a card left visible from the step
        // before is noticed too.
        for (const char* clip : {"card1", "card2", "card3"}) {
            const swfplayer::character* found = card.Find((std::string("Cook.") + clip).c_str());
            ASSERT_NE(found, nullptr) << clip;
            EXPECT_EQ(found->get_visible(), std::string(clip) == level.Shown) << level.Level;
        }
        swfplayer::character* title = card.Find((std::string("Cook.") + level.Title).c_str());
        ASSERT_NE(title, nullptr) << level.Title;
        swfplayer::as_value text;
        title->get_member("text", &text);
        // The title has to hold some text; which words it shows depends on the language and is not
        // tested here.
        EXPECT_STRNE(text.to_string(), "") << level.Title;
    }
    for (const char* step : {"LC_GAME_DEEPFRY_CARD_DROP", "LC_GAME_DEEPFRY_CARD_RISE",
                             "LC_GAME_DEEPFRY_CARD_LIFT", "LC_GAME_DEEPFRY_CARD_START"})
        EXPECT_NE(card.Find((std::string("Cook.") + step).c_str()), nullptr) << step;

    // Tempura's card: the panel holds its title's glyphs, the pictures of
    // the piece in the oil and on the plate, and the steps' lines.
    const swfplayer::as_value tempura(2);
    // The loop above ended on the third card, so the second has to be called up again before its
    // pixels are read.
    card.InvokeASCallback("Cook", "gotoRecipe", &tempura, 1);
    const std::set<std::pair<int, int>> lit = drawnAlone();
    // The right and lower bounds are outside the rectangle, so its area is simply width times
    // height: 430 - 50 by 270 - 50 gives the 380 * 220 expected below, with no black gap in the
    // panel.
    const auto litIn = [&lit](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (const auto& p : lit)
            count += p.first >= x0 && p.first < x1 && p.second >= y0 && p.second < y1;
        return count;
    };
    EXPECT_EQ(litIn(50, 50, 430, 270), 380 * 220) << "the whole panel is drawn";
    Driver->setOrthoOrientation(viz::video::EOO_270);
    // Reads the frame that drawnAlone left behind, turned as the game shows it: movie (420, 60) is
    // screen (260, 420). Nothing may be drawn between that call and these reads.
    const auto at = [&](int x, int y) { return readPixel(320 - y, x); };
    const test::SPixel panel = at(420, 60), raw = at(84, 104), fried = at(84, 154);
    EXPECT_NE(raw, panel);
    EXPECT_NE(fried, panel);
    // The two pictures must differ from each other as well as from the panel, or the same picture
    // shown twice would pass.
    EXPECT_NE(raw, fried);
    // Each text's row holds glyphs: pixels brighter than the panel.
    for (int row : {64, 108, 152, 196, 240}) {
        int bright = 0;
        for (int x = 114; x < 414; ++x) {
            // One line of pixels, eight below the top of the row, is enough to cross the glyphs.
            // The five rows are 44 apart, the title's first and then the four steps'.
            const test::SPixel p = at(x, row + 8);
            bright += p.R > 200 && p.G > 200 && p.B > 200;
        }
        EXPECT_GT(bright, 3) << "row " << row;
    }
}
