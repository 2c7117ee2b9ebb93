/*
 * Plays the real game as a child process from a written input script, then reads back its output,
 * screenshots and save. The projection functions turn points of the 3D stations into pixels of the
 * 480x320 picture, and RoadScript uses them to write touches at given frames. A run leaves its
 * files in and beside Dir. That is the test's own folder, or, after sharedRun, one that equal runs
 * of the process share and that stays until the process ends.
 */
#include "tests/support/CookgameRun.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/core/PlatformServices.h"
#include "game/save/GameSetting.h"
#include "tests/support/ReadFile.h"
#include "tools/content/PictureSource.h"

namespace test
{

// Here z is the height above the station and y points away from it across the top.
SScreenPoint projectOnWorkTopZ(double x, double y, double z)
{
    static const SStationView view{
        {-30.0, 92.0, -62.0}, {-30.0, 150.0, 30.0}, {-30.0, 92.0, -62.0}, 60.0};
    return projectOnStation(view, x, y, z);
}

// A pinhole camera: the point is moved into the world, measured along the camera's right, up and
// forward axes, and divided by its depth. It must lie in front of the camera, and the camera must
// not look straight up or down, as the right axis would then have no length. The result isn't
// clamped to the picture.
SScreenPoint projectOnStation(const SStationView& view, double x, double y, double z)
{
    const double* eye = view.Eye;
    // The station's z becomes the world's height, and its y runs against the world's z.
    const double p[3] = {view.Station[0] + x, view.Station[1] + z, view.Station[2] - y};
    double f[3] = {view.Look[0] - eye[0], view.Look[1] - eye[1], view.Look[2] - eye[2]};
    const double lf = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f)
        c /= lf;
    // right = forward x up (0, 1, 0), up' = right x forward
    double r[3] = {-f[2], 0.0, f[0]};
    const double lr = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    r[0] /= lr;
    r[2] /= lr;
    const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2],
                         r[0] * f[1] - r[1] * f[0]};
    const double d[3] = {p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
    const double xc = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
    const double yc = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
    const double zc = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
    // The width seen at the camera's 4:3, on the 3:2 picture.
    const double halfHeight = std::tan(view.Fov * 0.5 * M_PI / 180.0) / (4.0 / 3.0);
    // For a Fov of 60, halfHeight is 0.577 / 1.333 = 0.433 and half the picture's width is 0.433 *
    // 1.5 = 0.65.
    const double xn = xc / zc / (halfHeight * 1.5);
    const double yn = yc / zc / halfHeight;
    // From -1..1 to pixels, with y turned over as rows count downwards. The point the camera looks
    // at gives 0 and 0, so (240, 160).
    return {static_cast<int>(std::lround((xn + 1.0) * 240.0)),
            static_cast<int>(std::lround((1.0 - yn) * 160.0))};
}

// Collects the quoted texts between the braces that follow the table's first mention, nested ones
// included: AllGames = { "Cut", "Grill" } gives Cut and Grill. An unreadable script, a missing
// table or an unclosed brace gives an empty list.
std::vector<std::string> luaList(const std::string& script, const std::string& table)
{
    const std::string text = readFile(script);
    std::vector<std::string> names;
    const size_t start = text.find(table);
    if (start == std::string::npos)
        return names;
    size_t depth = 0, end = start;
    for (size_t i = text.find('{', start); i < text.size(); ++i) {
        depth += text[i] == '{';
        // The scan starts at an opening brace and stops at depth 0, so the unsigned depth can't go
        // below zero.
        if (text[i] == '}' && --depth == 0) {
            end = i;
            break;
        }
    }
    // Every quoted text of the list.
    for (size_t at = text.find('"', start); at < end; at = text.find('"', at + 1)) {
        // A missing closing quote gives npos, the largest value, and so ends the loop too.
        const size_t close = text.find('"', at + 1);
        if (close >= end)
            break;
        names.push_back(text.substr(at + 1, close - at - 1));
        // Continuing from the closing quote makes the next find land on the following text's
        // opening quote.
        at = close;
    }
    return names;
}

