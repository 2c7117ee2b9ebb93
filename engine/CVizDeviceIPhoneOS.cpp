/*
 * Builds the phone's device: it reads the system version, then makes the OS operator, the cursor
 * control and the video driver before the GUI and scene. The application calls run once a frame,
 * which advances the engine clock and answers false after closeDevice. The cursor control keeps a
 * position in pixels and converts it to and from fractions of the window. createDeviceEx is the
 * way in and discards a device whose driver could not be made.
 */
#include "engine/CVizDeviceIPhoneOS.h"

#include <sched.h>
#include <sys/utsname.h>

#include "engine/COSOperator.h"
#include "engine/ITimer.h"
#include "engine/VizMemory.h"
#include "engine/os.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/EDriverTypes.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "engine/viz.h"

namespace viz
{

namespace
{

CVizDeviceIPhoneOS::SleepFunction Sleep = ::nanosleep;

} // namespace

CVizDeviceIPhoneOS::CVizDeviceIPhoneOS(const SViriroreCreationParameters& params)
    : CVizDeviceStub(params), Running(true)
{
    // Zeroed first, so the version is an empty text if uname fails.
    utsname info{};
    uname(&info);
    OSOperator = VIZ_NEW COSOperator(info.version);
    os::Printer::log(info.version, ELL_INFORMATION);

    CursorControl = VIZ_NEW CCursorControl(CreationParams.WindowSize, this);

    createDriver();
    createGUIAndScene();
}

CVizDeviceIPhoneOS::~CVizDeviceIPhoneOS()
{}

// Needs the file system and parameters set up by the base class. The failing cases only log and
// assign no driver; createDeviceEx then checks for a missing one.
void CVizDeviceIPhoneOS::createDriver()
{
    switch (CreationParams.DriverType) {
    case video::EDT_NULL:
        VideoDriver = video::createNullDriver(FileSystem, CreationParams.WindowSize);
        break;
    case video::EDT_OGLES1:
        VideoDriver = video::createOpenGLES1Driver(CreationParams, FileSystem);
        break;
    case 16:
    case 24:
        os::Printer::log("This driver is not available in OSX. Try OpenGL or Software renderer.",
                         ELL_ERROR);
        break;
    default:
        os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR);
        break;
    }
}

bool CVizDeviceIPhoneOS::run()
{
    os::Timer::tick();
    return Running;
}

void CVizDeviceIPhoneOS::yield()
{
    sched_yield();
}

void CVizDeviceIPhoneOS::sleep(u32 timeMs, bool pauseTimer)
{
    // Without a timer this counts as stopped, so the branch below never touches a null Timer.
    const bool wasStopped = Timer ? Timer->isStopped() : true;

    timespec wait;
    wait.tv_sec = static_cast<time_t>(timeMs / 1000);
    // nanosleep wants the nanoseconds below one second: 2500 ms become 2 s and 500000000 ns.
    wait.tv_nsec = static_cast<long>(timeMs % 1000) * 1000000L;

    // A timer that was already stopped must stay so; the start after the wait would set it
    // running.
    if (pauseTimer && !wasStopped) {
        Timer->stop();
        Sleep(&wait, nullptr);
        Timer->start();
    } else {
        Sleep(&wait, nullptr);
    }
}

void CVizDeviceIPhoneOS::setSleepFunction(SleepFunction function)
{
    Sleep = function ? function : ::nanosleep;
}

// Cursor ---------------------------------------------------------------------

CVizDeviceIPhoneOS::CCursorControl::CCursorControl(const core::dimension2d<s32>& windowSize,
                                                   CVizDeviceIPhoneOS* device)
    : CursorPos(0, 0), WindowSize(windowSize), InvWindowSize(0.f, 0.f), ReferenceRect(0, 0, 0, 0),
      Device(device), Visible(true), UseReferenceRect(false)
{
    // A zero width or height leaves its inverse at 0, so the relative position becomes 0 instead
    // of dividing by zero.
    if (WindowSize.Width != 0)
        InvWindowSize.Width = 1.f / static_cast<f32>(WindowSize.Width);
    if (WindowSize.Height != 0)
        InvWindowSize.Height = 1.f / static_cast<f32>(WindowSize.Height);
}

void CVizDeviceIPhoneOS::CCursorControl::setPosition(const core::position2d<f32>& pos)
{
    setPosition(pos.X, pos.Y);
}

void CVizDeviceIPhoneOS::CCursorControl::setPosition(f32 x, f32 y)
{
    // The casts select the pixel overload and cut toward zero: 0.5 of a 320 wide window is 160.
    setPosition(static_cast<s32>(x * static_cast<f32>(WindowSize.Width)),
                static_cast<s32>(y * static_cast<f32>(WindowSize.Height)));
}

void CVizDeviceIPhoneOS::CCursorControl::setPosition(const core::position2d<s32>& pos)
{
    if (pos.X != CursorPos.X || pos.Y != CursorPos.Y)
        setPosition(pos.X, pos.Y);
}

// The other overloads end here. Nothing is clamped, so a position outside the window is kept as
// given.
void CVizDeviceIPhoneOS::CCursorControl::setPosition(s32 x, s32 y)
{
    CursorPos.X = x;
    CursorPos.Y = y;
}

core::position2d<f32> CVizDeviceIPhoneOS::CCursorControl::getRelativePosition()
{
    // Multiplies by the stored inverse: X 120 in a window 480 wide gives 0.25.
    if (!UseReferenceRect)
        return core::position2d<f32>(static_cast<f32>(CursorPos.X) * InvWindowSize.Width,
                                     static_cast<f32>(CursorPos.Y) * InvWindowSize.Height);

    // Divided by the rectangle's size without taking its corner off.
    return core::position2d<f32>(
        static_cast<f32>(CursorPos.X) / static_cast<f32>(ReferenceRect.getWidth()),
        static_cast<f32>(CursorPos.Y) / static_cast<f32>(ReferenceRect.getHeight()));
}

void CVizDeviceIPhoneOS::CCursorControl::setReferenceRect(core::rect<s32>* rect)
{
    if (!rect) {
        UseReferenceRect = false;
        return;
    }
    // A copy, so the caller's rectangle may go away and is not changed by the adjustments below.
    ReferenceRect = *rect;
    UseReferenceRect = true;

    // Keeps the divisors of getRelativePosition non-zero and even.
    const s32 height = ReferenceRect.getHeight();
    // Only the lower right corner moves: a height of 45 becomes 46, while 44 stays.
    if (height == 0 || height % 2 != 0)
        ++ReferenceRect.LowerRightCorner.Y;
    const s32 width = ReferenceRect.getWidth();
    if (width == 0 || width % 2 != 0)
        ++ReferenceRect.LowerRightCorner.X;
}

// Creation -------------------------------------------------------------------

ViriroreDevice* createDeviceEx(const SViriroreCreationParameters& params)
{
    CVizDeviceIPhoneOS* device = VIZ_NEW CVizDeviceIPhoneOS(params);
    // The null driver kind is exempt, so its device is returned whatever getVideoDriver answers.
    if (device && !device->getVideoDriver() && params.DriverType != video::EDT_NULL) {
        // Gives up the only reference, which destroys the device, instead of leaking it.
        device->drop();
        return nullptr;
    }
    return device;
}

} // namespace viz
