/*
 * Builds a bitmap font from a marked image or an XML description, then measures and draws text
 * with it. Both loaders fill the same tables: CharacterMap gives a character's index in Areas, the
 * area gives its metrics and a sprite number, and the bank's sprite names a texture and a
 * rectangle. These links are plain indices, so the order of the appends matters. Loading ends by
 * setting the replacement for unknown characters and the line height, on which measuring and
 * drawing then rely through areaOf and MaxHeight.
 */
#include "engine/gui/CGUIFont.h"

#include "engine/core/vizMath.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/video/CImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

namespace
{

const u8 NearestFilter = 0;

// Textures of the font are numbered by a byte in the description.
const s32 MaxTextureIndex = 255;

// Subtracts in 64 bits so that corners far apart cannot overflow; swapped corners give a negative
// height, for example Y from 10 to 4 gives -6.
s32 heightOf(const core::rect<s32>& r)
{
    return core::s64_to_s32(static_cast<s64>(r.LowerRightCorner.Y) - r.UpperLeftCorner.Y);
}

s32 widthOf(const core::rect<s32>& r)
{
    return core::s64_to_s32(static_cast<s64>(r.LowerRightCorner.X) - r.UpperLeftCorner.X);
}

void useNearestFilters(video::ITexture* texture)
{
    if (!texture)
        return;
    texture->setMinFilter(NearestFilter);
    texture->setMagFilter(NearestFilter);
}

// The next unsigned decimal of a glyph rectangle: skips commas and spaces,
// then reads digits; stops without moving at any other character.
s32 nextNumber(const wchar_t*& p)
{
    while (*p == L',' || *p == L' ')
        ++p;
    // The text 3, 17 yields 3, then 17 on the next call. At the end of the text the result is 0
    // and p stays there, so a short list fills the remaining corners with 0.
    s64 value = 0;
    for (; (*p & 0xFF) >= '0' && (*p & 0xFF) <= '9'; ++p) {
        value = value * 10 + ((*p & 0xFF) - '0');
        // Capping after each digit keeps the s64 from overflowing however long the number is.
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
    }
    return static_cast<s32>(value);
}

} // namespace

CGUIFont::CGUIFont(IGUIEnvironment* env, const c8* filename)
    : Driver(nullptr), SpriteBank(nullptr), Environment(env), WrongCharacter(0), MaxHeight(0),
      GlobalKerningWidth(0), GlobalKerningHeight(0)
{
    if (!Environment)
        return;
    Driver = Environment->getVideoDriver();
    SpriteBank = Environment->addEmptySpriteBank(filename);
    if (SpriteBank)
        SpriteBank->grab();
    if (Driver)
        Driver->grab();
}

CGUIFont::~CGUIFont()
{
    if (Driver)
        Driver->drop();
    if (SpriteBank)
        SpriteBank->drop();
}

bool CGUIFont::load(const c8* filename)
{
    if (!Driver)
        return false;
    return loadTexture(Driver->createImageFromFile(filename), filename);
}

bool CGUIFont::load(io::IReadFile* file)
{
    if (!Driver || !file)
        return false;
    return loadTexture(Driver->createImageFromFile(file), file->getFileName());
}

bool CGUIFont::load(io::IXMLReader* xml)
{
    if (!SpriteBank || !xml)
        return false;
    // Elements are handled in document order and unknown ones skipped. A texture that fails ends
    // the load, but glyphs read before it stay in the tables.
    while (xml->read()) {
        if (xml->getNodeType() != io::EXN_ELEMENT)
            continue;
        const core::stringw name = xml->getNodeName();
        if (name == L"Texture") {
            if (!readTexture(xml))
                return false;
        } else if (name == L"c") {
            readGlyph(xml);
        }
    }
    // Unknown characters are shown as the space if the font has one; otherwise WrongCharacter
    // keeps its value, initially 0, the first area.
    const auto space = CharacterMap.find(L' ');
    if (space != CharacterMap.end())
        WrongCharacter = static_cast<u32>(space->second);
    updateMaxHeight();
    return true;
}

