/*
 * Turns strings into quads over a glyph atlas kept in memory, and copies that atlas to a driver
 * texture on demand. Layout and fitting share one glyph lookup, which renders a character at its
 * first use for a size and remembers the outcome. Text has to be laid out before the texture is
 * asked for, or its new glyphs are not yet uploaded. A lookup that finds the atlas full empties
 * it, so a caller compares the generation before and after laying out.
 */
#include "game/music/CSongListFont.h"

#include <algorithm>
#include <cstring>

#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/GameLog.h"
#include "swf/text/glyph_provider.h"

CSongListFont::CSongListFont(const char* name)
{
    swfplayer::bq_string path;
    if (!swfplayer::get_fontfile(name, path, false, false) ||
        !swfplayer::read_font_bytes(path.c_str(), m_FontBytes)) {
        gameLog("song list: no font %s\n", name);
        return;
    }
    if (FT_Init_FreeType(&m_Library) != 0) {
        m_Library = nullptr;
        return;
    }
    // FreeType does not copy a memory font, so m_FontBytes must stay unchanged for as long as the
    // face is open.
    if (FT_New_Memory_Face(m_Library, m_FontBytes.data(), static_cast<FT_Long>(m_FontBytes.size()),
                           0, &m_Face) != 0) {
        gameLog("song list: cannot open font %s\n", path.c_str());
        m_Face = nullptr;
    }
    m_Alpha.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
}

CSongListFont::~CSongListFont()
{
    releaseTexture();
    // The face goes before the library that made it; m_FontBytes is freed only after this body has
    // run.
    if (m_Face)
        FT_Done_Face(m_Face);
    if (m_Library)
        FT_Done_FreeType(m_Library);
}

// m_Pixels is left alone because the face keeps its size.
void CSongListFont::reset()
{
    m_Glyphs.clear();
    std::fill(m_Alpha.begin(), m_Alpha.end(), 0);
    m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
    m_Dirty = true;
    ++m_Generation;
}

