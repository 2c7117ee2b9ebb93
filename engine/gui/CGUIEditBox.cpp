/*
 * Edits and shows text on one line or broken into several, with marking, clipboard, a blinking
 * cursor and optional masking. Text is the master copy; breakText() derives BrokenText and the
 * index where each line starts from it, and these go stale when the text, font, width or wrapping
 * changes. The cursor and both marks are indices into Text. Key events change them, then
 * clampPositions() and calculateScrollPos() bring the cursor into range and into view.
 * setTextRect() turns a line number into pixels in CurrentTextRect, which drawing, scrolling and
 * hit testing share and overwrite.
 */
#include "engine/gui/CGUIEditBox.h"

#include "engine/IOSOperator.h"
#include "engine/Keycodes.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"

namespace viz
{
namespace gui
{

namespace
{

// How a handled key ends: what is redone before the key counts as taken.
enum EKeyEnding
{
    EKE_NOT_TAKEN,
    // Only the closing steps common to the taken keys run: clamping the positions and scrolling to
    // the cursor.
    EKE_SCROLL,
    EKE_BLINK,
    // Clears the marks, restarts the blinking and breaks the text again. The branch that sets it
    // must have finished with the marks.
    EKE_EDITED,
    // Only breaks the text again; cut and paste have cleared the marks themselves.
    EKE_CHANGED
};

// Stands in when the cursor's line is not known, so draw() has an empty string to measure instead
// of a null pointer. It outlives the call, as a temporary would not.
const core::stringw NoLine;

} // namespace

CGUIEditBox::CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment,
                         IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
    : IGUIEditBox(environment, parent, id, rectangle), MouseMarking(false), Border(border),
      OverrideColorEnabled(false), MarkBegin(0), MarkEnd(0),
      OverrideColor(video::SColor(101, 255, 255, 255)), OverrideFont(nullptr),
      LastBreakFont(nullptr), Operator(nullptr), BlinkStartTime(0), CursorPos(0), HScrollPos(0),
      VScrollPos(0), Max(0), WordWrap(false), MultiLine(false), AutoScroll(true),
      PasswordBox(false), PasswordChar(L'*'), HAlign(EGUIA_UPPERLEFT), VAlign(EGUIA_CENTER),
      CurrentTextRect(0, 0, 1, 1), FrameRect(rectangle)
{
    Text = text;
    if (Environment)
        Operator = Environment->getOSOperator();
    // Held for the clipboard keys and given back in the destructor. It may stay null, so those
    // keys test it first.
    if (Operator)
        Operator->grab();

    setTabStop(true);
    setTabOrder(-1);

    // insetFrame() uses the environment and the skin without testing them. The frame made here
    // comes from the rectangle passed in; draw() replaces it with one made from the absolute
    // rectangle.
    if (Border && Environment && Environment->getSkin())
        insetFrame(FrameRect);

    breakText();
    calculateScrollPos();
}

CGUIEditBox::~CGUIEditBox()
{
    if (OverrideFont)
        OverrideFont->drop();
    if (Operator)
        Operator->drop();
}

// The override font wins over the skin's font. Null when there is neither, which each caller has
// to handle.
IGUIFont* CGUIEditBox::activeFont() const
{
    if (OverrideFont)
        return OverrideFont;
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    return skin ? skin->getFont() : nullptr;
}

// Needs an environment with a skin. A text distance of 2 moves both sides in by 3, so a frame 100
// wide becomes 94 wide.
void CGUIEditBox::insetFrame(core::rect<s32>& frame) const
{
    IGUISkin* skin = Environment->getSkin();
    const s32 dx = skin->getSize(EGDS_TEXT_DISTANCE_X) + 1;
    const s32 dy = skin->getSize(EGDS_TEXT_DISTANCE_Y) + 1;
    frame.UpperLeftCorner.X += dx;
    frame.LowerRightCorner.X -= dx;
    frame.UpperLeftCorner.Y += dy;
    frame.LowerRightCorner.Y -= dy;
}

s32 CGUIEditBox::textWidth(IGUIFont* font, const core::stringw& text) const
{
    return font ? font->getDimension(text.c_str()).Width : 0;
}

s32 CGUIEditBox::lineCount() const
{
    // The two lists can differ in length: the mask of a password box is put into BrokenText alone.
    // Taking the shorter one keeps an index valid in both.
    const u32 n = BrokenText.size() < BrokenTextPositions.size() ? BrokenText.size()
                                                                 : BrokenTextPositions.size();
    return static_cast<s32>(n);
}

void CGUIEditBox::setOverrideFont(IGUIFont* font)
{
    hold(OverrideFont, font);
    breakText();
}

void CGUIEditBox::setOverrideColor(video::SColor color)
{
    OverrideColor = color;
    // Setting a colour also switches it on, so a caller that wants it stored but off must call
    // enableOverrideColor(false) afterwards.
    OverrideColorEnabled = true;
}

void CGUIEditBox::enableOverrideColor(bool enable)
{
    OverrideColorEnabled = enable;
}

void CGUIEditBox::setDrawBorder(bool border)
{
    Border = border;
}

void CGUIEditBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    HAlign = horizontal;
    VAlign = vertical;
}

void CGUIEditBox::setWordWrap(bool enable)
{
    WordWrap = enable;
    breakText();
}

void CGUIEditBox::setMultiLine(bool enable)
{
    MultiLine = enable;
    breakText();
}

void CGUIEditBox::setPasswordBox(bool passwordBox, wchar_t passwordChar)
{
    PasswordBox = passwordBox;
    if (PasswordBox) {
        PasswordChar = passwordChar;
        // A masked box is a single line, so both line modes go off before the lines are dropped.
        // Clearing BrokenText also makes draw() build a new mask, which a changed PasswordChar
        // needs because draw() compares only lengths.
        setMultiLine(false);
        setWordWrap(false);
        BrokenText.clear();
    }
}

void CGUIEditBox::setText(const wchar_t* text)
{
    Text = text;
    // The old indices mean nothing in the new text, so cursor and marks go back to the start.
    CursorPos = 0;
    HScrollPos = 0;
    MarkBegin = 0;
    MarkEnd = 0;
    breakText();
}

void CGUIEditBox::setMax(u32 max)
{
    Max = max;
    // A limit of 0 means no limit. With Max = 5, "abcdefg" is cut to "abcde", and a cursor at 7 is
    // then clamped to 5.
    if (Max != 0 && Text.size() > Max)
        Text = Text.subString(0, static_cast<s32>(Max));
    clampPositions();
}

void CGUIEditBox::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    // Word wrapping depends on the element's width, which may have changed with the position.
    breakText();
}

