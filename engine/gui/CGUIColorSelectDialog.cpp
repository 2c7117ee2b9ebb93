/*
 * Builds a colour dialog from a ring picture and one row of label, edit box and scroll bar per
 * Template entry, then keeps the rows working. The constructor stores the rows in Battery in
 * Template order, and OnEvent relies on the equal indices to copy a moved scroll bar's value into
 * its edit box. The ring is computed by buildColorRing and registered with the driver under a
 * fixed name, so later dialogs can find it there. Frame supplies the buttons and the mouse
 * handling, and a click on one of its buttons ends in CGUIDialogFrame::answer.
 */
#include "engine/gui/CGUIColorSelectDialog.h"

#include <cmath>

#include "engine/core/vizMath.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIImage.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/video/CImage.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

const s32 Height = 300;

// One row of controls. X and Y place the label within the dialog and the other parts are offset
// from it; a null Unit means no unit text.
struct SRowTemplate
{
    const wchar_t* Label;
    const wchar_t* Initial;
    const wchar_t* Unit;
    s32 X, Y;
    // Range of the value. The scroll bar itself runs from 0 to Upper - Lower, and OnEvent adds
    // Lower back for the edit box.
    s32 Lower, Upper;
};

// The order is shared with Battery, so a row added here takes the same index there.
const SRowTemplate Template[] = {
    {L"A:", L"0", nullptr, 20, 165, 0, 255},    {L"R:", L"0", nullptr, 20, 205, 0, 255},
    {L"G:", L"0", nullptr, 20, 230, 0, 255},    {L"B:", L"0", nullptr, 20, 255, 0, 255},
    {L"H:", L"0", L"\u00b0", 180, 205, 0, 360}, {L"S:", L"0", L"%", 180, 230, 0, 100},
    {L"L:", L"0", L"%", 180, 255, 0, 100},
};

const f32 Pi = 3.1415927f;
const f32 PiThird = 1.0471976f;
const f32 TwoPiThirds = 2.0943952f;
const f32 FourPiThirds = 4.1887903f;
const f32 TwoPi = 6.2831855f;
const f32 HalfPi = 1.5707964f;

// One channel of the hue circle: rising, full, falling and off by sixths.
u32 hueChannel(f32 t)
{
    // Brings the angle into one turn. The ring passes about -210 to 390 degrees, so a single step
    // is enough.
    while (t > TwoPi)
        t -= TwoPi;
    while (t < 0)
        t += TwoPi;
    // Stays 0 for the last third of the circle. At 30 degrees the rising edge gives 127, at 120
    // the value is 255, and at 210 the falling edge is back at 127.
    f32 v = 0.f;
    if (t < PiThird)
        v = t / PiThird * 255.f;
    else if (t < Pi)
        v = 255.f;
    else if (t < FourPiThirds)
        v = (FourPiThirds - t) / PiThird * 255.f;
    return static_cast<u32>(v) & 0xff;
}

} // namespace

