/*
 * Checks how the extension handler turns the GL version string, the extension string and some
 * integer limits into feature answers and limits. The fixture puts fakes into the shared table
 * platform::gl; GL entries are plain function pointers, so the fakes work with static members
 * instead of an object. A test sets those members first, then calls probe() and looks at the
 * handler it returns. The table and the extension override are global, so TearDown has to put both
 * back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/video/gles/CCommonGLExtensionHandler.h"
#include "tests/support/GLTest.h"
#include "tests/support/LogCapture.h"

using namespace viz;
using namespace viz::video;

namespace
{

// The first number found in the text counts, so the later 22.3.6 of a full Mesa string has no
// effect and a bare 1.1 gives the same 102. Text without a number, empty text and null give 0
// instead of failing.
TEST(GLExtensionHandler, VersionNumberIsMajorTimesHundredPlusTenths)
{
    const struct
    {
        const char* Text;
        s32 Version;
    } cases[] = {
        {"OpenGL ES-CM 1.1 Mesa 22.3.6", 102},
        {"OpenGL ES-CM 1.0", 100},
        {"1.1", 102},
        {"OpenGL ES x.y", 0},
        {"no number at all", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCommonGLExtensionHandler::parseVersion(c.Text), c.Version)
            << (c.Text ? c.Text : "(null)");
}

// Runs the probe over the current context with GL_VERSION, GL_EXTENSIONS and
// two limits replaced, recording which limits were asked for.
class ExtensionProbe : public test::GLTest
{
protected:
    static const char* Version;
    // Zero means the real limit of the context is passed through.
    static GLint TextureUnits;
    static std::set<GLenum> Queried;
    static const GLubyte*(GL_APIENTRY* RealGetString)(GLenum);
    static void(GL_APIENTRY* RealGetIntegerv)(GLenum, GLint*);

    static const GLubyte* GL_APIENTRY fakeGetString(GLenum name)
    {
        if (name == GL_VERSION)
            return reinterpret_cast<const GLubyte*>(Version);
        return RealGetString(name);
    }

    static void GL_APIENTRY fakeGetIntegerv(GLenum name, GLint* out)
    {
        Queried.insert(name);
        // The two palette limits get a made-up 9, since a context without the extension would
        // raise a GL error for these names and leave the output untouched.
        if (name == GL_MAX_TEXTURE_UNITS && TextureUnits > 0)
            *out = TextureUnits;
        else if (name == GL_MAX_PALETTE_MATRICES_OES || name == GL_MAX_VERTEX_UNITS_OES)
            *out = 9;
        else
            RealGetIntegerv(name, out);
    }

    void SetUp() override
    {
        GLTest::SetUp();
        Version = "OpenGL ES-CM 1.1";
        TextureUnits = 0;
        Queried.clear();
        // Saved before the swap; saved after it, the fakes would forward to themselves without
        // end.
        RealGetString = platform::gl.glGetString;
        RealGetIntegerv = platform::gl.glGetIntegerv;
        platform::gl.glGetString = fakeGetString;
        platform::gl.glGetIntegerv = fakeGetIntegerv;
    }

    void TearDown() override
    {
        platform::gl.glGetString = RealGetString;
        platform::gl.glGetIntegerv = RealGetIntegerv;
        CCommonGLExtensionHandler::setExtensionStringOverride(nullptr);
    }

    CCommonGLExtensionHandler probe(const char* extensions)
    {
        CCommonGLExtensionHandler handler;
        // The override has to be in place before initExtensions runs, and it stays set until the
        // next probe or TearDown.
        CCommonGLExtensionHandler::setExtensionStringOverride(extensions);
        handler.initExtensions(false);
        return handler;
    }
};

const char* ExtensionProbe::Version = nullptr;
GLint ExtensionProbe::TextureUnits = 0;
std::set<GLenum> ExtensionProbe::Queried;
const GLubyte*(GL_APIENTRY* ExtensionProbe::RealGetString)(GLenum) = nullptr;
void(GL_APIENTRY* ExtensionProbe::RealGetIntegerv)(GLenum, GLint*) = nullptr;

TEST_F(ExtensionProbe, EveryListedNameCountsTheLastOneToo)
{
    const struct
    {
        const char* Extensions;
        bool Npot;
        bool Fbo;
    } cases[] = {
        {"GL_OES_texture_npot GL_OES_framebuffer_object", true, true},
        {"GL_OES_texture_npot GL_OES_framebuffer_object ", true, true},
        {"GL_OES_framebuffer_object", false, true},
        {"GL_ARB_texture_non_power_of_two GL_EXT_framebuffer_object", true, true},
        // Names match whole and exactly.
        {"GL_OES_texture_npot_extra gl_oes_framebuffer_object", false, false},
        {"  GL_OES_texture_npot  ", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        const CCommonGLExtensionHandler handler = probe(c.Extensions);
        EXPECT_EQ(handler.queryFeature(EVDF_TEXTURE_NPOT), c.Npot) << '"' << c.Extensions << '"';
        EXPECT_EQ(handler.queryFeature(EVDF_FRAMEBUFFER_OBJECT), c.Fbo)
            << '"' << c.Extensions << '"';
        // True for every list above, the empty one included, so this feature does not hang on a
        // name in the string.
        EXPECT_TRUE(handler.queryFeature(EVDF_VERTEX_BUFFER_OBJECT));
        EXPECT_FALSE(handler.queryFeature(EVDF_COUNT));
    }
}

TEST_F(ExtensionProbe, MatrixPaletteLimitsAreAskedForOnlyWithTheExtension)
{
    // Runs first because Queried keeps growing during a test: after the second probe the two
    // counts could no longer be zero.
    const CCommonGLExtensionHandler without = probe("GL_OES_point_sprite");
    EXPECT_EQ(without.PaletteMatrixLimit, 0);
    EXPECT_EQ(without.VertexUnitLimit, 0);
    EXPECT_EQ(Queried.count(GL_MAX_PALETTE_MATRICES_OES), 0u);
    EXPECT_EQ(Queried.count(GL_MAX_VERTEX_UNITS_OES), 0u);
    EXPECT_TRUE(without.queryOpenGLFeature(EOGLF_OES_point_sprite));

    const CCommonGLExtensionHandler with = probe("GL_OES_matrix_palette");
    EXPECT_EQ(with.PaletteMatrixLimit, 9);
    EXPECT_EQ(with.VertexUnitLimit, 9);
}

TEST_F(ExtensionProbe, TextureUnitsAreLimitedToFour)
{
    // The limit only cuts downwards: 8 units become 4, while 2 stay 2.
    TextureUnits = 8;
    EXPECT_EQ(probe("").TextureUnitCount, 4);
    TextureUnits = 2;
    EXPECT_EQ(probe("").TextureUnitCount, 2);
}

TEST_F(ExtensionProbe, AnOldVersionIsOnlyReported)
{
    const struct
    {
        const char* Version;
        s32 Number;
        const char* Line;
        ELOG_LEVEL Level;
    } cases[] = {
        {"OpenGL ES-CM 1.1", 102, "OpenGL|ES driver version is 1.1 or better.", ELL_INFORMATION},
        {"OpenGL ES-CM 1.0", 100, "OpenGL|ES driver version is not 1.1 or better.", ELL_WARNING},
        {"OpenGL ES x.y", 0, "OpenGL|ES driver version is not 1.1 or better.", ELL_WARNING},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so the count of one line below belongs to this version
        // alone.
        test::LogCapture log;
        Version = c.Version;
        const CCommonGLExtensionHandler handler = probe("");
        EXPECT_EQ(handler.GLVersion, c.Number) << c.Version;
        EXPECT_EQ(log.count(c.Line, c.Level), 1u) << c.Version;
        // A positive light limit shows that the limits are filled in for an old or unreadable
        // version too.
        EXPECT_GT(handler.LightLimit, 0);
    }
}

} // namespace
