/*
 * Turns PNG or JPEG bytes into square GL textures with premultiplied alpha and draws them in two
 * ways. Bytes pass through decodeKivPicture to plain RGBA and then through upload, which resamples
 * them and makes the texture. draw and drawPart put it flat on the page; paint stands it in 3D
 * space, with an optional reflection. paint also records where the picture's box lands on the
 * screen, and pointInRect tests touches against that record, so hits need an earlier paint.
 */
#include "promo/KivTexture.h"

#include <algorithm>

#include "engine/io/IReadFile.h"
#include "engine/video/BoundedImageLoad.h"
#include "engine/video/IImage.h"
#include "engine/video/IImageLoader.h"
#include "game/core/GameLog.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KIV.h"
#include "promo/KivFiles.h"
#include "promo/KivMath.h"

using platform::gl;

// Bytes held by all live textures together: upload adds a texture's size and the destructor takes
// the same amount off.
int KivTexture::totalUsedMemory = 0;
// Above 0 it replaces the GL's own texture limit in upload.
int KivTexture::s_maxSide = 0;

namespace
{

// The size is tested first, so short or empty data is never read past its end.
bool isPng(const uint8_t* data, size_t size)
{
    return size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
}

bool isJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

//! Projects an object point with the current matrices; false when w is 0.
bool project(float ox, float oy, float oz, const float* model, const float* proj,
             const int* viewport, float& wx, float& wy)
{
    float eye[4], clip[4];
    // GL matrices are stored by columns, so row r takes elements r, 4 + r, 8 + r and 12 + r.
    for (int r = 0; r < 4; ++r)
        eye[r] = model[r] * ox + model[4 + r] * oy + model[8 + r] * oz + model[12 + r];
    for (int r = 0; r < 4; ++r)
        clip[r] =
            proj[r] * eye[0] + proj[4 + r] * eye[1] + proj[8 + r] * eye[2] + proj[12 + r] * eye[3];
    if (clip[3] == 0)
        return false;
    // Maps -1 to 1 onto the viewport: in one 320 wide starting at 0, a quotient of 0 lands at 160.
    wx = float(viewport[0]) + float(viewport[2]) * (clip[0] / clip[3] + 1) / 2;
    wy = float(viewport[1]) + float(viewport[3]) * (clip[1] / clip[3] + 1) / 2;
    return true;
}

} // namespace

// Fills out with rows of straight, not yet premultiplied RGBA, four bytes a pixel. False means
// that the picture must not be used, which includes one that decodes to no pixels.
bool decodeKivPicture(const uint8_t* data, size_t size, SKivPicture& out)
{
    using namespace viz;
    // The leading bytes choose the loader, not a file name or a declared type.
    video::IImageLoader* loader = isPng(data, size)    ? video::createImageLoaderPNG()
                                  : isJpeg(data, size) ? video::createImageLoaderJPG()
                                                       : nullptr;
    if (!loader || size > kKivBufferSize) {
        if (loader)
            loader->drop();
        gameLog("promotion picture: neither PNG nor JPEG\n");
        return false;
    }
    io::IReadFile* file =
        io::createMemoryReadFile(const_cast<uint8_t*>(data), s32(size), "kivpicture", false);
    // A picture too large is refused from its header, never decoded.
    core::dimension2d<u32> side;
    video::IImage* image =
        file ? video::loadImageWithin(loader, file, u32(kKivMaxPictureSide), side) : nullptr;
    if (file)
        file->drop();
    loader->drop();
    // Tested before the null image, so that an oversized picture is logged with its dimensions and
    // not as a failed decode.
    if (side.Width > u32(kKivMaxPictureSide) || side.Height > u32(kKivMaxPictureSide)) {
        gameLog("promotion picture: %u x %u is too large\n", side.Width, side.Height);
        return false;
    }
    if (!image) {
        gameLog("promotion picture: cannot decode\n");
        return false;
    }
    // A reference to the image's dimension, so the numbers are copied into out before the image is
    // dropped.
    const core::dimension2d<s32>& size2 = image->getDimension();
    out.width = size2.Width;
    out.height = size2.Height;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    uint8_t* p = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const video::SColor c = image->getPixel(u32(x), u32(y));
            *p++ = uint8_t(c.getRed());
            *p++ = uint8_t(c.getGreen());
            *p++ = uint8_t(c.getBlue());
            *p++ = uint8_t(c.getAlpha());
        }
    }
    image->drop();
    return out.width > 0 && out.height > 0;
}

