#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/gui/IGUIEditBox.h"

namespace viz
{

class IOSOperator;

namespace gui
{

/*! The editable text field: the element's text broken into display lines,
    a cursor and a marked range kept within the text, scrolled so that the
    cursor stays in view, edited from the keyboard and the clipboard. Holds a
    reference to its override font and to the environment's OS operator. */
class CGUIEditBox : public IGUIEditBox
{
public:
    CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                s32 id, const core::rect<s32>& rectangle);
    ~CGUIEditBox() override;

    bool OnEvent(const SEvent& event) override;
    //! Places the box, then breaks the text again for the new width.
    void updateAbsolutePosition() override;
    void draw() override;
    //! Also puts the cursor and the marks at the start.
    void setText(const wchar_t* text) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void setOverrideFont(IGUIFont* font = nullptr) override;
    void setOverrideColor(video::SColor color) override;
    void enableOverrideColor(bool enable) override;
    void setDrawBorder(bool border) override;
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return WordWrap; }
    //! Breaks the text again, so that a multi-line box always has a line.
    void setMultiLine(bool enable) override;
    bool isMultiLineEnabled() const override { return MultiLine; }
    void setAutoScroll(bool enable) override { AutoScroll = enable; }
    bool isAutoScrollEnabled() const override { return AutoScroll; }
    void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') override;
    bool isPasswordBox() const override { return PasswordBox; }
    core::dimension2d<s32> getTextDimension() override;
    //! Cuts a longer text; the cursor and the marks stay within it.
    void setMax(u32 max) override;
    u32 getMax() const override { return Max; }

    //! Keyboard editing and the clipboard keys; true when the key was taken.
    bool processKey(const SEvent& event);
    //! Inserts the character at the cursor or in place of the marked range.
    void inputChar(wchar_t c);

    s32 getCursorPosition() const { return CursorPos; }
    s32 getMarkBegin() const { return MarkBegin; }
    s32 getMarkEnd() const { return MarkEnd; }
    const core::array<core::stringw>& getBrokenText() const { return BrokenText; }
    const core::array<s32>& getLineStarts() const { return BrokenTextPositions; }
    core::position2d<s32> getScrollPosition() const
    {
        return core::position2d<s32>(HScrollPos, VScrollPos);
    }
    bool isOverrideColorEnabled() const { return OverrideColorEnabled; }
    video::SColor getOverrideColor() const { return OverrideColor; }
    wchar_t getPasswordChar() const { return PasswordChar; }

protected:
    bool processMouse(const SEvent& event);
    //! Breaks the text into display lines (word wrap or multi-line only).
    void breakText();
    //! Sets the current text rectangle to that of one line, on the screen.
    void setTextRect(s32 line);
    //! The character position at a screen point; 0 without a font.
    s32 getCursorPos(s32 x, s32 y);
    void calculateScrollPos();

private:
    IGUIFont* activeFont() const;
    bool lineMode() const { return WordWrap || MultiLine; }
    //! Broken lines that have a start; both arrays are read only below it.
    s32 lineCount() const;
    //! The broken line holding the position, -1 when none does.
    s32 getLineFromPos(s32 pos) const;
    s32 textWidth(IGUIFont* font, const core::stringw& text) const;
    s32 markStart() const { return MarkBegin < MarkEnd ? MarkBegin : MarkEnd; }
    s32 markStop() const { return MarkBegin < MarkEnd ? MarkEnd : MarkBegin; }
    void setMarks(s32 begin, s32 end);
    //! Keeps the cursor and the marks between 0 and the text's size.
    void clampPositions();
    //! The text without [start, end).
    core::stringw without(s32 start, s32 end) const;
    void copyMarked() const;
    void paste();
    //! The end or start of the cursor's line, for End and Home.
    s32 lineEdge(bool end) const;
    //! Up and Down; false when the box has no lines to move between.
    bool moveVertically(bool up, bool shift);
    void insetFrame(core::rect<s32>& frame) const;

    bool MouseMarking;
    bool Border;
    bool OverrideColorEnabled;
    s32 MarkBegin;
    s32 MarkEnd;
    video::SColor OverrideColor;
    IGUIFont* OverrideFont;
    IGUIFont* LastBreakFont;
    IOSOperator* Operator;
    u32 BlinkStartTime;
    s32 CursorPos;
    s32 HScrollPos;
    s32 VScrollPos;
    u32 Max;
    bool WordWrap;
    bool MultiLine;
    bool AutoScroll;
    bool PasswordBox;
    wchar_t PasswordChar;
    EGUI_ALIGNMENT HAlign;
    EGUI_ALIGNMENT VAlign;
    core::array<core::stringw> BrokenText;
    core::array<s32> BrokenTextPositions;
    core::rect<s32> CurrentTextRect;
    core::rect<s32> FrameRect;
};

} // namespace gui
} // namespace viz
