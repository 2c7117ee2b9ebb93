/*
 * Draws characters on demand with FreeType and keeps each result as a glyph with its own texture.
 * Creation opens the first face, because the line metrics come from it; the second is opened only
 * when a character is not rendered from the first. A lookup goes to the cache, then through the
 * faces in order, and the outcome is stored until the font is destroyed.
 */
#include "game/text/GameFaceFont.h"

#include <algorithm>
#include <string>

#include "engine/os.h"
#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "swf/text/glyph_provider.h"

using namespace viz;

GameFaceFont* GameFaceFont::create(video::IVideoDriver* driver, int pixelSize)
{
    if (!driver || pixelSize <= 0)
        return nullptr;
    GameFaceFont* font = new GameFaceFont(driver, pixelSize);
    if (!font->m_library || !font->open(font->m_faces[0])) {
        os::Printer::log("No face of the game opens for a GUI font", ELL_WARNING);
        font->drop();
        return nullptr;
    }
    // FreeType gives these metrics in 64ths of a pixel, with the descender normally negative:
    // ascender 1216 and descender -320 give an ascent of 19 and a line height of 24.
    const FT_Size_Metrics& metrics = font->m_faces[0].face->size->metrics;
    font->m_ascent = int(metrics.ascender >> 6);
    font->LineHeight = std::max(1, int((metrics.ascender - metrics.descender) >> 6));
    return font;
}

GameFaceFont::GameFaceFont(video::IVideoDriver* driver, int pixelSize)
    : CGUIGlyphFont(driver), m_pixelSize(pixelSize)
{
    m_faces[0].name = "DejaVuSans";
    m_faces[1].name = "test_jap";
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
}

GameFaceFont::~GameFaceFont()
{
    for (auto& entry : m_glyphs) {
        if (entry.second.Texture)
            Driver->removeTexture(entry.second.Texture);
    }
    // Faces go before the library, since FT_Done_FreeType also destroys the faces still open in
    // it.
    for (SFace& face : m_faces) {
        if (face.face)
            FT_Done_Face(face.face);
    }
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool GameFaceFont::open(SFace& face) const
{
    if (face.tried)
        return face.face != nullptr;
    // Set before the attempt, so a failure is remembered and the file is not read again for each
    // new character.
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
    if (!swfplayer::read_font_bytes(path.c_str(), face.bytes))
        return false;
    // FreeType does not copy the bytes, so face.bytes must stay unchanged until FT_Done_Face.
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

bool GameFaceFont::render(SFace& face, uint32_t code, SGlyph& out) const
{
    // Index 0 means the face lacks the character; answering false lets the next face try. Nothing
    // is written to out before the checks pass.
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
    out.Found = true;
    out.Advance = int(slot->advance.x >> 6);
    out.Left = slot->bitmap_left;
    // Distance from the line's top down to the bitmap: ascent 19 and bitmap_top 15 give 4.
    out.Top = m_ascent - slot->bitmap_top;
    const s32 width = s32(bitmap.width), height = s32(bitmap.rows);
    out.Source = core::rect<s32>(0, 0, width, height);
    // A blank such as a space is still found: it has an advance but no texture.
    if (width == 0 || height == 0)
        return true;
    // White with the coverage as alpha.
    video::IImage* image =
        Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(width, height));
    if (!image)
        return true;
    if (u32* pixels = static_cast<u32*>(image->lock())) {
        // Source rows are pitch bytes apart, which may differ from the width. A coverage of 128
        // becomes 0x80FFFFFF.
        for (s32 y = 0; y < height; ++y)
            for (s32 x = 0; x < width; ++x)
                pixels[y * width + x] =
                    u32(bitmap.buffer[long(y) * bitmap.pitch + x]) << 24 | 0xFFFFFFu;
        image->unlock();
        // The counter is shared by all fonts of this class, so no two glyph textures get the same
        // name.
        static unsigned s_count = 0;
        const std::string name = "#gamefacefont" + std::to_string(++s_count);
        out.Texture = Driver->addTexture(name.c_str(), image);
    }
    image->drop();
    return true;
}

gui::CGUIGlyphFont::SGlyph GameFaceFont::glyphOf(u32 code) const
{
    const auto found = m_glyphs.find(code);
    if (found != m_glyphs.end())
        return found->second;
    SGlyph g;
    for (SFace& face : m_faces) {
        if (render(face, code, g))
            break;
    }
    // Misses are stored too, so an unknown character searches the faces only once.
    return m_glyphs.emplace(code, g).first->second;
}
