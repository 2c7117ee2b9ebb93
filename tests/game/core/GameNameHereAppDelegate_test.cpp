/*
 * Drives the application shell as the platform would and checks what reaches the game. Touches go
 * in through the view, tilts and life-cycle calls through the delegate, and frames through
 * drawView(); a recorder on the touch screen and the hub's fields show the result. The SDL tests
 * enter one layer earlier, with events pushed on SDL's queue. The section tests swap the table of
 * section functions for one that logs its calls. Much of the state is global, among it the clock,
 * the side shown and the section table, so each fixture resets it in TearDown().
 */
#include "game/core/GameNameHereAppDelegate.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/SEvent.h"
#include "engine/ViriroreDevice.h"
#include "engine/os.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/EAGLView.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "game/core/StateMachine.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/sound/MP3SoundPlayer.h"
#include "platform/CSdlInput.h"
#include "platform/IInputSource.h"
#include "platform/OpenURL.h"
#include "swf/menufx/DavevuVA.h"
#include "tests/support/GLTest.h"
#include "tests/support/GameTest.h"

namespace
{

// Milliseconds as the engine's timer sees them in these tests; time passes only when a test or
// frames() adds to it.
viz::u32 s_delegateNow = 0;

viz::u32 delegateNow()
{
    return s_delegateNow;
}

//! Records the touches the dispatcher offers, and whether each came as a
//! cancellation.
struct TouchRecorder : TouchScreenBase::Listener
{
    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap&) override
    {
        touches.push_back(touch);
        // Read during the call, because the flag is set only while a cancellation is being passed
        // on and is false again afterwards.
        cancelled.push_back(DavevuVA::m_inCancel);
        return false;
    }
    std::vector<STTouch> touches;
    std::vector<bool> cancelled;
};

//! The shell over the shared headless view: the view made the device and
//! the hub, the delegate has launched; start-up loading has not run.
class Shell : public test::GameTest
{
protected:
    // The order matters: the clock is replaced before anything is made that might read it, the
    // view makes the device and the hub, and only then can the delegate launch and the recorder
    // register with the hub's touch screen.
    void SetUp() override
    {
        GameTest::SetUp();
        s_delegateNow = 1000;
        viz::os::Timer::setRealTimeSource(delegateNow);
        ASSERT_NE(test::GLTest::sharedView(), nullptr);
        view = std::make_unique<EAGLView>(test::GLTest::sharedView());
        ASSERT_TRUE(view->initWithCoder());
        delegate = std::make_unique<GameNameHereAppDelegate>(view.get());
        delegate->applicationDidFinishLaunching();
        hub = Application::GetInstance();
        hub->m_TouchScreen->registerListener(&recorder);
    }

    void TearDown() override
    {
        // The recorder is a member of the fixture, so it has to leave the listener list before it
        // dies.
        if (hub->m_TouchScreen)
            hub->m_TouchScreen->unregisterListener(&recorder);
        GameTest::TearDown();
        delegate.reset();
        if (DavevuVA::GetDefaultContext())
            DavevuVA::Finalize();
        // The texture loader lets go of the driver before the device that made it is released.
        setSwfTextureDriver(nullptr);
        view->releaseDevice();
        view.reset();
        resetShellState();
        resetShareLink();
        platform::setURLSpawner(nullptr);
        // Globals of the autorotation: a count or a switch left over would shift the turning point
        // in the next test.
        canAutorotate = true;
        OrientationTimer = 0;
    }

    // y and z stay the same in each sample, so a test can check their sign after the shell has
    // passed them on.
    void tilt(float x, int samples = 1)
    {
        for (int i = 0; i < samples; ++i)
            delegate->accelerometerDidAccelerate(x, 0.5f, -0.25f);
    }

    viz::video::E_ORTHO_ORIENTATION orientation() const
    {
        return view->device()->getVideoDriver()->getOrientation3D();
    }

    //! Runs display ticks, advancing the clock by a frame each.
    void frames(int count)
    {
        // Stands in for the display timer: the clock goes on by 16 ms a turn in any case, but a
        // frame is drawn only while the view is animating.
        for (int i = 0; i < count; ++i) {
            s_delegateNow += 16;
            if (view->isAnimating())
                view->drawView();
        }
    }

    std::unique_ptr<EAGLView> view;
    std::unique_ptr<GameNameHereAppDelegate> delegate;
    Application* hub = nullptr;
    TouchRecorder recorder;
};

} // namespace

TEST_F(Shell, LaunchRunsTheDisplayTimerAtSixtyAndTheAccelerometerAtForty)
{
    EXPECT_EQ(GameNameHereAppDelegateInstance, delegate.get());
    EXPECT_EQ(g_view, view.get());
    EXPECT_TRUE(view->isAnimating());
    EXPECT_DOUBLE_EQ(view->animationInterval(), 1.0 / 60);
    // 0.025 s between samples is forty a second.
    EXPECT_DOUBLE_EQ(delegate->accelerometerUpdateInterval, 0.025);
    EXPECT_TRUE(statusBarHidden);
    EXPECT_EQ(statusBarOrientation, 3);
    EXPECT_EQ(view->touchProducer, hub->m_TouchProducer);
    EXPECT_EQ(orientation(), viz::video::EOO_270);
    EXPECT_EQ(screen_rotate, 270);
}