CGUIColorSelectDialog::CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment,
                                             IGUIElement* parent, s32 id)
    : IGUIColorSelectDialog(environment, parent, id, CGUIDialogFrame::centredIn(parent, Height)),
      ColorRing(nullptr), ColorRingTexture(nullptr)
{
    Text = title;
    Frame.addButtons(Environment, this);

    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (driver) {
        // A ring built by an earlier dialog is reused by its name; it is computed only when the
        // driver has none.
        ColorRingTexture = driver->getTexture("#colorring");
        if (!ColorRingTexture)
            buildColorRing(core::dimension2d<s32>(128, 128), 1);
    }
    ColorRing = Environment->addImage(ColorRingTexture, core::position2d<s32>(20, 20), true, this);
    // The extra reference keeps the pointer valid until the destructor drops it, even if the child
    // is removed earlier.
    if (ColorRing) {
        ColorRing->setSubElement(true);
        ColorRing->grab();
    }

    // A row at x 20 has its label at 20 to 35, edit box at 35 to 70, unit at 72 to 87 and scroll
    // bar at 90 to 150.
    for (const SRowTemplate& row : Template) {
        const s32 x = row.X;
        const s32 y = row.Y;
        IGUIElement* label = Environment->addStaticText(
            row.Label, core::rect<s32>(x, y, x + 15, y + 20), false, false, this);
        if (label)
            label->setSubElement(true);
        if (row.Unit) {
            IGUIElement* unit = Environment->addStaticText(
                row.Unit, core::rect<s32>(x + 52, y, x + 67, y + 20), false, false, this);
            if (unit)
                unit->setSubElement(true);
        }
        SBatteryItem item;
        item.Edit = Environment->addEditBox(row.Initial, core::rect<s32>(x + 15, y, x + 50, y + 20),
                                            true, this);
        if (item.Edit) {
            item.Edit->setSubElement(true);
            item.Edit->grab();
        }
        item.Scrollbar =
            Environment->addScrollBar(true, core::rect<s32>(x + 70, y + 4, x + 130, y + 16), this);
        if (item.Scrollbar) {
            item.Scrollbar->grab();
            item.Scrollbar->setSubElement(true);
            item.Scrollbar->setMax(row.Upper - row.Lower);
            item.Scrollbar->setSmallStep(1);
        }
        // Stored even if a control could not be made, so the indices stay in step with Template.
        // Users of Battery therefore test both pointers for null.
        Battery.push_back(item);
    }

    // The frame's buttons were made before the rows, so they are raised last to lie on top of
    // them.
    bringToFront(Frame.CancelButton);
    bringToFront(Frame.OKButton);
}

// Drops just what the constructor grabbed; ColorRingTexture was not grabbed here and is left
// alone.
CGUIColorSelectDialog::~CGUIColorSelectDialog()
{
    for (u32 i = 0; i < Battery.size(); ++i) {
        if (Battery[i].Edit)
            Battery[i].Edit->drop();
        if (Battery[i].Scrollbar)
            Battery[i].Scrollbar->drop();
    }
    if (ColorRing)
        ColorRing->drop();
}

