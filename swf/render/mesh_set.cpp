/*
 * Turns a shape's tessellation into triangle strips and polylines, draws them, and stores them as
 * a binary cache. The constructor runs the tessellator into a collector, which gathers trapezoids
 * per fill style and copies line strips at once; finish() then links the strips of each style into
 * one mesh. Drawing goes layer by layer, fills before strokes, and selects each style on the
 * shared render handler ahead of its geometry.
 */
#include "swf/render/mesh_set.h"

#include <cstdint>
#include <cstring>

#include "swf/base/bq_file.h"
#include "swf/base/cxform.h"
#include "swf/base/hash.h"
#include "swf/base/matrix.h"
#include "swf/base/point.h"
#include "swf/base/swf_memory.h"
#include "swf/render/fill_style.h"
#include "swf/render/line_style.h"
#include "swf/render/render_handler.h"
#include "swf/render/tesselate.h"

namespace swfplayer
{

float s_curve_max_pixel_error = 1.0f;

namespace
{

// Shifting out the lowest byte first makes the layout independent of the host: 0x01020304 is
// written as 04 03 02 01.
void write_u32(bq_file* out, uint32_t v)
{
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    out->write_bytes(b, 4);
}

// The bit pattern is copied rather than converted, so a value read back is identical to the one
// written.
void write_float(bq_file* out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    write_u32(out, v);
}

// On a short read v is left untouched, and the caller is expected to stop.
bool read_u32(bq_file* in, uint32_t* v)
{
    unsigned char b[4];
    if (in->read_bytes(b, 4) != 4)
        return false;
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool read_float(bq_file* in, float* f)
{
    uint32_t u;
    if (!read_u32(in, &u))
        return false;
    std::memcpy(f, &u, 4);
    return true;
}

// The count is in floats, not points: three x, y pairs are stored as 6 and six values.
void write_coord_array(bq_file* out, const array<float>& a)
{
    write_u32(out, static_cast<uint32_t>(a.size()));
    for (int i = 0; i < a.size(); ++i)
        write_float(out, a[i]);
}

// A negative count leaves the array as it was, since the clear comes after the check. A later
// failure leaves the values read so far in it.
bool read_coord_array(bq_file* in, array<float>& a)
{
    int n = 0;
    if (!mesh_set::read_int(in, &n) || n < 0)
        return false;
    a.clear();
    for (int i = 0; i < n; ++i) {
        float f;
        if (!read_float(in, &f))
            return false;
        a.push_back(f);
    }
    return true;
}

//! Joins the trapezoids of one style into triangle strips, continuing a
//! strip wherever a trapezoid's top is the bottom of the strip's last one.
class tri_stripper
{
public:
    ~tri_stripper()
    {
        for (int i = 0; i < m_strips.size(); ++i)
            delete m_strips[i];
    }

    void add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1)
    {
        // A trapezoid whose top is a single point has no edge to share, so it opens a strip of its
        // own.
        if (!l0.bitwise_equal(r0)) {
            const int n = m_strips.size();
            for (int k = 0; k < n; ++k) {
                // The search begins after the strip extended last and wraps round to it: with four
                // strips and 1 used last, the order is 2, 3, 0, 1.
                const int i = (m_last_strip_used + 1 + k) % n;
                array<point>& s = *m_strips[i];
                // The last two points of a strip are the bottom left and bottom right of its
                // newest trapezoid. Matching exact bits instead of a tolerance means joined pieces
                // share the very same vertices.
                if (s.size() >= 2 && s[s.size() - 2].bitwise_equal(l0) &&
                    s[s.size() - 1].bitwise_equal(r0)) {
                    s.push_back(l1);
                    s.push_back(r1);
                    m_last_strip_used = i;
                    return;
                }
            }
        }
        array<point>* s = SWF_NEW array<point>;
        s->push_back(l0);
        s->push_back(r0);
        s->push_back(l1);
        s->push_back(r1);
        m_strips.push_back(s);
    }

    //! One strip of all, linked by degenerate triangles, as x, y pairs.
    void flush(array<float>& out) const
    {
        out.clear();
        if (m_strips.size() == 0)
            return;
        // Linking appends to a copy, so the stored strips stay unchanged.
        array<point> j = *m_strips[0];
        for (int k = 1; k < m_strips.size(); ++k) {
            const array<point>& s = *m_strips[k];
            const point& a = j[j.size() - 2];
            const point& b = j[j.size() - 1];
            // The next strip begins on the edge where this one ends, so its first two points are
            // left out.
            if (equal(a, s[0]) && equal(b, s[1])) {
                for (int i = 2; i < s.size(); ++i)
                    j.push_back(s[i]);
            } else if (equal(a, s[1]) && equal(b, s[0])) {
                // The shared edge has its ends swapped. After a, b a repeated a adds the empty
                // triangle a b a and leaves b, a as the open edge, which is how the next strip
                // begins.
                j.push_back(a);
                for (int i = 2; i < s.size(); ++i)
                    j.push_back(s[i]);
            } else {
                // No edge is shared, so repeated points bridge the gap with triangles of no area:
                // a, b followed by c, d, e becomes a b b c c d e, where only c d e after the
                // bridge covers anything.
                j.push_back(b);
                j.push_back(s[0]);
                for (int i = 0; i < s.size(); ++i)
                    j.push_back(s[i]);
            }
        }
        out.resize(2 * j.size());
        for (int i = 0; i < j.size(); ++i) {
            out[2 * i] = j[i].x;
            out[2 * i + 1] = j[i].y;
        }
    }

private:
    static bool equal(const point& a, const point& b) { return a.x == b.x && a.y == b.y; }

    array<array<point>*> m_strips;
    int m_last_strip_used = -1;
};

} // namespace

//! Receives the tessellator's output while a mesh set is built.
class collect_traps : public tesselate::trapezoid_accepter
{
public:
    explicit collect_traps(mesh_set* set) : m_set(set) {}
    ~collect_traps() override
    {
        for (hash<int, tri_stripper*>::iterator it = m_strippers.begin(); it != m_strippers.end();
             ++it)
            delete it->second;
    }

