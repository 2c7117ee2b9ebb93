// Reads the input as a ".gtx" picture, with and without flipping, over a GL
// that reads every byte an upload would take.
#include "tests/fuzz/FuzzTarget.h"

#include <vector>

#include "online/gles/CGLImage.h"
#include "online/res/CVantorMemoryStream.h"
#include "platform/gl/GLDispatch.h"
#include "tools/online/GtxWriter.h"

using namespace vantor;
using platform::gl;
using tools::online::GtxWriter;

namespace
{

// Volatile, so the reads that feed it cannot be optimised away.
volatile unsigned Sink = 0;

void touch(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        Sink = Sink + bytes[i];
}

// Every query gets the same answer, a texture size limit included, and exactly one value is
// written whatever is asked.
void GL_APIENTRY getIntegerv(GLenum, GLint* value)
{
    *value = 1024;
}

// Every texture shares the name 1; it is not 0, which GL reserves for the default texture.
void GL_APIENTRY genTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = 1;
}

void GL_APIENTRY texImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint,
                            GLenum format, GLenum type, const void* pixels)
{
    // Byte types take one byte per channel, 4 for RGBA and 3 otherwise; any other type counts as a
    // packed 16-bit texel. A 3x3 RGB image in bytes reads 3 * 3 * 3 = 27. Rows are taken as
    // unpadded, since the pixel store call is ignored here.
    const size_t texel = format == GL_RGBA ? (type == GL_UNSIGNED_BYTE || type == GL_BYTE ? 4 : 2)
                                           : (type == GL_UNSIGNED_BYTE || type == GL_BYTE ? 3 : 2);
    touch(pixels, size_t(width) * height * texel);
}

// GL refuses an image size other than the format's; it reads no more.
void GL_APIENTRY compressedTexImage2D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei size,
                                      const void* data)
{
    touch(data, size_t(size));
}

void GL_APIENTRY nothing(GLenum, GLint)
{}
void GL_APIENTRY bind(GLenum, GLuint)
{}
void GL_APIENTRY parameter(GLenum, GLenum, GLint)
{}
void GL_APIENTRY deleteTextures(GLsizei, const GLuint*)
{}

struct SStubGL
{
    // Only these entries of the shared dispatch table are filled, so an image path that starts
    // using another GL function needs an entry here as well.
    SStubGL()
    {
        gl.glGetIntegerv = getIntegerv;
        gl.glGenTextures = genTextures;
        gl.glBindTexture = bind;
        gl.glTexImage2D = texImage2D;
        gl.glCompressedTexImage2D = compressedTexImage2D;
        gl.glPixelStorei = nothing;
        gl.glTexParameteri = parameter;
        gl.glDeleteTextures = deleteTextures;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first run, before any image exists, and kept for the whole process.
    static const SStubGL stub;
    if (size > 0x7FFFFFFF)
        return 0;
    for (bool flip : {false, true}) {
        // A fresh copy for each pass keeps anything done to the buffer in the first from reaching
        // the second. Image, stream and bytes are destroyed in that order, so each outlives its
        // user.
        std::vector<uint8_t> bytes(data, data + size);
        CVantorMemoryStream stream(bytes.data(), int(bytes.size()));
        CGLImage image(&stream, flip);
        Sink = Sink + image.m_iWidth + image.IsNull();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(GtxWriter::rgba(2, 2, std::vector<uint8_t>(16, 0x80)));
    seeds.push_back(GtxWriter::palette8(4, 2, {GtxWriter::Transparent, 0x07E0}, {0, 1, 1, 0}));
    // Sixteen palette entries of two bytes make 32, and 4x4 pixels at half a byte make 8.
    std::vector<uint8_t> four(32 + 8, 0x21);
    seeds.push_back(GtxWriter::raw(GtxWriter::Palette4, 0, 4, 4, four));
    seeds.push_back(
        GtxWriter::raw(GtxWriter::RGB, GtxWriter::UnsignedByte, 3, 3, std::vector<uint8_t>(27, 9)));
    seeds.push_back(GtxWriter::raw(GtxWriter::RGBA, 0x8033, 4, 1, std::vector<uint8_t>(8, 1)));
    return seeds;
}
