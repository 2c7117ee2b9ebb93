/*
 * Collects SDL events as translated input in a queue and releases them when polled, followed by
 * tilt samples made at a fixed interval. Events enter through the pump, or one at a time, and also
 * update held state: the mouse, Ctrl, the arrow keys and the latest sensor reading. That state
 * decides whether a second finger mirrors the mouse and what the next tilt sample reads. Events
 * get their time at the poll, so pumping has to come before polling for a frame to see its own
 * input.
 */
#include "platform/CSdlInput.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

#include "platform/UprightView.h"

namespace platform
{

namespace
{

//! The virtual-key number of a key the text-entry screens use, 0 for others.
uint32_t keyNumber(SDL_Keycode key)
{
    // SDL's letter keycodes are consecutive and do not change with Shift, so C gives 67 either
    // way; Shift is reported in a field of its own.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + static_cast<uint32_t>(key - SDLK_a);
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_END:
        return 35;
    case SDLK_HOME:
        return 36;
    case SDLK_LEFT:
        return 37;
    case SDLK_UP:
        return 38;
    case SDLK_RIGHT:
        return 39;
    case SDLK_DOWN:
        return 40;
    case SDLK_DELETE:
        return 46;
    default:
        return 0;
    }
}

} // namespace

CSdlInput::CSdlInput(int windowWidth, int windowHeight)
{
    setWindowSize(windowWidth, windowHeight);
}

CSdlInput::~CSdlInput()
{
    // The sensor has to be closed before the subsystem it belongs to is shut down.
    if (Sensor)
        SDL_SensorClose(static_cast<SDL_Sensor*>(Sensor));
    if (SensorSubsystem)
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void CSdlInput::setWindowSize(int width, int height)
{
    // The view's constants describe it upright, so the landscape window takes its width from the
    // view's height. Replacing sizes of zero or less also keeps mouse() from dividing by zero.
    WindowWidth = width > 0 ? width : kViewHeight;
    WindowHeight = height > 0 ? height : kViewWidth;
}

bool CSdlInput::openSensor()
{
    if (Sensor)
        return true;
    // SDL counts subsystem starts, so the flag keeps repeated calls to one start, matched by the
    // one quit in the destructor. It stays set when no accelerometer is found, and a later call
    // just searches again.
    if (!SensorSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
            return false;
        SensorSubsystem = true;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL)
            continue;
        SDL_Sensor* sensor = SDL_SensorOpen(i);
        if (!sensor)
            continue;
        Sensor = sensor;
        // Sensor updates name the instance id, not the index used to open the device.
        useSensor(SDL_SensorGetInstanceID(sensor));
        return true;
    }
    return false;
}

void CSdlInput::useSensor(int32_t instanceId)
{
    SensorId = instanceId;
    // Until the new sensor has reported, tilt comes from the arrow keys rather than from the
    // previous sensor's last reading.
    HaveSensorSample = false;
}

