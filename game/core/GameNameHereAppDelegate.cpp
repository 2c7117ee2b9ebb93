/*
 * Turns platform events into the game's life cycle and input. handle() takes one event at a time
 * and passes touches to the view, tilt to the orientation logic and the game's accelerometer, and
 * keys and text to the shell's functions. Resign and become-active pair up through
 * g_isInterrupted, which also stops the picture from turning while the game is inactive. The
 * launch call comes first: it publishes the instance and starts the view's animation.
 */
#include "game/core/GameNameHereAppDelegate.h"

#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/EAGLView.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchScreenBase.h"
#include "platform/IInputSource.h"

GameNameHereAppDelegate* GameNameHereAppDelegateInstance = nullptr;

namespace
{

void orientDriver(viz::video::E_ORTHO_ORIENTATION orientation)
{
    viz::video::IVideoDriver* driver = Application::GetInstance()->videoDriver();
    if (!driver)
        return;
    driver->setOrientation3D(orientation);
    driver->setOrthoOrientation(orientation);
}

} // namespace

GameNameHereAppDelegate::GameNameHereAppDelegate(EAGLView* view) : glView(view)
{}

GameNameHereAppDelegate::~GameNameHereAppDelegate()
{
    // Clears the pointer only while it still names this delegate; another one launched since keeps
    // its place.
    if (GameNameHereAppDelegateInstance == this)
        GameNameHereAppDelegateInstance = nullptr;
}

void GameNameHereAppDelegate::applicationDidFinishLaunching()
{
    GameNameHereAppDelegateInstance = this;
    statusBarHidden = true;
    statusBarOrientation = 3;
    accelerometerUpdateInterval = 0.025;
    glView->setAnimationInterval(1.0 / 60);
    glView->startAnimation();
    statusBarOrientation = screen_rotate == 90 ? 4 : 3;
}

void GameNameHereAppDelegate::applicationWillResignActive()
{
    gameDebug("[Interrupt]------applicationWillResignActive\n");
    // Already in the background: the time away counts from the first resign.
    if (g_isInterrupted)
        return;
    // Five frames a second: the runner paces its loop by this interval even with the animation
    // stopped, so events are still polled while the game is inactive.
    glView->setAnimationInterval(0.2);
    Application* hub = Application::GetInstance();
    // The platform cancels every touch; none comes again until become-active.
    glView->cancelAllTouches();
    if (hub->m_TouchScreen)
        hub->m_TouchScreen->cancelAll();
    g_isInterrupted = true;
    hub->Pause();
    glView->stopAnimation();
    if (g_kiv)
        g_sectionEntries.KivHideNotify(g_kiv);
}

void GameNameHereAppDelegate::applicationDidBecomeActive()
{
    gameDebug("[Interrupt]------applicationDidBecomeActive\n");
    glView->setAnimationInterval(1.0 / 60);
    // Without a resign before it, the event only restores the interval; Resume runs just once for
    // each Pause made here.
    if (!g_isInterrupted)
        return;
    g_isInterrupted = false;
    Application::GetInstance()->Resume();
    glView->stopAnimation();
    glView->startAnimation();
    if (g_kiv)
        g_sectionEntries.KivShowNotify(g_kiv);
}

void GameNameHereAppDelegate::applicationWillTerminate()
{
    gameDebug("will terminate\n");
    // handle() and the runner test this flag before calling, which keeps Quit from running twice;
    // the method itself does not check it.
    terminated = true;
    glView->stopAnimation();
    Application::GetInstance()->Quit();
}

void GameNameHereAppDelegate::applicationDidReceiveMemoryWarning()
{
    gameLog("Low memory warning\n");
}

void GameNameHereAppDelegate::accelerometerDidAccelerate(float x, float y, float z)
{
    Application* hub = Application::GetInstance();
    if (hub->hasQuit())
        return;
    if (canAutorotate && !g_isInterrupted) {
        ++OrientationTimer;
        // Within 0.2 g either way the current rotation is its own candidate, so a device held
        // nearly flat asks for no turn: x = 0.1 at 270 gives 270.
        const int candidate = x > 0.2f ? 90 : x < -0.2f ? 270 : screen_rotate;
        // A changed candidate restarts the count, so a single sample that disagrees undoes a turn
        // in progress. The count then has to pass 80: the 81st further sample in agreement turns
        // the picture, about two seconds at the launch interval of 0.025 s.
        if (candidate != lastOrient) {
            lastOrient = candidate;
            OrientationTimer = 0;
        } else if (OrientationTimer > 80 && candidate != screen_rotate) {
            screen_rotate = candidate;
            if (candidate == 90) {
                orientDriver(viz::video::EOO_90);
                statusBarOrientation = 4;
            } else {
                orientDriver(viz::video::EOO_270);
                statusBarOrientation = 3;
            }
            if (g_vantor)
                g_sectionEntries.VantorSetOrientation(g_vantor, candidate == 90 ? 1 : 0);
        }
    }
    if (!hub->m_Accelerometer)
        return;
    // The two landscape positions are half a turn apart about z, so at 90 x and y change sign and
    // z stays: (0.5, 0.1, -0.8) goes on as (-0.5, -0.1, -0.8). The sample that turns the picture
    // already uses the new rotation.
    if (screen_rotate == 90)
        hub->m_Accelerometer->moved(-x, -y, z);
    else
        hub->m_Accelerometer->moved(x, y, z);
}

void GameNameHereAppDelegate::handle(const platform::SInputEvent& event)
{
    using platform::EInputKind;
    using platform::ETouchPhase;
    switch (event.Kind) {
    case EInputKind::Touch: {
        m_Touches.assign(1, {event.Finger, event.X, event.Y});
        switch (event.Phase) {
        case ETouchPhase::Began:
            glView->touchesBegan(m_Touches);
            break;
        case ETouchPhase::Moved:
            glView->touchesMoved(m_Touches);
            break;
        case ETouchPhase::Ended:
            glView->touchesEnded(m_Touches);
            break;
        case ETouchPhase::Cancelled:
            glView->touchesCancelled(m_Touches);
            break;
        }
        break;
    }
    case EInputKind::Tilt:
        accelerometerDidAccelerate(event.X, event.Y, event.Z);
        break;
    case EInputKind::ResignActive:
        applicationWillResignActive();
        break;
    case EInputKind::BecomeActive:
        applicationDidBecomeActive();
        break;
    case EInputKind::Terminate:
        if (!terminated)
            applicationWillTerminate();
        break;
    case EInputKind::MemoryWarning:
        applicationDidReceiveMemoryWarning();
        break;
    case EInputKind::Key:
        VantorKeyPressed(event.Key, event.Shift, event.Control);
        break;
    case EInputKind::Text:
        VantorTextTyped(event.Text);
        break;
    }
}
