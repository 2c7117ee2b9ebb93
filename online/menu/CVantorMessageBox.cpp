/*
 * Draws a title and a wrapped text in a box over the screen and keeps its own copies of both
 * strings. SetButtonType fixes the box's place and height from the number of buttons; Repaint
 * reads them and asks FitText for a line limit before it draws the text. The buttons come from a
 * separate menu, which GenerateConfirmMenu builds for two buttons; its top, kConfirmTop, also
 * bounds the text.
 */
#include "online/menu/CVantorMessageBox.h"

#include <algorithm>

#include "online/game/VantorStateHandler.h"
#include "online/gles/CVantorGraphics.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/portable/VantorPortable.h"
#include "online/sprite/CVantorASprite.h"
#include "online/sprite/CVantorFont.h"

namespace
{

// The old string is freed before the copy is made, so text must not point into field. A null text
// leaves the field null.
void replaceCopy(char*& field, const char* text)
{
    delete[] field;
    field = text ? vantor::QV_API_STRNEW(text) : nullptr;
}

} // namespace

CVantorMessageBox::CVantorMessageBox(const char* title, const char* text)
{
    replaceCopy(m_szTitle, title);
    replaceCopy(m_szText, text);
}

CVantorMessageBox::~CVantorMessageBox()
{
    delete[] m_szText;
    delete[] m_szTitle;
}

void CVantorMessageBox::SetTitle(const char* title)
{
    if (title)
        replaceCopy(m_szTitle, title);
}

// Goes back to one button even for a null text, so a two-button box needs its SetButtonType call
// after this one.
void CVantorMessageBox::SetText(const char* text)
{
    if (text)
        replaceCopy(m_szText, text);
    SetButtonType(0);
}

void CVantorMessageBox::SetButtonType(int type)
{
    m_bTwoButtons = type != 0;
    m_iX = 99;
    m_iY = m_bTwoButtons ? 75 : 85;
    m_iWidth = 280;
    m_iHeight = m_bTwoButtons ? 165 : 150;
}

// The menu sits at (0, 0), so the rectangles are screen pixels: cancel, slot 0, covers x 141 to
// 203 and confirm, slot 1, x 276 to 338.
VantorMenu* CVantorMessageBox::GenerateConfirmMenu(CorvixObserver* observer)
{
    VantorMenu* menu = new VantorMenu(0, 0);
    menu->AddMenuItem(observer, kCancel, nullptr, {141, kConfirmTop, 63, 45});
    menu->AddMenuItem(observer, kConfirm, nullptr, {276, kConfirmTop, 63, 45});
    menu->GetItem(0)->SetPic(0, 135, 0, 0);
    menu->GetItem(0)->SetSelPic(0, 136, 0, 0);
    menu->GetItem(1)->SetPic(0, 133, 0, 0);
    menu->GetItem(1)->SetSelPic(0, 134, 0, 0);
    return menu;
}

void CVantorMessageBox::Repaint(VantorStateHandler* handler)
{
    vantor::CVantorGraphics* graphics = handler ? handler->GetGraphics() : nullptr;
    CVantorASprite* sprite = handler ? handler->GetASprite(0) : nullptr;
    if (!graphics)
        return;
    // The box covers everything drawn before it.
    graphics->EndDraw2D();
    graphics->BeginDraw2D(320, 480);
    if (sprite) {
        graphics->m_bModulate = true;
        graphics->m_color = 0x80000000;
        sprite->PaintFrame(graphics, 0, 0, 0, 0);
        // Switched off before the box frame, which would otherwise be modulated too.
        graphics->m_bModulate = false;
        sprite->PaintFrame(graphics, m_bTwoButtons ? 132 : 20, 0, 0, 0);
    }
    if (CVantorFont* titleFont = m_szTitle ? handler->GetFont(1) : nullptr)
        titleFont->DrawString(graphics, m_szTitle, m_iX + 40, m_iY + 14, 20);
    if (CVantorFont* textFont = m_szText ? handler->GetFont(3) : nullptr) {
        // The text must be wrapped first: the line count below depends on it.
        textFont->InitPage(m_szText, m_iWidth - 32);
        int y = m_iY + (m_bTwoButtons ? 75 : 90);
        const int maxLines = FitText(textFont->GetLineCount(), textFont->GetLineHeight(), y);
        textFont->DrawPage(graphics, m_szText, 240, y, 3, maxLines);
    }
}

int CVantorMessageBox::FitText(int lines, int lineHeight, int& y) const
{
    // The text lies below the title and above the buttons (the confirm
    // menu's, or the bottom edge of the one-button box).
    const int top = m_iY + kTitleBand;
    const int bottom = m_bTwoButtons ? kConfirmTop - 2 : m_iY + m_iHeight - kBottomMargin;
    return FitLines(lines, lineHeight, top, bottom, y);
}

// With top 111, bottom 180, y 150 and 16-pixel lines, 3 lines span 126 to 174 and stay. 4 lines
// would end at 182, so y moves to 145. 5 lines need 80 of the 69 pixels, so y becomes 137 and the
// limit 4.
int CVantorMessageBox::FitLines(int lines, int lineHeight, int top, int bottom, int& y)
{
    const int h = lineHeight > 0 ? lineHeight : 1;
    if (y - h * lines / 2 >= top && y + h * lines / 2 <= bottom)
        return 0;
    const int middle = (top + bottom) / 2;
    if (h * lines <= bottom - top) {
        y = middle;
        return 0;
    }
    // n - 1 lines and "..." below them, centred between top and bottom.
    const int n = std::max(2, (bottom - top) / h);
    y = middle - h / 2;
    return n;
}
