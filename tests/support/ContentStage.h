#pragma once

#include <string>

#include "tests/support/GameStage.h"

namespace test
{

//! The game's content as the build wrote it (an application folder that is
//! only read) on a device of the null driver, with the hub's services a
//! mini-game meets as the game sets them up: the data archives mounted, the
//! script state with the content's configuration, the levels, recipes and
//! catalogue read from the content's scripts, all twenty factories
//! registered, the HUD over the menu layer. Recipes are chosen as the menus
//! choose them, and mini-games started, restarted and ended as the game
//! menu and the game state do; the test serves the score screen.
class ContentStage : public GameStage
{
public:
    explicit ContentStage(const std::string& applicationDir);
    ~ContentStage() override;

    //! The recipe made current as the recipe menu, the recipe book and
    //! instant play make it (its level's recipes set up anew), and the game
    //! menu's list built for it; false when no level lists it.
    bool chooseRecipe(const std::string& recipe);
    //! The recipe's mini-game started as the game menu's Go starts it: the
    //! loader's steps run; whether it plays. Every start, restarts too,
    //! begins at the same time of the engine's clock and with the C
    //! library's and the engine's random numbers from their start, so that
    //! the same input plays the same game.
    bool start(const std::string& game);
    //! The run that update reported over ended as the game state ends it,
    //! the mini-game prepared again after a restart; whether a mini-game
    //! plays after.
    bool finish();
    //! start and finish (its restart) as a player's tap asks for them: the
    //! finger lifted, the button's answer clickFrames frames later (a menu
    //! movie answers at its next frame, which may come a frame or two after
    //! the lift), then the loading state, its frames of frameTime ms.
    //! framesFromTap() counts the frames from the lift's to the game's
    //! first, so that input can be counted from the tap. With a clock phase
    //! (0 to 2) the frames are the display's instead, 1/60 s on a clock of
    //! whole ms (17, 17 and 16 ms), started that many sixtieths into the
    //! cycle.
    bool startByTap(const std::string& game, int clickFrames, long frameTime, int clockPhase = -1);
    bool finishByTap(int clickFrames, long frameTime, int clockPhase = -1);
    int framesFromTap() const { return m_FramesFromTap; }
    //! The score screen's part while it is up: the mini-game's rank and
    //! points given to the recipe when it opens, the epilogue moved on when
    //! it closes.
    void serveScoreScreen();

private:
    //! The loader's steps for the mini-game, the current one for null.
    bool runLoader(const char* game);
    //! runLoader through the loading state, after a tap.
    bool loadByTap(const char* game, int clickFrames, long frameTime, int clockPhase);

    int m_FramesFromTap = 0;
};

} // namespace test
