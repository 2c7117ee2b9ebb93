/*
 * Opens a frame with a flat material before each drawing test and closes it afterwards, resetting
 * the GL state such tests change so that the next one starts from known values.
 */
#include "tests/support/GLDrawTest.h"

namespace test
{

using namespace viz;

void GLDrawTest::SetUp()
{
    GLDriverTest::SetUp();
    if (HasFatalFailure())
        return;
    clearScreen();
    Driver->beginScene();
    Driver->setMaterial(flatMaterial());
}

void GLDrawTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when there may be no driver.
    if (Driver)
        Driver->endScene();
    const auto& gl = platform::gl;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glStencilFunc(GL_ALWAYS, 0, ~0u);
    gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // The mask also limits glClear, so it is opened before the stencil buffer is cleared to 0.
    gl.glStencilMask(~0u);
    gl.glClearStencil(0);
    gl.glClear(GL_STENCIL_BUFFER_BIT);
    gl.glPolygonOffset(0.f, 0.f);
    gl.glFrontFace(GL_CCW);
    GLDriverTest::TearDown();
}

video::SMaterial GLDrawTest::flatMaterial()
{
    video::SMaterial material;
    material.setFlag(video::EMF_LIGHTING, false);
    material.setFlag(video::EMF_ZBUFFER, false);
    material.setFlag(video::EMF_BACK_FACE_CULLING, false);
    return material;
}

void GLDrawTest::clearScreen()
{
    // Alpha is cleared to 0 too, so untouched pixels read back as four zeros where the buffer
    // stores alpha.
    platform::gl.glClearColor(0.f, 0.f, 0.f, 0.f);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace test
