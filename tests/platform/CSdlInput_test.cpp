/*
 * Checks how SDL events become the game's input events. The fixture pushes events into SDL's own
 * queue; pumpSdlEvents() translates them and tells whether to keep running, then poll() hands out
 * the results together with the tilt samples due by the given time. Touches arrive in portrait
 * points, and the helpers turn them back to landscape, so that expected values read like window
 * positions. The tests go through mouse, mirrored finger, touch screen, window events, keyboard
 * and tilt, where the arrow keys serve until a sensor reports.
 */
#include "platform/CSdlInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/UprightView.h"

using platform::CSdlInput;
using platform::EInputKind;
using platform::ETouchPhase;
using platform::SInputEvent;

namespace
{

// A touch as the game sees it: the view turns the portrait location into the
// landscape picture, x = ly and y = W - lx on the side the game starts on.
struct SLandscapeTouch
{
    uint32_t Finger;
    ETouchPhase Phase;
    float X, Y;
    // Compares floats exactly, so test positions should be ones that scale without rounding, such
    // as 959 / 2 = 479.5.
    bool operator==(const SLandscapeTouch& o) const
    {
        return Finger == o.Finger && Phase == o.Phase && X == o.X && Y == o.Y;
    }
};

// Lets gtest print the touches when a comparison fails.
std::ostream& operator<<(std::ostream& out, const SLandscapeTouch& t)
{
    return out << "{finger " << t.Finger << ", phase " << static_cast<int>(t.Phase) << ", " << t.X
               << ", " << t.Y << "}";
}

// Pushes SDL events under the dummy video driver and reads what the
// translator makes of them, the way the window view pumps them.
class SdlInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // Starting the video subsystem may queue events of its own; a test should see just what it
        // pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative number on error, so a dropped event fails here too.
        ASSERT_EQ(1, SDL_PushEvent(&event)) << SDL_GetError();
    }
    // SDL sets which to SDL_TOUCH_MOUSEID on mouse events it makes up from touches; the default 0
    // stands for a real mouse.
    void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMotion(int x, int y, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }
    void text(const char* typed)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The field holds 32 bytes with the zero, so text over 31 bytes would be cut.
        SDL_strlcpy(e.text.text, typed, sizeof(e.text.text));
        push(e);
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1, not as pixels.
    void finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }

    // Pumps and polls at `now`; answers every event.
    std::vector<SInputEvent> pump(uint32_t now = 0)
    {
        // Translation has to come first, as poll() hands out what it queued. The answer is kept in
        // running.
        running = input.pumpSdlEvents();
        std::vector<SInputEvent> events;
        input.poll(now, 0, events);
        return events;
    }
    // Polls once and keeps the touches. Whatever else that poll gave, such as tilt samples, is
    // lost to the test.
    std::vector<SLandscapeTouch> touches(uint32_t now = 0)
    {
        std::vector<SLandscapeTouch> out;
        for (const SInputEvent& e : pump(now))
            if (e.Kind == EInputKind::Touch)
                out.push_back({e.Finger, e.Phase, e.Y, platform::kViewWidth - e.X});
        return out;
    }
    // The counterpart for tilt: touches and keys from the same poll are dropped.
    std::vector<SInputEvent> tilts(uint32_t now)
    {
        std::vector<SInputEvent> out;
        for (const SInputEvent& e : pump(now))
            if (e.Kind == EInputKind::Tilt)
                out.push_back(e);
        return out;
    }

    CSdlInput input;
    bool running = true;
};

typedef std::vector<SLandscapeTouch> Touches;
const ETouchPhase Began = ETouchPhase::Began, Moved = ETouchPhase::Moved,
                  Ended = ETouchPhase::Ended;

TEST_F(SdlInput, TheMouseIsFingerOneInThePortraitViewsCoordinates)
{
    mouseMotion(10, 10); // not down: nothing
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    // Takes the press out of the way, so the list below starts with the movement.
    pump();
    mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT);
    mouseMotion(0, 0, SDL_TOUCH_MOUSEID); // SDL's copy of a touch
    mouseMotion(120, 60);
    mouseButton(SDL_MOUSEBUTTONUP, 130, 70);
    mouseMotion(140, 80);
    // The right button and the copied motion leave no trace, and the finger ends where the button
    // was released, not at its last move.
    EXPECT_EQ((Touches{{1, Moved, 120, 60}, {1, Ended, 130, 70}}), touches());

    // The view's own location: the top-left window corner is the portrait
    // view's top right.
    mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0);
    const std::vector<SInputEvent> events = pump();
    // Exactly one event, because the tilt sample for time 0 went out with the first pump and none
    // is due again at the same time.
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(EInputKind::Touch, events[0].Kind);
    EXPECT_EQ(320.f, events[0].X);
    EXPECT_EQ(0.f, events[0].Y);
}

