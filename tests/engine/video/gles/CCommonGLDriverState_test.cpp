/*
 * Sets frame-level state through the driver and reads it back from GL queries, framebuffer pixels
 * and the driver's own getters, so that what the driver remembers and what GL holds are both
 * checked. The default target is 320 by 480 pixels. Rectangles and pixel positions count from the
 * top left, while GL's viewport and scissor boxes count from the bottom left, which explains many
 * of the expected numbers. The later tests cover changes behind the driver's back: switched
 * targets, textures that go away, and direct GL calls that restoreGLState has to make good.
 */
#include <gtest/gtest.h>

#include "engine/video/CImage.h"
#include "engine/video/IImage.h"
#include "engine/video/SLight.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::video;

namespace
{

// Adds nothing to the base fixture but a suite name. GoogleTest builds a new fixture object for
// each test.
class GLFrameState : public test::GLDriverTest
{
};

TEST_F(GLFrameState, ClearColourReachesGLAndThePixels)
{
    // SColor takes alpha first, while the pixels read back are in red, green, blue, alpha order.
    Driver->setClearColor(SColor(255, 10, 200, 30));
    EXPECT_EQ(Driver->getClearColor(), SColor(255, 10, 200, 30));
    Driver->clearBuffers(1);

    const std::vector<GLfloat> clear = getFloats(GL_COLOR_CLEAR_VALUE, 4);
    EXPECT_FLOAT_EQ(clear[0], 10 / 255.f);
    EXPECT_FLOAT_EQ(clear[1], 200 / 255.f);
    EXPECT_FLOAT_EQ(clear[2], 30 / 255.f);
    EXPECT_FLOAT_EQ(clear[3], 1.f);
    EXPECT_EQ(readPixel(0, 0), (test::SPixel{10, 200, 30, 255}));
    // The last pixel of the 320 by 480 target, so together with (0, 0) opposite corners are
    // covered.
    EXPECT_EQ(readPixel(319, 479), (test::SPixel{10, 200, 30, 255}));

    // Flags other than colour and depth clear nothing.
    Driver->setClearColor(SColor(255, 0, 0, 0));
    // The clear colour is black by now, so a clear that did happen would show in the pixel below.
    Driver->clearBuffers(4);
    EXPECT_EQ(readPixel(100, 100), (test::SPixel{10, 200, 30, 255}));
}

TEST_F(GLFrameState, DepthClearSwitchesDepthWritesBackOn)
{
    SMaterial noDepthWrite;
    noDepthWrite.setFlag(EMF_ZWRITE_ENABLE, false);
    Driver->setMaterial(noDepthWrite);
    Driver->setRenderStates3DMode();
    GLboolean mask = GL_TRUE;
    platform::gl.glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);

    Driver->setClearDepth(0.25f);
    // glClear obeys the depth write mask. With writes still off, the depth buffer would keep its
    // old contents, so the driver has to switch them on first.
    Driver->clearBuffers(2);
    platform::gl.glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    EXPECT_FLOAT_EQ(getFloats(GL_DEPTH_CLEAR_VALUE, 1)[0], 0.25f);
    // The driver's record must follow the mask it changed. Otherwise the next material without
    // depth writes would look already applied, and writes would stay on.
    EXPECT_TRUE(Driver->AppliedMaterial.Flags & EMF_ZWRITE_ENABLE);

    // The applied material now disagrees with the next one, which turns
    // depth writes off again.
    Driver->setMaterial(noDepthWrite);
    Driver->setRenderStates3DMode();
    platform::gl.glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
}

