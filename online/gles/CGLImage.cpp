/*
 * Loads pictures into GL textures, each deleted by the image that made it. The stream constructor
 * reads a small header, has GtxDataSize work out the byte count and checks that against the GL
 * limit and the bytes left. The pixels then come straight from the stream, through uploadInBands,
 * or through a buffer when palette or rows must change. The fields are set once the pixels are
 * there, so a failed load leaves the empty image. Loading and deleting call GL and need its
 * context current.
 */
#include "online/gles/CGLImage.h"

#include <cstring>
#include <new>
#include <vector>

#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/res/CVantorStream.h"
#include "platform/gl/GLDispatch.h"

namespace vantor
{

namespace
{

using platform::gl;

// The stream stores palettes with 5-6-5 entries; the two formats below them take 5-5-5-1 entries,
// which have a bit for transparency.
const uint32_t Palette4 = 0x8B92;
const uint32_t Palette8 = 0x8B97;
const uint32_t Palette4RGB5A1 = 0x8B94;
const uint32_t Palette8RGB5A1 = 0x8B99;

bool isByteType(uint32_t type)
{
    // These types use a byte per channel; GtxDataSize counts any other type as 16 bits for the
    // whole pixel.
    return type == GL_BYTE || type == GL_UNSIGNED_BYTE;
}

} // namespace

CGLImage::CGLImage() = default;

CGLImage::CGLImage(const void* data, int length) : m_bEmpty(false)
{
    int width = 64, height = 64;
    // m_bEmpty is already false here, so a failed decode shows as texture 0, which HoldsPicture
    // tests for.
    m_iTexture = GenTextureFromPNGBuf(data, length, &width, &height);
    m_iFormat = GL_RGBA;
    m_iBpp = 32;
    SetSize(uint16_t(width), uint16_t(height), uint16_t(width * 4));
}

uint64_t CGLImage::GtxDataSize(uint32_t format, uint32_t type, uint32_t width, uint32_t height,
                               uint8_t& bitsPerPixel)
{
    // Widened first, because 65535 × 65535 pixels at 4 bytes each overflow 32 bits.
    const uint64_t pixels = uint64_t(width) * height;
    switch (format) {
    case Palette4:
        bitsPerPixel = 4;
        // Sixteen 2-byte palette entries take 32 bytes and two pixels share a byte, so 64 × 32
        // gives 1024 + 32 = 1056.
        return pixels / 2 + 32;
    case Palette8:
        bitsPerPixel = 8;
        return pixels + 512;
    case GL_RGB:
        // Byte-typed RGB is read as the upload takes it: 3 bytes a pixel.
        bitsPerPixel = isByteType(type) ? 24 : 16;
        return pixels * (bitsPerPixel / 8);
    case GL_RGBA:
        bitsPerPixel = isByteType(type) ? 32 : 16;
        return pixels * (bitsPerPixel / 8);
    default:
        bitsPerPixel = 0;
        return 0;
    }
}

uint16_t CGLImage::ConvertPaletteColor(uint16_t color)
{
    // The key colour becomes white with alpha 0; the formula below would make it opaque.
    if (color == 0xF81F)
        return 0xFFFE;
    // Red and the top five green bits stay in place, the lowest green bit is dropped, blue moves
    // up one and bit 0 is alpha. Pure green 0x07E0 becomes 0x07C1.
    return static_cast<uint16_t>((color & 0xFFC0) | ((color & 0x1F) << 1) | 1);
}

CGLImage::CGLImage(CVantorStream* stream, bool flip)
{
    if (!stream)
        return;
    const uint32_t format = stream->ReadUShortLE();
    const uint32_t type = stream->ReadUShortLE();
    const uint32_t width = stream->ReadUShortLE();
    const uint32_t height = stream->ReadUShortLE();
    // Read just to move the stream on to the pixel data.
    stream->ReadIntLE();
    uint8_t bits = 0;
    const uint64_t size = GtxDataSize(format, type, width, height, bits);
    // Stays 0 if the query fails, and then no size passes the test below.
    GLint maxSide = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    const bool known = size > 0 && width > 0 && height > 0 && width <= uint32_t(maxSide) &&
                       height <= uint32_t(maxSide);
    const bool palette = format == Palette4 || format == Palette8;
    std::vector<uint8_t> data;
    const uint8_t* pixels = nullptr;
    GLuint texture = 0;
    // Tested before any allocation, so a header claiming more bytes than remain costs no memory. A
    // known picture also has a height above 0, which the division for the row size needs.
    if (known && size <= uint64_t(stream->GetLength() - stream->GetPosition())) {
        // Data uploaded as stored are read where the stream holds them, or
        // else a band of rows at a time.
        if (!palette && !flip) {
            pixels = stream->ReadInPlace(int(size));
            if (!pixels)
                texture = uploadInBands(stream, format, type, width, height, size / height);
        }
        if (!pixels && !texture) {
            data.resize(size_t(size));
            if (stream->Read(data.data(), int(size)) == int(size))
                pixels = data.data();
        }
    }
    if (!pixels && !texture) {
        // No field has been set yet, so the image stays the empty placeholder.
        stream->Close();
        QV_DEBUG_OUT("CGLImage(), unreadable picture (format 0x%x, %u x %u)\n", format, width,
                     height);
        return;
    }
    m_iFormat = format;
    m_iBpp = bits;
    SetSize(uint16_t(width), uint16_t(height),
            uint16_t(bits == 4 ? width / 2 : width * ((bits + 7) / 8)));

    size_t paletteBytes = 0;
    uint32_t uploadFormat = format;
    if (palette) {
        paletteBytes = format == Palette4 ? 32 : 512;
        // Entries are low byte first and keep their two bytes, so they are rewritten in place and
        // the data size stays valid for the upload.
        for (size_t i = 0; i < paletteBytes; i += 2) {
            const uint16_t c = ConvertPaletteColor(uint16_t(data[i] | data[i + 1] << 8));
            data[i] = uint8_t(c);
            data[i + 1] = uint8_t(c >> 8);
        }
        uploadFormat = format == Palette4 ? Palette4RGB5A1 : Palette8RGB5A1;
        m_iFormat = uploadFormat;
    }
    const size_t pitch = m_iPitch;
    if (flip && pitch > 0 && paletteBytes + pitch * height <= data.size()) {
        uint8_t* rows = data.data() + paletteBytes;
        std::vector<uint8_t> swap(pitch);
        // Swaps rows from both ends inwards; with 5 rows, 0 and 4 then 1 and 3 change places and
        // row 2 stays.
        for (size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::memcpy(swap.data(), rows + top * pitch, pitch);
            std::memcpy(rows + top * pitch, rows + bottom * pitch, pitch);
            std::memcpy(rows + bottom * pitch, swap.data(), pitch);
        }
    }

    if (!texture) {
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        // Rows are packed without padding: a 3-pixel RGB row has 9 bytes, where the default
        // alignment of 4 would step 12.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (paletteBytes) {
            gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, uploadFormat, GLsizei(width),
                                      GLsizei(height), 0, GLsizei(size), pixels);
        } else {
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(width), GLsizei(height), 0,
                            format, type, pixels);
        }
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    // Applies to the texture still bound, by either upload path. The default minifying filter
    // wants mipmaps, and without them the texture would be incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Closed after the upload, since pixels may point into memory the stream holds.
    stream->Close();
    m_iTexture = texture;
    m_bEmpty = false;
}