void CSdlInput::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches arrive as fingers of their own; SDL's mouse copies of them are left out.
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            MouseDown != down)
            mouse(down ? ETouchPhase::Began : ETouchPhase::Ended, event.button.x, event.button.y);
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && MouseDown)
            mouse(ETouchPhase::Moved, event.motion.x, event.motion.y);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        switch (event.key.keysym.sym) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            Ctrl = down;
            // Ctrl pressed during a drag starts the mirror at the mouse's last position. Key
            // repeat sends further key-down events, and the MirrorDown test keeps those from
            // beginning the finger again.
            if (down && MouseDown && !MirrorDown)
                mirror(ETouchPhase::Began);
            else if (!down && MirrorDown)
                mirror(ETouchPhase::Ended);
            break;
        case SDLK_LEFT:
            Left = down;
            break;
        case SDLK_RIGHT:
            Right = down;
            break;
        case SDLK_UP:
            Up = down;
            break;
        case SDLK_DOWN:
            Down = down;
            break;
        default:
            break;
        }
        if (down)
            key(event.key.keysym.sym, event.key.keysym.mod);
        break;
    }
    case SDL_TEXTINPUT:
        if (event.text.text[0]) {
            SInputEvent typed;
            typed.Kind = EInputKind::Text;
            // SDL cuts long input at whole characters and terminates each part.
            std::memcpy(typed.Text, event.text.text, sizeof(typed.Text));
            typed.Text[sizeof(typed.Text) - 1] = '\0';
            Queue.push_back(typed);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL's touch copies of the mouse are left out: the mouse is finger 1.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
            break;
        const bool began = event.type == SDL_FINGERDOWN;
        // Only a finger going down may get a new number; a motion or lift of an unknown finger
        // yields 0 and is dropped.
        const uint32_t finger = fingerId(event.tfinger.touchId, event.tfinger.fingerId, began);
        if (!finger)
            break;
        const ETouchPhase phase = began                            ? ETouchPhase::Began
                                  : event.type == SDL_FINGERMOTION ? ETouchPhase::Moved
                                                                   : ETouchPhase::Ended;
        // SDL gives finger positions as fractions of the window, so they are scaled by the picture
        // and not by the window's size.
        touch(finger, phase, event.tfinger.x * pictureWidth(), event.tfinger.y * pictureHeight());
        // Forgetting the pair here gives the next touch a fresh number even if SDL uses the same
        // finger id again.
        if (phase == ETouchPhase::Ended)
            Fingers.erase({event.tfinger.touchId, event.tfinger.fingerId});
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            lifeCycle(EInputKind::ResignActive);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            lifeCycle(EInputKind::BecomeActive);
        else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            lifeCycle(EInputKind::Terminate);
        break;
    case SDL_QUIT:
        lifeCycle(EInputKind::Terminate);
        break;
    case SDL_APP_LOWMEMORY:
        lifeCycle(EInputKind::MemoryWarning);
        break;
    case SDL_SENSORUPDATE:
        if (event.sensor.which != SensorId)
            break;
        // SDL reports the reaction to gravity in m/s²; the phone reports
        // gravity itself in g (lying flat reads z = -1).
        for (int i = 0; i < 3; ++i) {
            // A device lying flat reports about +9.8 on z, which becomes -1 here.
            const float g = -event.sensor.data[i] / SDL_STANDARD_GRAVITY;
            SensorTilt[i] = std::isfinite(g) ? g : 0.f;
        }
        HaveSensorSample = true;
        break;
    default:
        break;
    }
}

bool CSdlInput::pumpSdlEvents()
{
    SDL_Event event;
    bool running = true;
    // The queue is emptied even after a request to quit. The terminate event still waits in Queue
    // then, so one more poll is needed to deliver it.
    while (SDL_PollEvent(&event)) {
        const bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
        if (escape)
            lifeCycle(EInputKind::Terminate);
        else
            handle(event);
        if (escape || event.type == SDL_QUIT)
            running = false;
    }
    return running;
}

void CSdlInput::poll(uint32_t nowMs, uint64_t frame, std::vector<SInputEvent>& out)
{
    for (SInputEvent& event : Queue) {
        event.Time = nowMs;
        out.push_back(event);
    }
    Queue.clear();

    // The first poll sets the start of the sampling clock, so it gives one sample at once instead
    // of catching up from zero.
    if (!TiltStarted) {
        TiltStarted = true;
        NextTiltMs = nowMs;
    }
    SInputEvent sample;
    sample.Kind = EInputKind::Tilt;
    sample.Time = nowMs;
    currentTilt(sample.X, sample.Y, sample.Z);
    uint32_t made = 0;
    // With the next sample due at 100 and a poll at 160, three samples come out, for 100, 125 and
    // 150, and the next is due at 175. They share one reading and the poll's time. The signed
    // difference keeps the comparison right when the 32-bit clock wraps.
    while (static_cast<int32_t>(nowMs - NextTiltMs) >= 0) {
        if (made == kMaxTiltCatchUp) {
            // After 40 samples, one second's worth, the remaining backlog is dropped and the
            // schedule restarts from now; otherwise the following polls would go on catching up.
            NextTiltMs = nowMs + kTiltIntervalMs;
            break;
        }
        out.push_back(sample);
        ++made;
        NextTiltMs += kTiltIntervalMs;
    }
}

