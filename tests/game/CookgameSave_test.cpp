// A save the game cannot read or write, met as a person would at the start
// of a headless cookgame: a save of random bytes, a save cut in half and a
// named pipe in its place are each kept beside a new save, the dialog says
// so once the language is chosen, and the career's first level opens, also
// when the start that kept it was killed before it told; a save of a newer
// write version is kept and its progress copied into a save the game
// writes; a data folder whose place a file takes is told on the screen, and
// the game plays on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/PlatformServices.h"
#include "game/save/DBObject.h"
#include "game/save/GameSetting.h"
#include "tests/support/CookgameRun.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/PngImage.h"
#include "tests/support/ReadFile.h"
#include "tests/support/WriteFile.h"

// Named, as the folder's test files compile together in batches.
namespace cookgamesave
{

// From content/movies/Language.menu, MM2.menu, PopupMenu2.menu,
// LevelMenu2.menu and RecipeMenu2.menu.
const test::SScreenPoint English{130, 86}, Career{130, 102}, DialogOK{240, 222},
    MiddleLevel{240, 110}, DialogCorner{70, 60}, RecipeGround{5, 300};
const test::SRgb DialogPanel{50, 50, 80}, RecipeMenuGround{40, 70, 40};

//! A line of text on a picture: its first and last row of light glyphs
//! in the dialog's message area (content/movies/PopupMenu2.menu).
struct STextLine
{
    int Top, Bottom;
};

bool lightRow(const test::PngImage& image, int y)
{
    for (int x = 80; x < 400; ++x) {
        if (image.at(unsigned(x), unsigned(y), 0) > 180 &&
            image.at(unsigned(x), unsigned(y), 1) > 180 &&
            image.at(unsigned(x), unsigned(y), 2) > 180)
            return true;
    }
    return false;
}

std::vector<STextLine> textLines(const test::PngImage& image)
{
    std::vector<STextLine> lines;
    for (int y = 66; y < 198; ++y) {
        if (!lightRow(image, y))
            continue;
        if (!lines.empty() && lines.back().Bottom == y - 1)
            lines.back().Bottom = y;
        else
            lines.push_back({y, y});
    }
    return lines;
}

//! The pixels of the rows from the first to the last, whole.
std::vector<uint8_t> rows(const test::PngImage& image, int first, int last)
{
    const size_t stride = size_t(image.Width) * 4;
    return std::vector<uint8_t>(image.RGBA.begin() + long(size_t(first) * stride),
                                image.RGBA.begin() + long(size_t(last + 1) * stride));
}

class CookgameSave : public test::CookgameRun
{
protected:
    //! English chosen; the dialog seen ("told") and closed with OK
    //! ("closed"); the career, its first level tapped, and what opens
    //! ("level").
    bool play()
    {
        test::InputScriptWriter script;
        script.tap(50, English.X, English.Y);
        script.shot(560, "told");
        script.tap(600, DialogOK.X, DialogOK.Y);
        script.shot(660, "closed");
        script.tap(700, Career.X, Career.Y);
        script.tap(1000, MiddleLevel.X, MiddleLevel.Y);
        script.shot(1080, "level");
        return run(COOKGAME_EXE, script, 1090);
    }

    //! A save with progress, written by the game's store in the run's data
    //! folder: the second level open and a recipe ranked.
    std::string saveWithProgress()
    {
        const std::string folder = Dir + "/cookgame/";
        setUserDataPath(folder.c_str());
        {
            GameSetting store;
            EXPECT_TRUE(store.open());
            store.unlockLevel("Level_1");
            store.unlockLevel("Level_2");
            store.setRecipeRankInCookTour("Risotto", 3);
        }
        setUserDataPath(nullptr);
        DBObject::reset();
        return test::readFile(folder + "record.db");
    }

    //! The dialog's panel over the main menu, with lines of light glyphs.
    static ::testing::AssertionResult dialogShown(const test::PngImage& image)
    {
        if (!near(image, DialogCorner, DialogPanel))
            return ::testing::AssertionFailure() << "no dialog";
        return ::testing::AssertionSuccess();
    }

