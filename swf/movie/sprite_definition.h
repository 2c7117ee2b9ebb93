/*
 * Presents a sprite's timeline as a movie definition of its own, so that sprite_instance plays it
 * through the same interface as a whole movie. Frames and labels are kept here, while lookups of
 * characters, fonts, bitmaps, sounds and exports go to m_owner, as do version and frame rate. With
 * a null m_owner the lookups give null and the numbers zero. Calls that have no use inside a
 * sprite tag get an empty body or a fixed answer.
 */
#pragma once

#include "swf/movie/movie_definition_sub.h"

namespace swfplayer
{

//! The timeline of a DefineSprite tag: its frames and labels; dictionary
//! questions go to the movie that holds it.
class sprite_definition : public movie_definition_sub
{
public:
    //! Without an owner: the one empty frame of a clip made by script.
    sprite_definition(player* owner, movie_definition_sub* m);
    ~sprite_definition() override;

    // Code that holds a character_def tests this id before it casts down to sprite_definition, as
    // sprite_instance::attach_movie() does.
    bool is(int class_id) const override
    {
        return class_id == AS_SPRITE_DEFINITION || movie_definition_sub::is(class_id);
    }

    //! The DefineSprite body after the character id.
    void read(stream* in);

    character* create_character_instance(character* parent, int id) override;
    void output_cached_data(bq_file* out, const cache_options& options) override {}
    void input_cached_data(bq_file* in) override {}

    int get_version() const override { return m_owner ? m_owner->get_version() : 0; }
    float get_width_pixels() const override { return 1.0f; }
    float get_height_pixels() const override { return 1.0f; }
    float get_frame_rate() const override { return m_owner ? m_owner->get_frame_rate() : 0; }
    root* create_instance() override { return nullptr; }
    void visit_imported_movies(import_visitor* visitor) override {}
    int get_bitmap_info_count() const override { return 0; }
    bitmap_info* get_bitmap_info(int index) const override { return nullptr; }

    // The index is not checked here: callers must keep it between 0 and the frame count less one.
    const frame_tags& get_playlist(int frame) const override { return m_playlist[frame]; }
    const frame_tags* get_init_actions(int frame) const override { return nullptr; }
    character_def* get_exported_resource(const bq_string& symbol) override
    {
        return m_owner ? m_owner->get_exported_resource(symbol) : nullptr;
    }
    void get_all_exported_resource(array<smart_ptr<character_def>>& list) override
    {
        if (m_owner)
            m_owner->get_all_exported_resource(list);
    }
    character_def* get_character_def(int id) override
    {
        return m_owner ? m_owner->get_character_def(id) : nullptr;
    }
    // Gives an index counted from 0, ready for sprite_instance::goto_frame(int); *frame is left
    // alone when the label is unknown.
    bool get_labeled_frame(const char* label, int* frame) override;
    void add_symbol_class(int id, const bq_string& name) override {}
    void add_scene(int frame, const bq_string& name) override {}
    void add_frame_label(int frame, const bq_string& name) override {}
    void add_abc(const bq_string& name, abc_def* abc) override {}
    void add_character(int id, character_def* def) override;
    void add_font(int id, character_def* font) override;
    character_def* get_font(int id) override { return m_owner ? m_owner->get_font(id) : nullptr; }
    void add_execute_tag(execute_tag* tag) override;
    void add_init_action(int sprite_id, execute_tag* tag) override;
    // Agrees with get_init_actions() returning null: because of this answer an instance allocates
    // no init flags.
    bool has_init_actions() const override { return false; }
    void add_frame_name(const char* name) override;
    void set_jpeg_loader(void* loader) override {}
    void* get_jpeg_loader() override { return nullptr; }
    bitmap_character_def* get_bitmap_character(int id) override
    {
        return m_owner ? m_owner->get_bitmap_character(id) : nullptr;
    }
    void add_bitmap_character(int id, bitmap_character_def* def) override;
    character_def* get_sound_sample(int id) override
    {
        return m_owner ? m_owner->get_sound_sample(id) : nullptr;
    }
    void add_sound_sample(int id, character_def* sample) override;
    void export_resource(const bq_string& symbol, character_def* def) override;
    void add_import(const bq_string& source_url, int id, const bq_string& symbol) override {}
    void add_bitmap_info(bitmap_info* bi) override {}
    bool get_create_bitmaps() const override { return false; }
    bool get_create_font_shapes() const override { return false; }

    movie_definition_sub* get_owner() const { return m_owner; }

private:
    // Null for a clip made by script. It is a plain pointer that is not deleted here, so the movie
    // must outlive this definition.
    movie_definition_sub* m_owner;
    // One tag list per frame; the destructor frees the tags.
    array<frame_tags> m_playlist;
    // Null until the first label is added, so users test it before a lookup.
    hash<bq_stringi, int, stringi_hash_functor<bq_stringi>>* m_named_frames;
};

} // namespace swfplayer
