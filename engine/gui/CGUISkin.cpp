/*
 * Paints GUI panes, frames, title bars and tabs as stacked filled or graded rectangles, using
 * tables of colours, sizes, texts and icon numbers. The constructor fills the tables by skin type;
 * setters and deserializeAttributes overwrite entries, and the draw methods look them up at each
 * call. Most shapes are built back to front: a large rectangle first, then smaller ones that leave
 * a thin line of it showing. The public draw3D methods return early without a driver, so the
 * private helpers use it unchecked. Fonts and the sprite bank are counted references, while the
 * driver is merely borrowed and has to outlive the drawing.
 */
#include "engine/gui/CGUISkin.h"

#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/IAttributes.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

// Default colours as alpha, red, green, blue: the classic kinds, then the others.
const u8 ClassicColors[EGDC_COUNT][4] = {
    {101, 50, 50, 50},    {101, 130, 130, 130}, {101, 210, 210, 210}, {101, 255, 255, 255},
    {101, 210, 210, 210}, {101, 115, 14, 16},   {200, 255, 255, 255}, {101, 100, 100, 100},
    {240, 10, 10, 10},    {240, 130, 130, 130}, {101, 107, 36, 8},    {240, 255, 255, 255},
    {101, 165, 165, 165}, {101, 210, 210, 210}, {200, 0, 0, 0},       {200, 225, 255, 255},
    {101, 230, 230, 230}, {101, 255, 255, 255}, {200, 10, 10, 10},    {200, 255, 255, 255},
    {200, 107, 36, 8}};

// Starts any type that isClassic turns down, not just EGST_BURNING_SKIN. The rows must stay in the
// order of EGUI_DEFAULT_COLOR, since the constructor copies them by index.
const u8 BurningColors[EGDC_COUNT][4] = {
    {96, 130, 121, 118},  {80, 241, 232, 228},  {192, 217, 210, 203}, {64, 220, 204, 199},
    {128, 58, 49, 46},    {128, 64, 64, 64},    {240, 208, 208, 208}, {192, 100, 100, 100},
    {208, 22, 22, 22},    {60, 20, 20, 20},     {108, 96, 96, 96},    {208, 224, 224, 224},
    {240, 165, 165, 165}, {240, 210, 210, 210}, {240, 51, 32, 15},    {192, 217, 210, 203},
    {240, 224, 224, 224}, {240, 240, 240, 240}, {208, 22, 22, 22},    {208, 22, 22, 22},
    {208, 96, 96, 96}};

// Also read by sizeOf when there is no skin, so a change here reaches elements that lay themselves
// out without one.
const s32 ClassicSizes[EGDS_COUNT] = {14, 30, 15, 18, 500, 200, 80, 30, 2, 0};
// Differs from the classic sizes in three entries: 48 instead of 30, 3 instead of 2, and 2 instead
// of 0.
const s32 BurningSizes[EGDS_COUNT] = {14, 48, 15, 18, 500, 200, 80, 30, 3, 2};

// Entry 0 doubles as the answer for an index out of range, both in getDefaultText and in textOf.
const wchar_t* const DefaultTexts[EGDT_COUNT] = {L"OK",    L"Cancel",   L"Yes",      L"No",
                                                 L"Close", L"Maximize", L"Minimize", L"Restore"};

// Sprite numbers that drawIcon hands to the sprite bank, so they fit only a bank laid out to
// match. Two icons share sprite 232; setIcon can still part them, as each has its own entry.
const u32 DefaultIcons[EGDI_COUNT] = {225, 226, 227, 228, 242, 229, 230, 231, 232, 232, 233, 234,
                                      235, 236, 237, 238, 239, 240, 241, 243, 244, 245, 246};

// Targets for mix when a colour is lightened or darkened. Their alpha is 255 and mix blends alpha
// too, so a tinted colour also becomes more opaque.
const video::SColor OpaqueWhite(255, 255, 255, 255);
const video::SColor OpaqueBlack(255, 0, 0, 0);