TEST_F(SdlInput, MousePositionsScaleWithTheWindow)
{
    input.setWindowSize(960, 640);
    // The window is twice the 480 by 320 landscape, so positions are halved: (200, 100) becomes
    // (100, 50). Halves of a point are kept.
    mouseButton(SDL_MOUSEBUTTONDOWN, 200, 100);
    mouseButton(SDL_MOUSEBUTTONUP, 959, 639);
    EXPECT_EQ((Touches{{1, Began, 100, 50}, {1, Ended, 479.5f, 319.5f}}), touches());
}

TEST_F(SdlInput, AnUprightViewTakesTheMouseInPortraitPoints)
{
    // This setting is shared by the whole process. It is put back before the first ASSERT below,
    // which would leave the test early and hand the upright view on to later tests.
    platform::setUprightView(true);
    input.setWindowSize(640, 960);
    key(SDL_KEYDOWN, SDLK_LCTRL);
    mouseButton(SDL_MOUSEBUTTONDOWN, 20, 900);
    key(SDL_KEYUP, SDLK_LCTRL);
    mouseButton(SDL_MOUSEBUTTONUP, 639, 959);
    std::vector<SInputEvent> events;
    for (const SInputEvent& e : pump())
        if (e.Kind == EInputKind::Touch)
            events.push_back(e);
    platform::setUprightView(false);
    // Two fingers begin, the mirrored one ends with the Ctrl key, and the mouse ends last. At half
    // scale (20, 900) is (10, 450), and its mirror is (320 - 10, 480 - 450) = (310, 30).
    ASSERT_EQ(4u, events.size());
    // The window's top-left is the view's; Ctrl mirrors through the centre.
    EXPECT_EQ(10.f, events[0].X);
    EXPECT_EQ(450.f, events[0].Y);
    EXPECT_EQ(310.f, events[1].X);
    EXPECT_EQ(30.f, events[1].Y);
    EXPECT_EQ(ETouchPhase::Ended, events[2].Phase) << "Ctrl let go";
    EXPECT_EQ(2u, events[2].Finger);
    EXPECT_EQ(319.5f, events[3].X);
    EXPECT_EQ(479.5f, events[3].Y);
}

TEST_F(SdlInput, CtrlMirrorsASecondFingerThroughTheCentre)
{
    // Ctrl alone gives no touch. With the button down, finger 2 follows finger 1 at (480 - x, 320
    // - y), so (100, 50) is mirrored at (380, 270).
    key(SDL_KEYDOWN, SDLK_LCTRL);
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    mouseMotion(110, 60);
    EXPECT_EQ(
        (Touches{
            {1, Began, 100, 50}, {2, Began, 380, 270}, {1, Moved, 110, 60}, {2, Moved, 370, 260}}),
        touches());
    // Letting go of Ctrl ends finger 2 where it last was while finger 1 stays down. Pressing it
    // again during the drag starts finger 2 at the mirror of the current position, (360, 260), and
    // releasing the button ends both.
    key(SDL_KEYUP, SDLK_LCTRL);
    mouseMotion(120, 60);
    key(SDL_KEYDOWN, SDLK_RCTRL);
    mouseButton(SDL_MOUSEBUTTONUP, 130, 60);
    EXPECT_EQ((Touches{{2, Ended, 370, 260},
                       {1, Moved, 120, 60},
                       {2, Began, 360, 260},
                       {1, Ended, 130, 60},
                       {2, Ended, 350, 260}}),
              touches());
    key(SDL_KEYUP, SDLK_RCTRL);
    // Finger 2 ended with the button, so the late release of Ctrl must not end it a second time.
    EXPECT_TRUE(touches().empty());
}

