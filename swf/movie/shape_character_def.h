#pragma once

#include "swf/base/array.h"
#include "swf/base/rect.h"
#include "swf/movie/character_def.h"
#include "swf/render/fill_style.h"
#include "swf/render/line_style.h"
#include "swf/render/tesselate.h"

namespace swfplayer
{

class bq_file;
class character;
class cxform;
class matrix;
class mesh_set;
class movie_definition_sub;
class player;
class stream;

//! A straight (control equal to anchor) or quadratic curve edge, twips.
struct edge
{
    edge() {}
    //! Values that are NaN or infinite are stored as 0.
    edge(float cx, float cy, float ax, float ay);
    bool is_straight() const { return cx == ax && cy == ay; }

    float cx = 0;
    float cy = 0;
    float ax = 0;
    float ay = 0;
};

//! One path of an outline: its styles (1-based, 0 none), start and edges.
struct path
{
    path() {}
    path(float x, float y, int fill_0, int fill_1, int line_style)
        : fill0(fill_0), fill1(fill_1), line(line_style), ax(x), ay(y)
    {}
    //! Even-odd crossing test of a ray towards +x, this path alone.
    bool point_test(float x, float y) const;

    int fill0 = 0;
    int fill1 = 0;
    int line = 0;
    float ax = 0;
    float ay = 0;
    array<edge> edges;
    //! A separator: the tessellator starts a new shape here.
    bool new_shape = false;
};

//! A vector shape: styles, outline paths in twips (y down) and its
//! tessellated forms cached per curve tolerance.
class shape_character_def : public character_def, public tesselate::tesselating_shape
{
public:
    explicit shape_character_def(player* owner = nullptr);
    ~shape_character_def() override;
    shape_character_def(const shape_character_def&) = delete;
    //! Copies styles, paths and bounds; the cached meshes stay.
    shape_character_def& operator=(const shape_character_def& other);

    //! Reads a DefineShape record, or a glyph outline without styles. Reading
    //! stops at the first read past the tag; style counts larger than the
    //! bytes left are refused.
    void read(stream* in, int tag_type, bool with_style, movie_definition_sub* m);
    //! Draws for an instance with its world transforms and its parent's
    //! pixel scale.
    void display(character* instance) override;
    //! Draws with the given transform and styles from a mesh set fit for the
    //! scale, building one when none is; a matrix of no scale or a curve
    //! tolerance that is not finite and positive draws and builds nothing.
    void display(const matrix& m, const cxform& cx, float pixel_scale,
                 const array<fill_style>& fill_styles, const array<line_style>& line_styles) const;
    //! Hit test in the shape's own space.
    bool point_test_local(float x, float y) override;
    void get_bound(rect* out) override { *out = bound; }
    void tesselate(float error_tolerance, tesselate::trapezoid_accepter* accepter) const override;
    void tesselate_new(float error_tolerance,
                       tesselate_new::mesh_accepter* accepter) const override;
    void flush_cache();
    //! The cached mesh sets in the cache-file layout.
    void output_cached_data(bq_file* out, const cache_options& options) override;
    //! Replaces the cache with the sets read, as many as the input holds.
    void input_cached_data(bq_file* in) override;

    const array<mesh_set*>& get_cached_meshes() const { return cached_meshes; }

    array<fill_style> fill_styles;
    array<line_style> line_styles;
    array<path> paths;
    rect bound;
    rect edge_bound;
    bool uses_non_scaling_strokes = false;
    bool uses_scaling_strokes = false;

protected:
    //! Feeds the paths to a tessellator's module functions: a separator path
    //! ends the shape and begins another.
    template <class begin_shape_fn>
    void feed(begin_shape_fn begin_shape, void (*end_shape)(),
              void (*begin_path)(int, int, int, float, float),
              void (*add_curve_segment)(float, float, float, float), void (*end_path)()) const;
    //! A fill and a line style array; false when the input ran out.
    bool read_styles(stream* in, int tag_type, movie_definition_sub* m);

    mutable array<mesh_set*> cached_meshes;
};

//! DefineShape, DefineShape2, 3 and 4: a shape registered under its id.
void define_shape_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfplayer
