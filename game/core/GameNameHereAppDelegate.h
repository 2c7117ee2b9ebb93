#pragma once

#include <vector>

#include "game/core/EAGLView.h"

namespace platform
{
struct SInputEvent;
}

//! The application's delegate: the life cycle (launch, resign and become
//! active, terminate, memory warning) and the accelerometer samples, from
//! which it also turns the landscape picture when the player flips the
//! device.
class GameNameHereAppDelegate
{
public:
    explicit GameNameHereAppDelegate(EAGLView* view);
    ~GameNameHereAppDelegate();
    GameNameHereAppDelegate(const GameNameHereAppDelegate&) = delete;
    GameNameHereAppDelegate& operator=(const GameNameHereAppDelegate&) = delete;

    void applicationDidFinishLaunching();
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();
    //! One sample in units of gravity, in the device's portrait frame.
    void accelerometerDidAccelerate(float x, float y, float z);

    //! Routes one platform event: life cycle and tilt here, touches to the view.
    void handle(const platform::SInputEvent& event);

    EAGLView* glView;
    //! The accelerometer's sampling interval in seconds.
    double accelerometerUpdateInterval = 0;
    bool terminated = false;

private:
    //! The one touch handed to the view, reused from event to event.
    std::vector<EAGLView::STouchPoint> m_Touches;
};

//! The delegate, stored at launch.
extern GameNameHereAppDelegate* GameNameHereAppDelegateInstance;
