/*
 * Maps a font name and style to a shared font entity, asking the application's hook for a file
 * path the first time. Each answer goes into m_font_entity, including the lack of a font, so the
 * hook is not asked again until the table is cleared. The table holds the references; callers get
 * plain pointers that clearing the table may leave dangling.
 */
#include "swf/text/bitmap_glyph_provider.h"

#include <cstring>

#include "swf/text/bitmap_font_entity.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/glyph_provider.h"

namespace swfplayer
{

bitmap_glyph_provider::bitmap_glyph_provider(bool fonts_in_memory)
    : m_fonts_in_memory(fonts_in_memory)
{}

bitmap_glyph_provider::~bitmap_glyph_provider()
{
    m_font_entity.clear();
    delete m_texture_cache;
}

void bitmap_glyph_provider::create_texture_cache(int width, int height)
{
    if (m_texture_cache || width <= 0 || height <= 0)
        return;
    m_texture_cache = SWF_NEW bitmap_glyph_texture_cache(width, height);
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const bq_string& name, bool bold,
                                                           bool italic)
{
    const bq_stringi key = make_font_key(name, bold, italic);
    smart_ptr<bitmap_font_entity> found;
    if (m_font_entity.get(key, &found))
        return found.get_ptr();

    char path[256];
    std::memset(path, 0, sizeof(path));
    fontfile_callback hook = get_fontfile_callback();
    const bool answered = hook && hook(name.c_str(), bold, italic, path, sizeof(path));
    // Terminates the path even if the hook filled the whole buffer, since strstr reads up to the
    // zero.
    path[sizeof(path) - 1] = 0;
    if (!answered || (!std::strstr(path, ".fnt") && !std::strstr(path, ".FNT"))) {
        m_font_entity.add(key, smart_ptr<bitmap_font_entity>());
        return nullptr;
    }
    // Different names or styles may lead to the same path; they then share one entity and its
    // decoded state.
    for (auto& e : m_font_entity) {
        if (e.second && std::strcmp(e.second->m_file_name.c_str(), path) == 0) {
            // The copy keeps its own reference, because adding to the table may move the element
            // that e refers to.
            smart_ptr<bitmap_font_entity> shared = e.second;
            m_font_entity.add(key, shared);
            return shared.get_ptr();
        }
    }
    smart_ptr<bitmap_font_entity> entity = get_font_entity_impl(path);
    m_font_entity.add(key, entity);
    return entity.get_ptr();
}

bitmap_font_entity* default_bitmap_glyph_provider::get_font_entity_impl(const bq_string& path)
{
    default_bitmap_font_entity* entity = SWF_NEW default_bitmap_font_entity(this, path);
    // A font size of 0 gives no line height and no advances.
    if (entity->get_font_size() == 0) {
        // Taking and dropping one reference lets the reference count destroy the entity.
        entity->add_ref();
        entity->drop_ref();
        return nullptr;
    }
    // An entity whose file could not be opened is returned as well: it stays in the table and
    // fails each glyph request, which avoids opening the file repeatedly.
    return entity;
}

void bitmap_glyph_provider::clear_font_entities()
{
    m_font_entity.clear();
}

} // namespace swfplayer