    //! The files kept beside the save, by the start of their names.
    std::vector<std::string> kept(const std::string& start = "record.db.damaged-") const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir + "/cookgame"))
            if (entry.path().filename().string().rfind(start, 0) == 0)
                names.push_back(entry.path().string());
        return names;
    }

    //! The first column of the first row of the query on the run's save; -1
    //! without one.
    int storedNumber(const char* sql) const
    {
        int number = -1;
        sqlite3* db = nullptr;
        sqlite3_stmt* query = nullptr;
        if (sqlite3_open_v2((Dir + "/cookgame/record.db").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            number = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
        sqlite3_close(db);
        return number;
    }
};

std::string noise(size_t size)
{
    std::string bytes;
    for (unsigned x = 41; bytes.size() < size; x = x * 1103515245u + 12345u)
        bytes.push_back(static_cast<char>(x >> 16));
    return bytes;
}

} // namespace cookgamesave

using cookgamesave::CookgameSave;

TEST_F(CookgameSave, ASaveItCannotReadIsKeptToldAndANewOneOpensTheCareer)
{
    using namespace cookgamesave;
    struct SCase
    {
        const char* Name;
        //! Puts what the game finds in the save's place, made of a save with
        //! progress; its bytes, empty for a named pipe.
        std::string (*Plant)(const std::string& path, const std::string& whole);
    } cases[] = {
        {"random-bytes",
         [](const std::string& path, const std::string&) {
             EXPECT_TRUE(test::writeFile(path, noise(40000)));
             return noise(40000);
         }},
        {"half-of-a-save",
         [](const std::string& path, const std::string& whole) {
             EXPECT_TRUE(test::writeFile(path, whole.substr(0, whole.size() / 2)));
             return whole.substr(0, whole.size() / 2);
         }},
        {"a-named-pipe",
         [](const std::string& path, const std::string&) {
             std::filesystem::remove(path);
             EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
             return std::string();
         }},
    };
    const std::string base = Dir;
    std::vector<test::PngImage> told;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dir = base + "/" + c.Name;
        ASSERT_EQ(mkdir(Dir.c_str(), 0700), 0);
        const std::string whole = saveWithProgress();
        ASSERT_GT(whole.size(), 8192u);
        const std::string damaged = c.Plant(Dir + "/cookgame/record.db", whole);

        ASSERT_TRUE(play()) << output();
        const std::vector<std::string> names = kept();
        ASSERT_EQ(names.size(), 1u);
        struct stat entry;
        ASSERT_EQ(lstat(names[0].c_str(), &entry), 0);
        if (damaged.empty())
            EXPECT_TRUE(S_ISFIFO(entry.st_mode));
        else
            EXPECT_TRUE(test::readFile(names[0]) == damaged);
        EXPECT_EQ(test::saveIntegrity(Dir + "/cookgame/record.db"), "ok");
        EXPECT_EQ(outputLine("[alert]"),
                  "[alert] Your saved progress could not be read, so a new save was started. The "
                  "old file is kept as: " +
                      names[0] + " [OK]");

        told.push_back(shot("told"));
        EXPECT_TRUE(dialogShown(told.back()));
        // The message over three lines at least, then the path.
        EXPECT_GE(textLines(told.back()).size(), 4u);
        EXPECT_FALSE(dialogShown(shot("closed")));
        EXPECT_TRUE(near(shot("level"), RecipeGround, RecipeMenuGround));
        EXPECT_EQ(storedCareer("Risotto"), std::make_pair(-1, -1));
    }
    // The same message on every screen: its first lines are the same pixels.
    ASSERT_EQ(told.size(), 3u);
    const std::vector<STextLine> lines = textLines(told[0]);
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 1; i < told.size(); ++i)
        EXPECT_TRUE(rows(told[0], lines[0].Top, lines[2].Bottom) ==
                    rows(told[i], lines[0].Top, lines[2].Bottom))
            << i;
}