bool CGUIFont::readTexture(io::IXMLReader* xml)
{
    const core::stringc filename = xml->getAttributeValueSafe(L"filename");
    const s32 index = xml->getAttributeValueAsInt(L"index");
    const wchar_t* alpha = xml->getAttributeValue(L"hasAlpha");
    const bool colorKey = alpha && core::stringw(alpha) == L"false";

    // An index outside the byte range would grow the texture list without bound.
    if (index < 0 || index > MaxTextureIndex) {
        os::Printer::log("Unable to load all textures in the font, aborting", ELL_ERROR);
        return false;
    }
    const u32 slot = static_cast<u32>(index);
    // Pads with null textures so that the slot exists: index 2 in an empty bank adds slots 0, 1
    // and 2.
    while (SpriteBank->getTextureCount() < slot + 1)
        SpriteBank->addTexture(nullptr);

    video::ITexture* texture = nullptr;
    if (Driver) {
        // The mipmap option belongs to the driver, not to one texture, so it is switched off just
        // for this load and put back before the function can return.
        const bool mipMaps = Driver->getOption(video::EVDO_TEXTURE_MIPMAPS);
        Driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
        texture = Driver->getTexture(filename.c_str());
        useNearestFilters(texture);
        SpriteBank->setTexture(slot, texture);
        Driver->setOption(video::EVDO_TEXTURE_MIPMAPS, mipMaps);
    }
    if (!SpriteBank->getTexture(slot)) {
        os::Printer::log("Unable to load all textures in the font, aborting", ELL_ERROR);
        return false;
    }
    if (colorKey)
        Driver->makeColorKeyTexture(texture, core::position2d<s32>(0, 0));
    return true;
}

void CGUIFont::readGlyph(io::IXMLReader* xml)
{
    const wchar_t* ch = xml->getAttributeValue(L"c");
    if (!ch)
        return;
    const wchar_t* p = xml->getAttributeValueSafe(L"r");
    core::rect<s32> r;
    r.UpperLeftCorner.X = nextNumber(p);
    r.UpperLeftCorner.Y = nextNumber(p);
    r.LowerRightCorner.X = nextNumber(p);
    r.LowerRightCorner.Y = nextNumber(p);

    core::array<SBankSprite>& sprites = SpriteBank->getSprites();
    core::array<core::rect<s32>>& rectangles = SpriteBank->getPositions();
    const u32 spriteNo = sprites.size();
    // For a character listed twice the first entry wins, yet the later glyph is still appended
    // below and remains usable as a sprite of the bank. The map value is the index its area gets
    // at the end of this method.
    if (CharacterMap.find(ch[0]) == CharacterMap.end())
        CharacterMap[ch[0]] = static_cast<s32>(Areas.size());

    SBankSprite sprite;
    sprite.Frames.push_back(
        SBankSpriteFrame{static_cast<u32>(xml->getAttributeValueAsInt(L"i")), rectangles.size()});
    sprites.push_back(sprite);
    rectangles.push_back(r);
    Areas.push_back(SGlyphArea{xml->getAttributeValueAsInt(L"u"), xml->getAttributeValueAsInt(L"o"),
                               widthOf(r), spriteNo});
}

bool CGUIFont::loadTexture(video::IImage* image, const c8* name)
{
    if (!image)
        return false;
    // The reference to the image has been taken over, so each exit from here on has to drop it.
    if (!SpriteBank) {
        image->drop();
        return false;
    }

    s32 lowerRightPositions = 0;
    video::IImage* copy = nullptr;
    switch (image->getColorFormat()) {
    case video::ECF_A1R5G5B5:
        readPositions16bit(image, lowerRightPositions);
        break;
    case video::ECF_R5G6B5:
        // The scanner erases markers by writing 0, which is transparent only in a format with
        // alpha, so this format is converted to a copy first.
        copy = new video::CImage(video::ECF_A1R5G5B5, image);
        readPositions16bit(copy, lowerRightPositions);
        break;
    case video::ECF_R8G8B8:
        copy = new video::CImage(video::ECF_A8R8G8B8, image);
        readPositions32bit(copy, lowerRightPositions);
        break;
    case video::ECF_A8R8G8B8:
        readPositions32bit(image, lowerRightPositions);
        break;
    default:
        break;
    }

    const auto space = CharacterMap.find(L' ');
    if (space != CharacterMap.end())
        WrongCharacter = static_cast<u32>(space->second);

    // Needs at least one closed rectangle. A surplus of upper corners is only logged: the unclosed
    // rectangles get no sprite and the font still loads.
    const bool glyphs = lowerRightPositions != 0 && !SpriteBank->getSprites().empty();
    if (!glyphs)
        os::Printer::log("Either no upper or lower corner pixels in the font file. If this font "
                         "was made using the new font tool, please load the XML file instead. If "
                         "not, the font may be corrupted.",
                         ELL_ERROR);
    else if (SpriteBank->getPositions().size() != static_cast<u32>(lowerRightPositions))
        os::Printer::log("The amount of upper corner pixels and the lower corner pixels is not "
                         "equal, font file may be corrupted.",
                         ELL_ERROR);

    if (glyphs) {
        // The texture is made from the scanned pixels, in which the markers have been erased, so a
        // copy takes precedence over the image it came from.
        video::ITexture* texture = Driver->addTexture(name, copy ? copy : image);
        useNearestFilters(texture);
        SpriteBank->addTexture(texture);
    }

    if (copy)
        copy->drop();
    image->drop();
    updateMaxHeight();
    return glyphs;
}

