/*
 * Draws a text label, either as one line or as lines wrapped to the label's width. The wrapped
 * lines are kept in BrokenText, which breakText rebuilds from Text, the active font and the width.
 * The setters for text, font and word wrap call it, and so does a change of position. While
 * drawing, a font other than the one last used for wrapping also triggers it. Height and width
 * queries read the same stored lines, so anything new that affects wrapping must call breakText
 * too.
 */
#include "engine/gui/CGUIStaticText.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

s32 widthOf(IGUIFont* font, const core::stringw& text)
{
    return font->getDimension(text.c_str()).Width;
}

// The height of one line: the letter "A" and the font's line spacing.
s32 lineHeightOf(IGUIFont* font)
{
    return core::s64_to_s32(static_cast<s64>(font->getDimension(L"A").Height) +
                            font->getKerningHeight());
}

} // namespace

CGUIStaticText::CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment,
                               IGUIElement* parent, s32 id, const core::rect<s32>& rectangle,
                               bool background)
    : IGUIStaticText(environment, parent, id, rectangle), OverrideFont(nullptr), Border(border),
      HAlign(EGUIA_UPPERLEFT), VAlign(EGUIA_UPPERLEFT), OverrideColorEnabled(false),
      WordWrap(false), Background(background), OverrideColor(101, 255, 255, 255),
      BGColor(101, 210, 210, 210), LastBreakFont(nullptr)
{
    // Word wrap starts off, so no lines have to be broken yet.
    Text = text;
    if (Environment && Environment->getSkin())
        BGColor = Environment->getSkin()->getColor(EGDC_3D_FACE);
}

CGUIStaticText::~CGUIStaticText()
{
    if (OverrideFont)
        OverrideFont->drop();
}

// Looked up anew on each call, so a change of the skin's font takes effect without notice. The
// caller gets no reference of its own.
IGUIFont* CGUIStaticText::activeFont() const
{
    if (OverrideFont)
        return OverrideFont;
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    return skin ? skin->getFont() : nullptr;
}

void CGUIStaticText::draw()
{
    if (!isVisible())
        return;
    IGUISkin* skin = Environment->getSkin();
    if (!skin)
        return;
    video::IVideoDriver* driver = Environment->getVideoDriver();

    core::rect<s32> frame = AbsoluteRect;
    if (Background && driver)
        driver->draw2DRectangle(BGColor, frame, &AbsoluteClippingRect);
    if (Border) {
        skin->draw3DSunkenPane(this, video::SColor(0, 0, 0, 0), true, false, frame,
                               &AbsoluteClippingRect);
        frame.UpperLeftCorner.X =
            addSat(frame.UpperLeftCorner.X, skin->getSize(EGDS_TEXT_DISTANCE_X));
    }

    IGUIFont* font = activeFont();
    if (Text.size() && font) {
        const video::SColor color =
            OverrideColorEnabled ? OverrideColor
                                 : skin->getColor(isEnabled() ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT);
        // Centring is left to the font through its two flags. Right and bottom alignment move the
        // upper left corner instead: text 60 wide against a right edge of 200 starts at 140.
        if (!WordWrap) {
            core::rect<s32> r = frame;
            if (VAlign == EGUIA_LOWERRIGHT)
                r.UpperLeftCorner.Y = addSat(r.LowerRightCorner.Y, -s64(lineHeightOf(font)));
            if (HAlign == EGUIA_LOWERRIGHT)
                r.UpperLeftCorner.X = addSat(r.LowerRightCorner.X, -s64(widthOf(font, Text)));
            font->draw(Text.c_str(), r, color, HAlign == EGUIA_CENTER, VAlign == EGUIA_CENTER,
                       &AbsoluteClippingRect);
        } else {
            // The skin's font can change without any call to this label, and the stored lines were
            // measured with the old one.
            if (LastBreakFont != font)
                breakText();
            const s32 lineHeight = lineHeightOf(font);
            const s32 tracking = font->getTracking();
            const s32 lines = static_cast<s32>(BrokenText.size());
            // Tracking counts only between lines: three lines of 12 with tracking 2 make 40.
            // Centred in a frame from 0 to 100, the block starts at 50 - 20 = 30.
            const s32 block = lines * lineHeight + (lines - 1) * tracking;
            core::rect<s32> r = frame;
            if (VAlign == EGUIA_CENTER)
                r.UpperLeftCorner.Y = (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2 - block / 2;
            else if (VAlign == EGUIA_LOWERRIGHT)
                r.UpperLeftCorner.Y = r.LowerRightCorner.Y - block;
            for (u32 i = 0; i < BrokenText.size(); ++i) {
                // Each line has its own width, so the left edge is worked out again from the right
                // one.
                if (HAlign == EGUIA_LOWERRIGHT)
                    r.UpperLeftCorner.X = frame.LowerRightCorner.X - widthOf(font, BrokenText[i]);
                font->draw(BrokenText[i].c_str(), r, color, HAlign == EGUIA_CENTER, false,
                           &AbsoluteClippingRect);
                r.UpperLeftCorner.Y += lineHeight + tracking;
                r.LowerRightCorner.Y += lineHeight + tracking;
            }
        }
    }

    // Reached without text or font too; only a hidden label or a missing skin skips it.
    IGUIElement::draw();
}

void CGUIStaticText::setText(const wchar_t* text)
{
    Text = text;
    breakText();
}

void CGUIStaticText::updateAbsolutePosition()
{
    // The base class goes first, so that the wrap measures the rectangle it has settled.
    IGUIElement::updateAbsolutePosition();
    breakText();
}

// The same font again returns early and saves a new wrap. Null goes back to the skin's font.
void CGUIStaticText::setOverrideFont(IGUIFont* font)
{
    if (OverrideFont == font)
        return;
    hold(OverrideFont, font);
    breakText();
}

// Setting a colour also switches it on; enableOverrideColor(false) switches it off and keeps the
// colour.
void CGUIStaticText::setOverrideColor(video::SColor color)
{
    OverrideColor = color;
    OverrideColorEnabled = true;
}

void CGUIStaticText::setBackgroundColor(video::SColor color)
{
    BGColor = color;
    Background = true;
}

// Alignment does not move the breaks, so no new wrap is needed; draw places the stored lines.
void CGUIStaticText::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    HAlign = horizontal;
    VAlign = vertical;
}