// Decides which default tables a type starts from. It is separate from UseGradient: the metallic
// skin takes the classic tables but shades its panes.
bool isClassic(EGUI_SKIN_TYPE type)
{
    return type == EGST_WINDOWS_CLASSIC || type == EGST_WINDOWS_METALLIC;
}

u32 mixChannel(u32 a, u32 b, f32 t)
{
    // Worked out in floating point because b may be smaller than a, and the unsigned difference
    // would wrap. With a 10, b 15 and t 0.5 the sum is 12.5 and the result 12.
    const f32 v = static_cast<f32>(a) + (static_cast<f32>(b) - static_cast<f32>(a)) * t;
    // Written as a negated test so that NaN also ends up here; converting NaN or a negative value
    // to u32 would be undefined.
    if (!(v > 0.f))
        return 0;
    return v >= 255.f ? 255 : static_cast<u32>(v);
}

core::rect<s32> rectOf(s32 x1, s32 y1, s32 x2, s32 y2)
{
    return core::rect<s32>(x1, y1, x2, y2);
}

} // namespace

CGUISkin::CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver)
    : SpriteBank(nullptr), Driver(driver),
      UseGradient(type == EGST_WINDOWS_METALLIC || type == EGST_BURNING_SKIN), Type(type)
{
    // Points at rows of four channels, so that one loop can copy from either table.
    const u8(*colors)[4] = isClassic(type) ? ClassicColors : BurningColors;
    for (u32 i = 0; i < EGDC_COUNT; ++i)
        Colors[i] = video::SColor(colors[i][0], colors[i][1], colors[i][2], colors[i][3]);
    const s32* sizes = isClassic(type) ? ClassicSizes : BurningSizes;
    for (u32 i = 0; i < EGDS_COUNT; ++i)
        Sizes[i] = sizes[i];
    for (u32 i = 0; i < EGDT_COUNT; ++i)
        Texts[i] = DefaultTexts[i];
    for (u32 i = 0; i < EGDI_COUNT; ++i)
        Icons[i] = DefaultIcons[i];
    // An empty slot must be null: setFont and the destructor drop whatever else they find there,
    // and getFont takes null as the sign to fall back.
    for (u32 i = 0; i < EGDF_COUNT; ++i)
        Fonts[i] = nullptr;
}

CGUISkin::~CGUISkin()
{
    // Gives back one reference per filled slot. A font set in two slots was grabbed twice and is
    // therefore dropped twice.
    for (u32 i = 0; i < EGDF_COUNT; ++i)
        if (Fonts[i])
            Fonts[i]->drop();
    if (SpriteBank)
        SpriteBank->drop();
}

video::SColor CGUISkin::getColor(EGUI_DEFAULT_COLOR color) const
{
    // An index out of range gives a colour with alpha 0, and the array is not touched.
    return color >= 0 && color < EGDC_COUNT ? Colors[color] : video::SColor(0, 0, 0, 0);
}

void CGUISkin::setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor)
{
    if (which >= 0 && which < EGDC_COUNT)
        Colors[which] = newColor;
}

s32 CGUISkin::getSize(EGUI_DEFAULT_SIZE size) const
{
    return size >= 0 && size < EGDS_COUNT ? Sizes[size] : 0;
}

void CGUISkin::setSize(EGUI_DEFAULT_SIZE which, s32 size)
{
    if (which >= 0 && which < EGDS_COUNT)
        Sizes[which] = size;
}

const wchar_t* CGUISkin::getDefaultText(EGUI_DEFAULT_TEXT text) const
{
    // The pointer leads into the stored string, so it should not be kept across setDefaultText,
    // deserializeAttributes or the end of the skin.
    return text >= 0 && text < EGDT_COUNT ? Texts[text].c_str() : Texts[0].c_str();
}