// Samples of x, in order, and the side and the tilt the game sees after them.
struct TiltCase
{
    const char* name;
    bool autorotate;
    std::vector<std::pair<float, int>> samples; // (x, count)
    // The value of screen_rotate that is expected, 90 or 270.
    int side;
    float gameX; // the accelerometer's x after the last sample
};

class ShellTilt : public Shell, public ::testing::WithParamInterface<TiltCase>
{
};

TEST_P(ShellTilt, FlipTurnsThePictureOnlyAfterMoreThanEightyAgreeingSamples)
{
    const TiltCase& c = GetParam();
    // Set before the first sample, since it decides whether the samples can turn the picture at
    // all.
    EnableAutorotate(c.autorotate);
    for (const auto& sample : c.samples)
        tilt(sample.first, sample.second);
    EXPECT_EQ(screen_rotate, c.side);
    EXPECT_EQ(orientation(), c.side == 90 ? viz::video::EOO_90 : viz::video::EOO_270);
    EXPECT_EQ(statusBarOrientation, c.side == 90 ? 4 : 3);
    // On the 90 side the game gets x and y negated and z as it came, so a sample of (0.5, 0.5,
    // -0.25) arrives as (-0.5, -0.5, -0.25).
    EXPECT_FLOAT_EQ(hub->m_Accelerometer->m_X, c.gameX);
    EXPECT_FLOAT_EQ(hub->m_Accelerometer->m_Y, c.side == 90 ? -0.5f : 0.5f);
    EXPECT_FLOAT_EQ(hub->m_Accelerometer->m_Z, -0.25f);
}

// The 82nd agreeing sample turns the picture, the 81st does not. Samples of 0.2 are too flat to
// count for a side. In the restart case 60 + 60 samples would be enough, but the single one for
// the old side between them sets the count back.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellTilt,
    ::testing::Values(TiltCase{"FlatKeepsTheSide", true, {{0.2f, 200}, {-0.2f, 200}}, 270, -0.2f},
                      TiltCase{"EightyOneSamplesDoNotTurn", true, {{0.5f, 81}}, 270, 0.5f},
                      TiltCase{"EightyTwoSamplesTurn", true, {{0.5f, 82}}, 90, -0.5f},
                      TiltCase{"AnOldSideSampleRestartsTheCount",
                               true,
                               {{0.5f, 60}, {-0.5f, 1}, {0.5f, 60}},
                               270,
                               0.5f},
                      TiltCase{"TurnsBack", true, {{0.5f, 82}, {-0.5f, 82}}, 270, -0.5f},
                      TiltCase{"NoAutorotationNeverTurns", false, {{0.5f, 300}}, 270, 0.5f}),
    [](const ::testing::TestParamInfo<TiltCase>& info) { return std::string(info.param.name); });

TEST_F(Shell, TiltOnTheNinetySideReachesTheGameNegatedEvenWithoutAutorotation)
{
    // 83 samples are one more than the turn needs.
    tilt(0.5f, 83);
    ASSERT_EQ(screen_rotate, 90);
    EnableAutorotate(false);
    // Far more than 82 samples for the other side, yet with autorotation off the picture stays; x
    // still arrives negated, -0.7 as 0.7.
    tilt(-0.7f, 200);
    EXPECT_EQ(screen_rotate, 90);
    EXPECT_FLOAT_EQ(hub->m_Accelerometer->m_X, 0.7f);
}

TEST_F(Shell, TouchesAreTurnedIntoTheLandscapePictureOfTheSideShown)
{
    view->touchesBegan({{7, 0.f, 0.f}});
    view->touchesEnded({{7, 0.f, 0.f}});
    // Sets the side directly instead of sending 82 samples.
    screen_rotate = 90;
    view->touchesBegan({{8, 0.f, 0.f}});
    view->touchesMoved({{8, 10.f, 20.f}});
    view->touchesEnded({{8, 10.f, 20.f}});
    ASSERT_EQ(recorder.touches.size(), 5u);
    // Each row is id, phase, x, y, with phase 0 for down, 1 for up and 2 for a move. The portrait
    // corner (0, 0) becomes (0, 320) on the 270 side and (480, 0) on the 90 side, where (10, 20)
    // becomes (480 - 20, 10) = (460, 10).
    const std::vector<std::vector<int>> expected = {
        {7, 0, 0, 320}, {7, 1, 0, 320}, {8, 0, 480, 0}, {8, 2, 460, 10}, {8, 1, 460, 10}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const STTouch& t = recorder.touches[i];
        EXPECT_EQ((std::vector<int>{t.touchId, t.phase, t.x, t.y}), expected[i]) << "touch " << i;
    }
}

TEST_F(Shell, CancelledTouchesArePostedAsReleasesMarkedAsCancellation)
{
    view->touchesBegan({{3, 100.f, 200.f}});
    view->touchesCancelled({{3, 100.f, 200.f}});
    ASSERT_EQ(recorder.touches.size(), 2u);
    // A listener gets the same phase as for a lift; only the flag tells the two apart.
    EXPECT_EQ(recorder.touches[1].phase, 1);
    EXPECT_EQ(recorder.cancelled, (std::vector<bool>{false, true}));
    EXPECT_FALSE(DavevuVA::m_inCancel);
    EXPECT_FALSE(logged("[Interrupt]")) << "a developers' line";
    // The same touches again at the Debug level, where the line does appear.
    setGameLogLevel(GameLogLevel::Debug);
    view->touchesBegan({{3, 100.f, 200.f}});
    view->touchesCancelled({{3, 100.f, 200.f}});
    EXPECT_TRUE(logged("[Interrupt]------touchesCancelled"));
}

