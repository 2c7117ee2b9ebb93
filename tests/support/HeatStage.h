#pragma once

#include <string>

#include "tests/support/GameStage.h"

namespace test
{

//! A stage on which the heat-cooking games (Baking, Grill, Flambe, Boiling)
//! run as the game runs them, through the mini-game manager and the loader:
//! a kitchen ("WorkTop" at the origin, the intro clip "intro"), the games'
//! sample objects, catalogue entries and play scripts, no HUD movies, and
//! the four factories registered. Made once for a process (fuzzing,
//! benchmarks) or a test.
class HeatStage : public GameStage
{
public:
    //! With gl it draws through the OpenGL ES driver (see GameStage).
    explicit HeatStage(bool gl = false);
    //! The process's stage, made on first use (with gl as above) and ended
    //! at exit.
    static HeatStage& shared(bool gl = false);

    //! The recipe of the one game, whose play script is the sample table
    //! followed by the text, loaded and started with a camera 100 above the
    //! origin looking down; whether a game runs.
    bool start(const char* game, const std::string& text);
};

} // namespace test