void CGUISkin::setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText)
{
    if (which >= 0 && which < EGDT_COUNT)
        Texts[which] = newText;
}

IGUIFont* CGUISkin::getFont(EGUI_DEFAULT_FONT which) const
{
    // An unset slot or an index out of range falls back to the default font. That slot may be
    // empty as well, so callers must be ready for null.
    if (which >= 0 && which < EGDF_COUNT && Fonts[which])
        return Fonts[which];
    return Fonts[EGDF_DEFAULT];
}

void CGUISkin::setFont(IGUIFont* font, EGUI_DEFAULT_FONT which)
{
    // Leaves before the grab, so a refused font keeps its reference count unchanged.
    if (which < 0 || which >= EGDF_COUNT)
        return;
    // Grabs the new font before dropping the old one. If both are the same object and this slot
    // holds its last reference, the other order would destroy it. A null font just empties the
    // slot.
    if (font)
        font->grab();
    if (Fonts[which])
        Fonts[which]->drop();
    Fonts[which] = font;
}

void CGUISkin::setSpriteBank(IGUISpriteBank* bank)
{
    // Same order as in setFont, for the case that the bank already in use is set again.
    if (bank)
        bank->grab();
    if (SpriteBank)
        SpriteBank->drop();
    SpriteBank = bank;
}

u32 CGUISkin::getIcon(EGUI_DEFAULT_ICON icon) const
{
    // The fallback 0 is also an ordinary sprite number, so a caller cannot tell a bad icon from an
    // icon set to 0.
    return icon >= 0 && icon < EGDI_COUNT ? Icons[icon] : 0;
}

void CGUISkin::setIcon(EGUI_DEFAULT_ICON icon, u32 index)
{
    if (icon >= 0 && icon < EGDI_COUNT)
        Icons[icon] = index;
}

// With t at 0 the result is a, with t at 1 it is b; beyond those ends each channel is clamped on
// its own, so the hue may shift.
video::SColor CGUISkin::mix(video::SColor a, video::SColor b, f32 t)
{
    return video::SColor(
        mixChannel(a.getAlpha(), b.getAlpha(), t), mixChannel(a.getRed(), b.getRed(), t),
        mixChannel(a.getGreen(), b.getGreen(), t), mixChannel(a.getBlue(), b.getBlue(), t));
}

s32 CGUISkin::sizeOf(const IGUISkin* skin, EGUI_DEFAULT_SIZE size)
{
    // With a skin, its own getSize decides about bad indexes; the range test below covers only the
    // table in this file.
    if (skin)
        return skin->getSize(size);
    return size >= 0 && size < EGDS_COUNT ? ClassicSizes[size] : 0;
}

const wchar_t* CGUISkin::textOf(const IGUISkin* skin, EGUI_DEFAULT_TEXT text)
{
    if (skin)
        return skin->getDefaultText(text);
    return DefaultTexts[text >= 0 && text < EGDT_COUNT ? text : 0];
}

void CGUISkin::fill(video::SColor color, const core::rect<s32>& r, const core::rect<s32>* clip)
{
    Driver->draw2DRectangle(color, r, clip);
}

void CGUISkin::verticalGradient(video::SColor top, video::SColor bottom, const core::rect<s32>& r,
                                const core::rect<s32>* clip)
{
    Driver->draw2DRectangle(r, top, bottom, top, bottom, clip);
}

void CGUISkin::horizontalGradient(video::SColor left, video::SColor right, const core::rect<s32>& r,
                                  const core::rect<s32>* clip)
{
    Driver->draw2DRectangle(r, left, left, right, right, clip);
}

