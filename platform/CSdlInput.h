#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/IInputSource.h"

union SDL_Event;

namespace platform
{

//! Turns a desktop window's SDL events into the phone's input (positions in
//! the landscape picture the window shows, or in the upright portrait view
//! while the view is upright): the mouse is
//! finger 1, SDL touch fingers keep ids of their own, Ctrl held mirrors a
//! second finger (2) through the centre of the picture; focus and closing
//! become life-cycle events; tilt is sampled at 40 Hz from an accelerometer
//! sensor when there is one, else from the arrow keys (a held key tilts that
//! way, none held is flat). The editing keys, the letters and typed text are
//! passed on as key and text events for the text-entry screens.
class CSdlInput : public IInputSource
{
public:
    static constexpr uint32_t kMouseFinger = 1;
    static constexpr uint32_t kMirrorFinger = 2;
    //! SDL touch fingers are numbered from here on.
    static constexpr uint32_t kFirstTouchFinger = 16;
    static constexpr uint32_t kTiltIntervalMs = 25;
    //! At most this many tilt samples are made up after a long frame.
    static constexpr uint32_t kMaxTiltCatchUp = 40;
    //! The tilt of a held arrow key, in units of gravity.
    static constexpr float kKeyTilt = 0.5f;

    //! windowWidth × windowHeight: the landscape window's size in the units
    //! of SDL's mouse positions.
    CSdlInput(int windowWidth = kViewHeight, int windowHeight = kViewWidth);
    ~CSdlInput() override;
    CSdlInput(const CSdlInput&) = delete;
    CSdlInput& operator=(const CSdlInput&) = delete;

    void setWindowSize(int width, int height);
    //! Opens the first accelerometer sensor, if SDL knows one; true when it did.
    bool openSensor();
    //! Takes the samples of the sensor with this instance id from now on.
    void useSensor(int32_t instanceId);

    //! Translates one SDL event; what it makes waits for poll().
    void handle(const SDL_Event& event);
    //! Takes every pending SDL event through handle(); false once the user
    //! asked to quit (closing, or Escape, which terminates too).
    bool pumpSdlEvents();
    //! The translated events, then the tilt samples due by nowMs.
    void poll(uint32_t nowMs, uint64_t frame, std::vector<SInputEvent>& out) override;

private:
    //! The tilt a sample taken now would give.
    void currentTilt(float& x, float& y, float& z) const;
    //! The picture's sides in view points: landscape, or upright portrait.
    static float pictureWidth();
    static float pictureHeight();
    //! A position in the picture the window shows.
    void touch(uint32_t finger, ETouchPhase phase, float pictureX, float pictureY);
    void mouse(ETouchPhase phase, int windowX, int windowY);
    void mirror(ETouchPhase phase);
    void key(int32_t sym, uint16_t modifiers);
    void lifeCycle(EInputKind kind);
    uint32_t fingerId(int64_t device, int64_t finger, bool create);

    int WindowWidth;
    int WindowHeight;
    std::vector<SInputEvent> Queue;
    // The mouse finger's last position, in picture pixels.
    float MouseX = 0.f;
    float MouseY = 0.f;
    bool MouseDown = false;
    bool MirrorDown = false;
    bool Ctrl = false;
    bool Left = false, Right = false, Up = false, Down = false;
    bool Terminated = false;
    int32_t SensorId = -1;
    void* Sensor = nullptr; // SDL_Sensor
    bool SensorSubsystem = false;
    bool HaveSensorSample = false;
    float SensorTilt[3] = {0.f, 0.f, -1.f};
    std::map<std::pair<int64_t, int64_t>, uint32_t> Fingers;
    uint32_t NextFinger = kFirstTouchFinger;
    bool TiltStarted = false;
    uint32_t NextTiltMs = 0;
};

} // namespace platform
