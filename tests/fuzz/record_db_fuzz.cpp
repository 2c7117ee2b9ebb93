// Opens the input as the save database "record.db" and runs the store's
// reads and writes on it.
#include "tests/fuzz/FuzzTarget.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/save/DBObject.h"
#include "game/save/GameSetting.h"
#include "tests/support/ReadFile.h"

namespace
{

// Each input becomes "record.db" in a temporary folder, and a fixed script of store calls runs on
// it through a fresh GameSetting. The database handle is static in DBObject, so it is reset before
// the store opens the new file and again before the folder is emptied. The folder, user data path
// and log sink are set up once, on the first call here. The seeds come from the same script, run
// with no file present.
const std::string& folder()
{
    static std::string dir;
    if (dir.empty()) {
        // mkdtemp writes the final name over the X characters, so it needs a writable string.
        std::string pattern = ::testing::TempDir() + "record_fuzz_XXXXXX";
        dir = mkdtemp(pattern.data()) ? pattern : "/tmp";
        dir += "/";
        setUserDataPath(dir.c_str());
        setGameLogSink([](const char*, void*) {}, nullptr);
        // Quiet: the store logs every refused file.
        std::freopen("/dev/null", "w", stdout);
    }
    return dir;
}

void exercise(GameSetting& store)
{
    store.open();
    store.getRecipeRankInCookTour("Pie");
    store.setRecipeHighscoreInInstant("Pie", 400);
    // The apostrophe is also SQL's string delimiter, so this name tests how the store quotes its
    // values.
    store.setRecipeRankInInstant("Soup's", 2);
    store.getRecipeShowMedal("Soup's");
    store.getThreeStarRecipeCount();
    store.isLevelUnlocked("Level_2");
    store.unlockLevel("Level_1");
    store.isPrevLevelFinish("Level_2");
    store.doesGameNeedTutorial("Whisk");
    store.unlockAchievement(3);
    store.isAchievementUnlocked(3);
    store.setMusicVolume(40);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = folder() + "record.db";
    {
        // The enclosing block closes the stream, which flushes the bytes before the store opens
        // the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    DBObject::reset();
    // A timeout of 0 keeps a run from waiting on a lock.
    DBObject::s_db.setBusyTimeout(0);
    GameSetting store;
    exercise(store);
    DBObject::reset();
    // Saves kept aside and the list of them go too: each input starts alone.
    std::error_code ignored;
    // The error_code forms report a failed listing or removal through the argument instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const std::string path = folder() + "record.db";
    std::vector<std::vector<uint8_t>> seeds;
    // Starts from no file, so the seed holds only what the script and the extra rank below write.
    unlink(path.c_str());
    {
        DBObject::reset();
        GameSetting store;
        exercise(store);
        store.setRecipeRankInCookTour("Cake", 3);
    }
    // Read after the block above has destroyed the store.
    seeds.push_back(test::readBytes(path));
    std::vector<uint8_t> cut = seeds.back();
    // Half the file keeps the start of the database and loses the pages behind it.
    cut.resize(cut.size() / 2);
    seeds.push_back(cut);
    seeds.push_back({});
    unlink(path.c_str());
    return seeds;
}
