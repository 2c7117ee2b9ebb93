/*
 * Maps SWF tag types to the functions that read them, and holds the readers for control tags,
 * names, exports, imports and sprites. ensure_loaders_registered fills the table, and
 * get_tag_loader then finds the function for a type. Some loaders enter a character or name into
 * the movie definition at once, while others queue an execute tag whose effect comes when the
 * timeline runs it. The table, the registered flag, the sprite depth and the list of running
 * imports are shared by whatever is being read, because a loader can start reading another sprite
 * or movie before it returns.
 */
#include "swf/movie/tag_loaders.h"

#include "swf/base/bq_string.h"
#include "swf/base/hash.h"
#include "swf/base/log.h"
#include "swf/base/stream.h"
#include "swf/movie/bitmap_character_def.h"
#include "swf/movie/bitmap_loaders.h"
#include "swf/movie/button_character_definition.h"
#include "swf/movie/do_action.h"
#include "swf/movie/morph2_character_def.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/movie_folder.h"
#include "swf/movie/place_object_2.h"
#include "swf/movie/player.h"
#include "swf/movie/remove_object_2.h"
#include "swf/movie/set_background_color.h"
#include "swf/movie/shape_character_def.h"
#include "swf/movie/sound_sample.h"
#include "swf/movie/sprite_definition.h"
#include "swf/movie/start_sound_tag.h"
#include "swf/script/abc_def.h"
#include "swf/script/action_buffer.h"
#include "swf/text/edit_text_character_def.h"
#include "swf/text/font.h"
#include "swf/text/text.h"

namespace swfplayer
{

namespace
{

typedef hash<int, loader_function> loader_hash;

// Never destroyed: a menu layer ended from a static destructor (an exit()
// while menus are up) still finds the table it clears.
loader_hash& loaders()
{
    static loader_hash* const s_tag_loaders = new loader_hash;
    return *s_tag_loaders;
}

// Tells whether the built-in table has been filled; register_tag_loader leaves it alone, so adding
// a single loader by hand does not stop the full registration later.
bool s_loaders_registered = false;

//! Sprites being read inside one another right now.
int s_sprite_nesting = 0;

//! URLs whose import is running: a movie that imports itself again from
//! inside finds its URL here.
array<bq_stringi>& imports_in_progress()
{
    static array<bq_stringi> s_urls;
    return s_urls;
}

} // namespace

void register_tag_loader(int tag_type, loader_function loader)
{
    loaders().set(tag_type, loader);
}

// On a miss *out keeps its old value, so callers must go by the result. Passing null just asks
// whether the type is known.
bool get_tag_loader(int tag_type, loader_function* out)
{
    loader_function loader = nullptr;
    if (!loaders().get(tag_type, &loader))
        return false;
    if (out)
        *out = loader;
    return true;
}

bool is_tag_loaders_initialized()
{
    // Not a pure query: each call also asks the table for room, which covers the registrations
    // that ensure_loaders_registered makes right after it.
    loaders().make_room_for(96);
    return s_loaders_registered;
}

void ensure_loaders_registered()
{
    if (is_tag_loaders_initialized())
        return;
    s_loaders_registered = true;
    // Several types can share one loader, which then tells the variants apart by tag_type. Types
    // 4, 26 and 70, for example, all reach place_object_2_loader, which hands the type on to
    // place_object_2::read.
    register_tag_loader(0, end_loader);
    register_tag_loader(2, define_shape_loader);
    register_tag_loader(4, place_object_2_loader);
    register_tag_loader(5, remove_object_2_loader);
    register_tag_loader(6, define_bits_jpeg_loader);
    register_tag_loader(7, button_character_loader);
    register_tag_loader(8, jpeg_tables_loader);
    register_tag_loader(9, set_background_color_loader);
    register_tag_loader(10, define_font_loader);
    register_tag_loader(11, define_text_loader);
    register_tag_loader(12, do_action_loader);
    register_tag_loader(13, define_font_info_loader);
    register_tag_loader(14, define_sound_loader);
    register_tag_loader(15, start_sound_loader);
    register_tag_loader(17, button_sound_loader);
    register_tag_loader(18, sound_stream_head_loader);
    register_tag_loader(19, sound_stream_block_loader);
    register_tag_loader(20, define_bits_lossless_2_loader);
    register_tag_loader(21, define_bits_jpeg2_loader);
    register_tag_loader(22, define_shape_loader);
    register_tag_loader(24, null_loader);
    register_tag_loader(26, place_object_2_loader);
    register_tag_loader(28, remove_object_2_loader);
    register_tag_loader(32, define_shape_loader);
    register_tag_loader(33, define_text_loader);
    register_tag_loader(34, button_character_loader);
    register_tag_loader(35, define_bits_jpeg3_loader);
    register_tag_loader(36, define_bits_lossless_2_loader);
    register_tag_loader(37, define_edit_text_loader);
    register_tag_loader(39, sprite_loader);
    register_tag_loader(43, frame_label_loader);
    register_tag_loader(45, sound_stream_head_loader);
    register_tag_loader(46, define_shape_morph_loader);
    register_tag_loader(48, define_font_loader);
    register_tag_loader(56, export_loader);
    register_tag_loader(57, import_loader);
    register_tag_loader(58, define_enable_debugger_loader);
    register_tag_loader(59, do_init_action_loader);
    register_tag_loader(60, define_video_loader);
    register_tag_loader(61, video_loader);
    register_tag_loader(62, define_font_info_loader);
    register_tag_loader(64, define_enable_debugger_loader);
    register_tag_loader(66, define_tabindex_loader);
    register_tag_loader(69, define_file_attribute_loader);
    register_tag_loader(70, place_object_2_loader);
    register_tag_loader(73, define_font_alignzones);
    register_tag_loader(74, define_csm_textsetting_loader);
    register_tag_loader(75, define_font_loader);
    register_tag_loader(76, symbol_class_loader);
    register_tag_loader(77, define_metadata_loader);
    register_tag_loader(82, define_abc_loader);
    register_tag_loader(83, define_shape_loader);
    register_tag_loader(84, define_shape_morph_loader);
    register_tag_loader(86, define_scene_loader);
    register_tag_loader(88, define_font_name);
    register_tag_loader(200, define_native_image_loader);
}

// Table and flag have to be reset together: with the flag still set, ensure_loaders_registered
// would return early and leave the table empty.
void clears_tag_loaders()
{
    loaders().clear();
    s_loaders_registered = false;
}

void execute_actions(as_environment* env, const array<const action_buffer*>& actions)
{
    // The size is read again on each pass, so a buffer appended to this same array by a running
    // action is executed in this call too.
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->execute(env);
}

void end_loader(stream* in, int tag_type, movie_definition_sub* m)
{}

// Gives a type an entry without any work, so that get_tag_loader still reports it as known.
void null_loader(stream* in, int tag_type, movie_definition_sub* m)
{}

void set_background_color_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    set_background_color* tag = SWF_NEW set_background_color;
    tag->read(in);
    m->add_execute_tag(tag);
}