core::dimension2d<s32> CGUIEditBox::getTextDimension()
{
    // Grows the first line's rectangle by the corners of each further line, so the result spans
    // the widest line and the full height. CurrentTextRect is left at the last line.
    setTextRect(0);
    core::rect<s32> all = CurrentTextRect;
    for (u32 i = 1; i < BrokenText.size(); ++i) {
        setTextRect(static_cast<s32>(i));
        all.addInternalPoint(CurrentTextRect.UpperLeftCorner);
        all.addInternalPoint(CurrentTextRect.LowerRightCorner);
    }
    return core::dimension2d<s32>(all.getWidth(), all.getHeight());
}

void CGUIEditBox::setMarks(s32 begin, s32 end)
{
    MarkBegin = begin;
    MarkEnd = end;
}

// Brings the cursor and both marks into 0 to Text.size(). The upper end is included, since the
// cursor may stand behind the last character.
void CGUIEditBox::clampPositions()
{
    const s32 size = static_cast<s32>(Text.size());
    s32* positions[] = {&CursorPos, &MarkBegin, &MarkEnd};
    for (s32* p : positions) {
        if (*p < 0)
            *p = 0;
        else if (*p > size)
            *p = size;
    }
}

// The text with the characters from start up to, but not including, end left out: "abcdef" without
// 2 to 4 is "abef". Text itself is unchanged.
core::stringw CGUIEditBox::without(s32 start, s32 end) const
{
    core::stringw s = Text.subString(0, start);
    s += Text.subString(end, static_cast<s32>(Text.size()) - end);
    return s;
}

s32 CGUIEditBox::getLineFromPos(s32 pos) const
{
    if (!lineMode())
        return 0;
    const s32 n = lineCount();
    // No line holds the position, either because nothing is broken yet or because it lies before
    // the first line. Callers have to test for -1 before they index the lists.
    if (n == 0 || pos < BrokenTextPositions[0])
        return -1;
    for (s32 i = 1; i < n; ++i)
        if (BrokenTextPositions[i] > pos)
            return i - 1;
    return n - 1;
}

