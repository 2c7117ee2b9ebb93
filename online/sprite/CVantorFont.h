#pragma once

#include <cstdint>

class CVantorASprite;
namespace vantor
{
class CVantorGraphics;
} // namespace vantor

//! A bitmap font: its glyphs are the frame-modules of frame 0 of its sprite
//! (code c is frame-module c - 32 for 32 to 127 and c from 128 on). Texts are
//! UTF-8; codes the font lacks draw glyph 0xA0. The line height is the line
//! spacing plus the height of module 0.
class CVantorFont
{
public:
    static constexpr int kMaxLines = 1000;

    CVantorFont() = default;
    ~CVantorFont();
    CVantorFont(const CVantorFont&) = delete;
    CVantorFont& operator=(const CVantorFont&) = delete;

    //! Creates and owns the sprite drawing from the picture.
    void Load(const char* spriteName, const char* pictureName);
    //! Draws with a sprite the caller keeps.
    void SetSprite(const CVantorASprite* sprite);

    int GetLineSpacing() const { return m_iLineSpacing; }
    void SetLineSpacing(int spacing) { m_iLineSpacing = spacing; }
    void SetCharSpacing(int spacing) { m_iCharSpacing = spacing; }
    void SetFontColor(uint32_t color) { m_color = color; }
    int GetLineHeight() const;

    //! Decodes the character at index (left on its last byte) to a glyph
    //! code: UTF-8 of up to three bytes, Latin-1 codes through the font's
    //! table, ™ € • to their glyphs, anything else 0xA0.
    static int GetChar(const char* text, int& index);

    //! Measures into m_iWidth and m_iHeight (the character window, when
    //! set, limits the text).
    void UpdateStringSize(const char* text, bool = false) { UpdateStringSizeEN(text); }
    void UpdateStringSizeEN(const char* text);
    //! Measures a number as DrawNumber draws it in the current language.
    void UpdateStringSize(int64_t number);

    void DrawStringEN(vantor::CVantorGraphics* graphics, const char* text, int x, int y, int anchor,
                      bool hyphen);
    //! In the font's colour.
    void DrawString(vantor::CVantorGraphics* graphics, const char* text, int x, int y, int anchor);
    //! Cut to the width with dots at the end, whole characters kept.
    void DrawString(vantor::CVantorGraphics* graphics, const char* text, int x, int y, int anchor,
                    int maxWidth);
    //! One step of a text scrolling through a box; called once a frame.
    void DrawScrollString(vantor::CVantorGraphics* graphics, const char* text, int x, int y,
                          int width);
    //! With thousands separators by language: ',' (0, 1), '.' (2), ' ' (3,
    //! 4, 5; none for four digits in 3 and 5).
    void DrawNumber(vantor::CVantorGraphics* graphics, int value, int x, int y, int anchor);

    //! Wraps the text into lines of the width (at most kMaxLines).
    void InitPage(const char* text, int width);
    //! Draws the wrapped lines; with maxLines above 0 and below the line
    //! count, maxLines - 1 lines and "..." below them.
    void DrawPage(vantor::CVantorGraphics* graphics, const char* text, int x, int y, int anchor,
                  int maxLines);
    //! Where the characters from linkStart to linkEnd lie once the text is
    //! wrapped to the width at (x, y): out = {start x, start y, end x, end y}.
    void InitLinkPosition(const char* text, int x, int y, int width, int linkStart, int linkEnd,
                          int* out);

    int GetLineCount() const { return m_iLineCount; }
    const int* GetLineBreaks() const { return m_lineBreaks; }

    const CVantorASprite* m_pSprite = nullptr;
    bool m_bOwnSprite = false;
    int m_iLineSpacing = 4;
    int m_iCharSpacing = 1;
    uint32_t m_color = 0xFFFFFFFF;
    int m_iWindowStart = -1;
    int m_iWindowEnd = -1;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_lineBreaks[kMaxLines] = {};
    int m_iLineCount = 0;
    int m_iScrollOffset = 0;
    bool m_bNoSeparator = false;

private:
    //! The frame-module of a glyph code, 0xA0's when the font lacks it.
    int glyphIndex(int code) const;
    int glyphWidth(int code) const;
    int spaceWidth() const;
    //! Moves the point from the anchor to the measured box's top left.
    void moveToAnchor(int anchor, int& x, int& y) const;
    //! The character window over the text: [begin, end).
    void window(const char* text, int& begin, int& end) const;
};
