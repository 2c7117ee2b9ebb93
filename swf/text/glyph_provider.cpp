/*
 * Maps a font name and style to an opened FreeType face, and a character at a pixel size to its
 * placement, advance and bitmap. get_face_entity turns the name into a key, asks get_fontfile for
 * a path on a miss, and keeps one face per file in a table that holds a reference to it.
 * get_char_image then fills the face's own glyph table, so destroying a face drops its glyphs too.
 * With a texture cache only the measurements are worked out here and the cache draws the pixels;
 * without one the glyph is rendered here into an image of its own.
 */
#include "swf/text/glyph_provider.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "swf/base/bq_file.h"
#include "swf/base/image_alpha.h"
#include "swf/base/log.h"
#include "swf/base/membuf.h"
#include "swf/base/rect.h"
#include "swf/movie/player.h"
#include "swf/render/render_handler.h"
#include "swf/text/glyph_texture_cache.h"

namespace swfplayer
{

namespace
{

// One hook for the whole process, shared by every provider; while it is null only the built-in
// fallback can name a file.
fontfile_callback s_fontfile_callback = nullptr;

int next_power_of_two(int n, int at_least)
{
    // Doubles at_least until it reaches n, so at_least has to be a power of two itself: 13 with
    // at_least 4 goes 4, 8, 16. Doubling stops at 1 << 29, which keeps the shift from overflowing
    // int.
    int p = at_least;
    while (p < n && p < (1 << 29))
        p <<= 1;
    return p;
}

//! The largest glyph width or height (26.6 units) at pixel_size: one more
//! than eight ems is a broken outline, not art.
FT_Pos glyph_size_limit(int pixel_size)
{
    // At 16 pixels this is (128 + 64) * 64 = 12288 units, or 192 pixels; the flat 64 pixels give
    // tiny sizes some room.
    return (static_cast<FT_Pos>(pixel_size) * 8 + 64) * 64;
}

//! Reads the whole file through the player's file opener; null when it
//! cannot be opened or read.
membuf* read_font_file(const char* path)
{
    file_opener_callback opener = get_file_opener_callback();
    if (!opener)
        return nullptr;
    bq_file* in = opener(path);
    if (!in)
        return nullptr;
    membuf* image = nullptr;
    if (in->get_error() == bq_file::NO_ERROR && in->go_to_end() == 0)
    {
        // The position at the end is the file's length, so the file has to be rewound before it is
        // read.
        const int size = in->get_position();
        if (size > 0 && in->set_position(0) == 0)
        {
            image = SWF_NEW membuf();
            image->resize(size);
            in->read_fully(*image);
            // An image whose size differs from the file's length is dropped; otherwise the caller
            // owns it and must delete it.
            if (image->size() != size)
            {
                delete image;
                image = nullptr;
            }
        }
    }
    delete in;
    return image;
}

} // namespace

bool read_font_bytes(const char* path, std::vector<uint8_t>& bytes)
{
    // A font file larger than this is refused rather than read whole.
    const int max_bytes = 64 << 20;
    file_opener_callback opener = get_file_opener_callback();
    bq_file* in = opener ? opener(path) : nullptr;
    if (!in)
        return false;
    bool ok = false;
    if (in->get_error() == bq_file::NO_ERROR && in->go_to_end() == 0)
    {
        const int size = in->get_position();
        if (size > 0 && size <= max_bytes && in->set_position(0) == 0)
        {
            // A short read returns false with bytes already resized, so callers must go by the
            // result and not by whether bytes is empty.
            bytes.resize(static_cast<size_t>(size));
            ok = in->read_bytes(bytes.data(), size) == size;
        }
    }
    delete in;
    return ok;
}

void register_fontfile_callback(fontfile_callback callback)
{
    s_fontfile_callback = callback;
}

fontfile_callback get_fontfile_callback()
{
    return s_fontfile_callback;
}

bool get_fontfile(const char* name, bq_string& path, bool bold, bool italic)
{
    if (!name)
        return false;
    char buffer[256];
    std::memset(buffer, 0, sizeof(buffer));
    if (s_fontfile_callback && s_fontfile_callback(name, bold, italic, buffer, sizeof(buffer)))
    {
        // The hook may have filled the whole buffer, so the last byte is forced to zero before it
        // is read as a string.
        buffer[sizeof(buffer) - 1] = 0;
        path = buffer;
        return true;
    }
    // Matches in exact case anywhere in the name, so a longer name that contains it also lands
    // here. When this fails too, path is left alone.
    if (std::strstr(name, "Times New Roman"))
    {
        // The fallback knows a regular, a bold and a bold italic file only.
        std::snprintf(buffer, sizeof(buffer), "/usr/share/fonts/truetype/times%s.ttf",
                      bold && italic ? "bi" : bold ? "b" : "");
        path = buffer;
        return true;
    }
    return false;
}

face_entity::face_entity(const bq_string& file_name, membuf* file_image, FT_Face face)
    : m_file_name(file_name), m_file_image(file_image), m_face(face)
{}

face_entity::~face_entity()
{
    for (auto& e : m_glyphs)
        delete e.second;
    m_glyphs.clear();
    // FreeType reads a memory face straight from the caller's buffer, so the face is closed before
    // the image is freed.
    FT_Done_Face(m_face);
    delete m_file_image;
}

glyph_provider::glyph_provider(int texture_width, int texture_height, bool fonts_in_memory)
    : m_fonts_in_memory(fonts_in_memory)
{
    const FT_Error error = FT_Init_FreeType(&m_lib);
    if (error)
    {
        std::fprintf(stderr, "can't init FreeType!  error = %d\n", error);
        std::exit(1);
    }
    // Whether this cache exists decides which branch get_char_image takes for the provider's whole
    // life.
    if (texture_width > 0 && texture_height > 0)
        m_texture_cache = SWF_NEW glyph_texture_cache(texture_width, texture_height);
}

glyph_provider::~glyph_provider()
{
    // The faces go before the library, because FT_Done_FreeType destroys the faces still open and
    // a later FT_Done_Face would touch freed memory.
    clear_face_entities();
    delete m_texture_cache;
    const FT_Error error = FT_Done_FreeType(m_lib);
    if (error)
        std::fprintf(stderr, "can't close FreeType!  error = %d\n", error);
}

bq_stringi make_font_key(const bq_string& name, bool bold, bool italic)
{
    bq_string key(name);
    if (bold)
        key += "B";
    if (italic)
        key += "I";
    return bq_stringi(key);
}

face_entity* glyph_provider::get_face_entity(const bq_string& name, bool bold, bool italic)
{
    // Equal lengths and bytes make equal keys.
    if (m_last_face && bold == m_last_bold && italic == m_last_italic &&
        name.length() == m_last_name.length() &&
        std::memcmp(name.c_str(), m_last_name.c_str(), static_cast<size_t>(name.length())) == 0)
        return m_last_face;
    // The check above compares exact bytes, so the same name in another letter case comes through
    // to here and is matched by the table.
    const bq_stringi key = make_font_key(name, bold, italic);
    smart_ptr<face_entity> found;
    if (m_face_entity.get(key, &found)) {
        // A plain pointer is enough because the table holds the reference; clear_face_entities
        // forgets it before emptying the table.
        m_last_face = found.get_ptr();
        m_last_name = name;
        m_last_bold = bold;
        m_last_italic = italic;
        return m_last_face;
    }

    bq_string path;
    if (!get_fontfile(name.c_str(), path, bold, italic))
    {
        log_error("can't find font file '%s'\n", name.c_str());
        return nullptr;
    }
    // Another name or style may already have opened this file. Sharing its entity also shares its
    // glyphs, and the walk ends right after the add, so no iterator is used on the changed table.
    for (auto& e : m_face_entity)
    {
        if (std::strcmp(e.second->m_file_name.c_str(), path.c_str()) == 0)
        {
            smart_ptr<face_entity> shared = e.second;
            m_face_entity.add(key, shared);
            return shared.get_ptr();
        }
    }

    FT_Face face = nullptr;
    membuf* image = nullptr;
    // Starts as a failure so that an unreadable file, which never reaches FreeType, takes the
    // error path below.
    FT_Error error = 1;
    if (m_fonts_in_memory)
    {
        image = read_font_file(path.c_str());
        if (image)
            error = FT_New_Memory_Face(m_lib, image->data(), image->size(), 0, &face);
    }
    else
    {
        error = FT_New_Face(m_lib, path.c_str(), 0, &face);
    }
    // Nothing is stored for a font that fails, so the next request tries the file and logs again.
    if (error || !face)
    {
        log_error("some error opening font '%s'\n", path.c_str());
        delete image;
        return nullptr;
    }
    // From here the entity owns both the face and the image, and its destructor frees them.
    smart_ptr<face_entity> entity = SWF_NEW face_entity(path, image, face);
    m_face_entity.add(key, entity);
    return entity.get_ptr();
}

bitmap_info* glyph_provider::get_char_image(unsigned short code, const bq_string& name, bool bold,
                                            bool italic, int pixel_size, rect* placement,
                                            float* advance)
{
    if (!is_valid_pixel_size(pixel_size))
        return nullptr;
    face_entity* fe = get_face_entity(name, bold, italic);
    if (!fe)
        return nullptr;
    return get_char_image(code, fe, pixel_size, placement, advance);
}

bitmap_info* glyph_provider::get_char_image(unsigned short code, face_entity* fe, int pixel_size,
                                            rect* placement, float* advance)
{
    if (!is_valid_pixel_size(pixel_size))
        return nullptr;

    // The code takes the low 16 bits and the size the bits above: code 65 at 12 pixels gives 12 *
    // 65536 + 65 = 786497. The size limit of 32767 keeps the key from going negative.
    const int key = static_cast<int>(code | (static_cast<uint32_t>(pixel_size) << 16));
    glyph_entity* ge = nullptr;
    if (!fe->m_glyphs.get(key, &ge))
    {
        FT_Face face = fe->m_face;
        // A code the face lacks would load its missing-glyph box.
        if (FT_Get_Char_Index(face, code) == 0 ||
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)))
            return nullptr;
        // This refers to the face's glyph slot, which each load refills, so it can be bound before
        // the load but must be read only after it.
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        ge = SWF_NEW glyph_entity();
        if (m_texture_cache)
        {
            if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP))
            {
                delete ge;
                return nullptr;
            }
            // Metrics are in 64ths of a pixel, so this gives whole pixels, rounded down. Only
            // measurements are taken here; get_glyph_region of the cache draws the pixels.
            const int w = static_cast<int>(metrics.width / 64);
            const int h = static_cast<int>(metrics.height / 64);
            int region_w = w + 1;
            int region_h = h + 1;
            texture_cache::get_region_size_requirement(&region_w, &region_h);
            ge->m_u_extent = static_cast<float>(w) / static_cast<float>(region_w);
            ge->m_v_extent = static_cast<float>(h) / static_cast<float>(region_h);
        }
        else
        {
            const FT_Pos limit = glyph_size_limit(pixel_size);
            if (!render_glyph_within(face, code, limit, limit))
            {
                delete ge;
                return nullptr;
            }
            const FT_Bitmap& bm = face->glyph->bitmap;
            const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
            // The texture is sized from the row pitch, which can exceed the glyph's width, and the
            // extents below say how much of it the glyph covers. An empty glyph still gets a 4 by
            // 1 image.
            const int width = next_power_of_two(pitch, 4);
            const int height = next_power_of_two(static_cast<int>(bm.rows), 1);
            image_alpha* im = create_alpha(width, height);
            std::memset(im->m_data, 0, static_cast<size_t>(im->m_pitch) * height);
            // A glyph of rows but no columns comes without a buffer.
            for (unsigned row = 0; bm.buffer && row < bm.rows; ++row)
                std::memcpy(im->m_data + row * im->m_pitch, bm.buffer + row * pitch, bm.width);
            if (s_render_handler)
                ge->m_image = s_render_handler->create_bitmap_info_alpha(width, height, im->m_data);
            delete im;
            ge->m_u_extent = static_cast<float>(bm.width) / static_cast<float>(width);
            ge->m_v_extent = static_cast<float>(bm.rows) / static_cast<float>(height);
        }
        // Rescales the bearing from glyph units to a fraction of the texture. A glyph 640 units
        // wide with a bearing of 64 and a u extent of 0.625 gives -(0.625 * 64 / 640) = -0.0625,
        // one texel of 16. Without a width this would divide by zero, hence the 0.
        ge->m_x_offset = metrics.width > 0 ? -(ge->m_u_extent * static_cast<float>(metrics.horiBearingX) /
                                                static_cast<float>(metrics.width))
                                           : 0.0f;
        ge->m_y_offset = metrics.height > 0 ? static_cast<float>(metrics.horiBearingY) /
                                                  static_cast<float>(metrics.height) * ge->m_v_extent
                                            : 0.0f;
        // 64ths of a pixel over the em's pixels, times 1024, reduce to a factor of 16: an advance
        // of 768 (12 pixels) at size 24 gives 512, half an em.
        ge->m_advance = static_cast<float>(metrics.horiAdvance) * 16.0f / static_cast<float>(pixel_size);
        // Added only once complete; the failure returns above leave the table unchanged, so a
        // later call tries again.
        fe->m_glyphs.add(key, ge);
    }
    if (placement)
    {
        placement->x_min = ge->m_x_offset;
        placement->x_max = ge->m_u_extent;
        placement->y_min = ge->m_y_offset;
        placement->y_max = ge->m_v_extent;
    }
    if (advance)
        *advance = ge->m_advance;
    return m_texture_cache ? m_texture_cache->m_bitmap.get_ptr() : ge->m_image.get_ptr();
}

bool render_glyph_within(FT_Face face, FT_ULong code, FT_Pos max_width, FT_Pos max_height)
{
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT))
        return false;
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    // FT_Render_Glyph returns 0 on success, and the && chain keeps it from running when a measure
    // is over its limit.
    return metrics.width <= max_width && metrics.height <= max_height &&
           !FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
}

} // namespace swfplayer