// Splits Text into lines at line breaks and, when WordWrap is set, between words. Characters
// gather in word and whitespace and join the current line once the word is complete, because only
// then can its width be tested. With a font at least one line results, even for empty text.
void CGUIEditBox::breakText()
{
    if (!lineMode())
        return;
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    // Returns before the lists are cleared, so without a skin the previous lines remain. Without a
    // font, further down, they are left empty.
    if (!skin)
        return;

    BrokenText.clear();
    BrokenTextPositions.clear();
    IGUIFont* font = activeFont();
    if (!font)
        return;
    // Lets draw() notice that the skin's font has changed since the lines were made.
    LastBreakFont = font;

    core::stringw line;
    core::stringw word;
    core::stringw whitespace;
    s32 lastLineStart = 0;
    s32 size = static_cast<s32>(Text.size());
    s32 length = 0;
    const s32 width = RelativeRect.getWidth() - 6;

    for (s32 i = 0; i < size; ++i) {
        wchar_t c = Text[i];
        bool lineBreak = false;
        if (c == L'\r') {
            lineBreak = true;
            c = L' ';
            // Shortens Text itself, so a carriage return with a line feed counts as one character
            // and the line starts stay indices into Text. Positions taken earlier may now lie
            // beyond the end, which is why processKey() clamps after breaking.
            if (Text[i + 1] == L'\n') {
                Text.erase(static_cast<u32>(i + 1));
                --size;
            }
        } else if (c == L'\n') {
            lineBreak = true;
            c = L' ';
        }
        // The break character has already become a blank, so a wrapping box without MultiLine
        // shows a space there and the line goes on.
        if (!MultiLine)
            lineBreak = false;

        if (c == L' ' || c == 0 || i == size - 1) {
            if (word.size()) {
                const s32 whiteLength = font->getDimension(whitespace.c_str()).Width;
                const s32 wordLength = font->getDimension(word.c_str()).Width;
                // With a width of 100, a line of 60, a blank of 5 and a word of 40 make 105, so
                // the word starts a new line whose length is 40.
                if (WordWrap && length + wordLength + whiteLength > width) {
                    length = wordLength;
                    BrokenText.push_back(line);
                    BrokenTextPositions.push_back(lastLineStart);
                    // The word ends just before i, so its start is i minus its size. In "aa bb
                    // cc", wrapping before "bb" at i = 5 gives 5 - 2 = 3. The blank at index 2 is
                    // in neither line's string, yet getLineFromPos() still counts it to the first
                    // line.
                    lastLineStart = i - static_cast<s32>(word.size());
                    line = word;
                } else {
                    line += whitespace;
                    line += word;
                    length += whiteLength + wordLength;
                }
                word = L"";
                whitespace = L"";
            }
            whitespace += c;
            if (lineBreak) {
                // The line keeps a blank in place of its break, so its size matches the characters
                // it covers: "ab\ncd" gives "ab " starting at 0 and "cd" starting at 3. lineEdge()
                // relies on this when it steps back over the break.
                line += whitespace;
                line += word;
                BrokenText.push_back(line);
                BrokenTextPositions.push_back(lastLineStart);
                lastLineStart = i + 1;
                line = L"";
                word = L"";
                whitespace = L"";
                length = 0;
            }
        } else {
            word += c;
        }
    }

    // What has gathered since the last break forms the final line, with its trailing blanks.
    line += whitespace;
    line += word;
    BrokenText.push_back(line);
    BrokenTextPositions.push_back(lastLineStart);
}

// Lays out one line inside FrameRect, by alignment first and scrolling second. Outside the line
// modes the whole Text is measured and taken as one line; in them, a line number out of range is
// given the width of an empty string.
void CGUIEditBox::setTextRect(s32 line)
{
    IGUIFont* font = activeFont();
    core::dimension2d<s32> d(0, 0);
    s32 lines = 1;
    if (lineMode()) {
        lines = static_cast<s32>(BrokenText.size());
        const bool known = line >= 0 && line < lines;
        if (font)
            d = font->getDimension(known ? BrokenText[line].c_str() : L"");
    } else {
        if (font)
            d = font->getDimension(Text.c_str());
        d.Height = AbsoluteRect.getHeight();
    }
    if (font)
        d.Height += font->getKerningHeight();

    const s32 frameWidth = FrameRect.getWidth();
    const s32 frameHeight = FrameRect.getHeight();

    switch (HAlign) {
    case EGUIA_LOWERRIGHT:
        CurrentTextRect.UpperLeftCorner.X = frameWidth - d.Width;
        CurrentTextRect.LowerRightCorner.X = frameWidth;
        break;
    case EGUIA_CENTER:
        CurrentTextRect.UpperLeftCorner.X = frameWidth / 2 - d.Width / 2;
        CurrentTextRect.LowerRightCorner.X = frameWidth / 2 + d.Width / 2;
        break;
    default:
        CurrentTextRect.UpperLeftCorner.X = 0;
        CurrentTextRect.LowerRightCorner.X = d.Width;
        break;
    }

    switch (VAlign) {
    case EGUIA_LOWERRIGHT:
        CurrentTextRect.UpperLeftCorner.Y = frameHeight + d.Height * (line - lines);
        break;
    case EGUIA_CENTER:
        // Centres the block of lines, not each line: 3 lines of height 10 in a frame 100 high
        // start at 50 - 15 = 35, 45 and 55.
        CurrentTextRect.UpperLeftCorner.Y =
            line * d.Height + frameHeight / 2 - (lines * d.Height) / 2;
        break;
    default:
        CurrentTextRect.UpperLeftCorner.Y = line * d.Height;
        break;
    }

    // Turns frame offsets into absolute pixels. The scroll positions are subtracted here, so
    // calculateScrollPos() has to add them back.
    CurrentTextRect.UpperLeftCorner.X += FrameRect.UpperLeftCorner.X - HScrollPos;
    CurrentTextRect.LowerRightCorner.X += FrameRect.UpperLeftCorner.X - HScrollPos;
    CurrentTextRect.UpperLeftCorner.Y += FrameRect.UpperLeftCorner.Y - VScrollPos;
    CurrentTextRect.LowerRightCorner.Y = CurrentTextRect.UpperLeftCorner.Y + d.Height;
}

