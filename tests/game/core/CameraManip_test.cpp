/*
 * Checks a debug camera driven by keys: OnEvent() stores a step or a mode, and update() applies
 * them to a second camera that takes the scene camera's place. The key tests need no scene,
 * because keys alone make no camera. The pause test works on the shared Application and on a clock
 * set by hand, so it has to put both back at its end. The scene tests send the keys first and then
 * call update(), and a step stays in force from frame to frame until a key is released.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/SEvent.h"
#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/viz.h"
#include "game/core/Application.h"
#include "game/core/CameraManip.h"
#include "game/input/TouchScreenBase.h"
#include "tests/support/HubDeviceTest.h"

using viz::core::vector3df;

namespace
{

viz::SEvent key(int code, bool pressed)
{
    viz::SEvent event{};
    event.EventType = viz::EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = code;
    event.KeyInput.PressedDown = pressed;
    return event;
}

void expectNear(const vector3df& actual, const vector3df& expected)
{
    EXPECT_FLOAT_EQ(actual.X, expected.X);
    EXPECT_FLOAT_EQ(actual.Y, expected.Y);
    EXPECT_FLOAT_EQ(actual.Z, expected.Z);
}

} // namespace

TEST(CameraManip, KeysSetTheStepOrTheModeAndEveryKeyEventIsAbsorbed)
{
    struct Case
    {
        int code;
        vector3df step;
        int mode;
    };
    // Differs from each step a key can set, so a step left alone can be told from one that was
    // set.
    const vector3df start(1, 1, 1);
    // The first six keys set one axis to 5 or -5 and leave the mode at 0. The next three choose
    // modes 1 to 3 and keep the step. The last three change neither on a fresh object.
    const std::vector<Case> cases = {
        {0x62, {0, -5, 0}, 0}, {0x68, {0, 5, 0}, 0}, {0x64, {-5, 0, 0}, 0}, {0x66, {5, 0, 0}, 0},
        {0x63, {0, 0, -5}, 0}, {0x69, {0, 0, 5}, 0}, {0x70, start, 1},      {0x71, start, 2},
        {0x72, start, 3},      {0x41, start, 0},     {0x73, start, 0},      {0x74, start, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CameraManip manip;
        manip.m_Step = start;
        EXPECT_TRUE(manip.OnEvent(key(c.code, true)));
        expectNear(manip.m_Step, c.step);
        EXPECT_EQ(manip.m_Mode, c.mode);
        EXPECT_EQ(manip.m_Camera, nullptr);

        // Any release stops the camera.
        EXPECT_TRUE(manip.OnEvent(key(c.code, false)));
        expectNear(manip.m_Step, vector3df(0, 0, 0));
    }

    // Only key events are absorbed; a mouse event is left for others to handle.
    CameraManip manip;
    viz::SEvent mouse{};
    mouse.EventType = viz::EET_MOUSE_INPUT_EVENT;
    EXPECT_FALSE(manip.OnEvent(mouse));
}

namespace
{

// The time the engine's timer reads while now() is its source; the test moves it by hand.
viz::u32 s_cameraNow = 0;
viz::u32 now()
{
    return s_cameraNow;
}

} // namespace

TEST(CameraManip, F9CancelsTouchesAndPausesThenResumes)
{
    Application* app = Application::GetInstance();
    TouchScreenBase touches;
    STTouch down;
    down.touchId = 7;
    down.x = 10;
    down.y = 20;
    touches.consume(&down, 0);
    ASSERT_EQ(touches.touches().size(), 1u);
    app->m_TouchScreen = &touches;
    // From here on the pause times come from s_cameraNow, so they can be checked exactly.
    viz::os::Timer::setRealTimeSource(now);

    CameraManip manip;
    s_cameraNow = 1000;
    EXPECT_TRUE(manip.OnEvent(key(0x78, true)));
    EXPECT_TRUE(touches.touches().empty());
    EXPECT_EQ(app->m_PausedAt, 1000u);

    // Puts a finger down again, so that the resume below has a touch it could wrongly cancel.
    touches.consume(&down, 0);
    s_cameraNow = 1500;
    manip.OnEvent(key(0x78, false)); // a release toggles nothing
    manip.OnEvent(key(0x78, true));
    // Paused at 1000 and resumed at 1500, which makes 500.
    EXPECT_EQ(app->m_PausedDuration, 500);
    EXPECT_EQ(touches.touches().size(), 1u) << "resuming cancels nothing";

    s_cameraNow = 2000;
    manip.OnEvent(key(0x78, true));
    EXPECT_EQ(app->m_PausedAt, 2000u);
    EXPECT_TRUE(touches.touches().empty());

    // The hub outlives this test but touches does not, so the pointer has to be cleared before
    // returning.
    app->m_TouchScreen = nullptr;
    app->m_PausedAt = 0;
    app->m_PausedDuration = 0;
    viz::os::Timer::setRealTimeSource(nullptr);
    viz::os::Timer::reset();
}

namespace
{

class CameraManipScene : public test::HubDeviceTest
{
protected:
    void SetUp() override
    {
        HubDeviceTest::SetUp();
        if (Device)
            Scene = Device->getSceneManager();
    }

    viz::scene::ISceneManager* Scene = nullptr;
};

} // namespace

TEST_F(CameraManipScene, TheDebugCameraTakesTheSceneCamerasViewAndMovesByTheStep)
{
    viz::scene::ICameraSceneNode* sceneCamera =
        Scene->addCameraSceneNode(nullptr, vector3df(1, 2, 3), vector3df(4, 5, 6));
    // The field of view and the up vector are set explicitly, so that the checks below show them
    // being copied to the debug camera.
    sceneCamera->setFOV(0.7f);
    sceneCamera->setUpVector(vector3df(0, 0, 1));
    sceneCamera->updateAbsolutePosition();

    CameraManip manip;
    manip.update(16);
    EXPECT_EQ(manip.m_Camera, nullptr) << "idle in mode 0";

    manip.OnEvent(key(0x70, true)); // F1: move the camera
    manip.OnEvent(key(0x66, true)); // +5 on x
    manip.update(16);
    viz::scene::ICameraSceneNode* debug = manip.m_Camera;
    ASSERT_NE(debug, nullptr);
    EXPECT_NE(debug, sceneCamera);
    EXPECT_EQ(manip.m_SceneCamera, sceneCamera);
    EXPECT_EQ(Scene->getActiveCamera(), debug);
    EXPECT_FLOAT_EQ(debug->getFOV(), 0.7f);
    expectNear(debug->getUpVector(), vector3df(0, 0, 1));
    // Mode 1 moves the position alone: x goes from 1 to 1 + 5 = 6 and the target stays.
    expectNear(debug->getPosition(), vector3df(6, 2, 3));
    expectNear(debug->getTarget(), vector3df(4, 5, 6));

    struct Frame
    {
        int mode;
        vector3df position;
        vector3df target;
    };
    // No key is released in between, so the step is still +5 on x. Mode 2 moves the target alone,
    // 4 + 5 = 9; mode 3 moves both, 6 + 5 = 11 and 9 + 5 = 14.
    const std::vector<Frame> frames = {
        {0x71, {6, 2, 3}, {9, 5, 6}},
        {0x72, {11, 2, 3}, {14, 5, 6}},
    };
    for (const Frame& f : frames) {
        manip.OnEvent(key(f.mode, true));
        manip.update(16);
        EXPECT_EQ(manip.m_Camera, debug) << "made once";
        expectNear(debug->getPosition(), f.position);
        expectNear(debug->getTarget(), f.target);
    }

    // F4 puts it back on the scene camera's view; F5 gives the scene back.
    manip.OnEvent(key(0x73, true));
    // The key acts at once; no update() is needed between the event and this check.
    expectNear(debug->getPosition(), vector3df(1, 2, 3));
    expectNear(debug->getTarget(), vector3df(4, 5, 6));
    manip.OnEvent(key(0x74, true));
    EXPECT_EQ(Scene->getActiveCamera(), sceneCamera);
    EXPECT_EQ(manip.m_Camera, nullptr);
    EXPECT_EQ(manip.m_Mode, 0);
    // Only the scene's own camera is left, so the debug camera's node has gone from the scene.
    EXPECT_EQ(Scene->getRootSceneNode()->getChildren().size(), 1u);
}

TEST_F(CameraManipScene, WithoutAnActiveCameraThereIsNothingToStandInFor)
{
    Scene->setActiveCamera(nullptr);
    CameraManip manip;
    manip.OnEvent(key(0x72, true));
    manip.update(16);
    EXPECT_EQ(manip.m_Camera, nullptr);
    EXPECT_EQ(Scene->getActiveCamera(), nullptr);
}
