/*
 * Draws the 2-D section with fixed-function GL ES on a 320 × 480 portrait surface, turned so that
 * callers use landscape coordinates. BeginDraw2D sets the GL state and pushes the projection and
 * modelview matrices, and EndDraw2D pops them, so the two must pair. Scaling and 3-D passes end
 * the open 2-D pass or change its matrix, so they belong between those calls. The drawing methods
 * share m_color, m_clip and m_iDepth, and the scale methods also use the single saved clip, so
 * scales cannot nest.
 */
#include "online/gles/CVantorGraphicsGL.h"

#include <algorithm>
#include <cmath>

#include "online/gles/CGLImage.h"
#include "online/platform/VantorPlatform.h"
#include "platform/gl/GLDispatch.h"

namespace vantor
{

namespace
{

using platform::gl;

GLfixed fixed(float value)
{
    // GLfixed has 16 fraction bits, so 1.5 becomes 98304.
    return static_cast<GLfixed>(value * 65536.0f);
}

GLfixed fixed(int value)
{
    // Fits for values from -32768 to 32767, the range that the 16-bit clip edges have too.
    return static_cast<GLfixed>(value) * 65536;
}

//! Draws count vertices as triangles, textured when uv is given.
void drawTriangles(const GLfixed* xyz, const GLfloat* uv, int count)
{
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    // The arrays are the caller's own memory, read during glDrawArrays. This needs no array buffer
    // bound, or GL would take the pointer as an offset; BeginDraw2D unbinds it.
    gl.glVertexPointer(3, GL_FIXED, 0, xyz);
    if (uv) {
        gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.glTexCoordPointer(2, GL_FLOAT, 0, uv);
    } else {
        // Without this GL would still read texture coordinates through the pointer of an earlier
        // draw.
        gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    gl.glDrawArrays(GL_TRIANGLES, 0, count);
}

bool usable(float scale)
{
    // Scales are divided by later, so 0, infinities and NaN are refused. Negative scales pass.
    return std::isfinite(scale) && scale != 0.0f;
}

} // namespace

CVantorGraphicsGL::CVantorGraphicsGL()
{
    m_color = 0xFF000000;
    m_bModulate = false;
    m_bBatch = false;
}

void CVantorGraphicsGL::SetClip(int x, int y, int width, int height)
{
    // Saturates but does not limit to the screen, unlike the base. Under a scale of 0.5 about x
    // 240 the full clip becomes -240 to 720, and limiting that would lose visible parts.
    auto clamp16 = [](long long v) {
        return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
    };
    m_clip = {clamp16(x), clamp16(y), clamp16(static_cast<long long>(x) + width),
              clamp16(static_cast<long long>(y) + height)};
}

void CVantorGraphicsGL::ResetClip()
{
    m_clip = {0, 0, 480, 320};
}

void CVantorGraphicsGL::setColor()
{
    // m_color is ARGB with alpha in the top byte: 0x80FF0000 gives red 1 and alpha 128 / 255.
    gl.glColor4f(((m_color >> 16) & 0xFF) / 255.0f, ((m_color >> 8) & 0xFF) / 255.0f,
                 (m_color & 0xFF) / 255.0f, (m_color >> 24) / 255.0f);
}

void CVantorGraphicsGL::DrawRegion_NoClip_NoTranslat(const CVantorImage* image, int sx, int sy,
                                                     int width, int height, int transform, int x,
                                                     int y, unsigned)
{
    // The sizes are divisors below.
    if (!image || !image->m_iWidth || !image->m_iHeight)
        return;
    const float W = image->m_iWidth, H = image->m_iHeight;
    const float uL = sx / W, uR = (sx + width) / W;
    // v counts from the far end of the texture, so source row 0 is at v 1 and the picture's bottom
    // row must be uploaded first. With H 64, sy 16 and height 16, vT is 0.75 and vB 0.5.
    const float vT = (H - sy) / H, vB = (H - (sy + height)) / H;
    // Corner texture coordinates A, B, C, D by transform.
    const float corners[8][4][2] = {
        {{uL, vT}, {uL, vB}, {uR, vB}, {uR, vT}}, {{uL, vB}, {uL, vT}, {uR, vT}, {uR, vB}},
        {{uR, vT}, {uR, vB}, {uL, vB}, {uL, vT}}, {{uR, vB}, {uR, vT}, {uL, vT}, {uL, vB}},
        {{uR, vB}, {uL, vB}, {uL, vT}, {uR, vT}}, {{uR, vT}, {uL, vT}, {uL, vB}, {uR, vB}},
        {{uL, vB}, {uR, vB}, {uR, vT}, {uL, vT}}, {{uL, vT}, {uR, vT}, {uR, vB}, {uL, vB}},
    };
    // An unknown transform draws as stored, just as TransformToFlag gives 0 for it.
    const float(*uv)[2] = corners[transform >= 0 && transform < 8 ? transform : 0];
    const GLfixed z = m_iDepth;
    // A is the top left corner, then B bottom left, C bottom right and D top right; the triangles
    // are A D C and A C B.
    const GLfixed A[3] = {fixed(x), fixed(y), z};
    const GLfixed B[3] = {fixed(x), fixed(y + height), z};
    const GLfixed C[3] = {fixed(x + width), fixed(y + height), z};
    const GLfixed D[3] = {fixed(x + width), fixed(y), z};
    const GLfixed xyz[18] = {A[0], A[1], A[2], D[0], D[1], D[2], C[0], C[1], C[2],
                             A[0], A[1], A[2], C[0], C[1], C[2], B[0], B[1], B[2]};
    const GLfloat st[12] = {uv[0][0], uv[0][1], uv[3][0], uv[3][1], uv[2][0], uv[2][1],
                            uv[0][0], uv[0][1], uv[2][0], uv[2][1], uv[1][0], uv[1][1]};
    // This overwrites the shared colour, so without modulation later rectangles and lines are
    // white until m_color is set again.
    if (!m_bModulate)
        m_color = 0xFFFFFFFF;
    gl.glEnable(GL_TEXTURE_2D);
    gl.glEnable(GL_BLEND);
    // The cast is unchecked: any image passed here must be a CGLImage.
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<const CGLImage*>(image)->m_iTexture);
    gl.glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    setColor();
    drawTriangles(xyz, st, 6);
    gl.glColor4f(1, 1, 1, 1);
}

void CVantorGraphicsGL::FillRect(int x, int y, int width, int height)
{
    // Cuts to m_clip itself, as there is no separate unclipped version. With the left edge at 0, x
    // -5 and width 20 become 0 and 15.
    if (x < m_clip.left) {
        width -= m_clip.left - x;
        x = m_clip.left;
    }
    if (y < m_clip.top) {
        height -= m_clip.top - y;
        y = m_clip.top;
    }
    if (static_cast<long long>(x) + width > m_clip.right)
        width = m_clip.right - x;
    if (static_cast<long long>(y) + height > m_clip.bottom)
        height = m_clip.bottom - y;
    if (width <= 0 || height <= 0)
        return;
    const GLfixed z = m_iDepth;
    const GLfixed x0 = fixed(x), y0 = fixed(y), x1 = fixed(x + width), y1 = fixed(y + height);
    const GLfixed xyz[18] = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y0, z, x1, y1, z, x0, y1, z};
    // A bound texture would tint the fill, so texturing is off for this draw and on again
    // afterwards, as BeginDraw2D leaves it.
    gl.glDisable(GL_TEXTURE_2D);
    setColor();
    drawTriangles(xyz, nullptr, 6);
    gl.glEnable(GL_TEXTURE_2D);
    // Larger z is nearer in the projection of BeginDraw2D, so under batching what follows lies in
    // front, by 256 fixed units or 1/256.
    if (m_bBatch)
        m_iDepth += 65536 / 256;
}

