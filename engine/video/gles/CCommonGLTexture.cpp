/*
 * Turns images, files and render targets into GL ES textures and keeps their filters, mipmaps and
 * pixel copies in step with GL. The public constructors share one that sets defaults, then run an
 * init method while a keeper puts the driver's texture binding back afterwards. Images go through
 * getImageData, which picks size and format, then copyTexture and texImage; "BTEX" files go level
 * by level through loadPVRTexture. Setters and uploads mark bits in TextureState, and
 * updateParameters sends those changes to GL for whichever texture is bound, so the texture must
 * be bound first.
 */
#include "engine/video/gles/CCommonGLTexture.h"

#include <cstdio>
#include <cstring>

#include "engine/ProcessBuffer.h"
#include "engine/VizMemory.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/video/CBTEXLoader.h"
#include "engine/video/CFileBytes.h"
#include "engine/video/CImage.h"
#include "engine/video/CPVRTCDecoder.h"
#include "engine/video/PixelAccess.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

// GL_BGRA of the BGRA8888 texture-format extension.
constexpr GLenum GLBgra = 0x80E1;

// Indexed by MinFilter and MagFilter: 1 is plain linear, and 3 is linear within the nearest mipmap
// level, the value used here for textures with mipmaps.
const GLint FilterMap[6] = {GL_NEAREST,
                            GL_LINEAR,
                            GL_NEAREST_MIPMAP_NEAREST,
                            GL_LINEAR_MIPMAP_NEAREST,
                            GL_NEAREST_MIPMAP_LINEAR,
                            GL_LINEAR_MIPMAP_LINEAR};

// Indexed by WrapU and WrapV: 0 repeats, and 1 to 3 all end up as clamping to the edge.
const GLint WrapModeMap[5] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                              GL_MIRRORED_REPEAT_OES};

// Bytes per pixel of client pixel data; 0 for compressed formats.
u32 bytesPerPixel(GLenum format, GLenum type)
{
    // The packed 16-bit types fix the pixel size by themselves; with GL_UNSIGNED_BYTE it is the
    // format that gives the number of channels. An unknown pair gives 0, which makes
    // CUnpackAlignment leave GL's setting alone.
    switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        return 2;
    case GL_UNSIGNED_BYTE:
        break;
    default:
        return 0;
    }
    switch (format) {
    case GL_RGBA:
    case GLBgra:
        return 4;
    case GL_RGB:
        return 3;
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_ALPHA:
    case GL_LUMINANCE:
        return 1;
    default:
        return 0;
    }
}

// Unpacks rows byte-aligned while a row is not a whole number of words;
// GL's default alignment of 4 would read past the end of such pixels.
class CUnpackAlignment
{
public:
    // Saved starts at 4, GL's own default, so the remainder below never divides by zero even if
    // the query writes nothing. Example: 3 RGB pixels make a row of 9 bytes, 9 % 4 is 1, so the
    // alignment drops to 1 until the destructor restores it.
    explicit CUnpackAlignment(u64 rowBytes) : Saved(4), Changed(false)
    {
        platform::gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &Saved);
        if (Saved != 1 && rowBytes % static_cast<u64>(Saved) != 0) {
            platform::gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            Changed = true;
        }
    }
    ~CUnpackAlignment()
    {
        if (Changed)
            platform::gl.glPixelStorei(GL_UNPACK_ALIGNMENT, Saved);
    }

private:
    GLint Saved;
    bool Changed;
};

// Pixels of 16 bits with alpha in the top bit, red, green and blue below
// (A1R5G5B5), as GL's RGBA 5-5-5-1 words: Mesa refuses BGRA with that type.
// The words are read and written little-endian; answers a scratch block.
u16* repackToRGBA5551(const void* pixels, u64 count)
{
    // The scratch block's size is passed as s32: 0x3FFFFFFF pixels of 2 bytes make 0x7FFFFFFE, the
    // largest even size that fits.
    if (count > 0x3FFFFFFF)
        return nullptr;
    u16* out = static_cast<u16*>(allocProcessBuffer(static_cast<s32>(count * 2)));
    if (!out)
        return nullptr;
    const u8* in = static_cast<const u8*>(pixels);
    for (u64 i = 0; i < count; ++i) {
        // Put together from single bytes, so the source may sit at an odd address.
        const u16 v = static_cast<u16>(in[2 * i] | in[2 * i + 1] << 8);
        // Moves the colours up one bit and the alpha bit to the bottom. Opaque red 0xFC00 gives
        // 0x7C00 << 1 = 0xF800, plus alpha 1, so 0xF801.
        out[i] = static_cast<u16>(((v & 0x7FFF) << 1) | (v >> 15));
    }
    return out;
}