// When decoding fails no texture is made; the drawing methods and pointInRect test m_texture and
// then do nothing.
KivTexture::KivTexture(const uint8_t* data, size_t size, bool landscape, int format)
    : m_landscape(landscape)
{
    SKivPicture picture;
    if (decodeKivPicture(data, size, picture))
        upload(picture, format);
}

// The rgba buffer must hold width * height * 4 bytes, since upload indexes it without a check of
// its own.
KivTexture::KivTexture(const SKivPicture& picture, bool landscape, int format)
    : m_landscape(landscape)
{
    if (picture.width > 0 && picture.height > 0)
        upload(picture, format);
}

KivTexture::~KivTexture()
{
    if (m_texture) {
        gl.glDeleteTextures(1, &m_texture);
        totalUsedMemory -= m_memorySize;
        trace(2, "Released tex:%d\n", int(m_texture));
    }
}

// Stretches the picture over a square texture, whatever its proportions, so texture coordinates 0
// to 1 always span all of it. Needs a current GL context and a picture with both sides above 0.
void KivTexture::upload(const SKivPicture& picture, int format)
{
    GLint maxSide = s_maxSide;
    if (maxSide <= 0)
        gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    int side = 64;
    // Doubles from 64 until the longer side fits: 300 x 200 gets 512. At the limit the doubling
    // stops, and the larger picture is sampled down.
    while (side < std::max(picture.width, picture.height) && side < maxSide)
        side *= 2;
    // Doubling can overshoot a limit that is not a power of two: with 100, 64 becomes 128 and is
    // cut back to 100.
    side = std::max(1, std::min(side, int(maxSide)));
    // Format 2 is RGB, 3 is 16-bit RGBA, and any other value is 32-bit RGBA.
    const int bytesPerTexel = format == 2 ? 3 : format == 3 ? 2 : 4;
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * size_t(bytesPerTexel));
    uint8_t* out = pixels.data();
    bool opaque = true;
    for (int ty = 0; ty < side; ++ty) {
        // Nearest row, multiplied in 64 bits so that the product can't overflow. The result stays
        // below the height: row 511 of 512 over 300 rows gives 299.
        const int sy = int(int64_t(ty) * picture.height / side);
        for (int tx = 0; tx < side; ++tx) {
            const int sx = int(int64_t(tx) * picture.width / side);
            const uint8_t* in =
                &picture.rgba[(size_t(sy) * size_t(picture.width) + size_t(sx)) * 4];
            const unsigned a = in[3];
            opaque = opaque && a == 255;
            // Premultiplies for the blending in drawPart: 200 at alpha 128 is stored as 200 * 128
            // / 255 = 100.
            const uint8_t r = uint8_t(in[0] * a / 255), g = uint8_t(in[1] * a / 255),
                          b = uint8_t(in[2] * a / 255);
            if (format == 2) {
                *out++ = r;
                *out++ = g;
                *out++ = b;
            } else if (format == 3) {
                // Five bits each for red, green and blue, then one alpha bit that any alpha above
                // 0 sets. Opaque red is 0xF801, written low byte first as 01 F8, the order of a
                // little-endian 16-bit value.
                const uint16_t v =
                    uint16_t(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a ? 1 : 0));
                *out++ = uint8_t(v & 0xFF);
                *out++ = uint8_t(v >> 8);
            } else {
                *out++ = r;
                *out++ = g;
                *out++ = b;
                *out++ = uint8_t(a);
            }
        }
    }
    gl.glGenTextures(1, &m_texture);
    gl.glBindTexture(GL_TEXTURE_2D, m_texture);
    // No mipmaps are loaded, and the GL's default minifying filter would need them for the texture
    // to be usable.
    gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows are packed without padding; the default alignment of 4 would misread a row whose byte
    // length is not a multiple of 4, possible when the side was cut to the limit.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum layout = format == 2 ? GL_RGB : GL_RGBA;
    const GLenum type = format == 3 ? GL_UNSIGNED_SHORT_5_5_5_1 : GL_UNSIGNED_BYTE;
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(layout), side, side, 0, layout, type, pixels.data());
    // The picture's own size, not the texture's side, so that paint keeps its proportions.
    m_width = float(picture.width);
    m_height = float(picture.height);
    m_memorySize = side * side * bytesPerTexel;
    // RGB textures read back opaque whatever the picture's alpha.
    m_opaque = format == 2 || opaque;
    totalUsedMemory += m_memorySize;
    trace(2, "Loaded tex:%d\n", int(m_texture));
    trace(2, "Total tex memory:%d\n", totalUsedMemory / 1024);
}

