/*
 * Lays out, draws and hit-tests a bar of five tabs at the bottom of a 320 x 480 page. The selected
 * index is the shared state: touches change it, viewId translates it, and the painting reads it
 * for highlights. Titles get one common scale, worked out by layoutTitles with the help of
 * splitInTwo and cached until a title or the font changes. The three paint methods are separate
 * layers, to be called from the background up to the badge.
 */
#include "promo/KivTabBar.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/core/ShellServices.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KivFont.h"
#include "promo/KivPoints.h"
#include "promo/KivTexture.h"
#include "promo/KivcStr.h"
#include "swf/base/utf8.h"
#include "swf/text/edit_text_character.h"

using platform::gl;

namespace
{

// Indexed by tab, as the views are numbered in another order than the tabs stand: tab 1 opens view
// 4.
const int ViewIds[KivTabBar::kTabs] = {0, 4, 1, 2, 3};
// The tabs' titles by string id.
const int TitleIds[KivTabBar::kTabs] = {0, 1, 3, 2, 5};
const int TabWidth = KivTabBar::kTabWidth;
// 480 - 49 = 431, the first row of the bar.
const int Top = 480 - KivTabBar::kHeight;
// Below a full icon a title has one line of this height; two lines share
// the room below a smaller icon.
const float OneLineArea = 17, TwoLineArea = 27;
const int TwoLineIcon = 18;

// Digits of the badge, 3 x 5 cells, one bit a cell from the top-left.
const unsigned short Digits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                   0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

} // namespace

void KivTabBar::setIcons(KivTexture* const icons[kTabs])
{
    for (int i = 0; i < kTabs; ++i)
        m_icons[i] = icons[i];
}

void KivTabBar::select(int index)
{
    if (index >= 0 && index < kTabs)
        m_selected = index;
}

int KivTabBar::viewId() const
{
    return ViewIds[m_selected];
}

// Every touch from row 431 down is reported as taken, even while the bar is disabled, so it can't
// reach the page beneath.
bool KivTabBar::handleTouch(const SKivTouch& touch)
{
    if (touch.y < Top)
        return false;
    // The x limits keep the index within 0 to 4: x = 130 gives 130 / 64 = 2, while 320 would give
    // 5.
    if (m_enabled && touch.phase == 3 && touch.x >= 0 && touch.x < 320)
        select(int(touch.x) / TabWidth);
    return true;
}

void KivTabBar::paintBar() const
{
    beginPoints();
    fillRect(0, Top, 320, kHeight, 0.1f, 0.1f, 0.1f);
    fillRect(float(m_selected * TabWidth), Top, TabWidth, kHeight, 0.3f, 0.3f, 0.38f);
}

KivTabBar::STitles KivTabBar::layoutTitles(const KivFont& font, const std::string titles[kTabs])
{
    // 64 - 2 * 3 = 58 points are left for a title.
    const float width = float(TabWidth - 2 * kTitleMargin);
    const float line = float(font.lineHeight());
    STitles out;
    out.lineHeight = line;
    // Without a line height the divisions below have no meaning; the default layout goes back with
    // no lines in it.
    if (line <= 0)
        return out;
    // One scale for all five: on one line each, the widest title sets it;
    // on two lines, the widest of each title's narrower form.
    std::vector<std::string> split[kTabs];
    float oneWidest = 0, twoWidest = 0;
    for (int i = 0; i < kTabs; ++i) {
        const float whole = font.width(titles[i]);
        split[i] = splitInTwo(font, titles[i]);
        float parts = 0;
        for (const std::string& part : split[i])
            parts = std::max(parts, font.width(part));
        oneWidest = std::max(oneWidest, whole);
        twoWidest = std::max(twoWidest, std::min(whole, parts));
        // Covers a title that splitInTwo left whole, so split[i] holds the narrower form of each
        // title.
        if (whole <= parts)
            split[i] = {titles[i]};
    }
    // The smallest of three limits: never enlarge, fit the width, fit the height. With a line
    // height of 15, a widest title of 80 and a widest half of 50, one line gives 58 / 80 = 0.725
    // and two give min(58 / 50, 27 / 30) = 0.9, so two lines win.
    const auto scaleFor = [&](float widest, float area, float lines) {
        return std::min({1.0f, widest > 0 ? width / widest : 1.0f, area / (lines * line)});
    };
    const float one = scaleFor(oneWidest, OneLineArea, 1);
    const float two = scaleFor(twoWidest, TwoLineArea, 2);
    // A tie keeps the single line and the full icon.
    if (one >= two) {
        out.scale = one;
        for (int i = 0; i < kTabs; ++i)
            out.lines[i] = {titles[i]};
        return out;
    }
    out.scale = two;
    out.icon = TwoLineIcon;
    out.iconTop = 2;
    // 2 + 18 + 1 = 21, and the band of 27 then ends at 48, just inside the bar's 49.
    out.titleTop = float(2 + TwoLineIcon + 1);
    out.titleArea = TwoLineArea;
    for (int i = 0; i < kTabs; ++i) {
        // A title that fits one line at the scale keeps it.
        if (font.width(titles[i]) * two <= width)
            out.lines[i] = {titles[i]};
        else
            out.lines[i] = split[i];
    }
    return out;
}

