#pragma once

#include <map>

#include "engine/core/vizArray.h"
#include "engine/gui/IGUIFontBitmap.h"
#include "engine/io/IVizXMLReader.h"

namespace viz
{
namespace io
{
class IReadFile;
}
namespace video
{
class IImage;
class IVideoDriver;
} // namespace video

namespace gui
{

class IGUIEnvironment;

//! The placement of one glyph.
struct SGlyphArea
{
    //! Added to the pen before the glyph is drawn.
    s32 underhang;
    //! Added after the glyph, with the width.
    s32 overhang;
    //! The glyph's advance: the width of its rectangle.
    s32 width;
    //! The glyph's sprite in the font's bank.
    u32 spriteno;
};

/*! The bitmap font: glyphs framed by marker pixels in one image, or named by
    an XML description, kept as sprites of the font's own bank. */
class CGUIFont : public IGUIFontBitmap
{
public:
    //! Takes the environment's driver and a new bank under the file name.
    CGUIFont(IGUIEnvironment* env, const c8* filename);
    ~CGUIFont() override;

    //! Loads an image font from the file of that name.
    bool load(const c8* filename);
    //! Loads an image font from the file; its texture takes the file's name.
    bool load(io::IReadFile* file);
    //! Loads an XML font from the reader's position on.
    bool load(io::IXMLReader* xml);

    void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
              bool hcenter = false, bool vcenter = false,
              const core::rect<s32>* clip = nullptr) override;
    void draw(const c8* text, const core::rect<s32>& position, video::SColor color,
              bool hcenter = false, bool vcenter = false,
              const core::rect<s32>* clip = nullptr) override
    {}
    void drawInTexture(const wchar_t* text, video::ITexture* target, core::rect<s32> position,
                       video::SColor color, bool hcenter, bool vcenter) override
    {}
    void drawInTexture(const c8* text, video::ITexture* target, core::rect<s32> position,
                       video::SColor color, bool hcenter, bool vcenter) override
    {}
    core::dimension2d<s32> getDimension(const wchar_t* text) const override;
    core::dimension2d<s32> getDimension(const c8* text) const override
    {
        return core::dimension2d<s32>(0, 0);
    }
    s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const override;
    void setKerningWidth(s32 kerning) override { GlobalKerningWidth = kerning; }
    void setKerningHeight(s32 kerning) override { GlobalKerningHeight = kerning; }
    void setBorder(u32 width, video::SColor color) override {}
    s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                        const wchar_t* previousLetter = nullptr) const override;
    s32 getKerningHeight() const override { return GlobalKerningHeight; }
    void setTracking(s32 tracking) override {}
    s32 getTracking() const override { return 0; }
    IGUISpriteBank* getSpriteBank() const override { return SpriteBank; }
    u32 getSpriteNoFromChar(const wchar_t* c) const override;

    //! Maps the characters first to last to the glyph of the character like,
    //! so that text never draws the glyphs loaded for them (the skin's icons,
    //! which stay sprites of the bank).
    void mapCharacters(wchar_t first, wchar_t last, wchar_t like);

private:
    //! Scans the image and makes its texture; takes over the reference to image.
    bool loadTexture(video::IImage* image, const c8* name);
    void readPositions16bit(video::IImage* image, s32& lowerRightPositions);
    void readPositions32bit(video::IImage* image, s32& lowerRightPositions);
    //! Either scanner; opaqueBit is forced on in the upper-left marker colour.
    template <typename Pixel>
    void readPositions(video::IImage* image, Pixel opaqueBit, s32& lowerRightPositions);
    //! The glyph of a corner pair closed at number n (0 on): its sprite, area
    //! and character.
    void addScannedGlyph(s32 n);
    //! The area of the character: its own, or the wrong character's; null when
    //! that index names no area.
    const SGlyphArea* areaOf(wchar_t c) const;
    void updateMaxHeight();
    bool readTexture(io::IXMLReader* xml);
    void readGlyph(io::IXMLReader* xml);

    core::array<SGlyphArea> Areas;
    std::map<wchar_t, s32> CharacterMap;
    video::IVideoDriver* Driver;
    IGUISpriteBank* SpriteBank;
    IGUIEnvironment* Environment;
    u32 WrongCharacter;
    s32 MaxHeight;
    s32 GlobalKerningWidth;
    s32 GlobalKerningHeight;
};

} // namespace gui
} // namespace viz