    // Trapezoids wait in a stripper per style until finish(), because a later one may still extend
    // any strip of that style.
    void accept_trapezoid(int style, const tesselate::trapezoid& tr) override
    {
        tri_stripper* s = nullptr;
        if (!m_strippers.get(style, &s)) {
            s = SWF_NEW tri_stripper;
            m_strippers.set(style, s);
        }
        // Top edge first, then bottom, each from left to right: the joining test in the stripper
        // depends on this order.
        s->add_trapezoid(point(tr.left_top_x, tr.top_y), point(tr.right_top_x, tr.top_y),
                         point(tr.left_bottom_x, tr.bottom_y),
                         point(tr.right_bottom_x, tr.bottom_y));
    }

    // The points are copied, and the new strip belongs to the layer, which deletes it.
    void accept_line_strip(int style, const point* points, int count) override
    {
        begin_layer();
        line_strip* strip = SWF_NEW line_strip;
        strip->style = style;
        strip->coords.resize(2 * count);
        for (int i = 0; i < count; ++i) {
            strip->coords[2 * i] = points[i].x;
            strip->coords[2 * i + 1] = points[i].y;
        }
        m_set->m_layers.back()->line_strips.push_back(strip);
    }

    // Call once, after the tessellator is done. A layer is added even if nothing was accepted, so
    // a built set has a layer to index.
    void finish()
    {
        begin_layer();
        for (hash<int, tri_stripper*>::iterator it = m_strippers.begin(); it != m_strippers.end();
             ++it) {
            m_set->expand_styles_to_include(it->first);
            it->second->flush(m_set->m_layers.back()->meshes[it->first]->triangle_strip);
        }
    }

private:
    // The layer is added on first use and only once, so the polylines and the meshes of one build
    // share it.
    void begin_layer()
    {
        if (m_new_layer_pending) {
            m_set->add_layer();
            m_new_layer_pending = false;
        }
    }

