/*
 * Measures, draws and wraps UTF-8 text and numbers with the glyphs in frame 0 of a sprite. GetChar
 * turns bytes into a glyph code, glyphIndex turns the code into a frame-module, and the sprite
 * paints it. Measuring leaves its result in m_iWidth and m_iHeight, which the anchor arithmetic
 * reads straight afterwards, and m_iWindowStart and m_iWindowEnd narrow both measuring and drawing
 * to a byte range. InitPage stores line breaks as byte offsets, so it must run on the same text
 * before DrawPage.
 */
#include "online/sprite/CVantorFont.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "online/game/CVantor.h"
#include "online/gles/CVantorGraphics.h"
#include "online/sprite/CVantorASprite.h"

using namespace vantor;

namespace
{

//! Glyph codes of Latin-1 0x80 to 0xFF; codes not listed draw 0xA0.
struct SExtTable
{
    uint8_t glyph[128];
    SExtTable()
    {
        static const uint8_t pairs[][2] = {
            {0xA1, 0xD4}, {0xA3, 0xD6}, {0xA4, 0xD5}, {0xA5, 0xD7}, {0xB0, 0xDA}, {0xB4, 0xD9},
            {0xBF, 0xD1}, {0xC0, 0xA1}, {0xC1, 0xA2}, {0xC2, 0xA3}, {0xC3, 0xA4}, {0xC4, 0xA5},
            {0xC7, 0xD2}, {0xC8, 0xA6}, {0xC9, 0xA7}, {0xCA, 0xA8}, {0xCB, 0xA9}, {0xCC, 0xAA},
            {0xCD, 0xAB}, {0xCE, 0xAC}, {0xCF, 0xAD}, {0xD1, 0xB7}, {0xD2, 0xAE}, {0xD3, 0xAF},
            {0xD4, 0xB0}, {0xD5, 0xB1}, {0xD6, 0xB2}, {0xD9, 0xB3}, {0xDA, 0xB4}, {0xDB, 0xB5},
            {0xDC, 0xB6}, {0xDF, 0xCF}, {0xE0, 0xB8}, {0xE1, 0xB9}, {0xE2, 0xBA}, {0xE3, 0xBB},
            {0xE4, 0xBC}, {0xE7, 0xD3}, {0xE8, 0xBD}, {0xE9, 0xBE}, {0xEA, 0xBF}, {0xEB, 0xC0},
            {0xEC, 0xC1}, {0xED, 0xC2}, {0xEE, 0xC3}, {0xEF, 0xC4}, {0xF1, 0xCE}, {0xF2, 0xC5},
            {0xF3, 0xC6}, {0xF4, 0xC7}, {0xF5, 0xC8}, {0xF6, 0xC9}, {0xF9, 0xCA}, {0xFA, 0xCB},
            {0xFB, 0xCC}, {0xFC, 0xCD}, {0xFD, 0x39}, {0xFE, 0x30}, {0xFF, 0x22},
        };
        // The default goes in first and the listed pairs overwrite it; the pair 0xC0, 0xA1 puts
        // 0xA1 at index 0x40.
        std::fill(glyph, glyph + 128, uint8_t(0xA0));
        for (const auto& pair : pairs)
            glyph[pair[0] - 0x80] = pair[1];
    }
};

const SExtTable _map_char_ext;

bool continuation(unsigned char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

//! Removes a character left incomplete at the end of the text.
void dropPartialCharacter(std::string& text)
{
    // Steps back over continuation bytes until lead is one past the last lead byte. For 'a' E2 82
    // the lead E2 needs 3 bytes but has 2, so the text is cut back to "a".
    size_t lead = text.size();
    while (lead > 0 && continuation(static_cast<unsigned char>(text[lead - 1])))
        --lead;
    if (lead == 0)
        return;
    const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    const size_t need = c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (text.size() - (lead - 1) < need)
        text.resize(lead - 1);
}

//! Removes the whole last character.
void dropLastCharacter(std::string& text)
{
    size_t lead = text.size();
    // Stopping at 1 keeps the index valid when the text holds nothing but continuation bytes.
    while (lead > 1 && continuation(static_cast<unsigned char>(text[lead - 1])))
        --lead;
    text.resize(lead > 0 ? lead - 1 : 0);
}

int currentLanguage()
{
    return g_pVantorInstance ? g_pVantorInstance->m_iLanguage : 0;
}

} // namespace

CVantorFont::~CVantorFont()
{
    if (m_bOwnSprite)
        delete m_pSprite;
}

void CVantorFont::Load(const char* spriteName, const char* pictureName)
{
    if (m_bOwnSprite)
        delete m_pSprite;
    m_pSprite = new CVantorASprite(spriteName, pictureName, 0, false);
    m_bOwnSprite = true;
}

void CVantorFont::SetSprite(const CVantorASprite* sprite)
{
    if (m_bOwnSprite)
        delete m_pSprite;
    // The sprite passed in stays the caller's: it isn't deleted here, so it has to live as long as
    // the font uses it.
    m_pSprite = sprite;
    m_bOwnSprite = false;
}

int CVantorFont::GetLineHeight() const
{
    return m_iLineSpacing + (m_pSprite ? m_pSprite->GetModuleHeight(0) : 0);
}

// Leaves index on the last byte of the character, so that the ++i of the calling loops reaches the
// next one. Bytes that form no known character give 0xA0.
int CVantorFont::GetChar(const char* text, int& index)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char c = s[index];
    int code = c;
    // The terminating zero is no continuation byte, so the tests stop there and don't read past
    // the text. E2 82 AC decodes to 0x20AC, which the switch below turns into 0xD5.
    if (c >= 0xE0 && continuation(s[index + 1]) && continuation(s[index + 2])) {
        code = (c & 0x0F) << 12 | (s[index + 1] & 0x3F) << 6 | (s[index + 2] & 0x3F);
        index += 2;
    } else if (c >= 0xC0 && continuation(s[index + 1])) {
        // C3 A9 gives 3 << 6 | 0x29 = 0xE9, and the table turns that into glyph 0xBE.
        code = (c & 0x3F) << 6 | (s[index + 1] & 0x3F);
        index += 1;
    } else if (c >= 0x80) {
        code = 0xA0;
    }
    if (code < 0x80)
        return code;
    if (code <= 0xFF)
        return _map_char_ext.glyph[code - 0x80];
    switch (code) {
    case 0x2122:
        return 0xD8;
    case 0x20AC:
        return 0xD5;
    case 0x2022:
        return 0xD9;
    default:
        return 0xA0;
    }
}