void jpeg_tables_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    in->get_position();
    in->get_tag_end_position();
}

// The tag carries only text. No frame number is passed on, so the definition has to place the
// label from how far it has been read, and the tag's position among the others matters.
void frame_label_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    bq_string label;
    in->read_string(label);
    m->add_frame_name(label.c_str());
}

void export_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int count = in->read_u16();
    // Each entry takes an id and at least a terminator.
    for (int i = 0; i < count && in->get_bytes_left() >= 3; ++i) {
        const int id = in->read_u16();
        bq_string symbol;
        in->read_string(symbol);
        // The id is looked up as a font, then a character, a bitmap and a sound, and the first hit
        // wins. The definition must already hold the resource, so the export has to come after the
        // tag that defines it. An id found nowhere is logged and the loop goes on with the next
        // entry.
        if (character_def* font = m->get_font(id)) {
            m->export_resource(symbol, font);
        } else if (character_def* def = m->get_character_def(id)) {
            m->export_resource(symbol, def);
        } else if (bitmap_character_def* bitmap = m->get_bitmap_character(id)) {
            m->export_resource(symbol, bitmap);
            substitute_bitmap_character(symbol, bitmap, m);
        } else if (character_def* sample = m->get_sound_sample(id)) {
            m->export_resource(symbol, sample);
        } else {
            log_error("export error: don't know how to export resource '%s'\n", symbol.c_str());
        }
    }
}

// Loads another movie and enters the resources it exports into m under the ids this tag gives. The
// entries are read only once the source movie is there; on failure they stay unread and those ids
// are not defined here.
void import_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    bq_string url;
    in->read_string(url);
    const int count = in->read_u16();
    player* owner = m->get_player();
    array<bq_stringi>& running = imports_in_progress();
    bool recursive = false;
    for (int i = 0; i < running.size() && !recursive; ++i)
        recursive = running[i] == bq_stringi(url);
    movie_definition* source = nullptr;
    if (owner && !recursive && stays_in_movie_folder(url.c_str())) {
        // Listed before the load because create_movie can read import tags of its own and come
        // back here. If A imports B and B imports A, the list holds A and B when A is asked for
        // again, and that inner import is refused instead of recursing without end. The pop below
        // must follow both load attempts.
        running.push_back(url);
        source = owner->create_movie(url.c_str());
        // Second try, relative to the working directory. The parts are joined with no separator
        // added, so "ui/" and "lib.swf" give "ui/lib.swf", while "ui" would give "uilib.swf".
        const bq_string workdir(owner->get_workdir());
        if (!source && workdir.length() > 0) {
            bq_string full(workdir);
            full += url;
            source = owner->create_movie(full.c_str());
        }
        running.pop_back();
    }
    if (!source || !source->is(AS_MOVIE_DEFINITION_SUB)) {
        log_error("can't import movie from url %s\n", url.c_str());
        return;
    }
    movie_definition_sub* from = static_cast<movie_definition_sub*>(source);
    for (int i = 0; i < count && in->get_bytes_left() >= 3; ++i) {
        const int id = in->read_u16();
        bq_string symbol;
        in->read_string(symbol);
        // A symbol the source does not export is passed over without a log line, and the remaining
        // entries are still read.
        character_def* def = from->get_exported_resource(symbol);
        if (!def)
            continue;
        // Fonts are kept apart from other characters, matching the separate get_font and
        // get_character_def lookups that export_loader makes.
        if (def->is(AS_FONT))
            m->add_font(id, def);
        else
            m->add_character(id, def);
    }
}

