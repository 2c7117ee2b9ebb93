#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools::online
{

//! A face of an installed font through FreeType, at one pixel size.
class GlyphFace
{
public:
    GlyphFace();
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    //! False with a message when the file is no font.
    bool open(const std::string& file, std::string& error);
    bool setPixelSize(int pixels);

    //! One rendered character: its coverage (width × height, 0 to 255), where
    //! it sits from the pen on the baseline, and the pen's advance.
    struct SGlyph
    {
        int width = 0, height = 0, left = 0, top = 0, advance = 0;
        std::vector<uint8_t> coverage;
    };
    //! False when the face lacks the character.
    bool render(uint32_t character, SGlyph& glyph);
    int ascender() const;
    int lineHeight() const;

private:
    struct SState;
    std::unique_ptr<SState> m;
};

//! An RGBA picture 1024 pixels wide (at most 2048 high) onto which cells are
//! packed in shelves, filled with flat colours and drawn on with glyphs.
class SpriteSheet
{
public:
    static constexpr int Width = 1024;
    static constexpr int MaxHeight = 2048;

    //! Places a cell; false when the sheet is full.
    bool place(int width, int height, int& x, int& y);
    void fill(int x, int y, int width, int height, uint8_t r, uint8_t g, uint8_t b,
              uint8_t a = 255);
    //! Copies RGBA pixels (rows top first, width × height) into a cell.
    void put(int x, int y, int width, int height, const std::vector<uint8_t>& rgba);
    //! Blends a glyph's coverage in a colour with its top-left at (x, y),
    //! clipped to the cell (cx, cy, cw, ch).
    void draw(const GlyphFace::SGlyph& glyph, int x, int y, uint8_t r, uint8_t g, uint8_t b, int cx,
              int cy, int cw, int ch);
    //! A text centred in a cell, in black or white as the fill is light or dark.
    void label(GlyphFace& face, const std::string& text, int x, int y, int width, int height,
               bool light);

    //! The used height rounded up to a power of two.
    int height() const;
    //! The pixels, rows top first, Width × height().
    std::vector<uint8_t> pixels() const;

private:
    std::vector<uint8_t> m_pixels;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
};

} // namespace tools::online