TEST_F(Shell, WithoutMultipleTouchOnlyTheFirstFingerIsDelivered)
{
    EnableMultiTouch(false);
    // Both fingers come in one call and only the first gets through. The end of finger 2 is
    // dropped with it, and finger 2 is delivered once it goes down alone.
    view->touchesBegan({{1, 10.f, 10.f}, {2, 50.f, 50.f}});
    view->touchesEnded({{2, 50.f, 50.f}, {1, 10.f, 10.f}});
    view->touchesBegan({{2, 60.f, 60.f}});
    ASSERT_EQ(recorder.touches.size(), 3u);
    EXPECT_EQ(recorder.touches[0].touchId, 1);
    EXPECT_EQ(recorder.touches[1].touchId, 1);
    EXPECT_EQ(recorder.touches[2].touchId, 2);
}

// No menu button is pressed here: a finger going down beside the one
// delivered ends that one's touch as a cancellation and goes on alone.
TEST_F(Shell, WithoutMultipleTouchAFingerBesideOneThatPressesNothingTakesItsPlace)
{
    EnableMultiTouch(false);
    view->touchesBegan({{1, 10.f, 10.f}});
    view->touchesBegan({{2, 50.f, 50.f}});
    view->touchesEnded({{1, 10.f, 10.f}});
    view->touchesEnded({{2, 50.f, 50.f}});
    // Each row is id, phase and whether the touch came as a cancellation.
    std::vector<std::vector<int>> seen;
    for (size_t i = 0; i < recorder.touches.size(); ++i)
        seen.push_back({recorder.touches[i].touchId, recorder.touches[i].phase,
                        recorder.cancelled[i] ? 1 : 0});
    // Finger 1 is cancelled before finger 2 goes down, so no listener sees two fingers. The real
    // lift of finger 1 afterwards adds no row.
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1, 0, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}}));
    EXPECT_TRUE(hub->m_TouchScreen->touches().empty());
}

