/*
 * Runs the mini-game until its manager reports the end, then picks what follows from m_Outcome:
 * another attempt, one of two menus or the final result. For the first three the hub's loader is
 * filled with steps and given to a GSLoading state. From then on draw shows that state, until
 * resume clears the pointer.
 */
#include "game/core/GSGame.h"

#include "game/core/Application.h"
#include "game/core/GSLoading.h"
#include "game/core/Loader.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/MinigameManager.h"
#include "game/render/S_RenderProxy.h"

namespace
{

void RollBackToMenu(void*, const char* name)
{
    if (MenuManager* menus = Application::GetInstance()->m_Menus)
        menus->rollbackTo(name, nullptr);
}

// Drops the finished mini-game's textures before anything new is loaded.
void addUnloadTextures(Loader* loader, MinigameManager* minigames)
{
    loader->initLoader();
    loader->addExternal("unload textures", MinigameManager::UnloadTextures, minigames);
}

} // namespace

void GSGame::update(StateMachine* machine, int frameTime)
{
    Application* app = Application::GetInstance();
    MinigameManager* minigames = app->m_Minigames;
    if (!minigames || !minigames->update(frameTime))
        return;
    // The outcome is read from the manager, so it is still there after the game is destroyed.
    minigames->destroyCurrentMinigame();
    Loader* loader = app->m_Loader;
    if (!loader)
        return;
    switch (minigames->m_Outcome) {
    case 1:
        addUnloadTextures(loader, minigames);
        // This state is not popped here, unlike in the other outcomes: it stays beneath the
        // loading state for the next attempt.
        minigames->setupGameLoader(nullptr, loader);
        handOver(machine, loader);
        break;
    case 2:
    case 3:
        machine->popState();
        addUnloadTextures(loader, minigames);
        if (app->m_Menus)
            app->m_Menus->setupMenuLoader(1, loader, true);
        // Outcome 2 names MainMenu and 3 GameMenu; the step runs as the loading state leaves.
        loader->addEndStep(minigames->m_Outcome == 2 ? "MainMenu" : "GameMenu", RollBackToMenu,
                           nullptr);
        handOver(machine, loader);
        break;
    case 4:
        // The final-result menu runs the prepared loader when it leaves.
        machine->popState();
        addUnloadTextures(loader, minigames);
        if (app->m_Menus)
            app->m_Menus->pushMenu("FinalResult", nullptr);
        break;
    default:
        break;
    }
}

void GSGame::handOver(StateMachine* machine, Loader* loader)
{
    // The run's scene is gone: the frame shows the loading screen rather
    // than nothing while the machine has yet to enter it.
    auto* loading = new GSLoading(loader, true);
    // Loads the movie with its bar empty, as draw may come before the state is entered.
    loading->prepare();
    machine->pushState(loading, true);
    m_Handover = loading;
}

void GSGame::draw(const StateMachine* machine) const
{
    if (m_Handover) {
        m_Handover->draw(machine);
        return;
    }
    // Looked up once and kept, null pointers included.
    if (!m_Bound) {
        Application* app = Application::GetInstance();
        m_Minigames = app->m_Minigames;
        m_RenderProxy = app->m_RenderProxy;
        m_Bound = true;
    }
    if (m_Minigames)
        m_Minigames->preDraw();
    if (m_RenderProxy)
        m_RenderProxy->render();
    if (m_Minigames)
        m_Minigames->draw();
}
