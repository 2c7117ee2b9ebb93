#pragma once

#include "swf/base/array.h"
#include "swf/base/bq_string.h"
#include "swf/base/hash.h"
#include "swf/movie/movie_definition.h"

namespace swfplayer
{

class abc_def;
class bitmap_character_def;
class cxform;
class execute_tag;
class matrix;

//! A movie definition as the tag loaders fill it: the dictionary, the
//! frames' control tags, labels, exports and imports.
class movie_definition_sub : public movie_definition
{
public:
    typedef array<execute_tag*> frame_tags;

    explicit movie_definition_sub(player* owner);
    ~movie_definition_sub() override;

    bool is(int class_id) const override
    {
        return class_id == AS_MOVIE_DEFINITION_SUB || character_def::is(class_id);
    }
    int get_frame_count() const override { return m_frame_count; }

    //! The control tags of a frame below the frame count.
    virtual const frame_tags& get_playlist(int frame) const = 0;
    //! The DoInitAction tags of a frame, or null.
    virtual const frame_tags* get_init_actions(int frame) const = 0;
    virtual character_def* get_exported_resource(const bq_string& symbol) = 0;
    virtual void get_all_exported_resource(array<smart_ptr<character_def>>& list) = 0;
    virtual character_def* get_character_def(int id) = 0;
    virtual bool get_labeled_frame(const char* label, int* frame) = 0;
    virtual void add_symbol_class(int id, const bq_string& name) = 0;
    virtual void add_scene(int frame, const bq_string& name) = 0;
    virtual void add_frame_label(int frame, const bq_string& name) = 0;
    //! Keeps a DoABC block and its name, replacing any earlier one.
    virtual void add_abc(const bq_string& name, abc_def* abc) = 0;
    virtual void add_character(int id, character_def* def) = 0;
    //! Fonts are character definitions of class id 18.
    virtual void add_font(int id, character_def* font) = 0;
    virtual character_def* get_font(int id) = 0;
    //! Appends to the frame being loaded; the definition owns the tag.
    virtual void add_execute_tag(execute_tag* tag) = 0;
    virtual void add_init_action(int sprite_id, execute_tag* tag) = 0;
    virtual bool has_init_actions() const = 0;
    virtual void add_frame_name(const char* name) = 0;
    virtual void set_jpeg_loader(void* loader) = 0;
    virtual void* get_jpeg_loader() = 0;
    virtual bitmap_character_def* get_bitmap_character(int id) = 0;
    virtual void add_bitmap_character(int id, bitmap_character_def* def) = 0;
    //! Sound samples are character definitions of class id 12.
    virtual character_def* get_sound_sample(int id) = 0;
    virtual void add_sound_sample(int id, character_def* sample) = 0;
    virtual void export_resource(const bq_string& symbol, character_def* def) = 0;
    virtual void add_import(const bq_string& source_url, int id, const bq_string& symbol) = 0;
    virtual void add_bitmap_info(bitmap_info* bi) = 0;
    virtual bool get_create_bitmaps() const = 0;
    virtual bool get_create_font_shapes() const = 0;
    virtual bool is_multithread() const { return false; }

    //! ShowFrame tags read so far: the frame that tags being read belong to.
    int get_loading_frame() const { return m_loading_frame; }
    //! Counts one ShowFrame; never beyond the announced frames.
    void show_frame();

    // The latest matrix and colour transform placed at each depth while
    // reading, for placements that undo a move.
    const matrix* get_depth_matrix(int depth) const;
    const cxform* get_depth_cxform(int depth) const;
    void set_depth_matrix(int depth, const matrix* m) { m_matrix_by_depth.set(depth, m); }
    void set_depth_cxform(int depth, const cxform* cx) { m_cxform_by_depth.set(depth, cx); }

    int get_stream_sound_id() const { return m_stream_sound_id; }
    void set_stream_sound(int id, int format)
    {
        m_stream_sound_id = id;
        m_stream_sound_format = format;
    }
    int get_stream_sound_format() const { return m_stream_sound_format; }
    int get_stream_sound_start_frame() const { return m_stream_sound_start_frame; }
    void set_stream_sound_start_frame(int frame) { m_stream_sound_start_frame = frame; }

protected:
    //! Appends the tag to the loading frame's list, which it owns from then
    //! on; tags after the last announced frame have no frame to run in and
    //! are dropped. Whether it was kept.
    bool add_to_loading_frame(array<frame_tags>& frames, execute_tag* tag);
    //! Deletes every tag of every frame and empties the frames.
    static void delete_tags(array<frame_tags>& frames);

    //! The tag loop of a timeline: every tag up to the end position, the
    //! End tag included, through the registry. Answers false after an End
    //! tag that came before the end.
    void read_tags(stream* in, int end_position, bool stop_at_end_tag);

    int m_stream_sound_id;
    int m_stream_sound_format;
    int m_stream_sound_start_frame;
    hash<int, const cxform*> m_cxform_by_depth;
    hash<int, const matrix*> m_matrix_by_depth;
    int m_frame_count;
    int m_loading_frame;
    bool m_break_loading;
};

} // namespace swfplayer