// One level of client pixels to GL, with the alignment its rows need and
// BGRA 5-5-5-1 pixels repacked.
void texImage(GLint level, GLint internalFormat, s32 width, s32 height, GLenum format, GLenum type,
              const void* pixels, bool sub)
{
    const u64 pixelCount = static_cast<u64>(width) * static_cast<u64>(height);
    u16* repacked = nullptr;
    // Null pixels need no repacking, but the format must still change to GL_RGBA so that storage
    // is reserved with a pair GL accepts. If no scratch block can be had, nothing is uploaded.
    if (format == GLBgra && type == GL_UNSIGNED_SHORT_5_5_5_1) {
        if (pixels) {
            repacked = repackToRGBA5551(pixels, pixelCount);
            if (!repacked)
                return;
            pixels = repacked;
        }
        format = GL_RGBA;
    }

    // Worked out after the repacking, so the row size is that of the pixels GL really reads. The
    // object lives until the function ends and so covers either upload call.
    const CUnpackAlignment alignment(static_cast<u64>(width) * bytesPerPixel(format, type));
    if (sub)
        platform::gl.glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, format, type,
                                     pixels);
    else
        platform::gl.glTexImage2D(GL_TEXTURE_2D, level, internalFormat, width, height, 0, format,
                                  type, pixels);
    // GL has copied the client pixels by the time the upload call returns, so the scratch block
    // can go at once.
    releaseProcessBuffer(repacked);
}

// Compares whole space-separated words. A plain substring search would also accept a name that is
// only the beginning of a longer extension name. A null list counts as having no extensions.
bool hasExtension(const c8* name)
{
    const c8* list = reinterpret_cast<const c8*>(platform::gl.glGetString(GL_EXTENSIONS));
    const size_t length = std::strlen(name);
    for (const c8* p = list; p && *p;) {
        const c8* end = std::strchr(p, ' ');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == length && std::strncmp(p, name, n) == 0)
            return true;
        p = end ? end + 1 : p + n;
    }
    return false;
}

// Uploads one checked level of a "BTEX" file; false when a level could not
// be prepared.
bool uploadPVRLevel(const SBTEXTexture& texture, GLint level, bool decodePVRTC)
{
    const SBTEXLevel& l = texture.Levels[level];
    if (texture.Compressed && !decodePVRTC) {
        platform::gl.glCompressedTexImage2D(GL_TEXTURE_2D, level, texture.InternalFormat, l.Width,
                                            l.Height, 0, static_cast<GLsizei>(l.Size), l.Data);
        return true;
    }
    if (texture.Compressed) {
        // Without the PVRTC extension the level goes up as 8-bit RGBA; the
        // texture still reports its PVRTC format.
        const u64 bytes = static_cast<u64>(l.Width) * static_cast<u64>(l.Height) * 4;
        // The RGBA copy takes 4 bytes per pixel. The product is formed in 64 bits, so a large
        // level is refused here rather than wrapping round to a small allocation.
        if (bytes > 0x7FFFFFFF)
            return false;
        u8* rgba = new (EMH_DEFAULT) u8[static_cast<size_t>(bytes)];
        if (!rgba)
            return false;
        // A level that fails to decode is not uploaded, and the false result makes loadPVRTexture
        // give up the whole texture. The buffer is freed either way.
        const bool decoded = CPVRTCDecoder::decode(l.Data, l.Size, l.Width, l.Height,
                                                   texture.TwoBitsPerPixel, texture.HasAlpha, rgba);
        if (decoded)
            texImage(level, GL_RGBA, l.Width, l.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba, false);
        delete[] rgba;
        return decoded;
    }
    texImage(level, static_cast<GLint>(texture.InternalFormat), l.Width, l.Height,
             texture.PixelFormat, texture.PixelType, l.Data, false);
    return true;
}