void CGUIFont::addScannedGlyph(s32 n)
{
    // Rectangle n must already be closed, since its width is taken here. Characters follow the
    // scan order from the space on: n 0 is code 32, n 33 is code 65, the letter A.
    const core::rect<s32>& r = SpriteBank->getPositions()[static_cast<u32>(n)];
    SBankSprite sprite;
    sprite.Frames.push_back(SBankSpriteFrame{0, static_cast<u32>(n)});
    SpriteBank->getSprites().push_back(sprite);
    Areas.push_back(SGlyphArea{0, 0, widthOf(r), static_cast<u32>(n)});
    CharacterMap[static_cast<wchar_t>(32 + n)] = n;
}

namespace
{

// Walks the pixels row by row, each row at its pitch, telling the font of
// each marker; answers false when a lower-right corner closes nothing.
template <typename Pixel, typename UpperLeft, typename LowerRight>
bool scanMarkers(video::IImage* image, Pixel opaqueBit, UpperLeft upperLeft, LowerRight lowerRight)
{
    const core::dimension2d<s32> size = image->getDimension();
    u8* base = static_cast<u8*>(image->lock());
    // Answers true because no corner was misplaced; the count of 0 makes loadTexture fail anyway.
    if (!base) {
        os::Printer::log("Could not lock texture while preparing texture for a font.", ELL_ERROR);
        return true;
    }
    const u32 pitch = image->getPitch();
    Pixel* first = reinterpret_cast<Pixel*>(base);
    // The first three pixels define the marker colours: upper left, lower right and background.
    // The first is written back with its alpha set so that it matches itself in the scan, for
    // example 0x7C00 becomes 0xFC00 in 16 bits, and opens a rectangle at 0,0.
    const Pixel colorTopLeft = static_cast<Pixel>(first[0] | opaqueBit);
    first[0] = colorTopLeft;
    const Pixel colorLowerRight = first[1];
    const Pixel colorBackground = first[2];
    // Otherwise the sample pixel at 1,0 would be taken for a real lower-right corner.
    first[1] = colorBackground;

    for (s32 y = 0; y < size.Height; ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(base + static_cast<size_t>(y) * pitch);
        for (s32 x = 0; x < size.Width; ++x) {
            if (row[x] == colorTopLeft) {
                row[x] = 0;
                upperLeft(x, y);
            } else if (row[x] == colorLowerRight) {
                if (!lowerRight(x, y)) {
                    image->unlock();
                    return false;
                }
                row[x] = 0;
            } else if (row[x] == colorBackground) {
                row[x] = 0;
            }
        }
    }
    image->unlock();
    return true;
}

} // namespace

void CGUIFont::readPositions16bit(video::IImage* image, s32& lowerRightPositions)
{
    readPositions(image, static_cast<u16>(0x8000), lowerRightPositions);
}

void CGUIFont::readPositions32bit(video::IImage* image, s32& lowerRightPositions)
{
    readPositions(image, static_cast<u32>(0xFF000000), lowerRightPositions);
}

template <typename Pixel>
void CGUIFont::readPositions(video::IImage* image, Pixel opaqueBit, s32& lowerRightPositions)
{
    // Three marker pixels lead the first row; a narrower image has none.
    if (image->getDimension().Width < 3 || image->getDimension().Height < 1)
        return;
    core::array<core::rect<s32>>& rectangles = SpriteBank->getPositions();
    const bool closed = scanMarkers<Pixel>(
        image, opaqueBit, [&](s32 x, s32 y) { rectangles.push_back(core::rect<s32>(x, y, x, y)); },
        [&](s32 x, s32 y) {
            // Corners are paired by scan order: the nth lower-right corner closes the nth
            // upper-left one. Upper corners at 0,0 and 9,0 with lower ones at 7,9 and 16,9 give
            // two rectangles 7 wide. A lower corner with no open rectangle left ends the scan.
            if (static_cast<u32>(lowerRightPositions) >= rectangles.size())
                return false;
            rectangles[static_cast<u32>(lowerRightPositions)].LowerRightCorner =
                core::position2d<s32>(x, y);
            addScannedGlyph(lowerRightPositions);
            ++lowerRightPositions;
            return true;
        });
    // Zero makes loadTexture treat the whole image as failed, although glyphs closed so far stay
    // in the tables.
    if (!closed)
        lowerRightPositions = 0;
}

void CGUIFont::updateMaxHeight()
{
    // Recomputed over the bank's full list, so repeated loads are covered; starting from 0 keeps
    // negative heights out.
    MaxHeight = 0;
    if (!SpriteBank)
        return;
    const core::array<core::rect<s32>>& rectangles = SpriteBank->getPositions();
    for (u32 i = 0; i < rectangles.size(); ++i)
        MaxHeight = core::max_(MaxHeight, heightOf(rectangles[i]));
}

