#include "promo/KivTabBar.h"

#include <cstdio>

#include "game/core/ShellServices.h"
#include "platform/gl/GLDispatch.h"
#include "promo/KivFont.h"
#include "promo/KivPoints.h"
#include "promo/KivTexture.h"
#include "promo/KivcStr.h"

using platform::gl;

namespace
{

const int ViewIds[KivTabBar::kTabs] = {0, 4, 1, 2, 3};
// The tabs' titles by string id.
const int TitleIds[KivTabBar::kTabs] = {0, 1, 3, 2, 5};
const int TabWidth = 64;
const int Top = 480 - KivTabBar::kHeight;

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

bool KivTabBar::handleTouch(const SKivTouch& touch)
{
    if (touch.y < Top)
        return false;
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

void KivTabBar::paintIcon(int index) const
{
    if (index < 0 || index >= kTabs)
        return;
    beginPoints();
    const float dim = m_enabled ? 1.0f : 0.5f;
    const float x = float(index * TabWidth);
    // The icon in the upper part of the tab, its title under it.
    if (m_icons[index])
        m_icons[index]->draw(x + (TabWidth - 28) / 2.0f, Top + 3, 28, 28,
                             index == m_selected ? dim : dim * 0.6f);
    if (m_font && m_font->loaded()) {
        static const uint8_t Selected[3] = {255, 255, 255}, Other[3] = {150, 150, 160};
        m_font->sized(12).drawIn(KivcStr::GetNSString(TitleIds[index]), x + 2, Top + 31,
                                 TabWidth - 4, 16, index == m_selected ? Selected : Other);
    }
}

void KivTabBar::paintBadge(int badge) const
{
    if (badge > 0) {
        beginPoints();
        char text[12];
        const int digits = std::snprintf(text, sizeof text, "%d", badge);
        const float w = float(digits * 8 + 6), x = float(4 * TabWidth - 4) - w;
        fillRect(x, Top + 2, w, 16, 0.85f, 0.1f, 0.1f);
        for (int d = 0; d < digits; ++d) {
            const unsigned short cells = Digits[text[d] - '0'];
            for (int cell = 0; cell < 15; ++cell) {
                if (cells & (0x4000 >> cell))
                    fillRect(x + 4 + float(d * 8 + (cell % 3) * 2), float(Top + 5 + (cell / 3) * 2),
                             2, 2, 1, 1, 1);
            }
        }
        gl.glDisableClientState(GL_VERTEX_ARRAY);
    }
}
