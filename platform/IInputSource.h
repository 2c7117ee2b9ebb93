#pragma once

#include <cstdint>
#include <vector>

namespace platform
{

enum class EInputKind : uint8_t
{
    Touch,
    Tilt,
    ResignActive,
    BecomeActive,
    Terminate,
    MemoryWarning,
    Key,
    Text
};

enum class ETouchPhase : uint8_t
{
    Began,
    Moved,
    Ended,
    Cancelled
};

//! One thing the platform tells the shell: a touch, an accelerometer sample,
//! a change of the application's life cycle, or a key pressed and text typed
//! on a keyboard.
struct SInputEvent
{
    EInputKind Kind = EInputKind::Touch;
    ETouchPhase Phase = ETouchPhase::Began;
    //! Touch: the finger, stable from its beginning to its end and never 0.
    uint32_t Finger = 0;
    //! Touch: the location in the portrait view (320 × 480 points, origin top
    //! left) as the phone reports it; the view turns it into the landscape
    //! picture for the side it shows.
    //! Tilt: the acceleration in units of gravity in the device's portrait
    //! frame (x right, y up, z out of the screen; lying flat reads (0, 0, -1)).
    float X = 0.f;
    float Y = 0.f;
    float Z = 0.f;
    //! Key: the key pressed (or repeating), as a virtual-key number: 8
    //! Backspace, 9 Tab, 13 Return, 35 End, 36 Home, 37 to 40 the arrows (left,
    //! up, right, down), 46 Delete, 65 to 90 the letters; with the Shift and
    //! Control keys held then.
    uint32_t Key = 0;
    bool Shift = false;
    bool Control = false;
    //! Text: what was typed, in UTF-8, whole characters, zero-terminated.
    char Text[32] = {};
    //! Milliseconds on the clock given to the source's poll() when it was seen.
    uint32_t Time = 0;
};

//! Where the shell's view gets its input from, once per frame.
class IInputSource
{
public:
    virtual ~IInputSource() = default;
    //! Appends every event that is due by `nowMs` (milliseconds of the frame
    //! clock) or by `frame` (frames run so far), in the order they happened.
    virtual void poll(uint32_t nowMs, uint64_t frame, std::vector<SInputEvent>& out) = 0;
};

//! The portrait view's size in points, as the phone's view bounds.
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 480;

//! A position in the landscape picture as a window shows it (the side the game
//! starts on, home button on the right) turned back into the portrait view's
//! location the phone would report for it.
inline void landscapeToView(float landscapeX, float landscapeY, float& viewX, float& viewY)
{
    viewX = static_cast<float>(kViewWidth) - landscapeY;
    viewY = landscapeX;
}

} // namespace platform
