/*
 * Declares a button that is either momentary or a two-state push button, with a separate picture
 * and sprite slot for the up and the down look. Setters for counted objects live in the source
 * file because they swap references, while the plain flags are set inline and take effect at the
 * next event or draw. Pressed ties the parts together: input changes it, draw picks the look by
 * it, and ClickTime records when it last changed through setPressed.
 */
#pragma once

#include "engine/gui/IGUIButton.h"

namespace viz
{
namespace gui
{

//! The button: a skin pane, an image and a sprite per state and a centred
//! caption; tells its parent of each click.
class CGUIButton : public IGUIButton
{
public:
    CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
               const core::rect<s32>& rectangle, bool noclip = false);
    ~CGUIButton() override;

    bool OnEvent(const SEvent& event) override;
    void draw() override;

    void setOverrideFont(IGUIFont* font = nullptr) override;
    void setImage(video::ITexture* image = nullptr) override;
    void setImage(video::ITexture* image, const core::rect<s32>& pos) override;
    void setPressedImage(video::ITexture* image = nullptr) override;
    void setPressedImage(video::ITexture* image, const core::rect<s32>& pos) override;
    void setSpriteBank(IGUISpriteBank* bank = nullptr) override;
    void setSprite(EGUI_BUTTON_STATE state, s32 index,
                   video::SColor color = video::SColor(255, 255, 255, 255),
                   bool loop = false) override;
    // Changes the mode only; Pressed keeps its current value.
    void setIsPushButton(bool isPushButton = true) override { IsPushButton = isPushButton; }
    void setPressed(bool pressed = true) override;
    bool isPressed() const override { return Pressed; }
    void setUseAlphaChannel(bool useAlphaChannel = true) override
    {
        UseAlphaChannel = useAlphaChannel;
    }
    bool isAlphaChannelUsed() const override { return UseAlphaChannel; }
    bool isPushButton() const override { return IsPushButton; }
    void setDrawBorder(bool border = true) override { DrawBorder = border; }
    bool isDrawingBorder() const override { return DrawBorder; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    // What to draw for one button state, indexed by EGUI_BUTTON_STATE.
    struct ButtonSprite
    {
        // -1 while the state has no sprite.
        s32 Index;
        video::SColor Color;
        bool Loop;
    };

    //! Hit test on the clipping rectangle, all four edges inside.
    bool isInside(s32 x, s32 y) const;
    // Centres the source part of the texture on centre; shifted moves it one pixel right and down.
    void drawPicture(video::ITexture* image, const core::rect<s32>& source,
                     core::position2d<s32> centre, bool shifted);
    void drawSprite(EGUI_BUTTON_STATE state, core::position2d<s32> centre);

    bool Pressed;
    bool IsPushButton;
    bool UseAlphaChannel;
    bool DrawBorder;
    // Start time handed to the sprite bank for animation; 0 until the first change.
    u32 ClickTime;
    IGUISpriteBank* SpriteBank;
    IGUIFont* OverrideFont;
    ButtonSprite ButtonSprites[EGBS_COUNT];
    video::ITexture* Image;
    video::ITexture* PressedImage;
    // Source parts within the two textures; draw also compares them to decide on the shift.
    core::rect<s32> ImageRect;
    core::rect<s32> PressedImageRect;
};

} // namespace gui
} // namespace viz