void CGUISkin::drawButtonPane(video::SColor outer, video::SColor inner,
                              const core::rect<s32>& interior, const core::rect<s32>& r,
                              const core::rect<s32>* clip)
{
    const s32 x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const s32 x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    // Each fill hides the one before except for a line. The outer colour stays at the right and
    // bottom, the inner colour at the left and top, and the shadow wherever the interior leaves it
    // bare. For a standard pane 100 wide, column 0 is inner, 1 to 97 face, 98 shadow and 99 outer.
    fill(outer, r, clip);
    fill(inner, rectOf(x1, y1, x2 - 1, y2 - 1), clip);
    fill(getColor(EGDC_3D_SHADOW), rectOf(x1 + 1, y1 + 1, x2 - 1, y2 - 1), clip);
    const video::SColor face = getColor(EGDC_3D_FACE);
    // The shaded face runs from the face colour to a tone 60 per cent of the way to the dark
    // shadow.
    if (UseGradient)
        verticalGradient(face, mix(face, getColor(EGDC_3D_DARK_SHADOW), 0.6f), interior, clip);
    else
        fill(face, interior, clip);
}

void CGUISkin::draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rect,
                                        const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    // The burning button is a sunken pane one pixel larger on every side, filled with the window
    // colour moved a tenth towards white. For x from 10 to 50 the pane spans 9 to 51 and its fill
    // 11 to 49, so the frame lies partly outside the given rectangle and a clip may cut it.
    if (Type == EGST_BURNING_SKIN) {
        draw3DSunkenPane(element, mix(getColor(EGDC_WINDOW), OpaqueWhite, 0.1f), false, true,
                         rectOf(x1 - 1, y1 - 1, x2 + 1, y2 + 1), clip);
        return;
    }
    // This interior reaches the inner line at the left and top and leaves the shadow line at the
    // right and bottom.
    drawButtonPane(getColor(EGDC_3D_DARK_SHADOW), getColor(EGDC_3D_HIGH_LIGHT),
                   rectOf(x1 + 1, y1 + 1, x2 - 2, y2 - 2), rect, clip);
}

void CGUISkin::draw3DButtonPanePressed(IGUIElement* element, const core::rect<s32>& rect,
                                       const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    // Swaps the two frame colours of the standard pane and moves the interior one pixel right and
    // down. The shadow line now shows at the left and top, which makes the button look pushed in.
    drawButtonPane(getColor(EGDC_3D_HIGH_LIGHT), getColor(EGDC_3D_DARK_SHADOW),
                   rectOf(x1 + 2, y1 + 2, x2 - 1, y2 - 1), rect, clip);
}

void CGUISkin::draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat,
                                bool fillBackGround, const core::rect<s32>& rect,
                                const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    // The flat form lays four lines one pixel wide over the background. The highlight lines come
    // last and so own the shared corners at the upper right and lower left.
    if (flat) {
        if (fillBackGround)
            fill(bgcolor, rect, clip);
        fill(getColor(EGDC_3D_SHADOW), rectOf(x1, y1, x2, y1 + 1), clip);
        fill(getColor(EGDC_3D_SHADOW), rectOf(x1, y1, x1 + 1, y2), clip);
        fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x2 - 1, y1, x2, y2), clip);
        fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1, y2 - 1, x2, y2), clip);
        return;
    }
    if (fillBackGround)
        fill(getColor(EGDC_3D_HIGH_LIGHT), rect, clip);
    // The deep form nests its layers. For a pane 20 wide, column 0 keeps the shadow, column 1 the
    // dark shadow, 2 to 17 show bgcolor and column 18 keeps the light colour. Changing the order
    // of these fills would hide the lines.
    fill(getColor(EGDC_3D_SHADOW), rectOf(x1, y1, x2 - 1, y2 - 1), clip);
    fill(getColor(EGDC_3D_LIGHT), rectOf(x1 + 1, y1 + 1, x2 - 1, y2 - 1), clip);
    fill(getColor(EGDC_3D_DARK_SHADOW), rectOf(x1 + 1, y1 + 1, x2 - 2, y2 - 2), clip);
    fill(bgcolor, rectOf(x1 + 2, y1 + 2, x2 - 2, y2 - 2), clip);
}

