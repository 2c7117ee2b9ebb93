/*
 * Checks the OpenGL ES 1 driver against a live GL context: what it reports after creation, how it
 * shares material renderers, and how clearing, resizing and shader requests behave. The first test
 * creates a driver of its own and compares its answers with GL queries; the others use the
 * fixture's Driver. Results are judged by GL state, pixels read back and captured log lines, so a
 * value the driver merely stores without passing it to GL is caught.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/video/IMaterialRenderer.h"
#include "engine/video/gles/CCommonGLExtensionHandler.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/LogCapture.h"

using namespace viz;
using namespace viz::video;

namespace
{

class OpenGLESDriver : public test::GLDriverTest
{
};

// Casts one character at a time, which keeps plain ASCII such as a GL version string intact but
// would mangle wider characters. A null pointer gives an empty string.
std::string narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

TEST_F(OpenGLESDriver, InitialisesOverMesa)
{
    // Must exist before the driver is created, because the lines counted below are logged during
    // creation.
    test::LogCapture log;
    IVideoDriver* driver = createOpenGLES1Driver(SViriroreCreationParameters(), nullptr);
    ASSERT_NE(driver, nullptr);
    auto* gles = static_cast<COpenGLESDriver*>(driver);

    const char* version = reinterpret_cast<const char*>(platform::gl.glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(driver->getDriverType(), EDT_OGLES1_DRIVER);
    EXPECT_EQ(narrow(driver->getName()), version);
    EXPECT_EQ(gles->GLVersion, 102);
    EXPECT_EQ(log.count("OpenGL|ES driver version is 1.1 or better.", ELL_INFORMATION), 1u);
    EXPECT_EQ(log.count(std::string("Using renderer: ") + version), 1u);
    EXPECT_STREQ(driver->getVendorInfo().c_str(),
                 reinterpret_cast<const char*>(platform::gl.glGetString(GL_VENDOR)));

    EXPECT_EQ(driver->getMaximalDynamicLightAmount(), static_cast<u32>(getInteger(GL_MAX_LIGHTS)));
    // The driver uses at most 4 units: a GL that offers 8 gives 4, one that offers 2 gives 2.
    EXPECT_EQ(gles->TextureUnitCount, std::min(getInteger(GL_MAX_TEXTURE_UNITS), 4));
    EXPECT_EQ(driver->getMaximalPrimitiveCount(), 65535u);
    EXPECT_EQ(driver->getColorFormat(), ECF_R8G8B8);
    for (E_VIDEO_DRIVER_FEATURE on :
         {EVDF_RENDER_TO_TARGET, EVDF_MULTITEXTURE, EVDF_BILINEAR_FILTER, EVDF_MIP_MAP,
          EVDF_MIP_MAP_AUTO_UPDATE, EVDF_VERTEX_BUFFER_OBJECT})
        EXPECT_TRUE(driver->queryFeature(on)) << on;
    for (E_VIDEO_DRIVER_FEATURE off :
         {EVDF_HARDWARE_TL, EVDF_STENCIL_BUFFER, EVDF_HLSL, EVDF_COUNT})
        EXPECT_FALSE(driver->queryFeature(off)) << off;

    // Mesa's OpenGL ES 1.1 has no matrix palette.
    EXPECT_EQ(gles->PaletteMatrixLimit, 0);
    EXPECT_EQ(gles->VertexUnitLimit, 0);

    ASSERT_EQ(driver->getMaterialRendererCount(), 27u);
    // Several material types share one renderer object, so equal pointers are expected here, while
    // the detail map must have a different one.
    EXPECT_EQ(driver->getMaterialRenderer(EMT_LIGHTMAP),
              driver->getMaterialRenderer(EMT_LIGHTMAP_LIGHTING_M4));
    EXPECT_EQ(driver->getMaterialRenderer(EMT_NORMAL_MAP_SOLID),
              driver->getMaterialRenderer(EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA));
    EXPECT_NE(driver->getMaterialRenderer(EMT_LIGHTMAP),
              driver->getMaterialRenderer(EMT_DETAIL_MAP));
    for (u32 i = 0; i < 27; ++i)
        EXPECT_STREQ(driver->getMaterialRendererName(i), sBuiltInMaterialTypeNames[i]) << i;
    // Valid indices run from 0 to 26, so 27 is the first one past the end and must give null.
    EXPECT_EQ(driver->getMaterialRenderer(27), nullptr);

    // The start state reaches GL.
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    // With this function and a reference of 0.5, an enabled alpha test keeps a fragment of alpha
    // 0.6 and drops one of exactly 0.5.
    EXPECT_EQ(getInteger(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_FLOAT_EQ(getFloats(GL_ALPHA_TEST_REF, 1)[0], 0.5f);
    EXPECT_FALSE(isEnabled(GL_BLEND));
    EXPECT_EQ(getInteger(GL_FOG_MODE), GL_LINEAR);
    EXPECT_FLOAT_EQ(getFloats(GL_FOG_END, 1)[0], 100.f);
    EXPECT_EQ(getFloats(GL_LIGHT_MODEL_AMBIENT, 4), std::vector<GLfloat>({0.f, 0.f, 0.f, 0.f}));
    EXPECT_TRUE(isEnabled(GL_VERTEX_ARRAY));
    // GL matrix calls act on the current mode, so code that runs after creation starts out
    // changing the modelview matrix.
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);

    // Releases the reference obtained from creation; this driver is separate from the fixture's.
    driver->drop();
}

TEST_F(OpenGLESDriver, SharedRenderersHoldOneReferencePerRegistration)
{
    IMaterialRenderer* lightmap = Driver->getMaterialRenderer(EMT_LIGHTMAP);
    IMaterialRenderer* unsupported = Driver->getMaterialRenderer(EMT_NORMAL_MAP_SOLID);
    // The lightmap renderer is registered for seven material types and the unsupported one for
    // six. The creator keeps no reference of its own, or these would read 8 and 7 and the solid
    // renderer 2.
    EXPECT_EQ(lightmap->getReferenceCount(), 7);
    EXPECT_EQ(unsupported->getReferenceCount(), 6);
    EXPECT_EQ(Driver->getMaterialRenderer(EMT_SOLID)->getReferenceCount(), 1);
}

TEST_F(OpenGLESDriver, SwapBuffersClearsOnlyWhatTheFlagsName)
{
    // SColor takes alpha, red, green, blue, so this is opaque blue. Flag 1 clears the colour
    // buffer at once, while the red set afterwards is merely stored until the next clear.
    Driver->setClearColor(SColor(255, 0, 0, 255));
    Driver->clearBuffers(1);
    Driver->setClearColor(SColor(255, 255, 0, 0));

    EXPECT_TRUE(Driver->swapBuffers(0));
    // Still blue although red is already the clear colour, because flags of 0 clear nothing.
    EXPECT_EQ(readPixel(5, 5), (test::SPixel{0, 0, 255, 255}));

    EXPECT_TRUE(Driver->swapBuffers(1));
    EXPECT_EQ(readPixel(5, 5), (test::SPixel{255, 0, 0, 255}));
}

TEST_F(OpenGLESDriver, ShaderOperationsAreRefusedWithTheirLine)
{
    test::LogCapture log;
    EXPECT_EQ(Driver->getGPUProgrammingServices(), nullptr);
    EXPECT_EQ(Driver->addShaderMaterial(nullptr, nullptr, nullptr, EMT_SOLID, 0), 0);
    EXPECT_EQ(Driver->addHighLevelShaderMaterial(nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                                                 EMT_SOLID, 0),
              0);
    const f32 values[4] = {};
    // The constant setters are called through this interface, where each name has two overloads:
    // by constant name, returning false, and by register, returning nothing. Both log the same
    // line, hence the counts of 2 below.
    IMaterialRendererServices* services = Driver;
    EXPECT_FALSE(services->setPixelShaderConstant("c", values, 4));
    EXPECT_FALSE(services->setVertexShaderConstant("c", values, 4));
    services->setPixelShaderConstant(values, 0, 1);
    services->setVertexShaderConstant(values, 0, 1);
    EXPECT_EQ(services->getVideoDriver(), static_cast<IVideoDriver*>(Driver));

    EXPECT_EQ(log.count("Error: CCommonGLDriver::getGPUProgrammingServices() not supported.",
                        ELL_INFORMATION),
              1u);
    EXPECT_EQ(log.count("Error: CCommonGLDriver::addShaderMaterial() not supported."), 1u);
    EXPECT_EQ(log.count("Error: CCommonGLDriver::addHighLevelShaderMaterial() not supported."), 1u);
    EXPECT_EQ(log.count("Error: CCommonGLDriver::setPixelShaderConstant() not supported."), 2u);
    EXPECT_EQ(log.count("Error: CCommonGLDriver::setVertexShaderConstant() not supported."), 2u);
}

TEST_F(OpenGLESDriver, ResizeSetsTheGLViewPort)
{
    Driver->OnResize(core::dimension2d<s32>(200, 100));
    // GL holds x, y, width and height, whereas the driver's rectangle holds two corners. The
    // numbers agree because the origin is 0; a rectangle from 10 to 200 would be 190 wide in GL.
    EXPECT_EQ(getFloats(GL_VIEWPORT, 4), std::vector<GLfloat>({0.f, 0.f, 200.f, 100.f}));
    EXPECT_EQ(Driver->getViewPort(), core::rect<s32>(0, 0, 200, 100));
}

} // namespace
