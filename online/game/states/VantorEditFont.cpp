/*
 * Draws and measures the edit box's text with two FreeType faces. create opens the first face,
 * whose metrics set the ascent and line height for both; the second is opened once a character is
 * missing from the first. Drawing, measuring and hit testing take their advances from glyph, which
 * renders a character once and keeps the result in m_glyphs.
 */
#include "online/game/states/VantorEditFont.h"

#include <algorithm>
#include <string>

#include "engine/os.h"
#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "swf/base/bq_file.h"
#include "swf/movie/player.h"
#include "swf/text/glyph_provider.h"

using namespace viz;

namespace
{

const int MaxFontBytes = 64 << 20;

// Reads the whole file, taking its size from the position at the end. An empty file, one above
// MaxFontBytes or a short read gives false, and bytes may then already be resized.
bool readFont(const char* path, std::vector<uint8_t>& bytes)
{
    swfplayer::file_opener_callback opener = swfplayer::get_file_opener_callback();
    swfplayer::bq_file* in = opener ? opener(path) : nullptr;
    if (!in)
        return false;
    bool ok = false;
    if (in->get_error() == swfplayer::bq_file::NO_ERROR && in->go_to_end() == 0) {
        const int size = in->get_position();
        if (size > 0 && size <= MaxFontBytes && in->set_position(0) == 0) {
            bytes.resize(size_t(size));
            ok = in->read_bytes(bytes.data(), size) == size;
        }
    }
    delete in;
    return ok;
}

bool lineBreak(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

} // namespace

VantorEditFont* VantorEditFont::create(video::IVideoDriver* driver, int pixelSize)
{
    if (!driver || pixelSize <= 0)
        return nullptr;
    VantorEditFont* font = new VantorEditFont(driver, pixelSize);
    if (!font->m_library || !font->open(font->m_faces[0])) {
        os::Printer::log("Text entry: no face for the text control", ELL_WARNING);
        font->drop();
        return nullptr;
    }
    // FreeType gives these in 1/64 pixel and the descender as a negative number: ascender 1216 and
    // descender -320 make an ascent of 19 and a line height of 24.
    const FT_Size_Metrics& metrics = font->m_faces[0].face->size->metrics;
    font->m_ascent = int(metrics.ascender >> 6);
    font->m_lineHeight = std::max(1, int((metrics.ascender - metrics.descender) >> 6));
    return font;
}

VantorEditFont::VantorEditFont(video::IVideoDriver* driver, int pixelSize)
    : m_driver(driver), m_pixelSize(pixelSize)
{
    m_driver->grab();
    m_faces[0].name = "DejaVuSans";
    m_faces[1].name = "test_jap";
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
}

// The textures go while the driver is still held, and the faces before the library they belong to.
// The font bytes are members, so they outlive the faces that read from them.
VantorEditFont::~VantorEditFont()
{
    for (auto& entry : m_glyphs) {
        if (entry.second.texture)
            m_driver->removeTexture(entry.second.texture);
    }
    for (SFace& face : m_faces) {
        if (face.face)
            FT_Done_Face(face.face);
    }
    if (m_library)
        FT_Done_FreeType(m_library);
    m_driver->drop();
}

bool VantorEditFont::open(SFace& face) const
{
    if (face.tried)
        return face.face != nullptr;
    // Set before the attempt, so a face that fails is not read from disk again for each new
    // character.
    face.tried = true;
    swfplayer::bq_string path;
    if (!m_library || !swfplayer::get_fontfile(face.name, path, false, false))
        return false;
    // While the language is Japanese both names lead to the one face.
    face.path = path.c_str();
    for (const SFace& other : m_faces) {
        if (&other != &face && other.face && other.path == face.path)
            return false;
    }
    if (!readFont(path.c_str(), face.bytes))
        return false;
    // FreeType does not copy the bytes: face.bytes must stay unchanged as long as the face is
    // open.
    if (FT_New_Memory_Face(m_library, face.bytes.data(), FT_Long(face.bytes.size()), 0,
                           &face.face) != 0) {
        face.face = nullptr;
        return false;
    }
    if (FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(m_pixelSize)) != 0) {
        FT_Done_Face(face.face);
        face.face = nullptr;
    }
    return face.face != nullptr;
}