SScreenPoint projectOnHobZ(double x, double y, double z)
{
    static const SStationView view{
        {22.0, 89.0, -58.0}, {40.0, 185.0, 40.0}, {40.0, 89.0, -70.0}, 55.0};
    return projectOnStation(view, x, y, z);
}

SScreenPoint projectOnWorkTopNear(double x, double y, double z)
{
    static const SStationView view{
        {-30.0, 92.0, -62.0}, {-30.0, 140.0, -20.0}, {-30.0, 92.0, -62.0}, 60.0};
    // The swap undoes the one in projectOnStation, so the offset is added in the world's own axes.
    // Here y is the height, unlike in the functions ending in Z.
    return projectOnStation(view, x, -z, y);
}

// The answer is SQLite's first row: "ok" for a sound file, otherwise the first problem found.
// "cannot open" also stands for a check that couldn't be prepared or gave no row. Opening
// read-only means a missing save isn't created.
std::string saveIntegrity(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    // SQLite hands out a handle even when opening fails, so it is closed in either case.
    sqlite3_close(db);
    return answer;
}

SRgb paintedPixel(const std::string& picture, int x, int y)
{
    // Painted once a process: every picture of the file is painted whole.
    struct SPainted
    {
        tools::content::PictureSource::Pictures Pictures;
        std::string Error;
        bool Parsed = false;
    };
    static const SPainted painted = [] {
        SPainted p;
        p.Parsed = tools::content::PictureSource::parse(
            readFile(VIZ_SOURCE_DIR "/content/pictures.txt"), "pictures.txt", p.Pictures, p.Error);
        return p;
    }();
    // Outside the one-time parse, so each test that asks for a pixel fails when the pictures
    // couldn't be parsed, not just the first.
    EXPECT_TRUE(painted.Parsed) << painted.Error;
    const tools::content::PictureSource::Pictures& pictures = painted.Pictures;
    const auto found = pictures.find(picture);
    // An unknown picture or a point outside it gives black, which can't be told from a pixel
    // painted black.
    if (found == pictures.end() || x < 0 || y < 0 || x >= found->second.Width ||
        y >= found->second.Height)
        return {0, 0, 0};
    const tools::swf::Rgba& p = found->second.Pixels[size_t(y) * found->second.Width + size_t(x)];
    return {p.R, p.G, p.B};
}

// Level, recipe and game count from 1. The first level needs no swipe; the third takes two, at
// frames 700 and 760. Recipe 2 is tapped at y = 84 and game 2 at x = 126. A seventh level's last
// swipe would begin at frame 1000, the frame of the level's own tap.
void RoadScript::road(int level, int recipe, int game, bool openLevels)
{
    tap(50, 130, 86); // English
    if (openLevels)
        cornerTaps(400);
    tap(610, 130, 102); // Career
    for (int i = 0; i < level - 1; ++i)
        swipe(700 + 60 * i, 400, 185, -300);
    tap(1000, 240, 110);                    // the level in the middle
    tap(1080, 190, 36 + 48 * (recipe - 1)); // the recipe
    tap(1160, 50 + 76 * (game - 1), 146);   // its mini-game
    tap(1180, 420, 290);                    // Go
}

// Left, right, left, left, right, left, 20 frames apart: from frame 400 the last tap is at 500,
// ahead of road's next tap at 610.
void RoadScript::cornerTaps(long frame)
{
    const bool left[] = {true, false, true, true, false, true};
    for (int i = 0; i < 6; ++i)
        tap(frame + 20 * i, left[i] ? SScreenPoint{20, 20} : SScreenPoint{460, 20});
}