TEST_F(Shell, MultipleTouchSwitchedOffLeavesOneFingerAndNoneStuckDown)
{
    // A finger that ended while multiple touch was on holds nothing back.
    EnableMultiTouch(false);
    view->touchesBegan({{1, 10.f, 10.f}});
    EnableMultiTouch(true);
    view->touchesEnded({{1, 10.f, 10.f}});
    EnableMultiTouch(false);
    view->touchesBegan({{2, 20.f, 20.f}});
    view->touchesEnded({{2, 20.f, 20.f}});
    // Switched off with two fingers down: the later one is cancelled where it
    // was and never delivered again; the first goes on to its end.
    EnableMultiTouch(true);
    view->touchesBegan({{3, 30.f, 30.f}});
    view->touchesBegan({{4, 40.f, 40.f}});
    EnableMultiTouch(false);
    // Finger 4 was already cancelled by the switch, so neither this move nor its end below leaves
    // a row.
    view->touchesMoved({{4, 45.f, 45.f}});
    view->touchesMoved({{3, 35.f, 35.f}});
    view->touchesEnded({{4, 45.f, 45.f}, {3, 35.f, 35.f}});
    std::vector<std::vector<int>> seen;
    for (size_t i = 0; i < recorder.touches.size(); ++i)
        seen.push_back({recorder.touches[i].touchId, recorder.touches[i].phase,
                        recorder.cancelled[i] ? 1 : 0});
    // {4, 1, 1} is the cancellation made by the switch itself; the rows of finger 3 after it show
    // that the first finger was left alone.
    const std::vector<std::vector<int>> expected = {{1, 0, 0}, {1, 1, 0}, {2, 0, 0},
                                                    {2, 1, 0}, {3, 0, 0}, {4, 0, 0},
                                                    {4, 1, 1}, {3, 2, 0}, {3, 1, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(hub->m_TouchScreen->touches().empty());
}

TEST_F(Shell, NoTouchIsDeliveredInTheBackground)
{
    view->touchesBegan({{5, 10.f, 10.f}});
    // Resigning cancels the finger that is down, which makes the second recorded touch.
    delegate->applicationWillResignActive();
    ASSERT_EQ(recorder.touches.size(), 2u);
    EXPECT_EQ(recorder.cancelled, (std::vector<bool>{false, true}));
    view->touchesBegan({{6, 20.f, 20.f}});
    view->touchesMoved({{5, 15.f, 15.f}});
    view->touchesEnded({{6, 20.f, 20.f}});
    EXPECT_EQ(recorder.touches.size(), 2u) << "touches in the background";
    delegate->applicationDidBecomeActive();
    // A finger cancelled by the resign stays cancelled.
    view->touchesMoved({{5, 16.f, 16.f}});
    view->touchesEnded({{5, 16.f, 16.f}});
    view->touchesBegan({{7, 30.f, 30.f}});
    ASSERT_EQ(recorder.touches.size(), 3u);
    EXPECT_EQ(recorder.touches[2].touchId, 7);
    // Only finger 7 counts as down; finger 5 did not come back with its late move.
    EXPECT_EQ(hub->m_TouchScreen->touches().size(), 1u);
}

TEST_F(Shell, ResignAndBecomeActivePauseAndResumeTheHub)
{
    view->touchesBegan({{5, 10.f, 10.f}});
    // Resigns at 1040 and comes back at 6040, so the pause is 5000 whatever ran before it.
    s_delegateNow += 40;
    delegate->applicationWillResignActive();
    EXPECT_TRUE(g_isInterrupted);
    EXPECT_FALSE(view->isAnimating());
    // In the background the interval is a fifth of a second, and becoming active sets it back to a
    // sixtieth.
    EXPECT_DOUBLE_EQ(view->animationInterval(), 0.2);
    EXPECT_TRUE(hub->m_TouchScreen->touches().empty());

    s_delegateNow += 5000;
    delegate->applicationDidBecomeActive();
    EXPECT_FALSE(g_isInterrupted);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_DOUBLE_EQ(view->animationInterval(), 1.0 / 60);
    EXPECT_EQ(hub->m_PausedDuration, 5000);
    EXPECT_FALSE(logged("[Interrupt]")) << "developers' lines";
}

// However many resigns come before the become, only the time in the
// foreground counts: the time away runs from the first, and the section and
// the sound hear one pause.
TEST_F(Shell, ResignsWithoutBecomeBetweenThemCountTheWholeTimeAway)
{
    // The milliseconds, counted from the first resign, at which each resign comes.
    const std::vector<std::vector<int>> resignsAt = {{0}, {0, 3000}, {0, 100, 4900}};
    for (const std::vector<int>& at : resignsAt) {
        const viz::u32 first = s_delegateNow;
        for (int ms : at) {
            s_delegateNow = first + viz::u32(ms);
            delegate->applicationWillResignActive();
        }
        // Always 5000 after the first resign. Were the pause counted from the last one, the third
        // round would give 5000 - 4900 = 100.
        s_delegateNow = first + 5000;
        delegate->applicationDidBecomeActive();
        EXPECT_EQ(hub->m_PausedDuration, 5000) << at.size() << " resigns";
        EXPECT_TRUE(view->isAnimating());
        // Lets the game run a frame between the rounds; each round still expects 5000, so nothing
        // of an earlier pause may be carried over.
        frames(1);
    }
}

TEST_F(Shell, BecomeActiveWithoutResignOnlyResetsTheInterval)
{
    setGameLogLevel(GameLogLevel::Debug);
    // An interval the shell does not use itself, so the reset can be seen.
    view->setAnimationInterval(0.5);
    delegate->applicationDidBecomeActive();
    EXPECT_DOUBLE_EQ(view->animationInterval(), 1.0 / 60);
    EXPECT_EQ(hub->m_PausedDuration, 0);
    EXPECT_TRUE(logged("[Interrupt]------applicationDidBecomeActive"));
}

TEST_F(Shell, AfterTerminateFramesTouchesAndTiltsDoNothing)
{
    // Start-up loading is under way after these frames, so a further frame would move the loading
    // step.
    frames(3);
    setGameLogLevel(GameLogLevel::Debug);
    delegate->applicationWillTerminate();
    EXPECT_TRUE(logged("will terminate"));
    EXPECT_TRUE(hub->hasQuit());
    // Without a producer the view has nowhere to deliver a touch.
    EXPECT_EQ(view->touchProducer, nullptr);
    const viz::s32 step = hub->m_LoadingStep;
    view->touchesBegan({{1, 10.f, 10.f}});
    // Enough samples to turn the picture if the delegate still took them.
    tilt(0.5f, 100);
    view->drawView();
    EXPECT_EQ(hub->m_LoadingStep, step);
    EXPECT_EQ(screen_rotate, 270);
    EXPECT_TRUE(recorder.touches.empty());
}

TEST_F(Shell, MemoryWarningIsOnlyLogged)
{
    delegate->applicationDidReceiveMemoryWarning();
    EXPECT_TRUE(logged("Low memory warning"));
    EXPECT_FALSE(hub->hasQuit());
}

namespace
{

std::vector<std::string> s_opened;

// Takes the place of the platform's opener, so no browser starts; returning true reports the
// address as opened.
bool recordOpen(const char* url)
{
    s_opened.push_back(url);
    return true;
}

} // namespace

TEST_F(Shell, FrameOpensTheAnsweredAddressOnceAndOnlyWhenActive)
{
    s_opened.clear();
    platform::setURLSpawner(recordOpen);
    urlToOpen = "https://example.com/share";
    // While interrupted, the address waits: it is neither opened nor dropped.
    g_isInterrupted = true;
    view->drawView();
    EXPECT_TRUE(s_opened.empty());
    g_isInterrupted = false;
    view->drawView();
    // The frame before it opened the address and cleared it, so this one finds nothing to open.
    view->drawView();
    EXPECT_EQ(s_opened, (std::vector<std::string>{"https://example.com/share"}));
    EXPECT_TRUE(urlToOpen.empty());

    // An address that is refused is cleared as well, so it is not tried again on each frame.
    urlToOpen = "file:///etc/passwd";
    view->drawView();
    EXPECT_EQ(s_opened.size(), 1u);
    EXPECT_TRUE(urlToOpen.empty());
    EXPECT_TRUE(logged("refused to open file:///etc/passwd"));
}

namespace
{

//! The view's pixels in a square about the centre of the portrait
//! framebuffer, which is the centre of the landscape picture too.
std::vector<uint8_t> centreSquare()
{
    std::vector<uint8_t> pixels(60 * 60 * 4);
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The corner of a 60 by 60 square centred in 320 by 480: (320 - 60) / 2 = 130 and (480 - 60) /
    // 2 = 210.
    platform::gl.glReadPixels(130, 210, 60, 60, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

//! The pixels of the square near white.
int lightPixels(const std::vector<uint8_t>& pixels)
{
    int count = 0;
    // A pixel counts when red, green and blue are all above 200; alpha is passed over. The
    // comparison adds 1 or 0.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        count += pixels[i] > 200 && pixels[i + 1] > 200 && pixels[i + 2] > 200;
    return count;
}

} // namespace

TEST_F(Shell, TheActivityIndicatorTurnsAtTheCentreWhileShown)
{
    frames(2);
    const std::vector<uint8_t> without = centreSquare();
    DisplayIndicator(true);
    frames(1);
    const std::vector<uint8_t> shown = centreSquare();
    // The margin of 20 pixels keeps a few stray light ones from passing for the indicator.
    EXPECT_GT(lightPixels(shown), lightPixels(without) + 20);
    // Ten frames are 160 ms, long enough for the picture of the indicator to change.
    frames(10);
    EXPECT_NE(centreSquare(), shown);
    DisplayIndicator(false);
    frames(1);
    // Compares the number of light pixels and not the pixels themselves.
    EXPECT_EQ(lightPixels(centreSquare()), lightPixels(without));
}

namespace
{

//! The sound player with its delayed resume made visible.
struct ResumeCountingPlayer : MP3SoundPlayer
{
    void Update(int frameTime) override
    {
        // Counted before the base class runs, so a resume made inside this update is noted with
        // this update's number.
        ++updates;
        MP3SoundPlayer::Update(frameTime);
    }
    void RealUnpauseALL() override
    {
        resumedAtUpdate = updates;
        MP3SoundPlayer::RealUnpauseALL();
    }
    int updates = 0;
    // Stays -1 until the sound has really been resumed.
    int resumedAtUpdate = -1;
};

//! SDL events pushed under the dummy video driver, through the window's
//! translator, into the delegate.
class ShellSdl : public Shell
{
protected:
    void SetUp() override
    {
        Shell::SetUp();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // Drops events that are already waiting on the queue, which the first pump() would
        // otherwise hand to the delegate.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Matches the SDL_InitSubSystem() call in SetUp(); SDL counts these calls for each
        // subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Shell::TearDown();
    }

    void window(Uint8 what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // SDL_PushEvent() returns 1 when the event was queued, 0 when it was filtered out and a
        // negative number on failure.
        ASSERT_EQ(1, SDL_PushEvent(&e)) << SDL_GetError();
        pump();
    }

    void pump()
    {
        input.pumpSdlEvents();
        std::vector<platform::SInputEvent> events;
        input.poll(s_delegateNow, 0, events);
        // Tilt events are left out, so polling the input cannot disturb the accelerometer or the
        // side shown.
        for (const platform::SInputEvent& event : events)
            if (event.Kind != platform::EInputKind::Tilt)
                delegate->handle(event);
    }

    platform::CSdlInput input;
};

} // namespace

TEST_F(ShellSdl, FocusLossPausesAndRegainResumesSoundOnTheThirtyFirstUpdate)
{
    // Start-up takes one loading step a frame, so eleven frames bring it to step 11, where the
    // hub's sound player is exchanged.
    frames(11);
    ASSERT_EQ(hub->m_LoadingStep, 11);
    // The hub's pointer is replaced after the old player is deleted; the new one is made with new
    // like any other player of the hub.
    delete hub->m_SoundPlayer;
    auto* player = new ResumeCountingPlayer();
    hub->m_SoundPlayer = player;
    player->Init();
    frames(5);

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(g_isInterrupted);
    EXPECT_FALSE(view->isAnimating());
    // No frame is drawn while the view stands still, so the player's count does not move.
    frames(10);
    const int before = player->updates;

    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(g_isInterrupted);
    // 40 frames leave room for the 31 updates the delayed resume takes.
    frames(40);
    EXPECT_EQ(player->resumedAtUpdate - before, 31);
}

TEST_F(ShellSdl, ClosingTheWindowTerminates)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(1, SDL_PushEvent(&e));
    pump();
    EXPECT_TRUE(delegate->terminated);
    EXPECT_TRUE(hub->hasQuit());
}

namespace
{

//! A section table that records what the shell asks of it.
struct SSectionLog
{
    std::vector<std::string> Calls;
    // What the recording update and paint functions return; true tells the shell that the section
    // is over and can be deleted.
    bool Ended = false;
    // The answer to KivMustRender; while false, the shell has to skip painting.
    bool MustRender = true;
    // Only its address is used, as a section pointer that is not null.
    int Object = 0;
};
SSectionLog s_sections;

CVantor* fakeVantor()
{
    // The pointer is handed back to the recording functions, which never look behind it, so no
    // real section is needed.
    return reinterpret_cast<CVantor*>(&s_sections.Object);
}

KIV* fakeKiv()
{
    return reinterpret_cast<KIV*>(&s_sections.Object);
}

void note(const std::string& call)
{
    s_sections.Calls.push_back(call);
}

// Writes the key, the character and the modifiers as text. Anything other than a key press gets "
// wrong" at its end, so a wrong event type or a release makes the comparison fail.
bool noteKey(const std::string& section, const viz::SEvent& event)
{
    const viz::SEvent::SKeyInput& k = event.KeyInput;
    note(section + "key " + std::to_string(k.Key) + " char " + std::to_string(uint32_t(k.Char)) +
         (k.Shift ? " shift" : "") + (k.Control ? " control" : "") +
         (event.EventType == viz::EET_KEY_INPUT_EVENT && k.PressedDown ? "" : " wrong"));
    return true;
}

// The functions capture nothing and write to s_sections, so each call lands in one list and the
// order across both sections can be checked.
SSectionEntries recordingSections()
{
    SSectionEntries e;
    e.VantorCreate = [](int language) {
        note("vantor " + std::to_string(language));
        return fakeVantor();
    };
    e.VantorSetInviteToPlay = [](CVantor*, bool invite) { note(invite ? "invite" : "no invite"); };
    e.VantorSetOrientation = [](CVantor*, int right) { note("right " + std::to_string(right)); };
    e.VantorHandleKey = [](CVantor*, const viz::SEvent& event) { return noteKey("", event); };
    e.KivHandleKey = [](KIV*, const viz::SEvent& event) { return noteKey("kiv ", event); };
    // Logs the frame first and then answers with Ended, so the last update is in the list before
    // the deletion.
    e.VantorUpdate = [](CVantor*) {
        note("update");
        return s_sections.Ended;
    };
    e.VantorHandleTouch = [](CVantor*, float x, float y, bool pressed, bool cancelled) {
        note("touch " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
             (pressed ? " down" : " up") + (cancelled ? " cancelled" : ""));
    };
    e.VantorDelete = [](CVantor*) { note("delete vantor"); };
    e.VantorNotifyTrophy = [](int trophy) {
        note("trophy " + std::to_string(trophy));
        return true;
    };
    e.KivCreate = [](int language) {
        note("kiv " + std::to_string(language));
        return fakeKiv();
    };
    e.KivPushGameGLState = [](KIV*) { note("push"); };
    e.KivInitGLState = [](KIV*) { note("init"); };
    e.KivPopGameGLState = [](KIV*) { note("pop"); };
    e.KivMustRender = [](KIV*) { return s_sections.MustRender; };
    // As with the update, the paint that ends the section is still logged.
    e.KivPaint = [](KIV*) {
        note("paint");
        return s_sections.Ended;
    };
    e.KivHandleTouch = [](KIV*, const SKivTouch& touch) {
        note("kiv touch " + std::to_string(touch.phase));
    };
    e.KivHideNotify = [](KIV*) { note("hide"); };
    e.KivShowNotify = [](KIV*) { note("show"); };
    e.KivDelete = [](KIV*) { note("delete kiv"); };
    return e;
}

class ShellSections : public Shell
{
protected:
    void SetUp() override
    {
        Shell::SetUp();
        // Starts each test with an empty log, Ended false and MustRender true.
        s_sections = SSectionLog();
        g_sectionEntries = recordingSections();
    }
    void TearDown() override
    {
        // Done while the recording functions are still in the table, so whatever the reset asks of
        // a section that is still open goes to them.
        resetShellState();
        g_sectionEntries = SSectionEntries();
        Shell::TearDown();
    }
    std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        // Hands out the log and leaves it empty, so each check sees only the calls since the one
        // before. A bare calls() throws away what a test does not care about.
        out.swap(s_sections.Calls);
        return out;
    }
};

} // namespace

TEST_F(ShellSections, OnlineSectionTakesFramesTouchesAndTiltUntilItEnds)
{
    // The managers the way back needs, as start-up makes them.
    hub->m_Loader = new Loader();
    hub->m_StateMachine = new StateMachine();
    VantorNew(2);
    // The section is already open, so this second opening does nothing: only "vantor 2" is logged.
    VantorNew(3);
    EXPECT_EQ(calls(), (std::vector<std::string>{"vantor 2", "no invite", "right 0"}));
    // The section gets the view's coordinates as they are, 10,20, and the game's recorder gets
    // nothing.
    view->touchesBegan({{7, 10, 20}});
    view->touchesEnded({{7, 12, 22}});
    EXPECT_TRUE(recorder.touches.empty());
    // The picture turns at the 82nd of these 90 samples, and the section hears of it once, as
    // "right 1".
    tilt(0.5f, 90);
    frames(1);
    NotifyTrophy(5);
    EXPECT_EQ(calls(), (std::vector<std::string>{"touch 10,20 down", "touch 12,22 up", "right 1",
                                                 "update", "trophy 5"}));
    // The next update reports the end; in that same frame the shell deletes the section and clears
    // g_vantor.
    s_sections.Ended = true;
    frames(1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"update", "delete vantor"}));
    EXPECT_EQ(g_vantor, nullptr);
    // The way back: the menus reload behind a loading state that pops the
    // menu which opened the section.
    EXPECT_TRUE(hub->m_Loader->hasEndStep());
    EXPECT_EQ(hub->m_Loader->steps().back().second, "popmenu");
}