void CVantorGraphicsGL::DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2)
{
    // The half moves the ends to pixel centres, so that the line does not run along the border
    // between two pixels.
    const GLfixed xyz[6] = {fixed(x1 + 0.5f), fixed(y1 + 0.5f), m_iDepth,
                            fixed(x2 + 0.5f), fixed(y2 + 0.5f), m_iDepth};
    gl.glDisable(GL_TEXTURE_2D);
    setColor();
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glVertexPointer(3, GL_FIXED, 0, xyz);
    gl.glDrawArrays(GL_LINES, 0, 2);
    gl.glEnable(GL_TEXTURE_2D);
}

void CVantorGraphicsGL::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    // One GL triangle replaces the base's row fill and outline. m_clip is not consulted.
    const GLfixed xyz[9] = {fixed(x1), fixed(y1), m_iDepth,  fixed(x2), fixed(y2),
                            m_iDepth,  fixed(x3), fixed(y3), m_iDepth};
    gl.glDisable(GL_TEXTURE_2D);
    setColor();
    drawTriangles(xyz, nullptr, 3);
    gl.glEnable(GL_TEXTURE_2D);
}

void CVantorGraphicsGL::BeginDraw2D(int width, int height)
{
    // Depth starts again with each pass, together with the cleared depth buffer, so depths from an
    // earlier pass hide nothing.
    m_iDepth = 0;
    if (m_bBatch)
        gl.glEnable(GL_DEPTH_TEST);
    else
        gl.glDisable(GL_DEPTH_TEST);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    // Callers must set their colour after this call; the scale and 3-D methods that restart the
    // pass reset it too.
    m_color = 0xFFFFFFFF;
    gl.glColor4f(1, 1, 1, 1);
    // A negative scale reverses the winding of triangles, which culling could then drop.
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_ALPHA_TEST);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The section draws from client arrays with one texture unit, whatever
    // the game's driver left set.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glDisable(GL_TEXTURE_2D);
    // Unit 0 must end up active, since the later texture calls act on the active unit.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glClientActiveTexture(GL_TEXTURE0);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_FOG);

    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    // The half turn comes before glOrthof, so it acts on the finished picture, about the middle of
    // the screen.
    gl.glLoadIdentity();
    if (vtr_isLandscapeRight)
        gl.glRotatef(180, 0, 0, 1);
    gl.glViewport(0, 0, width, height);
    gl.glOrthof(0, float(width), float(height), 0, -100, 100);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    // Puts landscape (x, y) at portrait (320 - y, x) from the top left for a width of 320: (480,
    // 320) lands at (0, 480).
    gl.glTranslatef(float(width), 0, 0);
    gl.glRotatef(90, 0, 0, 1);
}