// Reads the rest of a "BTEX" file after its prefix, checks it and uploads
// every level; answers the new GL texture, left bound, or 0.
GLuint loadPVRTexture(io::IReadFile* file, core::dimension2d<s32>& size, GLint& internalFormat,
                      GLenum& pixelFormat, GLenum& pixelType, u32& levelCount,
                      CCommonGLDriver* driver, s32 bytesRead)
{
    // The caller has already consumed the prefix, so this is what is left from the current
    // position. A file with nothing left, or one that yields fewer bytes than this, is refused
    // before parsing.
    const s32 expected = file->getSize() - file->getPos();
    const CFileBytes bytes(file);
    if (expected <= 0 || bytes.size() != static_cast<size_t>(expected))
        return 0;
    SBTEXTexture texture;
    if (!CBTEXLoader::parse(bytes.data(), bytes.size(), texture))
        return 0;
    // These outputs are written before the GL name exists. If a later step fails they keep the
    // file's values, and only size is set back to zero, so callers must judge success by the
    // returned name.
    levelCount = texture.LevelCount;
    internalFormat = static_cast<GLint>(texture.InternalFormat);
    pixelFormat = texture.PixelFormat;
    pixelType = texture.PixelType;

    GLuint name = 0;
    platform::gl.glGenTextures(1, &name);
    if (name == 0)
        return 0;
    platform::gl.glBindTexture(GL_TEXTURE_2D, name);

    // Set once for all levels, since the small ones often have rows that are not multiples of 4
    // bytes. With the alignment already 1, the CUnpackAlignment inside texImage finds nothing to
    // change.
    GLint savedAlignment = 4;
    platform::gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    if (savedAlignment != 1)
        platform::gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    size = texture.Size;
    const bool decodePVRTC =
        texture.Compressed && !hasExtension("GL_IMG_texture_compression_pvrtc");
    bool ok = true;
    for (u32 level = 0; ok && level < texture.LevelCount; ++level)
        ok = uploadPVRLevel(texture, static_cast<GLint>(level), decodePVRTC);

    if (savedAlignment != 1)
        platform::gl.glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
    // One bad level drops the whole texture: GL would treat a texture with a gap in its mipmap
    // chain as incomplete.
    if (!ok) {
        size = core::dimension2d<s32>(0, 0);
        platform::gl.glDeleteTextures(1, &name);
        platform::gl.glBindTexture(GL_TEXTURE_2D, 0);
        return 0;
    }
    return name;
}

GLuint boundFrameBuffer()
{
    GLint bound = 0;
    platform::gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    return static_cast<GLuint>(bound);
}

// Smallest power of two not below v: 300 gives 512, 256 stays 256, and 0 gives 1. The loop stops
// at 0x80000000 because one more shift would make p zero and never end; larger values answer 0.
u32 nextPowerOfTwo(u32 v)
{
    u32 p = 1;
    while (p < v && p != 0x80000000u)
        p <<= 1;
    return p < v ? 0 : p;
}

} // namespace

// Remembers the texture the driver holds on the active unit and puts it back when the scope ends.
// The init methods call glBindTexture directly, without telling the driver, so its record and GL
// would otherwise disagree. With a null driver it does nothing.
class CCommonGLTexture::CBindingKeeper
{
public:
    explicit CBindingKeeper(CCommonGLDriver* driver) : Driver(driver), Stage(0), Bound(nullptr)
    {
        if (!Driver)
            return;
        // ActiveTextureUnit is a GL enum, so GL_TEXTURE0 is taken off to get an index: GL_TEXTURE2
        // becomes stage 2. For a stage outside the driver's units Bound stays null.
        Stage = Driver->ActiveTextureUnit - GL_TEXTURE0;
        if (Stage < static_cast<u32>(Driver->TextureUnitCount))
            Bound = Driver->getCurrentTexture(Stage);
    }
    ~CBindingKeeper()
    {
        if (!Driver)
            return;
        // Goes through null first, so that the second call hands the driver a texture different
        // from the one it has just recorded, even when Bound was its current one all along.
        Driver->setTexture(Stage, nullptr);
        Driver->setTexture(Stage, Bound);
    }

private:
    CCommonGLDriver* Driver;
    u32 Stage;
    const ITexture* Bound;
};

// The other constructors delegate to this one, so every GL name is 0 before any init method runs
// and the destructor can tell what was created. Driver may be null; the code here tests it before
// each use.
CCommonGLTexture::CCommonGLTexture(const c8* name, CCommonGLDriver* driver)
    : ITexture(name), ImageSize(0, 0), Driver(driver), Image(nullptr), TextureName(0),
      InternalFormat(GL_RGBA), PixelFormat(GLBgra), PixelType(GL_UNSIGNED_BYTE),
      ColorFrameBuffer(0), DepthRenderBuffer(0), StencilRenderBuffer(0), SavedFrameBuffer(0),
      HasGLMipMaps(false), MipMapsOnDraw(false), ReadOnlyLock(false)
{}

