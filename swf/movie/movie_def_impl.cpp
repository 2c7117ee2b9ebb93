/*
 * Loads an SWF file into tables of characters, fonts, bitmaps, sounds and labels and into lists of
 * tags per frame, then answers lookups and creates movies from them. The read method checks the
 * header, puts an inflater under compressed data and has the tags read; their loaders report back
 * through the add methods, which file each entry by its id, its name or the frame being loaded.
 * Lookups hand out raw pointers to objects that the tables hold. Creating an instance builds a
 * root around a main sprite and executes the first frame, so reading has to come first.
 */
#include "swf/movie/movie_def_impl.h"

#include <cmath>
#include <cstdint>

#include "swf/base/bq_file.h"
#include "swf/base/buffered_file.h"
#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/base/zlib_adapter.h"
#include "swf/movie/bitmap_character_def.h"
#include "swf/movie/execute_tag.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/movie/tag_loaders.h"
#include "swf/script/as_3_function.h"

namespace swfplayer
{

namespace
{

uint32_t read_le32(bq_file* in)
{
    // Zeroed so that bytes a short file does not supply count as 0. Combining them by shifts gives
    // the same number on a host of either byte order.
    uint8_t b[4] = {0, 0, 0, 0};
    in->read_bytes(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace

movie_def_impl::movie_def_impl(player* owner, create_bitmaps_flag cbf, create_font_shapes_flag cfs)
    : movie_definition_sub(owner), m_create_bitmaps(cbf), m_create_font_shapes(cfs),
      m_frame_rate(30.0f), m_version(0), m_loaded_bytes(0), m_jpeg_loader(nullptr), m_file_end(0),
      m_loaded(false), m_has_init_actions(false)
{}

movie_def_impl::~movie_def_impl()
{
    m_break_loading = true;
    // The frame lists hold their tags as raw pointers, unlike the definitions, which smart
    // pointers release.
    delete_tags(m_playlist);
    delete_tags(m_init_actions);
    m_abc = nullptr;
}

void movie_def_impl::read(bq_file* in)
{
    const int start = in->get_position();
    // The first byte ends up lowest: 46 57 53 0A gives 0x0A535746, so the three letters come from
    // the low end and version 10 from the top byte.
    const uint32_t header = read_le32(in);
    const uint32_t length = read_le32(in);
    m_version = static_cast<int>(header >> 24);
    const char c0 = static_cast<char>(header & 0xFF);
    const char c1 = static_cast<char>((header >> 8) & 0xFF);
    const char c2 = static_cast<char>((header >> 16) & 0xFF);
    if ((c0 != 'F' && c0 != 'C') || c1 != 'W' || c2 != 'S') {
        log_error("swfplayer::movie_def_impl::read() -- file does not start with a SWF header!\n");
        // The input belongs to this method and is deleted on both ways out. This one leaves
        // m_loaded false and the frame lists empty.
        delete in;
        return;
    }
    const bool compressed = c0 == 'C';
    // Positions of the inflater start after the 8-byte header.
    const int64_t end = compressed ? int64_t(length) - 8 : int64_t(start) + length;
    // The length includes the header: 1000 gives 992 for inflated data, or 1100 for a plain file
    // that starts at 100. The sum is made in 64 bits and clamped, because a 32-bit length can
    // exceed an int and a compressed length below 8 would go negative.
    m_file_end = static_cast<int>(end < 0 ? 0 : (end > INT32_MAX ? INT32_MAX : end));

    // The stream reads byte by byte: a read-ahead buffer stands between it
    // and the inflater too.
    bq_file* inflater = compressed ? zlib_adapter::make_inflater(in) : nullptr;
    bq_file* data = get_buffered_file(inflater ? inflater : in);
    stream* str = SWF_NEW stream(data);
    // The header was read from the input directly, so plain data has to be positioned past it;
    // inflated data begins right after it.
    if (!compressed)
        str->set_position(start + 8);
    m_frame_size.read(str);
    // Fixed point with 8 fraction bits: 0x1800 is 6144, which gives 24 frames a second.
    m_frame_rate = str->read_u16() / 256.0f;
    m_frame_count = str->read_u16();
    if (m_frame_count == 0)
        m_frame_count = 1;
    // Every frame but the last needs a ShowFrame tag: more frames than the
    // file could hold are not believed.
    const int room = (m_file_end - str->get_position()) / 2 + 1;
    // With 100 bytes left the room is 51, so a count of 65535 becomes 51 and the lists below stay
    // small. A room below 1 still leaves one frame.
    if (m_frame_count > room)
        m_frame_count = room > 1 ? room : 1;
    // Both lists need their frames before the tags are read, because add_execute_tag and
    // add_init_action file each tag under the frame being loaded.
    m_playlist.resize(m_frame_count);
    m_init_actions.resize(m_frame_count);

    read_tags(str, m_file_end, true);
    m_loaded_bytes = str->get_position();

    delete data;
    delete inflater;
    delete str;
    delete in;
    // Set only after the tables are filled; a file with a wrong header does not get here.
    m_loaded = true;
}

float movie_def_impl::get_width_pixels() const
{
    // A twip is a twentieth of a pixel. A width of 11010 twips is 550.5 pixels and becomes 551, so
    // the partial column is not cut off.
    return std::ceil((m_frame_size.x_max - m_frame_size.x_min) / 20.0f);
}

float movie_def_impl::get_height_pixels() const
{
    return std::ceil((m_frame_size.y_max - m_frame_size.y_min) / 20.0f);
}

root* movie_def_impl::create_root()
{
    return create_root(get_player());
}

root* movie_def_impl::create_root(player* owner)
{
    root* r = SWF_NEW root(owner, this);
    // The main movie has no parent and the id -1, which instanciate_class maps to 0. The smart
    // pointer keeps it alive until the root is given it.
    smart_ptr<sprite_instance> movie = SWF_NEW sprite_instance(owner, this, r, nullptr, -1);
    movie->set_member("$version", as_value("LINUX"));
    r->set_root_movie(movie.get_ptr());
    return r;
}

root* movie_def_impl::create_instance()
{
    return create_instance_in(get_player());
}

root* movie_def_impl::create_instance_in(player* owner)
{
    root* r = create_root(owner);
    // Executes the tags of frame 0 at once, so the caller gets a movie with its first frame in
    // place; create_root alone does not do this.
    r->get_root_movie()->execute_frame_tags(0, false);
    return r;
}

void movie_def_impl::visit_imported_movies(import_visitor* visitor)
{
    array<bq_stringi> visited;
    for (int i = 0; i < m_imports.size(); ++i) {
        // URLs are compared without regard to case: imports from a.swf and A.swf lead to one
        // visit, with the spelling that came first.
        const bq_stringi url(m_imports[i].m_source_url);
        bool seen = false;
        for (int j = 0; j < visited.size() && !seen; ++j)
            seen = visited[j] == url;
        if (seen)
            continue;
        visited.push_back(url);
        visitor->visit(url.c_str());
    }
}

bitmap_info* movie_def_impl::get_bitmap_info(int index) const
{
    return m_bitmap_list[index].get_ptr();
}

const movie_definition_sub::frame_tags* movie_def_impl::get_init_actions(int frame) const
{
    return frame >= 0 && frame < m_init_actions.size() ? &m_init_actions[frame] : nullptr;
}

character_def* movie_def_impl::get_exported_resource(const bq_string& symbol)
{
    smart_ptr<character_def> def;
    m_exports.get(bq_stringi(symbol), &def);
    // The local reference ends here, but the table's own reference keeps the object alive behind
    // the raw pointer. The other lookups by id work the same way.
    return def.get_ptr();
}

void movie_def_impl::get_all_exported_resource(array<smart_ptr<character_def>>& list)
{
    for (auto it = m_exports.begin(); it != m_exports.end(); ++it)
        list.push_back(it->second);
}

character_def* movie_def_impl::get_character_def(int id)
{
    for (int i = 0; i < m_imports.size(); ++i)
        if (m_imports[i].m_character_id == id) {
            log_error("get_character_def(): character_id %d is still waiting to be imported\n", id);
            // Ends only the search through the imports, so a call warns once at most and the table
            // is still consulted.
            break;
        }
    smart_ptr<character_def> def;
    m_characters.get(id, &def);
    return def.get_ptr();
}

character_def* movie_def_impl::get_font(int id)
{
    for (int i = 0; i < m_imports.size(); ++i)
        if (m_imports[i].m_character_id == id) {
            log_error("get_font(): font_id %d is still waiting to be imported\n", id);
            break;
        }
    // Fonts have a table of their own: an id added only through add_character is not found here.
    smart_ptr<character_def> def;
    m_fonts.get(id, &def);
    return def.get_ptr();
}

bool movie_def_impl::get_labeled_frame(const char* label, int* frame)
{
    int found = 0;
    // On a miss the caller's frame keeps its value. A null frame merely asks whether the label
    // exists.
    if (!m_named_frames.get(bq_stringi(label), &found))
        return false;
    if (frame)
        *frame = found;
    return true;
}

void movie_def_impl::add_symbol_class(int id, const bq_string& name)
{
    m_symbol_classes.set(id, name);
}

void movie_def_impl::add_abc(const bq_string& name, abc_def* abc)
{
    m_abc_name = name;
    m_abc = abc;
}

as_function* movie_def_impl::instanciate_class(character* ch) const
{
    // The main movie has the id -1, while SWF lists its class under character 0.
    const int id = ch->get_id() == -1 ? 0 : ch->get_id();
    bq_string class_name;
    // This test and the range test below come before the first member is set, so a character
    // without a class is left unchanged.
    if (!m_symbol_classes.get(id, &class_name) || !m_abc)
        return nullptr;
    // The instance table is indexed by the character id; an id beyond it
    // has no class.
    if (id < 0 || id >= m_abc->m_instance.size())
        return nullptr;
    const instance_info* info = m_abc->m_instance[id].get_ptr();
    for (int i = 0; i < info->m_trait.size(); ++i) {
        const traits_info* trait = info->m_trait[i].get_ptr();
        bq_string name;
        // A trait whose name cannot be resolved is passed over; the remaining ones still become
        // members.
        if (!m_abc->get_multiname(trait->m_name, &name))
            continue;
        as_value value;
        switch (trait->m_kind) {
        case traits_info::TRAIT_SLOT:
        case traits_info::TRAIT_CONST:
            value.set_double(0);
            break;
        case traits_info::TRAIT_METHOD:
        case traits_info::TRAIT_GETTER:
        case traits_info::TRAIT_SETTER:
            value.set_as_object(m_abc->get_method(static_cast<int>(trait->m_index)));
            break;
        // Other kinds keep the default-constructed value, and the member is still set below.
        default:
            break;
        }
        ch->set_member(bq_stringi(name), value);
    }
    // The constructor is returned, not run. The character already has its members by now, so the
    // caller can run it with them in place.
    return m_abc->get_class_constructor(class_name.c_str());
}

void movie_def_impl::add_scene(int frame, const bq_string& name)
{
    m_scenes.set(frame, name);
}

void movie_def_impl::add_frame_label(int frame, const bq_string& name)
{
    m_frame_labels.set(frame, name);
}

void movie_def_impl::add_character(int id, character_def* def)
{
    m_characters.set(id, def);
}

void movie_def_impl::add_font(int id, character_def* font)
{
    m_fonts.set(id, font);
}

void movie_def_impl::add_execute_tag(execute_tag* tag)
{
    add_to_loading_frame(m_playlist, tag);
}

void movie_def_impl::add_init_action(int sprite_id, execute_tag* tag)
{
    // The flag is raised only when the tag was really filed under a frame.
    if (add_to_loading_frame(m_init_actions, tag))
        m_has_init_actions = true;
}

void movie_def_impl::add_frame_name(const char* name)
{
    // The name stands for the frame being loaded at this moment, so it has to be added before
    // loading moves on to the next one.
    m_named_frames.set(bq_stringi(name), m_loading_frame);
}

bitmap_character_def* movie_def_impl::get_bitmap_character(int id)
{
    smart_ptr<bitmap_character_def> def;
    m_bitmap_characters.get(id, &def);
    return def.get_ptr();
}

void movie_def_impl::add_bitmap_character(int id, bitmap_character_def* def)
{
    m_bitmap_characters.set(id, def);
    // This makes the bitmap reachable in two ways: by character id here, and by its place in the
    // bitmap list through get_bitmap_info.
    add_bitmap_info(def->get_bitmap_info());
}

character_def* movie_def_impl::get_sound_sample(int id)
{
    smart_ptr<character_def> def;
    m_sound_samples.get(id, &def);
    return def.get_ptr();
}

void movie_def_impl::add_sound_sample(int id, character_def* sample)
{
    m_sound_samples.set(id, sample);
}

void movie_def_impl::export_resource(const bq_string& symbol, character_def* def)
{
    m_exports.set(bq_stringi(symbol), def);
}

void movie_def_impl::add_import(const bq_string& source_url, int id, const bq_string& symbol)
{
    // The import is only noted, not fetched. From then on get_character_def and get_font warn
    // about this id, and visit_imported_movies reports the URL.
    import_info info;
    info.m_source_url = source_url;
    info.m_character_id = id;
    info.m_symbol = symbol;
    m_imports.push_back(info);
}

void movie_def_impl::add_bitmap_info(bitmap_info* bi)
{
    // The place in this list is the index that get_bitmap_info takes without a range check, so
    // entries are appended and keep their order.
    m_bitmap_list.push_back(bi);
}

} // namespace swfplayer
