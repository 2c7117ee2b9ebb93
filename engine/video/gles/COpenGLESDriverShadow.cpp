/*
 * Draws stencil shadows in two steps. The volume pass draws shadow volumes into the stencil buffer
 * alone, leaving a count other than 0 where a surface lies in shadow; the shadow pass then blends
 * a coloured strip over the view where the count is not 0. Volumes therefore have to be drawn
 * before the strip. Both steps do nothing unless a stencil buffer was requested, and both save the
 * GL state they share, change it and put it back.
 */
#include "engine/video/gles/CBatchBuffer.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/gles/COpenGLESDriver.h"

namespace viz
{
namespace video
{

namespace
{

void setEnabled(GLenum cap, bool on)
{
    if (on)
        platform::gl.glEnable(cap);
    else
        platform::gl.glDisable(cap);
}

// The 0 is what the caller gets if GL rejects the query, since GL then leaves the variable
// untouched.
GLint getInteger(GLenum pname)
{
    GLint value = 0;
    platform::gl.glGetIntegerv(pname, &value);
    return value;
}

GLfloat getFloat(GLenum pname)
{
    GLfloat value = 0.f;
    platform::gl.glGetFloatv(pname, &value);
    return value;
}

// The GL state both shadow passes change and put back.
struct SSavedState
{
    // Reads the state on construction, so the object has to exist before the first GL state change
    // of a pass.
    SSavedState()
    {
        Lighting = platform::gl.glIsEnabled(GL_LIGHTING);
        Fog = platform::gl.glIsEnabled(GL_FOG);
        StencilTest = platform::gl.glIsEnabled(GL_STENCIL_TEST);
        platform::gl.glGetBooleanv(GL_DEPTH_WRITEMASK, &DepthMask);
        platform::gl.glGetBooleanv(GL_COLOR_WRITEMASK, ColorMask);
        DepthFunc = getInteger(GL_DEPTH_FUNC);
        StencilFunc = getInteger(GL_STENCIL_FUNC);
        StencilRef = getInteger(GL_STENCIL_REF);
        StencilValueMask = getInteger(GL_STENCIL_VALUE_MASK);
        StencilFail = getInteger(GL_STENCIL_FAIL);
        StencilDepthFail = getInteger(GL_STENCIL_PASS_DEPTH_FAIL);
        StencilDepthPass = getInteger(GL_STENCIL_PASS_DEPTH_PASS);
    }

    // Has to be called by hand, as there is no destructor doing it: a return added between the
    // save and this call would leak the shadow state into later drawing.
    void restore() const
    {
        setEnabled(GL_LIGHTING, Lighting);
        setEnabled(GL_FOG, Fog);
        setEnabled(GL_STENCIL_TEST, StencilTest);
        platform::gl.glDepthMask(DepthMask);
        platform::gl.glColorMask(ColorMask[0], ColorMask[1], ColorMask[2], ColorMask[3]);
        platform::gl.glDepthFunc(DepthFunc);
        platform::gl.glStencilFunc(StencilFunc, StencilRef, StencilValueMask);
        platform::gl.glStencilOp(StencilFail, StencilDepthFail, StencilDepthPass);
    }

