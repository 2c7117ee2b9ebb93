/*
 * Tests quaternions through known half-angle values, round trips and agreement with matrix4. Three
 * helpers do the comparing: one by component, one by rotation regardless of sign, and one by
 * matrix element. Which one fits depends on whether the operation under test may return q or −q,
 * since both describe the same rotation. Angles are in radians throughout.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/quaternion.h"

using namespace viz;
using namespace viz::core;

namespace
{

// Compares component by component, so q and −q count as different here. A tolerance of 0, the
// default, asks for exact equality.
void expectQuaternion(const quaternion& q, f32 x, f32 y, f32 z, f32 w, f32 tolerance = 0.0f)
{
    if (tolerance == 0.0f) {
        EXPECT_EQ(q.X, x);
        EXPECT_EQ(q.Y, y);
        EXPECT_EQ(q.Z, z);
        EXPECT_EQ(q.W, w);
        return;
    }
    EXPECT_NEAR(q.X, x, tolerance);
    EXPECT_NEAR(q.Y, y, tolerance);
    EXPECT_NEAR(q.Z, z, tolerance);
    EXPECT_NEAR(q.W, w, tolerance);
}

// q and −q stand for the same rotation.
void expectSameRotation(const quaternion& a, const quaternion& b)
{
    // For unit quaternions the absolute dot product is the cosine of half the angle between the
    // two rotations, so 1 means equal; both inputs must have unit length. The cosine is flat near
    // 1: a tolerance of 1e-6 still admits a difference of nearly 0.003 radians.
    EXPECT_NEAR(std::fabs(a.dotProduct(b)), 1.0f, 1e-6f)
        << a.X << " " << a.Y << " " << a.Z << " " << a.W;
}

void expectMatrixNear(const matrix4& a, const matrix4& b)
{
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-6f) << "element " << i;
}

} // namespace

TEST(Quaternion, RotationFromToHandlesEqualOppositeAndZeroDirections)
{
    // The float nearest to a quarter turn does not have a cosine of exactly 0. Computing the same
    // small remainder here lets the opposite cases be compared exactly.
    const f32 halfTurnW = std::cos(1.5707964f);
    // Both the sine and the cosine of 45 degrees, half of the quarter turn between perpendicular
    // directions.
    const f32 r = 1.0f / std::sqrt(2.0f);
    struct Case
    {
        vector3df from;
        vector3df to;
        f32 x, y, z, w;
        f32 tolerance;
    };
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 0, 0, 0, 1, 0},
        {{0, 2, 0}, {0, 5, 0}, 0, 0, 0, 1, 0},
        // Opposite: from × (1, 0, 0) is zero, so the axis is from × (0, 1, 0) = (0, 0, 1).
        {{1, 0, 0}, {-1, 0, 0}, 0, 0, 1, halfTurnW, 0},
        // Opposite: from × (1, 0, 0) = (0, 0, -1) is used.
        {{0, 3, 0}, {0, -1, 0}, 0, 0, -1, halfTurnW, 0},
        {{1, 0, 0}, {0, 4, 0}, 0, 0, r, r, 1e-6f},
        // A zero direction is left as it is; the result is not normalised.
        {{0, 0, 0}, {0, 1, 0}, 0, 0, 0, r, 1e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.X << "," << c.from.Y << "," << c.from.Z << " -> "
                                        << c.to.X << "," << c.to.Y << "," << c.to.Z);
        // Starting from values that fit no row shows that all four components get overwritten.
        quaternion q(5, 6, 7, 8);
        q.rotationFromTo(c.from, c.to);
        expectQuaternion(q, c.x, c.y, c.z, c.w, c.tolerance);
    }
}

TEST(Quaternion, EulerAnglesBuildTheNormalisedHalfAngleForm)
{
    // Half of 90 degrees is 45, whose sine and cosine are both about 0.7071; they land in Y and W.
    const quaternion q(0.0f, 90.0f * DEGTORAD, 0.0f);
    expectQuaternion(q, 0, 0.7071068f, 0, 0.7071068f, 1e-7f);
    expectQuaternion(quaternion(0, 0, 0), 0, 0, 0, 1);

    // The angles all stay below a quarter turn in size. Within that range a rotation has one set
    // of Euler angles, so the way back must give the same three numbers.
    const vector3df angles(0.3f, -0.5f, 1.2f);
    vector3df back;
    quaternion(angles).toEuler(back);
    EXPECT_TRUE(back.equals(angles, 1e-5f));
}

TEST(Quaternion, MatrixIsTheTransposeOfTheEulerRotationMatrix)
{
    const vector3df angles(0.3f, -0.5f, 1.2f);
    matrix4 euler;
    euler.setRotationRadians(angles);
    const matrix4 m = quaternion(angles).getMatrix();
    // The transpose of a rotation matrix is its inverse, so the two classes turn in opposite
    // senses for the same angles. Code that mixes them has to transpose one side.
    expectMatrixNear(m, euler.getTransposed());
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
}

TEST(Quaternion, MatrixConversionRoundTripsThroughEveryBranch)
{
    // A half turn about Y has trace -1 and takes the Y branch.
    const matrix4 halfTurnY = [] {
        // Since 4W² = 1 + trace, W is 0 for this matrix, and the other components cannot be found
        // by dividing by W.
        matrix4 m;
        m[0] = -1;
        m[10] = -1;
        return m;
    }();
    expectQuaternion(quaternion(halfTurnY), 0, 1, 0, 0);

    vector3df axis(1, 2, 3);
    axis.normalize();
    // The trace of a rotation is 1 + 2cos(angle). At 3 radians that is about -0.98 and at 2.5
    // about -0.6, so the last four rows all avoid the positive-trace branch. In the mixed axis Z
    // is the largest component.
    const quaternion cases[] = {
        quaternion(0.1f, 0.2f, 0.3f),                         // positive trace
        quaternion().fromAngleAxis(3.0f, vector3df(1, 0, 0)), // X dominant
        quaternion().fromAngleAxis(3.0f, vector3df(0, 1, 0)), // Y dominant
        quaternion().fromAngleAxis(3.0f, vector3df(0, 0, 1)), // Z dominant
        quaternion().fromAngleAxis(2.5f, axis),
    };
    for (const quaternion& q : cases)
        expectSameRotation(quaternion(q.getMatrix()), q);
}

TEST(Quaternion, ProductMatchesTheMatrixProduct)
{
    const quaternion a(0.3f, -0.2f, 0.9f);
    const quaternion b = quaternion().fromAngleAxis(1.1f, vector3df(0, 0.6f, 0.8f));
    // The factors keep their order on both sides. Rotations do not commute in general, so swapping
    // them in either product would break the match.
    expectMatrixNear((a * b).getMatrix(), a.getMatrix() * b.getMatrix());
    quaternion c = a;
    c *= b;
    expectSameRotation(c, a * b);
}

TEST(Quaternion, SlerpFollowsTheArc)
{
    const quaternion start;
    const quaternion end = quaternion().fromAngleAxis(HALF_PI, vector3df(0, 0, 1));
    quaternion q;
    // The result is written into q and also returned, so the call can be passed straight to a
    // helper.
    expectQuaternion(q.slerp(start, end, 0.0f), start.X, start.Y, start.Z, start.W, 1e-6f);
    expectQuaternion(q.slerp(start, end, 1.0f), end.X, end.Y, end.Z, end.W, 1e-6f);
    expectSameRotation(q.slerp(start, end, 0.5f),
                       quaternion().fromAngleAxis(HALF_PI / 2, vector3df(0, 0, 1)));

    // Nearly parallel: a straight blend.
    const quaternion near = quaternion().fromAngleAxis(0.01f, vector3df(1, 0, 0));
    q.slerp(start, near, 0.5f);
    // The blend is not renormalised. Its W is about 1 − 6.25e-6, while the true arc would give
    // about 1 − 3.1e-6, so the tolerance of 1e-7 tells the two apart.
    expectQuaternion(q, near.X / 2, 0, 0, (1 + near.W) / 2, 1e-7f);

    // Opposite: the path leaves along a perpendicular and stays of unit length.
    const quaternion opposite(0, 0, 0, -1);
    q.slerp(start, opposite, 0.5f);
    EXPECT_NEAR(q.dotProduct(q), 1.0f, 1e-6f);
    // The dot product with the start falls from 1 to -1 along the path, so halfway it must be 0.
    EXPECT_NEAR(q.dotProduct(start), 0.0f, 1e-6f);
}

TEST(Quaternion, AngleAxisRoundTrip)
{
    vector3df axis(1, -2, 2);
    axis.normalize();
    f32 angle = 0;
    vector3df back;
    quaternion().fromAngleAxis(2.0f, axis).toAngleAxis(angle, back);
    EXPECT_NEAR(angle, 2.0f, 1e-6f);
    EXPECT_TRUE(back.equals(axis, 1e-6f));

    // The identity turns by nothing and so has no axis of its own; Y is the fixed answer, with
    // angle 0.
    quaternion().toAngleAxis(angle, back);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(back, vector3df(0, 1, 0));
}

TEST(Quaternion, NormalizeLeavesUnitAndZeroQuaternionsAlone)
{
    quaternion zero(0, 0, 0, 0);
    // Dividing by a length of 0 would fill the components with NaN.
    zero.normalize();
    expectQuaternion(zero, 0, 0, 0, 0);

    // The length is 5, from 9 + 16 = 25, which gives 3/5 and 4/5.
    quaternion q(0, 3, 0, 4);
    q.normalize();
    expectQuaternion(q, 0, 0.6f, 0, 0.8f, 1e-7f);
}
