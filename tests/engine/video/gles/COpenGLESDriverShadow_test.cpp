/*
 * Draws a stencil shadow volume and the shadow quad through the driver, then reads GL state and
 * pixels back. Tests that need a stencil buffer go through useStencil, which leaves a fresh driver
 * inside an open scene. The volume raises the stencil over the triangle, and the quad then shades
 * where it is raised. GL state is set to unusual values beforehand, so the checks can tell a
 * restored value from a reset one.
 */
#include <gtest/gtest.h>

#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLDrawTest.h"

using namespace viz;
using namespace viz::video;

namespace
{

class OpenGLESDriverShadow : public test::GLDrawTest
{
protected:
    // Replaces the driver, so call it before setting any GL state the test relies on. The scene is
    // still open on return.
    void useStencil()
    {
        SViriroreCreationParameters params;
        params.StencilBuffer = true;
        recreateDriver(params);
        Driver->beginScene();
        // glClear writes the values set here. Depth 1 is the far end, so nothing hides the volume.
        platform::gl.glClearStencil(0);
        platform::gl.glClearDepthf(1.f);
        platform::gl.glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A counter-clockwise triangle over the left half of the screen.
    const core::vector3d<f32> Volume[3] = {core::vector3d<f32>(-1, -1, 0),
                                           core::vector3d<f32>(0, -1, 0),
                                           core::vector3d<f32>(-1, 1, 0)};
};

// Expected where the stencil keeps the quad out: alpha stays 0, while a shaded pixel reads 255.
const test::SPixel ShadowBlack{0, 0, 0, 0};

TEST_F(OpenGLESDriverShadow, NothingIsDrawnWithoutStencilOrTriangles)
{
    // One list covers three calls: two without a stencil buffer, then one with it but no points.
    test::GLCallRecorder calls;
    Driver->drawStencilShadowVolume(Volume, 3, false);
    Driver->drawStencilShadow(true, SColor(), SColor(), SColor(), SColor());
    useStencil();
    Driver->drawStencilShadowVolume(Volume, 0, true);
    EXPECT_TRUE(calls.Draws.empty());
}

TEST_F(OpenGLESDriverShadow, TheVolumeMarksTheStencilAndLeavesStateAsItFound)
{
    useStencil();
    const auto& gl = platform::gl;
    gl.glDepthFunc(GL_GREATER);
    gl.glEnable(GL_CULL_FACE);
    // Culling both faces, like GL_GREATER against a depth of 1, would reject the whole triangle,
    // so the volume marks the stencil only if the driver sets its own state while drawing.
    gl.glCullFace(GL_FRONT_AND_BACK);
    gl.glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    gl.glStencilFunc(GL_EQUAL, 3, 0x0F);
    gl.glStencilOp(GL_ZERO, GL_INVERT, GL_REPLACE);
    gl.glPolygonOffset(2.f, 3.f);
    gl.glEnable(GL_LIGHTING);
    // Normals start enabled, or the later check that they are off would prove nothing.
    Driver->setupArrayEnables(EVCM_POSITION | EVCM_NORMAL);

    test::GLCallRecorder calls;
    Driver->drawStencilShadowVolume(Volume, 3, false);
    ASSERT_EQ(calls.Draws.size(), 2u);
    EXPECT_EQ(calls.Draws[0].Mode, GLenum(GL_TRIANGLES));

    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_GREATER);
    EXPECT_TRUE(isEnabled(GL_CULL_FACE));
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_FRONT_AND_BACK);
    GLboolean colorMask[4] = {};
    gl.glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    // Green off and blue on together rule out a mask left fully open or fully closed.
    EXPECT_EQ(colorMask[1], GL_FALSE);
    EXPECT_EQ(colorMask[2], GL_TRUE);
    EXPECT_EQ(getInteger(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(getInteger(GL_STENCIL_REF), 3);
    EXPECT_EQ(getInteger(GL_STENCIL_VALUE_MASK), 0x0F);
    EXPECT_EQ(getInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
    EXPECT_FALSE(isEnabled(GL_STENCIL_TEST));
    EXPECT_TRUE(isEnabled(GL_LIGHTING));
    EXPECT_FALSE(isEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(getFloats(GL_POLYGON_OFFSET_FACTOR, 1)[0], 2.f);
    EXPECT_EQ(getFloats(GL_POLYGON_OFFSET_UNITS, 1)[0], 3.f);
    // Only positions were read for the volume.
    EXPECT_FALSE(isEnabled(GL_NORMAL_ARRAY));

    // The shadow quad shades where the volume left the stencil raised.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    const SColor shade(255, 0, 0, 200);
    Driver->drawStencilShadow(true, shade, shade, shade, shade);
    Driver->endScene();
    // Not the number of GL draws: the volume alone made two.
    EXPECT_EQ(Driver->getDrawCallCount(), 2u);
    EXPECT_EQ(readPixel(20, 400), (test::SPixel{0, 0, 200, 255}));
    EXPECT_EQ(readPixel(300, 400), ShadowBlack);
}

TEST_F(OpenGLESDriverShadow, TheShadowQuadLeavesNoArrayOnItsColours)
{
    useStencil();
    const auto& gl = platform::gl;
    gl.glShadeModel(GL_SMOOTH);
    gl.glFrontFace(GL_CW);
    gl.glBlendFunc(GL_ONE, GL_ONE);

    Driver->drawStencilShadow(false, SColor(255, 1, 2, 3), SColor(), SColor(), SColor());
    EXPECT_FALSE(isEnabled(GL_COLOR_ARRAY));
    // Starts non-null, so a query that writes nothing cannot pass for a cleared pointer.
    void* colors = &colors;
    gl.glGetPointerv(GL_COLOR_ARRAY_POINTER, &colors);
    EXPECT_EQ(colors, nullptr);
    EXPECT_FALSE(isEnabled(GL_BLEND));
    EXPECT_FALSE(isEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(getInteger(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(getInteger(GL_BLEND_DST), GL_ONE);
    // Depth 1 is the base matrix alone, so pushes were matched by pops.
    EXPECT_EQ(getInteger(GL_MODELVIEW_STACK_DEPTH), 1);
}

} // namespace
