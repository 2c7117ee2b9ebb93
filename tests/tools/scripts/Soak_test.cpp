// scripts/soak without a game: its verdict on a seed's folder (--judge), over
// outcomes planted as the runner leaves them (each run's log and how it
// ended, the save, and the save as it was before the restart), and the
// promotion host it gives each seed (--promo-host), over a planted tree.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ReadFile.h"
#include "tests/support/ServiceDouble.h"

namespace
{

namespace fs = std::filesystem;

//! The save as the runner finds it after the last run.
enum class ESave
{
    //! All the save before the restart held, and a little more.
    Kept,
    //! The same rows, one of them missing from its index.
    Damaged,
    //! A fresh store: the restart started without the save.
    Fresh,
    //! No file at all.
    Missing
};

struct SPlanted
{
    const char* name;
    const char* partLog;
    const char* partExit;
    const char* restartLog;
    const char* restartExit;
    ESave save;
    //! The seed's promotion host's log.
    const char* hostLog;
    //! What the verdict line says after the folder: "ok", or the fault's
    //! kind and run.
    const char* verdict;
    //! The damaged save the seed started from (start.db), and what the
    //! game kept of it as data/cookgame/record.db.damaged-1; none when
    //! null.
    const char* start = nullptr;
    const char* kept = nullptr;
};

const char* const Played = "soak: menus MenuLang MainMenu\n"
                           "soak: reached menu MainMenu at frame 120\n"
                           "soak: ended at frame 899\n";
const char* const Restarted = "cookgame: 240 frames\n";
const char* const PromotionOpened = "soak: menus MenuLang MainMenu\n"
                                    "soak: reached menu MainMenu at frame 120\n"
                                    "soak: reached promotion at frame 300\n"
                                    "soak: ended at frame 899\n";

// A first part that met a damaged save: "$DATA" stands for the seed's data
// folder.
const char* const KeptAndTold =
    "save: $DATA/cookgame/record.db cannot be read (UNKNOWN_ERROR[26]: file is not a database): "
    "it is kept as $DATA/cookgame/record.db.damaged-1 and a new save is started\n"
    "soak: menus MenuLang MainMenu\n"
    "soak: reached menu MainMenu at frame 120\n"
    "[alert] Your saved progress could not be read, so a new save was started. The old file is "
    "kept as: $DATA/cookgame/record.db.damaged-1 [OK]\n"
    "soak: ended at frame 899\n";
const char* const KeptUntold =
    "save: $DATA/cookgame/record.db cannot be read (UNKNOWN_ERROR[26]: file is not a database): "
    "it is kept as $DATA/cookgame/record.db.damaged-1 and a new save is started\n"
    "soak: menus MenuLang MainMenu\n"
    "soak: reached menu MainMenu at frame 120\n"
    "soak: ended at frame 899\n";
const char* const GaveUp = "save: $DATA/cookgame/record.db cannot be written (SQLITE_FULL[13]: "
                           "database or disk is full): this run's save is kept in memory only\n";

const SPlanted Outcomes[] = {
    {"clean", Played, "exit 0", Restarted, "exit 0", ESave::Kept, "", "ok"},
    // A report that went where stderr was sent (audio opening) leaves only
    // the status.
    {"exit status", Played, "exit 1", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: crash in part-0: exit status 1"},
    {"signal", Played, "exit -11", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: crash in part-0: killed by signal 11"},
    {"address sanitizer",
     "soak: frame 40: mini-game Cut on GameMenu\n"
     "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n"
     "    #0 0x4f00 in Cut::update game/minigame/Cut/Cut.cpp:80\n"
     "SUMMARY: AddressSanitizer: heap-use-after-free game/minigame/Cut/Cut.cpp:80 in Cut::update\n",
     "exit 1", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: sanitizer in part-0: SUMMARY: AddressSanitizer: heap-use-after-free"},
    // halt_on_error ends the game at once, but a line alone fails too.
    {"undefined behaviour", Played, "exit 0",
     "game/core/Timer.cpp:12:5: runtime error: signed integer overflow\n", "exit 0", ESave::Kept,
     "", "FAILED: sanitizer in restart: game/core/Timer.cpp:12:5: runtime error"},
    {"leak", Played, "exit 0",
     "==77==ERROR: LeakSanitizer: detected memory leaks\n"
     "SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s).\n",
     "exit 23", ESave::Kept, "",
     "FAILED: sanitizer in restart: SUMMARY: AddressSanitizer: 64 byte"},
    {"hang line",
     "soak: hang: frame 300 has not ended after 60 s on MainMenu > Options\n"
     "AddressSanitizer:DEADLYSIGNAL\n",
     "exit -6", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: hang in part-0: soak: hang: frame 300 has not ended"},
    {"killed for lasting", Played, "timeout 120", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: hang in part-0: no end after 120 s"},
    {"no exit status", Played, "", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: crash in part-0: no exit status"},
    {"save error line", Played, "exit 0", "record.db: disk I/O error\n", "exit 0", ESave::Kept, "",
     "FAILED: save in restart: record.db: disk I/O error"},
    {"damaged save", Played, "exit 0", Restarted, "exit 0", ESave::Damaged, "",
     "FAILED: save in restart: integrity check: row"},
    {"save lost", Played, "exit 0", Restarted, "exit 0", ESave::Fresh, "",
     "FAILED: save in restart: the restart lost the save"},
    {"save missing", Played, "exit 0", Restarted, "exit 0", ESave::Missing, "",
     "FAILED: save in restart: no save at"},
    // An open promotion asks its own seed's host at once, whatever other
    // seeds' hosts heard.
    {"promotion heard", PromotionOpened, "exit 0", Restarted, "exit 0", ESave::Kept,
     "good probe /empty.txt\n", "ok"},
    {"promotion unheard", PromotionOpened, "exit 0", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: promotion in part-0: the promotion opened at frame 300 but its host heard nothing"},
    {"damaged start kept and told", KeptAndTold, "exit 0", Restarted, "exit 0", ESave::Kept, "",
     "ok", "noise", "noise"},
    {"damaged start untold", KeptUntold, "exit 0", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: save in part-0: the player was not told", "noise", "noise"},
    {"damaged start kept in part", KeptAndTold, "exit 0", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: save in part-0: the damaged start is not kept whole", "noise", "nois"},
    {"damaged start not kept", Played, "exit 0", Restarted, "exit 0", ESave::Kept, "",
     "FAILED: save in part-0: the damaged start was not kept aside once", "noise"},
    // A save given up where nothing was damaged is lost progress.
    {"save given up", Played, "exit 0", GaveUp, "exit 0", ESave::Kept, "",
     "FAILED: save in restart: a save the game gave up"},
};

//! One answer of a host: its status, the length it announced and the body
//! it sent before it closed.
struct SHostAnswer
{
    int Status = 0;
    size_t Announced = 0;
    std::string Body;
};

//! A plain HTTP/1.0 GET on 127.0.0.1, read to the end within ten seconds.
SHostAnswer getLocal(int port, const std::string& path)
{
    SHostAnswer answer;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
    std::string whole;
    if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(s, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        pollfd ready = {s, POLLIN, 0};
        char buffer[4096];
        ssize_t got = 1;
        while (got > 0 && poll(&ready, 1, 10000) == 1) {
            got = recv(s, buffer, sizeof buffer, 0);
            if (got > 0)
                whole.append(buffer, size_t(got));
        }
    }
    if (s >= 0)
        close(s);
    const size_t end = whole.find("\r\n\r\n");
    if (whole.rfind("HTTP/1.", 0) != 0 || end == std::string::npos)
        return answer;
    answer.Status = std::atoi(whole.c_str() + 9);
    const size_t length = whole.find("Content-Length: ");
    if (length != std::string::npos && length < end)
        answer.Announced = std::strtoul(whole.c_str() + length + 16, nullptr, 10);
    answer.Body = whole.substr(end + 4);
    return answer;
}

//! The planted host tree's files by path, and the kind the host logs for each.
const std::map<std::string, std::string> HostFiles = {
    {"/empty.txt", ""},
    {"/getAdvertisedGames140.php", "v1.4.0   FISHFSFR configuration"},
    {"/KivPackages/FISH.KIV", std::string(3000, 'k')},
    {"/KivPackages/FSFR.fsz", "en:215\n"}};
const std::map<std::string, std::string> HostKinds = {
    {"/empty.txt", "probe"},
    {"/getAdvertisedGames140.php", "configuration"},
    {"/KivPackages/FISH.KIV", "pack"},
    {"/KivPackages/FSFR.fsz", "free-edition"}};

//! A request to a host: its path, the answer and the host's log line of it.
struct SAsked
{
    std::string Path;
    SHostAnswer Answer;
    std::string Line;
};

class SoakScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "viz_soak_judge_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }

    static void write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    //! A save of the game's shape: the common and setting tables, and
    //! scores with an index on them. A fresh store holds the defaults only.
    static bool writeSave(const fs::path& path, bool fresh)
    {
        fs::create_directories(path.parent_path());
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        std::string sql = "pragma synchronous = off; begin;"
                          "create table common(name char(20) primary key, value char(20));"
                          "insert into common values('version', 'BETA');"
                          "create table setting_BETA(name char(20) primary key, value int);"
                          "insert into setting_BETA values('sound volume', 50);"
                          "create table game_BETA(level int, score int);"
                          "create index game_BETA_score on game_BETA(score);";
        sql += fresh ? "insert into setting_BETA values('language', 0);"
                     : "insert into setting_BETA values('language', 1);";
        for (int level = 1; !fresh && level <= 20; ++level)
            sql += "insert into game_BETA values(" + std::to_string(level) + ", " +
                   std::to_string(1000 + level) + ");";
        sql += "commit;";
        const bool done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    }

    //! Flips a byte of the first row's key in the index's page: the rows
    //! still read, and the integrity check finds one missing from the index.
    static bool damageIndex(const fs::path& path)
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* query = nullptr;
        int page = 0, size = 0;
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db,
                               "select rootpage, (select page_size from pragma_page_size()) from "
                               "sqlite_master where name = 'game_BETA_score'",
                               -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW) {
            page = sqlite3_column_int(query, 0);
            size = sqlite3_column_int(query, 1);
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        if (page < 1 || size < 512 || !file)
            return false;
        const std::streamoff at = std::streamoff(page) * size - 3;
        char byte = 0;
        file.seekg(at);
        file.get(byte);
        file.seekp(at);
        file.put(static_cast<char>(byte ^ 1));
        return bool(file);
    }

    //! A seed's folder as the runner leaves it after one part and the restart.
    static void plant(const fs::path& folder, const SPlanted& planted)
    {
        const auto placed = [&](std::string text) {
            for (size_t at; (at = text.find("$DATA")) != std::string::npos;)
                text.replace(at, 5, (folder / "data").string());
            return text;
        };
        write(folder / "part-0.log", placed(planted.partLog));
        write(folder / "part-0.exit", planted.partExit);
        if (planted.start)
            write(folder / "start.db", planted.start);
        if (planted.kept)
            write(folder / "data/cookgame/record.db.damaged-1", planted.kept);
        write(folder / "restart.log", placed(planted.restartLog));
        write(folder / "restart.exit", planted.restartExit);
        write(folder / "promo-host.log", planted.hostLog);
        ASSERT_TRUE(writeSave(folder / "restart-before.db", false));
        const fs::path save = folder / "data/cookgame/record.db";
        if (planted.save != ESave::Missing) {
            ASSERT_TRUE(writeSave(save, planted.save == ESave::Fresh));
        }
        if (planted.save == ESave::Damaged) {
            ASSERT_TRUE(damageIndex(save));
        }
    }

    //! Runs the verdict on the folders; its exit status, and its output in Out.
    int judge(const std::vector<fs::path>& folders)
    {
        std::string line = std::string(VIZ_SOURCE_DIR) + "/scripts/soak --judge";
        for (const fs::path& folder : folders)
            line += " '" + folder.string() + "'";
        line += " > '" + (Dir / "out").string() + "' 2>&1";
        const int status = std::system(line.c_str());
        Out = test::readFile((Dir / "out").string());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    //! The verdict's line on the folder, less "soak: <folder>: ".
    std::string verdictOn(const fs::path& folder) const
    {
        const std::string head = "soak: " + folder.string() + ": ";
        const size_t at = Out.find(head);
        if (at == std::string::npos || (at > 0 && Out[at - 1] != '\n'))
            return "";
        const size_t start = at + head.size();
        return Out.substr(start, Out.find('\n', start) - start);
    }

    //! A fresh host of the seed over the planted tree, asked for the paths one after another, each
    //! with the line it logged; empty when the host did not start or did not
    //! log every request.
    std::vector<SAsked> ask(int seed, const std::vector<std::string>& paths)
    {
        if (Hosts == 0) {
            for (const auto& [path, body] : HostFiles)
                write(Dir / "app/promo-host" / path.substr(1), body);
            write(Dir / "app/secret.txt", "not served");
        }
        const fs::path log = Dir / ("host-" + std::to_string(++Hosts) + ".log");
        int port = 0;
        const pid_t host = test::spawnListening(
            {"python3", std::string(VIZ_SOURCE_DIR) + "/scripts/soak", "--promo-host", "--build",
             Dir.string(), "--seed", std::to_string(seed), "--log", log.string(), "--slow-seconds",
             "0.1"},
            (Dir / "host.errors").string(), port);
        std::vector<SAsked> asked;
        for (size_t i = 0; host > 0 && port > 0 && i < paths.size(); ++i) {
            const std::string query = paths[i].find(".php") != std::string::npos ? "?lang=en" : "";
            asked.push_back({paths[i], getLocal(port, paths[i] + query), ""});
        }
        if (host > 0)
            test::stopAndRemove(host, "");
        std::istringstream lines(test::readFile(log.string()));
        size_t i = 0;
        for (std::string line; std::getline(lines, line) && i < asked.size(); ++i)
            asked[i].Line = line;
        if (asked.size() != paths.size() || i != asked.size()) {
            ADD_FAILURE() << "the host answered " << asked.size() << " and logged " << i << " of "
                          << paths.size()
                          << " requests: " << test::readFile((Dir / "host.errors").string());
            return {};
        }
        return asked;
    }

    //! The paths of the tree, count requests each, in turn.
    static std::vector<std::string> inTurn(int count)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            for (const auto& file : HostFiles)
                paths.push_back(file.first);
        return paths;
    }

    //! Each path's log lines and answers (their bodies by length and hash)
    //! in the order the path was asked.
    static std::map<std::string, std::vector<std::string>> byPath(const std::vector<SAsked>& asked)
    {
        std::map<std::string, std::vector<std::string>> out;
        for (const SAsked& a : asked)
            out[a.Path].push_back(a.Line + " | " + std::to_string(a.Answer.Status) + " " +
                                  std::to_string(a.Answer.Announced) + " " +
                                  std::to_string(a.Answer.Body.size()) + " bytes, hash " +
                                  std::to_string(std::hash<std::string>()(a.Answer.Body)));
        return out;
    }

    fs::path Dir;
    std::string Out;
    int Hosts = 0;
};

// Every planted outcome, each in a folder of its own, judged in one run.
TEST_F(SoakScript, PlantedOutcomesGetTheirVerdicts)
{
    std::vector<fs::path> folders;
    for (const SPlanted& planted : Outcomes) {
        folders.push_back(Dir / ("seed-" + std::to_string(folders.size())));
        plant(folders.back(), planted);
    }
    EXPECT_EQ(judge(folders), 1) << Out;
    for (size_t i = 0; i < folders.size(); ++i) {
        SCOPED_TRACE(Outcomes[i].name);
        EXPECT_EQ(verdictOn(folders[i]).rfind(Outcomes[i].verdict, 0), 0u) << Out;
    }

    // The clean run alone passes.
    EXPECT_EQ(judge({folders[0]}), 0) << Out;
    EXPECT_EQ(verdictOn(folders[0]), "ok");
}

// A seed's later parts are judged too, in order, the first fault told; a
// folder without runs is no pass.
TEST_F(SoakScript, EveryPartIsJudgedInOrder)
{
    const fs::path seed = Dir / "seed", empty = Dir / "empty";
    write(seed / "part-0.log", Played);
    write(seed / "part-0.exit", "exit 0");
    write(seed / "part-1.log", "soak: hang: frame 10 has not ended after 60 s on MainMenu\n");
    write(seed / "part-1.exit", "exit -6");
    write(seed / "part-2.log", Played);
    write(seed / "part-2.exit", "exit 1");
    ASSERT_TRUE(writeSave(seed / "data/cookgame/record.db", false));
    fs::create_directories(empty);
    EXPECT_EQ(judge({seed, empty}), 1) << Out;
    EXPECT_EQ(verdictOn(seed).rfind("FAILED: hang in part-1: ", 0), 0u) << Out;
    EXPECT_EQ(verdictOn(empty).rfind("FAILED: ", 0), 0u) << Out;
}

// Each request is answered in one of the host's ways and logged with its
// way and kind; the files are the tree's, and a path that leaves the tree is
// refused whatever way its turn would have taken.
TEST_F(SoakScript, PromotionHostServesTheTreeAndMisbehavesAsItLogs)
{
    std::vector<std::string> paths = inTurn(20);
    paths.push_back("/../secret.txt");
    const std::vector<SAsked> asked = ask(5, paths);
    ASSERT_EQ(asked.size(), paths.size());
    std::map<std::string, int> ways;
    for (size_t i = 0; i + 1 < asked.size(); ++i) {
        const std::string& path = asked[i].Path;
        const SHostAnswer& answer = asked[i].Answer;
        const std::string& line = asked[i].Line;
        const std::string way = line.substr(0, line.find(' '));
        SCOPED_TRACE(line);
        ++ways[way];
        EXPECT_EQ(line, way + " " + HostKinds.at(path) + " " + path);
        const std::string& file = HostFiles.at(path);
        if (way == "good" || way == "slow") {
            EXPECT_EQ(answer.Status, 200);
            EXPECT_EQ(answer.Body, file);
        } else if (way == "404") {
            EXPECT_EQ(answer.Status, 404);
        } else if (way == "garbage") {
            EXPECT_EQ(answer.Status, 200);
            EXPECT_NE(answer.Body, file);
            EXPECT_EQ(answer.Body.size(), answer.Announced);
        } else {
            EXPECT_EQ(way, "cut");
            EXPECT_EQ(answer.Status, 200);
            EXPECT_LT(answer.Body.size(), answer.Announced);
            EXPECT_EQ(answer.Body, file.substr(0, answer.Body.size()));
        }
    }
    for (const char* way : {"good", "slow", "404", "garbage", "cut"})
        EXPECT_GT(ways[way], 0) << way;
    // The guard's own refusal, of nothing outside the tree.
    const SAsked& outside = asked.back();
    EXPECT_EQ(outside.Line, "refused other /../secret.txt");
    EXPECT_EQ(outside.Answer.Status, 403);
    EXPECT_EQ(outside.Answer.Body.find("not"), std::string::npos) << outside.Answer.Body;
}

// A path's n-th request gets the same answer from hosts of the same seed
// whichever order the paths are asked in, so a replay meets the host the
// run met; another seed's host answers otherwise.
TEST_F(SoakScript, TheSeedAndEachPathsTurnDecideItsAnswer)
{
    const std::vector<std::string> turns = inTurn(12);
    // All of one path's requests, then the next's, the paths backwards.
    std::vector<std::string> grouped;
    for (auto file = HostFiles.rbegin(); file != HostFiles.rend(); ++file)
        grouped.insert(grouped.end(), 12, file->first);
    const auto first = byPath(ask(5, turns));
    ASSERT_EQ(first.size(), HostFiles.size());
    std::set<std::string> ways;
    for (const auto& [path, answers] : first)
        for (const std::string& answer : answers)
            ways.insert(answer.substr(0, answer.find(' ')));
    EXPECT_GE(ways.size(), 3u);
    EXPECT_EQ(byPath(ask(5, grouped)), first);
    EXPECT_NE(byPath(ask(6, turns)), first);
}

} // namespace
