#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class CScriptedInput;
class IGLView;
class IInputSource;
} // namespace platform
namespace viz::video
{
class IVideoDriver;
}

//! Runs the game the way the command line asks: opens the view (a window
//! where a display exists, headless otherwise), creates the game's view and
//! delegate on it, runs the frame loop paced by the view's animation
//! interval (1/60 s, 0.2 s while inactive), feeds the platform's input to the
//! delegate and, when asked, writes the last frame as a landscape screenshot,
//! as it writes every frame an input script asks for.
class GameRunner
{
public:
    struct SOptions
    {
        bool Headless = false;
        long Frames = 0; // 0: until the window closes or the process is interrupted
        std::string Screenshot;
        //! A scripted input file played into the game (touches, tilt, life cycle).
        std::string Input;
        //! A folder whose songs make the music library.
        std::string Music;
        //! Seeds the C library's generator (the games' random deals); -1 leaves it.
        long Seed = -1;
        //! A program's own input in place of a script, played as a script is
        //! (not owned); a script given as well wins.
        platform::IInputSource* Source = nullptr;
    };

    //! Reads `[--headless] [--frames N] [--screenshot out.png] [--input script]
    //! [--music folder]`;
    //! false on anything else.
    static bool parseOptions(int argc, char** argv, SOptions& options);

    //! Runs to the end; answers the process exit status.
    static int run(const SOptions& options);

    //! Set from a signal handler to end the frame loop.
    static void interrupt();

    //! Holds the frame at `nowMs` and `frame` as the script's wait lines ask,
    //! in real time, moving the game's requests and workers on meanwhile
    //! (a headless run does so before each frame); false, said on stderr,
    //! when the wait ran past its ceiling of a minute.
    static bool waitForInFlight(platform::CScriptedInput& script, uint32_t nowMs, uint64_t frame);

    //! The file of the n-th screenshot line that names none: beside the
    //! last frame's picture and numbered ("out/shot.png" gives
    //! "out/shot-1.png"), or "shot-1.png" when no last picture is asked for.
    static std::string numberedScreenshot(const std::string& last, int n);

    //! Writes the driver's screenshot as a PNG, turned the way a person
    //! holding the phone in landscape sees it; false when it cannot.
    static bool writeScreenshot(viz::video::IVideoDriver* driver, const std::string& path);
};