void CGUISkin::drawRaisedFrame(const core::rect<s32>& r, const core::rect<s32>* clip)
{
    const s32 x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const s32 x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    // Draws strips only and leaves the middle untouched, so the callers fill it. The frame is one
    // pixel wide at the left and top and two at the right and bottom, which is why both callers
    // fill from x1 + 1 to x2 - 2. The dark strips come after the highlight and take the upper
    // right and lower left corners.
    fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1, y1, x2, y1 + 1), clip);
    fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1, y1, x1 + 1, y2), clip);
    fill(getColor(EGDC_3D_DARK_SHADOW), rectOf(x2 - 1, y1, x2, y2), clip);
    fill(getColor(EGDC_3D_SHADOW), rectOf(x2 - 2, y1 + 1, x2 - 1, y2 - 1), clip);
    fill(getColor(EGDC_3D_DARK_SHADOW), rectOf(x1, y2 - 1, x2, y2), clip);
    fill(getColor(EGDC_3D_SHADOW), rectOf(x1 + 1, y2 - 2, x2 - 1, y2 - 1), clip);
}

core::rect<s32> CGUISkin::draw3DWindowBackground(IGUIElement* element, bool drawTitleBar,
                                                 video::SColor titleBarColor,
                                                 const core::rect<s32>& rect,
                                                 const core::rect<s32>* clip)
{
    // Without a driver the whole rectangle is returned instead of the title area, so a caller
    // still gets usable coordinates.
    if (!Driver)
        return rect;
    const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    drawRaisedFrame(rect, clip);

    const core::rect<s32> body = rectOf(x1 + 1, y1 + 1, x2 - 2, y2 - 2);
    const video::SColor face = getColor(EGDC_3D_FACE);
    if (!UseGradient) {
        fill(face, body, clip);
    } else if (Type == EGST_BURNING_SKIN) {
        const video::SColor window = getColor(EGDC_WINDOW);
        verticalGradient(mix(window, OpaqueWhite, 0.1f), mix(window, OpaqueWhite, 0.2f), body,
                         clip);
    } else {
        // Three corners keep the face colour and one takes the shadow, so the shade spreads from a
        // single corner.
        Driver->draw2DRectangle(body, face, face, face, getColor(EGDC_3D_SHADOW), clip);
    }

    // Worked out even when no bar is drawn, because the caller gets it back in either case. With
    // y1 at 0 and a button width of 15 it spans y 2 to 19, leaving a pixel above and below a
    // square button.
    const core::rect<s32> title =
        rectOf(x1 + 2, y1 + 2, x2 - 2, y1 + 4 + getSize(EGDS_WINDOW_BUTTON_WIDTH));
    if (drawTitleBar) {
        // The burning skin moves the title colour a fifth of the way to white, so a channel of 100
        // ends at 131. The others move it four fifths of the way to black, so 200 ends at 40.
        if (Type == EGST_BURNING_SKIN)
            verticalGradient(titleBarColor, mix(titleBarColor, OpaqueWhite, 0.2f), title, clip);
        else
            horizontalGradient(titleBarColor, mix(titleBarColor, OpaqueBlack, 0.8f), title, clip);
    }
    return title;
}

void CGUISkin::draw3DMenuPane(IGUIElement* element, const core::rect<s32>& rect,
                              const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    if (Type == EGST_BURNING_SKIN) {
        // The pane starts three pixels above the given rectangle, and the burning button pane
        // grows by one more on each side: y1 at 20 is drawn from 16.
        draw3DButtonPaneStandard(element, rectOf(x1, y1 - 3, x2, y2), clip);
        return;
    }
    drawRaisedFrame(rect, clip);
    const core::rect<s32> inner = rectOf(x1 + 1, y1 + 1, x2 - 2, y2 - 2);
    if (UseGradient)
        verticalGradient(getColor(EGDC_3D_FACE), getColor(EGDC_3D_SHADOW), inner, clip);
    else
        fill(getColor(EGDC_3D_FACE), inner, clip);
}