CCommonGLTexture::CCommonGLTexture(IImage* image, const c8* name, CCommonGLDriver* driver)
    : CCommonGLTexture(name, driver)
{
    // Declared before the init call so that it is destroyed after it, when the constructor body
    // ends.
    const CBindingKeeper keeper(Driver);
    initFromImage(image);
}

CCommonGLTexture::CCommonGLTexture(io::IReadFile* file, const c8* name, CCommonGLDriver* driver)
    : CCommonGLTexture(name, driver)
{
    const CBindingKeeper keeper(Driver);
    initFromFile(file);
}

CCommonGLTexture::CCommonGLTexture(const core::dimension2d<s32>& size, const c8* name,
                                   CCommonGLDriver* driver)
    : CCommonGLTexture(name, driver)
{
    const CBindingKeeper keeper(Driver);
    initRenderTarget(size);
}

// If getImageData refuses the image, Image stays null and the texture keeps the GL name 0. The
// mipmap flag has to be set before copyTexture, which reads it to choose filters and build levels.
// The pixels are dropped once GL has them; a later lock makes a new image.
void CCommonGLTexture::initFromImage(IImage* image)
{
    getImageData(image);
    if (Driver && Driver->getOption(EVDO_TEXTURE_MIPMAPS))
        TextureState |= ETSW_MIPMAPS;
    if (!Image)
        return;
    platform::gl.glGenTextures(1, &TextureName);
    copyTexture(true);
    Image->drop();
    Image = nullptr;
}

void CCommonGLTexture::initFromFile(io::IReadFile* file)
{
    setMinFilter(0);
    setMagFilter(0);
    setAnisotropy(1.f);
    setWrapU(0);
    setWrapV(0);
    if (Driver && Driver->getOption(EVDO_TEXTURE_MIPMAPS))
        TextureState |= ETSW_MIPMAPS;
    if (!file)
        return;

    u8 prefix[CBTEXLoader::PrefixSize];
    // A file that is too short or has another prefix is left at this point, with TextureName still
    // 0.
    if (file->read(prefix, sizeof(prefix)) == static_cast<s32>(sizeof(prefix)) &&
        CBTEXLoader::hasPVRPrefix(prefix, sizeof(prefix))) {
        u32 levelCount = 0;
        TextureName = loadPVRTexture(file, ImageSize, InternalFormat, PixelFormat, PixelType,
                                     levelCount, Driver, sizeof(prefix));
        // A min filter that reads mipmaps would make a texture with a single level incomplete in
        // GL, so the flag goes and the filter below becomes plain linear. The flag comes from the
        // driver option, so without that option even a file with many levels is sampled from level
        // 0.
        if (levelCount < 2)
            TextureState &= ~static_cast<u32>(ETSW_MIPMAPS);
    }
    if (TextureName != 0) {
        setMagFilter(1);
        setMinFilter((TextureState & ETSW_MIPMAPS) ? 3 : 1);
    }
}

