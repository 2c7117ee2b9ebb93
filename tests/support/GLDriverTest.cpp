/*
 * Builds an OpenGL ES driver over the shared GL context for each test and cleans up after it.
 * SetUp makes a driver from default parameters, and a test may swap it through recreateDriver. The
 * context outlives the test, so TearDown drops the driver and then writes GL's default state back
 * by hand. The query helpers ask GL itself, which lets a test compare what the driver believes
 * with what GL holds.
 */
#include "tests/support/GLDriverTest.h"

namespace test
{

void GLDriverTest::SetUp()
{
    GLTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // checked here before a driver is made without a context.
    if (HasFatalFailure())
        return;
    recreateDriver(viz::SViriroreCreationParameters());
}

void GLDriverTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when Driver is still null.
    if (Driver)
        Driver->drop();
    Driver = nullptr;
    // Comes after the drop, so that state changed while the driver goes away is reset too.
    resetGLState();
    GLTest::TearDown();
}

void GLDriverTest::recreateDriver(const viz::SViriroreCreationParameters& params)
{
    // The old driver's reference is released before the new driver is made and initialised on the
    // same context.
    if (Driver)
        Driver->drop();
    Driver = new (viz::EMH_DEFAULT) TestGLDriver(params);
    Driver->initDriver(params.WindowSize, params.DriverFlagA, params.StencilBuffer);
}

void GLDriverTest::resetGLState()
{
    const auto& gl = platform::gl;
    // These capabilities start disabled in GL. GL_DITHER starts enabled, so it does not belong in
    // this list.
    const GLenum caps[] = {GL_BLEND,     GL_ALPHA_TEST,          GL_SCISSOR_TEST, GL_LIGHTING,
                           GL_FOG,       GL_CULL_FACE,           GL_DEPTH_TEST,   GL_COLOR_MATERIAL,
                           GL_NORMALIZE, GL_POLYGON_OFFSET_FILL, GL_STENCIL_TEST};
    for (GLenum cap : caps)
        gl.glDisable(cap);
    // The starting value is used if the query writes nothing.
    GLint lights = 8;
    gl.glGetIntegerv(GL_MAX_LIGHTS, &lights);
    for (GLint i = 0; i < lights; ++i)
        gl.glDisable(GL_LIGHT0 + static_cast<GLenum>(i));

    GLint units = 1;
    gl.glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Each texture unit has its own matrix, so with this mode set the glLoadIdentity in the loop
    // resets the matrix of the unit just selected.
    gl.glMatrixMode(GL_TEXTURE);
    for (GLint u = 0; u < units; ++u) {
        gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        // The client-side selector is separate from glActiveTexture; it decides which unit's
        // coordinate array is switched off at the end of the loop.
        gl.glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        gl.glDisable(GL_TEXTURE_2D);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glLoadIdentity();
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PREVIOUS);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_ALPHA, GL_CONSTANT);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
        gl.glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.f);
        gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glClientActiveTexture(GL_TEXTURE0);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();

    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDepthMask(GL_TRUE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthFunc(GL_LESS);
    gl.glDepthRangef(0.f, 1.f);
    gl.glBlendFunc(GL_ONE, GL_ZERO);
    gl.glShadeModel(GL_SMOOTH);
    gl.glCullFace(GL_BACK);
    gl.glPointSize(1.f);
    gl.glLineWidth(1.f);
    gl.glClearColor(0.f, 0.f, 0.f, 0.f);
    gl.glClearDepthf(1.f);
    // GLTest::readPixel sets this to 1, so it needs putting back as well.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glScissor(0, 0, Width, Height);
    gl.glViewport(0, 0, Width, Height);
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.f};
    gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const GLfloat matAmbient[4] = {0.2f, 0.2f, 0.2f, 1.f};
    const GLfloat matDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.f};
    const GLfloat black[4] = {0.f, 0.f, 0.f, 1.f};
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, matAmbient);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, matDiffuse);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.f);
}

GLint GLDriverTest::texEnvi(GLenum unit, GLenum pname)
{
    // Reading the environment needs the unit to be active, so the current one is saved and
    // selected again afterwards.
    GLint active = GL_TEXTURE0;
    platform::gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    platform::gl.glActiveTexture(unit);
    GLint value = 0;
    platform::gl.glGetTexEnviv(GL_TEXTURE_ENV, pname, &value);
    platform::gl.glActiveTexture(static_cast<GLenum>(active));
    return value;
}

GLfloat GLDriverTest::texEnvf(GLenum unit, GLenum pname)
{
    GLint active = GL_TEXTURE0;
    platform::gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    platform::gl.glActiveTexture(unit);
    GLfloat value = 0.f;
    platform::gl.glGetTexEnvfv(GL_TEXTURE_ENV, pname, &value);
    platform::gl.glActiveTexture(static_cast<GLenum>(active));
    return value;
}

GLint GLDriverTest::getInteger(GLenum pname)
{
    // Room for queries such as GL_VIEWPORT that write four values; pname must not yield more.
    GLint value[4] = {0, 0, 0, 0};
    platform::gl.glGetIntegerv(pname, value);
    return value[0];
}

bool GLDriverTest::isEnabled(GLenum cap)
{
    return platform::gl.glIsEnabled(cap) == GL_TRUE;
}

std::vector<GLfloat> GLDriverTest::getFloats(GLenum pname, int count)
{
    // At least 16 floats, so a matrix query fits even when fewer are wanted: a count of 4 reads
    // into 16 and is then cut to 4.
    std::vector<GLfloat> values(static_cast<size_t>(count > 16 ? count : 16), 0.f);
    platform::gl.glGetFloatv(pname, values.data());
    values.resize(static_cast<size_t>(count));
    return values;
}

} // namespace test