// Switching wrap off leaves the old lines in BrokenText, so code that reads them tests WordWrap
// first.
void CGUIStaticText::setWordWrap(bool enable)
{
    WordWrap = enable;
    breakText();
}

// Fills lines greedily. "line" holds what is accepted, "gap" the spaces or hyphens after it, and
// "word" the letters still being collected. A word is measured once a space, hyphen, break or the
// end of the text closes it.
void CGUIStaticText::breakText()
{
    if (!WordWrap || !Environment || !Environment->getSkin())
        return;
    BrokenText.clear();
    IGUIFont* font = activeFont();
    if (!font)
        return;
    LastBreakFont = font;

    // Six pixels stay free: a width of 100 leaves 94, and a line must measure less than that.
    const s64 available = static_cast<s64>(clampedWidth(RelativeRect)) - 6;
    core::stringw line;
    core::stringw word;
    core::stringw gap;
    s64 lineWidth = 0;
    u32 size = Text.size();
    for (u32 i = 0; i < size; ++i) {
        wchar_t c = Text[i];
        bool lineBreak = false;
        // This shortens Text itself, so the local size has to shrink with it.
        if (c == L'\r' && i + 1 < size && Text[i + 1] == L'\n') {
            // The pair counts as one break.
            Text.erase(i + 1);
            --size;
        }
        if (c == L'\r' || c == L'\n') {
            lineBreak = true;
            c = L' ';
        }
        const bool last = i + 1 == size;
        if (c != L' ' && c != L'-' && !lineBreak && !last) {
            word.append(c);
            continue;
        }

        if (word.size() || last) {
            const s64 gapWidth = widthOf(font, gap);
            s64 wordWidth = widthOf(font, word);
            // The last character never enters "word". It is measured here with the word it ends
            // and reaches the line through "gap" after the loop.
            if (last) {
                const wchar_t one[2] = {c, 0};
                wordWidth += font->getDimension(one).Width;
            }
            // With 100 available, a line of 50, a gap of 5 and a word of 50 come to 105, so the
            // word opens a new line of width 50. Words are never split; one that is too wide gets
            // a line to itself.
            lineWidth += gapWidth + wordWidth;
            if (lineWidth < available) {
                line.append(gap);
                line.append(word);
            } else {
                // A single hyphen stays with the line it ends; other gaps go.
                if (gap.size() == 1 && gap[0] == L'-')
                    line.append(gap);
                BrokenText.push_back(line);
                line = word;
                lineWidth = wordWidth;
            }
            word = L"";
            gap = L"";
        }
        gap.append(c);
        // A forced break ends the line whatever its width, and the break itself stays on as a
        // trailing space.
        if (lineBreak) {
            line.append(gap);
            line.append(word);
            BrokenText.push_back(line);
            line = L"";
            word = L"";
            gap = L"";
            lineWidth = 0;
        }
    }
    // The rest is stored even when empty, so empty text still gives one line.
    line.append(gap);
    line.append(word);
    BrokenText.push_back(line);
}

// Without word wrap this is the height of one line, whatever the text holds.
s32 CGUIStaticText::getTextHeight() const
{
    if (!Environment || !Environment->getSkin())
        return 0;
    IGUIFont* font = activeFont();
    if (!font)
        return 0;
    const s64 height = lineHeightOf(font);
    return WordWrap ? core::s64_to_s32(height * static_cast<s64>(BrokenText.size()))
                    : static_cast<s32>(height);
}

// The wrapped width is that of the widest stored line, or 0 when there are none.
s32 CGUIStaticText::getTextWidth() const
{
    IGUIFont* font = activeFont();
    if (!font)
        return 0;
    if (!WordWrap)
        return widthOf(font, Text);
    s32 widest = 0;
    for (u32 i = 0; i < BrokenText.size(); ++i) {
        const s32 w = widthOf(font, BrokenText[i]);
        if (w > widest)
            widest = w;
    }
    return widest;
}

void CGUIStaticText::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    IGUIStaticText::serializeAttributes(out, options);
    out->addBool("Border", Border);
    out->addBool("OverrideColorEnabled", OverrideColorEnabled);
    out->addBool("WordWrap", WordWrap);
    out->addBool("Background", Background);
    out->addColor("OverrideColor", OverrideColor);
    out->addEnum("HTextAlign", HAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", VAlign, GUIAlignmentNames);
}

void CGUIStaticText::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    IGUIStaticText::deserializeAttributes(in, options);
    Border = in->getAttributeAsBool("Border");
    // Assigned directly, because setOverrideColor would switch the colour on; the stored flag
    // decides that next.
    OverrideColor = in->getAttributeAsColor("OverrideColor");
    enableOverrideColor(in->getAttributeAsBool("OverrideColorEnabled"));
    // Wraps again, so it has to follow the base class's read.
    setWordWrap(in->getAttributeAsBool("WordWrap"));
    Background = in->getAttributeAsBool("Background");
    setTextAlignment(
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("HTextAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(
            in->getAttributeAsEnumeration("VTextAlign", GUIAlignmentNames)));
}

} // namespace gui
} // namespace viz
