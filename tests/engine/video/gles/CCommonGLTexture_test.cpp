/*
 * Makes textures from images, BTEX files and render targets through the driver, and checks what
 * reaches GL by drawing them and reading pixels back, or by recording calls. SSwapGL puts the
 * recorders into platform::gl; they note their arguments in file-level lists and mostly forward to
 * the real entry, so that the texture still works. For that, the matching Real pointer must be set
 * before the first call comes through. Lists and counters are global, so they are cleared before
 * use. Most textures belong to the driver's cache, and the tests hold plain pointers to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/IReadFile.h"
#include "engine/video/CImage.h"
#include "engine/video/gles/CCommonGLExtensionHandler.h"
#include "engine/video/gles/COpenGLESTexture.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextureBuilder.h"

using namespace viz;
using namespace viz::video;

namespace
{

class GLTexture : public test::GLDriverTest
{
protected:
    void SetUp() override
    {
        GLDriverTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so its failure has
        // to be asked for here before GL is touched.
        if (!HasFatalFailure())
            platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    }

    // Unchecked cast: the texture has to come from this GL driver.
    static CCommonGLTexture* gl(ITexture* texture)
    {
        return static_cast<CCommonGLTexture*>(texture);
    }

    // Draws the texture 1:1 with its top-left corner at (x, y), texels
    // replacing the colour, nearest filtering; an optional texture matrix.
    void draw(ITexture* texture, int x, int y, const f32* textureMatrix = nullptr)
    {
        texture->setMinFilter(0);
        texture->setMagFilter(0);
        drawQuad(texture, x, y, texture->getOriginalSize().Width,
                 texture->getOriginalSize().Height, textureMatrix);
    }

    // Draws the texture into one pixel at (x, y) from its nearest mip-map:
    // its last level, when it has them.
    void drawShrunk(ITexture* texture, int x, int y)
    {
        // Shrinking a 4 by 4 texture into one pixel is a factor of 4, and log2 of 4 picks level 2,
        // which is 1 by 1.
        texture->setMinFilter(2);
        texture->setMagFilter(0);
        drawQuad(texture, x, y, 1, 1, nullptr);
    }

    // Draws the quad with direct GL calls once the driver has bound the texture, so the driver is
    // not told about the matrices and switches changed here. A failed assertion leaves just this
    // helper, not the test.
    void drawQuad(ITexture* texture, int x, int y, s32 width, s32 height,
                  const f32* textureMatrix)
    {
        ASSERT_TRUE(Driver->setTexture(0, texture)); // sends the sampler settings
        const auto& g = platform::gl;
        // Anything here could change a texel on its way to the colour buffer, and the tests
        // compare pixels for equality.
        for (GLenum cap :
             {GL_DEPTH_TEST, GL_BLEND, GL_LIGHTING, GL_ALPHA_TEST, GL_FOG, GL_CULL_FACE})
            g.glDisable(cap);
        g.glViewport(0, 0, Width, Height);
        g.glMatrixMode(GL_PROJECTION);
        g.glLoadIdentity();
        // Bottom and top are swapped, so y grows downwards from the top-left corner and one unit
        // is one pixel.
        g.glOrthof(0, Width, Height, 0, -1, 1);
        g.glMatrixMode(GL_TEXTURE);
        if (textureMatrix)
            g.glLoadMatrixf(textureMatrix);
        else
            g.glLoadIdentity();
        g.glMatrixMode(GL_MODELVIEW);
        g.glLoadIdentity();
        g.glActiveTexture(GL_TEXTURE0);
        g.glClientActiveTexture(GL_TEXTURE0);
        g.glEnable(GL_TEXTURE_2D);
        g.glBindTexture(GL_TEXTURE_2D, gl(texture)->getGLName());
        g.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
        const f32 fx = static_cast<f32>(x), fy = static_cast<f32>(y);
        // Strip order: top left, top right, bottom left, bottom right. The coordinates below match
        // it, with v = 0, the first row uploaded, at the top.
        const GLfloat vertices[] = {fx, fy, fx + w, fy, fx, fy + h, fx + w, fy + h};
        const GLfloat coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        g.glEnableClientState(GL_VERTEX_ARRAY);
        g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Pointers to local arrays work because glDrawArrays reads them before it returns; they
        // would be taken as offsets if a buffer were bound to GL_ARRAY_BUFFER.
        g.glVertexPointer(2, GL_FLOAT, 0, vertices);
        g.glTexCoordPointer(2, GL_FLOAT, 0, coords);
        g.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        g.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        g.glFinish();
    }

    // A texture through the driver's cache from "BTEX" bytes.
    ITexture* btexTexture(const std::vector<uint8_t>& bytes, const char* name = "t.btex")
    {
        // The file reader is dropped here. The texture stays with the driver, which finds textures
        // by name, so two different files need two names.
        io::IReadFile* file = test::readFileOver(bytes, name);
        ITexture* texture = Driver->getTexture(file);
        file->drop();
        return texture;
    }
};

// Replaces one GL entry for as long as it lives.
template <typename F> struct SSwapGL
{
    // Entry refers to the slot in the table, and Saved copies its old value before the body
    // overwrites it.
    SSwapGL(F& entry, F replacement) : Entry(entry), Saved(entry) { entry = replacement; }
    ~SSwapGL() { Entry = Saved; }
    F& Entry;
    F Saved;
};

// One upload as GL was told of it. For a glTexSubImage2D call Sub is true and InternalFormat is 0,
// as that call has none.
struct STexImageCall
{
    GLint Level;
    GLint InternalFormat;
    GLsizei Width, Height;
    GLenum Format, Type;
    bool Sub;
};
std::vector<STexImageCall> TexImageCalls;
decltype(platform::SGLDispatch::glTexImage2D) RealTexImage2D;
decltype(platform::SGLDispatch::glTexSubImage2D) RealTexSubImage2D;

void GL_APIENTRY recordTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                                  GLsizei height, GLint border, GLenum format, GLenum type,
                                  const void* pixels)
{
    TexImageCalls.push_back({level, internalformat, width, height, format, type, false});
    RealTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void GL_APIENTRY recordTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                     GLsizei height, GLenum format, GLenum type, const void* pixels)
{
    TexImageCalls.push_back({level, 0, width, height, format, type, true});
    RealTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

// Records every texture upload while it lives.
struct SRecordUploads
{
    // One at a time: a second one alive would save the recorder as the real entry, and the
    // recorder would then call itself without end.
    SRecordUploads()
        : Image(platform::gl.glTexImage2D, recordTexImage2D),
          Sub(platform::gl.glTexSubImage2D, recordTexSubImage2D)
    {
        TexImageCalls.clear();
        RealTexImage2D = Image.Saved;
        RealTexSubImage2D = Sub.Saved;
    }
    SSwapGL<decltype(platform::SGLDispatch::glTexImage2D)> Image;
    SSwapGL<decltype(platform::SGLDispatch::glTexSubImage2D)> Sub;
};

// pixels holds w times h values row by row. The copy length comes from the vector alone, so it
// must not be longer than the image.
test::Ref<IImage> argbImage(s32 w, s32 h, const std::vector<u32>& pixels)
{
    test::Ref<IImage> image(new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, core::dimension2d<s32>(w, h)));
    std::memcpy(image->lock(), pixels.data(), pixels.size() * 4);
    return image;
}

// 0x80FFFFFF becomes red, green and blue 255 with alpha 128.
test::SPixel argbPixel(u32 argb)
{
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
            static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
}

} // namespace

TEST_F(GLTexture, AnA8R8G8B8ImageDrawnOneToOneReproducesItsPixels)
{
    const std::vector<u32> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF,
                                     0xFF102030, 0xFFC0B0A0, 0x00000000, 0xFF7F7F7F,
                                     0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF010203};
    test::Ref<IImage> image = argbImage(4, 3, pixels);
    ITexture* texture = Driver->addTexture("Pics/Grid.PNG", image.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->getName().c_str(), "pics/grid.png");
    EXPECT_EQ(texture->getColorFormat(), ECF_A8R8G8B8);
    EXPECT_EQ(texture->getDriverType(), EDT_OGLES1_DRIVER);
    EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(4, 3));
    EXPECT_EQ(texture->getPitch(), 0u); // the image went with the upload

    draw(texture, 10, 20);
    // The texel at x 3, y 0 is pixels[3], 0x80FFFFFF, so its alpha of 128 has to come through as
    // well as the colours.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(readPixel(10 + x, 20 + y), argbPixel(pixels[y * 4 + x]))
                << "texel " << x << ", " << y;
}

TEST_F(GLTexture, A1R5G5B5PixelsDrawInTheirColoursWithRowsOfAnyLength)
{
    // Kept at 16 bits; 3 pixels make rows of 6 bytes.
    Driver->setOption(EVDO_TEXTURE_ALWAYS_32BIT, false);
    test::Ref<IImage> image(new (EMH_DEFAULT) CImage(ECF_A1R5G5B5, core::dimension2d<s32>(3, 2)));
    // The top bit is alpha, then come five bits each for red, green and blue: 0x83E0 is opaque
    // green, and 0x7FFF is white with alpha 0. Five set bits come back as 255.
    const u16 pixels[6] = {0xFC00, 0x83E0, 0x801F, 0xFFFF, 0x7FFF, 0x8000};
    std::memcpy(image->lock(), pixels, sizeof(pixels));
    SRecordUploads uploads;
    ITexture* texture = Driver->addTexture("five.tga", image.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getColorFormat(), ECF_A1R5G5B5);
    ASSERT_FALSE(TexImageCalls.empty());
    EXPECT_EQ(TexImageCalls.back().Format, static_cast<GLenum>(GL_RGBA)); // repacked
    // Rows of 6 bytes are no multiple of 4, so with an alignment of 4 GL would look for the second
    // row 2 bytes too late. The upload has to change the setting and restore it.
    EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 4);                        // put back

    draw(texture, 0, 0);
    const test::SPixel expected[6] = {{255, 0, 0, 255},     {0, 255, 0, 255},   {0, 0, 255, 255},
                                      {255, 255, 255, 255}, {255, 255, 255, 0}, {0, 0, 0, 255}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readPixel(i % 3, i / 3), expected[i]) << "pixel " << i;
}

TEST_F(GLTexture, WithoutNonPowerOfTwoTexturesTheUploadIsPaddedAndTheSizesStay)
{
    // The override has to be set before the driver is made again, since that is when the
    // extensions are read. It is cleared right after, so that later drivers see the real string.
    CCommonGLExtensionHandler::setExtensionStringOverride("GL_OES_framebuffer_object");
    recreateDriver(SViriroreCreationParameters());
    CCommonGLExtensionHandler::setExtensionStringOverride(nullptr);
    ASSERT_FALSE(Driver->queryFeature(EVDF_TEXTURE_NPOT));

    test::Ref<IImage> image(new (EMH_DEFAULT)
                                CImage(ECF_A8R8G8B8, core::dimension2d<s32>(100, 60)));
    SRecordUploads uploads;
    ITexture* texture = Driver->addTexture("odd", image.get());
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(TexImageCalls.size(), 1u);
    // 100 rises to 128 and 60 to 64, the next powers of two. Only GL sees these; the texture goes
    // on reporting the size of the image.
    EXPECT_EQ(TexImageCalls[0].Width, 128);
    EXPECT_EQ(TexImageCalls[0].Height, 64);
    EXPECT_EQ(texture->getOriginalSize(), core::dimension2d<s32>(100, 60));
    EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(100, 60));
}

TEST_F(GLTexture, ARenderTargetClearedGreenAppearsUpright)
{
    // With framebuffer objects the cache holds the target's only reference.
    ITexture* target = Driver->addRenderTargetTexture(core::dimension2d<s32>(64, 64));
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->getTextureState() & ETSW_RENDER_TARGET, 0u);
    // The framebuffer of the view need not be number 0, so it is remembered and not assumed.
    const GLint screen = getInteger(GL_FRAMEBUFFER_BINDING_OES);

    ASSERT_TRUE(Driver->setRenderTarget(target, 0));
    EXPECT_NE(getInteger(GL_FRAMEBUFFER_BINDING_OES), screen);
    Driver->setClearColor(SColor(255, 0, 255, 0));
    Driver->clearBuffers(1);
    // The top quarter of the picture in red.
    Driver->setScissor(core::rect<s32>(0, 0, 64, 16));
    Driver->setClearColor(SColor(255, 255, 0, 0));
    Driver->clearBuffers(1);
    Driver->resetScissor();
    ASSERT_TRUE(Driver->setRenderTarget(nullptr, 0));
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING_OES), screen); // the view's own framebuffer

    // Drawn as the engine draws render targets: with the flip of v, its 2-D
    // translation moved to where GL reads it.
    const f32* t = Driver->RenderTargetFlipMatrix.pointer();
    // GL multiplies the coordinates (u, v, 0, 1), so it reads the translation from elements 12 and
    // 13, while the engine's matrix has it in 8 and 9.
    const f32 flip[16] = {t[0], t[1], 0, 0, t[4], t[5], 0, 0, 0, 0, 1, 0, t[8], t[9], 0, 1};
    draw(target, 100, 100, flip);
    // The red band covers rows 0 to 15 of the target, which land on screen rows 100 to 115. So row
    // 114 must be red and 117 green, and (163, 163) is the last pixel of the 64 by 64 quad.
    EXPECT_EQ(readPixel(110, 101), (test::SPixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(110, 114), (test::SPixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(110, 117), (test::SPixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(163, 163), (test::SPixel{0, 255, 0, 255}));
}

namespace
{

// The other fields, such as the kind, the mip-map count and the data size, keep their defaults; a
// test that needs others changes them before makeBtex.
test::SBtexSpec btexSpec(uint32_t flags, uint32_t bpp, uint32_t w, uint32_t h,
                         std::vector<uint8_t> data)
{
    test::SBtexSpec s;
    s.Flags = flags;
    s.BitsPerPixel = bpp;
    s.Width = w;
    s.Height = h;
    s.Data = std::move(data);
    return s;
}

const uint16_t PvrRed = test::pvrtcOpaqueA(31, 0, 0);
const uint16_t PvrGreen = test::pvrtcOpaqueB(0, 31, 0);

} // namespace

// Every pixel type uploads so that its first two texels draw red and green
// (white and black for luminance), with the colour format it reports.
TEST_F(GLTexture, BtexFilesOfEveryPixelTypeDrawTheirColours)
{
    const test::SPixel red{255, 0, 0, 255}, green{0, 255, 0, 255};
    const test::SPixel white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // Modulation bits of 0 select the first colour for each texel, and bits all set select the
    // second. The four blocks are equal, so blending between neighbouring blocks changes nothing.
    // Both pictures need 32 bytes, four blocks of 8: 8 by 8 at 4 bits and 16 by 8 at 2 bits.
    const std::vector<uint8_t> pvrtc4 = test::repeatBlock(test::pvrtcBlock(0, PvrRed, PvrGreen), 4);
    const std::vector<uint8_t> pvrtc2 =
        test::repeatBlock(test::pvrtcBlock(0xFFFFFFFF, PvrRed, PvrGreen), 4);
    struct SCase
    {
        const char* What;
        test::SBtexSpec Spec;
        ECOLOR_FORMAT Format;
        test::SPixel First, Second;
    };
    // The 16-bit values are stored low byte first: red is 0xFC00 as ARGB 1555 and so {0x00, 0xFC},
    // but 0xF801 as RGBA 5551 and so {0x01, 0xF8}.
    const SCase cases[] = {
        {"RGBA 8888", btexSpec(0x12, 32, 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}), ECF_A8R8G8B8, red,
         green},
        {"ARGB 1555", btexSpec(0x01, 16, 2, 1, {0x00, 0xFC, 0xE0, 0x83}), ECF_A1R5G5B5, red, green},
        {"RGBA 5551", btexSpec(0x11, 16, 2, 1, {0x01, 0xF8, 0xC1, 0x07}), ECF_A1R5G5B5, red, green},
        {"RGBA 4444", btexSpec(0x10, 16, 2, 1, {0x0F, 0xF0, 0x0F, 0x0F}),
         static_cast<ECOLOR_FORMAT>(10), red, green},
        {"RGB 565", btexSpec(0x13, 16, 2, 1, {0x00, 0xF8, 0xE0, 0x07}), ECF_R5G6B5, red, green},
        // Rows of 9 bytes: read byte by byte.
        {"RGB 888",
         btexSpec(0x15, 24, 3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         ECF_R8G8B8, red, green},
        {"luminance", btexSpec(0x16, 8, 2, 1, {255, 0}), static_cast<ECOLOR_FORMAT>(10), white,
         black},
        {"luminance alpha", btexSpec(0x17, 16, 2, 1, {255, 255, 0, 255}),
         static_cast<ECOLOR_FORMAT>(10), white, black},
        {"PVRTC 4 bits", btexSpec(0x8019, 4, 8, 8, pvrtc4), static_cast<ECOLOR_FORMAT>(10), red,
         red},
        {"PVRTC 2 bits", btexSpec(0x18, 2, 16, 8, pvrtc2), static_cast<ECOLOR_FORMAT>(10), green,
         green},
    };
    int i = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A name of its own for each case, or the cache would hand back the texture of the case
        // before.
        const std::string name = "t" + std::to_string(i++) + ".btex";
        ITexture* texture = btexTexture(test::makeBtex(c.Spec), name.c_str());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getColorFormat(), c.Format);
        EXPECT_EQ(texture->getOriginalSize(), core::dimension2d<s32>(c.Spec.Width, c.Spec.Height));
        EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 4);
        // Without the clear, pixels left by the last case could pass for this one.
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        draw(texture, 0, 0);
        EXPECT_EQ(readPixel(0, 0), c.First);
        EXPECT_EQ(readPixel(1, 0), c.Second);
    }
}

namespace
{

struct SCompressedCall
{
    GLint Level;
    GLenum InternalFormat;
    GLsizei Width, Height, Size;
};
std::vector<SCompressedCall> CompressedCalls;

// Records and does not forward: the context may not know the PVRTC format, and the test's data are
// just zeros. The texture therefore gets no levels in GL and is not to be drawn.
void GL_APIENTRY recordCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat,
                                            GLsizei width, GLsizei height, GLint border,
                                            GLsizei imageSize, const void* data)
{
    CompressedCalls.push_back({level, internalformat, width, height, imageSize});
}

decltype(platform::SGLDispatch::glGetString) RealGetString;

const GLubyte* GL_APIENTRY getStringWithPVRTC(GLenum name)
{
    if (name == GL_EXTENSIONS)
        return reinterpret_cast<const GLubyte*>(
            "GL_OES_framebuffer_object GL_IMG_texture_compression_pvrtc GL_OES_texture_npot");
    return RealGetString(name);
}

} // namespace

TEST_F(GLTexture, PVRTCLevelsGoToGLAsStoredWhenTheExtensionIsThere)
{
    // The driver already exists at this point, so support for PVRTC has to be looked up when a
    // texture is loaded, not when the driver starts.
    SSwapGL<decltype(platform::SGLDispatch::glGetString)> strings(platform::gl.glGetString,
                                                                  getStringWithPVRTC);
    RealGetString = strings.Saved;
    SSwapGL<decltype(platform::SGLDispatch::glCompressedTexImage2D)> compressed(
        platform::gl.glCompressedTexImage2D, recordCompressedTexImage2D);
    CompressedCalls.clear();
    SRecordUploads uploads;

    // 16 by 8 at 4 bits takes 64 bytes. PVRTC at 4 bits stores no level in less than 32 bytes, so
    // 8 by 4, 4 by 2, 2 by 1 and 1 by 1 take 32 each.
    test::SBtexSpec spec = btexSpec(0x8019, 4, 16, 8, std::vector<uint8_t>(64 + 32 + 32 + 32 + 32));
    // Counts the levels below the base, so 4 here means 5 calls.
    spec.MipMapCount = 4;
    ITexture* texture = btexTexture(test::makeBtex(spec));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(TexImageCalls.empty());
    ASSERT_EQ(CompressedCalls.size(), 5u);
    EXPECT_EQ(CompressedCalls[0].InternalFormat,
              static_cast<GLenum>(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG));
    EXPECT_EQ(CompressedCalls[0].Size, 64);
    EXPECT_EQ(CompressedCalls[4].Level, 4);
    EXPECT_EQ(CompressedCalls[4].Width, 1);
    EXPECT_EQ(CompressedCalls[4].Size, 32);
    EXPECT_EQ(gl(texture)->getInternalFormat(), GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG);
    // Mip-maps are wanted and the file has them.
    EXPECT_EQ(texture->getMinFilter(), 3);
    EXPECT_NE(texture->getTextureState() & ETSW_MIPMAPS, 0u);
}

TEST_F(GLTexture, BtexFilesWithoutMipMapsFilterLinearly)
{
    ITexture* texture =
        btexTexture(test::makeBtex(btexSpec(0x12, 32, 2, 2, std::vector<uint8_t>(16))));
    ASSERT_NE(texture, nullptr);
    // The file holds no mip-maps, so a filter that reads them would leave the texture incomplete
    // in GL.
    EXPECT_EQ(texture->getMinFilter(), 1);
    EXPECT_EQ(texture->getMagFilter(), 1);
    EXPECT_EQ(texture->getTextureState() & ETSW_MIPMAPS, 0u);
}

TEST_F(GLTexture, FilesThatAreNoTextureGiveNoneAndLeaveNothingBound)
{
    test::LogCapture log;
    GLuint before = 0;
    // Held during the test as a mark; the comparison at the end counts on GL handing out names in
    // ascending order.
    platform::gl.glGenTextures(1, &before);
    struct SCase
    {
        const char* What;
        std::vector<uint8_t> Bytes;
    };
    test::SBtexSpec wrongKind = btexSpec(0x12, 32, 1, 1, {1, 2, 3, 4});
    wrongKind.Kind = std::string("pvx\0", 4);
    test::SBtexSpec shortData = btexSpec(0x12, 32, 2, 1, {1, 2, 3, 4});
    // 2 by 1 at 32 bits needs 8 bytes. The size field claims all 8 while just 4 are there, so the
    // header alone looks right.
    shortData.DataSize = 8;
    const SCase cases[] = {
        {"kind", test::makeBtex(wrongKind)},
        {"level data", test::makeBtex(shortData)},
        {"prefix only", {'B', 'T', 'E', 'X', 'p', 'v', 'r', 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        log.clear();
        // The same name serves for the three cases, which works since a failed load leaves nothing
        // in the cache.
        EXPECT_EQ(btexTexture(c.Bytes, "bad.btex"), nullptr);
        EXPECT_EQ(log.count("Could not load texture", ELL_WARNING), 1u);
        EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 4);
    }
    EXPECT_EQ(Driver->getTextureCount(), 0u);
    // Every name made on the way was given back: the next one is the next free.
    GLuint after = 0;
    platform::gl.glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1);
    platform::gl.glDeleteTextures(1, &before);
    platform::gl.glDeleteTextures(1, &after);
}

TEST_F(GLTexture, OnlyWritableLocksSendTheImageAgain)
{
    test::Ref<IImage> image = argbImage(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ITexture* texture = Driver->addTexture("locked", image.get());
    ASSERT_NE(texture, nullptr);
    SRecordUploads uploads;

    ASSERT_NE(texture->lock(true), nullptr);
    texture->unlock();
    EXPECT_TRUE(TexImageCalls.empty());

    u32* pixels = static_cast<u32*>(texture->lock());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(texture->getPitch(), 8u); // the lock image stays
    for (int i = 0; i < 4; ++i)
        pixels[i] = 0xFF0000FF;
    texture->unlock();
    ASSERT_EQ(TexImageCalls.size(), 1u);
    // The storage in GL already has the right size, so its contents are replaced with
    // glTexSubImage2D and not allocated again.
    EXPECT_TRUE(TexImageCalls[0].Sub);
    EXPECT_EQ(TexImageCalls[0].Width, 2);
    EXPECT_EQ(TexImageCalls[0].Height, 2);

    draw(texture, 0, 0);
    EXPECT_EQ(readPixel(1, 1), (test::SPixel{0, 0, 255, 255}));
}

namespace
{

int GenerateMipmapCalls = 0;
decltype(platform::SGLDispatch::glGenerateMipmapOES) RealGenerateMipmap;
void GL_APIENTRY recordGenerateMipmap(GLenum target)
{
    ++GenerateMipmapCalls;
    RealGenerateMipmap(target);
}

} // namespace

// The mip-maps are made when the texture is drawn, from the level 0 it has
// then: once after an upload, and again after a lock or a copy from the
// colour buffer changed it.
TEST_F(GLTexture, MipMapsAreMadeAtTheFirstDrawAfterLevelZeroChanged)
{
    ASSERT_NE(platform::gl.glGenerateMipmapOES, nullptr);
    SSwapGL<decltype(platform::SGLDispatch::glGenerateMipmapOES)> generate(
        platform::gl.glGenerateMipmapOES, recordGenerateMipmap);
    RealGenerateMipmap = generate.Saved;
    GenerateMipmapCalls = 0;
    const u32 red = 0xFFFF0000, green = 0xFF00FF00;
    test::Ref<IImage> image = argbImage(4, 4, std::vector<u32>(16, red));
    ITexture* texture = Driver->addTexture("shrunk", image.get());
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(gl(texture)->hasGLMipMaps());
    EXPECT_EQ(GenerateMipmapCalls, 0);

    // Each shrunk draw goes to a pixel of its own, so a reading cannot be left over from an
    // earlier draw.
    drawShrunk(texture, 5, 5);
    EXPECT_EQ(readPixel(5, 5), argbPixel(red));
    drawShrunk(texture, 6, 5);
    EXPECT_EQ(GenerateMipmapCalls, 1);

    u32* pixels = static_cast<u32*>(texture->lock());
    ASSERT_NE(pixels, nullptr);
    std::fill(pixels, pixels + 16, green);
    texture->unlock();
    // The unlock sends level 0 and leaves the smaller levels out of date; they are renewed when
    // the next draw comes.
    EXPECT_EQ(GenerateMipmapCalls, 1);
    drawShrunk(texture, 7, 5);
    EXPECT_EQ(readPixel(7, 5), argbPixel(green));
    EXPECT_EQ(GenerateMipmapCalls, 2);

    // Level 0 copied from the colour buffer, cleared blue.
    GLfloat clear[4] = {};
    // The clear colour is changed directly in GL, without the driver knowing, so the old value is
    // read first and put back.
    platform::gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    platform::gl.glClearColor(0, 0, 1, 1);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    platform::gl.glClearColor(clear[0], clear[1], clear[2], clear[3]);
    texture->copyPixelsFromColorBuffer(core::rect<s32>(0, 0, 4, 4));
    drawShrunk(texture, 8, 5);
    EXPECT_EQ(readPixel(8, 5), argbPixel(0xFF0000FF));
    EXPECT_EQ(GenerateMipmapCalls, 3);

    // A texture without mip-maps never asks for them.
    Driver->setOption(EVDO_TEXTURE_MIPMAPS, false);
    // The option counts at the moment the texture is made, so it can be put back before the draw.
    ITexture* flat = Driver->addTexture("flat", image.get());
    Driver->setOption(EVDO_TEXTURE_MIPMAPS, true);
    ASSERT_NE(flat, nullptr);
    draw(flat, 0, 0);
    EXPECT_EQ(GenerateMipmapCalls, 3);
}

TEST_F(GLTexture, TheFirstLockOfAnAlphaTextureIsAnAlphaImageOfItsSize)
{
    test::Ref<IImage> image(new (EMH_DEFAULT) CImage(ECF_A8, core::dimension2d<s32>(3, 5)));
    ITexture* texture = Driver->addTexture("alpha", image.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getColorFormat(), ECF_A8);
    // This lock makes the image, which has to be in the alpha format: one byte for each of 3
    // pixels gives the pitch of 3, with no padding.
    ASSERT_NE(texture->lock(true), nullptr);
    EXPECT_EQ(texture->getPitch(), 3u);
    EXPECT_EQ(texture->getSize(), core::dimension2d<s32>(3, 5));
    texture->unlock();
}

TEST_F(GLTexture, EachLockOfARenderTargetTurnsItsImageOver)
{
    ITexture* target = Driver->addRenderTargetTexture(core::dimension2d<s32>(2, 3));
    ASSERT_NE(target, nullptr);
    u32* pixels = static_cast<u32*>(target->lock());
    ASSERT_NE(pixels, nullptr);
    // The row number goes into the blue byte of both pixels of a row, to show later where the row
    // ended up.
    for (u32 row = 0; row < 3; ++row)
        pixels[row * 2] = pixels[row * 2 + 1] = 0xFF000000 | row;
    target->unlock();

    // The kept image is turned over in place: rows 0, 1 and 2 now read 2, 1 and 0. The next lock
    // turns it again and gives back 0, 1 and 2.
    pixels = static_cast<u32*>(target->lock(true));
    EXPECT_EQ(pixels[0] & 0xFF, 2u);
    EXPECT_EQ(pixels[2] & 0xFF, 1u); // the middle row of an odd height stays
    target->unlock();
    pixels = static_cast<u32*>(target->lock(true));
    EXPECT_EQ(pixels[0] & 0xFF, 0u);
    EXPECT_EQ(pixels[4] & 0xFF, 2u);
    target->unlock();
}

namespace
{

GLenum FakeFramebufferStatus = 0;
// The answer is the same whatever is bound, so a framebuffer that is complete in GL can be made to
// look broken.
GLenum GL_APIENTRY fakeCheckFramebufferStatus(GLenum target)
{
    return FakeFramebufferStatus;
}

int CopyTexImageCalls = 0;
decltype(platform::SGLDispatch::glCopyTexImage2D) RealCopyTexImage2D;
void GL_APIENTRY recordCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x,
                                      GLint y, GLsizei width, GLsizei height, GLint border)
{
    ++CopyTexImageCalls;
    RealCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
}

} // namespace

TEST_F(GLTexture, ARenderTargetWithAnIncompleteFramebufferCopiesTheColourBuffer)
{
    struct SCase
    {
        GLenum Status;
        const char* Line;
    };
    // The five known codes log a line of their own before the general error; 0x1234 is none of
    // them and logs just the general one.
    const SCase cases[] = {
        {0x8CD6, "FBO has one or several incomplete image attachments"},
        {0x8CD7, "FBO missing an image attachment"},
        {0x8CD9, "FBO has one or several image attachments with different dimensions"},
        {0x8CDA, "FBO has one or several image attachments with different internal formats"},
        {0x8CDD, "FBO format unsupported"},
        {0x1234, nullptr},
    };
    SSwapGL<decltype(platform::SGLDispatch::glCheckFramebufferStatusOES)> status(
        platform::gl.glCheckFramebufferStatusOES, fakeCheckFramebufferStatus);
    SSwapGL<decltype(platform::SGLDispatch::glCopyTexImage2D)> copy(platform::gl.glCopyTexImage2D,
                                                                    recordCopyTexImage2D);
    RealCopyTexImage2D = copy.Saved;
    const GLint screen = getInteger(GL_FRAMEBUFFER_BINDING_OES);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Status);
        FakeFramebufferStatus = c.Status;
        test::LogCapture log;
        // The object names are printed to standard output and not logged, so both outputs are
        // captured.
        testing::internal::CaptureStdout();
        ITexture* target = Driver->addRenderTargetTexture(core::dimension2d<s32>(16, 8));
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(target, nullptr);
        EXPECT_NE(gl(target)->getGLName(), 0u);
        // The names as they were before the framebuffer and renderbuffer went.
        unsigned fbo = 0, color = 0, depth = 0, stencil = 1;
        char end = 0;
        // The %c has to take the line end, so a result of 5 proves that nothing but the newline
        // follows the stencil number directly. stencil starts at 1, so the 0 expected below must
        // have been read.
        EXPECT_EQ(std::sscanf(printed.c_str(), "FBO=%u, Color=%u, Depth=%u, Stencil=%u%c", &fbo,
                              &color, &depth, &stencil, &end),
                  5)
            << printed;
        EXPECT_NE(fbo, 0u);
        EXPECT_EQ(color, gl(target)->getGLName());
        EXPECT_NE(depth, 0u);
        EXPECT_EQ(stencil, 0u);
        EXPECT_EQ(end, '\n');
        ASSERT_EQ(log.lines().size(), c.Line ? 2u : 1u);
        if (c.Line) {
            EXPECT_EQ(log.lines()[0].Text, c.Line);
        }
        EXPECT_EQ(log.lines().back().Text, "FBO error");
        EXPECT_EQ(log.lines().back().Level, ELL_ERROR);
        EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING_OES), screen);

        CopyTexImageCalls = 0;
        // The target has fallen back to the screen's framebuffer. Its picture is drawn there and
        // copied into the texture when the target is left, which is the one glCopyTexImage2D call
        // counted below.
        ASSERT_TRUE(Driver->setRenderTarget(target, 0));
        EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING_OES), screen); // no framebuffer of its own
        ASSERT_TRUE(Driver->setRenderTarget(nullptr, 0));
        EXPECT_EQ(CopyTexImageCalls, 1);
        Driver->removeTexture(target);
    }
}

TEST_F(GLTexture, MakingATextureKeepsTheDriversBinding)
{
    test::Ref<IImage> image = argbImage(1, 1, {0xFFFFFFFF});
    ITexture* first = Driver->addTexture("first", image.get());
    ASSERT_TRUE(Driver->setTexture(0, first));
    ITexture* second = Driver->addTexture("second", image.get());
    ASSERT_NE(second, nullptr);
    // Uploading the second texture has to bind it, so the first must be bound again afterwards, in
    // the driver's record and in GL alike.
    EXPECT_EQ(Driver->getCurrentTexture(0), first);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(gl(first)->getGLName()));

    // A texture that goes is forgotten by the driver as GL forgets it.
    Driver->removeTexture(first);
    EXPECT_EQ(Driver->getCurrentTexture(0), nullptr);
}

TEST_F(GLTexture, ImagesWithoutPixelsGiveInvalidTextures)
{
    test::LogCapture log;
    test::Ref<IImage> empty(new (EMH_DEFAULT) CImage(ECF_A8R8G8B8, core::dimension2d<s32>(0, 4)));
    // Made outside the cache, so the reference belongs to this test and is held by Ref. Bad input
    // yields an object that is not valid, not a null pointer.
    test::Ref<ITexture> zero(Driver->createDeviceDependentTexture(empty.get(), "zero"));
    ASSERT_NE(zero, nullptr);
    EXPECT_FALSE(gl(zero.get())->isValid());
    EXPECT_EQ(log.count("Invalid size of image for OpenGL Texture.", ELL_ERROR), 1u);

    test::Ref<ITexture> none(Driver->createDeviceDependentTexture(nullptr, "none"));
    EXPECT_FALSE(gl(none.get())->isValid());
    EXPECT_EQ(log.count("No image for OpenGL texture.", ELL_ERROR), 1u);
    none->unlock(); // an unlock with nothing to send
    EXPECT_EQ(log.count("No image for OpenGL texture to upload", ELL_ERROR), 1u);
}

namespace
{

std::vector<std::pair<GLenum, GLint>> TexParameterCalls;
decltype(platform::SGLDispatch::glTexParameteri) RealTexParameteri;
void GL_APIENTRY recordTexParameteri(GLenum target, GLenum pname, GLint param)
{
    TexParameterCalls.push_back({pname, param});
    RealTexParameteri(target, pname, param);
}

} // namespace

TEST_F(GLTexture, OnlyChangedSamplerSettingsReachGL)
{
    test::Ref<IImage> image = argbImage(1, 1, {0xFFFFFFFF});
    ITexture* texture = Driver->addTexture("sampled", image.get());
    // Swapped in after addTexture, so calls made while the texture was created are not in the
    // list.
    SSwapGL<decltype(platform::SGLDispatch::glTexParameteri)> parameters(
        platform::gl.glTexParameteri, recordTexParameteri);
    RealTexParameteri = parameters.Saved;
    TexParameterCalls.clear();

    ASSERT_TRUE(Driver->setTexture(0, texture)); // the first bind sends everything
    // The order counts too, as the two vectors are compared element by element.
    const std::vector<std::pair<GLenum, GLint>> first = {
        {GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST},
        {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {GL_TEXTURE_WRAP_S, GL_REPEAT},
        {GL_TEXTURE_WRAP_T, GL_REPEAT}};
    EXPECT_EQ(TexParameterCalls, first);
    EXPECT_EQ(texture->getTextureState() & 0xFF, 0u);

    TexParameterCalls.clear();
    texture->setWrapU(0); // unchanged: nothing to send
    texture->setWrapV(4);
    ASSERT_TRUE(Driver->setTexture(0, texture));
    const std::vector<std::pair<GLenum, GLint>> second = {
        {GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT_OES}};
    EXPECT_EQ(TexParameterCalls, second);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(gl(texture)->getGLName()));
}
