/*
 * Checks an animator that leads a node along a closed row of points at a speed given in points per
 * second. Elapsed time times speed gives the number of points passed; its whole part, taken modulo
 * the point count, picks the segment, and the rest the place in it. The tests cover two points,
 * very large counts, negative speed, and lists of one or no point. The last one follows the points
 * through attributes and a clone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/CAttributes.h"
#include "engine/scene/CSceneNodeAnimatorFollowSpline.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestSceneNode;

namespace
{

core::vector3df splinePositionAt(ISceneNodeAnimator* animator, u32 now)
{
    Ref<TestSceneNode> node(new TestSceneNode());
    // Not a point of any list used here, so it tells a node left alone from one that was placed.
    node->setPosition(core::vector3df(-7, -7, -7));
    animator->animateNode(node.get(), now);
    return node->getPosition();
}

// Builds the engine's array type from a braced list, keeping the order that decides the path.
core::array<core::vector3df> pointsOf(std::initializer_list<core::vector3df> list)
{
    core::array<core::vector3df> points;
    for (const core::vector3df& p : list)
        points.push_back(p);
    return points;
}

} // namespace

TEST(FollowSplineAnimator, TwoPointsAreFlownThereAndBackEverySecond)
{
    const core::vector3df a(0, 0, 0);
    const core::vector3df b(10, 5, 10);
    // At one point a second the node is half way after 500 ms. After b the row closes, so 2000 ms
    // bring it back to a.
    Ref<CSceneNodeAnimatorFollowSpline> spline(
        new CSceneNodeAnimatorFollowSpline(0, pointsOf({a, b}), 1.0f, 0.5f));
    EXPECT_EQ(spline->getType(), ESNAT_FOLLOW_SPLINE);
    EXPECT_EQ(splinePositionAt(spline.get(), 0), a);
    EXPECT_EQ(splinePositionAt(spline.get(), 500), core::vector3df(5, 2.5f, 5));
    EXPECT_EQ(splinePositionAt(spline.get(), 1000), b);
    EXPECT_EQ(splinePositionAt(spline.get(), 2000), a);
}

TEST(FollowSplineAnimator, TheSegmentOfAnyTimeAndSpeedIsFound)
{
    const core::array<core::vector3df> points =
        pointsOf({core::vector3df(1, 0, 0), core::vector3df(2, 0, 0), core::vector3df(3, 0, 0)});
    // Three billion ms at 1000 points a second pass far more points than a
    // 32-bit index holds; past 2^24 every float is whole, so the node sits on
    // the point the whole count leaves by 3.
    Ref<CSceneNodeAnimatorFollowSpline> fast(
        new CSceneNodeAnimatorFollowSpline(0, points, 1000.0f, 0.5f));
    // These times are multiples of 256, which a float still holds exactly in this range. The
    // conversion to f32 therefore loses nothing.
    for (u32 now : {3000000000u, 3000000256u, 4294967040u}) {
        // Worked out in f32 as well, because the product may be rounded and a neighbouring float
        // would leave another remainder by 3.
        const f32 passed = static_cast<f32>(now) * 1000.0f * 0.001f;
        // 64 bits are needed: the counts are beyond a signed 32-bit number, and rounding up from
        // the largest could reach 2^32.
        const u64 whole = static_cast<u64>(passed);
        EXPECT_EQ(splinePositionAt(fast.get(), now), points[static_cast<u32>(whole % 3)]) << now;
    }

    // Backwards, the points are passed in reverse order.
    Ref<CSceneNodeAnimatorFollowSpline> back(
        new CSceneNodeAnimatorFollowSpline(0, points, -1.0f, 0.5f));
    // One point back from the first wraps round to the last, so the index must not turn negative.
    EXPECT_EQ(splinePositionAt(back.get(), 1000), points[2]);
    EXPECT_EQ(splinePositionAt(back.get(), 2000), points[1]);
}

TEST(FollowSplineAnimator, OnePointHoldsTheNodeAndNoPointLeavesIt)
{
    Ref<CSceneNodeAnimatorFollowSpline> one(
        new CSceneNodeAnimatorFollowSpline(0, pointsOf({core::vector3df(4, 5, 6)})));
    // With a single point there is no segment to move on, and the time makes no difference.
    EXPECT_EQ(splinePositionAt(one.get(), 1234), core::vector3df(4, 5, 6));

    Ref<CSceneNodeAnimatorFollowSpline> none(
        new CSceneNodeAnimatorFollowSpline(0, core::array<core::vector3df>()));
    // With no points the node keeps the position it had before.
    EXPECT_EQ(splinePositionAt(none.get(), 1234), core::vector3df(-7, -7, -7));
    none->animateNode(nullptr, 0);
}

TEST(FollowSplineAnimator, AnEditorsEmptyPointIsWrittenAndDroppedAgain)
{
    const core::array<core::vector3df> points =
        pointsOf({core::vector3df(1, 0, 0), core::vector3df(2, 0, 0), core::vector3df(3, 0, 0)});
    Ref<CSceneNodeAnimatorFollowSpline> spline(
        new CSceneNodeAnimatorFollowSpline(0, points, 2.0f, 0.25f));

    io::SAttributeReadWriteOptions editor;
    // This flag value makes the write count as one for an editor, which adds an empty point at the
    // end.
    editor.Flags = 2;
    Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
    spline->serializeAttributes(attributes.get(), &editor);
    // Speed, tightness, the three points and the empty one.
    ASSERT_EQ(attributes->getAttributeCount(), 6u);
    EXPECT_STREQ(attributes->getAttributeName(0), "Speed");
    EXPECT_STREQ(attributes->getAttributeName(1), "Tightness");
    EXPECT_STREQ(attributes->getAttributeName(5), "Point4");
    EXPECT_EQ(attributes->getAttributeAsVector3d("Point4"), core::vector3df(0, 0, 0));

    // Read back by an editor: three points, so two seconds at speed 2 is at
    // the second point.
    Ref<CSceneNodeAnimatorFollowSpline> editorCopy(
        new CSceneNodeAnimatorFollowSpline(0, core::array<core::vector3df>()));
    editorCopy->deserializeAttributes(attributes.get(), &editor);
    // At speed 2 one point is passed in 500 ms. The copy was made with no speed given, so the
    // speed came from the attributes too.
    EXPECT_EQ(splinePositionAt(editorCopy.get(), 500), points[1]);
    // Three points are passed in 1500 ms. With the empty point dropped the row has three and is
    // back at its first.
    EXPECT_EQ(splinePositionAt(editorCopy.get(), 1500), points[0]);

    // Read back plainly: four points, the last at the origin.
    Ref<CSceneNodeAnimatorFollowSpline> plainCopy(
        new CSceneNodeAnimatorFollowSpline(0, core::array<core::vector3df>()));
    plainCopy->deserializeAttributes(attributes.get());
    // The same three points passed now lead to the fourth, the empty one, which a plain read
    // keeps.
    EXPECT_EQ(splinePositionAt(plainCopy.get(), 1500), core::vector3df(0, 0, 0));

    Ref<ISceneNodeAnimator> clone(spline->createClone());
    // Being at the second point after 500 ms shows that the clone has the speed of 2 along with
    // the points.
    EXPECT_EQ(splinePositionAt(clone.get(), 500), points[1]);
}