int CVantorFont::glyphIndex(int code) const
{
    // ASCII starts at frame-module 0 with the space, so 'A' (65) is 33; codes from 128 up are used
    // as indexes unchanged.
    const int index = code >= 32 && code <= 127 ? code - 32 : code;
    if (m_pSprite && index >= 0 && index < m_pSprite->GetFrameModuleCount(0))
        return index;
    // The fallback isn't checked against the sprite: if the frame is shorter, the sprite's own
    // range test gives width 0 and paints nothing.
    return 0xA0;
}

int CVantorFont::glyphWidth(int code) const
{
    return m_pSprite ? m_pSprite->GetFrameModuleWidth(0, glyphIndex(code)) : 0;
}

int CVantorFont::spaceWidth() const
{
    return m_pSprite ? m_pSprite->GetFrameModuleWidth(0, 0) : 0;
}

void CVantorFont::window(const char* text, int& begin, int& end) const
{
    const int length = static_cast<int>(std::strlen(text));
    // A negative bound means unset, and without bounds the whole text is used. The clamps keep 0
    // <= begin <= end <= length even if the window was set for a longer text.
    begin = std::clamp(m_iWindowStart < 0 ? 0 : m_iWindowStart, 0, length);
    end = m_iWindowEnd < 0 ? length : std::clamp(m_iWindowEnd, begin, length);
}

void CVantorFont::moveToAnchor(int anchor, int& x, int& y) const
{
    // Needs m_iWidth and m_iHeight of the text about to be drawn. At x 100 and width 30, bit 8
    // gives 70 and bit 1 gives 85; bits 8 and 32 win over 1 and 2.
    if (anchor & 8)
        x -= m_iWidth;
    else if (anchor & 1)
        x -= m_iWidth / 2;
    if (anchor & 32)
        y -= m_iHeight;
    else if (anchor & 2)
        y -= m_iHeight / 2;
}