TEST_F(GLFrameState, ViewPortIsClampedToTheTarget)
{
    // The cases run in order on one driver, because an empty rectangle expects the GL viewport of
    // an earlier case. GL's y is the target height minus the bottom edge: for (10, 20)-(110, 70)
    // it is 480 - 70 = 410, with a size of 100 by 50.
    const struct
    {
        core::rect<s32> Asked;
        core::rect<s32> Stored;
        std::vector<GLfloat> GL;
    } cases[] = {
        {{-10, -10, 400, 600}, {0, 0, 320, 480}, {0, 0, 320, 480}},
        {{10, 20, 110, 70}, {10, 20, 110, 70}, {10, 410, 100, 50}},
        // Empty: stored as clipped, GL keeps the last one.
        {{50, 50, 50, 90}, {50, 50, 50, 90}, {10, 410, 100, 50}},
        {{400, 500, 600, 700}, {320, 480, 320, 480}, {10, 410, 100, 50}},
    };
    for (const auto& c : cases) {
        Driver->setViewPort(c.Asked);
        EXPECT_EQ(Driver->getViewPort(), c.Stored);
        EXPECT_EQ(getFloats(GL_VIEWPORT, 4), c.GL);
    }
}

TEST_F(GLFrameState, ScissorFollowsTheOrientation)
{
    const core::rect<s32> area(10, 20, 110, 70);
    // Unturned, the box starts at y = 480 - 70 = 410. EOO_90 swaps the axes and gives (20, 10).
    // EOO_180 mirrors x to 320 - 110 = 210 and keeps y at 20. EOO_270 swaps and mirrors, giving
    // 320 - 70 = 250 and 480 - 110 = 370. The quarter turns also swap width and height.
    const struct
    {
        E_ORTHO_ORIENTATION Orientation;
        std::vector<GLfloat> Box;
    } cases[] = {
        {EOO_0, {10, 410, 100, 50}},
        {EOO_90, {20, 10, 50, 100}},
        {EOO_180, {210, 20, 100, 50}},
        {EOO_270, {250, 370, 50, 100}},
    };
    for (const auto& c : cases) {
        Driver->setOrientation3D(c.Orientation);
        Driver->setScissor(area);
        EXPECT_TRUE(isEnabled(GL_SCISSOR_TEST));
        EXPECT_EQ(getFloats(GL_SCISSOR_BOX, 4), c.Box) << c.Orientation;
    }

    // Under orientation 3 a clear reaches only the turned rectangle: GL's box
    // (250, 370)-(300, 470) is x 250..299, y 10..109 from the top.
    Driver->resetScissor();
    Driver->setClearColor(SColor(255, 0, 0, 0));
    // The scissor limits clears as well, so the black background covers the whole target only
    // after the reset above.
    Driver->clearBuffers(1);
    Driver->setOrientation3D(EOO_270);
    Driver->setScissor(area);
    Driver->setClearColor(SColor(255, 255, 0, 0));
    Driver->clearBuffers(1);
    Driver->resetScissor();
    EXPECT_FALSE(isEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(readPixel(250, 10), (test::SPixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(299, 109), (test::SPixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(249, 10), (test::SPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(250, 110), (test::SPixel{0, 0, 0, 255}));
    // This pixel would be red if the axes were swapped without mirroring x from 20 to 250.
    EXPECT_EQ(readPixel(20, 10), (test::SPixel{0, 0, 0, 255}));
}

TEST_F(GLFrameState, MasksAndDepthRangeReachGL)
{
    Driver->setColorMask(true, false, true, false);
    GLboolean mask[4] = {};
    platform::gl.glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_TRUE);
    EXPECT_EQ(mask[1], GL_FALSE);
    EXPECT_EQ(mask[3], GL_FALSE);

    Driver->setDepthRange(0.25f, 0.75f);
    // Both values are exact in binary floating point, so they can be compared without a tolerance.
    EXPECT_EQ(getFloats(GL_DEPTH_RANGE, 2), std::vector<GLfloat>({0.25f, 0.75f}));
}

TEST_F(GLFrameState, FogIsLinearOrExponential)
{
    // Linear fog is described by start and end, exponential fog by density, so each half of the
    // test checks the values its mode uses. The blue part of 51 becomes 51 / 255 = 0.2.
    Driver->setFog(SColor(255, 255, 0, 51), true, 5.f, 15.f, 0.5f, true, false);
    EXPECT_EQ(getInteger(GL_FOG_MODE), GL_LINEAR);
    EXPECT_FLOAT_EQ(getFloats(GL_FOG_START, 1)[0], 5.f);
    EXPECT_FLOAT_EQ(getFloats(GL_FOG_END, 1)[0], 15.f);
    EXPECT_EQ(getInteger(GL_FOG_HINT), GL_NICEST);
    const std::vector<GLfloat> color = getFloats(GL_FOG_COLOR, 4);
    EXPECT_FLOAT_EQ(color[0], 1.f);
    EXPECT_FLOAT_EQ(color[2], 0.2f);

    Driver->setFog(SColor(255, 0, 0, 0), false, 5.f, 15.f, 0.5f, false, false);
    EXPECT_EQ(getInteger(GL_FOG_MODE), GL_EXP);
    EXPECT_FLOAT_EQ(getFloats(GL_FOG_DENSITY, 1)[0], 0.5f);
    EXPECT_EQ(getInteger(GL_FOG_HINT), GL_FASTEST);
}

TEST_F(GLFrameState, LightsAreSentInWorldCoordinatesUpToTheLimit)
{
    Driver->setAmbientLight(SColorf(0.1f, 0.2f, 0.3f, 1.f));
    EXPECT_EQ(getFloats(GL_LIGHT_MODEL_AMBIENT, 4), std::vector<GLfloat>({0.1f, 0.2f, 0.3f, 1.f}));

    SLight directional;
    directional.LightType = ELT_DIRECTIONAL;
    directional.Direction = core::vector3d<f32>(0.f, 0.f, 1.f);
    // A position that must not show up: a directional light sends its direction with w = 0, while
    // the point light below sends its position with w = 1.
    directional.Position = core::vector3d<f32>(7.f, 8.f, 9.f);
    Driver->addDynamicLight(directional);

    SLight point;
    point.Position = core::vector3d<f32>(1.f, 2.f, 3.f);
    point.DiffuseColor = SColorf(0.5f, 0.25f, 1.f, 1.f);
    point.Attenuation = core::vector3d<f32>(1.f, 0.5f, 0.25f);
    Driver->addDynamicLight(point);

    GLfloat v[4] = {};
    // GL transforms a light position by the model view matrix current when it is set, and returns
    // the result. The numbers come back unchanged only if that matrix was the identity.
    platform::gl.glGetLightfv(GL_LIGHT0, GL_POSITION, v);
    EXPECT_EQ(std::vector<GLfloat>(v, v + 4), std::vector<GLfloat>({0.f, 0.f, 1.f, 0.f}));
    platform::gl.glGetLightfv(GL_LIGHT1, GL_POSITION, v);
    EXPECT_EQ(std::vector<GLfloat>(v, v + 4), std::vector<GLfloat>({1.f, 2.f, 3.f, 1.f}));
    platform::gl.glGetLightfv(GL_LIGHT1, GL_DIFFUSE, v);
    EXPECT_EQ(std::vector<GLfloat>(v, v + 4), std::vector<GLfloat>({0.5f, 0.25f, 1.f, 1.f}));
    platform::gl.glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, v);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    platform::gl.glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, v);
    // 180 degrees is GL's value for a light without a spot cone.
    EXPECT_FLOAT_EQ(v[0], 180.f);
    EXPECT_TRUE(isEnabled(GL_LIGHT1));

    const u32 limit = Driver->getMaximalDynamicLightAmount();
    // Two lights exist already, so this loop asks for one more than the limit. With a limit of 8
    // it adds 7, which makes 9 requests and 8 lights kept.
    for (u32 i = 2; i <= limit; ++i)
        Driver->addDynamicLight(point);
    EXPECT_EQ(Driver->getDynamicLightCount(), limit);

    Driver->deleteAllDynamicLights();
    EXPECT_EQ(Driver->getDynamicLightCount(), 0u);
    for (u32 i = 0; i < limit; ++i)
        EXPECT_FALSE(isEnabled(GL_LIGHT0 + i)) << i;
}

TEST_F(GLFrameState, NoUserClipPlaneIsAvailable)
{
    EXPECT_FALSE(Driver->setClipPlane(0, core::plane3d<f32>(), true));
    // Enabling the plane after the refusal must not reach GL either.
    Driver->enableClipPlane(0, true);
    EXPECT_FALSE(isEnabled(GL_CLIP_PLANE0));
}

TEST_F(GLFrameState, RenderTargetsSwitchTheTargetSize)
{
    test::LogCapture log;
    // The driver type decides ownership: a texture of the null driver is refused with one error,
    // and the target is left alone.
    test::FakeGLTexture foreign(EDT_NULL);
    EXPECT_FALSE(Driver->setRenderTarget(&foreign, 0));
    EXPECT_EQ(log.count("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR),
              1u);

    test::FakeGLTexture target(EDT_OGLES1_DRIVER, core::dimension2d<s32>(64, 32));
    EXPECT_TRUE(Driver->setRenderTarget(&target, 0));
    EXPECT_EQ(Driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(64, 32));
    EXPECT_EQ(getFloats(GL_VIEWPORT, 4), std::vector<GLfloat>({0, 0, 64, 32}));
    // A change of target also has to leave ForceStateReset set.
    EXPECT_TRUE(Driver->ForceStateReset);

    EXPECT_TRUE(Driver->setRenderTarget(nullptr, 0));
    EXPECT_EQ(Driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(320, 480));
    EXPECT_EQ(getFloats(GL_VIEWPORT, 4), std::vector<GLfloat>({0, 0, 320, 480}));
}

TEST_F(GLFrameState, ADestroyedTextureLeavesNoShadow)
{
    test::FakeGLTexture texture(EDT_OGLES1_DRIVER, core::dimension2d<s32>(64, 32));
    ASSERT_TRUE(Driver->setTexture(0, &texture));
    ASSERT_TRUE(Driver->setRenderTarget(&texture, 0));
    ASSERT_EQ(Driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(64, 32));

    // The texture is both bound to stage 0 and the current target, so two references have to go.
    // Losing the target brings back the window's size.
    Driver->removeTextureFromShadows(&texture);
    EXPECT_EQ(Driver->getCurrentTexture(0), nullptr);
    EXPECT_EQ(Driver->getCurrentRenderTargetSize(), core::dimension2d<s32>(320, 480));
}

TEST_F(GLFrameState, RestoredStateLetsTheDriverDrawAfterForeignGLCalls)
{
    test::Ref<IImage> image(new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, core::dimension2d<s32>(4, 4)));
    image->fill(SColor(255, 0, 0, 255));
    ITexture* texture = Driver->addTexture("blue", image.get());
    ASSERT_NE(texture, nullptr);
    const auto drawAt = [&](s32 x) {
        Driver->beginScene2D();
        Driver->draw2DImage(texture, core::rect<s32>(x, 0, x + 32, 32), core::rect<s32>(0, 0, 4, 4),
                            nullptr, nullptr, false);
        Driver->endScene2D();
    };
    const test::SPixel blue{0, 0, 255, 255};
    // The first draw brings the driver's shadowed state in line with GL. Without it the second
    // draw might set everything up anyway and prove nothing about the restore.
    drawAt(0);
    ASSERT_EQ(readPixel(10, 10), blue);

    // Drawing with GL directly changes what the driver shadows.
    const auto& gl = platform::gl;
    // Each of the following calls disturbs something a textured 2-D draw relies on: the bound
    // texture, texturing itself, the environment mode, the client arrays, the current colour or
    // the matrix mode.
    GLuint other = 0;
    gl.glGenTextures(1, &other);
    gl.glBindTexture(GL_TEXTURE_2D, other);
    gl.glDisable(GL_TEXTURE_2D);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glColor4f(1, 1, 1, 1);
    gl.glMatrixMode(GL_PROJECTION);

    Driver->restoreGLState();
    // Drawn at x 40 to 71, clear of the first picture at 0 to 31, so blue at (50, 10) can only
    // come from this draw.
    drawAt(40);
    EXPECT_EQ(readPixel(50, 10), blue);
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    gl.glDeleteTextures(1, &other);
}

// Blending switched on by GL directly does not reach the driver's opaque
// draws: a solid rectangle of a translucent colour covers what is beneath.
TEST_F(GLFrameState, RestoredStateDrawsSolidRectanglesOpaqueAfterForeignBlending)
{
    const SColor translucentRed(100, 255, 0, 0);
    const auto drawAt = [&](s32 x) {
        Driver->beginScene2D();
        Driver->draw2DRectangle(translucentRed, core::rect<s32>(x, 0, x + 32, 32), nullptr);
        Driver->endScene2D();
    };
    Driver->setClearColor(SColor(255, 0, 0, 255));
    Driver->clearBuffers(1);
    drawAt(0);
    // Kept as the reference for the second rectangle. Only the colour channels are checked against
    // fixed values.
    const test::SPixel red = readPixel(10, 10);
    ASSERT_EQ((std::vector<int>{red.R, red.G, red.B}), (std::vector<int>{255, 0, 0}));

    // If this blending stayed on, red with alpha 100 over blue would come out near (100, 0, 155)
    // instead of (255, 0, 0).
    platform::gl.glEnable(GL_BLEND);
    platform::gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Driver->restoreGLState();
    drawAt(40);
    EXPECT_EQ(readPixel(50, 10), red);
}

TEST_F(GLFrameState, ScreenshotIsTopRowFirstWithTightRows)
{
    // An odd width: rows of 39 bytes would be padded at GL's default pack
    // alignment of 4.
    SViriroreCreationParameters params;
    params.WindowSize = core::dimension2d<s32>(13, 7);
    recreateDriver(params);
    // An unusual alignment, under which 39-byte rows would be padded to 40. The screenshot must
    // neither use it nor lose it, as the last check shows.
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 8);

    Driver->setClearColor(SColor(255, 0, 0, 255));
    Driver->clearBuffers(1);
    // Only the top row turns red. GL reads pixels from the bottom row up, so a picture that was
    // not flipped would have its red row at y = 6.
    Driver->setScissor(core::rect<s32>(0, 0, 13, 1));
    Driver->setClearColor(SColor(255, 255, 0, 0));
    Driver->clearBuffers(1);
    Driver->resetScissor();

    IImage* shot = Driver->createScreenShot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getColorFormat(), ECF_R8G8B8);
    ASSERT_EQ(shot->getDimension(), core::dimension2d<s32>(13, 7));
    const u8* pixels = static_cast<const u8*>(shot->lock());
    const u32 pitch = shot->getPitch();
    for (u32 y = 0; y < 7; ++y)
        for (u32 x = 0; x < 13; ++x) {
            // Rows are stepped by the image's own pitch, and a pixel is three bytes, with red at 0
            // and blue at 2.
            const u8* p = pixels + y * pitch + x * 3;
            const bool top = y == 0;
            EXPECT_EQ(p[0], top ? 255 : 0) << x << ", " << y;
            EXPECT_EQ(p[2], top ? 0 : 255) << x << ", " << y;
        }
    shot->unlock();
    // The caller owns the screenshot and has to drop it.
    shot->drop();
    EXPECT_EQ(getInteger(GL_PACK_ALIGNMENT), 8);
}

} // namespace