// Scrolls just far enough to show the cursor, and back to 0 on an axis where the cursor would be
// visible without scrolling. It relies on FrameRect as the constructor or the last draw() left it.
void CGUIEditBox::calculateScrollPos()
{
    if (!AutoScroll)
        return;
    const s32 cursorLine = getLineFromPos(CursorPos);
    if (cursorLine < 0)
        return;
    setTextRect(cursorLine);

    if (!WordWrap) {
        IGUIFont* font = activeFont();
        const bool byLine = MultiLine && cursorLine < lineCount();
        const core::stringw& text = byLine ? BrokenText[cursorLine] : Text;
        // The cursor counts from the start of Text, while the measured string may be a single
        // line, so the line's start is taken off.
        const s32 column = byLine ? CursorPos - BrokenTextPositions[cursorLine] : CursorPos;
        // Adding HScrollPos undoes the shift made by setTextRect(), so start is where the cursor
        // would be without scrolling. Otherwise the old scroll would feed into the new one.
        const s32 start = CurrentTextRect.UpperLeftCorner.X + HScrollPos +
                          textWidth(font, text.subString(0, column));
        // Leaves room for the cursor sign and a blank. If end is 230 and the frame's right edge is
        // 200, the text scrolls by 30.
        const s32 end = start + textWidth(font, L"_ ");
        if (FrameRect.LowerRightCorner.X < end)
            HScrollPos = end - FrameRect.LowerRightCorner.X;
        else if (FrameRect.UpperLeftCorner.X > start)
            HScrollPos = start - FrameRect.UpperLeftCorner.X;
        else
            HScrollPos = 0;
    }

    const s32 bottom = VScrollPos + CurrentTextRect.LowerRightCorner.Y;
    const s32 top = VScrollPos + CurrentTextRect.UpperLeftCorner.Y;
    if (FrameRect.LowerRightCorner.Y < bottom)
        VScrollPos = bottom - FrameRect.LowerRightCorner.Y;
    else if (FrameRect.UpperLeftCorner.Y > top)
        VScrollPos = top - FrameRect.UpperLeftCorner.Y;
    else
        VScrollPos = 0;
}

// Turns a point into an index in Text: first the line by its height, then the character within it.
// The loop leaves CurrentTextRect at the line it found, which the horizontal part below needs.
s32 CGUIEditBox::getCursorPos(s32 x, s32 y)
{
    IGUIFont* font = activeFont();
    if (!font)
        return 0;

    const s32 lines = lineMode() ? lineCount() : 1;
    const core::stringw* text = nullptr;
    s32 start = 0;
    for (s32 i = 0; i < lines; ++i) {
        setTextRect(i);
        // A point above the first line is moved onto it, and one below the last line onto that, so
        // a drag beyond the text still finds a position.
        if (i == 0 && y < CurrentTextRect.UpperLeftCorner.Y)
            y = CurrentTextRect.UpperLeftCorner.Y;
        if (i == lines - 1 && y > CurrentTextRect.LowerRightCorner.Y)
            y = CurrentTextRect.LowerRightCorner.Y;
        if (y >= CurrentTextRect.UpperLeftCorner.Y && y <= CurrentTextRect.LowerRightCorner.Y) {
            text = lineMode() ? &BrokenText[i] : &Text;
            start = lineMode() ? BrokenTextPositions[i] : 0;
            break;
        }
    }
    if (!text)
        return 0;

    // The 3 pixels added let a point slightly left of a line still count as on it: x = 97 against
    // a left edge at 100 gives offset 0. Points further left take index 0, the line's start.
    const s64 offset = static_cast<s64>(x) + 3 - CurrentTextRect.UpperLeftCorner.X;
    s32 index = 0;
    if (offset >= 0) {
        index = font->getCharacterFromPos(text->c_str(), core::s64_to_s32(offset));
        // The font found no character there, so the point lies behind the line's text and the
        // cursor goes to its end.
        if (index == -1)
            index = static_cast<s32>(text->size());
    }
    const s64 pos = static_cast<s64>(index) + start;
    return pos < 0 ? 0
                   : (pos > Text.size() ? static_cast<s32>(Text.size()) : static_cast<s32>(pos));
}

