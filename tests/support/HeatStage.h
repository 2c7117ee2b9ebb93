#pragma once

#include <string>

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"

class Minigame;
class MinigameManager;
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

//! A stage on which the heat-cooking games (Baking, Grill, Flambe, Boiling)
//! run as the game runs them, through the mini-game manager and the loader:
//! a temporary application folder with a kitchen ("WorkTop" at the origin,
//! the intro clip "intro"), the games' sample objects, catalogue entries and
//! play scripts, a device of the null driver and the hub's services a game
//! meets (no HUD movies), with the four factories registered. Made once for
//! a process (fuzzing, benchmarks).
class HeatStage
{
public:
    HeatStage();
    ~HeatStage();
    static HeatStage& shared();
    HeatStage(const HeatStage&) = delete;
    HeatStage& operator=(const HeatStage&) = delete;

    //! The recipe of the one game, whose play script is the sample table
    //! followed by the text, loaded and started with a camera 100 above the
    //! origin looking down; whether a game runs.
    bool start(const char* game, const std::string& text);
    //! One frame of dt ms: touches, the manager, the scene animated and
    //! drawn; true when the run is over.
    bool frame(long dt);
    void end();
    void leave();
    void enter();
    void press(int x, int y);
    void drag(int x, int y);
    void lift();
    void tilt(float x, float y, float z);
    viz::core::position2d<viz::s32> screenOf(const viz::core::vector3df& point) const;
    //! The running game, or null.
    Minigame* game() const;

    MinigameManager* Manager = nullptr;
    lua_State* L = nullptr;
    viz::scene::ISceneManager* Smgr = nullptr;

private:
    std::string m_Dir;
    std::string m_Outside;
    viz::ViriroreDevice* m_Device = nullptr;
    viz::scene::ICameraSceneNode* m_Camera = nullptr;
    unsigned m_Tick = 1000;
};

} // namespace test
