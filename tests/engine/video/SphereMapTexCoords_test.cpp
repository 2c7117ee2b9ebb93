#include <gtest/gtest.h>

#include "engine/video/SphereMapTexCoords.h"

using namespace viz;
using namespace viz::video;

namespace
{

const E_ORTHO_ORIENTATION Orientations[4] = {EOO_0, EOO_90, EOO_180, EOO_270};

} // namespace

TEST(SphereMapTexCoords, SimpleSphereMapFollowsTheNormalAndTheOrientation)
{
    const core::CMatrix4<f32> identity;
    const core::vector3d<f32> normals[2] = {{0, 0, 1}, {0.6f, 0, 0}};
    // (s, t) of the second normal by orientation; the first is always the centre.
    const f32 expected[4][2] = {{0.8f, 0.5f}, {0.5f, 0.2f}, {0.8f, 0.5f}, {0.5f, 0.8f}};
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        core::vector2d<f32> out[2];
        computeSimpleSphereMapTexCoords(identity, 0, 2, normals, sizeof(normals[0]), out,
                                        sizeof(out[0]), false, Orientations[o]);
        EXPECT_FLOAT_EQ(out[0].X, 0.5f);
        EXPECT_FLOAT_EQ(out[0].Y, 0.5f);
        EXPECT_FLOAT_EQ(out[1].X, expected[o][0]);
        EXPECT_FLOAT_EQ(out[1].Y, expected[o][1]);
    }

    // Normalised, the short normal reaches the sphere's edge.
    core::vector2d<f32> out[2];
    computeSimpleSphereMapTexCoords(identity, 1, 2, normals, sizeof(normals[0]), out,
                                    sizeof(out[0]), true, EOO_0);
    EXPECT_FLOAT_EQ(out[1].X, 1.f);

    // Any other orientation writes nothing.
    out[0] = core::vector2d<f32>(-1, -1);
    computeSimpleSphereMapTexCoords(identity, 0, 1, normals, sizeof(normals[0]), out,
                                    sizeof(out[0]), false, static_cast<E_ORTHO_ORIENTATION>(4));
    EXPECT_FLOAT_EQ(out[0].X, -1.f);
}

TEST(SphereMapTexCoords, SphereMapReflectsTheEyeVectorAboutTheNormal)
{
    // The eye looks down -z at (0, 0, -5); the normal leans towards +x, so
    // the reflection (0.96, 0, 0.28) lands at s = 0.5 + 0.96 × 0.3125.
    const core::vector3d<f32> positions[1] = {{0, 0, -5}};
    const core::vector3d<f32> normals[1] = {{0.6f, 0, 0.8f}};
    core::vector2d<f32> out[1];
    computeSphereMapTexCoords(core::CMatrix4<f32>(), nullptr, 0, 1, positions, sizeof(positions[0]),
                              normals, sizeof(normals[0]), out, sizeof(out[0]), EOO_0);
    EXPECT_NEAR(out[0].X, 0.8f, 1e-6f);
    EXPECT_NEAR(out[0].Y, 0.5f, 1e-6f);

    // A normal matrix normalises the turned normal: a scale changes nothing.
    core::CMatrix4<f32> scale;
    scale.setScale(core::vector3d<f32>(3, 3, 3));
    computeSphereMapTexCoords(core::CMatrix4<f32>(), &scale, 0, 1, positions, sizeof(positions[0]),
                              normals, sizeof(normals[0]), out, sizeof(out[0]), EOO_90);
    EXPECT_NEAR(out[0].X, 0.5f, 1e-6f);
    EXPECT_NEAR(out[0].Y, 0.2f, 1e-6f);
}