void CGUIEditBox::draw()
{
    if (!IsVisible)
        return;
    const bool focus = Environment->hasFocus(this);
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;

    // Taken afresh at each draw, so a moved element or a changed border setting takes effect here.
    // Scrolling and hit testing use this frame until the next draw.
    FrameRect = AbsoluteRect;
    if (Border) {
        skin->draw3DSunkenPane(this, skin->getColor(EGDC_WINDOW), false, true, FrameRect,
                               &AbsoluteClippingRect);
        insetFrame(FrameRect);
    }
    core::rect<s32> clip = FrameRect;
    clip.clipAgainst(AbsoluteClippingRect);

    IGUIFont* font = activeFont();
    if (font) {
        // The skin can change its font without telling this box, and the old line widths would
        // then no longer fit.
        if (LastBreakFont != font)
            breakText();

        const bool lines = !PasswordBox && lineMode();
        const s32 markFrom = markStart();
        const s32 markTo = markStop();
        const s32 firstMarked = lines ? getLineFromPos(markFrom) : 0;
        const s32 markedLines = lines ? getLineFromPos(markTo) - firstMarked + 1 : 1;
        const s32 count = lines ? lineCount() : 1;

        const bool savedOverride = OverrideColorEnabled;
        const video::SColor savedColor = OverrideColor;
        const core::stringw* line = &Text;
        s32 start = 0;

        if (Text.size()) {
            // Borrows the override colour to draw disabled text in grey. The saved values go back
            // after the loop, so the setting itself does not change.
            if (!IsEnabled && !OverrideColorEnabled) {
                OverrideColorEnabled = true;
                OverrideColor = skin->getColor(EGDC_GRAY_TEXT);
            }
            for (s32 i = 0; i < count; ++i) {
                setTextRect(i);
                if (PasswordBox) {
                    if (BrokenText.size() != 1) {
                        BrokenText.clear();
                        BrokenText.push_back(core::stringw());
                    }
                    // The mask depends only on the text's length and PasswordChar, so an equal
                    // length means it can be kept. Editing that changes the length builds a new
                    // one.
                    if (BrokenText[0].size() != Text.size()) {
                        BrokenText[0] = Text;
                        for (u32 k = 0; k < Text.size(); ++k)
                            BrokenText[0][k] = PasswordChar;
                    }
                    line = &BrokenText[0];
                    start = 0;
                } else {
                    line = lines ? &BrokenText[i] : &Text;
                    start = lines ? BrokenTextPositions[i] : 0;
                }

                font->draw(line->c_str(), CurrentTextRect,
                           OverrideColorEnabled ? OverrideColor : skin->getColor(EGDC_BUTTON_TEXT),
                           false, true, &clip);

                if (focus && MarkBegin != MarkEnd && i >= firstMarked &&
                    i < firstMarked + markedLines) {
                    s32 fromPixel = 0;
                    s32 toPixel = 0;
                    s32 fromColumn = 0;
                    s32 toColumn = static_cast<s32>(line->size());
                    if (i == firstMarked) {
                        fromColumn = markFrom - start;
                        fromPixel = textWidth(font, line->subString(0, fromColumn));
                    }
                    if (i == firstMarked + markedLines - 1) {
                        toColumn = markTo - start;
                        toPixel = textWidth(font, line->subString(0, toColumn));
                    } else {
                        toPixel = textWidth(font, *line);
                    }
                    // The left edge moves first and the right edge is taken from it: with the line
                    // at 100, fromPixel 20 and toPixel 50, the bar runs from 120 to 150.
                    CurrentTextRect.UpperLeftCorner.X += fromPixel;
                    CurrentTextRect.LowerRightCorner.X =
                        CurrentTextRect.UpperLeftCorner.X + toPixel - fromPixel;
                    skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), CurrentTextRect,
                                          &clip);
                    // The marked part is drawn a second time, since the bar has just covered the
                    // text below it.
                    const core::stringw marked = line->subString(fromColumn, toColumn - fromColumn);
                    if (marked.size())
                        font->draw(marked.c_str(), CurrentTextRect,
                                   OverrideColorEnabled ? OverrideColor
                                                        : skin->getColor(EGDC_HIGH_LIGHT_TEXT),
                                   false, true, &clip);
                }
            }
            OverrideColorEnabled = savedOverride;
            OverrideColor = savedColor;
        }

        s32 cursorLine = 0;
        if (lineMode()) {
            cursorLine = getLineFromPos(CursorPos);
            const bool known = cursorLine >= 0 && cursorLine < lineCount();
            line = known ? &BrokenText[cursorLine] : &NoLine;
            start = known ? BrokenTextPositions[cursorLine] : 0;
        }
        // In a password box with text, line still points at the mask after the loop, so the cursor
        // is placed by the width of the mask and the hidden characters do not shift it.
        const s32 cursorOffset = textWidth(font, line->subString(0, CursorPos - start));
        // Shown for the first 350 of every 700 timer units since BlinkStartTime. Resetting that
        // time while editing therefore makes the cursor visible at once.
        if (focus && cursorLine >= 0 && (os::Timer::getTime() - BlinkStartTime) % 700 < 350) {
            setTextRect(cursorLine);
            CurrentTextRect.UpperLeftCorner.X += cursorOffset;
            font->draw(L"_", CurrentTextRect,
                       OverrideColorEnabled ? OverrideColor : skin->getColor(EGDC_BUTTON_TEXT),
                       false, true, &clip);
        }
    }

    IGUIElement::draw();
}