bool VantorEditFont::render(SFace& face, uint32_t code, SGlyph& out) const
{
    // Index 0 is FreeType's missing glyph. False here lets glyph go on to the next face.
    if (!open(face) || FT_Get_Char_Index(face.face, code) == 0 ||
        FT_Load_Char(face.face, code, FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = face.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A broken face may ask for huge glyphs: they are refused.
    const int limit = 4 * m_pixelSize;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || int(bitmap.width) > limit ||
        int(bitmap.rows) > limit)
        return false;
    // Set before any picture exists: a space has no pixels but still counts as found, with its
    // advance.
    out.found = true;
    out.advance = int(slot->advance.x >> 6);
    out.left = slot->bitmap_left;
    // From the top of the line down to the bitmap: with an ascent of 19 and a bitmap_top of 14 the
    // glyph starts 5 pixels down.
    out.top = m_ascent - slot->bitmap_top;
    out.width = s32(bitmap.width);
    out.height = s32(bitmap.rows);
    if (out.width == 0 || out.height == 0)
        return true;
    // White with the coverage as alpha.
    video::IImage* image =
        m_driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(out.width, out.height));
    if (!image)
        return true;
    if (u32* pixels = static_cast<u32*>(image->lock())) {
        for (s32 y = 0; y < out.height; ++y)
            for (s32 x = 0; x < out.width; ++x)
                pixels[y * out.width + x] =
                    u32(bitmap.buffer[long(y) * bitmap.pitch + x]) << 24 | 0xFFFFFFu;
        image->unlock();
        // Shared by all fonts of this class, so two glyphs never get the same texture name.
        static unsigned s_count = 0;
        const std::string name = "#vantoreditfont" + std::to_string(++s_count);
        out.texture = m_driver->addTexture(name.c_str(), image);
    }
    image->drop();
    return true;
}

const VantorEditFont::SGlyph& VantorEditFont::glyph(uint32_t code) const
{
    const auto found = m_glyphs.find(code);
    if (found != m_glyphs.end())
        return found->second;
    SGlyph g;
    for (SFace& face : m_faces) {
        if (render(face, code, g))
            break;
    }
    // A character without a glyph still takes room, 8 pixels at a line height of 24, and is cached
    // like the others, so the faces are not asked again.
    if (!g.found)
        g.advance = std::max(3, m_lineHeight / 3);
    return m_glyphs.emplace(code, g).first->second;
}

void VantorEditFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                          bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    if (!text)
        return;
    core::position2d<s32> pen = position.UpperLeftCorner;
    if (hcenter || vcenter) {
        const core::dimension2d<s32> size = getDimension(text);
        if (hcenter)
            pen.X += (position.getWidth() - size.Width) >> 1;
        // Text larger than the box gets a negative shift and sticks out evenly on both sides.
        if (vcenter)
            pen.Y += (position.getHeight() - size.Height) >> 1;
    }
    for (const wchar_t* c = text; *c; ++c) {
        if (lineBreak(*c))
            continue;
        const SGlyph& g = glyph(uint32_t(*c));
        if (g.texture) {
            m_driver->draw2DImage(g.texture, core::position2d<s32>(pen.X + g.left, pen.Y + g.top),
                                  core::rect<s32>(0, 0, g.width, g.height), clip, color, true);
        } else if (!g.found && *c > 32) {
            // The dotted mark: a column of dots a line high.
            const s32 x = pen.X + g.advance / 2 - 1;
            // Dots of 2 pixels with a gap of 1: a line height of 24 gives seven, at 2, 5 and so on
            // to 20.
            for (s32 y = pen.Y + 2; y + 2 <= pen.Y + m_lineHeight - 1; y += 3)
                m_driver->draw2DRectangle(color, core::rect<s32>(x, y, x + 2, y + 2), clip);
        }
        pen.X += g.advance + m_kerningWidth;
    }
}

core::dimension2d<s32> VantorEditFont::getDimension(const wchar_t* text) const
{
    s32 width = 0, line = 0, lines = 1;
    for (const wchar_t* c = text; c && *c; ++c) {
        if (lineBreak(*c)) {
            width = std::max(width, line);
            line = 0;
            ++lines;
            // A CR LF pair counts as one line break. An empty or null text still measures one line
            // high.
            if (*c == L'\r' && c[1] == L'\n')
                ++c;
            continue;
        }
        line += glyph(uint32_t(*c)).advance + m_kerningWidth;
    }
    return core::dimension2d<s32>(std::max(width, line), m_lineHeight * lines);
}

// Gives the first character whose right edge reaches pixelX: with advances of 10 and no kerning,
// 15 gives index 1. A position past the end, or an empty or null text, gives -1.
s32 VantorEditFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
    s32 x = 0;
    for (s32 i = 0; text && text[i]; ++i) {
        x += glyph(uint32_t(text[i])).advance + m_kerningWidth;
        if (x >= pixelX)
            return i;
    }
    return -1;
}
