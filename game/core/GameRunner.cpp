#include "game/core/GameRunner.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/VizMemory.h"
#include "engine/io/IWriteFile.h"
#include "engine/os.h"
#include "engine/video/CImage.h"
#include "engine/video/EDriverTypes.h"
#include "engine/video/IImageWriter.h"
#include "engine/video/IVideoDriver.h"
#include "engine/viz.h"
#include "game/core/EAGLView.h"
#include "game/core/GameLog.h"
#include "game/core/GameNameHereAppDelegate.h"
#include "game/core/InFlight.h"
#include "game/core/Paths.h"
#include "game/core/ShellServices.h"
#include "game/music/FolderMusicLibrary.h"
#include "game/music/MPFunctions.h"
#include "platform/CFrameClock.h"
#include "platform/CHeadlessView.h"
#include "platform/CScriptedInput.h"
#include "platform/CWindowView.h"
#include "platform/IInputSource.h"
#include "platform/LandscapeTurn.h"
#include "platform/gl/UnseenFrames.h"

namespace
{

volatile std::sig_atomic_t Interrupted = 0;

// The engine clock reads real time from the frame clock, so a headless run
// steps virtual time one frame interval per frame.
const platform::CFrameClock* FrameClock = nullptr;

viz::u32 frameClockTime()
{
    return FrameClock ? FrameClock->milliseconds() : 0;
}

// The landscape picture a person sees, from the driver's portrait screenshot.
viz::video::IImage* landscapeOf(viz::video::IImage* portrait)
{
    const viz::core::dimension2d<viz::s32> size = portrait->getDimension();
    viz::video::CImage* landscape = new (viz::EMH_DEFAULT) viz::video::CImage(
        viz::video::ECF_R8G8B8, viz::core::dimension2d<viz::s32>(size.Height, size.Width));
    if (!landscape)
        return nullptr;
    const uint8_t* from = static_cast<const uint8_t*>(portrait->lock());
    uint8_t* to = static_cast<uint8_t*>(landscape->lock());
    if (from && to)
        platform::turnToLandscape(from, portrait->getPitch(), size.Width, size.Height, 3, to,
                                  landscape->getPitch());
    landscape->unlock();
    portrait->unlock();
    return landscape;
}

// A host that never answers fails the run rather than holding it for ever.
constexpr int kWaitLimitSeconds = 60;

std::unique_ptr<platform::IGLView> openView(bool headless)
{
    if (!headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) {
        auto window = std::make_unique<platform::CWindowView>();
        if (window->create(platform::kViewWidth, platform::kViewHeight, true, "cookgame"))
            return window;
        std::fprintf(stderr, "cookgame: no window; running headless\n");
    }
    auto view = std::make_unique<platform::CHeadlessView>();
    if (!view->create(platform::kViewWidth, platform::kViewHeight, true))
        return nullptr;
    return view;
}

} // namespace

