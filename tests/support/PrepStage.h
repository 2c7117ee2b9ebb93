#pragma once

#include <memory>
#include <string>

#include "tests/support/GameStage.h"

class Minigame;

namespace test
{

//! A stage for the preparation games of egg breaking, glazing, stirring,
//! seasoning and mixing: a temporary application folder with a kitchen
//! ("WorkTop" at the origin) and each game's sample objects, a device of
//! the null driver and the hub's services a mini-game meets. Each start
//! loads the game's objects afresh, runs its play script and inits the
//! game. Made once for a process (fuzzing, benchmarks).
class PrepStage : public GameStage
{
public:
    PrepStage();
    ~PrepStage() override;
    static PrepStage& shared();

    //! The games by number, 0 to 4.
    static const char* gameName(int game);
    //! The play script the sample objects go with.
    static std::string playScript(int game);
    //! The game's objects loaded, the script text run after its play
    //! script, the game made and inited (and started when init answers 0);
    //! whether it plays.
    bool start(int game, const std::string& text);
    //! One frame of dt ms: touches, the game's update, the scene animated
    //! and drawn; true when the game is over.
    bool frame(long dt);
    //! The game's end, its objects gone.
    void end();
    //! An FS command to the blender's switch, when the game is the mixer.
    void command(const char* name);

    std::unique_ptr<Minigame> Game;

private:
    int m_Game = -1;
};

} // namespace test
