#pragma once

#include <set>
#include <string>

#include "game/core/IUpdatable.h"

namespace viz::video
{
class ITexture;
}

class Loader;
class Minigame;

//! The record of one mini-game: its catalogue entry and, for the current
//! one, the running instance and the picture captured at its end.
struct MinigameInformation
{
    int index = -1;
    std::string name;
    std::string icon;
    std::string title;
    std::string description;
    std::string script;
    std::string tutorial;
    std::string id;
    Minigame* (*creator)() = nullptr;
    int rank = 0;
    viz::video::ITexture* capturedScreen = nullptr;
    Minigame* instance = nullptr;
};

//! Runs the mini-games one at a time on behalf of the game state and reports
//! how each run ended. Only the frame-facing part is here so far: the
//! catalogue, the director and the mini-games themselves come later, so no
//! mini-game is ever current yet.
class MinigameManager : public ISleepable
{
public:
    MinigameManager() = default;
    ~MinigameManager() override;
    MinigameManager(const MinigameManager&) = delete;
    MinigameManager& operator=(const MinigameManager&) = delete;

    //! Whether a mini-game is created and not yet destroyed.
    bool hasCurrentMinigame() const { return m_Current.instance != nullptr; }

    //! One frame; true when the run is over, with m_Outcome set.
    virtual bool update(long dt);
    //! Ends the run that update reported over: sounds stopped, the
    //! mini-game gone, auto-rotation allowed again.
    virtual void destroyCurrentMinigame();
    //! Prepares the named mini-game (the current one again for null) and
    //! fills the loader with the steps that load and start it.
    virtual void setupGameLoader(const char* name, Loader* loader);
    //! Keeps the finished scene as the current mini-game's captured screen.
    void captuerScene();
    virtual void preDraw();
    virtual void draw();

    void onSleep() override;
    void onWakeup() override;

    //! Loader callback (user data: the manager): removes every texture the
    //! loader created for the mini-game from the video driver.
    static void UnloadTextures(void* userData, const char* name);

    MinigameInformation m_Current;
    //! How the last run ended: 1 restart, 2 quit, 3 next mini-game, 4 recipe
    //! finished; 0 while a mini-game is set up.
    int m_Outcome = 0;
    //! The per-mini-game score screen is up; the scene then stands still.
    bool m_ScoreShowing = false;
    //! A tutorial opened from the in-game menu is showing.
    bool m_IGMTutorial = false;
    std::set<viz::video::ITexture*> m_LoadedTextures;
};
