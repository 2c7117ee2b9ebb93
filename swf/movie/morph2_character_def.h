#pragma once

#include <cstdint>

#include "swf/movie/shape_character_def.h"

namespace swfplayer
{

class mesh_set;

//! A DefineMorphShape or DefineMorphShape2: a start and an end outline with
//! their styles. The inherited styles, paths and bound hold the state of the
//! last display, interpolated at the instance's ratio; the mesh set is built
//! again only when the ratio changes.
class morph2_character_def : public shape_character_def
{
public:
    explicit morph2_character_def(player* owner);
    ~morph2_character_def() override;

    //! The record after the character id; counts beyond the bytes left stop
    //! the reading.
    void read(stream* in, int tag_type, bool with_style, movie_definition_sub* m);
    //! Interpolates at the instance's ratio and draws. Nothing is built or
    //! drawn without a live parent or at a scale of 0.
    void display(character* instance) override;

    const shape_character_def* get_start() const { return shape1.get_ptr(); }
    const shape_character_def* get_end() const { return shape2.get_ptr(); }
    int get_fill_style_count() const { return fill_style_count; }
    int get_line_style_count() const { return line_style_count; }
    //! How often the mesh set was built.
    int get_mesh_builds() const { return m_mesh_builds; }

private:
    //! One morph fill style into a start and an end style; false when the
    //! input ran out.
    bool read_fill(stream* in, int tag_type, movie_definition_sub* m, fill_style& start,
                   fill_style& end);
    //! The outline at t; the end outline is one flat run of edges, and where
    //! it runs out the start values stay.
    void interpolate_paths(float t);

    smart_ptr<shape_character_def> shape1;
    smart_ptr<shape_character_def> shape2;
    uint32_t offset = 0;
    int fill_style_count = 0;
    int line_style_count = 0;
    float last_ratio = -1;
    mesh_set* cached_mesh = nullptr;
    int m_mesh_builds = 0;
};

//! DefineMorphShape and DefineMorphShape2 (46, 84).
void define_shape_morph_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
