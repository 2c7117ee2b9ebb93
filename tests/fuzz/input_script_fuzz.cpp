// Reads the input as a scripted input file and plays it through the shell
// frame by frame, taking its waits as a runner does: every event goes to the
// application delegate, which turns the picture and feeds the accelerometer
// on tilt, cancels every touch and pauses on resign-active, resumes, and
// quits on terminate; touches go
// through the view's turn into the hub's producer, the dispatcher (with
// listeners that cancel every touch or change the listener list from inside a
// dispatch) and the gesture recogniser.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <stdlib.h>

#include "engine/os.h"
#include "game/core/Application.h"
#include "game/core/EAGLView.h"
#include "game/core/GameNameHereAppDelegate.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "platform/CScriptedInput.h"

namespace
{

const uint64_t kFrames = 400;
const uint32_t kFrameMs = 16;

viz::u32 steadyRealTime()
{
    return 0;
}

//! The shell's file system makes the player's folder: one of the target's
//! own, removed when the process ends, never the user's.
std::string& playerFolder()
{
    static std::string folder;
    return folder;
}

void removePlayerFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(playerFolder(), ignored);
}

class CancellingListener : public TouchScreenBase::Listener
{
public:
    CancellingListener(TouchScreenBase& screen, TouchScreenBase::Listener& other)
        : Screen(screen), Other(other)
    {}
    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override
    {
        const unsigned hash = static_cast<unsigned>(touch.x * 31 + touch.y) + touches.size();
        if (hash % 7 == 0)
            Screen.cancelAll();
        else if (hash % 11 == 0)
            Screen.unregisterListener(&Other);
        else if (hash % 13 == 0)
            Screen.registerListener(&Other);
        return hash % 17 == 0;
    }
    int getPriority() const override { return 1; }

    TouchScreenBase& Screen;
    TouchScreenBase::Listener& Other;
};

// Reads what a menu or mini-game would read of a touch.
class ReadingListener : public TouchScreenBase::Listener
{
public:
    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override
    {
        Sink = Sink + touch.x + touch.y + touch.phase + static_cast<int>(touches.size());
        for (const auto& entry : touches)
            Sink = Sink + entry.second.x;
        return false;
    }
    bool acceptable() const override { return (Sink & 3) != 3; }
    volatile int Sink = 0;
};

void readFrame(const TouchScreenBase& screen, const TouchGesture& gesture)
{
    int x = 0, y = 0;
    viz::core::line2d<int> line;
    viz::core::vector2d<int> start;
    volatile int sink = 0;
    sink = sink + screen.isTap(x, y) + screen.getCursor(x, y) + gesture.isSwipe(x, y, line) +
           gesture.isSwipeHorizontal(x, start) + gesture.isSwipeVertical(y, start) +
           gesture.didSwipeHorizontal(x, start) + gesture.didSwipeVertical(y, start) +
           gesture.isZooming();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        std::string pattern = "/tmp/input_script_fuzz_XXXXXX";
        playerFolder() = mkdtemp(pattern.data()) ? pattern : "/tmp/input_script_fuzz";
        std::atexit(removePlayerFolder);
        setUserDataPath((playerFolder() + "/player/").c_str());
        // The dispatcher and the shell report on stdout.
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)ready;
    viz::os::Timer::setRealTimeSource(steadyRealTime);

    platform::CScriptedInput script;
    script.parse(reinterpret_cast<const char*>(data), size);

    resetShellState();
    windowUserInteraction = true;
    Application* hub = Application::GetInstance();
    EAGLView view(nullptr);
    hub->init_iphone(nullptr, &view.touchProducer);
    GameNameHereAppDelegate delegate(&view);
    delegate.applicationDidFinishLaunching();
    EnableAutorotate(true);
    EnableMultiTouch((size & 1) == 0);

    TouchScreenBase& screen = *hub->m_TouchScreen;
    ReadingListener reader;
    CancellingListener canceller(screen, reader);
    screen.registerListener(&canceller);
    screen.registerListener(&reader);

    std::vector<platform::SInputEvent> events;
    for (uint64_t frame = 0; frame <= kFrames && script.pending(); ++frame) {
        const uint32_t now = static_cast<uint32_t>(frame) * kFrameMs;
        events.clear();
        // The last frame takes whatever is left, however late.
        if (frame == kFrames)
            script.poll(0xFFFFFFFFu, ~0ull, events);
        else
            script.poll(now, frame, events);
        viz::os::Timer::setTime(now);
        // A runner sees a sent wait out once it finds a request in flight.
        if (script.takeWait(now, frame) == platform::CScriptedInput::EWait::Sent && frame % 3 == 0)
            script.sentWaitOver();
        for (const platform::SInputEvent& event : events)
            delegate.handle(event);
        // The input part of a frame; after quitting the hub has none.
        if (hub->hasQuit())
            continue;
        hub->m_TouchScreen->update(kFrameMs);
        DefaultTouchGesture.update(kFrameMs);
        hub->m_Accelerometer->update(kFrameMs);
        readFrame(*hub->m_TouchScreen, DefaultTouchGesture);
        hub->m_TouchScreen->postUpdate();
        DefaultTouchGesture.postUpdate();
    }
    hub->reset();
    resetShellState();
    DefaultTouchGesture = TouchGesture();
    viz::os::Timer::reset();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const char* scripts[] = {
        // A tap, a double tap and a swipe.
        ("0ms touch 1 began 240 160\n16ms touch 1 ended 240 160\n"
         "100ms touch 1 began 242 160\n116ms touch 1 ended 242 160\n"
         "1s touch 2 began 100 100\n1016ms touch 2 moved 150 110\n"
         "1032ms touch 2 moved 250 120\n1048ms touch 2 ended 250 120\n"),
        // Two fingers zooming, a third ignored, then cancelled by resigning.
        ("1f touch 16 began 100 100\n1f touch 17 began 300 200\n2f touch 16 moved 90 90\n"
         "2f touch 17 moved 310 210\n3f touch 18 began 5 5\n3f touch 18 moved 6 6\n"
         "4f resign\n5f become\n6f touch 16 moved 1 1\n"),
        // Tilt samples at 40 Hz and a flip to the other side.
        ("0ms tilt 0 0 -1\n25ms tilt -0.5 0 -0.86\n50ms tilt 0.0005 0.0009 0\n"
         "75ms tilt 1 -1 1\n100ms tilt 0.3 0.1 -0.9\n2s memory\n3s terminate\n"
         "4s touch 1 began 1 1\n"),
        // Waits of each kind among events, one ending before it begins.
        ("1f wait\n1f touch 1 began 1 2\n2f wait 5f\n3f wait sent\n100ms wait 2f\n"
         "6f touch 1 ended 1 2\n7f wait 6f\n8f wait sent\n"),
        // Malformed lines among good ones.
        ("# comment\n10 touch 1 began 1 2\n10ms touch 0 began 1 2\n10ms touch 1 began 1.5 -2.25\n"
         "\r\n10ms tilt nan 0 0\n20ms touch 1 cancelled 3 4\n99999999999ms resign\n"),
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* script : scripts) {
        const std::string text(script);
        seeds.emplace_back(text.begin(), text.end());
    }
    return seeds;
}