// Builds a colour texture and, where framebuffer objects exist, a framebuffer with that texture
// and a 16-bit depth buffer attached. The framebuffer is bound while the parts are attached and
// checked, and the one bound before is put back at the end.
void CCommonGLTexture::initRenderTarget(const core::dimension2d<s32>& size)
{
    ImageSize = size;
    InternalFormat = GL_RGBA;
    PixelFormat = GL_RGBA;
    PixelType = GL_UNSIGNED_BYTE;
    TextureState |= ETSW_RENDER_TARGET;

    // Without the framebuffer extension the target works by copying the
    // colour buffer at unbindRTT.
    const bool fbo = platform::gl.glGenRenderbuffersOES && platform::gl.glGenFramebuffersOES;
    if (fbo) {
        SavedFrameBuffer = boundFrameBuffer();
        platform::gl.glGenRenderbuffersOES(1, &DepthRenderBuffer);
        platform::gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, DepthRenderBuffer);
        // The same size as the colour texture, since this extension wants all attachments of a
        // framebuffer to have equal dimensions.
        platform::gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES,
                                              size.Width, size.Height);
        platform::gl.glGenFramebuffersOES(1, &ColorFrameBuffer);
        platform::gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, ColorFrameBuffer);
    }

    setWrapU(1);
    setWrapV(1);
    platform::gl.glGenTextures(1, &TextureName);
    platform::gl.glBindTexture(GL_TEXTURE_2D, TextureName);
    // Null pixels only reserve storage; the contents are undefined until something is drawn or
    // copied into it.
    platform::gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.Width, size.Height, 0, GL_RGBA,
                              GL_UNSIGNED_BYTE, nullptr);
    setMinFilter(1);
    // Sent to GL at once rather than left to updateParameters: GL's default min filter expects
    // mipmaps, which this texture lacks.
    platform::gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (!fbo)
        return;

    platform::gl.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                           GL_TEXTURE_2D, TextureName, 0);
    platform::gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                              GL_RENDERBUFFER_OES, DepthRenderBuffer);
    if (!checkFBOStatus(Driver)) {
        std::printf("FBO=%u, Color=%u, Depth=%u, Stencil=%u\n", ColorFrameBuffer, TextureName,
                    DepthRenderBuffer, StencilRenderBuffer);
        if (ColorFrameBuffer)
            platform::gl.glDeleteFramebuffersOES(1, &ColorFrameBuffer);
        if (DepthRenderBuffer)
            platform::gl.glDeleteRenderbuffersOES(1, &DepthRenderBuffer);
        if (StencilRenderBuffer && StencilRenderBuffer != DepthRenderBuffer)
            platform::gl.glDeleteTextures(1, &StencilRenderBuffer);
        // With ColorFrameBuffer at 0, bindRTT and unbindRTT take the copying path, so the texture
        // stays usable as a target. The zeros also keep the destructor from deleting the same
        // names again.
        ColorFrameBuffer = DepthRenderBuffer = StencilRenderBuffer = 0;
    }
    platform::gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, SavedFrameBuffer);
}

CCommonGLTexture::~CCommonGLTexture()
{
    if (ColorFrameBuffer)
        platform::gl.glDeleteFramebuffersOES(1, &ColorFrameBuffer);
    if (DepthRenderBuffer)
        platform::gl.glDeleteRenderbuffersOES(1, &DepthRenderBuffer);
    if (StencilRenderBuffer && StencilRenderBuffer != DepthRenderBuffer)
        platform::gl.glDeleteTextures(1, &StencilRenderBuffer);
    // GL ignores the name 0, so a texture whose creation failed needs no test here.
    platform::gl.glDeleteTextures(1, &TextureName);
    if (Image)
        Image->drop();
    // GL forgets a deleted texture; the driver's shadows must too, or a new
    // texture at this address would pass for the one still bound.
    if (Driver)
        Driver->removeTextureFromShadows(this);
}

// Leaves in Image a reference that the caller must drop, or null on failure. Image is a scaled
// copy, the given image itself or a converted copy, depending on whether size and format already
// suit. ImageSize keeps the size of the source in each case.
void CCommonGLTexture::getImageData(IImage* image)
{
    if (!image) {
        os::Printer::log("No image for OpenGL texture.", ELL_ERROR);
        return;
    }
    ImageSize = image->getDimension();
    if (ImageSize.Width <= 0 || ImageSize.Height <= 0) {
        os::Printer::log("Invalid size of image for OpenGL Texture.", ELL_ERROR);
        return;
    }

    core::dimension2d<s32> target = ImageSize;
    // Without support for other sizes, each side is rounded up by itself: 300 x 200 becomes 512 x
    // 256.
    if (Driver && !Driver->queryFeature(EVDF_TEXTURE_NPOT)) {
        const u32 w = nextPowerOfTwo(static_cast<u32>(ImageSize.Width));
        const u32 h = nextPowerOfTwo(static_cast<u32>(ImageSize.Height));
        // Sizes are s32, so 0x40000000 is the largest power of two allowed. A width of 0x40000001
        // would round up to 0x80000000 and turn negative in the cast below.
        if (w == 0 || h == 0 || w > 0x40000000u || h > 0x40000000u) {
            os::Printer::log("Invalid size of image for OpenGL Texture.", ELL_ERROR);
            return;
        }
        target = core::dimension2d<s32>(static_cast<s32>(w), static_cast<s32>(h));
    }

    const ECOLOR_FORMAT format = getBestColorFormat(image->getColorFormat());
    if (target != ImageSize) {
        Image = VIZ_NEW CImage(format, target);
        if (Image)
            image->copyToScaling(Image);
    } else if (format == image->getColorFormat()) {
        // Shared, not copied; the grab balances the later drop, so the caller's own reference is
        // untouched.
        Image = image;
        Image->grab();
    } else {
        Image = VIZ_NEW CImage(format, image);
    }
}