bool CGUIEditBox::OnEvent(const SEvent& event)
{
    if (IsEnabled) {
        switch (event.EventType) {
        case EET_GUI_EVENT:
            // Marks do not outlive the focus, and ending the mouse marking keeps later pointer
            // moves from marking again. The event still goes on to the base class.
            if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST &&
                event.GUIEvent.Caller == this) {
                MouseMarking = false;
                setMarks(0, 0);
            }
            break;
        case EET_KEY_INPUT_EVENT:
            if (processKey(event))
                return true;
            break;
        case EET_MOUSE_INPUT_EVENT:
            if (processMouse(event))
                return true;
            break;
        default:
            break;
        }
    }
    return IGUIElement::OnEvent(event);
}

// Keeps one end of the marking where the button went down while the other follows the cursor, so
// MarkBegin may be larger than MarkEnd. False leaves the event to the base class.
bool CGUIEditBox::processMouse(const SEvent& event)
{
    const s32 x = event.MouseInput.X;
    const s32 y = event.MouseInput.Y;
    switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_LEFT_UP:
        if (!Environment->hasFocus(this))
            return false;
        CursorPos = getCursorPos(x, y);
        if (MouseMarking)
            MarkEnd = CursorPos;
        MouseMarking = false;
        break;
    case EMIE_MOUSE_MOVED:
        if (!MouseMarking)
            return false;
        CursorPos = getCursorPos(x, y);
        MarkEnd = CursorPos;
        break;
    case EMIE_LMOUSE_PRESSED_DOWN:
        if (!Environment->hasFocus(this)) {
            BlinkStartTime = os::Timer::getTime();
            MouseMarking = true;
            CursorPos = getCursorPos(x, y);
            setMarks(CursorPos, CursorPos);
        } else {
            // A press outside the visible part is not for this box, even while it has the focus.
            if (!AbsoluteClippingRect.isPointInside(core::position2d<s32>(x, y)))
                return false;
            CursorPos = getCursorPos(x, y);
            // If marking is still on, its starting point is kept and this press extends it;
            // otherwise a new, empty marking starts at the cursor.
            const s32 begin = MouseMarking ? MarkBegin : CursorPos;
            MouseMarking = true;
            setMarks(begin, CursorPos);
        }
        break;
    default:
        return false;
    }
    calculateScrollPos();
    return true;
}

// The index Home or End leads to: an edge of the cursor's line, or of the whole text when there
// are no separate lines.
s32 CGUIEditBox::lineEdge(bool end) const
{
    const s32 size = static_cast<s32>(Text.size());
    const s32 line = getLineFromPos(CursorPos);
    if (!lineMode() || line < 0 || line >= lineCount())
        return end ? size : 0;
    s32 p = BrokenTextPositions[line];
    if (!end)
        return p;
    p += static_cast<s32>(BrokenText[line].size());
    // The line's size includes its break, and behind the break the next line begins. In "ab\ncd"
    // the first line would end at 3; stepping back to 2 keeps the cursor on it.
    if (p > 0 && p <= size && (Text[p - 1] == L'\r' || Text[p - 1] == L'\n'))
        --p;
    return p;
}

bool CGUIEditBox::moveVertically(bool up, bool shift)
{
    // With a single line there is nowhere to go, so the key is left to the base class. Once there
    // are several lines it counts as taken, even at the first or last one.
    if (!MultiLine && !(WordWrap && BrokenText.size() > 1))
        return false;

    const s32 line = getLineFromPos(CursorPos);
    // Without marks the anchor is the cursor's place before the move. With marks it is their far
    // end, seen in the direction of travel.
    const s32 anchor = MarkBegin == MarkEnd ? CursorPos : (up ? markStop() : markStart());
    const s32 lines = lineCount();
    if (line >= 0 && line < lines && (up ? line > 0 : line < lines - 1)) {
        const s32 target = up ? line - 1 : line + 1;
        const s32 column = CursorPos - BrokenTextPositions[line];
        const s32 n = static_cast<s32>(BrokenText[target].size());
        // Keeps the column where the target line is long enough. From column 7 to a line of 4
        // characters starting at 0, the cursor goes to 3, before that line's last character, which
        // is its break if it ends in one.
        CursorPos = BrokenTextPositions[target] + (column > n ? n - 1 : column);
    }
    if (shift)
        setMarks(anchor, CursorPos);
    else
        setMarks(0, 0);
    return true;
}