    mesh_set* m_set;
    bool m_new_layer_pending = true;
    hash<int, tri_stripper*> m_strippers;
};

mesh_set::layer::~layer()
{
    for (int i = 0; i < meshes.size(); ++i)
        delete meshes[i];
    for (int i = 0; i < line_strips.size(); ++i)
        delete line_strips[i];
}

// The collector lives only during construction; its destructor frees the strippers after finish()
// has copied their points into the meshes.
mesh_set::mesh_set(const tesselate::tesselating_shape* shape, float error_tolerance)
    : m_error_tolerance(error_tolerance)
{
    collect_traps accepter(this);
    shape->tesselate(error_tolerance, &accepter);
    accepter.finish();
}

mesh_set::~mesh_set()
{
    for (int i = 0; i < m_layers.size(); ++i)
        delete m_layers[i];
}

void mesh_set::add_layer()
{
    m_layers.push_back(SWF_NEW layer);
}

// For style 3 in an empty layer the array grows to four slots and only slot 3 gets a mesh. The
// null test relies on resize clearing new slots.
void mesh_set::expand_styles_to_include(int style)
{
    if (style < 0)
        return;
    array<mesh*>& meshes = m_layers.back()->meshes;
    if (meshes.size() < style + 1)
        meshes.resize(style + 1);
    if (!meshes[style])
        meshes[style] = SWF_NEW mesh;
}

void mesh_set::display(const matrix& m, const cxform& cx, const array<fill_style>& fill_styles,
                       const array<line_style>& line_styles) const
{
    // The colour transform must be in place before a style is applied, since a handler may fold it
    // into the colour right then, as render_handler_virirore does.
    if (s_render_handler) {
        s_render_handler->set_matrix(m);
        s_render_handler->set_cxform(cx);
    }
    for (int l = 0; l < m_layers.size(); ++l) {
        const layer& lay = *m_layers[l];
        for (int i = 0; i < lay.meshes.size() && i < fill_styles.size(); ++i)
            if (lay.meshes[i])
                lay.meshes[i]->display(fill_styles[i], 1.0f);
        // Strokes follow the fills of their own layer, so outlines lie on top of them.
        for (int i = 0; i < lay.line_strips.size(); ++i) {
            const line_strip& strip = *lay.line_strips[i];
            if (strip.style < 0 || strip.style >= line_styles.size())
                continue;
            line_styles[strip.style].apply(1.0f);
            if (s_render_handler)
                s_render_handler->draw_line_strip(strip.coords.begin(), strip.coords.size() / 2);
        }
    }
}

void mesh_set::write_int(bq_file* out, int v)
{
    write_u32(out, static_cast<uint32_t>(v));
}

bool mesh_set::read_int(bq_file* in, int* v)
{
    uint32_t u;
    if (!read_u32(in, &u))
        return false;
    *v = static_cast<int32_t>(u);
    return true;
}

// The data carries no field markers, so input_cached_data() must read exactly this order. Each
// mesh slot is preceded by a presence byte, which keeps the slot index equal to the style when a
// mesh is absent.
void mesh_set::output_cached_data(bq_file* out) const
{
    write_float(out, m_error_tolerance);
    write_u32(out, static_cast<uint32_t>(m_layers.size()));
    for (int l = 0; l < m_layers.size(); ++l) {
        const layer& lay = *m_layers[l];
        write_u32(out, static_cast<uint32_t>(lay.meshes.size()));
        for (int i = 0; i < lay.meshes.size(); ++i) {
            const unsigned char present = lay.meshes[i] ? 1 : 0;
            out->write_bytes(&present, 1);
            if (present) {
                write_coord_array(out, lay.meshes[i]->triangle_strip);
                write_coord_array(out, lay.meshes[i]->triangle_list);
            }
        }
        write_u32(out, static_cast<uint32_t>(lay.line_strips.size()));
        for (int i = 0; i < lay.line_strips.size(); ++i) {
            write_u32(out, static_cast<uint32_t>(lay.line_strips[i]->style));
            write_coord_array(out, lay.line_strips[i]->coords);
        }
    }
}

// Meant for an empty set, since layers are appended. After a false return the set holds the part
// read so far, which its destructor frees.
bool mesh_set::input_cached_data(bq_file* in)
{
    int layers = 0;
    if (!read_float(in, &m_error_tolerance) || !read_int(in, &layers) || layers < 0)
        return false;
    for (int l = 0; l < layers; ++l) {
        add_layer();
        layer& lay = *m_layers.back();
        int slots = 0;
        if (!read_int(in, &slots) || slots < 0)
            return false;
        for (int i = 0; i < slots; ++i) {
            unsigned char present = 0;
            if (in->read_bytes(&present, 1) != 1)
                return false;
            // The slot is added before its arrays are read, so the layer already owns the mesh if
            // a read fails.
            lay.meshes.push_back(nullptr);
            if (present) {
                lay.meshes.back() = SWF_NEW mesh;
                if (!read_coord_array(in, lay.meshes.back()->triangle_strip) ||
                    !read_coord_array(in, lay.meshes.back()->triangle_list))
                    return false;
            }
        }
        int strips = 0;
        if (!read_int(in, &strips) || strips < 0)
            return false;
        for (int i = 0; i < strips; ++i) {
            lay.line_strips.push_back(SWF_NEW line_strip);
            if (!read_int(in, &lay.line_strips.back()->style) ||
                !read_coord_array(in, lay.line_strips.back()->coords))
                return false;
        }
    }
    return true;
}

// qsort passes pointers to the array elements, which are pointers themselves, hence the double
// indirection. Tolerances 1 and 5 compare as 1, which puts the 5 first.
int mesh_set::sort_by_decreasing_error(const void* a, const void* b)
{
    const float ea = (*static_cast<mesh_set* const*>(a))->m_error_tolerance;
    const float eb = (*static_cast<mesh_set* const*>(b))->m_error_tolerance;
    if (ea < eb)
        return 1;
    if (ea > eb)
        return -1;
    return 0;
}

void mesh::display(const base_fill_style& style, float ratio) const
{
    // Coordinates are x, y pairs, so the vertex count is half the array size.
    if (!triangle_strip.empty()) {
        style.apply(0, ratio);
        if (s_render_handler)
            s_render_handler->draw_mesh_strip(triangle_strip.begin(), triangle_strip.size() / 2);
    }
    if (!triangle_list.empty()) {
        style.apply(0, ratio);
        if (s_render_handler)
            s_render_handler->draw_triangle_list(triangle_list.begin(), triangle_list.size() / 2);
    }
}

} // namespace swfplayer