// Draws the ring at dim times supersample, filters it down if the factor is above 1, and registers
// the result as a texture. Without a driver, or with a size or factor below 1, it returns and
// ColorRingTexture stays as it was.
void CGUIColorSelectDialog::buildColorRing(const core::dimension2d<s32>& dim, s32 supersample)
{
    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (!driver || dim.Width <= 0 || dim.Height <= 0 || supersample < 1)
        return;
    const core::dimension2d<s32> size(core::s64_to_s32(static_cast<s64>(dim.Width) * supersample),
                                      core::s64_to_s32(static_cast<s64>(dim.Height) * supersample));
    video::CImage* image = new video::CImage(video::ECF_A8R8G8B8, size);
    // Alpha 0 makes everything outside the ring transparent.
    image->fill(video::SColor(0, 128, 128, 128));

    u8* data = static_cast<u8*>(image->lock());
    const u32 pitch = image->getPitch();
    // A width of 128 gives centre 64 and radius 60, so the drawn pixels lie between 5 and 123,
    // clear of the image's edges. With a radius of 0 or less no pixel is written.
    const s32 radius = size.Width / 2 - 4;
    const s32 centre = size.Width / 2;
    const f32 r = static_cast<f32>(radius);
    // A failed lock leaves data null, and the loop then ends before the first write.
    for (s32 y = -radius; data && y <= radius; ++y) {
        const s32 row = centre + y;
        // The ring is laid out by the width: rows the image lacks are skipped.
        if (row < 0 || row >= size.Height)
            continue;
        u32* pixels = reinterpret_cast<u32*>(data + static_cast<size_t>(row) * pitch);
        for (s32 x = -radius; x <= radius; ++x) {
            if (static_cast<s64>(x) * x + static_cast<s64>(y) * y >=
                static_cast<s64>(radius) * radius)
                continue;
            const f32 d = std::sqrt(static_cast<f32>(x * x + y * y));
            const f32 n = d / r;
            // Leaves the inner half of the disc empty. It also skips the centre pixel, where d is
            // 0 and the division below would have no valid result.
            if (n < 0.5f)
                continue;
            // acos covers only half a turn, so the lower half is mirrored to get the full circle.
            // The angle is 0 at the left, a quarter turn at the top and half a turn at the right.
            f32 a = std::acos(static_cast<f32>(-x) / d);
            if (y > 0)
                a = TwoPi - a;
            // Moves the zero point to the top, with angles growing clockwise.
            const f32 h = a - HalfPi;
            u32 alpha = 255;
            // Fades both rims over a twentieth of the radius; 5100 is 255 / 0.05. On the inner rim
            // n = 0.52 gives an alpha of about 102, on the outer rim n = 0.975 gives about 128.
            if (n <= 0.55f)
                alpha = static_cast<u32>((n - 0.5f) * 5100.f);
            if (n >= 0.95f)
                alpha = 255 - static_cast<u32>((n - 0.95f) * 5100.f);
            // The three channels are the same curve a third of a turn apart. At the top, h = 0
            // gives red 255 with green and blue 0; at the right, 90 degrees gives red about 127,
            // green 255 and blue 0.
            const video::SColor color(alpha & 0xff, hueChannel(h + TwoPiThirds), hueChannel(h),
                                      hueChannel(h - TwoPiThirds));
            pixels[centre + x] = color.color;
        }
    }
    image->unlock();

    if (supersample > 1) {
        video::CImage* scaled = new video::CImage(video::ECF_A8R8G8B8, dim);
        image->copyToScalingBoxFilter(scaled, 0);
        image->drop();
        image = scaled;
    }

    // Mipmaps are switched off for this one texture, and the saved setting is put back so that
    // later textures are not affected.
    const bool mipmaps = driver->getOption(video::EVDO_TEXTURE_MIPMAPS);
    driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
    ColorRingTexture = driver->addTexture("#colorring", image);
    image->drop();
    driver->setOption(video::EVDO_TEXTURE_MIPMAPS, mipmaps);
}

bool CGUIColorSelectDialog::OnEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_GUI_EVENT: {
        const IGUIElement* caller = event.GUIEvent.Caller;
        switch (event.GUIEvent.EventType) {
        case EGET_BUTTON_CLICKED:
            // The test for a null caller matters because a frame button may be null too, and the
            // two would compare equal.
            if (caller && (caller == Frame.CloseButton || caller == Frame.CancelButton))
                return CGUIDialogFrame::answer(this, EGET_FILE_CHOOSE_DIALOG_CANCELLED);
            if (caller && caller == Frame.OKButton)
                return CGUIDialogFrame::answer(this, EGET_FILE_SELECTED);
            break;
        case EGET_SCROLL_BAR_CHANGED:
            for (u32 i = 0; i < Battery.size(); ++i) {
                if (caller && Battery[i].Scrollbar == caller && Battery[i].Edit) {
                    // Turns the bar's zero-based position into the row's value: position 40 with
                    // Lower 0 shows 40. The sum is made in 64 bits and clamped.
                    const core::stringw value(static_cast<s32>(core::s64_to_s32(
                        static_cast<s64>(Battery[i].Scrollbar->getPos()) + Template[i].Lower)));
                    Battery[i].Edit->setText(value.c_str());
                }
            }
            // Used up here whether or not a row matched, so scroll bar changes do not travel on to
            // the parent.
            return true;
        case EGET_ELEMENT_FOCUS_LOST:
            // Ends a drag in progress, since the button release may no longer arrive here. The
            // event still goes on to the base class.
            Frame.stopDrag();
            break;
        default:
            break;
        }
        break;
    }

    case EET_MOUSE_INPUT_EVENT:
        if (Frame.onMouse(this, event, true))
            return true;
        break;

    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIColorSelectDialog::draw()
{
    if (!IsVisible)
        return;
    // The frame is painted first so that the child controls appear on top of it.
    CGUIDialogFrame::draw(this);
    IGUIElement::draw();
}

} // namespace gui
} // namespace viz