void CVantorGraphicsGL::EndDraw2D()
{
    // Also closes the 3-D pass, which pushes the same two matrices. Modelview stays the current
    // matrix mode.
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPopMatrix();
}

void CVantorGraphicsGL::scaleClip(float sx, float sy, float tx, float ty, bool cut)
{
    SaveClip();
    if (!usable(sx) || !usable(sy)) {
        // An empty clip makes the clipped drawing methods draw nothing.
        SetClip(0, 0, 0, 0);
        return;
    }
    // Refers to the saved copy, which stays as it was while SetClip changes m_clip.
    const SClip& c = m_savedClip;
    // Limits the value first, because converting a double outside the int range is undefined.
    auto whole = [](double v) { return static_cast<int>(v < -2e9 ? -2e9 : v > 2e9 ? 2e9 : v); };
    // Inverts screen = scaled * sx + tx. A clip of 0 to 480 at scale 1.5 about x 240 has tx -120
    // and becomes 80 to 400.
    const double x0 = (c.left - tx) / double(sx), x1 = (c.right - tx) / double(sx);
    const double y0 = (c.top - ty) / double(sy), y1 = (c.bottom - ty) / double(sy);
    if (!cut) {
        SetClip(whole(x0), whole(y0), whole((c.right - c.left) / double(sx)),
                whole((c.bottom - c.top) / double(sy)));
        return;
    }
    // Every scaled pixel the clip touches is drawn, and the scissor cuts at
    // the clip's own edges on the screen.
    const int left = whole(std::floor(std::min(x0, x1))),
              right = whole(std::ceil(std::max(x0, x1)));
    const int top = whole(std::floor(std::min(y0, y1))),
              bottom = whole(std::ceil(std::max(y0, y1)));
    SetClip(left, top, right - left, bottom - top);
    scissor(c);
}

void CVantorGraphicsGL::scissor(const SClip& clip)
{
    const int left = std::max<int>(clip.left, 0), right = std::min<int>(clip.right, 480);
    const int top = std::max<int>(clip.top, 0), bottom = std::min<int>(clip.bottom, 320);
    if (right <= left || bottom <= top) {
        // An empty box is passed explicitly, since GL rejects negative sizes and would keep the
        // old scissor.
        gl.glScissor(0, 0, 0, 0);
    } else if (vtr_isLandscapeRight) {
        gl.glScissor(top, left, bottom - top, right - left);
    } else {
        // The 2-D pass puts landscape (x, y) at (320 - y, 480 - x) of the
        // portrait surface, counted from its lower left.
        gl.glScissor(320 - bottom, 480 - right, bottom - top, right - left);
    }
    gl.glEnable(GL_SCISSOR_TEST);
}

