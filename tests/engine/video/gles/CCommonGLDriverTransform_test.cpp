/*
 * Follows transforms from setTransform, which stores a matrix and marks it in TransformDirty, to
 * applyMatricesChanges, which loads pending matrices into GL; passing true loads them even when
 * nothing is pending. The tests read GL's matrices back and compare them with hand-computed values
 * for 3-D, 2-D and batch drawing. They also cover screen orientation, touch points, and the
 * texture matrices, where near-identity input and render target textures get special treatment.
 * Several tests set public driver members such as DrawMode directly to reach a mode without
 * drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/GLDriverTest.h"

using namespace viz;
using namespace viz::video;

namespace
{

class GLTransforms : public test::GLDriverTest
{
protected:
    // The offsets end up in elements 12, 13 and 14, where the tests look for them.
    static core::CMatrix4<f32> translation(f32 x, f32 y, f32 z)
    {
        core::CMatrix4<f32> m;
        m.setTranslation(core::vector3d<f32>(x, y, z));
        return m;
    }

    // The pixel projection of the 2-D mode for a W x H target.
    static core::CMatrix4<f32> pixelProjection(f32 w, f32 h)
    {
        core::CMatrix4<f32> m;
        m.makeIdentity();
        m[0] = 2.f / w;
        m[5] = -2.f / h;
        m[10] = 0.5f;
        // The extra term shifts the picture by 0.375 pixel: x maps to (x + 0.375) * 2 / w - 1. The
        // scale in element 5 is negative, so y grows downwards.
        m[12] = -1.f + 0.375f * m[0];
        m[13] = 1.f + 0.375f * m[5];
        m[14] = 0.5f;
        return m;
    }

    // Where GL puts a 2-D point, in framebuffer pixels from the top left.
    static core::vector2d<f32> framebufferPosition(f32 x, f32 y)
    {
        // Uses the projection alone, so the answer holds while the model view is the identity.
        // Clip x from -1 to 1 becomes 0 to Width, and y is flipped to count from the top.
        const std::vector<GLfloat> p = getFloats(GL_PROJECTION_MATRIX, 16);
        const f32 cx = p[0] * x + p[4] * y + p[12];
        const f32 cy = p[1] * x + p[5] * y + p[13];
        return core::vector2d<f32>((cx + 1.f) * Width / 2.f, (1.f - cy) * Height / 2.f);
    }

    // Counts the matrix and texture unit calls an action makes by swapping four entries of the GL
    // table for counters. The counters do not forward, so the action's calls to these four never
    // reach GL. Other GL functions are not counted.
    template <typename F> static int countCalls(F action)
    {
        Calls = 0;
        auto& gl = platform::gl;
        const auto matrixMode = gl.glMatrixMode;
        const auto loadMatrix = gl.glLoadMatrixf;
        const auto loadIdentity = gl.glLoadIdentity;
        const auto activeTexture = gl.glActiveTexture;
        gl.glMatrixMode = [](GLenum) { ++Calls; };
        gl.glLoadMatrixf = [](const GLfloat*) { ++Calls; };
        gl.glLoadIdentity = [] { ++Calls; };
        gl.glActiveTexture = [](GLenum) { ++Calls; };
        action();
        gl.glMatrixMode = matrixMode;
        gl.glLoadMatrixf = loadMatrix;
        gl.glLoadIdentity = loadIdentity;
        gl.glActiveTexture = activeTexture;
        return Calls;
    }

    // Static because the counters are lambdas without captures, as plain function pointers
    // require, and so cannot reach a fixture object.
    static int Calls;
    test::FakeGLTexture RenderTarget;
};

int GLTransforms::Calls = 0;

TEST_F(GLTransforms, ModelViewReachesGLOnlyWhenApplied)
{
    // Sends everything once, so that only the two transforms set below are pending.
    Driver->applyMatricesChanges(true);
    Driver->setTransform(ETS_VIEW, translation(1.f, 2.f, 3.f));
    core::CMatrix4<f32> world;
    world[0] = 2.f;
    Driver->setTransform(ETS_WORLD, world);
    EXPECT_EQ(getFloats(GL_MODELVIEW_MATRIX, 16)[12], 0.f);

    Driver->applyMatricesChanges(false);
    const std::vector<GLfloat> m = getFloats(GL_MODELVIEW_MATRIX, 16);
    // The product is view times world: the scale of 2 reaches element 0 while the view's offset
    // stays 1. In the opposite order element 12 would be 2.
    EXPECT_FLOAT_EQ(m[0], 2.f);
    EXPECT_FLOAT_EQ(m[12], 1.f);
    EXPECT_FLOAT_EQ(m[14], 3.f);

    // Nothing pending: not a single GL call.
    EXPECT_EQ(countCalls([&] { Driver->applyMatricesChanges(false); }), 0);
}

TEST_F(GLTransforms, BatchFlushDrawsWithTheViewAlone)
{
    Driver->setTransform(ETS_VIEW, translation(1.f, 0.f, 0.f));
    Driver->setTransform(ETS_WORLD, translation(0.f, 5.f, 0.f));
    Driver->applyMatricesChanges(false);

    Driver->FlushingBatch = true;
    Driver->applyMatricesChanges(false);
    // The world offset of 5 must be missing while the batch is flushed.
    EXPECT_FLOAT_EQ(getFloats(GL_MODELVIEW_MATRIX, 16)[13], 0.f);
    EXPECT_TRUE(Driver->TransformDirty & CCommonGLDriver::ETD_FLUSH_TEXTURES);

    Driver->FlushingBatch = false;
    // No transform was set since the flush, so the driver itself has to notice that the world
    // matrix must come back.
    Driver->applyMatricesChanges(false);
    const std::vector<GLfloat> m = getFloats(GL_MODELVIEW_MATRIX, 16);
    EXPECT_FLOAT_EQ(m[12], 1.f);
    EXPECT_FLOAT_EQ(m[13], 5.f);
}

TEST_F(GLTransforms, WorldIsNotMarkedIn2DMode)
{
    Driver->applyMatricesChanges(true);
    Driver->DrawMode = CCommonGLDriver::EDM_2D;
    Driver->setTransform(ETS_WORLD, translation(4.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(Driver->getTransform(ETS_WORLD)[12], 4.f);
    // The matrix is stored but not marked, so the apply below leaves the model view without the
    // offset of 4.
    EXPECT_FALSE(Driver->TransformDirty & CCommonGLDriver::ETD_WORLD);
    Driver->applyMatricesChanges(false);
    EXPECT_FLOAT_EQ(getFloats(GL_MODELVIEW_MATRIX, 16)[12], 0.f);
}

TEST_F(GLTransforms, TwoDPictureTurnsWithTheOrthoOrientation)
{
    // On the 320 by 480 target, (x, y) goes to (y, 480 - x) for EOO_90, (320 - x, 480 - y) for
    // EOO_180 and (320 - y, x) for EOO_270. The last two rows send opposite corners of the 480 by
    // 320 picture to corners of the target. Only the unturned case keeps the shift of 0.375.
    const struct
    {
        E_ORTHO_ORIENTATION Orientation;
        f32 X, Y;
        f32 ExpectedX, ExpectedY;
    } cases[] = {
        {EOO_0, 100.f, 50.f, 100.375f, 50.375f}, {EOO_90, 100.f, 50.f, 50.f, 380.f},
        {EOO_180, 100.f, 50.f, 220.f, 430.f},    {EOO_270, 100.f, 50.f, 270.f, 100.f},
        {EOO_270, 0.f, 0.f, 320.f, 0.f},         {EOO_270, 480.f, 320.f, 0.f, 480.f},
    };
    for (const auto& c : cases) {
        Driver->DrawMode = CCommonGLDriver::EDM_2D;
        Driver->setOrthoOrientation(c.Orientation);
        Driver->setTransform(ETS_PROJECTION, pixelProjection(Width, Height));
        Driver->applyMatricesChanges(false);
        core::vector2d<f32> p = framebufferPosition(c.X, c.Y);
        // The tolerance is far below 0.375, so a lost or added pixel shift would be noticed.
        EXPECT_NEAR(p.X, c.ExpectedX, 1e-3) << c.Orientation << ": " << c.X << ", " << c.Y;
        EXPECT_NEAR(p.Y, c.ExpectedY, 1e-3) << c.Orientation << ": " << c.X << ", " << c.Y;

        // Sending the projection again does not turn it twice.
        Driver->applyMatricesChanges(true);
        p = framebufferPosition(c.X, c.Y);
        EXPECT_NEAR(p.X, c.ExpectedX, 1e-3) << c.Orientation << " forced";
        EXPECT_NEAR(p.Y, c.ExpectedY, 1e-3) << c.Orientation << " forced";
    }
}

TEST_F(GLTransforms, ThreeDProjectionIsLoadedAsStored)
{
    Driver->setOrthoOrientation(EOO_270);
    Driver->DrawMode = CCommonGLDriver::EDM_3D;
    core::CMatrix4<f32> projection;
    projection[0] = 0.5f;
    Driver->setTransform(ETS_PROJECTION, projection);
    Driver->applyMatricesChanges(false);
    const std::vector<GLfloat> p = getFloats(GL_PROJECTION_MATRIX, 16);
    // A quarter turn would move the 0.5 out of element 0, so finding it there shows that 3-D mode
    // ignores the ortho orientation.
    EXPECT_FLOAT_EQ(p[0], 0.5f);
    EXPECT_FLOAT_EQ(p[12], 0.f);
}

TEST_F(GLTransforms, TouchPointsMapBothWays)
{
    // Under the quarter turns the screen is 480 wide and 320 high. (100, 50) becomes (480 - 50,
    // 100) for EOO_90 and (50, 320 - 100) for EOO_270.
    const struct
    {
        E_ORTHO_ORIENTATION Orientation;
        s32 X, Y;
        s32 ScreenX, ScreenY;
    } cases[] = {
        {EOO_0, 100, 50, 100, 50},
        {EOO_90, 100, 50, 430, 100},
        {EOO_180, 100, 50, 220, 430},
        {EOO_270, 100, 50, 50, 220},
    };
    for (const auto& c : cases) {
        Driver->setOrientation3D(c.Orientation);
        s32 x = c.X, y = c.Y;
        Driver->Orientation3D_Internal2ScreenPos(x, y);
        EXPECT_EQ(x, c.ScreenX) << c.Orientation;
        EXPECT_EQ(y, c.ScreenY) << c.Orientation;
        // Starts from the converted point, so the pair must undo each other exactly.
        Driver->Orientation3D_ScreenPos2Internal(x, y);
        EXPECT_EQ(x, c.X) << c.Orientation;
        EXPECT_EQ(y, c.Y) << c.Orientation;
    }

    // Cameras turn their view the same way: eye (1, 2) becomes (2, -1).
    core::CMatrix4<f32> view;
    Driver->Orientation3DViewTransform(view.pointer(), EOO_270);
    // Multiplies by hand in column order: with view[4] = 1 and view[1] = -1, x becomes 2 and y
    // becomes -1.
    const core::vector3d<f32> eye(view[0] * 1.f + view[4] * 2.f, view[1] * 1.f + view[5] * 2.f,
                                  0.f);
    EXPECT_FLOAT_EQ(eye.X, 2.f);
    EXPECT_FLOAT_EQ(eye.Y, -1.f);
}

TEST_F(GLTransforms, TextureMatrixNearTheIdentityCountsAsIdentity)
{
    // The tolerance lies between 5e-7, which still counts as identity, and 2e-6, which does not.
    const struct
    {
        f32 Offset;
        bool Identity;
    } cases[] = {{0.f, true}, {5e-7f, true}, {-5e-7f, true}, {2e-6f, false}, {0.5f, false}};
    for (const auto& c : cases) {
        core::CMatrix4<f32> m;
        m[0] = 1.f + c.Offset;
        m[9] = c.Offset;
        // Writing elements drops the identity mark even when the values are those of the identity,
        // so setTransform has to compare the values to find out.
        ASSERT_FALSE(m.getDefinitelyIdentityMatrix());
        Driver->setTransform(ETS_TEXTURE_1, m);
        EXPECT_EQ(Driver->getTransform(ETS_TEXTURE_1).getDefinitelyIdentityMatrix(), c.Identity)
            << c.Offset;
        // The caller's matrix learns it as well.
        EXPECT_EQ(m.getDefinitelyIdentityMatrix(), c.Identity) << c.Offset;
        Driver->applyMatricesChanges(false);

        // The active unit is put back after the query, so GL stays as the driver left it.
        GLint active = 0;
        platform::gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        platform::gl.glActiveTexture(GL_TEXTURE1);
        const std::vector<GLfloat> t = getFloats(GL_TEXTURE_MATRIX, 16);
        platform::gl.glActiveTexture(static_cast<GLenum>(active));
        EXPECT_FLOAT_EQ(t[0], c.Identity ? 1.f : 1.f + c.Offset) << c.Offset;
        // The translation of a 2-D texture transform lands in the fourth column.
        EXPECT_FLOAT_EQ(t[13], c.Identity ? 0.f : c.Offset) << c.Offset;
        // Element 9 is in the third column, which is multiplied by a coordinate that is 0 for
        // two-component texture coordinates. An offset left there would have no effect.
        EXPECT_FLOAT_EQ(t[9], 0.f);
    }
}

TEST_F(GLTransforms, RenderTargetTexturesAreFlippedOnce)
{
    RenderTarget.setRenderTargetBit(true);
    SMaterial material;
    material.setTexture(0, &RenderTarget);
    Driver->setMaterial(material);
    // Setting the material is enough to change the stage's matrix; no texture transform was set.
    EXPECT_FALSE(Driver->getTransform(ETS_TEXTURE_0).getDefinitelyIdentityMatrix());

    // The second, forced pass loads the matrix again. A flip applied to an already flipped matrix
    // would cancel out.
    for (bool force : {false, true}) {
        Driver->applyMatricesChanges(force);
        GLint active = 0;
        platform::gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        platform::gl.glActiveTexture(GL_TEXTURE0);
        const std::vector<GLfloat> t = getFloats(GL_TEXTURE_MATRIX, 16);
        platform::gl.glActiveTexture(static_cast<GLenum>(active));
        // This matrix maps v to 1 - v, for example 0.25 to 0.75.
        EXPECT_EQ(t, std::vector<GLfloat>({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}))
            << force;
    }

    // A near-identity matrix for the flipped stage is flagged for its caller
    // only: the stored copy still needs the flip.
    core::CMatrix4<f32> nearIdentity;
    nearIdentity[13] = 5e-7f;
    ASSERT_FALSE(nearIdentity.getDefinitelyIdentityMatrix());
    Driver->setTransform(ETS_TEXTURE_0, nearIdentity);
    EXPECT_TRUE(nearIdentity.getDefinitelyIdentityMatrix());
    EXPECT_FALSE(Driver->getTransform(ETS_TEXTURE_0).getDefinitelyIdentityMatrix());
    // Takes RenderTarget out of the driver's material before the fixture that owns it ends.
    Driver->setMaterial(SMaterial());
}

} // namespace