// Needs an open face, which layout() and fitted() check first. The pointer returned holds only
// until the next call, since that call may reset the atlas.
const CSongListFont::SGlyph* CSongListFont::glyph(char32_t code, int pixelSize)
{
    // Size in the upper half, character in the lower: size 16 and U+0041 give 0x1000000041.
    const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | code;
    auto found = m_Glyphs.find(key);
    if (found != m_Glyphs.end())
        return found->second.drawn ? &found->second : nullptr;

    // The entry is made before the checks, so a character that fails keeps drawn false and later
    // calls return null without trying again.
    SGlyph& g = m_Glyphs[key];
    if (FT_Get_Char_Index(m_Face, code) == 0)
        return nullptr;
    if (m_Pixels != pixelSize) {
        if (FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
            return nullptr;
        m_Pixels = pixelSize;
    }
    // A broken glyph can measure thousands of pixels: nothing above an atlas
    // quarter is drawn.
    const FT_Pos limit = static_cast<FT_Pos>(kAtlasSize / 4) * 64;
    if (!swfplayer::render_glyph_within(m_Face, code, limit, limit))
        return nullptr;
    const FT_GlyphSlot slot = m_Face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    // One pixel stays free after each glyph and under each shelf. At shelf x 500 a glyph 12 wide
    // needs 513 pixels, more than 512, so it opens a new shelf.
    if (m_ShelfX + w + 1 > kAtlasSize) {
        m_ShelfX = 0;
        m_ShelfY += m_ShelfHeight + 1;
        m_ShelfHeight = 0;
    }
    // reset() destroys the entry g refers to, so g must not be touched after it; the repeated call
    // makes a new one. An empty atlas has room for a glyph of the permitted size, so the call does
    // not repeat again.
    if (m_ShelfY + h + 1 > kAtlasSize) {
        reset();
        return glyph(code, pixelSize);
    }
    g.x = m_ShelfX;
    g.y = m_ShelfY;
    g.w = w;
    g.h = h;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // FreeType gives the advance in 1/64 pixel: 608 becomes 9, the half pixel dropped.
    g.advance = static_cast<int>(slot->advance.x >> 6);
    g.drawn = true;
    for (int row = 0; row < h; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        std::memcpy(&m_Alpha[static_cast<size_t>(g.y + row) * kAtlasSize + g.x], source,
                    static_cast<size_t>(w));
    }
    m_ShelfX += w + 1;
    if (h > m_ShelfHeight)
        m_ShelfHeight = h;
    m_Dirty = true;
    return &g;
}

void CSongListFont::layout(const std::u32string& text, int pixelSize, float x, float y,
                           float boxHeight, std::vector<SQuad>& quads)
{
    if (!m_Face || pixelSize < 1 || pixelSize > kAtlasSize / 4)
        return;
    if (m_Pixels != pixelSize) {
        if (FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
            return;
        m_Pixels = pixelSize;
    }
    const float ascender = static_cast<float>(m_Face->size->metrics.ascender >> 6);
    const float descender = static_cast<float>(m_Face->size->metrics.descender >> 6);
    // The descender is negative: in a box 28 high at y 0, metrics 15 and -4 give (28 - 19) / 2 +
    // 15 = 19.5, cut to 19 so that the baseline lies on a whole pixel.
    const float baseline = static_cast<float>(
        static_cast<int>(y + (boxHeight - (ascender - descender)) / 2 + ascender));
    const float scale = 1.0f / kAtlasSize;
    float pen = x;
    for (char32_t code : text) {
        const SGlyph* g = glyph(code, pixelSize);
        if (!g)
            continue;
        if (g->w > 0 && g->h > 0) {
            const float left = pen + static_cast<float>(g->left);
            const float top = baseline - static_cast<float>(g->top);
            quads.push_back(
                {left, top, left + static_cast<float>(g->w), top + static_cast<float>(g->h),
                 static_cast<float>(g->x) * scale, static_cast<float>(g->y) * scale,
                 static_cast<float>(g->x + g->w) * scale, static_cast<float>(g->y + g->h) * scale});
        }
        pen += static_cast<float>(g->advance);
    }
}

// A character without a glyph counts 0, as layout() skips it, so widths measured here agree with
// what is drawn.
int CSongListFont::advance(char32_t code, int pixelSize)
{
    const SGlyph* g = glyph(code, pixelSize);
    return g ? g->advance : 0;
}

std::u32string CSongListFont::fitted(const std::u32string& text, int pixelSize, int width)
{
    if (!m_Face || pixelSize < 1 || pixelSize > kAtlasSize / 4)
        return text;
    int total = 0;
    for (char32_t code : text)
        total += advance(code, pixelSize);
    if (total <= width)
        return text;
    const char32_t ellipsis = U'\u2026';
    const int room = width - advance(ellipsis, pixelSize);
    // The longest prefix that fits with the ellipsis, and the longest one
    // ending with a whole word.
    size_t within = 0;
    size_t wordEnd = 0;
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Noted before the space's own width is added, since the cut drops that space. With 10
        // pixels a character and width 40, "ab cd" has room 30: wordEnd becomes 2, the c
        // overflows, and the result is "ab…".
        if (text[i] == U' ' && i > 0 && text[i - 1] != U' ')
            wordEnd = i;
        pen += advance(text[i], pixelSize);
        if (pen > room)
            break;
        within = i + 1;
    }
    if (within < text.size() && text[within] == U' ' && within > 0 && text[within - 1] != U' ')
        wordEnd = within;
    return text.substr(0, wordEnd > 0 ? wordEnd : within) + ellipsis;
}

viz::video::ITexture* CSongListFont::texture(viz::video::IVideoDriver* driver)
{
    if (!m_Face || !driver)
        return nullptr;
    // A texture belongs to the driver that made it, so another driver needs its own.
    if (m_Texture && driver != m_Driver)
        releaseTexture();
    if (!m_Texture) {
        m_Texture = driver->addTexture(viz::core::dimension2d<viz::s32>(kAtlasSize, kAtlasSize),
                                       "#songlist-font", viz::video::ECF_A8R8G8B8);
        if (!m_Texture)
            return nullptr;
        m_Texture->grab();
        m_Driver = driver;
        m_Driver->grab();
        m_Dirty = true;
    }
    if (m_Dirty) {
        void* pixels = m_Texture->lock();
        // When the lock fails m_Dirty stays set, and the next call tries the upload again.
        if (pixels) {
            const size_t count = m_Alpha.size();
            if (m_Texture->getColorFormat() == viz::video::ECF_A8) {
                std::memcpy(pixels, m_Alpha.data(), count);
            } else {
                uint32_t* out = static_cast<uint32_t*>(pixels);
                // Coverage goes into the alpha over plain white, so 128 becomes 0x80FFFFFF and the
                // vertex colour alone tints the text.
                for (size_t i = 0; i < count; ++i)
                    out[i] = (static_cast<uint32_t>(m_Alpha[i]) << 24) | 0x00FFFFFFu;
            }
            m_Texture->unlock();
            m_Dirty = false;
        }
    }
    return m_Texture;
}

void CSongListFont::releaseTexture()
{
    if (!m_Texture)
        return;
    // The references taken in texture() keep both objects alive up to here. The driver is dropped
    // last because it is needed to remove the texture.
    m_Driver->removeTexture(m_Texture);
    m_Texture->drop();
    m_Texture = nullptr;
    m_Driver->drop();
    m_Driver = nullptr;
}
