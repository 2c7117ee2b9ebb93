/*
 * Checks the 4x4 matrix class against plain loops and results worked out by hand. Elements are
 * stored column by column: row r of column c is element 4 * c + r, and the translation sits in
 * elements 12 to 14. Much of it is about the flag that marks a matrix as surely identity, since a
 * product skips work for a flagged operand and a stale flag would give wrong results. The later
 * tests cover inverses, rotations, boxes, planes, projections, cameras and texture transforms.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/CMatrix4.h"

using namespace viz;
using namespace viz::core;

namespace
{

// Takes the values in storage order. Elements not listed stay zero, so an empty list gives the
// zero matrix; more than 16 values would run past the array.
matrix4 fromElements(std::initializer_list<f32> values)
{
    f32 m[16] = {};
    u32 i = 0;
    for (f32 v : values)
        m[i++] = v;
    matrix4 r(matrix4::EM4CONST_NOTHING);
    r.setM(m);
    return r;
}

// A general matrix: rotation, non-uniform scale, translation and a projective row.
matrix4 general()
{
    return fromElements({2, 1, 0, 0.5f, -1, 3, 1, 0, 0, 1, 4, 0.25f, 5, -2, 3, 1});
}

matrix4 zeros()
{
    return fromElements({});
}

// Determinant 1e-7: a tiny but regular scale.
matrix4 nearSingular()
{
    return fromElements({0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 1});
}

// A tolerance of zero asks for exact equality, which suits results that are copied and not
// computed. The identity flag is not compared; tests check it separately.
void expectElements(const matrix4& actual, const matrix4& expected, f32 tolerance = 0.0f)
{
    for (u32 i = 0; i < 16; ++i) {
        if (tolerance == 0.0f)
            EXPECT_EQ(actual[i], expected[i]) << "element " << i;
        else
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
    }
}

matrix4 transposeByHand(const matrix4& m)
{
    matrix4 t(matrix4::EM4CONST_NOTHING);
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c)
            t[4 * r + c] = m[4 * c + r];
    return t;
}

// Reference for the product: element (i, j) is row i of a times column j of b. The sum is kept in
// f64 and rounded once, so that its own error stays small beside the tolerances.
matrix4 productByHand(const matrix4& a, const matrix4& b)
{
    matrix4 r(matrix4::EM4CONST_NOTHING);
    for (u32 j = 0; j < 4; ++j)
        for (u32 i = 0; i < 4; ++i) {
            f64 sum = 0;
            for (u32 k = 0; k < 4; ++k)
                sum += static_cast<f64>(a[4 * k + i]) * b[4 * j + k];
            r[4 * j + i] = static_cast<f32>(sum);
        }
    return r;
}

// The default constructor gives the identity, so setting the translation is enough.
matrix4 translation(f32 x, f32 y, f32 z)
{
    matrix4 m;
    m.setTranslation(vector3df(x, y, z));
    return m;
}

} // namespace

TEST(Matrix4, IdentityMatrixIsFlaggedIdentity)
{
    EXPECT_TRUE(IdentityMatrix.getDefinitelyIdentityMatrix());
    expectElements(IdentityMatrix, fromElements({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(matrix4().getDefinitelyIdentityMatrix());
}

TEST(Matrix4, ConstructorModesCopyTransposeAndInvert)
{
    const matrix4 g = general();
    // The determinant of general() is -3.5; written over 14, the inverse has whole numerators.
    const f32 k = 1.0f / 14.0f;
    const matrix4 inverseOfG =
        fromElements({-33 * k, 35 * k, -26 * k, 23 * k, -8 * k, 14 * k, -8 * k, 6 * k, -9 * k,
                      7 * k, -2 * k, 5 * k, 176 * k, -168 * k, 120 * k, -104 * k});
    struct Case
    {
        const char* name;
        matrix4 source;
        matrix4::eConstructor mode;
        matrix4 expected;
        // Expected identity flag. It is carried over when the source is a flagged identity, and
        // stays clear when an inverse cannot be formed.
        bool flag;
    };
    // A source that cannot be inverted gives a zero matrix here, whereas getInverse leaves its
    // output alone.
    const Case cases[] = {
        {"copy", g, matrix4::EM4CONST_COPY, g, false},
        {"copy of identity", IdentityMatrix, matrix4::EM4CONST_COPY, IdentityMatrix, true},
        {"identity", g, matrix4::EM4CONST_IDENTITY, IdentityMatrix, true},
        {"transposed", g, matrix4::EM4CONST_TRANSPOSED, transposeByHand(g), false},
        {"transposed identity", IdentityMatrix, matrix4::EM4CONST_TRANSPOSED, IdentityMatrix, true},
        {"inverse", g, matrix4::EM4CONST_INVERSE, inverseOfG, false},
        {"inverse of identity", IdentityMatrix, matrix4::EM4CONST_INVERSE, IdentityMatrix, true},
        {"inverse of near singular", nearSingular(), matrix4::EM4CONST_INVERSE, zeros(), false},
        {"inverse of zeros", zeros(), matrix4::EM4CONST_INVERSE, zeros(), false},
        {"inverse transposed", g, matrix4::EM4CONST_INVERSE_TRANSPOSED, transposeByHand(inverseOfG),
         false},
        {"inverse transposed of identity", IdentityMatrix, matrix4::EM4CONST_INVERSE_TRANSPOSED,
         IdentityMatrix, true},
        {"inverse transposed of near singular", nearSingular(),
         matrix4::EM4CONST_INVERSE_TRANSPOSED, zeros(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const matrix4 m(c.source, c.mode);
        expectElements(m, c.expected, 1e-5f);
        EXPECT_EQ(m.getDefinitelyIdentityMatrix(), c.flag);
    }
    // This mode ignores the source, so not even a flagged identity passes its flag on.
    EXPECT_FALSE(matrix4(IdentityMatrix, matrix4::EM4CONST_NOTHING).getDefinitelyIdentityMatrix());
}

TEST(Matrix4, InverseTimesMatrixIsIdentity)
{
    matrix4 rotated;
    rotated.setRotationDegrees(vector3df(30, -70, 125));
    rotated.setTranslation(vector3df(4, -5, 6));
    matrix4 perspective;
    // The field of view is 72 degrees in radians. This matrix adds a case whose last row is not 0,
    // 0, 0, 1.
    perspective.buildProjectionMatrixPerspectiveFovLH(1.2566371f, 320.0f / 480.0f, 1, 3000);

    for (const matrix4& m : {general(), rotated, perspective}) {
        matrix4 inv(matrix4::EM4CONST_NOTHING);
        ASSERT_TRUE(m.getInverse(inv));
        // Multiplied by hand, so a fault in the class's own product cannot hide one in the
        // inverse.
        expectElements(productByHand(m, inv),
                       fromElements({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 1e-5f);
        EXPECT_FALSE(inv.getDefinitelyIdentityMatrix());
    }
}

TEST(Matrix4, GetInverseOfNearSingularMatrixLeavesOutputUntouched)
{
    matrix4 out = general();
    EXPECT_FALSE(nearSingular().getInverse(out));
    expectElements(out, general());
    EXPECT_FALSE(out.getDefinitelyIdentityMatrix());

    // The output starts as a flagged identity and must keep its flag too when the inversion fails.
    matrix4 flaggedOut;
    EXPECT_FALSE(zeros().getInverse(flaggedOut));
    EXPECT_TRUE(flaggedOut.getDefinitelyIdentityMatrix());

    // Just above the threshold the matrix still inverts.
    const matrix4 invertible =
        fromElements({0.02f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1});
    // The determinant is 0.02 * 0.01 * 0.01 = 2e-6, twenty times that of nearSingular(), and the
    // first element of the inverse is 1 / 0.02 = 50.
    EXPECT_TRUE(invertible.getInverse(out));
    EXPECT_FLOAT_EQ(out[0], 50.0f);

    matrix4 m = nearSingular();
    // The in-place form reports failure in the same way and leaves the matrix as it was.
    EXPECT_FALSE(m.makeInverse());
    expectElements(m, nearSingular());
}

TEST(Matrix4, ProductWithFlaggedIdentityIsTheOtherOperand)
{
    const matrix4 b = general();
    const matrix4 flagged;

    matrix4 left = flagged;
    // The left side takes over b and must lose its flag with it, or later products would treat it
    // as identity.
    left *= b;
    expectElements(left, b);
    EXPECT_FALSE(left.getDefinitelyIdentityMatrix());

    matrix4 right = b;
    right *= flagged;
    expectElements(right, b);

    expectElements(flagged * b, b);
    expectElements(b * flagged, b);

    // Both flagged: the result keeps the flag.
    matrix4 both;
    both *= IdentityMatrix;
    EXPECT_TRUE(both.getDefinitelyIdentityMatrix());
}

TEST(Matrix4, ProductFollowsTheElementFormula)
{
    const matrix4 a = general();
    // Neither operand has a simple form, so a swapped index or order would show. It does no harm
    // that b is itself made with the operator, since the expected product uses the same b.
    const matrix4 b =
        transposeByHand(general()) * fromElements({1, 2, 0, 0, 0, 1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1});
    const matrix4 expected = productByHand(a, b);
    expectElements(a * b, expected, 1e-4f);

    matrix4 inPlace = a;
    inPlace *= b;
    expectElements(inPlace, expected, 1e-4f);
    EXPECT_FALSE(inPlace.getDefinitelyIdentityMatrix());

    // Multiplying by itself reads the old value throughout.
    matrix4 square = a;
    square *= square;
    expectElements(square, productByHand(a, a), 1e-4f);
}

TEST(Matrix4, ProductAppliesTheRightOperandFirst)
{
    matrix4 scale;
    scale.setScale(2.0f);
    vector3df p(1, 1, 1);
    (translation(1, 2, 3) * scale).transformVect(p);
    // Scaling comes first: (1, 1, 1) becomes (2, 2, 2) and then moves to (3, 4, 5). In the other
    // order the point moves to (2, 3, 4) and doubles to (4, 6, 8).
    EXPECT_EQ(p, vector3df(3, 4, 5));

    p.set(1, 1, 1);
    (scale * translation(1, 2, 3)).transformVect(p);
    EXPECT_EQ(p, vector3df(4, 6, 8));
}

TEST(Matrix4, UnflaggedIdentityStillMultiplies)
{
    matrix4 unflagged;
    // The elements are still those of the identity, but the product may no longer take the short
    // cut. isIdentity looks at the elements and not at the flag alone.
    unflagged.setDefinitelyIdentityMatrix(false);
    EXPECT_TRUE(unflagged.isIdentity());
    matrix4 m = unflagged;
    m *= general();
    expectElements(m, general());
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
}

TEST(Matrix4, WritingElementsClearsTheIdentityFlag)
{
    matrix4 a;
    // Access through a non-const reference has to clear the flag at once, because the matrix
    // cannot see what is written through it later. The call operator and pointer() follow the same
    // rule.
    a[12] = 5;
    EXPECT_FALSE(a.getDefinitelyIdentityMatrix());
    matrix4 b;
    // The arguments are row and column, so (0, 3) is element 12, the X translation.
    b(0, 3) = 5;
    EXPECT_FALSE(b.getDefinitelyIdentityMatrix());
    EXPECT_EQ(b[12], 5.0f);
    matrix4 c;
    c.setTranslation(vector3df(0, 0, 1));
    EXPECT_FALSE(c.getDefinitelyIdentityMatrix());
    matrix4 d;
    d.pointer()[0] = 2;
    EXPECT_FALSE(d.getDefinitelyIdentityMatrix());

    // A stale flag would make this product skip the translation.
    vector3df p;
    (a * translation(1, 0, 0)).transformVect(p);
    // The right operand moves the point to x = 1 first, and then a adds its 5.
    EXPECT_EQ(p, vector3df(6, 0, 0));
}

TEST(Matrix4, TransposeSwapsRowsAndColumns)
{
    const matrix4 t = general().getTransposed();
    expectElements(t, transposeByHand(general()));
    expectElements(t.getTransposed(), general());
    EXPECT_EQ(t(1, 0), general()(0, 1));
}

TEST(Matrix4, RotationDegreesRoundTrip)
{
    // The angles about Y stay below 90 degrees. At 90 the X and Z turns share an axis and the
    // three angles can no longer be told apart.
    const vector3df cases[] = {{30, 40, 50}, {0, 0, 90}, {350, 10, 200}, {0, 89, 0}};
    for (const vector3df& angles : cases) {
        matrix4 m;
        m.setRotationDegrees(angles);
        EXPECT_TRUE(m.getRotationDegrees().equals(angles, 0.01f))
            << angles.X << " " << angles.Y << " " << angles.Z;
    }
    matrix4 negative;
    negative.setRotationDegrees(vector3df(-30, 0, 0));
    // Angles are returned from 0 up to 360, so -30 comes back as 330.
    EXPECT_TRUE(negative.getRotationDegrees().equals(vector3df(330, 0, 0), 0.01f));
}

TEST(Matrix4, RotationTurnsXBeforeYBeforeZ)
{
    matrix4 m;
    m.setRotationDegrees(vector3df(90, 0, 90));
    vector3df v(0, 1, 0);
    m.rotateVect(v); // X turn: y -> z; Z turn leaves z.
    EXPECT_TRUE(v.equals(vector3df(0, 0, 1), 1e-6f));
    v.set(1, 0, 0);
    m.rotateVect(v); // X turn leaves x; Z turn: x -> y.
    EXPECT_TRUE(v.equals(vector3df(0, 1, 0), 1e-6f));
    // Undoes the whole rotation and brings the vector back to the X axis.
    m.inverseRotateVect(v);
    EXPECT_TRUE(v.equals(vector3df(1, 0, 0), 1e-6f));
}

TEST(Matrix4, ScaleIsReadUnderRotation)
{
    matrix4 m;
    m.setScale(vector3df(2, 3, 4));
    matrix4 r;
    r.setRotationDegrees(vector3df(10, 20, 30));
    // With the scale applied first, the columns of the product are rotated axes of lengths 2, 3
    // and 4, so the scale can be read from them. In the order m * r the column lengths would
    // differ.
    EXPECT_TRUE((r * m).getScale().equals(vector3df(2, 3, 4), 1e-5f));
}

TEST(Matrix4, TransformBoxGivesTheBoundsOfTheMappedBox)
{
    matrix4 m;
    m.setRotationDegrees(vector3df(0, 0, 90));
    m.setTranslation(vector3df(10, 0, 0));
    aabbox3df box(0, 0, 0, 1, 2, 3);
    m.transformBox(box);
    // The turn maps (x, y) to (-y, x), so X runs from -2 to 0 and, moved by 10, from 8 to 10. The
    // corners change places, which is why the edges must be sorted anew.
    EXPECT_TRUE(box.MinEdge.equals(vector3df(8, 0, 0), 1e-5f));
    EXPECT_TRUE(box.MaxEdge.equals(vector3df(10, 1, 3), 1e-5f));
}

TEST(Matrix4, TransformPlaneKeepsNormalPerpendicularUnderScale)
{
    plane3df plane(vector3df(1, 0, 0), vector3df(1, 1, 0)); // x + y = 1
    plane.Normal.normalize();
    // The distance D depends on the normal's length and must be computed again after normalizing.
    plane.recalculateD(vector3df(1, 0, 0));
    matrix4 m;
    m.setScale(vector3df(2, 1, 1));
    m.setTranslation(vector3df(0, 0, 5));
    m.transformPlane(plane);
    // Doubling X turns x + y = 1 into x / 2 + y = 1, which contains (2, 0) and (0, 1). A normal
    // scaled like a point would lean towards (2, 1) and miss them; the right direction is (1, 2).
    EXPECT_NEAR(plane.getDistanceTo(vector3df(2, 0, 5)), 0.0f, 1e-6f);
    EXPECT_NEAR(plane.getDistanceTo(vector3df(0, 1, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(plane.Normal.getLength(), 1.0f, 1e-6f);
    // The point lies beyond the plane before and after, so the normal must not have flipped.
    EXPECT_GT(plane.getDistanceTo(vector3df(5, 5, 0)), 0.0f);
}

TEST(Matrix4, ProjectionsMapNearAndFarToDepthZeroAndOne)
{
    matrix4 lh;
    lh.buildProjectionMatrixPerspectiveFovLH(HALF_PI, 1.0f, 1.0f, 100.0f);
    matrix4 rh;
    rh.buildProjectionMatrixPerspectiveFovRH(HALF_PI, 1.0f, 1.0f, 100.0f);
    matrix4 olh;
    olh.buildProjectionMatrixOrthoLH(10, 10, 1, 100);
    matrix4 orh;
    orh.buildProjectionMatrixOrthoRH(10, 10, 1, 100);
    struct Case
    {
        const matrix4* m;
        f32 nearZ;
        f32 farZ;
    };
    // The right-handed forms look along negative Z, so their near and far planes lie at -1 and
    // -100.
    for (const Case& c :
         {Case{&lh, 1, 100}, Case{&rh, -1, -100}, Case{&olh, 1, 100}, Case{&orh, -1, -100}}) {
        f32 clip[4];
        c.m->transformVect(clip, vector3df(0, 0, c.nearZ));
        // The depth is valid after the division by the fourth component, which grows with distance
        // for the perspective matrices.
        EXPECT_NEAR(clip[2] / clip[3], 0.0f, 1e-6f);
        c.m->transformVect(clip, vector3df(0, 0, c.farZ));
        EXPECT_NEAR(clip[2] / clip[3], 1.0f, 1e-5f);
    }
    // A 90° field of view puts the point at 45° on the edge of the picture.
    f32 clip[4];
    lh.transformVect(clip, vector3df(10, 0, 10));
    EXPECT_NEAR(clip[0] / clip[3], 1.0f, 1e-6f);
}

TEST(Matrix4, LookAtPutsTheTargetOnTheViewAxis)
{
    const vector3df eye(1, 2, 3);
    const vector3df target(4, 6, 3);
    matrix4 lh;
    lh.buildCameraLookAtMatrixLH(eye, target, vector3df(0, 0, 1));
    matrix4 rh;
    rh.buildCameraLookAtMatrixRH(eye, target, vector3df(0, 0, 1));

    vector3df p;
    lh.transformVect(p, target);
    // The target is (3, 4, 0) away from the eye, a distance of 5. It lies at +5 on the left-handed
    // view axis and at -5 on the right-handed one.
    EXPECT_TRUE(p.equals(vector3df(0, 0, 5), 1e-5f));
    rh.transformVect(p, target);
    EXPECT_TRUE(p.equals(vector3df(0, 0, -5), 1e-5f));
    // The view direction is level and Z is up, so a point one unit above the eye lands at (0, 1,
    // 0).
    lh.transformVect(p, eye + vector3df(0, 0, 1));
    EXPECT_TRUE(p.equals(vector3df(0, 1, 0), 1e-5f));
}

TEST(Matrix4, TextureTransformsMapCoordinates)
{
    // Texture transforms work in two dimensions and keep their translation in elements 8 and 9,
    // not in 12 and 13, so the coordinates are mapped by hand.
    auto map = [](const matrix4& t, f32 u, f32 v) {
        return vector2df(t[0] * u + t[4] * v + t[8], t[1] * u + t[5] * v + t[9]);
    };
    matrix4 rotation;
    rotation.setTextureRotationCenter(HALF_PI);
    EXPECT_TRUE(map(rotation, 0.5f, 0.5f).equals(vector2df(0.5f, 0.5f), 1e-6f));
    EXPECT_TRUE(map(rotation, 1.0f, 0.5f).equals(vector2df(0.5f, 1.0f), 1e-6f));

    matrix4 scale;
    scale.setTextureScaleCenter(2, 4);
    EXPECT_TRUE(map(scale, 0.5f, 0.5f).equals(vector2df(0.5f, 0.5f), 1e-6f));
    // The offset from the centre (0.5, 0.5) is scaled by 2 and 4, which gives 0.5 + 1 and 0.5 + 2.
    EXPECT_TRUE(map(scale, 1.0f, 1.0f).equals(vector2df(1.5f, 2.5f), 1e-6f));

    matrix4 full;
    // Unlike setTextureScaleCenter, the scale here works from the origin, after the turn about the
    // given centre.
    full.buildTextureTransform(HALF_PI, vector2df(0.5f, 0.5f), vector2df(0.25f, 0.5f),
                               vector2df(2, 3));
    // (1, 0.5) turns to (0.5, 1) about the centre, scales to (1, 3), moves to (1.25, 3.5).
    EXPECT_TRUE(map(full, 1.0f, 0.5f).equals(vector2df(1.25f, 3.5f), 1e-6f));

    matrix4 moved;
    moved.setTextureTranslate(0.25f, 0.75f);
    // Setting the scale must keep the translation set before: 1 * 2 + 0.25 is 2.25, and 1 * 2 +
    // 0.75 is 2.75.
    moved.setTextureScale(2, 2);
    EXPECT_TRUE(map(moved, 1, 1).equals(vector2df(2.25f, 2.75f)));
    EXPECT_FALSE(moved.getDefinitelyIdentityMatrix());
}

TEST(Matrix4, HomogeneousProductMatchesPointTransform)
{
    const matrix4 g = general();
    // The fourth component is 1, as for a point, so that the translation counts. The array is
    // overwritten with the product, and both ways give (5, 8, 17, 2.25).
    f32 v[4] = {1, 2, 3, 1};
    g.multiplyWith1x4Matrix(v);
    f32 expected[4];
    g.transformVect(expected, vector3df(1, 2, 3));
    for (u32 i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(v[i], expected[i]);
}

TEST(Matrix4, EqualityComparesElementsUnlessBothAreFlagged)
{
    matrix4 a;
    matrix4 b;
    // With one flag cleared the comparison has to look at the elements, and these are still equal.
    b.setDefinitelyIdentityMatrix(false);
    EXPECT_TRUE(a == b);
    // The comparison has no tolerance: a difference of 1e-9 is enough to make the matrices
    // unequal.
    b[1] = 1e-9f;
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(general() == general());
}
