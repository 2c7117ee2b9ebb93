/*
 * Runs a render target through bind, draw and unbind on two drivers: one with framebuffer objects
 * and one whose extension string leaves them out. With a framebuffer object the picture stays in
 * the target, so just the first bind draws. Without one, a keeping bind has to redraw the picture:
 * first from the creation-time source, later from the target's own texture. The tests count draws
 * through a call recorder and read pixels back from the bound framebuffer, so pixels must be read
 * between bind and unbind.
 */
#include <gtest/gtest.h>

#include "engine/video/ITexture.h"
#include "engine/video/gles/CCommonGLExtensionHandler.h"
#include "game/render/S_RenderTarget.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLStateRecorder.h"
#include "tests/support/GameDrawTest.h"

using namespace viz;

namespace
{

const u32 TargetRed = 0xFFFF0000, TargetGreen = 0xFF00FF00;

class RenderTarget : public test::GameDrawTest
{
protected:
    // A pixel of the bound framebuffer, counted from its bottom-left corner.
    static test::SPixel glPixel(int x, int y)
    {
        // Zeros first, so a read that fails gives transparent black and not leftover stack bytes.
        GLubyte p[4] = {0, 0, 0, 0};
        platform::gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    void useFallbackDriver()
    {
        // The driver looks for its extensions while it is being created, so the override has to
        // stand before recreateDriver and goes away right after it. The new driver replaces the
        // fixture's, hence the fresh beginScene and material.
        video::CCommonGLExtensionHandler::setExtensionStringOverride("GL_OES_texture_npot");
        recreateDriver(SViriroreCreationParameters());
        video::CCommonGLExtensionHandler::setExtensionStringOverride(nullptr);
        Driver->beginScene();
        Driver->setMaterial(flatMaterial());
    }

    static size_t drawsOf(void (*action)(S_RenderTarget*), S_RenderTarget* rt,
                          test::TestGLDriver* driver)
    {
        test::GLCallRecorder rec;
        action(rt);
        // Flushed while the recorder still lives: a draw left waiting in the driver would
        // otherwise be missing from this count and turn up in a later one.
        driver->flush();
        return rec.Draws.size();
    }
};

} // namespace

TEST_F(RenderTarget, FramebufferTargetDrawsItsSourceAtTheFirstBindOnly)
{
    ASSERT_TRUE(Driver->queryFeature(video::EVDF_FRAMEBUFFER_OBJECT));
    // The screen's framebuffer and depth buffer are read before the target exists, since they are
    // the yardstick both for what it saves and for what unbind puts back.
    const GLint screen = getInteger(GL_FRAMEBUFFER_BINDING_OES);
    GLint depth = 0;
    platform::gl.glGetFramebufferAttachmentParameterivOES(
        GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES,
        &depth);

    // Top row red, bottom row green.
    video::ITexture* source = texture2x2("src", {TargetRed, TargetRed, TargetGreen, TargetGreen});
    source->setMinFilter(0);
    source->setMagFilter(0);
    S_RenderTarget* rt =
        S_RenderTarget::createRTT("paint", Driver, core::dimension2d<s32>(64, 64), source);
    ASSERT_TRUE(rt->m_UsesFBO);
    EXPECT_EQ(Driver->findTexture("paint"), rt->m_Texture);
    EXPECT_EQ(rt->m_SavedFramebuffer, static_cast<u32>(screen));
    EXPECT_EQ(rt->m_SavedDepthRenderbuffer, static_cast<u32>(depth));
    EXPECT_EQ(rt->m_Width, 64);
    EXPECT_EQ(rt->m_CopyMaterial.Flags, 5u);

    EXPECT_EQ(drawsOf([](S_RenderTarget* t) { t->bind(0); }, rt, Driver), 1u);
    // Rows count from the bottom, so of 64 rows y = 60 lies in the upper half, which must be red,
    // and y = 3 in the lower, green. A picture copied upside down would swap the two.
    EXPECT_TRUE(near(glPixel(32, 60), 255, 0, 0)) << glPixel(32, 60);
    EXPECT_TRUE(near(glPixel(32, 3), 0, 255, 0)) << glPixel(32, 3);
    {
        test::GLStateRecorder rec;
        rt->unbind();
        EXPECT_TRUE(rec.has(test::GLStateRecorder::call(
            "glFramebufferRenderbufferOES",
            {GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, double(depth)})));
    }
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING_OES), screen);

    // The target keeps its picture by itself: a second bind draws nothing.
    EXPECT_EQ(drawsOf([](S_RenderTarget* t) { t->bind(0); }, rt, Driver), 0u);
    EXPECT_TRUE(near(glPixel(32, 60), 255, 0, 0));
    rt->unbind();

    S_RenderTarget::destroyRTT(rt);
    EXPECT_EQ(Driver->findTexture("paint"), nullptr);
    S_RenderTarget::destroyRTT(nullptr);
}

TEST_F(RenderTarget, FallbackTargetRedrawsItsSourceThenItsOwnPictureOnKeepingBinds)
{
    useFallbackDriver();
    ASSERT_FALSE(Driver->queryFeature(video::EVDF_FRAMEBUFFER_OBJECT));
    video::ITexture* source = solidTexture("src", TargetRed);
    S_RenderTarget* rt =
        S_RenderTarget::createRTT("paint", Driver, core::dimension2d<s32>(64, 64), source);
    ASSERT_FALSE(rt->m_UsesFBO);
    EXPECT_EQ(rt->m_SavedFramebuffer, 0u);

    // Clearing binds never upload and are not counted.
    EXPECT_EQ(drawsOf([](S_RenderTarget* t) { t->bind(3); }, rt, Driver), 0u);
    EXPECT_EQ(rt->m_BindCount, 0);
    rt->unbind();

    // The first keeping bind draws the creation-time source...
    EXPECT_EQ(drawsOf([](S_RenderTarget* t) { t->bind(0); }, rt, Driver), 1u);
    EXPECT_EQ(rt->m_CopyMaterial.TextureLayer[0].Texture, source);
    EXPECT_TRUE(near(glPixel(32, 32), 255, 0, 0)) << glPixel(32, 32);
    // The square covers the middle pixel but not (3, 3), so the later binds can tell the target's
    // own picture from the plain red source.
    drawQuad(flatMaterial(), -0.5f, -0.5f, 0.5f, 0.5f, video::SColor(255, 0, 255, 0));
    rt->unbind();

    // ...later ones the target's own last picture, green square and all.
    for (int bind = 2; bind <= 3; ++bind) {
        EXPECT_EQ(drawsOf([](S_RenderTarget* t) { t->bind(0); }, rt, Driver), 1u);
        EXPECT_EQ(rt->m_CopyMaterial.TextureLayer[0].Texture, rt->m_Texture);
        EXPECT_TRUE(near(glPixel(32, 32), 0, 255, 0)) << bind << glPixel(32, 32);
        EXPECT_TRUE(near(glPixel(3, 3), 255, 0, 0)) << bind << glPixel(3, 3);
        rt->unbind();
    }
    // One first bind and two from the loop make 3; the clearing bind added nothing.
    EXPECT_EQ(rt->m_BindCount, 3);

    // Destroying leaves the picture to whoever took a count on it.
    video::ITexture* kept = rt->m_Texture;
    // This extra count keeps the texture alive through destroyRTT, so getSize below reads a live
    // object until the matching drop.
    kept->grab();
    S_RenderTarget::destroyRTT(rt);
    EXPECT_EQ(Driver->findTexture("paint"), nullptr);
    EXPECT_EQ(kept->getSize(), core::dimension2d<s32>(64, 64));
    kept->drop();
}