TEST_F(ShellSections, TheShownSectionTakesKeysAndText)
{
    // Sends a key as the window would, by its number and modifiers and without a character.
    const auto key = [this](uint32_t number, bool shift, bool control) {
        platform::SInputEvent e;
        e.Kind = platform::EInputKind::Key;
        e.Key = number;
        e.Shift = shift;
        e.Control = control;
        delegate->handle(e);
    };
    // Sends typed text as UTF-8 bytes; snprintf() cuts what does not fit and keeps the terminator.
    const auto text = [this](const char* typed) {
        platform::SInputEvent e;
        e.Kind = platform::EInputKind::Text;
        std::snprintf(e.Text, sizeof(e.Text), "%s", typed);
        delegate->handle(e);
    };
    const auto typeSome = [&] {
        key(8, false, false);
        // Three characters of one, two and four bytes, expected as the code points 97, 233 and
        // 127859. The two bytes c3 a9, for example, give 3 * 64 + 41 = 233.
        text("a\xc3\xa9\xf0\x9f\x8d\xb3");
        key(86, false, true);
        key(37, true, false);
        text("\t\x7f");    // control characters are no text
        // Ends after two bytes of a three-byte character, so only the h, 104, may arrive.
        text("h\xe2\x82"); // cut inside a character: the whole ones only
    };

    typeSome(); // closed: nothing
    EXPECT_TRUE(calls().empty());
    VantorNew(0);
    calls();
    typeSome();
    // Text arrives as key 0 with a character, a key as its number with character 0, and both in
    // the order they were sent.
    EXPECT_EQ(calls(), (std::vector<std::string>{"key 8 char 0", "key 0 char 97", "key 0 char 233",
                                                 "key 0 char 127859", "key 86 char 0 control",
                                                 "key 37 char 0 shift", "key 0 char 104"}));

    // The promotion over it takes the screen and the keys; a section without
    // keys takes none.
    KivNew(0);
    ASSERT_NE(g_kiv, nullptr);
    calls();
    typeSome();
    EXPECT_EQ(calls(), (std::vector<std::string>{"kiv key 8 char 0", "kiv key 0 char 97",
                                                 "kiv key 0 char 233", "kiv key 0 char 127859",
                                                 "kiv key 86 char 0 control",
                                                 "kiv key 37 char 0 shift", "kiv key 0 char 104"}));
    // Keys do not fall through to the online section that is still open beneath.
    g_sectionEntries.KivHandleKey = nullptr;
    typeSome();
    EXPECT_TRUE(calls().empty());
    closeSections();
    g_sectionEntries.VantorHandleKey = nullptr;
    VantorNew(0);
    calls();
    typeSome();
    EXPECT_TRUE(calls().empty());
}

