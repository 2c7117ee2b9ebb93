#pragma once

#include <cstdint>

class CorvixObserver;
class VantorMenu;
class VantorStateHandler;

//! The modal text box of the screens: a title and a text over a dimmed
//! screen, with one button (99, 85, 280 × 150) or two (99, 75, 280 × 165).
//! The buttons are the screen's own menu; for two, the confirm menu.
class CVantorMessageBox
{
public:
    static constexpr int kConfirm = 0x700;
    static constexpr int kCancel = 0x701;
    //! The top of the confirm menu's buttons.
    static constexpr int kConfirmTop = 182;
    //! The box's band of the title, and the margin below its text.
    static constexpr int kTitleBand = 36;
    static constexpr int kBottomMargin = 10;

    CVantorMessageBox(const char* title, const char* text);
    virtual ~CVantorMessageBox();
    CVantorMessageBox(const CVantorMessageBox&) = delete;
    CVantorMessageBox& operator=(const CVantorMessageBox&) = delete;

    void SetTitle(const char* title);
    //! A new text (none keeps the old one); the box goes back to one button.
    void SetText(const char* text);
    //! 0 one button, any other value two.
    void SetButtonType(int type);
    //! A new menu with the cancel (0x701) and confirm (0x700) buttons of the
    //! two-button box, owned by the caller.
    static VantorMenu* GenerateConfirmMenu(CorvixObserver* observer);
    //! The text wrapped to the box and cut with "..." where it would reach
    //! the title or the buttons.
    void Repaint(VantorStateHandler* handler);
    //! The line limit for DrawPage of a text of so many lines centred on y,
    //! 0 when it fits whole; y moves where the text fits only elsewhere in
    //! the box, or is cut.
    int FitText(int lines, int lineHeight, int& y) const;
    //! The same for a text between top and bottom, in any box.
    static int FitLines(int lines, int lineHeight, int top, int bottom, int& y);

    char* m_szText = nullptr;
    char* m_szTitle = nullptr;
    bool m_bTwoButtons = false;
    int16_t m_iX = 99;
    int16_t m_iY = 85;
    int16_t m_iWidth = 280;
    int16_t m_iHeight = 150;
};