// Tries each break and keeps the one whose wider half is narrowest. At 10 points a character, "AB
// CD EF" is 80 wide; both breaks give a wider half of 50, and the first stays because only a
// strictly smaller width replaces it.
std::vector<std::string> KivTabBar::splitInTwo(const KivFont& font, const std::string& text)
{
    // Where the text may break: at its spaces; in a text without spaces,
    // where a movie's text field may break Japanese.
    std::vector<size_t> breaks;
    const bool spaced = text.find(' ') != std::string::npos;
    uint32_t before = 0;
    for (const char* at = text.c_str(); *at;) {
        // Taken before decoding moves the pointer on, so it is the byte offset where this
        // character starts, as substr needs.
        const size_t offset = size_t(at - text.c_str());
        const uint32_t code = swfplayer::decode_next_unicode_character(&at);
        if (spaced ? code == ' '
                   : offset > 0 && swfplayer::edit_text_character::breaks_between(before, code))
            breaks.push_back(offset);
        before = code;
    }
    std::vector<std::string> best = {text};
    float bestWidth = font.width(text);
    for (size_t at : breaks) {
        const std::string first = text.substr(0, at);
        // The space at the break is dropped; a break between characters drops nothing.
        const std::string second = text.substr(spaced ? at + 1 : at);
        const float widest = std::max(font.width(first), font.width(second));
        if (!first.empty() && !second.empty() && widest < bestWidth) {
            best = {first, second};
            bestWidth = widest;
        }
    }
    return best;
}

std::string KivTabBar::title(int index)
{
    return index >= 0 && index < kTabs ? KivcStr::GetNSString(TitleIds[index]) : std::string();
}

// Needs a font; paintIcon asks only when one is set and loaded. The key joins the titles and the
// sized font's address, so a change of language or font rebuilds the layout. It is never empty,
// which makes the first call build one too.
const KivTabBar::STitles& KivTabBar::titles() const
{
    std::string names[kTabs], key;
    for (int i = 0; i < kTabs; ++i) {
        names[i] = title(i);
        key += names[i] + '\n';
    }
    const KivFont& font = m_font->sized(kTitlePoints);
    key += std::to_string(reinterpret_cast<uintptr_t>(&font));
    if (key != m_titlesKey) {
        m_titles = layoutTitles(font, names);
        m_titlesKey = key;
    }
    return m_titles;
}

void KivTabBar::paintIcon(int index) const
{
    if (index < 0 || index >= kTabs)
        return;
    beginPoints();
    const float dim = m_enabled ? 1.0f : 0.5f;
    const float x = float(index * TabWidth);
    const bool titled = m_font && m_font->loaded();
    static const STitles untitled;
    const STitles& layout = titled ? titles() : untitled;
    // The icon in the upper part of the tab, its title under it.
    if (m_icons[index])
        m_icons[index]->draw(x + float(TabWidth - layout.icon) / 2, float(Top + layout.iconTop),
                             float(layout.icon), float(layout.icon),
                             index == m_selected ? dim : dim * 0.6f);
    if (!titled)
        return;
    static const uint8_t Selected[3] = {255, 255, 255}, Other[3] = {150, 150, 160};
    const KivFont& font = m_font->sized(kTitlePoints);
    const std::vector<std::string>& lines = layout.lines[index];
    const float step = layout.lineHeight * layout.scale;
    // Centres the block of lines in its band: two lines of step 13.5 fill the 27 exactly and start
    // at 431 + 21 = 452.
    float y = Top + layout.titleTop + (layout.titleArea - step * float(lines.size())) / 2;
    for (const std::string& text : lines) {
        font.draw(text, x + (TabWidth - font.width(text) * layout.scale) / 2, y,
                  index == m_selected ? Selected : Other, layout.scale);
        y += step;
    }
}

void KivTabBar::paintBadge(int badge) const
{
    if (badge > 0) {
        beginPoints();
        char text[12];
        const int digits = std::snprintf(text, sizeof text, "%d", badge);
        // The badge grows leftwards from x = 252, four points inside the fourth tab's right edge:
        // 12 has two digits, so w = 22 and x = 230.
        const float w = float(digits * 8 + 6), x = float(4 * TabWidth - 4) - w;
        fillRect(x, Top + 2, w, 16, 0.85f, 0.1f, 0.1f);
        for (int d = 0; d < digits; ++d) {
            const unsigned short cells = Digits[text[d] - '0'];
            for (int cell = 0; cell < 15; ++cell) {
                // Cell 0 is bit 14, and cell 14 is bit 0; a set bit becomes a 2 x 2 square. A
                // digit is 6 wide and the next starts 8 on, leaving a gap of 2.
                if (cells & (0x4000 >> cell))
                    fillRect(x + 4 + float(d * 8 + (cell % 3) * 2), float(Top + 5 + (cell / 3) * 2),
                             2, 2, 1, 1, 1);
            }
        }
        gl.glDisableClientState(GL_VERTEX_ARRAY);
    }
}