    GLboolean Lighting, Fog, StencilTest;
    GLboolean DepthMask;
    GLboolean ColorMask[4];
    GLint DepthFunc;
    GLint StencilFunc, StencilRef, StencilValueMask;
    GLint StencilFail, StencilDepthFail, StencilDepthPass;
};

} // namespace

void COpenGLESDriver::drawStencilShadowVolume(const core::vector3d<f32>* triangles, s32 count,
                                              bool zfail)
{
    // The count is in vertices, not triangles, as it goes straight to glDrawArrays: two triangles
    // need a count of 6.
    if (!StencilBufferRequested || count <= 0 || !triangles)
        return;

    // The material's renderer lets go of its states; the next material is
    // applied in full.
    if (DrawMode == EDM_3D) {
        const s32 type = getBatchMaterial().MaterialType;
        if (type >= 0 && static_cast<u32>(type) < getMaterialRendererCount()) {
            getMaterialRenderer(static_cast<u32>(type))->onUnsetMaterial();
            ForceStateReset = true;
        }
    }

    // Saved after the renderer has let go of its states, so that the restore does not bring back
    // what onUnsetMaterial changed.
    const SSavedState saved;
    const GLboolean cullFace = platform::gl.glIsEnabled(GL_CULL_FACE);
    const GLint cullFaceMode = getInteger(GL_CULL_FACE_MODE);
    const GLboolean polygonOffsetFill = platform::gl.glIsEnabled(GL_POLYGON_OFFSET_FILL);
    const GLfloat offsetFactor = getFloat(GL_POLYGON_OFFSET_FACTOR);
    const GLfloat offsetUnits = getFloat(GL_POLYGON_OFFSET_UNITS);

    platform::gl.glDisable(GL_LIGHTING);
    platform::gl.glDisable(GL_FOG);
    // The volume is tested against the depth of the scene already drawn but writes neither depth
    // nor colour; only the stencil buffer may change.
    platform::gl.glDepthFunc(GL_LEQUAL);
    platform::gl.glDepthMask(GL_FALSE);
    platform::gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    platform::gl.glEnable(GL_STENCIL_TEST);
    platform::gl.glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the volume back by the smallest depth step, so that a face lying exactly on a scene
    // surface counts as behind it.
    platform::gl.glPolygonOffset(0.f, 1.f);
    // Only positions: other arrays left on would be read for every vertex.
    setupArrayEnables(EVCM_POSITION);
    platform::gl.glVertexPointer(3, GL_FLOAT, sizeof(core::vector3d<f32>), triangles);
    platform::gl.glStencilMask(~0u);
    // The stencil test lets everything through, so the depth test alone decides which stencil
    // operation runs.
    platform::gl.glStencilFunc(GL_ALWAYS, 0, ~0u);
    platform::gl.glEnable(GL_CULL_FACE);

    // Counts volume faces hidden behind the scene: back faces add 1, front faces take 1 away. A
    // surface inside the volume hides only the back face and ends at 1; one in front hides both, 1
    // - 1 = 0; one behind hides neither and stays 0. The volume has to be closed at both ends for
    // this.
    if (zfail) {
        platform::gl.glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
        platform::gl.glCullFace(GL_FRONT);
        platform::gl.glDrawArrays(GL_TRIANGLES, 0, count);
        platform::gl.glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
        platform::gl.glCullFace(GL_BACK);
        platform::gl.glDrawArrays(GL_TRIANGLES, 0, count);
    } else {
        // Counts the visible faces instead: a surface inside the volume shows only the front face,
        // giving 1, and one behind it shows both, 1 - 1 = 0. The eye has to be outside the volume.
        // The increment has to come first, because GL_DECR stops at 0: the other way round, 0
        // would stay 0 and then become 1.
        platform::gl.glCullFace(GL_BACK);
        platform::gl.glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        platform::gl.glDrawArrays(GL_TRIANGLES, 0, count);
        platform::gl.glCullFace(GL_FRONT);
        platform::gl.glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        platform::gl.glDrawArrays(GL_TRIANGLES, 0, count);
    }
    // The two passes over the volume count as one draw call.
    ++DrawCalls;

    saved.restore();
    // Culling and polygon offset are put back separately because the shadow pass does not change
    // them and SSavedState leaves them out.
    setEnabled(GL_CULL_FACE, cullFace);
    platform::gl.glCullFace(cullFaceMode);
    setEnabled(GL_POLYGON_OFFSET_FILL, polygonOffsetFill);
    platform::gl.glPolygonOffset(offsetFactor, offsetUnits);
}

void COpenGLESDriver::drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge,
                                        SColor rightUpEdge, SColor leftDownEdge,
                                        SColor rightDownEdge)
{
    if (!StencilBufferRequested)
        return;

    disableTextures(0);

    const SSavedState saved;
    const GLboolean blend = platform::gl.glIsEnabled(GL_BLEND);
    const GLint shadeModel = getInteger(GL_SHADE_MODEL);
    const GLint frontFace = getInteger(GL_FRONT_FACE);
    const GLint blendSrc = getInteger(GL_BLEND_SRC);
    const GLint blendDst = getInteger(GL_BLEND_DST);

    platform::gl.glDisable(GL_LIGHTING);
    platform::gl.glDisable(GL_FOG);
    platform::gl.glDepthMask(GL_FALSE);
    platform::gl.glShadeModel(GL_FLAT);
    platform::gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    platform::gl.glEnable(GL_BLEND);
    // The alpha of the colours sets the strength: black with alpha 128 of 255 leaves about half of
    // the scene's brightness.
    platform::gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    platform::gl.glEnable(GL_STENCIL_TEST);
    // Draws only where the volumes left a count other than 0; the GL_KEEP operations leave the
    // counts as they are.
    platform::gl.glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    platform::gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    ++DrawCalls;
    // The push and the pop below have to act on the same matrix stack, so nothing in between may
    // change the matrix mode.
    platform::gl.glPushMatrix();
    platform::gl.glLoadIdentity();

    // A strip over the whole view, just in front of the far corners.
    static const GLfloat Positions[12] = {-1.1f, 1.1f, 0.9f, -1.1f, -1.1f, 0.9f,
                                          1.1f,  1.1f, 0.9f, 1.1f,  -1.1f, 0.9f};
    // In the strip's vertex order, matching Positions: left up, left down, right up, right down.
    const SColor colors[4] = {leftUpEdge, leftDownEdge, rightUpEdge, rightDownEdge};
    setupArrayEnables(EVCM_POSITION | EVCM_COLOR);
    platform::gl.glVertexPointer(3, GL_FLOAT, 0, Positions);
    platform::gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    platform::gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The colours live on this stack: no array may keep pointing at them.
    setupArrayEnables(EVCM_POSITION);
    platform::gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);

    // Resets the counts for the next set of volumes. Without it they stay, and another call would
    // darken the same pixels again.
    if (clearStencilBuffer)
        platform::gl.glClear(GL_STENCIL_BUFFER_BIT);

    platform::gl.glPopMatrix();
    saved.restore();
    setEnabled(GL_BLEND, blend);
    platform::gl.glShadeModel(shadeModel);
    platform::gl.glFrontFace(frontFace);
    platform::gl.glBlendFunc(blendSrc, blendDst);
}

} // namespace video
} // namespace viz
