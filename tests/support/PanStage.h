#pragma once

#include <memory>
#include <string>

#include "tests/support/GameStage.h"

class Minigame;

namespace test
{

//! A stage on which one heat-cooking game runs without the gtest fixtures
//! (fuzzing, benchmarks): a temporary folder with a kitchen ("WorkTop" at
//! the origin) and the game's test objects, a device of the null driver,
//! a camera 100 above the origin looking down, and the hub's script state,
//! touch screen, accelerometer and object manager; no mini-game manager.
class PanStage : public GameStage
{
public:
    enum Game
    {
        Saute = 0,
        DeepFry,
        MeltingButter
    };

    //! With gl it draws through the OpenGL ES driver (see GameStage).
    explicit PanStage(bool gl = false);
    ~PanStage() override;
    //! The process's stage, made on first use (with gl as above) and ended
    //! at exit.
    static PanStage& shared(bool gl = false);

    //! The game's objects loaded anew, its settings and then the text run
    //! as script (a failing text is ignored), the game made and set up; the
    //! game, or null when it refused.
    Minigame* start(Game game, const std::string& text, int sauteFoods = 2);
    //! One frame of dt ms: the game's update and clock, the scene drawn.
    bool frame(long dt);
    //! The game and its objects gone.
    void end();

    std::unique_ptr<Minigame> Current;
};

} // namespace test