TEST_F(SdlInput, TouchFingersKeepDistinctIdsOfTheirOwn)
{
    // Both devices number their finger 0, so a finger is known by device and id together.
    finger(SDL_FINGERDOWN, 5, 0, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 6, 0, 0.25f, 0.75f);
    finger(SDL_FINGERMOTION, 5, 0, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 5, 9, 0.1f, 0.1f);             // never began: dropped
    finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.f, 0.f); // SDL's copy of the mouse
    finger(SDL_FINGERUP, 5, 0, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 6, 0, 0.25f, 0.75f);
    // The same device and finger as the first, but a new touch: it must come under another id than
    // the one that ended.
    finger(SDL_FINGERDOWN, 5, 0, 0.f, 0.f);
    const Touches seen = touches();
    ASSERT_EQ(6u, seen.size());
    const uint32_t a = seen[0].Finger, b = seen[1].Finger, c = seen[5].Finger;
    for (uint32_t id : {a, b, c}) {
        EXPECT_NE(0u, id);
        EXPECT_NE(CSdlInput::kMouseFinger, id);
        EXPECT_NE(CSdlInput::kMirrorFinger, id);
    }
    EXPECT_NE(a, b);
    EXPECT_NE(a, c) << "a finger that ended gives its id up";
    // Fractions scale to 480 by 320: (0.25, 0.75) is (120, 240). The last touch is left out here,
    // as its id was checked above.
    EXPECT_EQ((Touches{{a, Began, 240, 160},
                       {b, Began, 120, 240},
                       {a, Moved, 240, 80},
                       {a, Ended, 240, 80},
                       {b, Ended, 120, 240}}),
              Touches(seen.begin(), seen.begin() + 5));
}

