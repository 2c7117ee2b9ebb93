/*
 * Checks how a first-person animator turns key and mouse events into camera movement and view
 * angles. FpsRig joins a fake cursor, a camera and the animator; events and frame times go in
 * through the camera, and the tests read its position and target back. Events by themselves move
 * nothing: their effect shows in the next frame, scaled by the time since the frame before, so a
 * test needs a first frame to start the clock. A table covers single steps of walking and turning,
 * and the later tests cover the clock, cursor recentring, key maps and clones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/SEvent.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneNodeAnimatorCameraFPS.h"
#include "engine/scene/cameraUtil.h"
#include "tests/support/InputEvents.h"
#include "tests/support/Ref.h"
#include "tests/support/TestCursorControl.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::keyEvent;
using test::mouseEvent;
using test::Ref;

namespace
{

//! A camera at the origin driven by one first-person animator.
struct FpsRig
{
    // The rig takes noVertical before jumpSpeed, while the animator takes jumpSpeed, the map and
    // then noVertical, so the arguments are reordered here. The move speed counts per second and
    // the jump speed per millisecond: 500 and 0.5 both give 8 units in 16 ms.
    explicit FpsRig(bool withCursor = true, f32 rotateSpeed = 100.0f, f32 moveSpeed = 500.0f,
                    bool noVertical = false, f32 jumpSpeed = 0.0f, SKeyMap* map = nullptr,
                    u32 mapSize = 0)
        : Cursor(new test::TestCursorControl), Camera(new CCameraSceneNode(-1)),
          Animator(new CSceneNodeAnimatorCameraFPS(withCursor ? Cursor.get() : nullptr, rotateSpeed,
                                                   moveSpeed, jumpSpeed, map, mapSize, noVertical))
    {
        Camera->addAnimator(Animator.get());
    }

    void frame(u32 time) { Camera->OnAnimate(time); }
    bool send(const SEvent& event) { return Camera->OnEvent(event); }
    vector3df position() { return Camera->getPosition(); }
    //! The cursor goes to the relative position and the camera hears of it.
    void moveCursor(f32 x, f32 y)
    {
        Cursor->Relative = core::position2d<f32>(x, y);
        EXPECT_TRUE(send(mouseEvent(EMIE_MOUSE_MOVED)));
    }
    //! Pitch and yaw in degrees of the view.
    vector3df angles() { return pitchYawOf(Camera->getTarget() - Camera->getPosition()); }
    //! Looks along the pitch and yaw (degrees) from where the camera is.
    void look(f32 pitch, f32 yaw)
    {
        // A positive pitch looks down, hence the minus on the Y part. Pitch 45 and yaw 0 give the
        // direction (0, -0.71, 0.71), and yaw 90 at pitch 0 gives +X.
        const f32 p = pitch * core::DEGTORAD, y = yaw * core::DEGTORAD;
        Camera->setTarget(
            position() +
            vector3df(std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y)) * 100.0f);
    }

    // Members are initialised in this order. Cursor has to stay ahead of Animator, whose
    // initialiser reads it. The cursor exists even when the animator is given none.
    Ref<test::TestCursorControl> Cursor;
    Ref<CCameraSceneNode> Camera;
    Ref<CSceneNodeAnimatorCameraFPS> Animator;
};

//! The signed difference of two angles in degrees, in −180 … 180.
f32 turn(f32 from, f32 to)
{
    // Adding 540 keeps the dividend positive for angles of 0 to 360, since fmod keeps the sign of
    // its dividend. From 10 to 350: 880 leaves 160, and minus 180 that is -20, the short way
    // round. A half turn comes out as -180.
    f32 d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}

} // namespace

TEST(CameraFPSAnimator, EdgeCasesOfWalkingAndTurning)
{
    struct Case
    {
        const char* Name;
        // Returns a new rig that the loop below takes over and deletes. Each case can thus choose
        // its own constructor arguments.
        std::function<FpsRig*()> Make;
        //! Runs after the first frame at time 1000; then one frame at 1016.
        std::function<void(FpsRig&)> Act;
        // Expected place after the 16 ms between the two frames. At 500 units a second one held
        // key gives 8.
        vector3df Position;
        f32 Pitch;
        // Yaw is compared as a change from the first frame, whereas Pitch is the absolute angle
        // after the second.
        f32 YawTurn;
    };
    const auto plain = [] { return new FpsRig(); };
    // Turns are the cursor's distance from the centre times 100 degrees: x 0.75 gives 25, taken
    // off the yaw. Pitch is held within 88 degrees of level, and 272 is 360 - 88, the limit on the
    // upward side. The pixel case gives the same -25, as 480 of 640 is 0.75.
    const Case cases[] = {
        {"up arrow walks 16 ms along the view", plain,
         [](FpsRig& r) { EXPECT_TRUE(r.send(keyEvent(38, true))); }, vector3df(0, 0, 8), 0, 0},
        {"up then its release walks nothing", plain,
         [](FpsRig& r) {
             r.send(keyEvent(38, true));
             r.send(keyEvent(38, false));
         },
         vector3df(0, 0, 0), 0, 0},
        {"down arrow walks back, left arrow to the side", plain,
         [](FpsRig& r) {
             // Both held keys add their full step of 8, so the diagonal is longer than a single
             // step. It is not scaled back to 8.
             r.send(keyEvent(40, true));
             r.send(keyEvent(37, true));
         },
         vector3df(8, 0, -8) * 1.0f, 0, 0},
        {"J rises along the up vector at the jump speed",
         [] { return new FpsRig(true, 100, 500, false, 0.5f); },
         [](FpsRig& r) { r.send(keyEvent(74, true)); }, vector3df(0, 8, 0), 0, 0},
        {"a cursor at rest turns nothing", plain, [](FpsRig&) {}, vector3df(0, 0, 0), 0, 0},
        {"a cursor a quarter right turns the yaw by -25", plain,
         [](FpsRig& r) { r.moveCursor(0.75f, 0.5f); }, vector3df(0, 0, 0), 0, -25},
        // A turn from level by (cursor y - 0.5) x 100 degrees.
        {"a pitch of 100 stops at 88", plain, [](FpsRig& r) { r.moveCursor(0.5f, 1.5f); },
         vector3df(0, 0, 0), 88, 0},
        {"a pitch of 200 becomes 272", plain, [](FpsRig& r) { r.moveCursor(0.5f, 2.5f); },
         vector3df(0, 0, 0), 272, 0},
        {"a pitch of 60 stays", plain, [](FpsRig& r) { r.moveCursor(0.5f, 1.1f); },
         vector3df(0, 0, 0), 60, 0},
        {"without vertical movement forward keeps the height",
         [] { return new FpsRig(true, 100, 500, true); },
         [](FpsRig& r) {
             // Looking down 45 degrees would shorten a flattened step to about 5.7 and sink the
             // camera. The expected (0, 0, 8) shows that the step is full length along the ground,
             // while the pitch stays 45.
             r.look(45, 0);
             r.send(keyEvent(38, true));
         },
         vector3df(0, 0, 8), 45, 0},
        {"without a cursor control and no mouse move nothing turns",
         [] { return new FpsRig(false); }, [](FpsRig&) {}, vector3df(0, 0, 0), 0, 0},
        {"without a cursor control the last mouse pixels keep turning",
         [] { return new FpsRig(false); },
         [](FpsRig& r) { EXPECT_TRUE(r.send(mouseEvent(EMIE_MOUSE_MOVED, 480, 240))); },
         vector3df(0, 0, 0), 0, -25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh rig for each case keeps held keys, cursor and clock from leaking into the next
        // one.
        std::unique_ptr<FpsRig> rig(c.Make());
        rig->frame(1000);
        // Read after the first frame, so that whatever that frame does to the view is not counted
        // as part of the turn.
        const f32 yaw = rig->angles().Y;
        c.Act(*rig);
        rig->frame(1016);
        EXPECT_TRUE(rig->position().equals(c.Position, 1e-3f))
            << rig->position().X << ", " << rig->position().Y << ", " << rig->position().Z;
        EXPECT_NEAR(rig->angles().X, c.Pitch, 1e-2f);
        EXPECT_NEAR(turn(yaw, rig->angles().Y), c.YawTurn, 1e-2f);
    }
}

TEST(CameraFPSAnimator, TheFirstFrameAndABackwardClockMoveNothing)
{
    FpsRig rig;
    // The key is held before the clock has started, so a first frame that measured from time 0
    // would jump by 2500 units.
    rig.send(keyEvent(38, true));
    rig.frame(5000);
    EXPECT_EQ(rig.position(), vector3df(0, 0, 0));
    // A clock that went back is a step of 0, not four billion milliseconds.
    rig.frame(4000);
    EXPECT_EQ(rig.position(), vector3df(0, 0, 0));
    // The backward frame still became the new reference time: 10 ms from 4000 at 0.5 units a
    // millisecond gives 5. Had 5000 been kept, this frame would be another step back and move
    // nothing.
    rig.frame(4010);
    EXPECT_TRUE(rig.position().equals(vector3df(0, 0, 5), 1e-4f));
}

TEST(CameraFPSAnimator, TurningRecentresTheCursorAndOnlyCamerasAreMoved)
{
    FpsRig rig;
    rig.frame(0);
    rig.moveCursor(0.75f, 0.5f);
    rig.frame(16);
    // The turn put the cursor back in the centre once. Without that the same offset would turn the
    // camera again in each frame.
    EXPECT_EQ(rig.Cursor->Moves, 1);
    EXPECT_EQ(rig.Cursor->Relative, core::position2d<f32>(0.5f, 0.5f));
    // With the cursor already in the centre there is nothing to turn, so the animator does not set
    // its position a second time.
    rig.frame(32);
    EXPECT_EQ(rig.Cursor->Moves, 1);

    // Another kind of node is left alone, time bookkeeping included.
    struct Plain : ISceneNode
    {
        Plain() : ISceneNode(-1) {}
        void render(void*) override {}
        const core::aabbox3df& getBoundingBox() const override { return Box; }
        core::aabbox3df Box;
    };
    Ref<Plain> node(new Plain);
    node->setPosition(vector3df(1, 2, 3));
    // Called directly because the animator is attached to the camera, not to this node. The null
    // node in the next call has to be accepted too.
    rig.Animator->animateNode(node.get(), 100);
    rig.Animator->animateNode(nullptr, 100);
    EXPECT_EQ(node->getPosition(), vector3df(1, 2, 3));
}

TEST(CameraFPSAnimator, KeyMapsDropUnknownActionsAndClonesKeepTheCreationMap)
{
    FpsRig rig;
    // The first entry has a known action. The entries with 5 and -1 are to be dropped, which key
    // 88 shows for the 5.
    SKeyMap map[] = {{ECFA_MOVE_FORWARD, 87}, {5, 88}, {-1, 89}};
    rig.Animator->setKeyMap(map, 3);
    EXPECT_FALSE(rig.send(keyEvent(88, true)));
    // The new map replaces the default one instead of adding to it: the up arrow is no longer used
    // and key 87 takes its place.
    EXPECT_FALSE(rig.send(keyEvent(38, true)));
    EXPECT_TRUE(rig.send(keyEvent(87, true)));
    // A button press is left for others to handle. Among the mouse events sent here the animator
    // uses the move.
    EXPECT_FALSE(rig.send(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN)));
    SEvent gui{};
    gui.EventType = EET_GUI_EVENT;
    EXPECT_FALSE(rig.send(gui));

    // The creation map is the animator's own copy: the caller's array may be gone.
    auto* owned = new SKeyMap[1]{{ECFA_MOVE_BACKWARD, 65}};
    Ref<CSceneNodeAnimatorCameraFPS> made(
        new CSceneNodeAnimatorCameraFPS(nullptr, 100, 500, 0, owned, 1, false));
    // Freed before the clone is made, so a stored pointer to the array would be read after its
    // end.
    delete[] owned;
    // This changes the live map to key 87. The clone below answers to 65 and not to 87, so it was
    // built from the creation map.
    made->setKeyMap(map, 1);
    // Unlike the changed key map, the changed move speed does reach the clone.
    made->setMoveSpeed(2.0f);
    Ref<ISceneNodeAnimator> clone(made->createClone());
    auto* fps = static_cast<CSceneNodeAnimatorCameraFPS*>(clone.get());
    EXPECT_EQ(fps->getMoveSpeed(), 2.0f);
    EXPECT_EQ(fps->getRotateSpeed(), 100.0f);
    EXPECT_EQ(fps->getType(), ESNAT_CAMERA_FPS);
    EXPECT_TRUE(fps->isEventReceiverEnabled());
    EXPECT_TRUE(fps->OnEvent(keyEvent(65, true)));
    EXPECT_FALSE(fps->OnEvent(keyEvent(87, true)));
}
