#pragma once

#include <memory>
#include <string>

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

//! A stage on which one heat-cooking game runs without the gtest fixtures
//! (fuzzing, benchmarks): a temporary folder with a kitchen ("WorkTop" at
//! the origin) and the game's test objects, a device of the null driver,
//! a camera 100 above the origin looking down, and the hub's script state,
//! touch screen, accelerometer and object manager.
class PanStage
{
public:
    enum Game
    {
        Saute = 0,
        DeepFry,
        MeltingButter
    };

    PanStage();
    ~PanStage();
    //! The process's stage, made on first use and ended at exit.
    static PanStage& shared();
    PanStage(const PanStage&) = delete;
    PanStage& operator=(const PanStage&) = delete;

    //! The game's objects loaded anew, its settings and then the text run
    //! as script (a failing text is ignored), the game made and set up; the
    //! game, or null when it refused.
    Minigame* start(Game game, const std::string& text, int sauteFoods = 2);
    //! One frame of dt ms: the game's update and clock, the scene drawn.
    bool frame(long dt);
    //! The game and its objects gone.
    void end();

    void press(int x, int y);
    void drag(int x, int y);
    void lift();
    void tilt(float x, float y, float z);

    lua_State* L = nullptr;
    viz::scene::ISceneManager* Smgr = nullptr;
    std::unique_ptr<Minigame> Current;

private:
    std::string m_Dir;
    std::string m_Outside;
    viz::ViriroreDevice* m_Device = nullptr;
    unsigned m_Tick = 1000;
};

} // namespace test