TEST_F(ShellSections, PromotionPaintsOnlyWhenItMustAndHearsTheLifeCycle)
{
    KivNew(1);
    // The game's GL state is put aside before the section sets up its own.
    EXPECT_EQ(calls(), (std::vector<std::string>{"kiv 1", "push", "init"}));
    EXPECT_EQ(statusBarOrientation, 1);
    // This frame must leave no "paint"; only the next one does.
    s_sections.MustRender = false;
    frames(1);
    s_sections.MustRender = true;
    frames(1);
    view->touchesBegan({{3, 1, 1}});
    view->touchesMoved({{3, 1, 1}});
    view->touchesCancelled({{3, 1, 1}});
    // A finger down when the application resigns is cancelled.
    view->touchesBegan({{4, 1, 1}});
    delegate->applicationWillResignActive();
    delegate->applicationDidBecomeActive();
    // The promotion's phases are 0 for down, 1 for a move and 4 for a cancellation. The finger
    // still down at the resign is cancelled before "hide" is sent.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"paint", "kiv touch 0", "kiv touch 1", "kiv touch 4",
                                        "kiv touch 0", "kiv touch 4", "hide", "show"}));
    s_sections.Ended = true;
    frames(1);
    // The game's GL state comes back before the section is deleted.
    EXPECT_EQ(calls(), (std::vector<std::string>{"paint", "pop", "delete kiv"}));
    EXPECT_EQ(g_kiv, nullptr);
    EXPECT_EQ(statusBarOrientation, 3);
}

