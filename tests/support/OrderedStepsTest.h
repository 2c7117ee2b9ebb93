#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"
#include "game/menus/MenuHUDWidgets.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/RecordingFeedback.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/RecordingStepsHUD.h"
#include "tests/support/StepsSceneBuilder.h"

class Application;
class Minigame;
struct lua_State;

namespace viz::scene
{
class ICameraSceneNode;
}

namespace test
{

//! A stopwatch that shows nothing and records the times it is given.
class RecordingStopWatch : public HUDStopWatch
{
public:
    void setTime(long ms) override { Times.push_back(ms); }
    std::vector<long> Times;
};

//! A game-object test with what an ordered-steps game uses: the hub's
//! device, script state, touch screen (feeding the default gesture),
//! accelerometer, a recording sound player, the HUD with a recording
//! feedback widget and stopwatch, the recording steps HUD, a kitchen whose
//! world node stands at the origin, a camera 100 above it looking down -z
//! (screen right is +x, screen up is +y), and a game clock set by hand.
class OrderedStepsTest : public GameObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Writes the scene as "data/<name>.bdae" and loads it into the world
    //! under that path, as the loader loads a mini-game's objects.
    GameObjectHandle load(const std::string& name, const tools::bdae::SScene& scene);
    //! The same for a path below the application folder.
    GameObjectHandle loadFile(const std::string& path, const tools::bdae::SScene& scene);
    //! Runs the script text in the hub's state; a failure fails the test.
    void run(const std::string& text);
    //! Gives the game its name, world, kitchen scene and matrices, as the
    //! mini-game manager does before init.
    void place(Minigame& game, const char* name);
    //! Where the world point appears on the screen.
    viz::core::position2d<viz::s32> screenOf(const viz::core::vector3df& point) const;

    //! A finger goes down at, moves to, or leaves the point.
    void press(viz::core::position2d<viz::s32> at);
    void drag(viz::core::position2d<viz::s32> to);
    void lift();
    //! A finger down and up at the point within one frame.
    void tap(viz::core::position2d<viz::s32> at);
    //! The accelerometer's sample.
    void tilt(float x, float y, float z);
    //! The game clock (Application::getTick, which also stamps the touches)
    //! at ms.
    void setTick(viz::u32 ms);
    //! One frame of dt ms: the touch screen and the gesture, the game's main
    //! phase, the scene's clock, then the frame's tap and swipe flags cleared
    //! and the clock on by dt.
    void frame(Minigame& game, long dt);
    //! Only the scene's clock and animations advance by dt.
    void animate(long dt);

    Application* Hub = nullptr;
    lua_State* L = nullptr;
    RecordingSoundPlayer* Sounds = nullptr;
    std::shared_ptr<RecordingFeedback> Feedback;
    std::shared_ptr<RecordingStopWatch> Stopwatch;
    RecordingStepsHUD HUD;
    GameObjectHandle Kitchen;
    viz::scene::ICameraSceneNode* Camera = nullptr;
    viz::u32 Tick = 0;
    viz::u32 SceneClock = 0;
};

} // namespace test