void CSdlInput::currentTilt(float& x, float& y, float& z) const
{
    if (SensorId >= 0 && HaveSensorSample) {
        x = SensorTilt[0];
        y = SensorTilt[1];
        z = SensorTilt[2];
        return;
    }
    // The window shows the side the game starts on: the phone's top (+y) is
    // on the left of the picture and its right edge (+x) at the top. An edge
    // pointing down reads +g along its axis.
    x = static_cast<float>(Up - Down) * kKeyTilt;
    y = static_cast<float>(Left - Right) * kKeyTilt;
    // Completes a vector of length 1: no key gives z = -1, and one key on each axis gives 0.5, 0.5
    // and about -0.71. Opposite keys cancel out. A kKeyTilt above about 0.7 would make the root's
    // argument negative.
    z = -std::sqrt(1.f - x * x - y * y);
}

float CSdlInput::pictureWidth()
{
    return static_cast<float>(isUprightView() ? kViewWidth : kViewHeight);
}

float CSdlInput::pictureHeight()
{
    return static_cast<float>(isUprightView() ? kViewHeight : kViewWidth);
}

void CSdlInput::touch(uint32_t finger, ETouchPhase phase, float pictureX, float pictureY)
{
    SInputEvent event;
    event.Kind = EInputKind::Touch;
    event.Phase = phase;
    event.Finger = finger;
    if (isUprightView()) {
        event.X = pictureX;
        event.Y = pictureY;
    } else {
        landscapeToView(pictureX, pictureY, event.X, event.Y);
    }
    Queue.push_back(event);
}

void CSdlInput::mouse(ETouchPhase phase, int windowX, int windowY)
{
    // The picture spans the window; SDL gives mouse positions in window units.
    MouseDown = phase != ETouchPhase::Ended;
    // In a window 960 wide showing a picture 480 wide, a mouse at 300 lands at 150. The position
    // is stored before mirror() runs, which reads it.
    MouseX = static_cast<float>(windowX) * pictureWidth() / static_cast<float>(WindowWidth);
    MouseY = static_cast<float>(windowY) * pictureHeight() / static_cast<float>(WindowHeight);
    touch(kMouseFinger, phase, MouseX, MouseY);
    // Ctrl matters when the press begins; after that the mirror finger follows as long as it is
    // down, so its moves and its end match its own beginning.
    if (phase == ETouchPhase::Began ? Ctrl : MirrorDown)
        mirror(phase);
}

void CSdlInput::mirror(ETouchPhase phase)
{
    MirrorDown = phase != ETouchPhase::Ended;
    // Reflects through the centre: 150, 100 in a 480 × 320 picture becomes 330, 220.
    touch(kMirrorFinger, phase, pictureWidth() - MouseX, pictureHeight() - MouseY);
}

void CSdlInput::key(int32_t sym, uint16_t modifiers)
{
    SInputEvent event;
    event.Kind = EInputKind::Key;
    event.Key = keyNumber(sym);
    // Keys without a number make no event, though the arrows and Ctrl have already changed the
    // held state in handle().
    if (!event.Key)
        return;
    event.Shift = (modifiers & KMOD_SHIFT) != 0;
    event.Control = (modifiers & KMOD_CTRL) != 0;
    Queue.push_back(event);
}

void CSdlInput::lifeCycle(EInputKind kind)
{
    if (kind == EInputKind::Terminate) {
        if (Terminated)
            return; // closing the window also quits
        Terminated = true;
    }
    SInputEvent event;
    event.Kind = kind;
    Queue.push_back(event);
}

uint32_t CSdlInput::fingerId(int64_t device, int64_t finger, bool create)
{
    // The device is part of the key because two touch devices may use the same finger id.
    const auto key = std::make_pair(device, finger);
    const auto found = Fingers.find(key);
    if (found != Fingers.end())
        return found->second;
    if (!create)
        return 0; // a finger that never began here
    // Ids 1 and 2 are the mouse and its mirror; 0 is never a finger.
    const uint32_t id = NextFinger;
    // Wraps back to the first touch number, which keeps clear of 0 and the two mouse fingers.
    NextFinger = NextFinger == 0xFFFFFFFFu ? kFirstTouchFinger : NextFinger + 1;
    Fingers[key] = id;
    return id;
}

} // namespace platform
