#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/gui/IGUIFontBitmap.h"
#include "engine/gui/IGUISpriteBank.h"

namespace test
{

//! A sprite bank of textures (grabbed), rectangles and sprites set by the test.
class TestSpriteBank : public viz::gui::IGUISpriteBank
{
public:
    ~TestSpriteBank() override;

    //! Grabs the texture; null is kept as a texture slot without a texture.
    void addTexture(viz::video::ITexture* texture);
    //! A sprite of one frame; answers its number.
    viz::u32 addSprite(viz::u32 textureNumber, viz::u32 rectNumber);

    viz::core::array<viz::core::rect<viz::s32>>& getPositions() override { return Positions; }
    viz::core::array<viz::gui::SGUISprite>& getSprites() override { return Sprites; }
    viz::u32 getTextureCount() const override { return static_cast<viz::u32>(Textures.size()); }
    viz::video::ITexture* getTexture(viz::u32 index) const override
    {
        return index < Textures.size() ? Textures[index] : nullptr;
    }

    viz::core::array<viz::core::rect<viz::s32>> Positions;
    viz::core::array<viz::gui::SGUISprite> Sprites;
    std::vector<viz::video::ITexture*> Textures;
};

/*! A font of the given type that records its draw calls. As a bitmap font its characters
    map to sprites of its bank through SpriteOf (unknown characters give ReplacementSprite);
    the kerning of a character is Kerning plus its own Spacing and, with a previous
    character, that one's Spacing. */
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

    explicit TestFont(viz::gui::EGUI_FONT_TYPE type = viz::gui::EGFT_BITMAP);
    ~TestFont() override;

    void draw(const wchar_t* text, const viz::core::rect<viz::s32>& position,
              viz::video::SColor color, bool hcenter, bool vcenter,
              const viz::core::rect<viz::s32>* clip) override;
    viz::gui::EGUI_FONT_TYPE getType() const override { return Type; }
    viz::s32 getKerningWidth(const wchar_t* thisLetter,
                             const wchar_t* previousLetter) const override;
    viz::gui::IGUISpriteBank* getSpriteBank() const override { return Bank; }
    viz::u32 getSpriteNoFromChar(const wchar_t* c) const override;

    viz::gui::EGUI_FONT_TYPE Type;
    TestSpriteBank* Bank;
    std::map<wchar_t, viz::u32> SpriteOf;
    viz::u32 ReplacementSprite = 0;
    viz::s32 Kerning = 0;
    std::map<wchar_t, viz::s32> Spacing;
    std::vector<SDraw> Draws;
};

} // namespace test