// Opacity above 1 counts as 1. Mirroring swaps the left and right texture coordinates and leaves
// the quad where it is.
void KivTexture::draw(float x, float y, float w, float h, float opacity, bool mirrored) const
{
    if (opacity <= 0)
        return;
    const float o = opacity > 1 ? 1 : opacity;
    const float uv[4] = {mirrored ? 1.0f : 0.0f, 0, mirrored ? 0.0f : 1.0f, 1};
    const float colour[4] = {1, 1, 1, o};
    drawPart(x, y, w, h, uv, colour);
}

// uv holds left, top, right and bottom, and rgba is a straight tint that is premultiplied here.
// Afterwards the colour is white and blending is off, but texturing and the vertex and coordinate
// arrays stay on.
void KivTexture::drawPart(float x, float y, float w, float h, const float uv[4],
                          const float rgba[4]) const
{
    if (!m_texture || rgba[3] <= 0)
        return;
    const GLfloat quad[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    const GLfloat coords[] = {uv[0], uv[1], uv[2], uv[1], uv[0], uv[3], uv[2], uv[3]};
    gl.glEnable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, m_texture);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // An enabled colour array would override the colour set below.
    gl.glDisableClientState(GL_COLOR_ARRAY);
    // The texels carry premultiplied alpha; opaque ones at full opacity
    // replace what lies under them, so they skip the blending read.
    const float a = rgba[3];
    if (m_opaque && a >= 1) {
        gl.glDisable(GL_BLEND);
    } else {
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The tint must be scaled like the texels: white at 0.5 becomes 0.5 in all four channels,
    // which fades the picture evenly.
    gl.glColor4f(rgba[0] * a, rgba[1] * a, rgba[2] * a, a);
    gl.glVertexPointer(2, GL_FLOAT, 0, quad);
    gl.glTexCoordPointer(2, GL_FLOAT, 0, coords);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.glColor4f(1, 1, 1, 1);
    gl.glDisable(GL_BLEND);
}

void KivTexture::paint(float x, float y, float z, float scale, float angle, float brightness,
                       float fade, bool reflection, float landscapeBlend)
{
    if (!m_texture)
        return;
    // The ratio that turns one cover shape into the other: a portrait picture of 161 x 255 has k =
    // 255 / 161, so width * k = 255 and height / k = 161.
    const float k = m_landscape ? 161.0f / 255.0f : 255.0f / 161.0f;
    const float w = lineal(landscapeBlend, 1, m_width, m_width * k);
    const float h = lineal(landscapeBlend, 1, m_height, m_height / k);
    // Keeps the lower edge at m_height / 2 through the blend: for height 255 and h = 161, s = 47
    // and 47 + 80.5 = 127.5.
    const float s = (m_height - h) / 2;
    const GLfloat quad[] = {-w / 2, s - h / 2, w / 2, s - h / 2,
                            -w / 2, s + h / 2, w / 2, s + h / 2};
    const GLfloat coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    GLfloat colours[16];
    for (int i = 0; i < 4; ++i) {
        // fade scales the colour and brightness goes into alpha, which shows only with the
        // blending the caller has set.
        colours[4 * i] = colours[4 * i + 1] = colours[4 * i + 2] = fade;
        colours[4 * i + 3] = brightness;
    }
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    // The GL applies these to a vertex in reverse: it turns about the upright axis, is scaled,
    // then moved into place.
    gl.glTranslatef(x, y, z - 610);
    gl.glScalef(scale, scale, scale);
    gl.glRotatef(angle, 0, 1, 0);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, m_texture);
    gl.glVertexPointer(2, GL_FLOAT, 0, quad);
    gl.glTexCoordPointer(2, GL_FLOAT, 0, coords);
    gl.glColorPointer(4, GL_FLOAT, 0, colours);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (reflection) {
        // The strip starts 2 units inside the lower edge and runs to half a height below it. Its
        // texture row goes backwards, from near 1 to 0.5, which turns the lower half upside down;
        // for h = 255, t0 is about 0.992. The colours fade it from half grey to nothing.
        const float top = s + h / 2 - 2, bottom = s + h;
        const float t0 = 1 - 2 / h, t1 = 1 - (bottom - (s + h / 2)) / h;
        const GLfloat mirror[] = {-w / 2, top, w / 2, top, -w / 2, bottom, w / 2, bottom};
        const GLfloat mirrorCoords[] = {0, t0, 1, t0, 0, t1, 1, t1};
        const GLfloat mirrorColours[] = {0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1,
                                         0,    0,    0,    0, 0,    0,    0,    0};
        gl.glVertexPointer(2, GL_FLOAT, 0, mirror);
        gl.glTexCoordPointer(2, GL_FLOAT, 0, mirrorCoords);
        gl.glColorPointer(4, GL_FLOAT, 0, mirrorColours);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    gl.glDisable(GL_TEXTURE_2D);
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    // Must come before the pop, because it reads the matrices this picture was drawn with.
    calcCollisionBox();
    gl.glPopMatrix();
}

void KivTexture::calcCollisionBox()
{
    const float bw = m_landscape ? 254.0f : 160.0f;
    const float bh = m_landscape ? 160.0f : 254.0f;
    // The cast drops the fraction toward zero: a landscape width of 255 gives (255 - 161) / 2 =
    // 47.
    const float shift = float(int((m_width - (m_landscape ? 161.0f : 255.0f)) / 2));
    const float corners[4][2] = {{-bw / 2, shift - bh / 2},
                                 {bw / 2, shift - bh / 2},
                                 {-bw / 2, shift + bh / 2},
                                 {bw / 2, shift + bh / 2}};
    GLfloat model[16], proj[16];
    GLint viewport[4];
    gl.glGetFloatv(GL_MODELVIEW_MATRIX, model);
    gl.glGetFloatv(GL_PROJECTION_MATRIX, proj);
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    m_hasBox = true;
    for (int i = 0; i < 4; ++i) {
        float wx, wy;
        // One corner that can't be projected voids the whole box until the next paint.
        if (!project(corners[i][0], corners[i][1], 0, model, proj, viewport, wx, wy)) {
            m_hasBox = false;
            return;
        }
        m_corners[i][0] = wx;
        // GL window rows count up from the bottom, touches down from the top: 100 becomes 380.
        m_corners[i][1] = 480 - wy;
    }
}

// Tests the corners of the last paint. In perspective they need not form a rectangle, so the shape
// is split along the diagonal from corner 1 to corner 2 into two triangles. Nothing is hit while
// the KIV instance is in state 9.
bool KivTexture::pointInRect(float x, float y) const
{
    if (!m_texture || !m_hasBox || (KIV::s_kivInstance && KIV::s_kivInstance->state() == 9))
        return false;
    const float(*c)[2] = m_corners;
    return pointInTriangle(x, y, c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1]) ||
           pointInTriangle(x, y, c[2][0], c[2][1], c[1][0], c[1][1], c[3][0], c[3][1]);
}
