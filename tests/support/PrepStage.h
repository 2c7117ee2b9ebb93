#pragma once

#include <memory>
#include <string>

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"

class Minigame;
struct lua_State;

namespace viz
{
class ViriroreDevice;
namespace scene
{
class ICameraSceneNode;
class ISceneManager;
} // namespace scene
} // namespace viz

namespace test
{

//! A stage for the preparation games of egg breaking, glazing, stirring,
//! seasoning and mixing: a temporary application folder with a kitchen
//! ("WorkTop" at the origin) and each game's sample objects, a device of
//! the null driver and the hub's services a mini-game meets. Each start
//! loads the game's objects afresh, runs its play script and inits the
//! game. Made once for a process (fuzzing, benchmarks).
class PrepStage
{
public:
    PrepStage();
    ~PrepStage();
    static PrepStage& shared();
    PrepStage(const PrepStage&) = delete;
    PrepStage& operator=(const PrepStage&) = delete;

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
    //! The scene animated and drawn alone, as in frame.
    void animateAndDraw(long dt);
    //! The game's end, its objects gone.
    void end();
    void press(int x, int y);
    void drag(int x, int y);
    void lift();
    void tilt(float x, float y, float z);
    //! An FS command to the blender's switch, when the game is the mixer.
    void command(const char* name);
    void leave();
    void enter();
    viz::core::position2d<viz::s32> screenOf(const viz::core::vector3df& point) const;

    std::unique_ptr<Minigame> Game;
    lua_State* L = nullptr;
    viz::scene::ISceneManager* Smgr = nullptr;

private:
    std::string m_Dir;
    std::string m_Outside;
    viz::ViriroreDevice* m_Device = nullptr;
    viz::scene::ICameraSceneNode* m_Camera = nullptr;
    unsigned m_Tick = 1000;
    int m_Game = -1;
};

} // namespace test