void define_enable_debugger_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    // Type 64 has a 16-bit field ahead of the password and type 58 does not; without this read the
    // string would start two bytes early.
    if (tag_type == 64)
        in->read_u16();
    bq_string password;
    in->read_string(password);
}

void define_video_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    in->read_u16();
}

void video_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    m->get_character_def(in->read_u16());
}

void define_tabindex_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    in->read_u16();
    in->read_u16();
}

void define_file_attribute_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    in->read_u8();
    in->read_uint(24);
}

void define_csm_textsetting_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    // The tag refers to a text by id, so that text must have been defined earlier. The definition
    // itself reads the remaining fields from the stream.
    character_def* def = m->get_character_def(id);
    if (def)
        def->csm_textsetting(in, tag_type);
    else
        log_error("define_csm_textsetting_loader: can't find text w/ id %d\n", id);
}

void symbol_class_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int count = in->read_u16();
    // An entry is a two-byte id and at least a terminator. With 10 bytes left, a count of 500 ends
    // after at most three entries.
    for (int i = 0; i < count && in->get_bytes_left() >= 3; ++i) {
        const int id = in->read_u16();
        bq_string name;
        in->read_string(name);
        m->add_symbol_class(id, name);
    }
}

void define_metadata_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    bq_string metadata;
    in->read_string(metadata);
}

void define_scene_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    // Each entry takes at least a one-byte number and a terminator, so the
    // counts cannot run past the tag.
    const uint32_t scenes = in->read_vu32();
    for (uint32_t i = 0; i < scenes && in->get_bytes_left() >= 2; ++i) {
        // Numbers here have variable length, seven bits to a byte: frame 100 takes one byte, frame
        // 300 two.
        const int frame = static_cast<int>(in->read_vu32());
        bq_string name;
        in->read_string(name);
        m->add_scene(frame, name);
    }
    // The label table starts right where the scene table ends, so each scene entry must be
    // consumed in full even if its values were not wanted. Unlike the frame label tag, these
    // entries name their frame explicitly.
    const uint32_t labels = in->read_vu32();
    for (uint32_t i = 0; i < labels && in->get_bytes_left() >= 2; ++i) {
        const int frame = static_cast<int>(in->read_vu32());
        bq_string name;
        in->read_string(name);
        m->add_frame_label(frame, name);
    }
}

void sprite_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    // The depth is 0 for a sprite outside any other, so 16 levels are read and the 17th is
    // refused. A refused sprite's id is never added to m.
    if (s_sprite_nesting >= s_max_sprite_nesting) {
        log_error("sprite_loader: sprites nested deeper than %d; sprite %d skipped\n",
                  s_max_sprite_nesting, id);
        return;
    }
    smart_ptr<sprite_definition> def = SWF_NEW sprite_definition(m->get_player(), m);
    // Reading the sprite can meet further sprite tags and re-enter this function. The count has to
    // go back down on every way out, or later sprites would be refused at too shallow a depth.
    ++s_sprite_nesting;
    def->read(in);
    --s_sprite_nesting;
    // Added only after its own tags are read, so during that read this id does not yet lead to the
    // new sprite.
    m->add_character(id, def.get_ptr());
}

void place_object_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    execute_tag* tag = place_object_2::read(m->get_player(), in, tag_type, m->get_version(), m);
    // The reader may return null, in which case nothing is queued.
    if (tag)
        m->add_execute_tag(tag);
}

void remove_object_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    remove_object_2* tag = SWF_NEW remove_object_2;
    // Types 5 and 28 share this loader but differ in layout: 5 stores a character id before the
    // depth, 28 only the depth. The reader therefore needs the type.
    tag->read(in, tag_type);
    m->add_execute_tag(tag);
}

} // namespace swfplayer
