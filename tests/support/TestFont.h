#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/gui/CGUISpriteBank.h"
#include "engine/gui/IGUIFontBitmap.h"

namespace test
{

//! A sprite bank without a driver, with a helper for one-frame sprites.
class TestSpriteBank : public viz::gui::CGUISpriteBank
{
public:
    TestSpriteBank() : CGUISpriteBank(nullptr) {}

    //! A sprite of one frame; answers its number.
    viz::u32 addSprite(viz::u32 textureNumber, viz::u32 rectNumber);
};

/*! A font of the given type that records its draw calls. As a bitmap font its characters
    map to sprites of its bank through SpriteOf (unknown characters give ReplacementSprite);
    the kerning of a character is Kerning plus its own Spacing and, with a previous
    character, that one's Spacing. Text measures CharWidth by LineHeight a character. */
class TestFont : public viz::gui::IGUIFontBitmap
{
public:
    struct SDraw
    {
        std::wstring Text;
        viz::core::rect<viz::s32> Position;
        viz::video::SColor Color;
        bool HCenter;
        bool VCenter;
    };

    explicit TestFont(viz::gui::EGUI_FONT_KIND type = viz::gui::EGFK_BITMAP);
    ~TestFont() override;

    void draw(const wchar_t* text, const viz::core::rect<viz::s32>& position,
              viz::video::SColor color, bool hcenter, bool vcenter,
              const viz::core::rect<viz::s32>* clip) override;
    void draw(const viz::c8* text, const viz::core::rect<viz::s32>& position,
              viz::video::SColor color, bool hcenter, bool vcenter,
              const viz::core::rect<viz::s32>* clip) override
    {}
    void drawInTexture(const wchar_t* text, viz::video::ITexture* target,
                       viz::core::rect<viz::s32> position, viz::video::SColor color, bool hcenter,
                       bool vcenter) override
    {}
    void drawInTexture(const viz::c8* text, viz::video::ITexture* target,
                       viz::core::rect<viz::s32> position, viz::video::SColor color, bool hcenter,
                       bool vcenter) override
    {}
    viz::core::dimension2d<viz::s32> getDimension(const wchar_t* text) const override;
    viz::core::dimension2d<viz::s32> getDimension(const viz::c8* text) const override
    {
        return viz::core::dimension2d<viz::s32>(0, 0);
    }
    viz::s32 getCharacterFromPos(const wchar_t* text, viz::s32 pixelX) const override;
    viz::gui::EGUI_FONT_KIND getType() const override { return Type; }
    void setKerningWidth(viz::s32 kerning) override { Kerning = kerning; }
    void setKerningHeight(viz::s32 kerning) override { KerningHeight = kerning; }
    void setBorder(viz::u32 width, viz::video::SColor color) override {}
    viz::s32 getKerningWidth(const wchar_t* thisLetter,
                             const wchar_t* previousLetter) const override;
    viz::s32 getKerningHeight() const override { return KerningHeight; }
    void setTracking(viz::s32 tracking) override { Tracking = tracking; }
    viz::s32 getTracking() const override { return Tracking; }
    viz::gui::IGUISpriteBank* getSpriteBank() const override { return Bank; }
    viz::u32 getSpriteNoFromChar(const wchar_t* c) const override;

    viz::gui::EGUI_FONT_KIND Type;
    TestSpriteBank* Bank;
    std::map<wchar_t, viz::u32> SpriteOf;
    viz::u32 ReplacementSprite = 0;
    viz::s32 Kerning = 0;
    viz::s32 KerningHeight = 0;
    viz::s32 Tracking = 0;
    viz::s32 CharWidth = 8;
    viz::s32 LineHeight = 10;
    std::map<wchar_t, viz::s32> Spacing;
    std::vector<SDraw> Draws;
};

} // namespace test
