/*
 * Checks how an orbiting camera animator answers mouse drags: left turns, middle or both buttons
 * zoom, right shifts the target. MayaRig feeds button and move events through the camera and steps
 * the time by 16 ms a frame, so a test is a sequence of events and frames. A drag changes the view
 * while the button is held, and the frame after the release makes the result lasting or drops it.
 * Expected positions are written as the target plus an offset, whose length is the zoom distance,
 * 70 at the start.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/SEvent.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneNodeAnimatorCameraMaya.h"
#include "tests/support/InputEvents.h"
#include "tests/support/Ref.h"
#include "tests/support/TestCursorControl.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

namespace
{

//! A camera looking at (0, 0, 100) from the origin, orbited by one animator with the
//! default speeds (rotate −1500, zoom 200, translate 1500).
struct MayaRig
{
    // The cursor object is made in both cases, but with withCursor false the animator gets a null
    // control and has to rely on the pixels in the events.
    explicit MayaRig(bool withCursor = true)
        : Cursor(new test::TestCursorControl), Camera(new CCameraSceneNode(-1)),
          Animator(new CSceneNodeAnimatorCameraMaya(withCursor ? Cursor.get() : nullptr))
    {
        Camera->addAnimator(Animator.get());
    }

    void frame() { Camera->OnAnimate(Time += 16); }
    void move(f32 x, f32 y)
    {
        // The position is set before the event goes out, so the animator finds the new place
        // whether it reads the control on the event or in the next frame.
        Cursor->Relative = core::position2d<f32>(x, y);
        Camera->OnEvent(test::mouseEvent(EMIE_MOUSE_MOVED));
    }
    // Sends a button event of the given kind, releases included. The cursor stays where the last
    // move left it.
    void press(s32 kind) { Camera->OnEvent(test::mouseEvent(kind)); }

    Ref<test::TestCursorControl> Cursor;
    Ref<CCameraSceneNode> Camera;
    Ref<CSceneNodeAnimatorCameraMaya> Animator;
    u32 Time = 0;
};

// The point the rig's camera looks at from the start; the expected positions are built on it.
const vector3df Target(0, 0, 100);

} // namespace

TEST(CameraMayaAnimator, EdgeCasesOfOrbitingZoomingAndPanning)
{
    using Step = std::function<void(MayaRig&)>;
    struct Case
    {
        const char* Name;
        // Run in order on one rig. Frames are steps of their own, because events show their effect
        // when a frame follows.
        std::vector<Step> Steps;
        vector3df Position;
        vector3df LookAt;
    };
    const Step frame = [](MayaRig& r) { r.frame(); };
    const auto press = [](s32 kind) { return Step([kind](MayaRig& r) { r.press(kind); }); };
    const auto move = [](f32 x, f32 y) { return Step([x, y](MayaRig& r) { r.move(x, y); }); };
    // Zoom drags count 200 units for the full width, starting at x 0.5. Moving to 0.9 gives 70 -
    // 80 = -10, shown as 0.1 and refused on release; moving to 0.4 gives 70 + 20 = 90. A turn
    // counts 1500 degrees for the full width, so 0.06 gives 90. Each drag has a frame between
    // press and move, so the animator first sees the button held with the cursor still at 0.5.
    const Case cases[] = {
        {"left alone it sits 70 along X from its target",
         {frame},
         Target + vector3df(70, 0, 0),
         Target},
        {"a zoom drag below 0.1 shows 0.1",
         {frame, press(EMIE_MMOUSE_PRESSED_DOWN), frame, move(0.9f, 0.5f), frame},
         Target + vector3df(0.1f, 0, 0),
         Target},
        {"a release that would make the zoom negative keeps the old one",
         {frame, press(EMIE_MMOUSE_PRESSED_DOWN), frame, move(0.9f, 0.5f), frame,
          press(EMIE_MMOUSE_LEFT_UP), frame},
         Target + vector3df(70, 0, 0),
         Target},
        {"left and right together zoom, and the release keeps it",
         {frame, press(EMIE_LMOUSE_PRESSED_DOWN), press(EMIE_RMOUSE_PRESSED_DOWN), frame,
          move(0.4f, 0.5f), frame, press(EMIE_LMOUSE_LEFT_UP), press(EMIE_RMOUSE_LEFT_UP), frame},
         Target + vector3df(90, 0, 0),
         Target},
        {"a left drag of 0.06 turns the orbit by 90 degrees in XZ",
         {frame, press(EMIE_LMOUSE_PRESSED_DOWN), frame, move(0.56f, 0.5f), frame},
         Target + vector3df(0, 0, 70),
         Target},
        {"the turn is kept after the release",
         {frame, press(EMIE_LMOUSE_PRESSED_DOWN), frame, move(0.56f, 0.5f), frame,
          press(EMIE_LMOUSE_LEFT_UP), frame, frame},
         Target + vector3df(0, 0, 70),
         Target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Zoom, turn and target shift build up inside the animator, so each case needs a new one.
        MayaRig rig;
        for (const Step& step : c.Steps)
            step(rig);
        EXPECT_TRUE(rig.Camera->getPosition().equals(c.Position, 1e-2f))
            << rig.Camera->getPosition().X << ", " << rig.Camera->getPosition().Y << ", "
            << rig.Camera->getPosition().Z;
        EXPECT_TRUE(rig.Camera->getTarget().equals(c.LookAt, 1e-2f));
    }
}

TEST(CameraMayaAnimator, ARightDragShiftsTheTargetAndTheReleaseKeepsIt)
{
    MayaRig rig;
    rig.frame();
    rig.frame();
    // By now the camera stands at (70, 0, 100) and looks along X. That is why a shift across the
    // view must have no X part below.
    rig.press(EMIE_RMOUSE_PRESSED_DOWN);
    rig.frame();
    rig.move(0.6f, 0.5f);
    rig.frame();
    const vector3df during = rig.Camera->getTarget();
    // Guards the checks that follow: without a real shift they would hold for a target that never
    // moved.
    EXPECT_FALSE(during.equals(Target, 1.0f));
    // The shift lies in the view plane: across the line from the camera to the target.
    EXPECT_NEAR((during - Target).dotProduct(vector3df(1, 0, 0)), 0.0f, 1e-3f);
    rig.press(EMIE_RMOUSE_LEFT_UP);
    rig.frame();
    // The second frame after the release shows that the shift is stored once and not added again
    // with each frame.
    rig.frame();
    EXPECT_TRUE(rig.Camera->getTarget().equals(during, 1e-3f));
    // The camera moved along with its target and kept the distance of 70.
    EXPECT_TRUE(rig.Camera->getPosition().equals(during + vector3df(70, 0, 0), 1e-2f));
}

TEST(CameraMayaAnimator, EventsItUsesAndWithoutACursorControlThePixelsServe)
{
    MayaRig rig;
    // The loop relies on the event kinds from the left press to the mouse move being consecutive
    // numbers, all of them used by the animator.
    for (s32 kind = EMIE_LMOUSE_PRESSED_DOWN; kind <= EMIE_MOUSE_MOVED; ++kind)
        EXPECT_TRUE(rig.Animator->OnEvent(test::mouseEvent(kind))) << kind;
    EXPECT_FALSE(rig.Animator->OnEvent(test::mouseEvent(EMIE_MOUSE_WHEEL)));
    EXPECT_FALSE(rig.Animator->OnEvent(test::mouseEvent(8)));
    // Kind 9 is used although 8 is not, so a plain upper bound on the kind could not tell them
    // apart.
    EXPECT_TRUE(rig.Animator->OnEvent(test::mouseEvent(9)));
    SEvent key{};
    key.EventType = EET_KEY_INPUT_EVENT;
    EXPECT_FALSE(rig.Animator->OnEvent(key));

    // A mouse move read from its pixels (a 640 × 480 frame), never through a null control.
    MayaRig bare(false);
    bare.frame();
    bare.Camera->OnEvent(test::mouseEvent(EMIE_MMOUSE_PRESSED_DOWN, 320, 240));
    bare.frame();
    // 256 of 640 is 0.4 and the press was at 320, or 0.5. The difference of 0.1 times 200 adds 20
    // to the distance of 70, as in the cursor case above.
    bare.Camera->OnEvent(test::mouseEvent(EMIE_MOUSE_MOVED, 256, 240));
    bare.frame();
    EXPECT_TRUE(bare.Camera->getPosition().equals(Target + vector3df(90, 0, 0), 1e-2f));

    Ref<ISceneNodeAnimator> clone(rig.Animator->createClone());
    auto* maya = static_cast<CSceneNodeAnimatorCameraMaya*>(clone.get());
    EXPECT_EQ(maya->getType(), ESNAT_CAMERA_MAYA);
    EXPECT_EQ(maya->getRotateSpeed(), -1500.0f);
    EXPECT_EQ(maya->getZoomSpeed(), 200.0f);
    EXPECT_EQ(maya->getMoveSpeed(), 1500.0f);
}
