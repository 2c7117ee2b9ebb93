#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/gui/IGUIStaticText.h"

namespace viz
{
namespace gui
{

//! The label: one line, or word-wrapped lines that fit its width.
class CGUIStaticText : public IGUIStaticText
{
public:
    CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment,
                   IGUIElement* parent, s32 id, const core::rect<s32>& rectangle,
                   bool background = false);
    ~CGUIStaticText() override;

    void draw() override;
    void setText(const wchar_t* text) override;
    void updateAbsolutePosition() override;

    void setOverrideFont(IGUIFont* font = nullptr) override;
    IGUIFont* getOverrideFont() const override { return OverrideFont; }
    void setOverrideColor(video::SColor color) override;
    video::SColor getOverrideColor() const override { return OverrideColor; }
    void enableOverrideColor(bool enable) override { OverrideColorEnabled = enable; }
    bool isOverrideColorEnabled() const override { return OverrideColorEnabled; }
    void setBackgroundColor(video::SColor color) override;
    void setDrawBackground(bool draw) override { Background = draw; }
    void setDrawBorder(bool draw) override { Border = draw; }
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return WordWrap; }
    s32 getTextHeight() const override;
    s32 getTextWidth() const override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    //! The lines of the last word wrap.
    const core::array<core::stringw>& getBrokenLines() const { return BrokenText; }

private:
    //! Cuts the text into lines that fit the width, while word wrap is on.
    void breakText();
    //! The override font, else the skin's default font, or null.
    IGUIFont* activeFont() const;

    core::array<core::stringw> BrokenText;
    IGUIFont* OverrideFont;
    bool Border;
    EGUI_ALIGNMENT HAlign;
    EGUI_ALIGNMENT VAlign;
    bool OverrideColorEnabled;
    bool WordWrap;
    bool Background;
    video::SColor OverrideColor;
    video::SColor BGColor;
    IGUIFont* LastBreakFont;
};

} // namespace gui
} // namespace viz
