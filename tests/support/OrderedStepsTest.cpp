/*
 * Builds the surroundings an ordered-steps game needs and lets a test play it frame by frame.
 * SetUp fills the hub's fields, installs the HUD statics and draws once; a test then loads
 * objects, runs script text and calls place on its game before stepping it. The touch helpers
 * stamp their touches with Tick, the clock value that setTick writes and frame moves on.
 */
#include "tests/support/OrderedStepsTest.h"

#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/RenderPasses.h"

namespace test
{

using tools::bdae::SScene;

void OrderedStepsTest::SetUp()
{
    GameObjectTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the steps below would run on a half-built fixture.
    if (HasFatalFailure())
        return;
    Hub = Application::GetInstance();
    Hub->m_Device = Device;
    L = Hub->m_Script;
    Sounds = new RecordingSoundPlayer();
    Hub->m_SoundPlayer = Sounds;
    Hub->m_TouchScreen = new TouchScreenBase();
    Hub->m_TouchScreen->addConsumer(&DefaultTouchGesture);
    DefaultTouchGesture.reset();
    Hub->m_Accelerometer = new AccelerometerBase();
    Hub->m_HUD = new MenuHUDWidgets();
    Feedback = std::make_shared<RecordingFeedback>();
    Stopwatch = std::make_shared<RecordingStopWatch>();
    MenuHUDWidgets::s_feedback = Feedback;
    MenuHUDWidgets::s_stopwatch = Stopwatch;
    MenuHUDWidgets::s_arrow = std::make_shared<HUDArrows>();
    MenuHUDWidgets::s_igm = std::make_shared<HUDIGM>();
    OrderedStepsHUD::install(&HUD);
    RenderPasses::initialize(Device->getVideoDriver(), Smgr);
    Hub->m_GameObjects = new GameObjectManager(Smgr);

    tools::bdae::SScene kitchen =
        stepsObjectScene({nodePart("WorkTop", 0.f, 0.f, 0.f)}, {{"intro", 0, 500}});
    writeScene("data/gfx/3d/Kitchen/Test/scene.bdae", kitchen);
    Kitchen = Hub->m_GameObjects->setupScene("data/gfx/3d/Kitchen/Test");
    ASSERT_TRUE(Kitchen);
    ASSERT_TRUE(Hub->m_GameObjects->setupWorldCenter("WorkTop"));

    Camera = Smgr->addCameraSceneNode(nullptr, viz::core::vector3df(0.f, 0.f, 100.f),
                                      viz::core::vector3df(0.f, 0.f, 0.f));
    Camera->setUpVector(viz::core::vector3df(0.f, 1.f, 0.f));
    Smgr->setActiveCamera(Camera);
    // A frame drawn: the camera's view is built for the first touches.
    Smgr->drawAll();
    ASSERT_TRUE(lunaLoads(L, "Game = {}\nfunction Game:init() end\nfunction Game:uninit() end\n"));
    setTick(1000);
}

void OrderedStepsTest::TearDown()
{
    // gtest calls TearDown even when SetUp has failed, and Hub is still null if the base part
    // failed, so the hub is fetched anew below. HUD is a member of this fixture, so its installed
    // pointer must go before the fixture does.
    OrderedStepsHUD::install(nullptr);
    Kitchen = GameObjectHandle();
    RenderPasses::reset();
    DefaultTouchGesture.reset();
    Application::GetInstance()->reset();
    GameObjectTest::TearDown();
}

GameObjectHandle OrderedStepsTest::load(const std::string& name, const SScene& scene)
{
    return loadFile("data/" + name + ".bdae", scene);
}

GameObjectHandle OrderedStepsTest::loadFile(const std::string& path, const SScene& scene)
{
    writeScene(path, scene);
    return Hub->m_GameObjects->loadObjectToWorld(path.c_str(), path.c_str());
}

void OrderedStepsTest::run(const std::string& text)
{
    // The assertion leaves run alone: the test is marked as failed, but its body goes on after the
    // call unless it checks HasFatalFailure.
    ASSERT_TRUE(lunaLoads(L, text.c_str())) << lunaGetError();
}

void OrderedStepsTest::place(Minigame& game, const char* name)
{
    game.m_Info.name = name;
    game.m_Scene = Kitchen;
    // Without a world node both matrices keep their former values. The inverse is computed from
    // m_WorldTransform, so that is set first.
    if (viz::scene::ISceneNode* world = Hub->m_GameObjects->getWorldNode()) {
        game.m_WorldTransform = world->getAbsoluteTransformation();
        game.m_WorldTransform.getInverse(game.m_InvWorldTransform);
    }
}

viz::core::position2d<viz::s32> OrderedStepsTest::screenOf(const viz::core::vector3df& point) const
{
    return Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point, Camera);
}

void OrderedStepsTest::press(viz::core::position2d<viz::s32> at)
{
    // The second field tells the touches apart: 0 for a press, 2 for a drag, 1 for a lift. The
    // first is 1 in all three, so they belong to one finger.
    STTouch touch{1, 0, at.X, at.Y, 0};
    Hub->m_TouchScreen->consume(&touch, static_cast<long>(Tick));
}

void OrderedStepsTest::drag(viz::core::position2d<viz::s32> to)
{
    STTouch touch{1, 2, to.X, to.Y, 0};
    Hub->m_TouchScreen->consume(&touch, static_cast<long>(Tick));
}

void OrderedStepsTest::lift()
{
    int x = 0;
    int y = 0;
    Hub->m_TouchScreen->getCursor(x, y);
    STTouch touch{1, 1, x, y, 0};
    Hub->m_TouchScreen->consume(&touch, static_cast<long>(Tick));
}

void OrderedStepsTest::tap(viz::core::position2d<viz::s32> at)
{
    // Both touches carry the same Tick, so the tap lasts 0 ms.
    press(at);
    lift();
}

void OrderedStepsTest::tilt(float x, float y, float z)
{
    Hub->m_Accelerometer->m_X = x;
    Hub->m_Accelerometer->m_Y = y;
    Hub->m_Accelerometer->m_Z = z;
}

void OrderedStepsTest::setTick(viz::u32 ms)
{
    Tick = ms;
    viz::os::Timer::setTime(ms);
}

void OrderedStepsTest::animate(long dt)
{
    Smgr->update(static_cast<viz::f32>(dt), false);
}

void OrderedStepsTest::frame(Minigame& game, long dt)
{
    // Touches and gestures are updated before the game so that mainUpdate sees their state, and
    // postUpdate waits until the game has read it. The clock moves last: with Tick at 1000 and dt
    // 50, mainUpdate still runs at 1000 and the next touch is stamped 1050.
    Hub->m_TouchScreen->update(dt);
    DefaultTouchGesture.update(dt);
    game.mainUpdate(dt);
    animate(dt);
    Hub->m_TouchScreen->postUpdate();
    DefaultTouchGesture.postUpdate();
    setTick(Tick + static_cast<viz::u32>(dt));
}

} // namespace test