TEST_F(ShellSections, APromotionDragGivesEachMoveWhereTheFingerWasBefore)
{
    // Static, because the recording function below captures nothing and could not reach a plain
    // local; cleared in case the test runs more than once.
    static std::vector<SKivTouch> seen;
    seen.clear();
    g_sectionEntries.KivHandleTouch = [](KIV*, const SKivTouch& touch) { seen.push_back(touch); };
    KivNew(0);
    view->touchesBegan({{5, 200, 300}});
    view->touchesMoved({{5, 180, 302}});
    view->touchesMoved({{5, 150, 305}});
    view->touchesEnded({{5, 140, 305}});
    // Each row is phase, previous x and y, then x and y. A press has no earlier place and gives
    // its own twice; the second move starts at 180,302, where the first one ended. Phase 3 is the
    // lift.
    const std::vector<std::array<float, 5>> expected = {{0, 200, 300, 200, 300},
                                                        {1, 200, 300, 180, 302},
                                                        {1, 180, 302, 150, 305},
                                                        {3, 150, 305, 140, 305}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const SKivTouch& t = seen[i];
        EXPECT_EQ((std::array<float, 5>{float(t.phase), t.prevX, t.prevY, t.x, t.y}), expected[i])
            << "touch " << i;
    }
}

// A second finger's press never acts in an open section while the first is
// down, nor does a finger that went down before the section opened; once
// the first lifts, the next to go down is followed.
TEST_F(ShellSections, TheSectionsFollowOneFingerAtATime)
{
    view->touchesBegan({{9, 5, 5}}); // down in the game
    VantorNew(0);
    calls();
    view->touchesMoved({{9, 6, 6}});
    // Both go down in one call, and only the first of them, finger 1, is followed.
    view->touchesBegan({{1, 10, 20}, {2, 100, 200}});
    view->touchesBegan({{3, 30, 40}});
    // The move of finger 3 comes first in the call and has to be passed over without losing that
    // of finger 1 behind it.
    view->touchesMoved({{3, 31, 41}, {1, 11, 21}});
    view->touchesEnded({{3, 31, 41}});
    view->touchesEnded({{9, 6, 6}});
    // Frees the place. Finger 2 is still down but does not move up into it; finger 3 takes it by
    // going down afresh.
    view->touchesEnded({{1, 12, 22}});
    view->touchesEnded({{2, 100, 200}});
    view->touchesBegan({{3, 50, 60}});
    view->touchesEnded({{3, 51, 61}});
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"touch 10,20 down", "touch 11,21 down", "touch 12,22 up",
                                        "touch 50,60 down", "touch 51,61 up"}));

    static std::vector<SKivTouch> seen;
    seen.clear();
    g_sectionEntries.KivHandleTouch = [](KIV*, const SKivTouch& touch) { seen.push_back(touch); };
    // Opens over the online section, and from here on the touches go to the promotion.
    KivNew(0);
    view->touchesBegan({{4, 200, 300}});
    view->touchesBegan({{5, 20, 30}});
    view->touchesMoved({{5, 25, 30}, {4, 190, 300}});
    // The cancellation belongs to a finger that is not followed, so no phase 4 appears in the
    // rows.
    view->touchesCancelled({{5, 25, 30}});
    view->touchesEnded({{4, 180, 300}});
    const std::vector<std::array<float, 5>> expected = {
        {0, 200, 300, 200, 300}, {1, 200, 300, 190, 300}, {3, 190, 300, 180, 300}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const SKivTouch& t = seen[i];
        EXPECT_EQ((std::array<float, 5>{float(t.phase), t.prevX, t.prevY, t.x, t.y}), expected[i])
            << "touch " << i;
    }
}

