/*
 * Shows which trophies are won and scrolls their list with vertical swipes. Attaching measures the
 * rows and "ListRect" and derives the lowest position from them; the frame update then keeps each
 * drag within that limit. m_listY holds the position at rest: a running drag is shown on top of it
 * and stored when the swipe ends. m_scrolling pairs one "lock" with one "unlock" per touch.
 */
#include "game/menus/MenuTrophy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/core/Application.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"

namespace
{

//! The list's button of the trophy, 1 to 16.
void buttonName(int trophy, char (&name)[32])
{
    std::snprintf(name, sizeof(name), "btnTrophy_%d_no_sound", trophy);
}

} // namespace

void MenuTrophy::OnFSCommand(const char* command, const char* arguments)
{
    if (command && std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
        return;
    }
    MenuBase::OnFSCommand(command, arguments);
}

void MenuTrophy::showWon()
{
    GameSetting* settings = Application::GetInstance()->m_Settings;
    for (int i = 1; i <= 16; ++i) {
        char name[32];
        buttonName(i, name);
        // Button names count from 1 but achievements from 0, so button 16 asks for achievement 15.
        // Without settings the buttons found are disabled.
        if (swfplayer::character* button = findChild(name))
            m_fx->SetEnabled(button, settings && settings->isAchievementUnlocked(i - 1));
    }
}

void MenuTrophy::onAttach(const OP*)
{
    // The lowest row's bottom, in the list's own pixels.
    float rowsBottom = -INFINITY;
    for (int i = 1; i <= 16; ++i) {
        char name[32];
        buttonName(i, name);
        float row[4];
        if (pixelBounds(name, row))
            rowsBottom = std::max(rowsBottom, row[3]);
    }
    showWon();
    // Without the rectangle no drag moves the list.
    if (!pixelBounds("ListRect", m_listArea))
        std::fill(m_listArea, m_listArea + 4, NAN);
    // The list stops with its last row at the bottom of its rectangle.
    const float bottom = m_listArea[3] - rowsBottom;
    // With the rows' bottom at 900 and the rectangle's at 300.5 the limit is ceil(-599.5) = -599.
    // A result above s_top is held at s_top, so a list that fits cannot move. Missing rows or a
    // missing rectangle give infinity or NaN, which must not be cast to int, so s_bottom is taken.
    m_listBottom =
        std::isfinite(bottom)
            ? static_cast<int>(std::clamp(std::ceil(bottom), static_cast<float>(s_bottom),
                                          static_cast<float>(s_top)))
            : s_bottom;
    m_listY = s_top;
    m_scrolling = false;
    invokeOnRoot("setTrophiesListPosY", {m_listY});
}

bool MenuTrophy::inList(int x, int y) const
{
    // A comparison with NaN is false, so an area filled with NaN contains no point.
    return x >= m_listArea[0] && x <= m_listArea[1] && y >= m_listArea[2] && y <= m_listArea[3];
}

void MenuTrophy::onUpdate(long)
{
    int dy = 0;
    viz::core::vector2d<int> at;
    if (DefaultTouchGesture.isSwipeVertical(dy, at) && inList(at.X, at.Y)) {
        invokeOnRoot("setTrophiesListPosY", {std::clamp(m_listY + dy, m_listBottom, s_top)});
        if (!m_scrolling) {
            MenuBase::OnFSCommand("lock", "");
            m_scrolling = true;
        }
    }
    if (DefaultTouchGesture.didSwipeVertical(dy, at) && inList(at.X, at.Y)) {
        m_listY = std::clamp(m_listY + dy, m_listBottom, s_top);
        invokeOnRoot("setTrophiesListPosY", {m_listY});
    }
    const TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    int x = 0;
    int y = 0;
    // Tested after the swipe's end, so the last position is stored before "unlock" is sent.
    if (m_scrolling && !(touches && touches->getCursor(x, y))) {
        MenuBase::OnFSCommand("unlock", "");
        m_scrolling = false;
    }
}