void CGUISkin::draw3DToolBar(IGUIElement* element, const core::rect<s32>& rect,
                             const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    // The bottom row is set apart as a line, and the body below stops one pixel short of it.
    fill(getColor(EGDC_3D_SHADOW), rectOf(x1, y2 - 1, x2, y2), clip);
    const core::rect<s32> body = rectOf(x1, y1, x2, y2 - 1);
    if (!UseGradient) {
        fill(getColor(EGDC_3D_FACE), body, clip);
    } else if (Type == EGST_BURNING_SKIN) {
        video::SColor face = getColor(EGDC_3D_FACE);
        video::SColor shadow = getColor(EGDC_3D_SHADOW);
        // Setting the upper four bits lifts alpha to at least 240, so 80 becomes 240 and 101
        // becomes 245. Only the local copies change; the colour table keeps its values.
        face.setAlpha(face.getAlpha() | 0xF0);
        shadow.setAlpha(shadow.getAlpha() | 0xF0);
        // Fills rect and not body, so in the burning skin the gradient also covers the bottom line
        // drawn above.
        horizontalGradient(face, shadow, rect, clip);
    } else {
        verticalGradient(getColor(EGDC_3D_FACE), getColor(EGDC_3D_SHADOW), body, clip);
    }
}

void CGUISkin::draw3DTabButton(IGUIElement* element, bool active, const core::rect<s32>& rect,
                               const core::rect<s32>* clip, EGUI_ALIGNMENT alignment)
{
    if (!Driver)
        return;
    const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    // Tabs above the body take this branch; any other alignment is drawn as a tab below it. The
    // side that meets the body gets no line, so that tab and body can join.
    if (alignment == EGUIA_UPPERLEFT) {
        fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1 + 1, y1, x2 - 2, y1 + 1), clip);
        fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1, y1 + 1, x1 + 1, y2), clip);
        fill(getColor(EGDC_3D_FACE), rectOf(x1 + 1, y1 + 1, x2 - 2, y2), clip);
        fill(getColor(EGDC_3D_SHADOW), rectOf(x2 - 2, y1 + 1, x2 - 1, y2), clip);
        // Starts one pixel lower than the shadow beside it, which cuts the upper right corner and
        // makes it look rounded.
        fill(getColor(EGDC_3D_DARK_SHADOW), rectOf(x2 - 1, y1 + 2, x2, y2), clip);
    } else {
        fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1 + 1, y2 - 1, x2 - 2, y2), clip);
        fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1, y1, x1 + 1, y2 - 1), clip);
        // The face begins one pixel above the rectangle, reaching into the body that the tab hangs
        // from.
        fill(getColor(EGDC_3D_FACE), rectOf(x1 + 1, y1 - 1, x2 - 2, y2 - 1), clip);
        fill(getColor(EGDC_3D_SHADOW), rectOf(x2 - 2, y1 - 1, x2 - 1, y2 - 1), clip);
        fill(getColor(EGDC_3D_DARK_SHADOW), rectOf(x2 - 1, y1 - 1, x2, y2 - 2), clip);
    }
}

