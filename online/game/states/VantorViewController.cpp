/*
 * Runs an edit box that works on a caller's UTF-8 buffer. myInit creates and shows the box,
 * OnKeyEvent checks each key or paste against a limit in bytes before passing it on, and clickOK
 * or Return hides the box and copies its text out through takeText. The box holds wide characters,
 * so the helpers convert in both directions and keep malformed text out of the buffer. endInput
 * releases everything myInit took and may be called repeatedly. s_shown links the visible
 * controller to the static paintShown.
 */
#include "online/game/states/VantorViewController.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/IOSOperator.h"
#include "engine/Keycodes.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/os.h"
#include "engine/video/IVideoDriver.h"
#include "game/text/GameFaceFont.h"
#include "online/game/VantorStateHandler.h"
#include "online/platform/VantorPlatform.h"
#include "online/platform/VantorUtil.h"
#include "swf/base/utf8.h"

using namespace viz;

namespace
{

//! The controller whose control shows, for paintShown.
VantorViewController* s_shown = nullptr;

//! The length of the valid UTF-8 sequence starting at text, 0 when none.
size_t sequenceLength(const unsigned char* text, size_t left)
{
    const unsigned char lead = text[0];
    size_t length;
    uint32_t code;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
    // character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, which is what takeText relies
    // on to find a split character.
    if (left < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        code = code << 6 | (text[i] & 0x3F);
    }
    // The smallest code for each length, indexed by length. E0 80 80 decodes to 0, below 0x800,
    // and is rejected as overlong; surrogates are rejected too.
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool validUtf8(const char* text, size_t size)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // Empty text is valid, so the trimming loop in takeText always ends.
    for (size_t at = 0; at < size;) {
        const size_t length = sequenceLength(bytes + at, size - at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

//! UTF-8 to wide characters; a malformed sequence becomes U+FFFD.
std::wstring fromUtf8(const char* text)
{
    std::wstring out;
    // The decoder moves text forward itself, and the zero at the end of the string stops the loop.
    while (const uint32_t code = swfplayer::decode_next_unicode_character(&text))
        out += wchar_t(code);
    return out;
}

void appendUtf8(std::string& out, uint32_t code)
{
    // Surrogates and codes past the Unicode range have no UTF-8 form and are written as the
    // replacement character, which counts as three bytes against the limit.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    char bytes[8];
    int size = 0;
    swfplayer::encode_unicode_character(bytes, &size, code);
    out.append(bytes, size_t(size));
}

std::string toUtf8(const wchar_t* text)
{
    std::string out;
    // A null pointer gives an empty string, which text() and shouldChangeText use when there is no
    // box.
    for (; text && *text; ++text)
        appendUtf8(out, uint32_t(*text));
    return out;
}

} // namespace

// A negative maximum becomes 0, since shouldChangeText converts it to size_t, where a negative
// value would turn into a huge limit.
VantorViewController::VantorViewController(VantorStateHandler* handler, char* text, int maxLength,
                                           bool isView, bool isPassword, int width, int middle)
    : m_pHandler(handler), m_text(text), m_maxlen(maxLength < 0 ? 0 : maxLength), m_isView(isView),
      m_isPwd(isPassword), m_width(width), m_middle(middle)
{}

VantorViewController::~VantorViewController()
{
    endInput();
}

void VantorViewController::myInit()
{
    // A second call keeps the existing box and what was typed in it.
    if (m_pBox)
        return;
    m_pEnvironment = VantorUtil::EnvironmentSource();
    if (!m_pEnvironment) {
        os::Printer::log("Text entry: no GUI for the text control", ELL_WARNING);
        return;
    }
    // Held until endInput drops it, because hiding and removing the box still need the
    // environment.
    m_pEnvironment->grab();
    const std::wstring initial = fromUtf8(m_text ? m_text : "");
    m_pBox = new gui::CGUIEditBox(initial.c_str(), true, m_pEnvironment,
                                  m_pEnvironment->getRootGUIElement(), -1,
                                  core::rect<s32>(0, 0, m_width, m_isView ? 80 : 30));
    m_pBox->setOverrideColor(video::SColor(255, 0, 0, 0));
    // The system font of size 20, which holds the letters of every language.
    m_pFont = GameFaceFont::create(m_pEnvironment->getVideoDriver(), 20);
    m_pBox->setOverrideFont(m_pFont);
    m_pBox->setMax(u32(m_maxlen));
    // The several-line form wins: with both flags set the text is not masked.
    if (m_isView) {
        m_pBox->setMultiLine(true);
        m_pBox->setWordWrap(true);
        m_pBox->setTextAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    } else if (m_isPwd) {
        m_pBox->setPasswordBox(true);
    }
    place();
    // The caret waits after the text, so that typing goes on where it ended.
    SEvent end{};
    end.EventType = EET_KEY_INPUT_EVENT;
    end.KeyInput.Key = KEY_END;
    end.KeyInput.PressedDown = true;
    end.KeyInput.Control = true;
    m_pBox->processKey(end);
    m_pEnvironment->setFocus(m_pBox);
    // Editing begins at once: the control shows.
    m_pBox->setVisible(true);
    s_shown = this;
}

void VantorViewController::hide()
{
    if (!m_pBox)
        return;
    m_pBox->setVisible(false);
    m_pEnvironment->removeFocus(m_pBox);
    // Clears the pointer only if it is this controller's, so hiding an older one does not stop a
    // newer one from being painted.
    if (s_shown == this)
        s_shown = nullptr;
}

void VantorViewController::clickOK()
{
    if (!m_pBox)
        return;
    hide();
    // The box is hidden but still exists, so its text can be read. The destination is asked only
    // now, and a null answer makes takeText write nothing.
    takeText(text(), m_destination ? m_destination() : m_text, m_maxlen);
}

void VantorViewController::clickBack()
{
    hide();
}

void VantorViewController::endInput()
{
    if (!m_pBox)
        return;
    // hide needs both the box and the environment, so it comes first and the environment is
    // released last. The null pointers make a later call, such as the destructor's, return at
    // once.
    hide();
    m_pBox->remove();
    m_pBox->drop();
    m_pBox = nullptr;
    if (m_pFont)
        m_pFont->drop();
    m_pFont = nullptr;
    m_pEnvironment->drop();
    m_pEnvironment = nullptr;
}

void VantorViewController::onRotateDevice()
{
    if (!m_pBox)
        return;
    m_pEnvironment->removeFocus(m_pBox);
    place();
    m_pEnvironment->setFocus(m_pBox);
}

void VantorViewController::portraitPlacement(float& x, float& y, float& angle) const
{
    const float quarter = 1.5707963f;
    const float near = m_isView ? 120.f : 123.f;
    // With middle 200 a one-line field is centred at (123, 280) on this side and at (197, 200) on
    // the other, turned the opposite way.
    if (vtr_isLandscapeRight) {
        x = near;
        y = float(480 - m_middle);
        angle = -quarter;
    } else {
        x = 320.f - near;
        y = float(m_middle);
        angle = quarter;
    }
}

void VantorViewController::landscapeBox(int& x, int& y, int& width, int& height) const
{
    // Both sides show the control at the same place of the landscape
    // picture: its centre lies at (480 - middle, near) there.
    float px, py, angle;
    portraitPlacement(px, py, angle);
    // Undoes the turn: both (123, 280) and (197, 200) come back as centre (280, 123). A field 300
    // wide then starts at x 130, y 108.
    const int centreX = vtr_isLandscapeRight ? int(py) : 480 - int(py);
    const int centreY = vtr_isLandscapeRight ? int(px) : 320 - int(px);
    width = m_width;
    height = m_isView ? 80 : 30;
    x = centreX - width / 2;
    y = centreY - height / 2;
}

void VantorViewController::place()
{
    int x, y, width, height;
    landscapeBox(x, y, width, height);
    // Needs an existing box; myInit and onRotateDevice make sure of that before calling.
    m_pBox->setDesiredRect(core::rect<s32>(x, y, x + width, y + height));
}

const char* VantorViewController::text() const
{
    // The result points into m_utf8 and holds only until the next call of text() or the end of
    // this object.
    m_utf8 = toUtf8(m_pBox ? m_pBox->getText() : nullptr);
    return m_utf8.c_str();
}

bool VantorViewController::isShown() const
{
    return m_pBox && m_pBox->isVisible();
}

bool VantorViewController::full() const
{
    // A refused key counts as full even below the limit: with 9 of 10 bytes used, a two-byte
    // letter does not fit although one byte is left.
    return m_pBox && (m_bRefused || int(std::strlen(text())) >= m_maxlen);
}

bool VantorViewController::shouldChangeText(const char* replacement) const
{
    const size_t added = replacement ? std::strlen(replacement) : 0;
    if (added == 0)
        return true;
    // Counts bytes, not characters: with a maximum of 10 and 8 used, a two-byte letter passes and
    // a three-byte one does not. Converting separately leaves a pointer from text() valid.
    const size_t current = toUtf8(m_pBox ? m_pBox->getText() : nullptr).size();
    return current + added <= size_t(m_maxlen);
}

void VantorViewController::textFieldShouldReturn()
{
    hide();
    takeText(text(), m_destination ? m_destination() : m_text, m_maxlen);
    // Popping comes last, once the text is written; neither this method nor OnKeyEvent uses a
    // member after it.
    if (m_pHandler)
        m_pHandler->PopVantorState(true);
}

bool VantorViewController::OnKeyEvent(const SEvent& event)
{
    if (!m_pBox || !m_pBox->isVisible() || event.EventType != EET_KEY_INPUT_EVENT)
        return false;
    // Releases add no text and skip the limit.
    if (!event.KeyInput.PressedDown)
        return m_pBox->OnEvent(event);
    const s32 key = event.KeyInput.Key;
    // A refusal is remembered until the next key the control takes.
    const auto refused = [this] {
        m_bRefused = true;
        return true;
    };
    if (event.KeyInput.Control) {
        if (key != KEY_KEY_V) {
            m_bRefused = false;
            return m_pBox->OnEvent(event);
        }
        // Pasted whole or not at all, as UTF-8 from the clipboard.
        IOSOperator* op = m_pEnvironment->getOSOperator();
        const char* clip = op ? op->getTextFromClipboard() : nullptr;
        // An empty clipboard changes nothing, but the key is still taken.
        if (!clip || !*clip)
            return true;
        if (!shouldChangeText(clip))
            return refused();
        m_bRefused = false;
        for (wchar_t c : fromUtf8(clip))
            m_pBox->inputChar(c);
        return true;
    }
    if (key == KEY_RETURN) {
        if (!m_isView) {
            textFieldShouldReturn();
            return true;
        }
        // A line break costs one byte like any other character.
        if (!shouldChangeText("\n"))
            return refused();
        m_bRefused = false;
        return m_pBox->OnEvent(event);
    }
    const wchar_t c = event.KeyInput.Char;
    // Only printable characters are measured, so deleting and moving the caret still work when the
    // text is full.
    if (c >= 0x20 && c != 0x7F) {
        std::string typed;
        appendUtf8(typed, uint32_t(c));
        if (!shouldChangeText(typed.c_str()))
            return refused();
    }
    m_bRefused = false;
    return m_pBox->OnEvent(event);
}

void VantorViewController::takeText(const char* text, char* buffer, int maxLength)
{
    if (!buffer || maxLength < 0)
        return;
    // Clears the whole buffer, terminator included, before copying; text must therefore not point
    // into buffer. A null text leaves it empty.
    std::memset(buffer, 0, size_t(maxLength) + 1);
    if (!text)
        return;
    size_t size = std::strlen(text);
    if (size > size_t(maxLength))
        size = size_t(maxLength);
    std::memcpy(buffer, text, size);
    // Removes bytes from the end until the rest is valid. With a limit of 4, "abc" and a
    // three-byte character are cut to "abc" and one stray byte, which is then dropped.
    while (size > 0 && !validUtf8(buffer, size))
        buffer[--size] = '\0';
}

void VantorViewController::paintShown()
{
    // The chooser draws the whole GUI, the control with it.
    if (!s_shown || !s_shown->m_pEnvironment || VantorUtil::isPickerShown())
        return;
    VantorUtil::paintGui(s_shown->m_pEnvironment);
}
