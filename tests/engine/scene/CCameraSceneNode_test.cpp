/*
 * Checks a scene camera in two settings: detached, where defaults and the projection setters can
 * be read without a scene, and attached to a test scene, where a registration pass or a whole
 * frame rebuilds the view matrix, the frustum planes and the bounding box. Expected projections
 * are worked out again in perspective(), so the camera is compared with its formula and not with
 * itself. Where screen orientation or target size matters, the tests set it on the driver before
 * attaching the camera, which has its aspect ratio as soon as it is attached. What reaches the
 * driver is read from its transforms and its log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/SEvent.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneTest.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;

namespace
{

const f32 DefaultFov = 1.2566371f;
const f32 DefaultAspect = 1.3333334f;

// The perspective matrix of the camera's formulas, unturned.
core::matrix4 perspective(f32 fov, f32 aspect, f32 zn, f32 zf)
{
    // Cotangent of half the vertical angle, in double precision until the result is stored. For
    // the default 1.2566371 (72 degrees) tan(36 degrees) is 0.7265, so h is 1.3764 and m[0]
    // becomes 1.3764 / 1.3333 = 1.0323.
    const f64 h = 1.0 / std::tan(static_cast<f64>(fov) / 2.0);
    f32 m[16] = {};
    m[0] = static_cast<f32>(h / aspect);
    m[5] = static_cast<f32>(h);
    // Together with m[11] and m[14] this maps depth to 0..1: z = zn gives 0, and z = zf gives zf,
    // which the division by w = z turns into 1. It needs zf != zn.
    m[10] = zf / (zf - zn);
    m[11] = 1;
    m[14] = -(zn * zf) / (zf - zn);
    core::matrix4 out;
    out.setM(m);
    return out;
}

void expectMatrixNear(const core::matrix4& actual, const core::matrix4& expected)
{
    // The tolerance is absolute and per element, and the index is printed because a bare pair of
    // floats would not tell which one is off.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

struct CameraTest : test::SceneTest
{
    //! A camera attached to the scene, not made active.
    CCameraSceneNode* attached(const core::vector3df& position, const core::vector3df& target)
    {
        // The scene's reference keeps the camera alive after drop() gives up the creator's own, so
        // the returned pointer is borrowed and callers must not drop it.
        CCameraSceneNode* camera = new CCameraSceneNode(-1, position, target);
        Manager->addChild(camera);
        camera->drop();
        return camera;
    }
};

} // namespace

TEST(CameraSceneNode, ADetachedCameraHasTheDefaults)
{
    Ref<CCameraSceneNode> camera(
        new CCameraSceneNode(1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100)));
    EXPECT_EQ(camera->getFOV(), DefaultFov);
    EXPECT_EQ(camera->getAspectRatio(), DefaultAspect);
    EXPECT_EQ(camera->getNearValue(), 1.0f);
    EXPECT_EQ(camera->getFarValue(), 3000.0f);
    EXPECT_EQ(camera->getUpVector(), core::vector3df(0, 1, 0));
    EXPECT_FALSE(camera->isOrthogonal());
    EXPECT_TRUE(camera->isInputReceiverEnabled());
    EXPECT_EQ(camera->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    // The view is built on registration, which a detached camera has not gone through, so it is
    // still the identity.
    EXPECT_TRUE(camera->getViewMatrix().getDefinitelyIdentityMatrix());
    EXPECT_EQ(camera->getType(), ESNT_CAMERA);
    EXPECT_EQ(camera->getTargetNode(), nullptr);
    expectMatrixNear(camera->getProjectionMatrix(),
                     perspective(DefaultFov, DefaultAspect, 1.0f, 3000.0f));
    // No plane of a perspective frustum along z has exactly this normal, which shows that the
    // planes have not been derived from the matrices yet.
    EXPECT_EQ(camera->getViewFrustum()->planes[0].Normal, core::vector3df(0, 1, 0));

    // setMAG is setFOV.
    Ref<CCameraSceneNode> other(new CCameraSceneNode(1));
    camera->setFOV(0.5f);
    other->setMAG(0.5f);
    EXPECT_EQ(camera->getProjectionMatrix(), other->getProjectionMatrix());
}

TEST(CameraSceneNode, AnOrthographicCameraUsesTheFieldOfViewAsHalfHeight)
{
    Ref<CCameraSceneNode> camera(new CCameraSceneNode(1));
    // The flag makes the camera orthographic. The matrix given with it does not last: the setters
    // below compute a new one from their four values.
    camera->setProjectionMatrix(core::matrix4(), true);
    EXPECT_TRUE(camera->isOrthogonal());
    camera->setFOV(10);
    camera->setAspectRatio(2);
    camera->setNearValue(1);
    camera->setFarValue(101);
    const core::matrix4& m = camera->getProjectionMatrix();
    // With half height 10 and aspect 2 the scales are 1 / (10 * 2) = 0.05 and 1 / 10 = 0.1. Depth
    // runs over 101 - 1 = 100 units, hence 0.01 and the shift -1 / 100. Elements 11 and 15 keep w
    // at 1, so nothing shrinks with distance.
    EXPECT_FLOAT_EQ(m[0], 0.05f);
    EXPECT_FLOAT_EQ(m[5], 0.1f);
    EXPECT_FLOAT_EQ(m[10], 0.01f);
    EXPECT_FLOAT_EQ(m[14], -0.01f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[11], 0.0f);
    EXPECT_TRUE(camera->isOrthogonal());
}

TEST_F(CameraTest, UnderAQuarterTurnTheAspectAndMatricesAreTurned)
{
    // Must come before the camera is attached, because the aspect ratio is read right afterwards,
    // with no frame in between.
    Driver->setOrientation3D(video::EOO_90);
    CCameraSceneNode* camera = attached(core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 0.6666667f);

    const core::matrix4 flat = perspective(DefaultFov, 320.0f / 480.0f, 1.0f, 3000.0f);
    core::matrix4 turned = flat;
    // With h = 1.3764 and aspect 0.6667 the flat matrix has 2.0646 and 1.3764 on the diagonal.
    // Turned, the first becomes h = 1.3764 and the second h * h / (h / aspect) = h * aspect =
    // 0.9176.
    turned[0] = flat[5];
    turned[5] = flat[5] * flat[5] / flat[0];
    expectMatrixNear(camera->getProjectionMatrix(), turned);

    // The driver's transforms are compared below, and they come from the active camera when the
    // frame is drawn.
    Manager->setActiveCamera(camera);
    Manager->drawAll();
    // Unturned: x = (-1, 0, 0), y = (0, 1, 0), z = (0, 0, 1), eye at z = -10. The turn
    // exchanges the first two columns and negates the new first one.
    const f32 expected[16] = {-0.0f, -1, 0, 0, -1, -0.0f, 0, 0, -0.0f, 0, 1, 0, -0.0f, 0, 10, 1};
    // The negative zeros in the expected values do not matter, as the comparison goes by
    // difference.
    core::matrix4 view;
    view.setM(expected);
    expectMatrixNear(camera->getViewMatrix(), view);
    EXPECT_EQ(Driver->getTransform(video::ETS_VIEW), camera->getViewMatrix());
    EXPECT_EQ(Driver->getTransform(video::ETS_PROJECTION), camera->getProjectionMatrix());
}

TEST_F(CameraTest, TheUnturnedViewLooksFromTheEyeToTheTarget)
{
    CCameraSceneNode* camera = attached(core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    // Registration alone rebuilds the view and the frustum, so no frame has to be drawn.
    camera->OnRegisterSceneNode();
    // The last row carries the eye: a world point at z = 0 gets depth 0 + 10, its distance from
    // the eye at z = -10. The -1 in front mirrors world x.
    const f32 expected[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
    core::matrix4 view;
    view.setM(expected);
    expectMatrixNear(camera->getViewMatrix(), view);

    // A point in front is inside all six planes, one behind the eye is not.
    const SViewFrustum* frustum = camera->getViewFrustum();
    // The normals point out of the frustum, so a distance of zero or less means inside. Unit
    // length is what makes the result a true distance.
    for (const core::plane3df& plane : frustum->planes) {
        EXPECT_LE(plane.getDistanceTo(core::vector3df(0, 0, 100)), 0.0f);
        EXPECT_NEAR(plane.Normal.getLength(), 1.0f, 1e-5f);
    }
    // The near plane lies one unit before the eye, at z = -9, so this point is 11 units outside
    // it.
    EXPECT_GT(
        frustum->planes[SViewFrustum::VF_NEAR_PLANE].getDistanceTo(core::vector3df(0, 0, -20)),
        0.0f);
    // The box reaches from the eye itself, not from the near plane, to the far plane at -10 + 3000
    // = 2990.
    EXPECT_TRUE(frustum->boundingBox.isPointInside(core::vector3df(0, 0, 2000)));
    EXPECT_EQ(frustum->boundingBox.MinEdge.Z, -10.0f);
}

TEST_F(CameraTest, ATargetStraightAboveBendsTheUpVector)
{
    // The line of sight is parallel to the default up vector (0, 1, 0). Their cross product is
    // zero, so without a bent up vector the sideways axis would collapse or turn into NaN.
    CCameraSceneNode* camera = attached(core::vector3df(0, 0, 0), core::vector3df(0, 50, 0));
    camera->OnRegisterSceneNode();
    const core::matrix4& view = camera->getViewMatrix();
    f32 sum = 0;
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isfinite(view[i]));
        sum += std::fabs(view[i]);
    }
    // Elements 0, 4 and 8 are the sideways axis. The absolute components of a unit vector add up
    // to at least 1, those of a collapsed one to 0.
    EXPECT_GT(std::fabs(view[0]) + std::fabs(view[4]) + std::fabs(view[8]), 0.5f);
    EXPECT_GT(sum, 2.0f);
}

TEST_F(CameraTest, AnInvisibleCameraKeepsItsViewAndDoesNotRegister)
{
    CCameraSceneNode* camera = attached(core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    Manager->setActiveCamera(camera);
    test::TestSceneNode* child = new test::TestSceneNode("child");
    child->registersFor(ESNRP_SOLID);
    child->Log = &Driver->Log;
    camera->addChild(child);
    child->drop();
    Manager->drawAll();
    // A copy on purpose: a reference to the camera's own matrix would change with it, and the
    // comparison below could not fail.
    const core::matrix4 before = camera->getViewMatrix();

    camera->setVisible(false);
    // Would turn the view if it were rebuilt, so an unchanged matrix proves that the rebuild was
    // skipped. The records of the first frame are cleared so that just the second one counts.
    camera->setTarget(core::vector3df(100, 0, 0));
    child->Accepted.clear();
    Driver->Log.clear();
    Manager->drawAll();
    EXPECT_EQ(camera->getViewMatrix(), before);
    EXPECT_TRUE(child->Accepted.empty());
    EXPECT_EQ(std::count(Driver->Log.begin(), Driver->Log.end(), "view"), 0);
}

TEST_F(CameraTest, AnInactiveCameraRebuildsItsViewButIsNotDrawn)
{
    CCameraSceneNode* active = attached(core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    CCameraSceneNode* other = attached(core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    Manager->setActiveCamera(active);
    Manager->drawAll();
    // Registration reaches both cameras, but a single "view" entry shows that one of them was
    // loaded into the driver.
    EXPECT_FALSE(other->getViewMatrix().getDefinitelyIdentityMatrix());
    EXPECT_EQ(std::count(Driver->Log.begin(), Driver->Log.end(), "view"), 1);
}

TEST_F(CameraTest, EventsStopAtTheFirstAnimatorThatTakesThem)
{
    CCameraSceneNode* camera = attached(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    test::TestAnimator* animators[3];
    for (int i = 0; i < 3; ++i) {
        animators[i] = new test::TestAnimator();
        // The first animator declines events and the other two would absorb them, so the count of
        // the third tells whether the search stopped at the second.
        animators[i]->TakesEvents = i > 0;
        animators[i]->AbsorbsEvents = true;
        camera->addAnimator(animators[i]);
        animators[i]->drop();
    }
    SEvent event{};
    EXPECT_TRUE(camera->OnEvent(event));
    EXPECT_EQ(animators[0]->Events, 0);
    EXPECT_EQ(animators[1]->Events, 1);
    EXPECT_EQ(animators[2]->Events, 0);

    // With the receiver off the camera answers false without asking an animator: the second one's
    // count stays at 1.
    camera->setInputReceiverEnabled(false);
    EXPECT_FALSE(camera->OnEvent(event));
    EXPECT_EQ(animators[1]->Events, 1);
}

TEST_F(CameraTest, AttributesTakeTheAspectFromTheDriver)
{
    CCameraSceneNode* camera = attached(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    camera->setFOV(0.9f);
    camera->setTarget(core::vector3df(1, 2, 3));
    io::CAttributes attributes;
    camera->serializeAttributes(&attributes);
    EXPECT_EQ(attributes.getAttributeAsFloat("Fovy"), 0.9f);
    // A value that must not show up in the copy, whose aspect has to come from the driver's target
    // size instead.
    attributes.setAttribute("Aspect", 5.0f);

    // A height of 0 yields no ratio, so the copy stays at 4:3. With 512 x 256 further down it
    // becomes 2.
    Driver->TargetSize = core::dimension2d<s32>(512, 0);
    CCameraSceneNode* copy = attached(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    copy->deserializeAttributes(&attributes);
    EXPECT_EQ(copy->getAspectRatio(), DefaultAspect);
    EXPECT_EQ(copy->getFOV(), 0.9f);
    EXPECT_EQ(copy->getTarget(), core::vector3df(1, 2, 3));

    Driver->TargetSize = core::dimension2d<s32>(512, 256);
    copy->deserializeAttributes(&attributes);
    EXPECT_EQ(copy->getAspectRatio(), 2.0f);
}

TEST_F(CameraTest, AProjectionGivenAsIsIsLoadedUnchanged)
{
    // The turn would put element 5 in the place of element 0, so the 3 arriving unchanged shows
    // that a matrix passed with true is not turned.
    Driver->setOrientation3D(video::EOO_90);
    CCameraSceneNode* camera = attached(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    core::matrix4 projection;
    projection[0] = 3;
    camera->setProjectionMatrix(projection, true);
    Manager->setActiveCamera(camera);
    Manager->drawAll();
    EXPECT_EQ(Driver->getTransform(video::ETS_PROJECTION)[0], 3.0f);
}

TEST_F(CameraTest, AZeroProjectionLeavesThePlanesUnnormalisedButFinite)
{
    CCameraSceneNode* camera = attached(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    // Planes taken from this matrix have normals of length 0. Dividing by that length would fill
    // them with NaN, so they must stay as they are, and the box shrinks to the eye at the origin.
    f32 zeros[16] = {};
    core::matrix4 zero;
    zero.setM(zeros);
    camera->setProjectionMatrix(zero);
    camera->OnRegisterSceneNode();
    for (const core::plane3df& plane : camera->getViewFrustum()->planes) {
        EXPECT_EQ(plane.Normal, core::vector3df(0, 0, 0));
        EXPECT_TRUE(std::isfinite(plane.D));
    }
    const core::aabbox3df& box = camera->getBoundingBox();
    EXPECT_EQ(box, core::aabbox3df(0, 0, 0, 0, 0, 0));
}
