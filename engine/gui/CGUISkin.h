#pragma once

#include "engine/core/vizString.h"
#include "engine/gui/IGUISkin.h"

namespace viz
{
namespace video
{
class IVideoDriver;
}

namespace gui
{

//! The skin of the four kinds; holds a reference to its fonts and bank.
class CGUISkin : public IGUISkin
{
public:
    //! Fills every table with the kind's defaults; the driver is not grabbed.
    CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver);
    ~CGUISkin() override;

    video::SColor getColor(EGUI_DEFAULT_COLOR color) const override;
    void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) override;
    s32 getSize(EGUI_DEFAULT_SIZE size) const override;
    const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const override;
    void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) override;
    void setSize(EGUI_DEFAULT_SIZE which, s32 size) override;
    IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const override;
    void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) override;
    IGUISpriteBank* getSpriteBank() const override { return SpriteBank; }
    void setSpriteBank(IGUISpriteBank* bank) override;
    u32 getIcon(EGUI_DEFAULT_ICON icon) const override;
    void setIcon(EGUI_DEFAULT_ICON icon, u32 index) override;

    void draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rect,
                                  const core::rect<s32>* clip = nullptr) override;
    void draw3DButtonPanePressed(IGUIElement* element, const core::rect<s32>& rect,
                                 const core::rect<s32>* clip = nullptr) override;
    void draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat,
                          bool fillBackGround, const core::rect<s32>& rect,
                          const core::rect<s32>* clip = nullptr) override;
    core::rect<s32> draw3DWindowBackground(IGUIElement* element, bool drawTitleBar,
                                           video::SColor titleBarColor, const core::rect<s32>& rect,
                                           const core::rect<s32>* clip = nullptr) override;
    void draw3DMenuPane(IGUIElement* element, const core::rect<s32>& rect,
                        const core::rect<s32>* clip = nullptr) override;
    void draw3DToolBar(IGUIElement* element, const core::rect<s32>& rect,
                       const core::rect<s32>* clip = nullptr) override;
    void draw3DTabButton(IGUIElement* element, bool active, const core::rect<s32>& rect,
                         const core::rect<s32>* clip = nullptr,
                         EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) override;
    void draw3DTabBody(IGUIElement* element, bool border, bool background,
                       const core::rect<s32>& rect, const core::rect<s32>* clip = nullptr,
                       s32 tabHeight = -1, EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) override;
    void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon,
                  const core::position2d<s32> position, u32 starttime = 0, u32 currenttime = 0,
                  bool loop = false, const core::rect<s32>* clip = nullptr) override;
    void draw2DRectangle(IGUIElement* element, const video::SColor& color,
                         const core::rect<s32>& pos,
                         const core::rect<s32>* clip = nullptr) override;
    EGUI_SKIN_TYPE getType() const override { return Type; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    //! Channel by channel a + (b - a) * t, clamped to 0..255 and truncated.
    static video::SColor mix(video::SColor a, video::SColor b, f32 t);
    //! The skin's size, or without a skin the classic skins' default.
    static s32 sizeOf(const IGUISkin* skin, EGUI_DEFAULT_SIZE size);
    //! The skin's text, or without a skin the default text.
    static const wchar_t* textOf(const IGUISkin* skin, EGUI_DEFAULT_TEXT text);

private:
    void fill(video::SColor color, const core::rect<s32>& r, const core::rect<s32>* clip);
    //! Top colour at the upper corners, bottom colour at the lower ones.
    void verticalGradient(video::SColor top, video::SColor bottom, const core::rect<s32>& r,
                          const core::rect<s32>* clip);
    //! Left colour at the left corners, right colour at the right ones.
    void horizontalGradient(video::SColor left, video::SColor right, const core::rect<s32>& r,
                            const core::rect<s32>* clip);
    //! A button pane: the outer and inner frame colours, the shadow and the face.
    void drawButtonPane(video::SColor outer, video::SColor inner, const core::rect<s32>& interior,
                        const core::rect<s32>& r, const core::rect<s32>* clip);
    //! The raised frame of window backgrounds and menu panes.
    void drawRaisedFrame(const core::rect<s32>& r, const core::rect<s32>* clip);

    video::SColor Colors[EGDC_COUNT];
    s32 Sizes[EGDS_COUNT];
    u32 Icons[EGDI_COUNT];
    IGUIFont* Fonts[EGDF_COUNT];
    IGUISpriteBank* SpriteBank;
    core::stringw Texts[EGDT_COUNT];
    video::IVideoDriver* Driver;
    bool UseGradient;
    EGUI_SKIN_TYPE Type;
};

} // namespace gui
} // namespace viz
