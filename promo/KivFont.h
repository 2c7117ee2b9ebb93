#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "promo/KivPoints.h"
#include "promo/KivTexture.h"

//! One glyph of the pages' font: its cell in the atlas and how it sits on
//! the line.
struct SKivGlyph
{
    uint32_t code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0, advance = 0;
};

//! The sizes in points of the pages' bold font, one packaged file
//! "font<points>" each; the body text's size is 14.
constexpr int kKivFontSizes[] = {12, 14, 15, 16, 18, 20, 22};
constexpr int kKivBodyFontSize = 14;

//! The pages' text colours: the buttons' red, the titles' light grey, white.
constexpr uint8_t kKivRed[3] = {135, 0, 0};
constexpr uint8_t kKivLight[3] = {240, 240, 240};
constexpr uint8_t kKivWhite[3] = {255, 255, 255};

//! One size of the pages' bitmap font (a glyph table and a PNG atlas, see
//! tools/promo/PromoFont.h), drawing UTF-8 text in the page's points.
class KivFont
{
public:
    //! Reads the table and decodes the atlas; false (and a log line) when
    //! the bytes are cut or malformed. Safe on any thread: no GL.
    static bool parse(const uint8_t* data, size_t size, std::vector<SKivGlyph>& glyphs,
                      int& lineHeight, SKivPicture& atlas);

    //! Parses and uploads the atlas (main thread).
    bool load(const uint8_t* data, size_t size);
    //! Reads the packaged file of that size, "font<points>", and loads it.
    bool loadSize(int points);
    bool loaded() const { return m_atlas && m_atlas->isValid(); }
    int lineHeight() const { return m_lineHeight; }
    //! The text's width at its own size; characters the font lacks count 0.
    float width(const std::string& utf8) const;
    //! Breaks the text into lines no wider than the width at the scale: at
    //! spaces and line breaks, inside a word only when it is wider than a
    //! line. Empty text has no lines.
    std::vector<std::string> wrap(const std::string& utf8, float width, float scale = 1) const;
    //! Draws the text with its line's top-left at x, y.
    void draw(const std::string& utf8, float x, float y, const uint8_t rgb[3],
              float scale = 1) const;
    //! Draws the text in the box, vertically centred, centred or left
    //! aligned, shrunk to fit the box's width.
    void drawIn(const std::string& utf8, float x, float y, float w, float h, const uint8_t rgb[3],
                bool centred = true) const;
    //! The same in the box.
    void drawIn(const std::string& utf8, const SKivBox& box, const uint8_t rgb[3],
                bool centred = true) const
    {
        drawIn(utf8, box.x, box.y, box.w, box.h, rgb, centred);
    }

    //! This font's other sizes, by points (kept, not owned); this font's own
    //! size is points.
    void setSizes(const std::map<int, KivFont>* sizes, int points);
    //! The loaded size nearest the points among this font and its other
    //! sizes (a tie keeps this one); this font when it has none.
    const KivFont& sized(int points) const;
    //! The characters of a UTF-8 text.
    static size_t characters(const std::string& utf8);
    //! Titles: bold 22, or 20 when longer than 18 characters.
    const KivFont& title(const std::string& utf8) const;

private:
    const SKivGlyph* glyph(uint32_t code) const;

    std::vector<SKivGlyph> m_glyphs;
    int m_lineHeight = 0;
    int m_atlasSide = 1;
    std::unique_ptr<KivTexture> m_atlas;
    const std::map<int, KivFont>* m_sizes = nullptr;
    int m_points = kKivBodyFontSize;
};
