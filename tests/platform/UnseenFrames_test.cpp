#include <GLES/gl.h>
#include <GLES/glext.h>

#include "platform/CFrameTarget.h"
#include "platform/gl/UnseenFrames.h"
#include "tests/support/GLTest.h"

using platform::gl;
using test::GLTest;
using test::SPixel;

class UnseenFrames : public GLTest
{
protected:
    //! A red clear, then a green triangle over the whole framebuffer bound.
    static void paint()
    {
        gl.glClearColor(1, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        static const GLfloat corners[] = {-1, -1, 3, -1, -1, 3};
        static const GLubyte index[] = {0, 1, 2};
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
        gl.glDisable(GL_TEXTURE_2D);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glVertexPointer(2, GL_FLOAT, 0, corners);
        gl.glColor4f(0, 1, 0, 1);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glColor4f(0, 0, 1, 1);
        gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, index);
        gl.glDisableClientState(GL_VERTEX_ARRAY);
    }
    static void blackView()
    {
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
};

// The view keeps its last drawn picture while frames go unseen; another
// framebuffer is drawn into all the same, and turning it off gives back
// the table's own entries. Renderers are told which draws are left out.
TEST_F(UnseenFrames, LeaveOutOnlyTheViewsDrawsAndClears)
{
    const auto drawArrays = gl.glDrawArrays;
    const auto drawElements = gl.glDrawElements;
    const auto clear = gl.glClear;
    const unsigned view = sharedView()->framebuffer();
    blackView();

    EXPECT_FALSE(platform::viewDrawsLeftOut());
    platform::skipViewDraws(view, true);
    EXPECT_TRUE(platform::viewDrawsLeftOut());
    paint();
    EXPECT_EQ(readPixel(160, 240), (SPixel{0, 0, 0, 255}));

    platform::CFrameTarget other;
    ASSERT_TRUE(other.create(16, 16, false));
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, other.framebuffer());
    gl.glViewport(0, 0, 16, 16);
    EXPECT_FALSE(platform::viewDrawsLeftOut());
    paint();
    EXPECT_EQ(readPixel(8, Height - 1 - 8), (SPixel{0, 0, 255, 255}));
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, view);
    gl.glViewport(0, 0, 320, 480);
    other.destroy();

    platform::skipViewDraws(view, false);
    EXPECT_FALSE(platform::viewDrawsLeftOut());
    EXPECT_EQ(gl.glDrawArrays, drawArrays);
    EXPECT_EQ(gl.glDrawElements, drawElements);
    EXPECT_EQ(gl.glClear, clear);
    paint();
    EXPECT_EQ(readPixel(160, 240), (SPixel{0, 0, 255, 255}));
}
