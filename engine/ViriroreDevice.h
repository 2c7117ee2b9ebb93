#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/rect.h"
#include "engine/video/IImage.h"

namespace viz
{

class IEventReceiver;
class ILogger;
class IOSOperator;
class ITimer;
struct SEvent;

namespace gui
{
class ICursorControl;
class IGUIEnvironment;
} // namespace gui
namespace io
{
class IFileSystem;
}
namespace scene
{
class ISceneManager;
}
namespace video
{
class IVideoDriver;
class IVideoModeList;
} // namespace video

//! The root of the engine: owns the timer, file system, video driver, GUI
//! environment and scene manager, and routes user events to them. While at
//! least one device lives, the process-wide scratch heap exists.
class ViriroreDevice : public virtual IReferenceCounted
{
public:
    ViriroreDevice();
    ~ViriroreDevice() override;

    //! Ticks the engine clock; false once the device was closed.
    virtual bool run() = 0;
    virtual void yield() = 0;
    //! Waits; with pauseTimer the game time does not advance meanwhile.
    virtual void sleep(u32 timeMs, bool pauseTimer = false) = 0;

    // The components; not grabbed for the caller.
    virtual video::IVideoDriver* getVideoDriver() = 0;
    virtual io::IFileSystem* getFileSystem() = 0;
    virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;
    virtual scene::ISceneManager* getSceneManager() = 0;
    virtual gui::ICursorControl* getCursorControl() = 0;
    virtual ILogger* getLogger() = 0;
    virtual video::IVideoModeList* getVideoModeList() = 0;
    virtual IOSOperator* getOSOperator() = 0;
    virtual ITimer* getTimer() = 0;

    virtual void setWindowCaption(const wchar_t* text) = 0;
    virtual bool isWindowActive() const = 0;
    virtual bool isWindowFocused() const = 0;
    virtual bool isWindowMinimized() const = 0;
    virtual bool isFullscreen() const = 0;
    virtual video::ECOLOR_FORMAT getColorFormat() const = 0;
    virtual void closeDevice() = 0;
    virtual const c8* getVersion() const = 0;

    //! The user's receiver, first to see every event; not grabbed.
    virtual void setEventReceiver(IEventReceiver* receiver) = 0;
    virtual IEventReceiver* getEventReceiver() = 0;
    //! Hands the event to the user's receiver, the GUI and the scene, in that
    //! order, until one absorbs it; true when one did.
    virtual bool postEventFromUser(const SEvent& event) = 0;
    //! A scene manager that takes the scene's input instead of the device's own.
    virtual void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) = 0;

    virtual void setResizeAble(bool resize = false) = 0;
    virtual void setScreenCapture(bool enable) {}
    virtual bool present(video::IImage* surface, void* windowId = nullptr,
                         core::rect<s32>* src = nullptr) = 0;
};

} // namespace viz
