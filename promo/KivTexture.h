#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

//! A picture decoded to 8-bit RGBA, top row first.
struct SKivPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};
//! The largest side of a promotion picture: a texture of the largest side GL
//! commonly takes. The promotion's own pictures are far smaller (covers,
//! screenshots, a font's atlas of 1,024 pixels at most).
constexpr int kKivMaxPictureSide = 4096;

//! Decodes PNG or JPEG bytes; false (and a log line) when they are neither,
//! or when their header gives a side over kKivMaxPictureSide, refused before
//! anything is decoded. Safe on any thread.
bool decodeKivPicture(const uint8_t* data, size_t size, SKivPicture& out);

//! One promotion picture as a GL texture that paints itself as a turned,
//! faded and mirrored quad and answers hit tests against its last paint.
class KivTexture
{
public:
    //! Decodes and uploads; format 0 RGBA 8888, 2 RGB 888, 3 RGBA 5551. A
    //! picture that does not decode leaves the texture empty (isValid false).
    KivTexture(const uint8_t* data, size_t size, bool landscape, int format);
    KivTexture(const SKivPicture& picture, bool landscape, int format);
    ~KivTexture();
    KivTexture(const KivTexture&) = delete;
    KivTexture& operator=(const KivTexture&) = delete;

    bool isValid() const { return m_texture != 0; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    int memorySize() const { return m_memorySize; }
    //! Whether every texel is opaque: drawn at full opacity, it needs no
    //! blending.
    bool isOpaque() const { return m_opaque; }

    void paint(float x, float y, float z, float scale, float angle, float brightness, float fade,
               bool reflection, float landscapeBlend = 0);
    //! Draws the picture into the box (points of the current flat
    //! projection) at the opacity, mirrored left to right when asked.
    void draw(float x, float y, float w, float h, float opacity = 1, bool mirrored = false) const;
    //! Draws the part of the picture between texture coordinates u0, v0 and
    //! u1, v1 (0 to 1, top-left first) tinted by the colour.
    void drawPart(float x, float y, float w, float h, const float uv[4], const float rgba[4]) const;
    //! The same at the picture's own size.
    void draw(float x, float y, float opacity = 1) const { draw(x, y, m_width, m_height, opacity); }
    //! Whether the point (window coordinates, y down) lies in the box of the
    //! last paint.
    bool pointInRect(float x, float y) const;

    //! Bytes of texture memory of every live texture.
    static int totalUsedMemory;
    //! The side limit of uploads; 0 asks GL (tests lower it).
    static int s_maxSide;

private:
    void upload(const SKivPicture& picture, int format);
    void calcCollisionBox();

    float m_width = 0;
    float m_height = 0;
    bool m_landscape = false;
    unsigned m_texture = 0;
    float m_corners[4][2] = {};
    bool m_hasBox = false;
    int m_memorySize = 0;
    bool m_opaque = false;
};
