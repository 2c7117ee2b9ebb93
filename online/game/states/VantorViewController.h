#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "engine/SEvent.h"

class VantorStateHandler;
namespace viz
{
namespace gui
{
class CGUIEditBox;
class IGUIFont;
class IGUIEnvironment;
} // namespace gui
} // namespace viz

//! The text control of the text-entry screen: an engine edit box, one line
//! or several, in the GUI of the main object's view, with the game's text
//! faces at 20 pixels (GameFaceFont) in place of the skin's font. It starts with the
//! caller's UTF-8 text and, on OK or Return, writes what was typed back into
//! that buffer, which holds at least maxLength + 1 bytes. Key and paste
//! events pass the byte limit before they reach the box.
class VantorViewController
{
public:
    VantorViewController(VantorStateHandler* handler, char* text, int maxLength, bool isView,
                         bool isPassword, int width, int middle);
    ~VantorViewController();
    VantorViewController(const VantorViewController&) = delete;
    VantorViewController& operator=(const VantorViewController&) = delete;

    //! Where OK and Return write the text: the caller's buffer by default;
    //! a destination that answers null takes nothing.
    void setDestination(std::function<char*()> destination)
    {
        m_destination = std::move(destination);
    }
    //! Creates the control, places it and gives it the keyboard; without a
    //! GUI there is no control (a log line) and OK leaves the buffer alone.
    void myInit();
    //! Hides the control and writes its text into the buffer.
    void clickOK();
    //! Hides the control; the buffer stays as it was.
    void clickBack();
    //! Hides and removes the control.
    void endInput();
    //! Places the control again for the current landscape side, keeping the
    //! keyboard.
    void onRotateDevice();
    //! A key for the control: refused (true, taken) when the byte limit
    //! forbids it; Return of the one-line field writes the text and pops the
    //! screen; Ctrl+V pastes the clipboard whole or not at all. False when
    //! there is no control or the event is no key.
    bool OnKeyEvent(const viz::SEvent& event);

    //! Whether replacing nothing or a selection by `replacement` (UTF-8)
    //! keeps the text within the maximum: the current text's bytes plus the
    //! replacement's, the selection not subtracted; an empty replacement
    //! always passes.
    bool shouldChangeText(const char* replacement) const;

    //! The control's text as UTF-8; empty without one.
    const char* text() const;
    //! The most bytes the text takes.
    int maxLength() const { return m_maxlen; }
    //! No further character fits: the text is at the maximum, or the last
    //! key or paste was refused for it.
    bool full() const;
    //! The control's place on the landscape screen.
    void landscapeBox(int& x, int& y, int& width, int& height) const;
    viz::gui::CGUIEditBox* control() const { return m_pBox; }
    //! The control's font; null when the game's faces did not open.
    viz::gui::IGUIFont* font() const { return m_pFont; }
    bool isShown() const;
    //! The control's centre on the portrait view and its quarter turn, as
    //! the current side places it.
    void portraitPlacement(float& x, float& y, float& angle) const;

    //! Copies at most maxLength bytes of text into the buffer, zero-
    //! terminated, and drops a character cut at the limit.
    static void takeText(const char* text, char* buffer, int maxLength);
    //! Draws the GUI while a control shows (after the screen's 2-D pass).
    static void paintShown();

private:
    void hide();
    void place();
    void textFieldShouldReturn();

    VantorStateHandler* m_pHandler;
    viz::gui::IGUIEnvironment* m_pEnvironment = nullptr;
    viz::gui::CGUIEditBox* m_pBox = nullptr;
    //! The control's font (GameFaceFont); null leaves the skin's.
    viz::gui::IGUIFont* m_pFont = nullptr;
    char* m_text;
    std::function<char*()> m_destination;
    int m_maxlen;
    bool m_isView;
    bool m_isPwd;
    int m_width;
    int m_middle;
    bool m_bRefused = false;
    mutable std::string m_utf8;
};