void CVantorFont::UpdateStringSizeEN(const char* text)
{
    m_iWidth = 0;
    // One line's height is counted even for an empty text; each newline adds another plus the line
    // spacing, so two lines of 12 with spacing 2 measure 26.
    m_iHeight = m_pSprite ? m_pSprite->GetModuleHeight(0) : 0;
    if (!text || !m_pSprite)
        return;
    int begin = 0, end = 0;
    window(text, begin, end);
    int line = 0;
    for (int i = begin; i < end; ++i) {
        const int code = GetChar(text, i);
        if (code == ' ') {
            line += m_iCharSpacing + m_pSprite->GetModuleWidth(0);
        } else if (code == '\n') {
            m_iWidth = std::max(m_iWidth, line);
            line = 0;
            m_iHeight += m_iLineSpacing + m_pSprite->GetModuleHeight(0);
        } else if (code >= 32) {
            line += m_iCharSpacing + glyphWidth(code);
        }
    }
    // The last line has no newline to compare it, so it is compared here.
    m_iWidth = std::max(m_iWidth, line);
}

void CVantorFont::DrawStringEN(CVantorGraphics* graphics, const char* text, int x, int y,
                               int anchor, bool hyphen)
{
    if (!graphics || !text || !m_pSprite)
        return;
    // An anchor without these bits moves nothing, so the measuring is skipped and the size fields
    // keep their earlier values.
    if (anchor & (1 | 2 | 8 | 32)) {
        UpdateStringSizeEN(text);
        moveToAnchor(anchor, x, y);
    }
    int begin = 0, end = 0;
    window(text, begin, end);
    const int start = x + m_iCharSpacing / 2;
    int pen = start;
    for (int i = begin; i < end; ++i) {
        const int code = GetChar(text, i);
        if (code == ' ') {
            pen += m_iCharSpacing + spaceWidth();
        } else if (code == '\n') {
            y += m_iLineSpacing + m_pSprite->GetFrameModuleHeight(0, 0);
            pen = start;
        } else if (code >= 32) {
            const int glyph = glyphIndex(code);
            m_pSprite->PaintFModule(graphics, 0, glyph, pen, hyphen && code == '-' ? y + 3 : y, 0);
            pen += m_iCharSpacing + m_pSprite->GetFrameModuleWidth(0, glyph);
        }
    }
}

void CVantorFont::DrawString(CVantorGraphics* graphics, const char* text, int x, int y, int anchor)
{
    if (!graphics)
        return;
    // The colour applies only while m_bModulate is set; it is false after the call, whatever it
    // was before.
    graphics->m_bModulate = true;
    graphics->m_color = m_color;
    DrawStringEN(graphics, text, x, y, anchor, false);
    graphics->m_bModulate = false;
}

void CVantorFont::DrawString(CVantorGraphics* graphics, const char* text, int x, int y, int anchor,
                             int maxWidth)
{
    if (!text || !text[0])
        return;
    // Works on a copy, since shortening rewrites the text.
    std::string copy(text);
    auto tooWide = [&]() {
        UpdateStringSizeEN(copy.c_str());
        return m_iWidth > maxWidth;
    };
    if (tooWide()) {
        // The text ends in two dots; a text of three bytes or fewer is all
        // dots, and characters are cut whole.
        if (copy.size() <= 3) {
            copy.assign(copy.size(), '.');
        } else {
            // Two bytes make room for the two dots. The cut may fall inside a character, whose
            // remaining bytes must go before the dots are added.
            copy.resize(copy.size() - 2);
            dropPartialCharacter(copy);
            copy += "..";
        }
        // Each round removes the dots and one more character: "Hel..", "He..", "...", "..", ".".
        // It ends at a single dot even if that is still too wide.
        while (copy.size() > 1 && tooWide()) {
            if (copy.size() <= 3) {
                copy.assign(copy.size() - 1, '.');
                continue;
            }
            copy.resize(copy.size() - 2);
            dropLastCharacter(copy);
            copy += "..";
            if (copy.size() <= 3)
                copy.assign(copy.size(), '.');
        }
        // A space before the dots becomes a dot, so "ab .." is drawn as "ab...".
        if (copy.size() > 3 && copy.compare(copy.size() - 3, 3, " ..") == 0)
            copy[copy.size() - 3] = '.';
    }
    DrawString(graphics, copy.c_str(), x, y, anchor);
}

