/*
 * Turns mouse and key input into a pressed state and click events, and draws the button in an up
 * or a down look by that state. OnEvent changes Pressed through setPressed, which also stamps
 * ClickTime, the time from which draw animates the sprites. An ordinary button is down only while
 * it is held, whereas a push button keeps its state between clicks. Images, font and sprite bank
 * are counted references, swapped through hold and dropped in the destructor. The sprite bank has
 * to be set before any sprite.
 */
#include "engine/gui/CGUIButton.h"

#include "engine/Keycodes.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

// The image must not be null; both callers test it first. An image whose original size is 64 by 32
// gives the rectangle (0, 0, 64, 32).
core::rect<s32> wholeOf(const video::ITexture* image)
{
    const core::dimension2d<s32>& size = image->getOriginalSize();
    return core::rect<s32>(0, 0, size.Width, size.Height);
}

// Shared by the key down and key up branches of OnEvent, so that a key which presses the button
// also releases it.
bool isPressKey(s32 key)
{
    return key == KEY_SPACE || key == KEY_RETURN;
}

} // namespace

CGUIButton::CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                       const core::rect<s32>& rectangle, bool noclip)
    : IGUIButton(environment, parent, id, rectangle), Pressed(false), IsPushButton(false),
      UseAlphaChannel(false), DrawBorder(true), ClickTime(0), SpriteBank(nullptr),
      OverrideFont(nullptr), Image(nullptr), PressedImage(nullptr), ImageRect(0, 0, 0, 0),
      PressedImageRect(0, 0, 0, 0)
{
    setNoClip(noclip);
    // Index -1 marks a slot as empty, which drawSprite tests before it touches the bank.
    for (u32 i = 0; i < EGBS_COUNT; ++i) {
        ButtonSprites[i].Index = -1;
        ButtonSprites[i].Color = video::SColor(255, 255, 255, 255);
        ButtonSprites[i].Loop = false;
    }
    setTabStop(true);
    setTabOrder(-1);
}

// Image and PressedImage each hold a reference of their own, even when both point to the same
// texture, so both drops are due.
CGUIButton::~CGUIButton()
{
    if (OverrideFont)
        OverrideFont->drop();
    if (Image)
        Image->drop();
    if (PressedImage)
        PressedImage->drop();
    if (SpriteBank)
        SpriteBank->drop();
}

void CGUIButton::setOverrideFont(IGUIFont* font)
{
    hold(OverrideFont, font);
}

// A null image leaves ImageRect as it was; draw then skips the picture and the rectangle is not
// used.
void CGUIButton::setImage(video::ITexture* image)
{
    hold(Image, image);
    if (image)
        ImageRect = wholeOf(image);
    // Until a pressed image is set, the normal one serves both states. This fills PressedImage, so
    // a later call changes the up picture alone.
    if (!PressedImage)
        setPressedImage(Image);
}

// pos is the part of the texture to show, not a place on the button: drawPicture uses it as the
// source and centres the result.
void CGUIButton::setImage(video::ITexture* image, const core::rect<s32>& pos)
{
    hold(Image, image);
    ImageRect = pos;
    if (!PressedImage)
        setPressedImage(Image, pos);
}

void CGUIButton::setPressedImage(video::ITexture* image)
{
    hold(PressedImage, image);
    if (image)
        PressedImageRect = wholeOf(image);
}

void CGUIButton::setPressedImage(video::ITexture* image, const core::rect<s32>& pos)
{
    hold(PressedImage, image);
    PressedImageRect = pos;
}

void CGUIButton::setSpriteBank(IGUISpriteBank* bank)
{
    hold(SpriteBank, bank);
}

// Without a bank the slot is emptied instead of filled. The state is tested first because it
// indexes ButtonSprites.
void CGUIButton::setSprite(EGUI_BUTTON_STATE state, s32 index, video::SColor color, bool loop)
{
    if (state < 0 || state >= EGBS_COUNT)
        return;
    if (!SpriteBank) {
        ButtonSprites[state].Index = -1;
        return;
    }
    ButtonSprites[state].Index = index;
    ButtonSprites[state].Color = color;
    ButtonSprites[state].Loop = loop;
}

