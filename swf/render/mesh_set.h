#pragma once

#include "swf/base/array.h"

namespace swfplayer
{

class bq_file;
class cxform;
class fill_style;
class line_style;
class matrix;
class base_fill_style;

namespace tesselate
{
class tesselating_shape;
}

//! The triangles of one fill style, x, y pairs in twips.
struct mesh
{
    //! Draws the triangles with the style (fill side 0).
    void display(const base_fill_style& style, float ratio) const;

    array<float> triangle_strip;
    array<float> triangle_list;
};

//! A flattened stroked path: its 0-based line style and x, y pairs.
struct line_strip
{
    int style = -1;
    array<float> coords;
};

//! The drawable form of a shape at one curve error tolerance: per fill style
//! one triangle strip, per stroked path one polyline.
class mesh_set
{
public:
    struct layer
    {
        layer() {}
        layer(const layer&) = delete;
        layer& operator=(const layer&) = delete;
        ~layer();
        //! Indexed by the 0-based fill style; null where it has no triangles.
        array<mesh*> meshes;
        array<line_strip*> line_strips;
    };

    //! Tessellates the shape at the tolerance and collects the result.
    mesh_set(const tesselate::tesselating_shape* shape, float error_tolerance);
    //! An empty set, to be filled from a cache file.
    mesh_set() : m_error_tolerance(0) {}
    ~mesh_set();
    mesh_set(const mesh_set&) = delete;
    mesh_set& operator=(const mesh_set&) = delete;

    //! Draws every layer; meshes and strips whose style lies outside the
    //! arrays are skipped.
    void display(const matrix& m, const cxform& cx, const array<fill_style>& fill_styles,
                 const array<line_style>& line_styles) const;
    //! The set in the cache layout: 32-bit little-endian integers and floats.
    void output_cached_data(bq_file* out) const;
    //! Reads the cache layout; false when the input ends early. Arrays grow
    //! only as data arrives, whatever the counts claim.
    bool input_cached_data(bq_file* in);
    //! Makes the last layer's mesh of a style exist.
    void expand_styles_to_include(int style);

    float get_error_tolerance() const { return m_error_tolerance; }
    int get_layer_count() const { return m_layers.size(); }
    const layer& get_layer(int i) const { return *m_layers[i]; }

    //! A 32-bit little-endian integer of the cache layout.
    static void write_int(bq_file* out, int v);
    static bool read_int(bq_file* in, int* v);

    //! For qsort over mesh_set pointers: the coarsest first.
    static int sort_by_decreasing_error(const void* a, const void* b);

private:
    friend class collect_traps;
    void add_layer();

    float m_error_tolerance;
    array<layer*> m_layers;
};

//! The largest on-screen error of a flattened curve, in pixels.
extern float s_curve_max_pixel_error;

} // namespace swfplayer
