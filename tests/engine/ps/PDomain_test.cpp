/*
 * Checks the shapes that particles are born in: where their points fall, how a matrix places them
 * and how many random numbers one point costs. The count matters because a draw more or less
 * shifts every later number of the same generator. The tests sample each shape from a fixed seed
 * and ask within, or measure the distance, for the points; the loops use ASSERT to stop at the
 * first bad one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/ps/PDBox.h"
#include "engine/ps/PDCylinder.h"
#include "engine/ps/PDSphere.h"

using namespace viz;
using core::vector3df;

namespace
{

// Counts the draws a call takes.
template <class F> int drawsOf(F call)
{
    // Both generators start from the same seed, so stepping the second until the states meet
    // counts the draws; a call that takes none gives 0. The loop relies on the call leaving a
    // state that the sequence reaches.
    ps::PSRandom random;
    call(random);
    ps::PSRandom probe;
    int n = 0;
    while (probe.State != random.State) {
        probe.next();
        ++n;
    }
    return n;
}

} // namespace

TEST(PDomain, BoxesSpanTheirDimensionsAndKeepThemUnderRepeatedPlacing)
{
    ps::PDBox box(2.f, 4.f, 6.f);
    EXPECT_TRUE(box.within(vector3df(1.f, 2.f, 3.f)));
    EXPECT_FALSE(box.within(vector3df(1.01f, 0.f, 0.f)));
    ps::PSRandom random;
    for (int i = 0; i < 200; ++i) {
        const vector3df p = box.generate(random);
        ASSERT_TRUE(box.within(p)) << p.X << " " << p.Y << " " << p.Z;
    }
    EXPECT_EQ(drawsOf([&](ps::PSRandom& r) { box.generate(r); }), 3);

    core::matrix4 move;
    move.setTranslation(vector3df(10.f, 0.f, 0.f));
    box.transform(move);
    box.transform(move);
    // 10 minus the half width 1 is 9; moving the box again from where it stood would give 19.
    EXPECT_FLOAT_EQ(box.Min.X, 9.f) << "placed from the dimensions, not accumulated";
    EXPECT_FLOAT_EQ(box.Max.Z, 3.f);

    // Each axis is sorted by itself, so Y values of 5 and 2 become Min 2, Max 5 and Extent 3.
    const ps::PDBox corners(vector3df(1.f, 5.f, 0.f), vector3df(0.f, 2.f, 3.f));
    EXPECT_EQ(corners.Min, vector3df(0.f, 2.f, 0.f));
    EXPECT_EQ(corners.Max, vector3df(1.f, 5.f, 3.f));
    EXPECT_EQ(corners.Extent, vector3df(1.f, 3.f, 3.f));
    std::unique_ptr<ps::PDomain> copy(box.copy());
    EXPECT_EQ(copy->getType(), 0);
    EXPECT_EQ(static_cast<ps::PDBox*>(copy.get())->Min, box.Min);
}

TEST(PDomain, SpheresDrawRadiiBetweenTheirBoundsAndMoveOnlyTheirCentre)
{
    ps::PDSphere surface(vector3df(1.f, 1.f, 1.f), 3.f, 3.f);
    EXPECT_TRUE(surface.SurfaceOnly);
    ps::PSRandom random;
    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR((surface.generate(random) - vector3df(1.f, 1.f, 1.f)).getLength(), 3.f, 1e-4f);
    // Three draws per tried direction, no fourth for the radius.
    EXPECT_EQ(drawsOf([&](ps::PSRandom& r) { surface.generate(r); }) % 3, 0);

    ps::PDSphere shell(vector3df(0.f, 0.f, 0.f), 1.f, 2.f);
    EXPECT_FLOAT_EQ(shell.RadiusOut, 2.f);
    EXPECT_FLOAT_EQ(shell.RadiusIn, 1.f);
    // One draw for the radius follows the triples of the direction, hence the remainder 1.
    EXPECT_EQ(drawsOf([&](ps::PSRandom& r) { shell.generate(r); }) % 3, 1);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(shell.within(shell.generate(random)));

    core::matrix4 m;
    m.setScale(vector3df(5.f, 5.f, 5.f));
    m.setTranslation(vector3df(0.f, 7.f, 0.f));
    shell.transform(m);
    EXPECT_EQ(shell.Centre, vector3df(0.f, 7.f, 0.f));
    EXPECT_FLOAT_EQ(shell.RadiusOut, 2.f);
}

TEST(PDomain, CylindersStandAlongYAndFollowTheirPlacement)
{
    ps::PDCylinder cylinder(2.f, 1.f);
    EXPECT_EQ(cylinder.U, vector3df(1.f, 0.f, 0.f));
    EXPECT_EQ(cylinder.V, vector3df(0.f, 0.f, 1.f));
    core::matrix4 m;
    const vector3df t(3.f, -4.f, 5.f);
    m.setTranslation(t);
    cylinder.transform(m);
    ps::PSRandom random;
    for (int i = 0; i < 200; ++i) {
        // Taking the offset off leaves the cylinder's own axes, where height 2 means Y from -1 to
        // 1 and radius 1 bounds the disc in X and Z.
        const vector3df p = cylinder.generate(random) - t;
        ASSERT_GE(p.Y, -1.f);
        ASSERT_LE(p.Y, 1.f);
        ASSERT_LE(std::sqrt(p.X * p.X + p.Z * p.Z), 1.f + 1e-5f);
        ASSERT_TRUE(cylinder.within(p + t));
    }
    EXPECT_FALSE(cylinder.within(t + vector3df(0.f, 1.5f, 0.f)));
    EXPECT_EQ(drawsOf([&](ps::PSRandom& r) { cylinder.generate(r); }), 3);
}
