#pragma once

#include "engine/vizTypes.h"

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
struct lua_State;

//! The process-wide hub through which the game's services meet. It owns the
//! long-lived managers it points to; each is null until start-up makes it.
class Application
{
public:
    //! The single instance, made on first use and destroyed at process exit.
    static Application* GetInstance();

    //! Game time and real time of the engine clock, in milliseconds.
    static viz::u32 getTick();
    static viz::u32 getRealTick();

    //! Deletes every manager the hub owns and puts it back as constructed,
    //! so that tests start from a fresh hub.
    void reset();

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
    SoundPlayer* m_SoundPlayer = nullptr;
    cMediaPlayer* m_MediaPlayer = nullptr;

private:
    Application() = default;
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};