bool GameRunner::parseOptions(int argc, char** argv, SOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--headless") == 0) {
            options.Headless = true;
        } else if (std::strcmp(arg, "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.Frames = std::strtol(argv[++i], &end, 10);
            if (*end || options.Frames < 0)
                return false;
        } else if (std::strcmp(arg, "--screenshot") == 0 && i + 1 < argc) {
            options.Screenshot = argv[++i];
        } else if (std::strcmp(arg, "--input") == 0 && i + 1 < argc) {
            options.Input = argv[++i];
        } else if (std::strcmp(arg, "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.Seed = std::strtol(argv[++i], &end, 10);
            if (*end || options.Seed < 0 || options.Seed > 0x7fffffffL)
                return false;
        } else if (std::strcmp(arg, "--music") == 0 && i + 1 < argc) {
            options.Music = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

void GameRunner::interrupt()
{
    Interrupted = 1;
}

bool GameRunner::waitForInFlight(platform::CScriptedInput& script, uint32_t nowMs, uint64_t frame)
{
    using platform::CScriptedInput;
    const CScriptedInput::EWait wait = script.takeWait(nowMs, frame);
    const bool sent = wait == CScriptedInput::EWait::Sent;
    // A sent wait goes on to the first frame that finds a request out.
    if (wait == CScriptedInput::EWait::None || (sent && !anyInFlight()))
        return true;
    if (sent)
        script.sentWaitOver();
    const auto done = [sent] { return sent ? allInFlightSent() : !anyInFlight(); };
    if (done())
        return true;
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::seconds(kWaitLimitSeconds);
    while (!done() && !Interrupted) {
        if (std::chrono::steady_clock::now() > limit) {
            std::fprintf(stderr, "cookgame: frame %llu waited %d s %s; it goes on without\n",
                         static_cast<unsigned long long>(frame), kWaitLimitSeconds,
                         sent ? "for a request of the game to go out"
                              : "for the game's requests and workers to end");
            return false;
        }
        progressInFlight(2);
    }
    gameDebug("frame %llu waited %lld ms for %s\n", static_cast<unsigned long long>(frame),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count()),
              sent ? "the game's requests to go out" : "the game's requests and workers");
    return true;
}

std::string GameRunner::numberedScreenshot(const std::string& last, int n)
{
    const std::string base = last.empty() ? "shot.png" : last;
    const size_t slash = base.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot <= name)
        dot = base.size();
    const std::string extension = dot < base.size() ? base.substr(dot) : ".png";
    return base.substr(0, dot) + "-" + std::to_string(n) + extension;
}

// The driver's screenshot is a portrait R8G8B8 image with its top row first;
// the game's picture is written turned to landscape, the promotion's upright.
bool GameRunner::writeScreenshot(viz::video::IVideoDriver* driver, const std::string& path)
{
    viz::video::IImage* portrait = driver ? driver->createScreenShot() : nullptr;
    if (!portrait || portrait->getColorFormat() != viz::video::ECF_R8G8B8) {
        if (portrait)
            portrait->drop();
        return false;
    }
    // The promotion is a portrait page: its pictures stay upright.
    viz::video::IImage* landscape = g_kiv ? portrait : landscapeOf(portrait);
    if (!g_kiv)
        portrait->drop();
    viz::video::IImageWriter* writer = viz::video::createImageWriterPNG();
    viz::io::IWriteFile* file = viz::io::createWriteFile(path.c_str(), false);
    const bool ok = landscape && writer && file && writer->writeImage(file, landscape);
    if (file)
        file->drop();
    if (writer)
        writer->drop();
    if (landscape)
        landscape->drop();
    return ok;
}

int GameRunner::run(const SOptions& given)
{
    // Relative paths of the command line and the script name files of the
    // folder the game started in: the picture chooser moves the process's
    // working folder while it browses.
    startFolder();
    SOptions options = given;
    for (std::string* path : {&options.Screenshot, &options.Input, &options.Music})
        *path = inStartFolder(*path);
    if (const char* level = std::getenv("COOKGAME_LOG"))
        setGameLogLevel(std::strcmp(level, "debug") == 0 ? GameLogLevel::Debug
                                                         : GameLogLevel::Default);
    platform::CWindowView::setDebugLog(gameLogLevel() == GameLogLevel::Debug);
    std::unique_ptr<platform::IGLView> view = openView(options.Headless);
    // The window goes last; a display lost meanwhile ends the process there,
    // with the status the run earned.
    const auto ending = [](int status) {
        platform::CWindowView::setEndStatus(status);
        return status;
    };
    if (!view || !view->makeCurrent()) {
        std::fprintf(stderr, "cookgame: cannot create an OpenGL ES 1.1 view\n");
        return ending(1);
    }
    platform::CScriptedInput script;
    platform::IInputSource* input = nullptr;
    // While a script plays, what the window gathers is dropped every frame so
    // that it does not pile up for the whole run.
    platform::IInputSource* dropped = nullptr;
    auto* window = dynamic_cast<platform::CWindowView*>(view.get());
    if (!options.Input.empty()) {
        // The script's reader has said why it failed.
        if (!script.load(options.Input))
            return ending(1);
        input = &script;
        if (window)
            dropped = &window->input();
    } else if (options.Source) {
        input = options.Source;
        if (window)
            dropped = &window->input();
    } else if (window) {
        input = &window->input();
    }

    // The music library of a folder, when one is named; none otherwise. It
    // outlives the game, which lets its player go when it quits.
    struct SLibrary
    {
        std::unique_ptr<FolderMusicLibrary> Folder;
        ~SLibrary() { MP_SetLibrary(nullptr); }
    } library;
    if (!options.Music.empty()) {
        library.Folder = std::make_unique<FolderMusicLibrary>(options.Music);
        MP_SetLibrary(library.Folder.get());
    }

    if (options.Seed >= 0)
        std::srand(static_cast<unsigned>(options.Seed));

    platform::CFrameClock clock(view->isHeadless(), 60);
    FrameClock = &clock;
    viz::os::Timer::setRealTimeSource(frameClockTime);

    EAGLView glView(view.get());
    if (!glView.initWithCoder()) {
        std::fprintf(stderr, "cookgame: cannot create the engine device\n");
        viz::os::Timer::setRealTimeSource(nullptr);
        FrameClock = nullptr;
        return ending(1);
    }
    GameNameHereAppDelegate delegate(&glView);
    delegate.applicationDidFinishLaunching();

    std::vector<platform::SInputEvent> events;
    std::vector<std::string> shots;
    int numbered = 0;
    int status = 0;
    while (!delegate.terminated &&
           (options.Frames == 0 || clock.frameCount() < uint64_t(options.Frames))) {
        if (input == &script && view->isHeadless() &&
            !waitForInFlight(script, clock.milliseconds(), clock.frameCount()))
            status = 1;
        const bool running = view->pumpEvents();
        events.clear();
        if (dropped) {
            dropped->poll(clock.milliseconds(), clock.frameCount(), events);
            events.clear();
        }
        if (input)
            input->poll(clock.milliseconds(), clock.frameCount(), events);
        for (const platform::SInputEvent& event : events)
            delegate.handle(event);
        if (!running) {
            if (!delegate.terminated)
                delegate.applicationWillTerminate();
            break;
        }
        // The events have set the pace: the next frame comes one interval on.
        clock.setInterval(glView.animationInterval());
        // A signal ends the run once this frame is drawn: the picture left
        // is the frame the game reached.
        const bool interrupted = Interrupted != 0;
        // A headless run that ends by itself draws only the frames it writes
        // as pictures and its last frame, the one before the frame count,
        // the script's terminate or a signal ends it; the game still does all
        // its work on the others. The promotion's pictures load on worker
        // threads in real time: its frames keep their drawing time.
        const bool last =
            interrupted ||
            (options.Frames > 0 && clock.frameCount() + 1 >= uint64_t(options.Frames)) ||
            (input == &script &&
             script.terminateDue(clock.nextMilliseconds(), clock.frameCount() + 1));
        // The frame before a resign is the last one drawn until the game
        // becomes active again: the picture of a run that ends meanwhile.
        const bool beforeResign =
            input == &script && script.resignDue(clock.nextMilliseconds(), clock.frameCount() + 1);
        const bool unseen =
            view->isHeadless() &&
            (options.Frames > 0 || input == &script ||
             (options.Source && input == options.Source)) &&
            !last && !beforeResign && !g_kiv &&
            !(input == &script && script.screenshotDue(clock.milliseconds(), clock.frameCount()));
        platform::skipViewDraws(view->framebuffer(), unseen);
        if (glView.isAnimating())
            glView.drawView();
        platform::skipViewDraws(view->framebuffer(), false);
        // The script's screenshots of this frame, now that it is drawn.
        shots.clear();
        if (input == &script)
            script.dueScreenshots(clock.milliseconds(), clock.frameCount(), shots);
        for (std::string& shot : shots) {
            if (shot.empty())
                shot = numberedScreenshot(options.Screenshot, ++numbered);
            shot = inStartFolder(shot);
            if (!writeScreenshot(glView.device()->getVideoDriver(), shot)) {
                std::fprintf(stderr, "cookgame: cannot write %s\n", shot.c_str());
                status = 1;
            }
        }
        if (interrupted) {
            if (!delegate.terminated)
                delegate.applicationWillTerminate();
            break;
        }
        clock.endFrame();
    }

    if (!options.Screenshot.empty()) {
        view->makeCurrent();
        if (!writeScreenshot(glView.device()->getVideoDriver(), options.Screenshot)) {
            std::fprintf(stderr, "cookgame: cannot write %s\n", options.Screenshot.c_str());
            status = 1;
        }
    }
    if (!delegate.terminated)
        delegate.applicationWillTerminate();
    // The driver lets go of its GL objects while the context is current.
    glView.releaseDevice();
    viz::os::Timer::setRealTimeSource(nullptr);
    FrameClock = nullptr;
    return ending(status);
}