// One finger drawn through the points, three moves to a leg, then held and lifted at the last one.
// The list must not be empty. Two points from frame 100 with a hold of 10 begin at 100, move at
// 101 to 103, lift at 114 and return 116.
long RoadScript::pathOnHob(long frame, const std::vector<SPoint>& points, long hold)
{
    touch(frame++, "began", projectOnHobZ(points[0].X, points[0].Y, points[0].Z));
    for (size_t i = 1; i < points.size(); ++i) {
        const SPoint& a = points[i - 1];
        const SPoint& b = points[i];
        for (int k = 1; k <= 3; ++k)
            touch(frame++, "moved",
                  projectOnHobZ(a.X + (b.X - a.X) * k / 3.0, a.Y + (b.Y - a.Y) * k / 3.0,
                                a.Z + (b.Z - a.Z) * k / 3.0));
    }
    frame += hold;
    const SPoint& last = points.back();
    touch(frame, "ended", projectOnHobZ(last.X, last.Y, last.Z));
    return frame + 2;
}

// Each egg takes 130 frames: the tap on it at 0, the swing from 30 to 37, the opening with two
// fingers from 70 to 76. The angle back, in radians, is where the swing starts. Returns the frame
// after the last egg's share.
long RoadScript::breakEggs(long frame, double back, int eggs)
{
    // The swing circle: centre (6, -2) on the board, radius 10, its far half;
    // the rim at 2.41 rad.
    const auto onSwingCircle = [](double angle) {
        // Angle 0 is (16, -2) and a quarter turn is (6, -12), so growing angles pass over the far
        // half from right to left.
        return projectOnWorkTopNear(6.0 + 10.0 * std::cos(angle), 0.0,
                                    -2.0 - 10.0 * std::sin(angle));
    };
    for (int egg = 0; egg < eggs; ++egg) {
        tap(frame, projectOnWorkTopNear(-14, 3, 2));
        // The swing ends at 2.5 rad, a little past the rim.
        const SScreenPoint from = onSwingCircle(back), rim = onSwingCircle(2.5);
        touch(frame + 30, "began", from);
        // The finger rests at the start for four frames and then reaches the rim in a single one,
        // which makes the stroke fast.
        for (int i = 1; i < 5; ++i)
            touch(frame + 30 + i, "moved", from);
        touch(frame + 35, "moved", rim);
        touch(frame + 37, "ended", rim);
        const SScreenPoint bowl = projectOnWorkTopNear(-1, 5, -8);
        const long open = frame + 70;
        for (int i = 0; i <= 6; ++i) {
            // Frame 5 stays without a move. The lift at 6 uses the spread of 30 that step 4
            // reached, so the fingers leave where they last were.
            if (i == 5)
                continue;
            const char* phase = i == 0 ? "began" : i == 6 ? "ended" : "moved";
            const int spread = i == 6 ? 30 : 10 + 5 * i;
            line(open + i, std::string("touch 1 ") + phase + " " + std::to_string(bowl.X - spread) +
                               " " + std::to_string(bowl.Y));
            line(open + i, std::string("touch 2 ") + phase + " " + std::to_string(bowl.X + spread) +
                               " " + std::to_string(bowl.Y));
        }
        frame += 130;
    }
    return frame;
}

// Straight down in steps of 25 pixels, from y = 90 to 240, where the finger is lifted a frame
// later.
void RoadScript::dropIntoBlender(long frame)
{
    touch(frame, "began", 240, 90);
    for (int i = 1; i <= 6; ++i)
        touch(frame + i, "moved", 240, 90 + 25 * i);
    touch(frame + 7, "ended", 240, 240);
}

// A first hold of 114 frames, then 14 pulses with the finger off for 30 frames and on for the
// given number. Returns the last lift's frame: with on = 10 that is 114 + 14 * 40 = 674 after the
// start.
long RoadScript::pulseBlender(long frame, long on)
{
    const SScreenPoint blenderSwitch{422, 246};
    touch(frame, "began", blenderSwitch);
    frame += 114;
    touch(frame, "ended", blenderSwitch);
    for (int i = 0; i < 14; ++i) {
        touch(frame += 30, "began", blenderSwitch);
        touch(frame += on, "ended", blenderSwitch);
    }
    return frame;
}

