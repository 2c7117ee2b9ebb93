#pragma once

#include <string>

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"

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

//! A stage on which the ordered-steps games run as the game runs them,
//! through the mini-game manager and the loader: a temporary application
//! folder with a kitchen ("WorkTop" at the origin, the intro clip "intro"),
//! both games' sample objects, catalogue entries and play scripts, a device
//! of the null driver, and the hub's services a mini-game meets (script
//! state, touch screen feeding the default gesture, accelerometer, HUD,
//! game objects, levels, recipes, the manager) with the two factories
//! registered. Made once for a process (fuzzing, benchmarks) or a test.
class StepsStage
{
public:
    StepsStage();
    ~StepsStage();
    //! The process's stage, made on first use and ended at exit.
    static StepsStage& shared();
    StepsStage(const StepsStage&) = delete;
    StepsStage& operator=(const StepsStage&) = delete;

    //! The recipe of the one mini-game ("Memorize", "VerticalOrder",
    //! "FillingAndSeasoning" or "Pouring"),
    //! whose play script ends with the configuration text, loaded and
    //! started through the loader's steps, with a camera 100 above the
    //! origin looking down; whether a mini-game runs.
    bool start(const char* game, const std::string& configuration);
    //! One frame of dt ms as the hub runs it: the touch screen and the
    //! gesture, the manager's update, the scene animated and drawn, the
    //! frame's flags cleared; true when the run is over.
    bool frame(long dt);
    //! The scene animated and drawn alone, as in frame.
    void animateAndDraw(long dt);
    //! The run ends as the game state ends it.
    void end();
    //! The device works in the stage's folder, the process's working
    //! directory; leave puts back the one the stage was made in (where a
    //! fuzzer keeps its corpus), enter returns to the stage's.
    void leave();
    void enter();

    //! A finger goes down at, moves to, or leaves the screen point.
    void press(int x, int y);
    void drag(int x, int y);
    void lift();
    void tilt(float x, float y, float z);
    //! Where a point of the world appears on the screen.
    viz::core::position2d<viz::s32> screenOf(const viz::core::vector3df& point) const;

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