unsigned CGLImage::uploadInBands(CVantorStream* stream, uint32_t format, uint32_t type,
                                 uint32_t width, uint32_t height, uint64_t pitch)
{
    // A band of about 64 KB: the whole picture is never held outside the GL.
    const uint32_t rows = pitch < 65536 ? uint32_t(65536 / pitch) : 1;
    // Rows of 1024 bytes give bands of 64 rows, so 100 rows take a band of 64 and one of 36. The
    // pitch must not be 0.
    std::vector<uint8_t> band(size_t(pitch) * (rows < height ? rows : height));
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The null pointer reserves storage without filling it; the bands below fill it.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(width), GLsizei(height), 0, format,
                    type, nullptr);
    for (uint32_t top = 0; texture && top < height; top += rows) {
        const uint32_t count = height - top < rows ? height - top : rows;
        const int bytes = int(pitch * count);
        if (stream->Read(band.data(), bytes) != bytes) {
            // Deletes the partly filled texture; the alignment is still put back after the loop.
            gl.glDeleteTextures(1, &texture);
            texture = 0;
            break;
        }
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(top), GLsizei(width), GLsizei(count), format,
                           type, band.data());
    }
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return texture;
}

CGLImage::~CGLImage()
{
    if (!m_bEmpty && m_iTexture) {
        const GLuint texture = m_iTexture;
        gl.glDeleteTextures(1, &texture);
    }
}

} // namespace vantor