void CVantorFont::DrawScrollString(CVantorGraphics* graphics, const char* text, int x, int y,
                                   int width)
{
    if (!graphics || !text || !m_pSprite)
        return;
    graphics->SaveClip();
    graphics->SetClip(x, y, width, m_pSprite->GetModuleHeight(0));
    UpdateStringSizeEN(text);
    // The offset grows by one per call, so the scrolling speed follows the rate of calls.
    ++m_iScrollOffset;
    const int offset = m_iScrollOffset;
    // The text starts in the middle and moves left. With width 100 and a text 60 wide the offset
    // runs to 50 + 60 = 110, where the text's right end reaches x, and then starts over.
    if (m_iScrollOffset > width / 2 + m_iWidth || m_iScrollOffset < 0)
        m_iScrollOffset = 0;
    DrawString(graphics, text, x + width / 2 - offset, y, 16 | 4);
    graphics->LoadClip();
}

void CVantorFont::UpdateStringSize(int64_t number)
{
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive value
    // doesn't fit the signed type.
    uint64_t n = number < 0 ? uint64_t(0) - uint64_t(number) : uint64_t(number);
    m_iWidth = 0;
    m_iHeight = m_pSprite ? m_pSprite->GetModuleHeight(0) : 0;
    int digits = 0;
    // The body runs at least once, so 0 is measured as one digit.
    do {
        m_iWidth += glyphWidth('0' + int(n % 10)) + m_iCharSpacing;
        n /= 10;
        ++digits;
    } while (n);
    const int language = currentLanguage();
    // Languages 3 and 5 write four digits without a separator, though five digits get one.
    // DrawNumber reads this flag, so both must agree on the number measured.
    m_bNoSeparator = digits == 4 && (language == 3 || language == 5);
    if (digits > 3 && !m_bNoSeparator) {
        const int separator = language <= 1 ? ',' : language == 2 ? '.' : ' ';
        // One separator for each full group of three behind the leading digits: 6 digits have 1, 7
        // digits have 2.
        m_iWidth += (digits - 1) / 3 * (glyphWidth(separator) + m_iCharSpacing);
    }
}

void CVantorFont::DrawNumber(CVantorGraphics* graphics, int value, int x, int y, int anchor)
{
    if (!graphics || !m_pSprite)
        return;
    UpdateStringSize(int64_t(value));
    moveToAnchor(anchor, x, y);
    const int language = currentLanguage();
    const int separator = language <= 1 ? ',' : language == 2 ? '.' : ' ';
    graphics->m_bModulate = true;
    graphics->m_color = m_color;
    // Digits come out lowest first, so the number is painted from its right edge to the left, and
    // paint moves the pen before it draws.
    int pen = x + m_iWidth;
    auto paint = [&](int code) {
        const int glyph = glyphIndex(code);
        pen -= m_pSprite->GetFrameModuleWidth(0, glyph) + m_iCharSpacing;
        m_pSprite->PaintFModule(graphics, 0, glyph, pen, y, 0);
    };
    uint64_t n = value < 0 ? uint64_t(0) - uint64_t(int64_t(value)) : uint64_t(value);
    for (int item = 0;; ++item) {
        // Every fourth item is a separator place: 1234 paints 4, 3, 2, the separator at item 3,
        // then 1. The loop ends right after the highest digit, so 123 gets no separator in front.
        if (item % 4 == 3) {
            if (!m_bNoSeparator)
                paint(separator);
            continue;
        }
        paint('0' + int(n % 10));
        n /= 10;
        if (!n)
            break;
    }
    if (value < 0)
        paint('-');
    graphics->m_bModulate = false;
}