// An unchanged state returns early, so a repeated key down on a held button does not restart
// ClickTime and with it the sprite animation.
void CGUIButton::setPressed(bool pressed)
{
    if (Pressed == pressed)
        return;
    Pressed = pressed;
    ClickTime = os::Timer::getTime();
}

bool CGUIButton::isInside(s32 x, s32 y) const
{
    return AbsoluteClippingRect.isPointInside(core::position2d<s32>(x, y));
}

// Returns true for input the button has used up. Everything else, and all input to a disabled
// button, goes on to the base class.
bool CGUIButton::OnEvent(const SEvent& event)
{
    if (!isEnabled())
        return IGUIElement::OnEvent(event);

    switch (event.EventType) {
    case EET_MOUSE_INPUT_EVENT: {
        const s32 x = event.MouseInput.X;
        const s32 y = event.MouseInput.Y;
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN) {
            // A press outside the button while it has the focus gives the focus up and returns
            // false, so the press is not used up here.
            if (Environment->hasFocus(this) && !isInside(x, y)) {
                Environment->removeFocus(this);
                return false;
            }
            // A push button waits for the release before it changes state.
            if (!IsPushButton)
                setPressed(true);
            Environment->setFocus(this);
            return true;
        }
        if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
            // Saved because setPressed(false) below clears the flag. An ordinary button counts a
            // release as a click only if it was down, so a press begun elsewhere and released here
            // sends nothing.
            const bool wasPressed = Pressed;
            // Dragging off an ordinary button before letting go lifts it without a click.
            if (!isInside(x, y)) {
                if (!IsPushButton)
                    setPressed(false);
                return true;
            }
            if (IsPushButton) {
                setPressed(!Pressed);
                sendGUIEvent(EGET_BUTTON_CLICKED);
                return true;
            }
            // The new state is set before the event goes out, so a handler that calls isPressed
            // already sees the button up.
            setPressed(false);
            if (wasPressed)
                sendGUIEvent(EGET_BUTTON_CLICKED);
            return true;
        }
        break;
    }
    case EET_KEY_INPUT_EVENT: {
        const s32 key = event.KeyInput.Key;
        if (event.KeyInput.PressedDown && isPressKey(key)) {
            setPressed(IsPushButton ? !Pressed : true);
            return true;
        }
        // Escape takes back a key press: with Pressed cleared, the later release of Space or
        // Return fails the test below and sends no click.
        if (event.KeyInput.PressedDown && key == KEY_ESCAPE && Pressed && !IsPushButton) {
            setPressed(false);
            return true;
        }
        if (!event.KeyInput.PressedDown && isPressKey(key) && Pressed) {
            if (!IsPushButton)
                setPressed(false);
            sendGUIEvent(EGET_BUTTON_CLICKED);
            return true;
        }
        break;
    }
    case EET_GUI_EVENT:
        // Losing the focus lifts an ordinary button, which might otherwise stay down if the
        // release goes to another element. A push button keeps its state, since it is a setting
        // and not a held key.
        if (event.GUIEvent.EventType == EGET_ELEMENT_FOCUS_LOST && event.GUIEvent.Caller == this &&
            !IsPushButton)
            setPressed(false);
        break;
    }
    return IGUIElement::OnEvent(event);
}

void CGUIButton::drawPicture(video::ITexture* image, const core::rect<s32>& source,
                             core::position2d<s32> centre, bool shifted)
{
    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (!driver)
        return;
    const s32 shift = shifted ? 1 : 0;
    // Half the source size is taken off the centre: a 16 by 16 picture centred on (50, 20) starts
    // at (42, 12), or at (43, 13) when shifted. The sums saturate instead of wrapping at extreme
    // coordinates.
    const core::position2d<s32> pos(
        addSat(centre.X, shift - static_cast<s64>(clampedWidth(source) / 2)),
        addSat(centre.Y, shift - static_cast<s64>(clampedHeight(source) / 2)));
    driver->draw2DImage(image, pos, source, &AbsoluteClippingRect,
                        video::SColor(255, 255, 255, 255), UseAlphaChannel);
}

void CGUIButton::drawSprite(EGUI_BUTTON_STATE state, core::position2d<s32> centre)
{
    const ButtonSprite& sprite = ButtonSprites[state];
    // The test for -1 must come before the cast to unsigned below, which would turn it into a huge
    // sprite index.
    if (!SpriteBank || sprite.Index == -1)
        return;
    SpriteBank->draw2DSprite(static_cast<u32>(sprite.Index), centre, &AbsoluteClippingRect,
                             sprite.Color, ClickTime, os::Timer::getTime(), sprite.Loop, true);
}

