#pragma once

#include <vector>

#include "engine/IEventReceiver.h"
#include "engine/vizTypes.h"
#include "swf/menufx/DavevuVA.h"

namespace viz
{
class ViriroreDevice;
namespace video
{
class IVideoDriver;
}
namespace scene
{
class ISceneManager;
}
} // namespace viz

class FileSystemBase;
class StringManager;
class Levels;
class GameSetting;
class SoundPlayer;
class cMediaPlayer;
class TouchScreenBase;
class TouchProducerIPhone;
class AccelerometerBase;
class StateMachine;
class GameObjectManager;
class RecipeManager;
class MinigameManager;
class Loader;
struct S_RenderProxy;
class MenuManager;
class MenuHUDWidgets;
class IUpdatable;
class IDrawable;
struct lua_State;

//! The time of the current game frame in milliseconds, as Update computed it.
extern long s_frameUpdateTime;

//! The process-wide hub through which the game's services meet. It owns the
//! long-lived managers it points to; each is null until start-up makes it.
//! It also runs the frame: one staged loading step a frame behind the logo
//! movie, then the game frame over the registered updatables and drawables.
class Application : public viz::IEventReceiver
{
public:
    //! The single instance, made on first use and never destroyed: its
    //! managers go with Quit (or reset), never with the static destructors.
    static Application* GetInstance();

    //! Game time and real time of the engine clock, in milliseconds.
    static viz::u32 getTick();
    static viz::u32 getRealTick();

    //! Creates the file system, touch screen, touch producer (stored into
    //! producerSlot when given), accelerometer and media player, then Init.
    void init_iphone(viz::ViriroreDevice* device, TouchProducerIPhone** producerSlot);
    //! Makes the hub the device's event receiver, mounts "data3.pak", turns
    //! the driver's picture for landscape and sets the loading step to 0.
    void Init(viz::ViriroreDevice* device);

    //! One display tick: a loading step behind the logo, or a game frame.
    void Update();
    //! One step of the start-up loading; the loading step moves on by one.
    void globalDataLoadingUpdate();

    //! Null is ignored. Updatables run in registration order.
    void RegisterForUpdate(IUpdatable* updatable);
    //! Safe during the frame's updates.
    void UnregisterForUpdate(IUpdatable* updatable);
    //! Null is ignored. Drawables are drawn by ascending layer, equal layers
    //! in registration order.
    void RegisterForDrawing(IDrawable* drawable);

    //! Gives the event to every forwarded receiver; true when any took it.
    bool OnEvent(const viz::SEvent& event) override;

    //! The Lua state with the content's module paths, "config.L" loaded,
    //! "SetPlatform" called and the "tick" binding made.
    void initScript();
    //! The Lua binding of "Application.tick": the game time as a number.
    int s_tick(lua_State* L);

    //! Life cycle; every manager that does not exist yet is skipped.
    void Pause();
    void Resume();
    //! Tears every manager down; frames, touches and tilts do nothing after.
    void Quit();

    //! Unloads the logo movie and takes its textures out of video memory.
    void deleteLogo();
    //! Registers the game's ten material renderers with the video driver.
    void initializeCustomRenderers();

    //! Deletes every manager the hub owns and puts it back as constructed,
    //! so that tests start from a fresh hub.
    void reset();

    const std::vector<IUpdatable*>& getUpdatables() const { return m_Updatables; }
    const std::vector<IDrawable*>& getDrawables() const { return m_Drawables; }
    std::vector<viz::IEventReceiver*>& getEventReceivers() { return m_EventReceivers; }
    bool hasQuit() const { return m_Quit; }
    //! The device's driver and scene manager; null without a device.
    viz::video::IVideoDriver* videoDriver() const;
    viz::scene::ISceneManager* sceneManager() const;

    viz::ViriroreDevice* m_Device = nullptr;
    FileSystemBase* m_FileSystem = nullptr;
    TouchScreenBase* m_TouchScreen = nullptr;
    TouchProducerIPhone* m_TouchProducer = nullptr;
    AccelerometerBase* m_Accelerometer = nullptr;
    StringManager* m_Strings = nullptr;
    StateMachine* m_StateMachine = nullptr;
    GameObjectManager* m_GameObjects = nullptr;
    RecipeManager* m_Recipes = nullptr;
    MinigameManager* m_Minigames = nullptr;
    Levels* m_Levels = nullptr;
    Loader* m_Loader = nullptr;
    S_RenderProxy* m_RenderProxy = nullptr;
    GameSetting* m_Settings = nullptr;
    lua_State* m_Script = nullptr;
    MenuManager* m_Menus = nullptr;
    MenuHUDWidgets* m_HUD = nullptr;
    viz::u32 m_LastFrameTime = 0;
    viz::s32 m_LoadingStep = 0;
    DavevuVA m_Logo;
    SoundPlayer* m_SoundPlayer = nullptr;
    cMediaPlayer* m_MediaPlayer = nullptr;
    viz::u32 m_PausedAt = 0;
    viz::s32 m_PausedDuration = 0;

private:
    Application() = default;
    ~Application() override = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void deleteManagers();

    std::vector<IUpdatable*> m_Updatables;
    std::vector<IDrawable*> m_Drawables;
    std::vector<viz::IEventReceiver*> m_EventReceivers;
    // The view's producer slot, emptied when the producer is deleted.
    TouchProducerIPhone** m_ProducerSlot = nullptr;
    bool m_MenuLayerUp = false;
    bool m_Quit = false;
};

//! The SWF player's font-file callback: "./fonts/<name>.ttf" below the
//! application directory, "test_jap.ttf" while the language is Japanese.
//! False, with out emptied, when the name is unsafe or the path does not fit.
bool get_fontfile(const char* name, bool bold, bool italic, char* out, int size);