void CVantorFont::InitPage(const char* text, int width)
{
    m_iLineCount = 0;
    if (!text || !m_pSprite)
        return;
    const int length = static_cast<int>(std::strlen(text));
    const int space = spaceWidth();
    const int spacing = m_iCharSpacing;
    int lines = 0, x = 0, s = 0, lineStart = 0;
    // Stops one entry early, which leaves room for the closing entry written after the loop.
    for (int i = 0; i < length && lines < kMaxLines - 1; ++i) {
        const int at = i;
        const int code = GetChar(text, i);
        if (code == ' ') {
            // Only a candidate until lines is advanced: a later space on the same line overwrites
            // it. s remembers the width up to this space and serves to find the width of the word
            // after it.
            m_lineBreaks[lines] = at;
            x += spacing + space;
            s = x;
            if (x >= width) {
                ++lines;
                x = space;
                s = 0;
                lineStart = i + 1;
            }
        } else if (code == '\n') {
            m_lineBreaks[lines++] = at;
            x = 0;
            s = 0;
            lineStart = i + 1;
        } else if (code >= 32) {
            x += glyphWidth(code) + spacing;
            if (x <= width)
                continue;
            // The word goes to the next line as a whole. With glyphs and spaces 10 wide, no
            // spacing and width 50, "abc def" overflows at 'e' with x 60 and s 40: the break is at
            // 3 and x goes on with 20 for "de".
            if (s > 0) {
                lineStart = m_lineBreaks[lines++] + 1;
                x = x - s - spacing;
                s = 0;
            } else if (at > lineStart) {
                // The character opens the next line; one wider than the
                // line stays on its own.
                m_lineBreaks[lines++] = at - 1;
                x = 0;
                // The loop's ++i then reads the same character again on the new line. The test
                // against lineStart prevents doing so forever with a character wider than the
                // line.
                i = at - 1;
                lineStart = at;
            }
        }
    }
    m_lineBreaks[lines] = length;
    m_iLineCount = lines + 1;
}

void CVantorFont::DrawPage(CVantorGraphics* graphics, const char* text, int x, int y, int anchor,
                           int maxLines)
{
    if (!graphics || !text || m_iLineCount <= 0)
        return;
    const int length = static_cast<int>(std::strlen(text));
    const int count = m_iLineCount;
    // When lines must be left out, one of the allowed lines is kept for the "...": 10 lines with
    // maxLines 4 draw 3 and the dots.
    const int lines = maxLines < 1 || maxLines >= count ? count : maxLines - 1;
    const int h = GetLineHeight();
    int top = y;
    if (anchor & 32)
        top = y - h * (lines - 1);
    else if (anchor & 2)
        top = y - h * (lines - 1) / 2;
    for (int i = 0; i < lines; ++i) {
        const int lineY = top + i * h;
        // Lines more than a line height outside the clip are skipped, without being measured.
        if (graphics->m_clip.top > lineY + h || lineY - h > graphics->m_clip.bottom)
            continue;
        // The limits to length guard against breaks stored for a longer text.
        const int from = std::min(i == 0 ? 0 : m_lineBreaks[i - 1] + 1, length);
        int to = std::clamp(m_lineBreaks[i], from, length);
        const char c = text[to];
        // A break at a space, a newline or the end is left out of the line. A break inside a word
        // is the last byte of a character that belongs to the line, so the end moves past it.
        if (c != ' ' && c != '\n' && c != 0)
            ++to;
        // The window makes DrawString measure and anchor this line alone, though it gets the whole
        // text.
        m_iWindowStart = from;
        m_iWindowEnd = to;
        DrawString(graphics, text, x, lineY, anchor);
    }
    // Reset before the dots are drawn, as the window would otherwise cut them and any later text.
    m_iWindowStart = -1;
    m_iWindowEnd = -1;
    if (lines < count)
        DrawString(graphics, "...", x, top + lines * h, anchor);
}

void CVantorFont::InitLinkPosition(const char* text, int x, int y, int width, int linkStart,
                                   int linkEnd, int* out)
{
    if (!out)
        return;
    // Replaces the stored line breaks, so a later DrawPage uses the ones of this text and width.
    // Without lines, out is left as it was.
    InitPage(text, width);
    if (m_iLineCount <= 0)
        return;
    const int lineHeight = m_iLineSpacing + (m_pSprite ? m_pSprite->GetFrameModuleHeight(0, 0) : 0);
    // A character lies where the page draws it: on the line that ends at or
    // after it, past the characters before it on that line (a word that the
    // wrap moved on to the next line lies there).
    const auto place = [&](int index, int* at) {
        int line = 0;
        while (line < m_iLineCount - 1 && index > m_lineBreaks[line])
            ++line;
        m_iWindowStart = line == 0 ? 0 : m_lineBreaks[line - 1] + 1;
        m_iWindowEnd = index;
        UpdateStringSizeEN(text);
        at[0] = x + m_iWidth;
        at[1] = y + line * lineHeight;
    };
    place(linkStart, out);
    place(linkEnd, out + 2);
    m_iWindowStart = -1;
    m_iWindowEnd = -1;
}
