#pragma once

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/video/CVideoModeList.h"

namespace viz
{

namespace collada
{
class CResFileManager;
}

//! The platform-independent part of a device: the copy of the creation
//! record, the timer, the adopted logger, the file system, the version check,
//! the GUI and scene, event routing and the order of destruction.
class CVizDeviceStub : public ViriroreDevice
{
public:
    explicit CVizDeviceStub(const SViriroreCreationParameters& params);
    ~CVizDeviceStub() override;

    video::IVideoDriver* getVideoDriver() override { return VideoDriver; }
    io::IFileSystem* getFileSystem() override { return FileSystem; }
    gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }
    scene::ISceneManager* getSceneManager() override { return SceneManager; }
    gui::ICursorControl* getCursorControl() override { return CursorControl; }
    ILogger* getLogger() override { return Logger; }
    video::IVideoModeList* getVideoModeList() override { return &VideoModeList; }
    IOSOperator* getOSOperator() override { return OSOperator; }
    ITimer* getTimer() override { return Timer; }

    bool isFullscreen() const override { return CreationParams.Fullscreen; }
    const c8* getVersion() const override { return VIRIRORE_SDK_VERSION; }

    void setEventReceiver(IEventReceiver* receiver) override;
    IEventReceiver* getEventReceiver() override { return EventReceiver; }
    bool postEventFromUser(const SEvent& event) override;
    void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) override;

    //! True when the caller's version text is the engine's; a warning otherwise.
    bool checkVersion(const c8* version);

protected:
    //! Creates the GUI environment and the scene manager through the engine
    //! factory, then tells the GUI the user's receiver.
    void createGUIAndScene();

    collada::CResFileManager* ResFileManager;
    video::IVideoDriver* VideoDriver;
    gui::IGUIEnvironment* GUIEnvironment;
    scene::ISceneManager* SceneManager;
    ITimer* Timer;
    gui::ICursorControl* CursorControl;
    IEventReceiver* EventReceiver;
    ILogger* Logger;
    IOSOperator* OSOperator;
    io::IFileSystem* FileSystem;
    scene::ISceneManager* InputReceivingSceneManager;
    video::CVideoModeList VideoModeList;
    SViriroreCreationParameters CreationParams;
};

} // namespace viz