// Chooses in two steps: first a format with alpha from the source's depth and the driver's
// options, then its counterpart without alpha if EVDO_TEXTURE_NO_ALPHA is set. R5G6B5 thus becomes
// A1R5G5B5 and, with that option, R5G6B5 again. ECF_A8 passes through both steps unchanged.
ECOLOR_FORMAT CCommonGLTexture::getBestColorFormat(ECOLOR_FORMAT format) const
{
    const auto option = [this](u32 mask) { return Driver && Driver->getOption(mask); };
    ECOLOR_FORMAT best;
    switch (format) {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
        best = option(EVDO_TEXTURE_ALWAYS_32BIT) ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
        break;
    case ECF_R8G8B8:
    case ECF_A8R8G8B8:
        best = option(EVDO_TEXTURE_ALWAYS_16BIT | EVDO_TEXTURE_REDUCE_TO_16BIT) ? ECF_A1R5G5B5
                                                                                : ECF_A8R8G8B8;
        break;
    case ECF_A8:
        best = ECF_A8;
        break;
    default:
        best = ECF_A8R8G8B8;
        break;
    }
    if (option(EVDO_TEXTURE_NO_ALPHA)) {
        if (best == ECF_A1R5G5B5)
            best = ECF_R5G6B5;
        else if (best == ECF_A8R8G8B8)
            best = ECF_R8G8B8;
    }
    return best;
}

// Binds the texture, derives the GL formats from Image and uploads level 0. With newTexture true
// it defines the storage, filters and mipmaps; with false it overwrites storage that must already
// exist at the same size. The texture is left bound.
void CCommonGLTexture::copyTexture(bool newTexture)
{
    platform::gl.glBindTexture(GL_TEXTURE_2D, TextureName);
    if (!Image) {
        os::Printer::log("No image for OpenGL texture to upload", ELL_ERROR);
        return;
    }

    switch (Image->getColorFormat()) {
    case ECF_A1R5G5B5:
        InternalFormat = GL_RGBA;
        // This pair with 5-5-5-1 never reaches GL as it stands: texImage recognises exactly this
        // combination and repacks the pixels.
        PixelFormat = GLBgra;
        PixelType = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    case ECF_R5G6B5:
        InternalFormat = GL_RGB;
        PixelFormat = GL_RGB;
        PixelType = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case ECF_R8G8B8:
        InternalFormat = GL_RGB;
        PixelFormat = GL_RGB;
        PixelType = GL_UNSIGNED_BYTE;
        break;
    case ECF_A8R8G8B8:
        InternalFormat = GL_RGBA;
        PixelFormat = GLBgra;
        PixelType = GL_UNSIGNED_BYTE;
        break;
    case ECF_A8:
        InternalFormat = GL_ALPHA;
        PixelFormat = GL_ALPHA;
        break;
    default:
        os::Printer::log("Unsupported texture format", ELL_ERROR);
        break;
    }

    const core::dimension2d<s32>& size = Image->getDimension();
    if (newTexture) {
        if ((TextureState & ETSW_MIPMAPS) && Driver &&
            Driver->queryFeature(EVDF_MIP_MAP_AUTO_UPDATE)) {
            // Two ways to let GL build the levels. With glGenerateMipmapOES the work waits until
            // updateParameters runs; otherwise GL_GENERATE_MIPMAP is switched on, which must come
            // before the level 0 upload because that upload triggers it.
            MipMapsOnDraw = platform::gl.glGenerateMipmapOES &&
                            Driver->queryOpenGLFeature(EOGLF_OES_framebuffer_object);
            if (!MipMapsOnDraw)
                platform::gl.glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
            HasGLMipMaps = true;
        } else {
            // HasGLMipMaps has to be false first, or regenerateMipMapLevels returns at once. It
            // also relies on the formats set above.
            HasGLMipMaps = false;
            regenerateMipMapLevels();
        }
        setMinFilter((TextureState & ETSW_MIPMAPS) ? 3 : 1);
        setMagFilter(1);
        uploadLevel(0, size.Width, size.Height, Image->lock(), false);
    } else {
        uploadLevel(0, size.Width, size.Height, Image->lock(), true);
    }
    levelZeroChanged();
    Image->unlock();
}

