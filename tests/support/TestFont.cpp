#include "tests/support/TestFont.h"

#include "engine/video/ITexture.h"

namespace test
{

TestSpriteBank::~TestSpriteBank()
{
    for (viz::video::ITexture* texture : Textures)
        if (texture)
            texture->drop();
}

void TestSpriteBank::addTexture(viz::video::ITexture* texture)
{
    if (texture)
        texture->grab();
    Textures.push_back(texture);
}

viz::u32 TestSpriteBank::addSprite(viz::u32 textureNumber, viz::u32 rectNumber)
{
    viz::gui::SGUISprite sprite;
    sprite.Frames.push_back(viz::gui::SGUISpriteFrame{textureNumber, rectNumber});
    Sprites.push_back(sprite);
    return Sprites.size() - 1;
}

TestFont::TestFont(viz::gui::EGUI_FONT_TYPE type) : Type(type), Bank(new TestSpriteBank)
{}

TestFont::~TestFont()
{
    Bank->drop();
}

void TestFont::draw(const wchar_t* text, const viz::core::rect<viz::s32>& position,
                    viz::video::SColor color, bool hcenter, bool vcenter,
                    const viz::core::rect<viz::s32>*)
{
    Draws.push_back(SDraw{text ? text : L"", position, color, hcenter, vcenter});
}

viz::s32 TestFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
{
    viz::s32 width = Kerning;
    auto own = thisLetter ? Spacing.find(*thisLetter) : Spacing.end();
    if (own != Spacing.end())
        width += own->second;
    auto before = previousLetter ? Spacing.find(*previousLetter) : Spacing.end();
    if (before != Spacing.end())
        width += before->second;
    return width;
}

viz::u32 TestFont::getSpriteNoFromChar(const wchar_t* c) const
{
    auto found = c ? SpriteOf.find(*c) : SpriteOf.end();
    return found != SpriteOf.end() ? found->second : ReplacementSprite;
}

} // namespace test
