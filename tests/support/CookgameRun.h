#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/InputScriptWriter.h"
#include "tests/support/PngImage.h"

namespace test
{

struct SRgb
{
    int R, G, B;
};

//! A point of the 480 x 320 picture.
struct SScreenPoint
{
    int X, Y;
};

//! The colour of a pixel of a picture painted by content/pictures.txt
//! (black when there is no such picture or pixel).
SRgb paintedPixel(const std::string& picture, int x, int y);

//! SQLite's own check of a save's pages and indexes: its first line ("ok"
//! for a whole save, "cannot open" without one).
std::string saveIntegrity(const std::string& path);

//! The names of a Lua list "<table> = { ... }" in a script ("name = ..."
//! entries or plain strings); empty without the script or the list.
std::vector<std::string> luaList(const std::string& script, const std::string& table);

//! The rank shown on the score screen (content/movies/Score_done2.menu).
const SRgb Rank0{90, 90, 90}, Rank3{250, 230, 90};
const SScreenPoint RankBox{80, 200};
//! The recipe's rank on the final result (content/movies/FinalResult2.menu).
const SScreenPoint ResultRankBox{250, 80};
//! The GREAT badge's strip in play (content/movies/GameScore2.menu).
const SRgb GreatBadge{35, 130, 50};
const SScreenPoint BadgeStrip{300, 296};
//! The game menu's picture of the recipe (content/movies/GameMenu2.menu),
//! 64 x 64 from (8, 8).
const SScreenPoint RecipeIconAt{40, 40};
//! A plain spot of every tutorial's panel (content/movies/*Tutorial.menu),
//! and its Skip button.
const SRgb TutorialPanel{30, 40, 60};
const SScreenPoint TutorialPanelSpot{100, 260};
const SScreenPoint TutorialSkip{362, 246};

//! A point of the board's z-up station "WorkTopZ" (x right, y away from the
//! camera, z up, in cm) on the picture, seen by "C_WorkTopZ-camera" once the
//! intro has brought it in.
SScreenPoint projectOnWorkTopZ(double x, double y, double z);

//! A z-up station of the kitchen (its place, turned so its y runs away
//! along -Z and its z up along +Y) and the camera that sees it: the camera's
//! place, the point it looks at and its width seen at 4:3, in degrees.
struct SStationView
{
    double Station[3], Eye[3], Look[3], Fov;
};

//! A point of the station (x right, y away from the camera, z up, in cm) on
//! the 480 x 320 picture.
SScreenPoint projectOnStation(const SStationView& view, double x, double y, double z);

//! A point of the station "HobZ" (over the hob's front left burner: x
//! right, y away from the camera, z up, in cm) seen by "C_Hob-camera" once
//! the intro has brought it in.
SScreenPoint projectOnHobZ(double x, double y, double z);

//! A point of the station "WorkTop" (y up, in cm) seen by
//! "C_WorkTopNear-camera" once the intro has brought it in.
SScreenPoint projectOnWorkTopNear(double x, double y, double z);

//! A point of a station, in cm.
struct SPoint
{
    double X, Y, Z;
};

//! The input script writer with points of the picture, the menus' road to
//! a recipe's mini-game and the moves of some games.
struct RoadScript : InputScriptWriter
{
    using InputScriptWriter::drag;
    using InputScriptWriter::tap;
    using InputScriptWriter::touch;
    void tap(long frame, SScreenPoint at) { tap(frame, at.X, at.Y, 4); }
    void drag(long frame, SScreenPoint from, SScreenPoint to)
    {
        drag(frame, from.X, from.Y, to.X, to.Y);
    }
    void touch(long frame, const char* phase, SScreenPoint at)
    {
        InputScriptWriter::touch(frame, phase, at.X, at.Y);
    }
    //! From the language menu to Go in the game menu of the level's recipe,
    //! its game (from 1) chosen; with openLevels, the main menu's corner
    //! taps open every level first.
    void road(int level, int recipe, int game = 1, bool openLevels = false);
    //! The hidden sequence: six taps in the top corners (left, right, left,
    //! left, right, left), 20 frames apart.
    void cornerTaps(long frame);
    //! One finger down at the first point of "HobZ", through the others in
    //! three moves a frame apart each, held `hold` frames at the last and let
    //! go; the frame after.
    long pathOnHob(long frame, const std::vector<SPoint>& points, long hold);
    //! Egg breaking (content/scenes/EggBreak/Egg.scene): each egg tapped out
    //! of the small bowl, held at the backswing `back` (rad) on the swing
    //! circle and struck at the big bowl's rim, then opened with two fingers
    //! spread. The frame after the last egg.
    long breakEggs(long frame, double back, int eggs = 5);
    //! Mixing (content/movies/MixingButton.menu): the food dropped by a
    //! downward swipe over the blender.
    void dropIntoBlender(long frame);
    //! Mixing's switch held 1.9 s from the frame, over the motor's start
    //! clip, then let go for 0.5 s and held `on` frames in turn, 14 times.
    //! The frame of the last release.
    long pulseBlender(long frame, long on);
    //! The tutorial of a game's first play, Go lifted at `lift`: the picture
    //! `name` written once it shows, Skip tapped, and every line written
    //! after this moved on by the frames the tutorial took (the darkening,
    //! the movie until Skip, the brightening).
    void passTutorial(long lift, const std::string& name);
};

//! Frames from Go's lift to the first one that shows the tutorial of a
//! game's first play: the loading and the 35 frames of darkening.
constexpr long kTutorialAfterGo = 222;

//! cookgame run headless on a script in a save folder of its own, and its
//! screenshots.
class CookgameRun : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! The program run for the frames on the script, with further options
    //! ("--seed 7") and environment ("COOKGAME_LOG=debug"); false when it
    //! failed. What it printed is kept (output).
    bool run(const std::string& program, const InputScriptWriter& script, long frames,
             const std::string& options = {}, const std::string& environment = {});
    //! The same run shared by the cases of the process: the first case
    //! asking for a run of the program, script, frames, options and
    //! environment runs it in a folder of its own (labelled by the name),
    //! kept until the process ends, and every case asking for the same run
    //! then reads that folder (Dir, output, shot, storedCareer) and gets its
    //! result. Cases that walk one road put their screenshots on one script
    //! and each checks its own; keep them in a CTest group of one shard, or
    //! each shard runs the road once.
    bool sharedRun(const std::string& name, const std::string& program,
                   const InputScriptWriter& script, long frames, const std::string& options = {},
                   const std::string& environment = {});
    //! The shell command run with its output read whole into printed, and
    //! act called once (with what was printed so far) when a file named
    //! marker is written in Dir; the command's exit status, -1 when it did
    //! not start, never wrote the marker or did not exit by itself.
    int runActingOnFile(const std::string& command, const std::string& marker,
                        const std::function<void(const std::string& printed)>& act,
                        std::string& printed);
    //! The shell command run with its output read whole into printed, and
    //! act called once (with what was printed so far) when the output
    //! holds the text; the command's wait status (as waitpid gives it), -1
    //! when it did not start or never printed the text.
    int runActingOnOutput(const std::string& command, const std::string& text,
                          const std::function<void(const std::string& printed)>& act,
                          std::string& printed);
    //! What the last run printed, standard output and error together.
    std::string output() const;
    //! The first line of that holding the text; empty without one.
    std::string outputLine(const std::string& text) const;
    //! The screenshot of that name (without ".png").
    PngImage shot(const std::string& name);
    static SRgb pixel(const PngImage& image, int x, int y);
    static ::testing::AssertionResult near(const PngImage& image, SScreenPoint at, SRgb c,
                                           int tolerance = 12);
    //! A tutorial's panel is on the picture.
    static ::testing::AssertionResult showsTutorial(const PngImage& image);

    std::string Dir;
    //! Runs start on a save whose every mini-game (AllGames.L beside the
    //! program) has had its tutorial, written by the game's save store, for
    //! roads whose subject is something else.
    bool TutorialsSeen = false;

private:
    //! The folder SetUp made, removed by TearDown (Dir may name a shared one).
    std::string OwnDir;
    //! The save in Dir with every tutorial of the program's games seen; on a
    //! fresh one, the language the game's first start would store under the
    //! environment's LANGUAGE. False when it could not be written.
    bool seeEveryTutorial(const std::string& program, const std::string& environment);

protected:
    //! The recipe's stored career rank and high score; -1, -1 without a row.
    std::pair<int, int> storedCareer(const char* recipe) const;
};

} // namespace test