// Only notes that the smaller levels are out of date. Several changes before the next
// updateParameters then cost one rebuild.
void CCommonGLTexture::levelZeroChanged()
{
    if (HasGLMipMaps && MipMapsOnDraw)
        TextureState |= ETSW_MIPMAPS_DIRTY;
}

void CCommonGLTexture::uploadLevel(GLint level, s32 width, s32 height, const void* pixels,
                                   bool sub) const
{
    texImage(level, InternalFormat, width, height, PixelFormat, PixelType, pixels, sub);
}

// Builds the smaller levels on the CPU when GL does not. They go to the bound texture, so
// copyTexture binds it before calling.
void CCommonGLTexture::regenerateMipMapLevels()
{
    if (HasGLMipMaps || !(TextureState & ETSW_MIPMAPS) || !Image)
        return;
    const core::dimension2d<s32>& size = Image->getDimension();
    // The loop below runs at least once and would otherwise add a needless second level to a 1 x 1
    // image.
    if (size.Width <= 1 && size.Height <= 1)
        return;

    // Sized for the full image, which is enough for each smaller level, so one buffer serves them
    // all.
    u8* buffer = new (EMH_DEFAULT) u8[Image->getImageDataSizeInBytes()];
    if (!buffer)
        return;
    s32 w = size.Width, h = size.Height;
    GLint level = 0;
    do {
        ++level;
        // Each side halves until it reaches 1 and then stays there: 8 x 2 gives 4 x 1, 2 x 1 and 1
        // x 1 as levels 1 to 3.
        if (w > 1)
            w /= 2;
        if (h > 1)
            h /= 2;
        // Every level is scaled from the full image, not from the one before.
        Image->copyToScaling(buffer, w, h, Image->getColorFormat());
        uploadLevel(level, w, h, buffer, false);
    } while (w != 1 || h != 1);
    delete[] buffer;
    Image->unlock();
}

void* CCommonGLTexture::lock(bool readOnly)
{
    // Stays set until unlock, so one read-only lock among several makes the next unlock skip the
    // upload.
    ReadOnlyLock |= readOnly;
    // initFromImage drops its image after the upload, so one of ImageSize is made on demand. It is
    // then kept until the destructor, and getSize and getPitch answer from it.
    if (!Image)
        Image = VIZ_NEW CImage(PixelFormat == GL_ALPHA ? ECF_A8 : ECF_A8R8G8B8, ImageSize);
    if (!Image)
        return nullptr;
    if (!(TextureState & ETSW_RENDER_TARGET))
        return Image->lock();

    // GL keeps a render target bottom-up; the lock image is turned over in
    // place so that its first row is the top.
    u8* pixels = static_cast<u8*>(Image->lock());
    if (!pixels)
        return nullptr;
    GLint saved = 0;
    platform::gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved);
    platform::gl.glBindTexture(GL_TEXTURE_2D, TextureName);
    flipRowsInPlace(pixels, Image->getPitch(), Image->getDimension().Height);
    Image->unlock();
    platform::gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved));
    return Image->lock();
}

void CCommonGLTexture::unlock()
{
    if (Image)
        Image->unlock();
    // After a writable lock the whole of level 0 is sent again, and copyTexture marks the mipmaps
    // dirty where GL builds them on draw.
    if (!ReadOnlyLock)
        copyTexture(false);
    ReadOnlyLock = false;
}

const core::dimension2d<s32>& CCommonGLTexture::getOriginalSize() const
{
    return ImageSize;
}

// While an image is held its dimensions count, and these can differ from getOriginalSize when
// getImageData scaled to powers of two.
const core::dimension2d<s32>& CCommonGLTexture::getSize() const
{
    return Image ? Image->getDimension() : ImageSize;
}

E_VIDEO_DRIVER_KIND CCommonGLTexture::getDriverType() const
{
    return EDT_COMMON_GL;
}

u32 CCommonGLTexture::getPitch() const
{
    return Image ? Image->getPitch() : 0;
}

// Reads from the framebuffer bound at the time, in GL's window coordinates, where Y counts up from
// the bottom. Level 0 is defined anew with the size of the area, and the texture stays bound
// afterwards.
void CCommonGLTexture::copyPixelsFromColorBuffer(const core::rect<s32>& area)
{
    platform::gl.glBindTexture(GL_TEXTURE_2D, TextureName);
    platform::gl.glCopyTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(InternalFormat),
                                  area.UpperLeftCorner.X, area.UpperLeftCorner.Y,
                                  area.LowerRightCorner.X - area.UpperLeftCorner.X,
                                  area.LowerRightCorner.Y - area.UpperLeftCorner.Y, 0);
    levelZeroChanged();
}

