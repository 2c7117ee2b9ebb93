/*
 * Checks the engine's device from creation to destruction: the parts it builds from a parameter
 * record, how many references they hold on one another, the route of an event, the frame and sleep
 * timing, the cursor and the scratch heap. Most tests create a device with the null driver, look
 * at it through its getters and drop it. Where no getter shows an outcome, captured log lines, a
 * fake clock or recording subclasses do. The logger, the engine factory, the timer's source and
 * the scratch heap are process-wide, so a test that changes one of them restores or clears it
 * before it ends.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>
#include <vector>

#include "engine/CLogger.h"
#include "engine/CVizDeviceIPhoneOS.h"
#include "engine/CVizFactory.h"
#include "engine/IEventReceiver.h"
#include "engine/IOSOperator.h"
#include "engine/ITimer.h"
#include "engine/ProcessBuffer.h"
#include "engine/SEvent.h"
#include "engine/VizMemory.h"
#include "engine/collada/CResFileManager.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/IFileSystem.h"
#include "engine/os.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/viz.h"
#include "tests/support/GLTest.h"
#include "tests/support/LogCapture.h"

using namespace viz;

namespace
{

// Carries the same number that getVersion() and checkVersion() are tested with below, so a change
// of version touches all of these literals together.
const char* const VersionLine = "Virirore Engine version 1.4.2";
const char* const NotInOSX =
    "This driver is not available in OSX. Try OpenGL or Software renderer.";
const char* const UnknownDriver = "Unable to create video driver of unknown type.";
// Expected as a second error when no driver could be made, because the GUI is still built and
// finds no way to load its font.
const char* const BuiltInFontError =
    "Error: Could not load built-in Font. Did you compile without the BMP loader?";

// Returns a fresh record each time, so a test can alter one field without affecting another test.
SViriroreCreationParameters nullDeviceParams()
{
    SViriroreCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.WindowSize = core::dimension2d<s32>(320, 480);
    return params;
}

std::string systemVersion()
{
    // Zeroed first, so that a failing uname() would leave an empty text rather than stray bytes.
    utsname info{};
    uname(&info);
    return info.version;
}

// A fake real-time source and sleep: sleeping moves the fake clock, so a
// test sees what the device asked for without waiting.
u32 FakeNow = 0;
// One entry for each request, in the order made, with the seconds and nanoseconds as the device
// split them.
std::vector<timespec> Sleeps;

// Counts milliseconds and stands still until a test or fakeSleep adds to FakeNow.
u32 fakeClock()
{
    return FakeNow;
}

int fakeSleep(const timespec* wait, timespec*)
{
    Sleeps.push_back(*wait);
    // Turns the request back into milliseconds: 1 s and 500,000,000 ns add 1000 + 500 = 1500.
    // Parts of a millisecond are cut off.
    FakeNow += static_cast<u32>(wait->tv_sec * 1000 + wait->tv_nsec / 1000000);
    // Zero is nanosleep's answer for a wait that ran to its end, so the remaining time need not be
    // written.
    return 0;
}

// Runs a device on the fake clock and sleep. Both hooks are process-wide, so they go in before a
// test creates its device and come out after the test has dropped it.
class DeviceClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        os::Timer::reset();
        // Starting far from zero proves that device time counts from the device's start: 40 ms
        // later the timer must read 40, not 50040.
        FakeNow = 50000;
        Sleeps.clear();
        os::Timer::setRealTimeSource(fakeClock);
        CVizDeviceIPhoneOS::setSleepFunction(fakeSleep);
    }
    void TearDown() override
    {
        CVizDeviceIPhoneOS::setSleepFunction(nullptr);
        os::Timer::setRealTimeSource(nullptr);
        os::Timer::reset();
    }
};

} // namespace

// Creation ---------------------------------------------------------------------

TEST(DeviceCreation, NullDriverKindGivesDeviceWithEveryComponent)
{
    // Stands before the creation so that it catches the lines logged during construction.
    test::LogCapture log;
    ViriroreDevice* device = createDeviceEx(nullDeviceParams());
    ASSERT_NE(device, nullptr);
    // The creator holds the one reference, so the single drop() at the end destroys the device.
    EXPECT_EQ(device->getReferenceCount(), 1);
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), video::EDT_NULL);
    EXPECT_NE(device->getFileSystem(), nullptr);
    EXPECT_NE(device->getGUIEnvironment(), nullptr);
    ASSERT_NE(device->getSceneManager(), nullptr);
    EXPECT_EQ(device->getSceneManager()->getVideoDriver(), device->getVideoDriver());
    EXPECT_EQ(device->getSceneManager()->getRootSceneNode()->getType(),
              scene::ESNT_SCENE_MANAGER);
    EXPECT_NE(device->getCursorControl(), nullptr);
    EXPECT_NE(device->getOSOperator(), nullptr);
    EXPECT_NE(device->getTimer(), nullptr);
    EXPECT_EQ(device->getVideoModeList(), nullptr);
    EXPECT_EQ(device->getColorFormat(), video::ECF_R5G6B5);
    EXPECT_STREQ(device->getVersion(), "1.4.2");
    // The resource manager's instance exists as long as the device does: it points back to the
    // device here and must be null after the drop.
    EXPECT_EQ(collada::CResFileManager::s_Inst->getDevice(), device);

    // The construction lines: version, then the system's identification.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].Text, VersionLine);
    EXPECT_EQ(log.lines()[0].Level, ELL_INFORMATION);
    EXPECT_EQ(log.lines()[1].Text, systemVersion());
    EXPECT_EQ(log.lines()[1].Level, ELL_INFORMATION);

    device->drop();
    EXPECT_EQ(collada::CResFileManager::s_Inst, nullptr);
}

// A fixture of its own, as Google Test does not let TEST and TEST_F share one suite name.
class DeviceCreationGL : public test::GLTest
{
};

TEST_F(DeviceCreationGL, ViewParametersGiveTheOpenGLESDriver)
{
    test::LogCapture log;
    ViriroreDevice* device = createDeviceEx(SViriroreCreationParameters()); // the view's record
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), video::EDT_OGLES1_DRIVER);
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), core::dimension2d<s32>(320, 480));
    EXPECT_EQ(log.count(VersionLine, ELL_INFORMATION), 1u);
    // Counts the lines above or below information level, so an unexpected warning or error fails
    // the test whatever its text.
    size_t problems = 0;
    for (const test::LogCapture::SLine& line : log.lines())
        problems += line.Level != ELL_INFORMATION;
    EXPECT_EQ(problems, 0u);

    // A frame as the view runs it.
    EXPECT_TRUE(device->run());
    EXPECT_TRUE(device->getVideoDriver()->beginScene());
    EXPECT_TRUE(device->getVideoDriver()->endScene());
    EXPECT_TRUE(device->getVideoDriver()->swapBuffers(0));
    device->drop();
}

// The driver is found missing only after construction has begun, so the version line and the GUI's
// font error appear as well. The caller still gets null and has nothing to drop.
TEST(DeviceCreation, UnavailableDriverKindsGiveNullAfterOneErrorLine)
{
    struct SCase
    {
        u32 Kind;
        const char* Error;
    };
    // Two kinds are known but not available here and share one text; the third is not known at all
    // and gets the other.
    const SCase cases[] = {{16, NotInOSX}, {24, NotInOSX}, {5, UnknownDriver}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        test::LogCapture log;
        SViriroreCreationParameters params = nullDeviceParams();
        params.DriverType = c.Kind;
        EXPECT_EQ(createDeviceEx(params), nullptr);
        EXPECT_EQ(log.count(c.Error, ELL_ERROR), 1u);
        EXPECT_EQ(log.count(VersionLine, ELL_INFORMATION), 1u);
        // Besides the driver's line, only the GUI's: without a driver it has no font.
        EXPECT_EQ(log.count(BuiltInFontError, ELL_ERROR), 1u);
        size_t errors = 0;
        for (const test::LogCapture::SLine& line : log.lines())
            errors += line.Level == ELL_ERROR;
        // One error from the driver and one from the GUI; a third would mean that another part
        // complained about the missing driver.
        EXPECT_EQ(errors, 2u);
        // A failed creation must not leave an instance that points to a device already gone.
        EXPECT_EQ(collada::CResFileManager::s_Inst, nullptr);
    }
}

TEST(DeviceCreation, MismatchedVersionLogsOneWarningAndStillCreates)
{
    test::LogCapture log;
    SViriroreCreationParameters params = nullDeviceParams();
    params.SDKVersion = "1.4.1";
    ViriroreDevice* device = createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    // The warning is the second of three lines, so construction goes on and logs once more after
    // it.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[1].Text,
              "Warning: The library version of the Virirore Engine (1.4.2) does not match the "
              "version the application was compiled with (1.4.1). This may cause problems.");
    EXPECT_EQ(log.lines()[1].Level, ELL_WARNING);
    device->drop();
}

TEST(DeviceCreation, VersionCheckAnswersWhetherTheTextsMatch)
{
    test::LogCapture log;
    CVizDeviceIPhoneOS* device = VIZ_NEW CVizDeviceIPhoneOS(nullDeviceParams());
    // Drops the construction lines, so that the count below covers the version checks alone.
    log.clear();
    EXPECT_TRUE(device->checkVersion("1.4.2"));
    EXPECT_FALSE(device->checkVersion("1.4"));
    EXPECT_FALSE(device->checkVersion(nullptr)); // no text cannot match
    // One line for "1.4" and one for null; the match logs nothing. A shorter text that merely
    // begins the same is a mismatch.
    EXPECT_EQ(log.lines().size(), 2u);
    device->drop();
}

TEST(DeviceCreation, FullscreenComesFromTheRecord)
{
    SViriroreCreationParameters params = nullDeviceParams();
    params.Fullscreen = true;
    ViriroreDevice* device = createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isFullscreen());
    device->drop();
}

// The counts are exact, so a part that starts or stops holding another changes a number here, even
// where nothing leaks.
TEST(DeviceCreation, ComponentsHoldOneReferenceEachAndGoWithTheDevice)
{
    ViriroreDevice* device = createDeviceEx(nullDeviceParams());
    ASSERT_NE(device, nullptr);
    // Driver: device, GUI, the GUI's built-in font and its sprite bank, scene, the
    // scene's collision manager. File system: device, driver, GUI, scene. Cursor
    // control: device, scene, the scene's animator factory.
    EXPECT_EQ(device->getVideoDriver()->getReferenceCount(), 6);
    EXPECT_EQ(device->getFileSystem()->getReferenceCount(), 4);
    EXPECT_EQ(device->getCursorControl()->getReferenceCount(), 3);
    // The operator is held by the device and the GUI, the GUI by the device and the scene manager.
    // The scene manager and the timer below belong to the device alone.
    EXPECT_EQ(device->getOSOperator()->getReferenceCount(), 2);
    EXPECT_EQ(device->getGUIEnvironment()->getReferenceCount(), 2);
    EXPECT_EQ(device->getSceneManager()->getReferenceCount(), 1);
    EXPECT_EQ(device->getTimer()->getReferenceCount(), 1);
    device->drop(); // leaks show under the leak checker
}

// Logger adoption ----------------------------------------------------------------

struct SRecordingReceiver : public IEventReceiver
{
    bool OnEvent(const SEvent&) override
    {
        ++Calls;
        return Absorb;
    }
    // True ends the event's way here, before the GUI and the scene are asked.
    bool Absorb = false;
    int Calls = 0;
};

TEST(DeviceLogger, InstalledLoggerIsAdoptedAndClearedWhenTheDeviceDestroysIt)
{
    // The printer's logger is shared by the whole process, so the one found here goes back at the
    // end.
    ILogger* const previous = os::Printer::Logger;
    SRecordingReceiver receiver;
    CLogger* logger = VIZ_NEW CLogger();
    logger->setLogLevel(ELL_NONE);
    // Must be in place before the creation, since the device takes the logger it finds there
    // instead of being handed one.
    os::Printer::Logger = logger;

    SViriroreCreationParameters params = nullDeviceParams();
    params.EventReceiver = &receiver;
    ViriroreDevice* device = createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getLogger(), logger);
    // One reference from VIZ_NEW and one taken by the device.
    EXPECT_EQ(logger->getReferenceCount(), 2);
    EXPECT_EQ(logger->getReceiver(), &receiver);

    SRecordingReceiver other;
    device->setEventReceiver(&other);
    EXPECT_EQ(logger->getReceiver(), &other);

    logger->drop(); // the device now holds the only reference
    device->drop();
    // The device's drop destroyed the logger, so the printer's pointer must be cleared or the next
    // line logged would go through a dead object.
    EXPECT_EQ(os::Printer::Logger, nullptr);
    os::Printer::Logger = previous;
}

TEST(DeviceLogger, WithoutLoggerNothingIsInstalled)
{
    ILogger* const previous = os::Printer::Logger;
    // With no logger in place the device must manage without one and not install its own.
    os::Printer::Logger = nullptr;
    ViriroreDevice* device = createDeviceEx(nullDeviceParams());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getLogger(), nullptr);
    EXPECT_EQ(os::Printer::Logger, nullptr);
    device->drop();
    os::Printer::Logger = previous;
}

// Event stages --------------------------------------------------------------------

namespace
{

// Kept outside the recorders, so a test can set the answer and read the count without reaching
// into the GUI or the scene.
struct SStage
{
    bool Absorb = false;
    int Calls = 0;
};

// Derives from the real environment, so the device gets a working GUI in which only the entry for
// events is replaced.
class CRecordingGUI : public gui::CGUIEnvironment
{
public:
    CRecordingGUI(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op, SStage& s)
        : CGUIEnvironment(fs, driver, op), Stage(s)
    {}
    bool postEventFromUser(const SEvent&) override
    {
        ++Stage.Calls;
        return Stage.Absorb;
    }
    // A reference, so the stage must outlive the GUI. The fixture sees to that by dropping the
    // device in TearDown, before its factory member is destroyed.
    SStage& Stage;
};

class CRecordingScene : public scene::CSceneManager
{
public:
    CRecordingScene(video::IVideoDriver* driver, io::IFileSystem* fs, gui::ICursorControl* cc,
                    gui::IGUIEnvironment* gui, SStage& s)
        : CSceneManager(driver, fs, cc, nullptr, gui), Stage(s)
    {}
    bool postEventFromUser(const SEvent&) override
    {
        ++Stage.Calls;
        return Stage.Absorb;
    }
    SStage& Stage;
};

// Builds the device's GUI and scene as recorders, through the engine factory.
class CRecordingFactory : public CVizFactory
{
public:
    gui::IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver,
                                               IOSOperator* op) override
    {
        return VIZ_NEW CRecordingGUI(fs, driver, op, GUI);
    }
    scene::ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                                             gui::ICursorControl* cc,
                                             gui::IGUIEnvironment* gui) override
    {
        return VIZ_NEW CRecordingScene(driver, fs, cc, gui, Scene);
    }
    // The recorders made by this factory write into these two stages, which stay at the same
    // address while a test resets their contents.
    SStage GUI;
    SStage Scene;
};

class DeviceEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before the creation, which asks the factory for the GUI and the scene.
        CVizFactory::s_instance = &Factory;
        SViriroreCreationParameters params = nullDeviceParams();
        params.EventReceiver = &User;
        Device = createDeviceEx(params);
        // Cleared before the assertion, which returns on failure; otherwise later tests would
        // build their devices through a destroyed factory.
        CVizFactory::s_instance = nullptr;
        ASSERT_NE(Device, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, and the device is null then.
        if (Device)
            Device->drop();
    }

    SEvent mouseMove() const
    {
        SEvent event{};
        event.EventType = EET_MOUSE_INPUT_EVENT;
        event.MouseInput.Event = EMIE_MOUSE_MOVED;
        return event;
    }

    CRecordingFactory Factory;
    SRecordingReceiver User;
    ViriroreDevice* Device = nullptr;
};

} // namespace

TEST_F(DeviceEvents, StagesStopAtTheFirstThatAbsorbs)
{
    struct SCase
    {
        bool User, GUI, Scene;
        int GUICalls, SceneCalls;
        bool Result;
    };
    // The order is user, GUI, scene. In the second row the user passes the event on and the GUI
    // absorbs it: one GUI call, no scene call, answer true. When none absorbs, the answer is
    // false.
    const SCase cases[] = {
        {true, true, true, 0, 0, true},
        {false, true, true, 1, 0, true},
        {false, false, true, 1, 1, true},
        {false, false, false, 1, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.User << c.GUI << c.Scene);
        // Assigned in place, because the device keeps this receiver's address. The same holds for
        // the two stages below.
        User = SRecordingReceiver();
        User.Absorb = c.User;
        Factory.GUI = SStage{c.GUI, 0};
        Factory.Scene = SStage{c.Scene, 0};
        EXPECT_EQ(Device->postEventFromUser(mouseMove()), c.Result);
        EXPECT_EQ(User.Calls, 1);
        EXPECT_EQ(Factory.GUI.Calls, c.GUICalls);
        EXPECT_EQ(Factory.Scene.Calls, c.SceneCalls);
    }
}

TEST_F(DeviceEvents, GUILearnsTheUserReceiver)
{
    // The recorder keeps the environment's own bookkeeping.
    auto* gui = static_cast<gui::CGUIEnvironment*>(Device->getGUIEnvironment());
    EXPECT_EQ(gui->getUserEventReceiver(), &User);
    SRecordingReceiver other;
    Device->setEventReceiver(&other);
    EXPECT_EQ(Device->getEventReceiver(), &other);
    // The GUI keeps a pointer of its own, so a change of receiver on the device has to be passed
    // on to it.
    EXPECT_EQ(gui->getUserEventReceiver(), &other);
}

TEST_F(DeviceEvents, InputReceivingSceneManagerTakesTheSceneStage)
{
    SStage second;
    // Needs no driver or file system, as it only counts the events it is given.
    CRecordingScene* scene = VIZ_NEW CRecordingScene(nullptr, nullptr, nullptr, nullptr, second);
    Device->setInputReceivingSceneManager(scene);
    // The test's own reference and one the device takes, so the scene cannot vanish while it
    // receives input.
    EXPECT_EQ(scene->getReferenceCount(), 2);

    // Neither the user nor the GUI absorbs, so the event reaches the scene stage, where the new
    // scene stands in for the device's own.
    EXPECT_FALSE(Device->postEventFromUser(mouseMove()));
    EXPECT_EQ(second.Calls, 1);
    EXPECT_EQ(Factory.Scene.Calls, 0);

    // Null gives back the device's reference and turns the events to its own scene again.
    Device->setInputReceivingSceneManager(nullptr);
    EXPECT_EQ(scene->getReferenceCount(), 1);
    EXPECT_FALSE(Device->postEventFromUser(mouseMove()));
    EXPECT_EQ(Factory.Scene.Calls, 1);
    scene->drop();
}

// Uses the real GUI and scene rather than recorders. The suite has another name because
// DeviceEvents belongs to a fixture.
TEST(DeviceEventsDefault, NoStageAbsorbsWithoutReceiver)
{
    ViriroreDevice* device = createDeviceEx(nullDeviceParams());
    ASSERT_NE(device, nullptr);
    SEvent event{};
    event.EventType = EET_KEY_INPUT_EVENT;
    EXPECT_FALSE(device->postEventFromUser(event));
    device->drop();
}

// Frame, sleep and close -----------------------------------------------------------

TEST_F(DeviceClock, RunTicksTheClockAndAnswersFalseOnceClosed)
{
    ViriroreDevice* device = createDeviceEx(nullDeviceParams());
    ASSERT_NE(device, nullptr);
    FakeNow += 40;
    EXPECT_TRUE(device->run());
    EXPECT_EQ(device->getTimer()->getTime(), 40u);

    device->closeDevice();
    FakeNow += 10;
    EXPECT_FALSE(device->run());
    // A closed device still ticks: 40 + 10 = 50. Only the answer of run() changes.
    EXPECT_EQ(device->getTimer()->getTime(), 50u);
    device->drop();
}

TEST_F(DeviceClock, SleepWithPausedTimerLeavesGameTimeWhereItWas)
{
    ViriroreDevice* device = createDeviceEx(nullDeviceParams());
    ASSERT_NE(device, nullptr);
    FakeNow += 100;
    // The timer shows the time of the last tick, so the clock's advance has to be taken in before
    // it is read.
    device->run();
    const u32 before = device->getTimer()->getTime();

    // 1500 ms must split into 1 s and 500 × 1,000,000 ns. The second argument stops the timer for
    // the length of the sleep.
    device->sleep(1500, true);
    device->run();
    ASSERT_EQ(Sleeps.size(), 1u);
    EXPECT_EQ(Sleeps[0].tv_sec, 1);
    EXPECT_EQ(Sleeps[0].tv_nsec, 500000000L);
    // The fake clock moved on by 1500 ms, yet game time did not, and the timer is running again
    // afterwards.
    EXPECT_EQ(device->getTimer()->getTime(), before);
    EXPECT_FALSE(device->getTimer()->isStopped());

    // Without the second argument the timer runs on, so the 250 ms count as game time.
    device->sleep(250);
    device->run();
    EXPECT_EQ(Sleeps[1].tv_sec, 0);
    EXPECT_EQ(Sleeps[1].tv_nsec, 250000000L);
    EXPECT_EQ(device->getTimer()->getTime(), before + 250);
    device->drop();
}

TEST_F(DeviceClock, SleepOnStoppedTimerDoesNotRestartIt)
{
    ViriroreDevice* device = createDeviceEx(nullDeviceParams());
    ASSERT_NE(device, nullptr);
    device->getTimer()->stop();
    // The sleep may restart only a timer it stopped itself; here it was stopped beforehand and
    // must stay so.
    device->sleep(20, true);
    EXPECT_EQ(Sleeps.size(), 1u);
    EXPECT_TRUE(device->getTimer()->isStopped());
    device->getTimer()->start();
    device->drop();
}

// Cursor ---------------------------------------------------------------------------

namespace
{

using Cursor = CVizDeviceIPhoneOS::CCursorControl;

} // namespace

TEST(DeviceCursor, RelativePositionIsAFractionOfTheWindow)
{
    Cursor cursor(core::dimension2d<s32>(320, 480), nullptr);
    EXPECT_TRUE(cursor.isVisible());
    EXPECT_EQ(cursor.getPosition(), core::position2d<s32>(0, 0));

    cursor.setPosition(core::position2d<f32>(0.5f, 0.5f));
    EXPECT_EQ(cursor.getPosition(), core::position2d<s32>(160, 240));
    EXPECT_FLOAT_EQ(cursor.getRelativePosition().X, 0.5f);
    EXPECT_FLOAT_EQ(cursor.getRelativePosition().Y, 0.5f);

    cursor.setPosition(0.999f, -0.001f); // truncated toward zero
    // 0.999 × 320 = 319.68 gives 319, where rounding would give 320, just outside the window.
    // -0.001 × 480 = -0.48 gives 0, not -1.
    EXPECT_EQ(cursor.getPosition(), core::position2d<s32>(319, 0));
}

// A window without size would mean a division by zero; the answer is then zero whatever the
// position.
TEST(DeviceCursor, EmptyWindowGivesZeroRelativePosition)
{
    Cursor cursor(core::dimension2d<s32>(0, 0), nullptr);
    cursor.setPosition(7, 9);
    EXPECT_EQ(cursor.getRelativePosition(), core::position2d<f32>(0.f, 0.f));
}

TEST(DeviceCursor, ReferenceRectIsMadeEvenAndDividesWithoutItsCorner)
{
    struct SCase
    {
        core::rect<s32> In;
        core::rect<s32> Stored;
    };
    // An odd size grows by one at the lower right corner: 5 becomes 6 and 3 becomes 4, while even
    // sizes stay. A size of 0 becomes 1, so the divisor is never zero.
    const SCase cases[] = {
        {{0, 0, 5, 0}, {0, 0, 6, 1}},
        {{0, 0, 4, 2}, {0, 0, 4, 2}},
        {{10, 10, 13, 13}, {10, 10, 14, 14}},
        {{0, 0, 0, 3}, {0, 0, 1, 4}},
    };
    for (const SCase& c : cases) {
        Cursor cursor(core::dimension2d<s32>(320, 480), nullptr);
        core::rect<s32> rect = c.In;
        cursor.setReferenceRect(&rect);
        // The divisors are the stored rectangle's size.
        cursor.setPosition(c.Stored.getWidth(), c.Stored.getHeight());
        // A position equal to the stored size must give exactly 1. With the size passed in, the
        // first case would give 6 / 5 = 1.2. The third shows that the upper left corner (10, 10)
        // is not subtracted.
        EXPECT_EQ(cursor.getRelativePosition(), core::position2d<f32>(1.f, 1.f))
            << c.In.LowerRightCorner.X << "," << c.In.LowerRightCorner.Y;
    }

    Cursor cursor(core::dimension2d<s32>(320, 480), nullptr);
    core::rect<s32> rect(100, 100, 200, 140);
    cursor.setReferenceRect(&rect);
    cursor.setPosition(10, 20);
    // The rectangle is 100 by 40, so 10 / 100 = 0.1 and 20 / 40 = 0.5; its corner at (100, 100)
    // plays no part.
    EXPECT_EQ(cursor.getRelativePosition(), core::position2d<f32>(0.1f, 0.5f));
    cursor.setReferenceRect(nullptr);
    // Without a reference rectangle the window's size divides again.
    EXPECT_FLOAT_EQ(cursor.getRelativePosition().X, 10.f / 320.f);
}

// Scratch heap ---------------------------------------------------------------------

namespace
{

const char* const HeapInUse = "Failed to free process buffer heap due to the following allocated "
                              "blocks:";

// While a block is held, a heap of 64 KiB answers 0 to its own size and
// refuses any other; without a heap the block came from the general
// allocator and a new size is simply taken.
bool heapIs64KiBWithBlocks()
{
    // Ask this only while a block from the heap is held. With none, the second call would succeed,
    // shrink the heap to 8 bytes and make the answer false.
    return setProcessBufferHeapSize(0x10000) == 0 && setProcessBufferHeapSize(8) == 1;
}

} // namespace

TEST(DeviceScratchHeap, DevicesAliveAtOnceShareOneHeapFreedByTheLast)
{
    test::LogCapture log;
    ViriroreDevice* first = createDeviceEx(nullDeviceParams());
    ViriroreDevice* second = createDeviceEx(nullDeviceParams());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Held until after both devices are gone, so that the heap stays in use and its size can be
    // probed at each step.
    void* block = allocProcessBuffer(16);
    EXPECT_TRUE(heapIs64KiBWithBlocks());

    first->drop();
    // The second device still needs the heap, so the first one's end must not even try to free it;
    // a try would log the error checked next.
    EXPECT_TRUE(heapIs64KiBWithBlocks());
    EXPECT_EQ(log.count(HeapInUse), 0u);

    // The last device cannot free a heap in use: it says so and lists the block.
    log.clear();
    second->drop();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].Text, HeapInUse);
    EXPECT_EQ(log.lines()[0].Level, ELL_ERROR);
    // Matches the end of the line only, as the block's address differs from run to run. The size
    // is padded to eight places.
    EXPECT_NE(log.lines()[1].Text.find(":       16"), std::string::npos) << log.lines()[1].Text;
    EXPECT_EQ(log.lines()[1].Level, ELL_ERROR);
    // The refused attempt leaves the heap as it was, and the block remains valid.
    EXPECT_TRUE(heapIs64KiBWithBlocks());

    releaseProcessBuffer(block);
    // With the block returned, the heap left behind by the last device can go, so later tests
    // start without one.
    EXPECT_EQ(setProcessBufferHeapSize(0), 0);
}

TEST(DeviceScratchHeap, DeviceAfterAllOthersAreGoneSizesTheHeapAgain)
{
    // The second round shows that the end of the last device also resets the sharing, so that the
    // next device sizes the heap afresh.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        test::LogCapture log;
        ViriroreDevice* device = createDeviceEx(nullDeviceParams());
        ASSERT_NE(device, nullptr);
        void* block = allocProcessBuffer(16);
        EXPECT_TRUE(heapIs64KiBWithBlocks());
        // Returned before the drop, so this time the device can free the heap without an error
        // line.
        releaseProcessBuffer(block);
        device->drop();
        EXPECT_EQ(log.count(HeapInUse), 0u);

        // Gone: a new block comes from the general allocator.
        block = allocProcessBuffer(16);
        // Succeeds although a block is held, which proves that the block did not come from a heap;
        // otherwise the answer would be 1.
        EXPECT_EQ(setProcessBufferHeapSize(8), 0);
        // A heap of 8 bytes exists by now, yet the block is older and must go back to the general
        // allocator.
        releaseProcessBuffer(block);
        EXPECT_EQ(setProcessBufferHeapSize(0), 0);
    }
}