const SGlyphArea* CGUIFont::areaOf(wchar_t c) const
{
    const auto found = CharacterMap.find(c);
    const u32 index =
        found != CharacterMap.end() ? static_cast<u32>(found->second) : WrongCharacter;
    return index < Areas.size() ? &Areas[index] : nullptr;
}

core::dimension2d<s32> CGUIFont::getDimension(const wchar_t* text) const
{
    core::dimension2d<s32> dim(0, MaxHeight);
    if (!text || !*text)
        return dim;

    s64 width = 0;
    s64 line = 0;
    s64 breaks = 0;
    for (const wchar_t* p = text; *p; ++p) {
        const bool lineBreak = *p == L'\r' || *p == L'\n';
        // Skips the second half of a CR LF pair so that it counts as one break; the text a, CR,
        // LF, b is two lines high.
        if (*p == L'\r' && p[1] == L'\n')
            ++p;
        if (lineBreak) {
            width = core::max_(width, line);
            line = 0;
            ++breaks;
            continue;
        }
        if (const SGlyphArea* area = areaOf(*p))
            line += static_cast<s64>(area->underhang) + area->width + area->overhang +
                    GlobalKerningWidth;
    }
    dim.Width = core::s64_to_s32(core::max_(width, line));
    dim.Height = core::s64_to_s32(static_cast<s64>(MaxHeight) * (breaks + 1));
    return dim;
}

void CGUIFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                    bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    if (!Driver || !SpriteBank || !text)
        return;
    s64 x = position.UpperLeftCorner.X;
    s64 y = position.UpperLeftCorner.Y;
    if (hcenter || vcenter) {
        // Text larger than the box starts before it: a box 10 wide and text 13 wide shift x by -3
        // >> 1, which is -2.
        const core::dimension2d<s32> dim = getDimension(text);
        if (hcenter)
            x += (static_cast<s64>(position.LowerRightCorner.X) - position.UpperLeftCorner.X -
                  dim.Width) >>
                 1;
        if (vcenter)
            y += (static_cast<s64>(position.LowerRightCorner.Y) - position.UpperLeftCorner.Y -
                  dim.Height) >>
                 1;
    }
    // The pen never moves down: line breaks are looked up like other characters, so text meant for
    // several lines needs a call for each.
    const s32 penY = core::s64_to_s32(y);
    for (const wchar_t* p = text; *p; ++p) {
        const SGlyphArea* area = areaOf(*p);
        if (!area)
            continue;
        x += area->underhang;
        SpriteBank->draw2DSprite(area->spriteno, core::position2d<s32>(core::s64_to_s32(x), penY),
                                 clip, color, 0, 0, true, false);
        if (p[1])
            x += static_cast<s64>(area->width) + area->overhang + GlobalKerningWidth;
    }
}

s32 CGUIFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
    if (!text)
        return -1;
    s64 x = 0;
    // Answers the first character whose right edge reaches pixelX: with advances of 8, pixelX 10
    // gives index 1. Positions past the text give -1.
    for (s32 i = 0; text[i]; ++i) {
        if (const SGlyphArea* area = areaOf(text[i]))
            x += static_cast<s64>(area->underhang) + area->width + area->overhang;
        if (x >= pixelX)
            return i;
    }
    return -1;
}

s32 CGUIFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
{
    if (!thisLetter)
        return GlobalKerningWidth;
    // A global width of 1, an overhang of 2 for this letter and an underhang of -1 for the
    // previous one give 2.
    s64 kerning = GlobalKerningWidth;
    if (const SGlyphArea* area = areaOf(*thisLetter))
        kerning += area->overhang;
    if (previousLetter) {
        if (const SGlyphArea* area = areaOf(*previousLetter))
            kerning += area->underhang;
    }
    return core::s64_to_s32(kerning);
}

u32 CGUIFont::getSpriteNoFromChar(const wchar_t* c) const
{
    const SGlyphArea* area =
        c ? areaOf(*c) : (WrongCharacter < Areas.size() ? &Areas[WrongCharacter] : nullptr);
    return area ? area->spriteno : 0;
}

void CGUIFont::mapCharacters(wchar_t first, wchar_t last, wchar_t like)
{
    // Only the map changes. Since readGlyph keeps existing entries, a mapping made before an XML
    // load survives it, while a scanned image overwrites the codes it contains. If like is
    // unmapped, the range gets the replacement glyph.
    const auto found = CharacterMap.find(like);
    const s32 area = found != CharacterMap.end() ? found->second : static_cast<s32>(WrongCharacter);
    for (wchar_t c = first; c <= last; ++c)
        CharacterMap[c] = area;
}

} // namespace gui
} // namespace viz