// Needs an Operator and a marked range; processKey() tests both. The text is narrowed to c8
// characters for the clipboard.
void CGUIEditBox::copyMarked() const
{
    const core::stringc text(Text.subString(markStart(), markStop() - markStart()));
    Operator->copyToClipboard(text.c_str());
}

void CGUIEditBox::paste()
{
    const c8* clip = Operator->getTextFromClipboard();
    if (!clip)
        return;
    const core::stringw pasted(clip);
    const bool marked = MarkBegin != MarkEnd;
    // Pasting replaces the marked range; without one, from and to are equal and the text goes in
    // at the cursor.
    const s32 from = marked ? markStart() : CursorPos;
    const s32 to = marked ? markStop() : CursorPos;

    core::stringw s = Text.subString(0, from);
    s += pasted;
    s += Text.subString(to, static_cast<s32>(Text.size()) - to);
    // Too long a result is refused as a whole, not cut. With Max = 10, 8 characters of which 3 are
    // marked take a paste of 5, since 8 - 3 + 5 = 10.
    if (Max == 0 || s.size() <= Max) {
        Text = s;
        CursorPos = from + static_cast<s32>(pasted.size());
    }
}

// Each taken key picks an ending, which is carried out once after the switch; returning false
// hands the key to the base class. Size and marked describe the state before the key, so branches
// that change Text must not use them afterwards.
bool CGUIEditBox::processKey(const SEvent& event)
{
    if (!event.KeyInput.PressedDown)
        return false;

    const s32 size = static_cast<s32>(Text.size());
    const bool shift = event.KeyInput.Shift;
    const bool marked = MarkBegin != MarkEnd;
    EKeyEnding ending = EKE_SCROLL;

    if (event.KeyInput.Control) {
        switch (event.KeyInput.Key) {
        case KEY_END:
            // The marks are set from the old cursor position, so the cursor may move only
            // afterwards.
            if (shift)
                setMarks(CursorPos, size);
            else
                setMarks(0, 0);
            CursorPos = size;
            break;
        case KEY_HOME:
            if (shift)
                setMarks(0, CursorPos);
            else
                setMarks(0, 0);
            CursorPos = 0;
            break;
        case KEY_KEY_A:
            setMarks(0, size);
            break;
        case KEY_KEY_C:
            // Masked text is not given to the clipboard, by copying or by cutting.
            if (!PasswordBox && Operator && marked)
                copyMarked();
            break;
        case KEY_KEY_X:
            if (!PasswordBox && Operator && marked) {
                // Copying comes first, while Text and the marks still describe the range that is
                // about to go.
                copyMarked();
                if (IsEnabled) {
                    const s32 from = markStart();
                    Text = without(from, markStop());
                    CursorPos = from;
                    setMarks(0, 0);
                    ending = EKE_CHANGED;
                }
            }
            break;
        case KEY_KEY_V:
            if (IsEnabled && Operator) {
                paste();
                setMarks(0, 0);
                ending = EKE_CHANGED;
            }
            break;
        default:
            return false;
        }
    } else {
        switch (event.KeyInput.Key) {
        case KEY_BACK:
        case KEY_DELETE:
            if (IsEnabled && size > 0) {
                if (marked) {
                    const s32 from = markStart();
                    Text = without(from, markStop());
                    CursorPos = from;
                } else if (event.KeyInput.Key == KEY_BACK) {
                    // At the start of the text the cursor drops to -1 here; clampPositions()
                    // brings it back to 0 at the end.
                    Text = without(CursorPos - 1, CursorPos);
                    --CursorPos;
                } else {
                    Text = without(CursorPos, CursorPos + 1);
                }
                ending = EKE_EDITED;
            }
            break;
        case KEY_RETURN:
            if (MultiLine) {
                inputChar(L'\n');
            } else {
                // The parent may remove this box when it hears the enter.
                grab();
                sendGUIEvent(EGET_EDITBOX_ENTER);
                // The parent may have changed the text while handling the event, so cursor and
                // scrolling are put right before the reference is given up.
                clampPositions();
                calculateScrollPos();
                drop();
                // Returns at once, because drop() may have destroyed this box and the closing
                // steps below would touch its members.
                return true;
            }
            break;
        case KEY_END:
        case KEY_HOME: {
            const s32 p = lineEdge(event.KeyInput.Key == KEY_END);
            // A marking that exists keeps its start and only its moving end goes to p, so repeated
            // shifted keys extend or shrink the same range.
            if (shift)
                setMarks(marked ? MarkBegin : CursorPos, p);
            else
                setMarks(0, 0);
            CursorPos = p;
            ending = EKE_BLINK;
            break;
        }
        case KEY_LEFT:
        case KEY_RIGHT: {
            const s32 step = event.KeyInput.Key == KEY_LEFT ? -1 : 1;
            const bool room = step < 0 ? CursorPos > 0 : CursorPos < size;
            if (shift) {
                if (room) {
                    setMarks(marked ? MarkBegin : CursorPos, CursorPos + step);
                    CursorPos += step;
                }
            } else {
                // Without shift the marks go even at the edge of the text, where the cursor cannot
                // move.
                setMarks(0, 0);
                if (room)
                    CursorPos += step;
            }
            ending = EKE_BLINK;
            break;
        }
        case KEY_UP:
        case KEY_DOWN:
            if (!moveVertically(event.KeyInput.Key == KEY_UP, shift))
                return false;
            break;
        // Left to the base class, so they do not reach inputChar() and put characters into the
        // text.
        case KEY_TAB:
        case KEY_SHIFT:
        case KEY_ESCAPE:
            return false;
        default:
            if (event.KeyInput.Key >= KEY_F1 && event.KeyInput.Key <= KEY_F24)
                return false;
            inputChar(event.KeyInput.Char);
            break;
        }
    }

    switch (ending) {
    case EKE_EDITED:
        BlinkStartTime = os::Timer::getTime();
        setMarks(0, 0);
        breakText();
        break;
    case EKE_CHANGED:
        breakText();
        break;
    case EKE_BLINK:
        BlinkStartTime = os::Timer::getTime();
        break;
    default:
        break;
    }
    // Must follow breakText(), which can shorten Text, and come before calculateScrollPos(), which
    // cuts the text at the cursor.
    clampPositions();
    calculateScrollPos();
    return true;
}

