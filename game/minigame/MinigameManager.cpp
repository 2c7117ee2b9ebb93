#include "game/minigame/MinigameManager.h"

MinigameManager::~MinigameManager()
{
    UnloadTextures(this, nullptr);
}

bool MinigameManager::update(long)
{
    return false;
}

void MinigameManager::destroyCurrentMinigame()
{}

void MinigameManager::setupGameLoader(const char*, Loader*)
{}

void MinigameManager::preDraw()
{}

void MinigameManager::draw()
{}

void MinigameManager::onSleep()
{}

void MinigameManager::onWakeup()
{}

void MinigameManager::UnloadTextures(void* userData, const char*)
{
    auto* manager = static_cast<MinigameManager*>(userData);
    if (manager)
        manager->m_LoadedTextures.clear();
}
