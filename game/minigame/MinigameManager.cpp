#include "game/minigame/MinigameManager.h"

#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/render/RT.h"
#include "game/sound/SoundPlayer.h"

MinigameManager::~MinigameManager()
{
    UnloadTextures(this, nullptr);
}

bool MinigameManager::update(long dt)
{
    // The director that runs a mini-game and ends its run comes with the
    // mini-games; until then only the HUD moves and no run ends.
    if (MenuHUDWidgets* hud = Application::GetInstance()->m_HUD)
        hud->update(dt);
    return false;
}

void MinigameManager::destroyCurrentMinigame()
{
    if (SoundPlayer* sound = Application::GetInstance()->m_SoundPlayer) {
        sound->StopAll();
        sound->ReleaseSFXNotOfterUsed();
    }
    EnableAutorotate(true);
    EnableMultiTouch(false);
}

void MinigameManager::setupGameLoader(const char*, Loader*)
{
    // Preparing a mini-game needs the catalogue and its scripts, which come
    // with the mini-games; until then the loader gets no steps.
}

void MinigameManager::preDraw()
{}

void MinigameManager::draw()
{
    if (MenuHUDWidgets* hud = Application::GetInstance()->m_HUD)
        hud->draw();
}

void MinigameManager::onSleep()
{
    // Puts the running mini-game to sleep; none runs before the mini-games exist.
}

void MinigameManager::onWakeup()
{}

void MinigameManager::captuerScene()
{
    m_Current.capturedScreen = RT::captureScene("FinalScreen");
}

void MinigameManager::UnloadTextures(void* userData, const char*)
{
    auto* manager = static_cast<MinigameManager*>(userData);
    if (!manager)
        return;
    if (viz::video::IVideoDriver* driver = Application::GetInstance()->videoDriver()) {
        for (viz::video::ITexture* texture : manager->m_LoadedTextures)
            driver->removeTexture(texture);
    }
    manager->m_LoadedTextures.clear();
}