// A touch the platform cancels, alone or when the application resigns,
// reaches the online section as a cancellation, never as a lift.
TEST_F(ShellSections, TheOnlineSectionTellsACancelFromALift)
{
    VantorNew(0);
    calls();
    view->touchesBegan({{1, 10, 20}});
    // A lift is logged as "up", to set against the two cancellations that follow.
    view->touchesEnded({{1, 11, 21}});
    view->touchesBegan({{2, 30, 40}});
    view->touchesCancelled({{2, 31, 41}});
    view->touchesBegan({{3, 50, 60}});
    // The platform reports no place for this finger, so the cancellation comes at the last one
    // known, 50,60.
    delegate->applicationWillResignActive();
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(calls(), (std::vector<std::string>{"touch 10,20 down", "touch 11,21 up",
                                                 "touch 30,40 down", "touch 31,41 up cancelled",
                                                 "touch 50,60 down", "touch 50,60 up cancelled"}));
}

// Each opening follows the first finger to go down while it shows: a
// finger an earlier opening followed, still down when it closed, acts in
// neither section, and takes no other finger's place.
TEST_F(ShellSections, AnOpeningFollowsNoFingerOfAnEarlierOne)
{
    static std::vector<SKivTouch> seen;
    seen.clear();
    g_sectionEntries.KivHandleTouch = [](KIV*, const SKivTouch& touch) { seen.push_back(touch); };
    VantorNew(0);
    view->touchesBegan({{1, 10, 20}});
    s_sections.Ended = true;
    // Ends the online section with finger 1 still down.
    frames(1);
    ASSERT_EQ(g_vantor, nullptr);
    // Without this the next opening would end at its first frame.
    s_sections.Ended = false;
    KivNew(0);
    view->touchesBegan({{2, 100, 200}});
    // Finger 1 comes first in the call, yet the promotion hears only finger 2, the first to go
    // down since it opened.
    view->touchesMoved({{1, 11, 21}, {2, 101, 200}});
    view->touchesEnded({{2, 102, 200}});
    view->touchesEnded({{1, 12, 22}});
    ASSERT_EQ(seen.size(), 3u);
    // Finger 2 stays between 100 and 102 in x while finger 1 is at 11 or 12, so x alone tells
    // whose touch was passed on.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_GE(seen[i].x, 100) << "touch " << i << " of the finger down before";
    EXPECT_EQ(seen[0].phase, 0);
    EXPECT_EQ(seen[2].phase, 3);
    closeSections();

    // The same for the online section opened again.
    VantorNew(0);
    view->touchesBegan({{4, 10, 20}});
    s_sections.Ended = true;
    frames(1);
    s_sections.Ended = false;
    // A new opening of the same section starts without a finger too, although finger 4 from the
    // last one is still down.
    VantorNew(0);
    calls();
    view->touchesBegan({{5, 100, 200}});
    view->touchesMoved({{4, 11, 21}});
    view->touchesEnded({{5, 101, 201}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"touch 100,200 down", "touch 101,201 up"}));
}

TEST_F(ShellSections, WithoutEntriesTheSectionsStayClosed)
{
    // Empty entries stand for a build without the sections: opening one leaves its pointer null,
    // and a trophy goes nowhere.
    g_sectionEntries = SSectionEntries();
    VantorNew(0);
    KivNew(0);
    NotifyTrophy(1);
    EXPECT_EQ(g_vantor, nullptr);
    EXPECT_EQ(g_kiv, nullptr);
    EXPECT_TRUE(calls().empty());
}
