/*
 * Builds, connects and tears down the parts that devices share. The constructor adopts the global
 * logger and creates the timer, file system and resource file manager, but leaves the driver,
 * cursor control and OS operator null. createGUIAndScene passes those three on as they stand, so
 * they have to be set before it runs. Events then go through postEventFromUser until one stage
 * absorbs them.
 */
#include "engine/CVizDeviceStub.h"

#include <cstring>

#include "engine/CLogger.h"
#include "engine/CTimer.h"
#include "engine/CVizFactory.h"
#include "engine/IEventReceiver.h"
#include "engine/IOSOperator.h"
#include "engine/VizMemory.h"
#include "engine/collada/CResFileManager.h"
#include "engine/core/vizString.h"
#include "engine/gui/ICursorControl.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/IFileSystem.h"
#include "engine/os.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{

namespace
{

// Only the engine's own logger can forward its lines as events.
void setLoggerReceiver(ILogger* logger, IEventReceiver* receiver)
{
    if (CLogger* own = dynamic_cast<CLogger*>(logger))
        own->setReceiver(receiver);
}

} // namespace

CVizDeviceStub::CVizDeviceStub(const SViriroreCreationParameters& params)
    : ResFileManager(nullptr), VideoDriver(nullptr), GUIEnvironment(nullptr), SceneManager(nullptr),
      Timer(nullptr), CursorControl(nullptr), EventReceiver(params.EventReceiver), Logger(nullptr),
      OSOperator(nullptr), FileSystem(nullptr), InputReceivingSceneManager(nullptr),
      CreationParams(params)
{
    // The copy now holds the engine's own version, so the check that ends the constructor has to
    // read params instead.
    CreationParams.SDKVersion = VIRIRORE_SDK_VERSION;

    ResFileManager = VIZ_NEW collada::CResFileManager(this);

    Timer = VIZ_NEW CTimer();
    os::Timer::initTimer();

    if (os::Printer::Logger) {
        Logger = os::Printer::Logger;
        Logger->grab();
        setLoggerReceiver(Logger, EventReceiver);
    }
    os::Printer::Logger = Logger;

    FileSystem = CVizFactory::getInstance()->createFileSystem();

    core::stringc line("Virirore Engine version ");
    // getVersion is virtual, but during construction the call reaches this class's function, not a
    // further override.
    line += getVersion();
    os::Printer::log(line.c_str(), ELL_INFORMATION);

    checkVersion(params.SDKVersion);
}

CVizDeviceStub::~CVizDeviceStub()
{
    // Cached scene files hold textures, which must go while their driver lives.
    if (ResFileManager)
        ResFileManager->drop();
    ResFileManager = nullptr;
    if (FileSystem)
        FileSystem->drop();
    if (GUIEnvironment)
        GUIEnvironment->drop();
    if (VideoDriver)
        VideoDriver->drop();
    if (SceneManager)
        SceneManager->drop();
    if (InputReceivingSceneManager)
        InputReceivingSceneManager->drop();
    if (CursorControl)
        CursorControl->drop();
    if (OSOperator)
        OSOperator->drop();
    CursorControl = nullptr;

    if (Timer)
        Timer->drop();

    // Gives back the reference grabbed in the constructor. If another holder remains, the count
    // goes from 2 to 1 and the printer keeps its logger; if this was the last, the global pointer
    // would dangle, so it is cleared.
    if (Logger && Logger->drop())
        os::Printer::Logger = nullptr;
}

void CVizDeviceStub::createGUIAndScene()
{
    CVizFactory* factory = CVizFactory::getInstance();
    GUIEnvironment = factory->createGUIEnvironment(FileSystem, VideoDriver, OSOperator);
    SceneManager =
        factory->createSceneManager(VideoDriver, FileSystem, CursorControl, GUIEnvironment);
    // The constructor got the receiver before the GUI existed, so it is set again here to reach
    // the GUI.
    setEventReceiver(EventReceiver);
}

void CVizDeviceStub::setEventReceiver(IEventReceiver* receiver)
{
    EventReceiver = receiver;
    if (Logger)
        setLoggerReceiver(Logger, receiver);
    if (GUIEnvironment)
        GUIEnvironment->setUserEventReceiver(receiver);
}

bool CVizDeviceStub::postEventFromUser(const SEvent& event)
{
    bool absorbed = false;
    if (EventReceiver)
        absorbed = EventReceiver->OnEvent(event);
    if (!absorbed && GUIEnvironment)
        absorbed = GUIEnvironment->postEventFromUser(event);

    // The substitute replaces the device's own scene manager; an event it declines is not offered
    // to the other.
    scene::ISceneManager* scene =
        InputReceivingSceneManager ? InputReceivingSceneManager : SceneManager;
    if (!absorbed && scene)
        absorbed = scene->postEventFromUser(event);
    return absorbed;
}

void CVizDeviceStub::setInputReceivingSceneManager(scene::ISceneManager* sceneManager)
{
    // Grabbing first matters when the held manager is set again: a count of 1 goes to 2 and back,
    // where dropping first would destroy it. Null returns input to the device's own manager.
    if (sceneManager)
        sceneManager->grab();
    if (InputReceivingSceneManager)
        InputReceivingSceneManager->drop();
    InputReceivingSceneManager = sceneManager;
}

// The texts must match exactly: "1.4.1" against "1.4.2" logs a warning and returns false, yet the
// constructor ignores the result and carries on.
bool CVizDeviceStub::checkVersion(const c8* version)
{
    // A null text cannot match; compare it as empty rather than crash.
    if (std::strcmp(getVersion(), version ? version : "") == 0)
        return true;

    core::stringc line("Warning: The library version of the Virirore Engine (");
    line += getVersion();
    line += ") does not match the version the application was compiled with (";
    line += version ? version : "";
    line += "). This may cause problems.";
    os::Printer::log(line.c_str(), ELL_WARNING);
    return false;
}

} // namespace viz