void CGUIEditBox::inputChar(wchar_t c)
{
    if (!IsEnabled)
        return;
    // Keys without a character arrive with 0 and add nothing. A Max of 0 switches the length test
    // off.
    if (c != 0 && (Text.size() < Max || Max == 0)) {
        const bool marked = MarkBegin != MarkEnd;
        const s32 from = marked ? markStart() : CursorPos;
        const s32 to = marked ? markStop() : CursorPos;
        core::stringw s = Text.subString(0, from);
        s += c;
        s += Text.subString(to, static_cast<s32>(Text.size()) - to);
        Text = s;
        // Counted from the start of the replaced range: typing over marks 2 to 5 puts the cursor
        // at 3, wherever it stood before.
        CursorPos = from + 1;
        BlinkStartTime = os::Timer::getTime();
        setMarks(0, 0);
    }
    breakText();
}

void CGUIEditBox::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* options) const
{
    out->addBool("OverrideColorEnabled", OverrideColorEnabled);
    out->addColor("OverrideColor", OverrideColor);
    out->addInt("MaxChars", static_cast<s32>(Max));
    out->addBool("WordWrap", WordWrap);
    out->addBool("MultiLine", MultiLine);
    out->addBool("AutoScroll", AutoScroll);
    out->addBool("PasswordBox", PasswordBox);
    core::stringw passwordChar;
    // Stored as a string of one character, of which deserializeAttributes() reads back the first.
    passwordChar += PasswordChar;
    out->addString("PasswordChar", passwordChar.c_str());
    out->addEnum("HTextAlign", HAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", VAlign, GUIAlignmentNames);
    IGUIEditBox::serializeAttributes(out, options);
}

void CGUIEditBox::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* options)
{
    IGUIEditBox::deserializeAttributes(in, options);
    // setOverrideColor() switches the colour on, so the stored flag has to be applied after it.
    setOverrideColor(in->getAttributeAsColor("OverrideColor"));
    enableOverrideColor(in->getAttributeAsBool("OverrideColorEnabled"));
    setMax(static_cast<u32>(in->getAttributeAsInt("MaxChars")));
    setWordWrap(in->getAttributeAsBool("WordWrap"));
    setMultiLine(in->getAttributeAsBool("MultiLine"));
    setAutoScroll(in->getAttributeAsBool("AutoScroll"));
    const core::stringw passwordChar = in->getAttributeAsStringW("PasswordChar");
    // Comes after the wrap and multi-line settings because a password box turns both off; in the
    // other order the stored values could switch them on again. An empty stored string falls back
    // to an asterisk.
    setPasswordBox(in->getAttributeAsBool("PasswordBox"),
                   passwordChar.size() ? passwordChar[0] : L'*');
    setTextAlignment(
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("HTextAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(
            in->getAttributeAsEnumeration("VTextAlign", GUIAlignmentNames)));
}

} // namespace gui
} // namespace viz
