/*
 * Lets a number be typed into an edit box or stepped by two buttons, and holds it within a range.
 * The edit box text is the only store of the value: getValue parses it and writeValue formats it
 * back, so precision is limited by the decimals shown. setValue writes first, then
 * verifyValueRange reads the text again and corrects it. Clicks and the enter key arrive in
 * OnEvent, which reports them as EGET_SPINBOX_CHANGED. The constructor grabs the three child
 * controls and the destructor drops them.
 */
#include "engine/gui/CGUISpinBox.h"

#include <cfloat>
#include <cmath>
#include <cwchar>

#include "engine/core/fast_atof.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"

namespace viz
{
namespace gui
{

namespace
{

// Button width without a skin.
const s32 DefaultButtonWidth = 16;
// With this limit the longest text has a sign, 39 digits, a point and 32 decimals, 73 characters
// in all, which the format buffer holds with room to spare.
const s32 MostDecimalPlaces = 32;
// Room for any value of a 32-bit float with the most decimal places.
const size_t FormatBufferSize = 128;
// An exponent beyond this gives infinity or zero whatever the digits.
const f64 LargestExponent = 1000.0;

bool isDigit(c8 c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits from p on, without wrapping; p ends after them.
f64 readDigits(const c8*& p, f64 limit = HUGE_VAL)
{
    f64 value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Capping after every digit keeps a long run from growing. With a limit of 1000, "99999"
        // goes 9, 99, 999, 1000, 1000. With the default limit the value may reach infinity, which
        // getValue deals with at its end.
        if (value > limit)
            value = limit;
    }
    return value;
}

} // namespace

CGUISpinBox::CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent,
                         s32 id, const core::rect<s32>& rectangle)
    : IGUISpinBox(environment, parent, id, rectangle), EditBox(nullptr), ButtonSpinUp(nullptr),
      ButtonSpinDown(nullptr), StepSize(1.f), RangeMin(-FLT_MAX), RangeMax(FLT_MAX),
      FormatString(L"%f"), DecimalPlaces(-1)
{
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    const s32 bw = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : DefaultButtonWidth;
    IGUISpriteBank* bank = skin ? skin->getSpriteBank() : nullptr;
    const s32 w = rectangle.getWidth();
    const s32 h = rectangle.getHeight();

    // The halves leave a pixel between them: at a height of 20 the upper button covers 0 to 10 and
    // the lower one 11 to 20. Aligning the inner edges to the centre keeps the split when the box
    // is resized.
    ButtonSpinDown = Environment->addButton(core::rect<s32>(w - bw, h / 2 + 1, w, h), this);
    if (ButtonSpinDown)
        ButtonSpinDown->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_CENTER,
                                          EGUIA_LOWERRIGHT);
    ButtonSpinUp = Environment->addButton(core::rect<s32>(w - bw, 0, w, h / 2), this);
    if (ButtonSpinUp)
        ButtonSpinUp->setEdgeAlignments(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                        EGUIA_CENTER);

    IGUIButton* buttons[] = {ButtonSpinDown, ButtonSpinUp};
    const EGUI_DEFAULT_ICON icons[] = {EGDI_SMALL_CURSOR_DOWN, EGDI_SMALL_CURSOR_UP};
    const wchar_t* labels[] = {L"-", L"+"};
    for (int i = 0; i < 2; ++i) {
        IGUIButton* b = buttons[i];
        if (!b)
            continue;
        // The pointers are compared in OnEvent and dropped in the destructor, so each button needs
        // a reference of its own here.
        b->grab();
        b->setSubElement(true);
        b->setTabStop(false);
        // Icons need the skin's sprite bank; without one the buttons carry plain text signs.
        if (bank) {
            b->setSpriteBank(bank);
            const s32 icon = static_cast<s32>(skin->getIcon(icons[i]));
            const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
            b->setSprite(EGBS_BUTTON_UP, icon, color, false);
            b->setSprite(EGBS_BUTTON_DOWN, icon, color, false);
        } else {
            b->setText(labels[i]);
        }
    }

    // Ends one pixel before the buttons: with a width of 100 and buttons of 14 it spans 0 to 85.
    // The initial text goes in as given, neither parsed nor clamped.
    EditBox = Environment->addEditBox(text, core::rect<s32>(0, 0, w - bw - 1, h), true, this, -1);
    if (EditBox) {
        EditBox->grab();
        EditBox->setSubElement(true);
        EditBox->setEdgeAlignments(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT,
                                   EGUIA_LOWERRIGHT);
    }
}

CGUISpinBox::~CGUISpinBox()
{
    if (ButtonSpinUp)
        ButtonSpinUp->drop();
    if (ButtonSpinDown)
        ButtonSpinDown->drop();
    if (EditBox)
        EditBox->drop();
}

void CGUISpinBox::setRange(f32 min, f32 max)
{
    // Bounds the wrong way round would clamp back and forth without end.
    if (min > max) {
        const f32 swap = min;
        min = max;
        max = swap;
    }
    RangeMin = min;
    RangeMax = max;
    // Applies the new bounds to the present value at once; no change event is sent from here.
    verifyValueRange();
}

void CGUISpinBox::verifyValueRange()
{
    // The bound is written without reading it back: its text may read as a
    // value just outside the range again.
    const f32 val = getValue();
    // A value within the range leaves the text alone, so a typed "5" is not rewritten as
    // "5.000000".
    if (val < RangeMin)
        writeValue(RangeMin);
    else if (val > RangeMax)
        writeValue(RangeMax);
}