TEST_F(CookgameSave, ASaveOfANewerWriteVersionIsKeptAndItsProgressGoesIntoASaveTheGameWrites)
{
    using namespace cookgamesave;
    // One bit more in the header's write version, as a newer SQLite leaves.
    std::string newer = saveWithProgress();
    newer[18] = 3;
    const std::string save = Dir + "/cookgame/record.db";
    ASSERT_TRUE(test::writeFile(save, newer));

    ASSERT_TRUE(play()) << output();
    const std::vector<std::string> names = kept("record.db.newer-");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(test::readFile(names[0]) == newer);
    EXPECT_EQ(test::saveIntegrity(save), "ok");
    EXPECT_LE(test::readFile(save)[18], 2);
    EXPECT_EQ(storedCareer("Risotto"), std::make_pair(3, 0));
    EXPECT_EQ(storedNumber("select unlocked from record_BETA where level = 'Level_2'"), 1);
    // The sample's levels all open at a start: the game wrote their rows.
    EXPECT_EQ(storedNumber("select unlocked from record_BETA where level = 'Level_3'"), 1);
    EXPECT_EQ(outputLine("[alert]"),
              "[alert] Your save has a newer format this game cannot write: its progress was "
              "copied into a new save. The old file is kept as: " +
                  names[0] + " [OK]");
    EXPECT_TRUE(dialogShown(shot("told")));
    EXPECT_FALSE(dialogShown(shot("closed")));
    EXPECT_TRUE(near(shot("level"), RecipeGround, RecipeMenuGround));
}

TEST_F(CookgameSave, AStartKilledOnceItKeptTheSaveAsideTellsOfItAtTheNextStart)
{
    using namespace cookgamesave;
    ASSERT_TRUE(test::writeFile(Dir + "/cookgame/record.db", noise(40000)));
    // A start without input stays at the language menu, where nothing is
    // told: it is killed once it says the save is kept.
    std::ofstream(Dir + ".txt") << "";
    const std::string command = "cd " + Dir + " && echo $$ && exec env XDG_DATA_HOME=" + Dir +
                                " LANGUAGE=xx " + COOKGAME_EXE +
                                " --headless --frames 600 --input " + Dir + ".txt 2>&1";
    std::string printed;
    const int status = runActingOnOutput(
        command, "it is kept as",
        [](const std::string& sofar) { ::kill(pid_t(std::atol(sofar.c_str())), SIGKILL); },
        printed);
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << printed;
    const std::vector<std::string> names = kept();
    ASSERT_EQ(names.size(), 1u);

    ASSERT_TRUE(play()) << output();
    EXPECT_EQ(outputLine("[alert]"),
              "[alert] Your saved progress could not be read, so a new save was started. The old "
              "file is kept as: " +
                  names[0] + " [OK]");
    EXPECT_TRUE(dialogShown(shot("told")));
    EXPECT_FALSE(dialogShown(shot("closed")));
    EXPECT_EQ(kept(), names);
    EXPECT_EQ(test::saveIntegrity(Dir + "/cookgame/record.db"), "ok");
}

TEST_F(CookgameSave, AFolderItCannotWriteIsToldAndTheGamePlaysOn)
{
    using namespace cookgamesave;
    // The data folder's place is taken: nothing can be made there, whoever
    // runs the game.
    ASSERT_TRUE(test::writeFile(Dir + "/cookgame", "not a folder"));
    ASSERT_TRUE(play()) << output();
    EXPECT_EQ(outputLine("[alert]"),
              "[alert] Your progress cannot be saved (the disk may be full or the folder "
              "read-only): you can play, but nothing is kept. The save: " +
                  Dir + "/cookgame/record.db [OK]");
    const test::PngImage image = shot("told");
    EXPECT_TRUE(dialogShown(image));
    EXPECT_GE(textLines(image).size(), 4u);
    EXPECT_FALSE(dialogShown(shot("closed")));
    EXPECT_TRUE(near(shot("level"), RecipeGround, RecipeMenuGround));
    EXPECT_EQ(test::readFile(Dir + "/cookgame"), "not a folder");
}