TEST_F(SdlInput, WindowEventsBecomeLifeCycleEvents)
{
    const auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    const auto plainEvent = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    struct SCase
    {
        const char* Name;
        std::vector<SDL_Event> Pushed;
        std::vector<EInputKind> Expected;
        bool Running;
    };
    // Closing the window pushes two events, yet one Terminate is expected. Losing or gaining focus
    // does not stop the run; quit and escape do.
    const SCase cases[] = {
        {"focus lost", {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {EInputKind::ResignActive}, true},
        {"focus gained",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {EInputKind::BecomeActive},
         true},
        {"other window events", {windowEvent(SDL_WINDOWEVENT_MOVED)}, {}, true},
        {"low memory", {plainEvent(SDL_APP_LOWMEMORY)}, {EInputKind::MemoryWarning}, true},
        {"closing, then quit",
         {windowEvent(SDL_WINDOWEVENT_CLOSE), plainEvent(SDL_QUIT)},
         {EInputKind::Terminate},
         false},
        {"escape", {escape}, {EInputKind::Terminate}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const SDL_Event& e : c.Pushed)
            push(e);
        // SDL's queue belongs to the process, so a new translator reads the events just pushed.
        // One per case keeps an earlier Terminate from colouring the next.
        CSdlInput fresh;
        EXPECT_EQ(c.Running, fresh.pumpSdlEvents());
        std::vector<SInputEvent> events;
        fresh.poll(0, 0, events);
        std::vector<EInputKind> kinds;
        // The first poll also yields a tilt sample, which is no concern of this table.
        for (const SInputEvent& e : events)
            if (e.Kind != EInputKind::Tilt)
                kinds.push_back(e.Kind);
        EXPECT_EQ(c.Expected, kinds);
    }
}

TEST_F(SdlInput, KeysAndTypedTextArePassedOn)
{
    // The editing keys and the letters as virtual-key numbers, on press and
    // repeat only; text whole as SDL gives it.
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYDOWN, SDLK_KP_ENTER);
    key(SDL_KEYDOWN, SDLK_LEFT, KMOD_LSHIFT);
    key(SDL_KEYDOWN, SDLK_v, KMOD_RCTRL);
    key(SDL_KEYDOWN, SDLK_z);
    key(SDL_KEYDOWN, SDLK_F5);       // not a key the text screens use
    key(SDL_KEYDOWN, SDLK_CAPSLOCK); // nor this
    // A letter, a two-byte and a four-byte character in one event: the text must not be split into
    // characters. The empty text after it gives no event.
    text("h\xc3\xa9\xf0\x9f\x8d\xb3");
    text("");
    const std::string longest(31, 'x');
    text(longest.c_str());
    key(SDL_KEYDOWN, SDLK_DELETE);

    struct SSeen
    {
        EInputKind Kind;
        uint32_t Key;
        bool Shift, Control;
        std::string Text;
        bool operator==(const SSeen& o) const
        {
            return Kind == o.Kind && Key == o.Key && Shift == o.Shift && Control == o.Control &&
                   Text == o.Text;
        }
    };
    std::vector<SSeen> seen;
    for (const SInputEvent& e : pump())
        if (e.Kind == EInputKind::Key || e.Kind == EInputKind::Text)
            seen.push_back({e.Kind, e.Key, e.Shift, e.Control, e.Text});
    const EInputKind K = EInputKind::Key, T = EInputKind::Text;
    // Letters use the codes of their capitals, so SDLK_v, 118 in SDL, comes out as 86. Both Enter
    // keys give 13, and the modifiers are read from the key event itself.
    const std::vector<SSeen> expected = {
        {K, 8, false, false, ""},
        {K, 13, false, false, ""},
        {K, 13, false, false, ""},
        {K, 37, true, false, ""},
        {K, 86, false, true, ""},
        {K, 90, false, false, ""},
        {T, 0, false, false, "h\xc3\xa9\xf0\x9f\x8d\xb3"},
        {T, 0, false, false, longest},
        {K, 46, false, false, ""},
    };
    // Must stop the test on a mismatch, as the loop indexes both lists.
    ASSERT_EQ(expected.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(expected[i] == seen[i]) << i << ": key " << seen[i].Key << " " << seen[i].Text;

    // The arrow keys still tilt.
    key(SDL_KEYDOWN, SDLK_UP);
    // The left arrow pressed earlier was never released and still tilts along Y, so X alone is
    // checked.
    EXPECT_EQ(0.5f, tilts(100).at(0).X);
}

TEST_F(SdlInput, TiltIsSampledFortyTimesASecond)
{
    // Forty a second is one sample per 25 ms. The first poll gives one and sets the beat: 1025 is
    // next, then 1050, 1075 and 1100 make the three.
    EXPECT_EQ(1u, tilts(1000).size());
    EXPECT_EQ(0u, tilts(1016).size());
    EXPECT_EQ(1u, tilts(1025).size());
    EXPECT_EQ(3u, tilts(1100).size());
    // A long stall makes up at most a second of samples, then runs on.
    EXPECT_EQ(CSdlInput::kMaxTiltCatchUp, tilts(11100).size());
    EXPECT_EQ(0u, tilts(11120).size());
    EXPECT_EQ(1u, tilts(11125).size());
}

TEST_F(SdlInput, HeldArrowKeysTiltThatWay)
{
    struct SCase
    {
        std::vector<SDL_Keycode> Held;
        float X, Y;
    };
    const SCase cases[] = {
        {{}, 0.f, 0.f},
        {{SDLK_LEFT}, 0.f, 0.5f},
        {{SDLK_RIGHT}, 0.f, -0.5f},
        {{SDLK_UP}, 0.5f, 0.f},
        {{SDLK_DOWN}, -0.5f, 0.f},
        {{SDLK_LEFT, SDLK_RIGHT}, 0.f, 0.f},
        {{SDLK_UP, SDLK_LEFT}, 0.5f, 0.5f},
    };
    uint32_t now = 0;
    for (const SCase& c : cases) {
        for (SDL_Keycode k : c.Held)
            key(SDL_KEYDOWN, k);
        const std::vector<SInputEvent> samples = tilts(now);
        ASSERT_EQ(1u, samples.size());
        EXPECT_EQ(c.X, samples[0].X);
        EXPECT_EQ(c.Y, samples[0].Y);
        // Z completes a vector of length 1 that points down: -1 with no key held, and about -0.707
        // with X and Y both 0.5.
        EXPECT_FLOAT_EQ(-std::sqrt(1.f - c.X * c.X - c.Y * c.Y), samples[0].Z);
        for (SDL_Keycode k : c.Held)
            key(SDL_KEYUP, k);
        // Lets the translator see the releases before the next case. No sample is due at the same
        // time, and the 25 ms added below make exactly one due for the next case.
        pump(now);
        now += 25;
    }
}

TEST_F(SdlInput, TheAccelerometerSensorTakesOverFromTheKeys)
{
    input.useSensor(7);
    key(SDL_KEYDOWN, SDLK_UP);
    std::vector<SInputEvent> samples = tilts(0);
    ASSERT_EQ(1u, samples.size());
    EXPECT_EQ(0.5f, samples[0].X) << "keys until the sensor's first sample";

    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    // Updates from a sensor other than the one chosen are ignored.
    e.sensor.which = 8; // another sensor
    e.sensor.data[0] = 9.80665f;
    push(e);
    e.sensor.which = 7;
    e.sensor.data[0] = 0.f;
    // SDL reports acceleration in m/s², and 9.80665 is one g. The sample is in g with the sign
    // turned: -g / 2 becomes 0.5 and +g becomes -1.
    e.sensor.data[1] = -9.80665f / 2;
    e.sensor.data[2] = 9.80665f;
    push(e);
    samples = tilts(25);
    ASSERT_EQ(1u, samples.size());
    // The up arrow is still held, so an X of 0 instead of 0.5 shows that the keys no longer count.
    EXPECT_FLOAT_EQ(0.f, samples[0].X);
    EXPECT_FLOAT_EQ(0.5f, samples[0].Y);
    EXPECT_FLOAT_EQ(-1.f, samples[0].Z);
}

} // namespace
