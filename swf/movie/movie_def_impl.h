#pragma once

#include "swf/base/rect.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/script/abc_def.h"

namespace swfplayer
{

class bq_file;

enum create_bitmaps_flag
{
    DO_LOAD_BITMAPS = 0,
    DO_NOT_LOAD_BITMAPS = 1
};

enum create_font_shapes_flag
{
    DO_LOAD_FONT_SHAPES = 0,
    DO_NOT_LOAD_FONT_SHAPES = 1
};

//! The definition of a whole SWF file, read at once by read().
class movie_def_impl : public movie_definition_sub
{
public:
    //! One import still waiting to be resolved.
    struct import_info
    {
        bq_string m_source_url;
        int m_character_id = 0;
        bq_string m_symbol;
    };

    movie_def_impl(player* owner, create_bitmaps_flag cbf, create_font_shapes_flag cfs);
    ~movie_def_impl() override;

    bool is(int class_id) const override
    {
        return class_id == AS_MOVIE_DEF_IMPL || movie_definition_sub::is(class_id);
    }

    //! Reads the whole file, which the definition owns from then on. A file
    //! without an SWF signature leaves the definition without frames.
    void read(bq_file* in);

    int get_version() const override { return m_version; }
    float get_width_pixels() const override;
    float get_height_pixels() const override;
    float get_frame_rate() const override { return m_frame_rate; }
    void set_frame_rate(float rate) { m_frame_rate = rate; }
    const rect& get_frame_size() const { return m_frame_size; }
    int get_file_bytes() const { return m_file_end; }
    int get_loaded_bytes() const { return m_loaded_bytes; }
    root* create_instance() override;
    //! The same in another player than the loading one: the definition is
    //! shared, the instance and its scripts' objects are the player's.
    root* create_instance_in(player* owner);
    //! A root with its root movie, frame 0 not executed yet.
    root* create_root();
    root* create_root(player* owner);
    void visit_imported_movies(import_visitor* visitor) override;
    int get_bitmap_info_count() const override { return m_bitmap_list.size(); }
    bitmap_info* get_bitmap_info(int index) const override;
    void output_cached_data(bq_file* out, const cache_options& options) override {}
    void input_cached_data(bq_file* in) override {}

    const frame_tags& get_playlist(int frame) const override { return m_playlist[frame]; }
    const frame_tags* get_init_actions(int frame) const override;
    character_def* get_exported_resource(const bq_string& symbol) override;
    void get_all_exported_resource(array<smart_ptr<character_def>>& list) override;
    character_def* get_character_def(int id) override;
    bool get_labeled_frame(const char* label, int* frame) override;
    void add_symbol_class(int id, const bq_string& name) override;
    void add_scene(int frame, const bq_string& name) override;
    void add_frame_label(int frame, const bq_string& name) override;
    void add_abc(const bq_string& name, abc_def* abc) override;
    //! The ActionScript 3 class of the character's timeline: the members of
    //! its instance record set on the character, then the block's class
    //! constructor; null without a symbol class or block entry.
    as_function* instanciate_class(character* ch) const override;
    abc_def* get_abc() const { return m_abc.get_ptr(); }
    const bq_string& get_abc_name() const { return m_abc_name; }
    void add_character(int id, character_def* def) override;
    void add_font(int id, character_def* font) override;
    character_def* get_font(int id) override;
    void add_execute_tag(execute_tag* tag) override;
    void add_init_action(int sprite_id, execute_tag* tag) override;
    bool has_init_actions() const override { return m_has_init_actions; }
    void add_frame_name(const char* name) override;
    void set_jpeg_loader(void* loader) override { m_jpeg_loader = loader; }
    void* get_jpeg_loader() override { return m_jpeg_loader; }
    bitmap_character_def* get_bitmap_character(int id) override;
    void add_bitmap_character(int id, bitmap_character_def* def) override;
    character_def* get_sound_sample(int id) override;
    void add_sound_sample(int id, character_def* sample) override;
    void export_resource(const bq_string& symbol, character_def* def) override;
    void add_import(const bq_string& source_url, int id, const bq_string& symbol) override;
    void add_bitmap_info(bitmap_info* bi) override;
    bool get_create_bitmaps() const override { return m_create_bitmaps != DO_LOAD_BITMAPS; }
    bool get_create_font_shapes() const override
    {
        return m_create_font_shapes != DO_LOAD_FONT_SHAPES;
    }
    bool is_multithread() const override { return m_loaded; }

    //! The frame-indexed scene names and labels of DefineSceneAndFrameLabelData.
    bool get_scene(int frame, bq_string* name) const { return m_scenes.get(frame, name); }
    bool get_frame_label(int frame, bq_string* name) const
    {
        return m_frame_labels.get(frame, name);
    }
    bool get_symbol_class(int id, bq_string* name) const { return m_symbol_classes.get(id, name); }

private:
    typedef hash<int, smart_ptr<character_def>> character_hash;

    bool is_waiting_for_import(int id) const;

    array<frame_tags> m_playlist;
    array<frame_tags> m_init_actions;
    character_hash m_characters;
    character_hash m_fonts;
    hash<int, smart_ptr<bitmap_character_def>> m_bitmap_characters;
    character_hash m_sound_samples;
    hash<bq_stringi, int, stringi_hash_functor<bq_stringi>> m_named_frames;
    hash<bq_stringi, smart_ptr<character_def>, stringi_hash_functor<bq_stringi>> m_exports;
    array<import_info> m_imports;
    array<smart_ptr<bitmap_info>> m_bitmap_list;
    create_bitmaps_flag m_create_bitmaps;
    create_font_shapes_flag m_create_font_shapes;
    rect m_frame_size;
    float m_frame_rate;
    int m_version;
    int m_loaded_bytes;
    void* m_jpeg_loader;
    int m_file_end;
    bool m_loaded;
    bool m_has_init_actions;
    hash<int, bq_string> m_symbol_classes;
    hash<int, bq_string> m_scenes;
    hash<int, bq_string> m_frame_labels;
    bq_string m_abc_name;
    smart_ptr<abc_def> m_abc;
};

} // namespace swfplayer
