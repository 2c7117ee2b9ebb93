#pragma once

#include "swf/movie/character_def.h"

namespace swfplayer
{

class bitmap_info;
class root;

//! A parsed movie or timeline, read-only once loaded and shared by every
//! instance.
class movie_definition : public character_def
{
public:
    //! Called once for each movie a definition imports from.
    class import_visitor
    {
    public:
        virtual ~import_visitor() {}
        virtual void visit(const char* source_url) = 0;
    };

    explicit movie_definition(player* owner) : character_def(owner) {}

    bool is(int class_id) const override
    {
        return class_id == AS_MOVIE_DEFINITION_SUB || character_def::is(class_id);
    }
    void output_cached_data(bq_file* out, const cache_options& options) override = 0;
    void input_cached_data(bq_file* in) override = 0;

    virtual int get_version() const = 0;
    virtual float get_width_pixels() const = 0;
    virtual float get_height_pixels() const = 0;
    virtual int get_frame_count() const = 0;
    virtual float get_frame_rate() const = 0;
    //! A root over the movie with frame 0 executed; null for a sprite.
    virtual root* create_instance() = 0;
    virtual void visit_imported_movies(import_visitor* visitor) = 0;
    virtual int get_bitmap_info_count() const = 0;
    virtual bitmap_info* get_bitmap_info(int index) const = 0;
};

} // namespace swfplayer