// Changes the flag alone and creates no framebuffer; in this class the flag decides whether lock
// turns the rows over.
void CCommonGLTexture::setIsRenderTarget(bool isRenderTarget)
{
    if (isRenderTarget)
        TextureState |= ETSW_RENDER_TARGET;
    else
        TextureState &= ~static_cast<u32>(ETSW_RENDER_TARGET);
}

void CCommonGLTexture::bindRTT()
{
    platform::gl.glViewport(0, 0, getSize().Width, getSize().Height);
    if (ColorFrameBuffer) {
        // Asked again at each bind, so targets can nest: binding B while A is active saves A's
        // framebuffer, and unbinding B returns to it. The viewport is not saved, so the caller has
        // to set it again afterwards.
        SavedFrameBuffer = boundFrameBuffer();
        platform::gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, ColorFrameBuffer);
    }
}

void CCommonGLTexture::unbindRTT()
{
    if (ColorFrameBuffer) {
        platform::gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, SavedFrameBuffer);
        return;
    }
    // Without a framebuffer object the scene was drawn into the current colour buffer from its
    // lower left corner, so that part is copied here. This must happen before the buffer is
    // cleared or swapped.
    platform::gl.glBindTexture(GL_TEXTURE_2D, TextureName);
    platform::gl.glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, getSize().Width, getSize().Height,
                                  0);
}

// Sends only the parameters marked dirty, to the texture bound on the active unit. A filter index
// out of range falls back to linear and a wrap index to repeat, so the tables are never read past
// their end.
void CCommonGLTexture::updateParameters() const
{
    const u32 state = TextureState;
    if (state & ETSW_MIN_FILTER_DIRTY)
        platform::gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                     FilterMap[MinFilter < 6 ? MinFilter : 1]);
    if (state & ETSW_MAG_FILTER_DIRTY)
        platform::gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                                     FilterMap[MagFilter < 6 ? MagFilter : 1]);
    if (state & ETSW_WRAP_U_DIRTY)
        platform::gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                                     WrapModeMap[WrapU < 5 ? WrapU : 0]);
    if (state & ETSW_WRAP_V_DIRTY)
        platform::gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                                     WrapModeMap[WrapV < 5 ? WrapV : 0]);
    if ((state & ETSW_ANISOTROPY_DIRTY) && Driver &&
        Driver->queryOpenGLFeature(EOGLF_EXT_texture_filter_anisotropic))
        platform::gl.glTexParameterf(
            GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
            Anisotropy < Driver->AnisotropyLimit ? Anisotropy : Driver->AnisotropyLimit);
    // This is state of the texture unit, not of the texture object, unlike the parameters above.
    if (state & ETSW_LOD_BIAS_DIRTY)
        platform::gl.glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, LODBias);
    // levelZeroChanged sets this bit only when MipMapsOnDraw is true, which copyTexture allows
    // only if the function pointer exists.
    if (state & ETSW_MIPMAPS_DIRTY)
        platform::gl.glGenerateMipmapOES(GL_TEXTURE_2D);
    const_cast<CCommonGLTexture*>(this)->TextureState &= ~static_cast<u32>(ETSW_BIND_DIRTY);
}

// Examines the framebuffer bound at the moment, so initRenderTarget calls it before going back to
// the saved one. Without the query function the status is 0, which counts as a failure and logs
// just the general message.
bool CCommonGLTexture::checkFBOStatus(CCommonGLDriver* driver) const
{
    const GLenum status = platform::gl.glCheckFramebufferStatusOES
                              ? platform::gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES)
                              : 0;
    if (status == GL_FRAMEBUFFER_COMPLETE_OES)
        return true;
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES:
        os::Printer::log("FBO has one or several incomplete image attachments", ELL_ERROR);
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES:
        os::Printer::log("FBO missing an image attachment", ELL_ERROR);
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_OES:
        os::Printer::log("FBO has one or several image attachments with different dimensions",
                         ELL_ERROR);
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_OES:
        os::Printer::log("FBO has one or several image attachments with different internal formats",
                         ELL_ERROR);
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED_OES:
        os::Printer::log("FBO format unsupported", ELL_ERROR);
        break;
    default:
        break;
    }
    os::Printer::log("FBO error", ELL_ERROR);
    return false;
}

} // namespace video
} // namespace viz