void CVantorGraphicsGL::BeginScale(float sx, float sy, int cx, int cy)
{
    // Restarting the pass gives a fresh matrix, so scales do not build up. A 2-D pass must be
    // open.
    EndDraw2D();
    BeginDraw2D(320, 480);
    const bool ok = usable(sx) && usable(sy);
    // The offset keeps (cx, cy) in place, since cx * sx + cx * (1 - sx) is cx, apart from the cut
    // to whole pixels.
    const int tx = ok ? static_cast<int>(cx * (1 - sx)) : 0;
    const int ty = ok ? static_cast<int>(cy * (1 - sy)) : 0;
    if (ok) {
        gl.glTranslatef(float(tx), float(ty), 0);
        gl.glScalef(sx, sy, 1);
    }
    scaleClip(sx, sy, float(tx), float(ty), true);
}

void CVantorGraphicsGL::EndScale()
{
    // Switched off first, because glClear in BeginDraw2D obeys the scissor and would leave depths
    // outside it.
    gl.glDisable(GL_SCISSOR_TEST);
    EndDraw2D();
    BeginDraw2D(320, 480);
    LoadClip();
}

void CVantorGraphicsGL::BeginScaleIn3D(float sx, float sy, int cx, int cy)
{
    const bool ok = usable(sx) && usable(sy);
    // Kept for EndScaleIn3D, which divides by them, so an unusable scale is stored as 1. scaleClip
    // still gets the original values and empties the clip.
    m_scale3D[0] = ok ? sx : 1;
    m_scale3D[1] = ok ? sy : 1;
    m_offset3D[0] = ok ? cx * (1 - sx) : 0;
    m_offset3D[1] = ok ? cy * (1 - sy) : 0;
    // Nothing is pushed here: this multiplies the current matrix, and EndScaleIn3D must undo it.
    gl.glTranslatef(m_offset3D[0], m_offset3D[1], 0);
    gl.glScalef(m_scale3D[0], m_scale3D[1], 1);
    scaleClip(sx, sy, m_offset3D[0], m_offset3D[1], false);
}

void CVantorGraphicsGL::EndScaleIn3D()
{
    // Undoes the steps in reverse order, scale before offset, or the old matrix would not come
    // back.
    gl.glScalef(1 / m_scale3D[0], 1 / m_scale3D[1], 1);
    gl.glTranslatef(-m_offset3D[0], -m_offset3D[1], 0);
    LoadClip();
}

void CVantorGraphicsGL::BeginDraw3D()
{
    // Pops the matrices of the open 2-D pass; EndDraw3D opens a new one.
    EndDraw2D();
    EnableBatch(false);
    gl.glDisable(GL_DEPTH_TEST);
    // A vertical view angle of 60 degrees: f is about 1.732, and the 2:3 portrait shape makes the
    // x factor about 2.598.
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    // Columns come first. Clip z and w both become -z, so visible points all get the same depth;
    // that is why the depth test is off.
    const GLfloat perspective[16] = {
        f / (2.0f / 3.0f), 0, 0, 0, 0, f, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0};
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glMultMatrixf(perspective);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glRotatef(vtr_isLandscapeRight ? 90.0f : -90.0f, 0, 0, 1);
    // Turns y downwards as in 2-D and makes positive z point away from the viewer.
    gl.glRotatef(180, 1, 0, 0);
}

void CVantorGraphicsGL::EndDraw3D()
{
    EndDraw2D();
    BeginDraw2D(320, 480);
}

void CVantorGraphicsGL::BeginRotate(float angle, int cx, int cy)
{
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    // Takes effect from the last call to the first: the centre moves to the origin, the turn in
    // degrees is made, and the centre moves back. m_clip does not turn with it.
    gl.glTranslatef(float(cx), float(cy), 0);
    gl.glRotatef(angle, 0, 0, 1);
    gl.glTranslatef(float(-cx), float(-cy), 0);
}

void CVantorGraphicsGL::EndRotate()
{
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPopMatrix();
}

bool CVantorGlRenderer::Init()
{
    gl.glShadeModel(GL_SMOOTH);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glEnable(GL_CULL_FACE);
    gl.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl.glViewport(0, 0, 320, 480);
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_BLEND);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    // Whatever the game pushed, the stack goes back to its bottom entry.
    GLint depth = 1;
    gl.glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // A depth of 4 takes 3 pops; popping the last entry would be a GL error. If the query sets
    // nothing, depth stays 1 and nothing is popped.
    for (GLint i = 1; i < depth; ++i)
        gl.glPopMatrix();
    return true;
}

} // namespace vantor
