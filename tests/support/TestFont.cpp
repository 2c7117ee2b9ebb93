/*
 * Answers font queries by arithmetic on fixed character sizes and by map lookups, with null text
 * or letters accepted throughout. Drawing only appends to a list that tests can inspect.
 */
#include "tests/support/TestFont.h"

namespace test
{

viz::u32 TestSpriteBank::addSprite(viz::u32 textureNumber, viz::u32 rectNumber)
{
    viz::gui::SBankSprite sprite;
    sprite.Frames.push_back(viz::gui::SBankSpriteFrame{textureNumber, rectNumber});
    getSprites().push_back(sprite);
    // The new sprite is the last one, so its number is the size less 1.
    return getSprites().size() - 1;
}

TestFont::TestFont(viz::gui::EGUI_FONT_KIND type) : Type(type), Bank(new TestSpriteBank)
{}

TestFont::~TestFont()
{
    // Gives up the reference the font has held since creating the bank.
    Bank->drop();
}

void TestFont::draw(const wchar_t* text, const viz::core::rect<viz::s32>& position,
                    viz::video::SColor color, bool hcenter, bool vcenter,
                    const viz::core::rect<viz::s32>*)
{
    // The clip rectangle is not recorded.
    Draws.push_back(SDraw{text ? text : L"", position, color, hcenter, vcenter});
}

viz::core::dimension2d<viz::s32> TestFont::getDimension(const wchar_t* text) const
{
    const viz::s32 length = text ? static_cast<viz::s32>(std::wstring(text).size()) : 0;
    return viz::core::dimension2d<viz::s32>(length * CharWidth, LineHeight);
}

viz::s32 TestFont::getCharacterFromPos(const wchar_t* text, viz::s32 pixelX) const
{
    const viz::s32 length = text ? static_cast<viz::s32>(std::wstring(text).size()) : 0;
    // Finds the first character whose right edge reaches the pixel. With a width of 8, pixel 8
    // gives 0 and pixel 9 gives 1; in a text of three characters pixel 25 gives -1.
    for (viz::s32 i = 0; i < length; ++i)
        if ((i + 1) * CharWidth >= pixelX)
            return i;
    return -1;
}

viz::s32 TestFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
{
    // With Kerning 1 and spacings of 2 and 3 for the two letters the result is 6; a letter
    // following itself adds its spacing twice.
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