void RoadScript::passTutorial(long lift, const std::string& name)
{
    const long shows = lift + kTutorialAfterGo, skip = shows + 8;
    shot(skip, name);
    tap(skip, TutorialSkip);
    // The frames it showed until Skip's lift, the 35 of darkening before
    // and of brightening after, and three of the chapter's turns.
    Shift += skip + 4 - shows + 73;
}

namespace
{

//! The language pack a first start stores for the run's environment (its
//! LANGUAGE, else the runs' "xx"): -1 for none of the six.
int firstStartLanguage(const std::string& environment)
{
    std::string code = "xx";
    // The last assignment wins, as it does in the shell. One counts only at the start or after a
    // space, so MY_LANGUAGE= is passed over. The code ends at the first separator: de_DE gives
    // "de", and so 2.
    for (size_t at = environment.find("LANGUAGE="); at != std::string::npos;
         at = environment.find("LANGUAGE=", at + 1)) {
        if (at == 0 || environment[at - 1] == ' ')
            code = environment.substr(at + 9, environment.find_first_of(" _.@:", at + 9) - at - 9);
    }
    const char* codes[] = {"en", "ja", "de", "fr", "it", "es"};
    for (int i = 0; i < 6; ++i) {
        if (code == codes[i])
            return i;
    }
    return -1;
}

void removeRun(const std::string& dir)
{
    // The input script and the output lie beside the folder, not in it, and have to be named
    // separately.
    std::system(("rm -rf " + dir + " " + dir + ".txt " + dir + ".out").c_str());
}

//! A folder of its own, as other test processes may run the same case;
//! empty when none can be made.
std::string runFolder(const std::string& label = "run")
{
    std::string dir = ::testing::TempDir() + "cookgame-" + label + "-XXXXXX";
    // mkdtemp writes the name it made over the X's in the string itself.
    return mkdtemp(dir.data()) ? dir : std::string();
}

//! The shared runs of the process by what they play, removed when it ends.
struct SSharedRuns
{
    struct SRun
    {
        std::string Dir;
        bool Passed = false;
    };
    std::map<std::string, SRun> Runs;
    // Runs at the process's end, as the one object is a local static.
    ~SSharedRuns()
    {
        for (const auto& run : Runs)
            removeRun(run.second.Dir);
    }
};

SSharedRuns& sharedRuns()
{
    static SSharedRuns runs;
    return runs;
}

} // namespace

void CookgameRun::SetUp()
{
    // Dir may later be turned to a shared run's folder; OwnDir keeps the one that TearDown has to
    // remove.
    Dir = OwnDir = runFolder();
    ASSERT_FALSE(Dir.empty());
}

void CookgameRun::TearDown()
{
    removeRun(OwnDir);
}

// The first call with a given key plays the run; later ones only take over its folder and result,
// a failure included. Tests must therefore leave the files of a shared run as they found them.
bool CookgameRun::sharedRun(const std::string& name, const std::string& program,
                            const InputScriptWriter& script, long frames,
                            const std::string& options, const std::string& environment)
{
    // Everything that makes the run what it is, one part a line; the script
    // comes last, as only it holds line ends.
    const std::string key = program + "\n" + std::to_string(frames) + "\n" + options + "\n" +
                            environment + "\n" + (TutorialsSeen ? "seen\n" : "fresh\n") +
                            script.script();
    std::map<std::string, SSharedRuns::SRun>& runs = sharedRuns().Runs;
    const auto found = runs.find(key);
    if (found != runs.end()) {
        Dir = found->second.Dir;
        return found->second.Passed;
    }
    // The name only labels the folder: a plain one, or "shared".
    const bool plain =
        !name.empty() && name.size() <= 32 &&
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") == std::string::npos;
    Dir = runFolder(plain ? name : "shared");
    if (Dir.empty())
        return false;
    // Entered before the run is played, so the folder is removed at the end even when the run
    // fails. The reference stays valid, as map entries don't move.
    SSharedRuns::SRun& shared = runs[key];
    shared.Dir = Dir;
    shared.Passed = run(program, script, frames, options, environment);
    return shared.Passed;
}

