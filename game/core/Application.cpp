#include "game/core/Application.h"

#include "engine/os.h"
#include "game/career/Levels.h"
#include "game/io/FileSystemBase.h"
#include "game/lua/luna.h"
#include "game/music/cMediaPlayer.h"
#include "game/save/GameSetting.h"
#include "game/sound/SoundPlayer.h"
#include "game/text/StringManager.h"

Application* Application::GetInstance()
{
    static Application instance;
    return &instance;
}

viz::u32 Application::getTick()
{
    return viz::os::Timer::getTime();
}

viz::u32 Application::getRealTick()
{
    return viz::os::Timer::getRealTime();
}

long s_frameUpdateTime = 0;

Application::~Application()
{
    reset();
}

void Application::reset()
{
    delete m_MediaPlayer;
    m_MediaPlayer = nullptr;
    delete m_SoundPlayer;
    m_SoundPlayer = nullptr;
    delete m_Settings;
    m_Settings = nullptr;
    delete m_Levels;
    m_Levels = nullptr;
    delete m_Strings;
    m_Strings = nullptr;
    delete m_FileSystem;
    m_FileSystem = nullptr;
    if (m_Script) {
        lunaClose(m_Script);
        m_Script = nullptr;
    }
}

bool Application::OnEvent(const viz::SEvent& event)
{
    bool taken = false;
    for (viz::IEventReceiver* receiver : m_EventReceivers)
        taken = receiver->OnEvent(event) || taken;
    return taken;
}
