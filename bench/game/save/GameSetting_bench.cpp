// 1,000 recipe setters through the save store, each opening the file,
// setting the page cache, reading the stored score, writing the better one
// and closing the file, beside raw SQLite doing the same open, pragma,
// statements and close.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/save/DBObject.h"
#include "game/save/GameSetting.h"

namespace
{

const int Setters = 1000;
const char* const Recipes[10] = {"Pie",   "Soup",  "Cake",  "Stew", "Tart",
                                 "Curry", "Pasta", "Salad", "Wrap", "Bread"};

// Makes the directory on the first call and points the user data path at it. Both benchmarks call
// this before opening a store, so they work on the same path.
std::string folder()
{
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/setter_bench_XXXXXX";
        dir = std::string(mkdtemp(pattern)) + "/";
        setUserDataPath(dir.c_str());
    }
    return dir;
}

void BM_StoreSetters(benchmark::State& state)
{
    // Each run starts without the old file, and the reset comes before a new store is opened, so
    // no score from an earlier run is met.
    unlink((folder() + "record.db").c_str());
    DBObject::reset();
    GameSetting store;
    store.open();
    // Rises across all rounds, so a recipe always gets a better score than its last: Pie gets 1,
    // then 11, then 21. Every setter therefore has something to write.
    int score = 0;
    for (auto _ : state) {
        for (int i = 0; i < Setters; ++i)
            store.setRecipeHighscoreInCookTour(Recipes[i % 10], ++score);
    }
    state.SetItemsProcessed(state.iterations() * Setters);
}
BENCHMARK(BM_StoreSetters)->Unit(benchmark::kMillisecond);

// Runs one statement with a single step, enough for a write or for the first row of a select. The
// value is written only when a row comes back, so the caller's preset tells that there was none.
void step(sqlite3* db, const char* sql, int* value)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW && value)
        *value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
}

void BM_RawSqliteSetters(benchmark::State& state)
{
    // The same file as the store's, made by the store.
    const std::string path = folder() + "record.db";
    unlink(path.c_str());
    DBObject::reset();
    GameSetting store;
    store.open();
    int score = 0;
    for (auto _ : state) {
        for (int i = 0; i < Setters; ++i) {
            const char* name = Recipes[i % 10];
            const int value = ++score;
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_busy_timeout(db, 60000);
            // The cache size belongs to the connection and not the file, so it has to be set after
            // every open.
            step(db, "PRAGMA CACHE_SIZE=20;", nullptr);
            char* sql = sqlite3_mprintf(
                "select highscoreCookTour from \"recipe_BETA\" where name = %Q;", name);
            // Stays -1 when the recipe has no row. The first ten setters on the new file insert;
            // from the eleventh on, Pie with 11 finds its 1 and updates.
            int stored = -1;
            step(db, sql, &stored);
            // Text from sqlite3_mprintf must be released with sqlite3_free, here before the
            // pointer is used again for the write.
            sqlite3_free(sql);
            if (stored < 0)
                sql =
                    sqlite3_mprintf("insert into \"recipe_BETA\" (name, rankInstant, rankCookTour, "
                                    "highscoreCookTour, highscoreInstant, showmedal) values "
                                    "(%Q, 0, 0, %d, 0, 0);",
                                    name, value);
            else
                sql = sqlite3_mprintf(
                    "update \"recipe_BETA\" set highscoreCookTour = %d where name = %Q;", value,
                    name);
            step(db, sql, nullptr);
            sqlite3_free(sql);
            // SQLite refuses to close a connection with open statements; step has finalized each
            // of them by now.
            sqlite3_close(db);
        }
    }
    state.SetItemsProcessed(state.iterations() * Setters);
}
BENCHMARK(BM_RawSqliteSetters)->Unit(benchmark::kMillisecond);

} // namespace