void CGUISpinBox::writeValue(f32 val)
{
    if (!EditBox)
        return;
    wchar_t buffer[FormatBufferSize];
    // A negative result means the formatting failed. The text is then emptied, which getValue
    // reads as 0.
    if (std::swprintf(buffer, FormatBufferSize, FormatString.c_str(), static_cast<f64>(val)) < 0)
        buffer[0] = 0;
    EditBox->setText(buffer);
}

void CGUISpinBox::setValue(f32 val)
{
    // Writing has to come first, as the check reads the edit box. With a range of 0 to 10, a value
    // of 12 is written, read back as 12 and replaced by 10.
    writeValue(val);
    verifyValueRange();
}

f32 CGUISpinBox::getValue() const
{
    const wchar_t* text = EditBox ? EditBox->getText() : nullptr;
    if (!text)
        return 0.f;
    const core::stringc narrow(text);
    const c8* p = narrow.c_str();

    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Parsing stops at the first character that does not fit, without an error: "12abc" gives 12,
    // and empty text or "abc" gives 0.
    f64 value = readDigits(p);
    if (*p == '.') {
        ++p;
        f64 fraction = 0;
        u32 digits = 0;
        for (; isDigit(*p); ++p) {
            // Digits past the fifteenth are below what a float holds.
            if (digits < 15) {
                fraction = fraction * 10 + (*p - '0');
                ++digits;
            }
        }
        // The table turns the kept digits into a fraction by their count. For "2.50" the fraction
        // is 50 with 2 digits, so 50 hundredths are added to 2.
        value += fraction * core::fast_atof_table[digits];
        if (*p == 'e') {
            ++p;
            const bool negativeExponent = *p == '-';
            if (negativeExponent)
                ++p;
            const f64 exponent = readDigits(p, LargestExponent);
            // A large exponent makes the power infinite, and zero times infinity would be NaN;
            // zero is therefore left as it is.
            if (value != 0)
                value *= std::pow(10.0, negativeExponent ? -exponent : exponent);
        }
    }
    if (negative)
        value = -value;
    // NaN can still arise when hundreds of digits reach infinity and a large negative exponent
    // multiplies them by zero.
    if (std::isnan(value))
        return 0.f;
    // Clamped before the cast, because a double beyond the float range has no defined conversion.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<f32>(value);
}

void CGUISpinBox::setDecimalPlaces(s32 places)
{
    if (places < -1)
        places = -1;
    if (places > MostDecimalPlaces)
        places = MostDecimalPlaces;
    DecimalPlaces = places;
    // -1 selects plain "%f", which prints six decimals; 3 builds "%.3f".
    if (places == -1) {
        FormatString = L"%f";
    } else {
        FormatString = L"%.";
        FormatString += places;
        FormatString += L"f";
    }
    // Rewrites the text in the new format, and digits lost here do not return: 1.26 at one place
    // becomes "1.3", and going on to three places gives "1.300".
    setValue(getValue());
}

void CGUISpinBox::setText(const wchar_t* text)
{
    if (EditBox)
        EditBox->setText(text);
    // Brings free text into the number format: with the default format "7abc" becomes "7.000000".
    setValue(getValue());
    verifyValueRange();
}

const wchar_t* CGUISpinBox::getText() const
{
    return EditBox ? EditBox->getText() : IGUIElement::getText();
}

bool CGUISpinBox::OnEvent(const SEvent& event)
{
    if (IsEnabled && event.EventType == EET_GUI_EVENT) {
        bool changed = false;
        const IGUIElement* caller = event.GUIEvent.Caller;
        if (event.GUIEvent.EventType == EGET_BUTTON_CLICKED) {
            if (caller && caller == ButtonSpinUp) {
                // Goes through setValue, so the step is clamped. At a bound the value stays put,
                // yet the change event is still sent.
                setValue(getValue() + StepSize);
                changed = true;
            } else if (caller && caller == ButtonSpinDown) {
                setValue(getValue() - StepSize);
                changed = true;
            }
        } else if (event.GUIEvent.EventType == EGET_EDITBOX_ENTER && caller && caller == EditBox) {
            // Enter only pulls the typed value into the range; text already within it keeps the
            // form the user gave it.
            verifyValueRange();
            changed = true;
        }
        if (changed) {
            sendGUIEvent(EGET_SPINBOX_CHANGED);
            return true;
        }
    }
    return IGUIElement::OnEvent(event);
}

void CGUISpinBox::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* options) const
{
    IGUISpinBox::serializeAttributes(out, options);
    out->addFloat("Min", RangeMin);
    out->addFloat("Max", RangeMax);
    out->addFloat("Step", StepSize);
    out->addInt("DecimalPlaces", DecimalPlaces);
}

void CGUISpinBox::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* options)
{
    IGUISpinBox::deserializeAttributes(in, options);
    const f32 min = in->getAttributeAsFloat("Min");
    // setRange puts swapped bounds in order, so the stored pair may come either way round.
    setRange(min, in->getAttributeAsFloat("Max"));
    setStepSize(in->getAttributeAsFloat("Step"));
    // Comes last so that the value, already clamped to the loaded range, is shown in the loaded
    // format.
    setDecimalPlaces(in->getAttributeAsInt("DecimalPlaces"));
}

} // namespace gui
} // namespace viz