void CGUISkin::draw3DTabBody(IGUIElement* element, bool border, bool background,
                             const core::rect<s32>& rect, const core::rect<s32>* clip,
                             s32 tabHeight, EGUI_ALIGNMENT alignment)
{
    if (!Driver)
        return;
    const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    // A height of -1 stands for the skin's button height; other values are taken as they are, 0
    // included.
    const s32 h = tabHeight == -1 ? getSize(EGDS_BUTTON_HEIGHT) : tabHeight;
    const bool top = alignment == EGUIA_UPPERLEFT;
    // Lines are drawn on three sides only; the side next to the tabs stays open. With y1 at 0 and
    // a tab height of 30, the side lines of the top layout start at y 32.
    if (border) {
        if (top) {
            fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1, y1 + h + 2, x1 + 1, y2), clip);
            fill(getColor(EGDC_3D_SHADOW), rectOf(x2 - 1, y1 + h + 2, x2, y2), clip);
            fill(getColor(EGDC_3D_SHADOW), rectOf(x1, y2 - 1, x2, y2), clip);
        } else {
            fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1, y1, x1 + 1, y2 - h - 2), clip);
            fill(getColor(EGDC_3D_SHADOW), rectOf(x2 - 1, y1, x2, y2 - h - 2), clip);
            fill(getColor(EGDC_3D_HIGH_LIGHT), rectOf(x1, y1, x2, y1 + 1), clip);
        }
    }
    if (background) {
        const core::rect<s32> area = top ? rectOf(x1 + 1, y1 + h + 2, x2 - 1, y2 - 1)
                                         : rectOf(x1 + 1, y1 - 1, x2 - 1, y2 - h - 2);
        if (UseGradient)
            verticalGradient(getColor(EGDC_3D_FACE), getColor(EGDC_3D_SHADOW), area, clip);
        else
            fill(getColor(EGDC_3D_FACE), area, clip);
    }
}

void CGUISkin::drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon,
                        const core::position2d<s32> position, u32 starttime, u32 currenttime,
                        bool loop, const core::rect<s32>* clip)
{
    // Tests the bank and not the driver, since the bank does the drawing. A skin without a bank
    // simply shows no icons.
    if (!SpriteBank || icon < 0 || icon >= EGDI_COUNT)
        return;
    SpriteBank->draw2DSprite(Icons[icon], position, clip, OpaqueBlack, starttime, currenttime, loop,
                             true);
}

void CGUISkin::draw2DRectangle(IGUIElement* element, const video::SColor& color,
                               const core::rect<s32>& pos, const core::rect<s32>* clip)
{
    // The check is needed here because fill uses the driver unchecked.
    if (Driver)
        fill(color, pos, clip);
}

void CGUISkin::serializeAttributes(io::IAttributes* out,
                                   io::SAttributeReadWriteOptions* options) const
{
    // The name arrays are walked by the enum counts, so a new enum value needs a name at the same
    // place. Fonts, sprite bank and skin type are not written and have to be set apart from this.
    for (u32 i = 0; i < EGDC_COUNT; ++i)
        out->addColor(GUISkinColorNames[i], Colors[i]);
    for (u32 i = 0; i < EGDS_COUNT; ++i)
        out->addInt(GUISkinSizeNames[i], Sizes[i]);
    for (u32 i = 0; i < EGDT_COUNT; ++i)
        out->addString(GUISkinTextNames[i], Texts[i].c_str());
    for (u32 i = 0; i < EGDI_COUNT; ++i)
        out->addInt(GUISkinIconNames[i], static_cast<s32>(Icons[i]));
}

void CGUISkin::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    // Must use the same names as serializeAttributes. No entry is tested for presence, so one that
    // is absent from the input is still overwritten with what the getter returns. Type and
    // UseGradient stay as the constructor set them.
    for (u32 i = 0; i < EGDC_COUNT; ++i)
        Colors[i] = in->getAttributeAsColor(GUISkinColorNames[i]);
    for (u32 i = 0; i < EGDS_COUNT; ++i)
        Sizes[i] = in->getAttributeAsInt(GUISkinSizeNames[i]);
    for (u32 i = 0; i < EGDT_COUNT; ++i)
        Texts[i] = in->getAttributeAsStringW(GUISkinTextNames[i]);
    // Undoes the cast to s32 made on writing; an index above the s32 range survives the round
    // trip.
    for (u32 i = 0; i < EGDI_COUNT; ++i)
        Icons[i] = static_cast<u32>(in->getAttributeAsInt(GUISkinIconNames[i]));
}

} // namespace gui
} // namespace viz