// Calls act once, when a file named marker in Dir has been closed after writing, with the output
// printed so far. Returns the command's exit code, or -1 when the marker never came, the command
// ended by a signal or the set-up failed.
int CookgameRun::runActingOnFile(const std::string& command, const std::string& marker,
                                 const std::function<void(const std::string&)>& act,
                                 std::string& printed)
{
    // The watch is in place before the command starts, so that even a file written at once is
    // noticed.
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, Dir.c_str(), IN_CLOSE_WRITE) < 0) {
        if (watch >= 0)
            ::close(watch);
        return -1;
    }
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        ::close(watch);
        return -1;
    }
    bool seen = false, ended = false;
    while (!ended) {
        // Once the marker was seen, only the output is waited for. There is no time limit: the
        // loop ends when the command closes its output.
        pollfd waits[2] = {{fileno(out), POLLIN, 0}, {watch, POLLIN, 0}};
        if (::poll(waits, seen ? 1 : 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The output first: what was printed before the file is there.
        if (waits[0].revents) {
            char text[4096];
            // Read from the descriptor, past the FILE's buffer, as poll can't see what a buffer
            // holds.
            const ssize_t n = ::read(fileno(out), text, sizeof(text));
            if (n > 0)
                printed.append(text, size_t(n));
            ended = n <= 0;
        }
        // Checked even in the round where the output ended, so a file written just before the exit
        // still counts.
        if (!seen && (waits[1].revents & POLLIN)) {
            alignas(inotify_event) char events[4096];
            const ssize_t n = ::read(watch, events, sizeof(events));
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                seen = seen || (event->len > 0 && marker == event->name);
                // Events vary in size: a fixed head and then len bytes of name, padded with zeros.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
            if (seen)
                act(printed);
        }
    }
    ::close(watch);
    const int status = pclose(out);
    return seen && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Like runActingOnFile, but waits for a text in the output. It returns the raw wait status instead
// of the exit code: on Linux an exit with 1 comes back as 256.
int CookgameRun::runActingOnOutput(const std::string& command, const std::string& text,
                                   const std::function<void(const std::string&)>& act,
                                   std::string& printed)
{
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return -1;
    bool seen = false;
    char part[4096];
    for (ssize_t n; (n = ::read(fileno(out), part, sizeof(part))) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        printed.append(part, size_t(n));
        // The whole output is searched, as a text may be split between two reads.
        if (!seen && printed.find(text) != std::string::npos) {
            seen = true;
            act(printed);
        }
    }
    const int status = pclose(out);
    return seen ? status : -1;
}

// Prepares the save in Dir before the game starts, with each listed game's tutorial turned off. It
// fails when the save can't be opened, when the list is empty, or when the first game still asks
// for its tutorial afterwards.
bool CookgameRun::seeEveryTutorial(const std::string& program, const std::string& environment)
{
    const std::string folder = Dir + "/cookgame/";
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // Asked before the store is opened, as opening may create the file. An existing save keeps its
    // language.
    const bool fresh = ::access((folder + "record.db").c_str(), F_OK) != 0;
    // The script is sought beside the program: /a/b/game leads to /a/b/data2/..., and a name
    // without a slash to the current folder.
    const std::vector<std::string> games =
        luaList(program.substr(0, program.rfind('/') + 1) +
                    "data2/RecipeAndMinigameScripts/minigames/AllGames.L",
                "AllGames");
    // The store writes the save of the folder set here; the process's own
    // stays untouched.
    setUserDataPath(folder.c_str());
    GameSetting store;
    const bool opened = store.open();
    if (opened && fresh)
        store.updateValueInSetting("language", firstStartLanguage(environment));
    for (const std::string& game : games) {
        if (opened)
            store.turnTutorialOffForGame(game.c_str());
    }
    const bool seen = opened && !games.empty() && !store.doesGameNeedTutorial(games[0].c_str());
    // Reached on success and failure alike, so the process goes back to its own data path.
    setUserDataPath(nullptr);
    return seen;
}

// Blocks until the game has ended, and is true only for exit code 0. The command changes into Dir
// first, so program has to be a path that holds from there.
bool CookgameRun::run(const std::string& program, const InputScriptWriter& script, long frames,
                      const std::string& options, const std::string& environment)
{
    if (TutorialsSeen && !seeEveryTutorial(program, environment)) {
        ADD_FAILURE() << "no save with every tutorial seen in " << Dir;
        return false;
    }
    // The unnamed stream is closed at the end of the statement, so the script is complete before
    // the game reads it.
    std::ofstream(Dir + ".txt") << script.script();
    // The caller's environment follows LANGUAGE=xx, so a LANGUAGE of its own overrides it.
    const std::string command = "cd " + Dir + " && XDG_DATA_HOME=" + Dir + " LANGUAGE=xx " +
                                environment + " " + program + " --headless --frames " +
                                std::to_string(frames) + " --input " + Dir + ".txt " + options +
                                " >" + Dir + ".out 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string CookgameRun::output() const
{
    return readFile(Dir + ".out");
}

// The first line that holds the text, without its line end; empty when there is none. In "a\nscore
// 5\nb" a search for "score" gives "score 5". The first and last lines need no line end around
// them.
std::string CookgameRun::outputLine(const std::string& text) const
{
    const std::string out = output();
    const size_t at = out.find(text);
    if (at == std::string::npos)
        return {};
    const size_t begin = out.rfind('\n', at);
    const size_t start = begin == std::string::npos ? 0 : begin + 1;
    return out.substr(start, out.find('\n', at) - start);
}

// A picture that can't be read fails the test but doesn't stop it.
PngImage CookgameRun::shot(const std::string& name)
{
    PngImage image;
    EXPECT_TRUE(image.read(Dir + "/" + name + ".png")) << name;
    return image;
}

SRgb CookgameRun::pixel(const PngImage& image, int x, int y)
{
    return {image.at(static_cast<unsigned>(x), static_cast<unsigned>(y), 0),
            image.at(static_cast<unsigned>(x), static_cast<unsigned>(y), 1),
            image.at(static_cast<unsigned>(x), static_cast<unsigned>(y), 2)};
}

::testing::AssertionResult CookgameRun::near(const PngImage& image, SScreenPoint at, SRgb c,
                                             int tolerance)
{
    // Each channel is compared by itself and the tolerance is inclusive: 100 with a tolerance of 4
    // takes 96 to 104.
    const SRgb p = pixel(image, at.X, at.Y);
    if (std::abs(p.R - c.R) <= tolerance && std::abs(p.G - c.G) <= tolerance &&
        std::abs(p.B - c.B) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << at.X << ", " << at.Y << ") is " << p.R << ", " << p.G << ", " << p.B << " not "
           << c.R << ", " << c.G << ", " << c.B;
}

::testing::AssertionResult CookgameRun::showsTutorial(const PngImage& image)
{
    return near(image, TutorialPanelSpot, TutorialPanel, 4);
}

// The rank and the high score of the recipe's row, or -1 for both when the save, the table or the
// row can't be read.
std::pair<int, int> CookgameRun::storedCareer(const char* recipe) const
{
    std::pair<int, int> result(-1, -1);
    sqlite3* db = nullptr;
    if (sqlite3_open((Dir + "/cookgame/record.db").c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT rankCookTour, highscoreCookTour FROM recipe_BETA "
                               "WHERE name = ?",
                               -1, &row, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(row, 1, recipe, -1, SQLITE_STATIC);
            if (sqlite3_step(row) == SQLITE_ROW)
                result = {sqlite3_column_int(row, 0), sqlite3_column_int(row, 1)};
        }
        // Before the close, which SQLite refuses while a statement is open; a null statement does
        // no harm.
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return result;
}

} // namespace test
