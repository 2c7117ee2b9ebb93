/*
 * Sets up the page's projection and draws plain rectangles and optional images in it through
 * fixed-function GL.
 */
#include "promo/KivPoints.h"

#include "platform/gl/GLDispatch.h"
#include "promo/KivTexture.h"

using platform::gl;

void beginPoints()
{
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    // Bottom 480 and top 0 turn the axis so that y grows downwards.
    gl.glOrthof(0, 320, 480, 0, -1000, 1000);
    gl.glViewport(0, 0, 320, 480);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

void fillRect(float x, float y, float w, float h, float r, float g, float b)
{
    const GLfloat quad[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    gl.glDisable(GL_TEXTURE_2D);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glColor4f(r, g, b, 1);
    gl.glVertexPointer(2, GL_FLOAT, 0, quad);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The current colour outlasts the call and would tint what is drawn later, so it goes back to
    // white.
    gl.glColor4f(1, 1, 1, 1);
}

void drawIn(KivTexture* image, const SKivBox& box, float opacity)
{
    if (image)
        image->draw(box.x, box.y, box.w, box.h, opacity);
}