// Paints from back to front: pane, picture, sprite, caption, then the child elements.
void CGUIButton::draw()
{
    if (!isVisible())
        return;

    // Without a skin the skin's panes and colours are left out; the pictures
    // are the button's own.
    IGUISkin* skin = Environment->getSkin();
    const core::position2d<s32> centre = centreOf(AbsoluteRect);

    if (!Pressed) {
        if (DrawBorder && skin)
            skin->draw3DButtonPaneStandard(this, AbsoluteRect, &AbsoluteClippingRect);
        if (Image)
            drawPicture(Image, ImageRect, centre, false);
        drawSprite(EGBS_BUTTON_UP, centre);
    } else {
        if (DrawBorder && skin)
            skin->draw3DButtonPanePressed(this, AbsoluteRect, &AbsoluteClippingRect);
        // The one pixel shift is used only when both states show the same part of the same
        // texture, to make the press visible. A pressed picture of its own stays centred.
        if (PressedImage)
            drawPicture(PressedImage, PressedImageRect, centre,
                        PressedImage == Image && PressedImageRect == ImageRect);
        drawSprite(EGBS_BUTTON_DOWN, centre);
    }

    // The caption takes its colour from the skin, so without a skin it is left out even if an
    // override font is set.
    if (Text.size() && skin) {
        IGUIFont* font = OverrideFont ? OverrideFont : skin->getFont(EGDF_BUTTON);
        if (font) {
            core::rect<s32> textRect = AbsoluteRect;
            // Lowering only the top edge by 2 moves the vertically centred text by 1: edges 10 and
            // 30 centre on 20, edges 12 and 30 on 21. That keeps it level with a shifted picture.
            if (Pressed)
                textRect.UpperLeftCorner.Y = addSat(textRect.UpperLeftCorner.Y, 2);
            font->draw(Text.c_str(), textRect,
                       skin->getColor(isEnabled() ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), true, true,
                       &AbsoluteClippingRect);
        }
    }

    IGUIElement::draw();
}

// Pressed is written for push buttons only, since for an ordinary button it lasts no longer than
// the press. The font, sprite bank and sprites are not written.
void CGUIButton::serializeAttributes(io::IAttributes* out,
                                     io::SAttributeReadWriteOptions* options) const
{
    IGUIButton::serializeAttributes(out, options);
    out->addBool("PushButton", IsPushButton);
    if (IsPushButton)
        out->addBool("Pressed", Pressed);
    out->addTexture("Image", Image);
    out->addRect("ImageRect", ImageRect);
    out->addTexture("PressedImage", PressedImage);
    out->addRect("PressedImageRect", PressedImageRect);
    out->addBool("Border", DrawBorder);
    out->addBool("UseAlphaChannel", UseAlphaChannel);
}

void CGUIButton::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIButton::deserializeAttributes(in, options);
    // Read before Pressed because it decides whether the stored state counts; an ordinary button
    // always loads as up.
    IsPushButton = in->getAttributeAsBool("PushButton");
    Pressed = IsPushButton ? in->getAttributeAsBool("Pressed") : false;

    // A valid rectangle is used as stored; otherwise the overload without one takes the whole
    // image.
    const core::rect<s32> imageRect = in->getAttributeAsRect("ImageRect");
    if (imageRect.isValid())
        setImage(in->getAttributeAsTexture("Image"), imageRect);
    else
        setImage(in->getAttributeAsTexture("Image"));

    // Has to follow setImage, which may have put the normal image into the pressed slot; the
    // stored pressed image then replaces it.
    const core::rect<s32> pressedRect = in->getAttributeAsRect("PressedImageRect");
    if (pressedRect.isValid())
        setPressedImage(in->getAttributeAsTexture("PressedImage"), pressedRect);
    else
        setPressedImage(in->getAttributeAsTexture("PressedImage"));

    setDrawBorder(in->getAttributeAsBool("Border"));
    UseAlphaChannel = in->getAttributeAsBool("UseAlphaChannel");
    updateAbsolutePosition();
}

} // namespace gui
} // namespace viz
