/*
 * Cuts polygons, given as rings of x, y pairs, into triangles by clipping ears. The rings are read
 * into one vertex array with index links, their non-convex corners are filed in a grid, the
 * vertices are sorted by position, and bridges join the rings into one. The main loop then clips
 * one ear after another and appends six floats for each triangle. The order is fixed: the grid
 * needs the rings as they were read, and both the bridges and the ear search need sorted vertices.
 */
#include "swf/render/ear_clip_triangulate.h"

#include <algorithm>
#include <cmath>

namespace swfplayer
{
namespace ear_clip_triangulate
{

namespace
{

//! Reads rings from and writes triangles to float arrays.
template <class coord> struct ear_clip_array_io
{
    array<coord>* result;
    int path_count;
    const array<coord>* paths;
    // Moved on by read_rings and never set back, so the rings of one object can be read only once.
    int next_path = 0;
};

template <class coord> struct ring_vertex
{
    coord x;
    coord y;
    int next;
    int prev;
    //! 0 active, 2 clipped.
    int state;
};

// begin and end (one past the last) index the vertices as they were read and mean nothing after
// the sort; leftmost is remapped and stays valid.
struct path_info
{
    int begin;
    int end;
    int leftmost;
};

//! Positions in a uniform grid over a box, for the reflex vertices.
template <class coord> class point_grid
{
public:
    struct entry
    {
        coord x;
        coord y;
    };

    point_grid(coord x0, coord y0, coord x1, coord y1, int nx, int ny)
        : m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1), m_nx(nx), m_ny(ny)
    {
        m_cells.resize(nx * ny);
    }

    int cell_x(coord x) const { return cell(x, m_x0, m_x1, m_nx); }
    int cell_y(coord y) const { return cell(y, m_y0, m_y1, m_ny); }
    void add(coord x, coord y)
    {
        array<entry>& c = m_cells[cell_y(y) * m_nx + cell_x(x)];
        c.push_back(entry{x, y});
    }
    const array<entry>& get(int ix, int iy) const { return m_cells[iy * m_nx + ix]; }

private:
    //! Clamped in float before the conversion, so no value overflows int.
    static int cell(coord v, coord lo, coord hi, int n)
    {
        // Also covers a box without width or height, which would divide by zero below.
        if (!(hi > lo))
            return 0;
        // For a box from 0 to 100 in 4 cells, 30 gives 1.2 and so cell 1; 100 gives 4 and is
        // clamped to cell 3.
        coord f = (v - lo) * n / (hi - lo);
        if (!(f > 0))
            f = 0;
        if (f > n - 1)
            f = static_cast<coord>(n - 1);
        return static_cast<int>(f);
    }

    coord m_x0, m_y0, m_x1, m_y1;
    int m_nx, m_ny;
    array<array<entry>> m_cells;
};

template <class coord> class ear_clip_wrapper
{
public:
    typedef ring_vertex<coord> vertex;

    // Working state of one triangulation. Once sorted, verts holds vertices of equal position side
    // by side, which the ear search relies on. The grid is made by build_grid and deleted at the
    // end of the main loop.
    struct tristate
    {
        ear_clip_array_io<coord>* input = nullptr;
        array<vertex> verts;
        array<path_info> input_paths;
        coord bound_x0 = 0, bound_y0 = 0, bound_x1 = 0, bound_y1 = 0;
        int next_vert = 0;
        point_grid<coord>* reflex = nullptr;
        int debug_halt_step = 0;
        array<coord>* debug = nullptr;
    };

    // Twice the signed area of a b c: positive when c lies left of the line from a to b, zero when
    // all three are in line. (0,0), (1,0), (0,1) gives 1. Doubles keep the products of float
    // coordinates from overflowing.
    static double orient(coord ax, coord ay, coord bx, coord by, coord cx, coord cy)
    {
        return (double(bx) - ax) * (double(cy) - ay) - (double(by) - ay) * (double(cx) - ax);
    }
    static double orient(const vertex& a, const vertex& b, const vertex& c)
    {
        return orient(a.x, a.y, b.x, b.y, c.x, c.y);
    }
    static int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
    static bool same_position(const vertex& a, const vertex& b) { return a.x == b.x && a.y == b.y; }

    static void compute_triangulation_impl(ear_clip_array_io<coord>* out,
                                           ear_clip_array_io<coord>* in, int debug_halt_step,
                                           array<coord>* debug_edges);
    static void sort_and_remap(tristate* ts);
    static void join_paths_into_one_poly(tristate* ts);
    static int find_ear_vertex(const tristate* ts, int pred, int tip);

private:
    static void read_rings(tristate* ts);
    static void build_grid(tristate* ts);
    static bool bridge_is_blocked(const tristate* ts, const array<int>& edges, int a, int c);
    static void mark(const tristate* ts, const vertex& p, const vertex& v, const vertex& b,
                     int kind);
};

template <class coord> void ear_clip_wrapper<coord>::read_rings(tristate* ts)
{
    ear_clip_array_io<coord>* in = ts->input;
    int total = 0;
    for (int i = 0; i < in->path_count; ++i)
        total += in->paths[i].size() / 2;
    // Each bridge adds two vertices, and joining k rings takes k - 1 bridges: 3 rings with 10
    // vertices in all need room for 14.
    const int room = total + 2 * in->path_count - 2;
    if (room > 0)
        ts->verts.reserve(room);
    if (in->path_count > 0)
        ts->input_paths.reserve(in->path_count);
    bool first = true;
    while (in->next_path < in->path_count) {
        const array<coord>& ring = in->paths[in->next_path++];
        const int n = ring.size() / 2; // an odd trailing float is ignored
        if (n == 0)
            continue;
        bool finite = true;
        for (int i = 0; i < 2 * n && finite; ++i)
            finite = std::isfinite(ring[i]);
        // One NaN or infinite coordinate drops the whole ring; a NaN would also break the strict
        // ordering that std::sort needs.
        if (!finite)
            continue;
        path_info info;
        info.begin = ts->verts.size();
        info.leftmost = -1;
        for (int i = 0; i < n; ++i) {
            const int index = ts->verts.size();
            const vertex v{ring[2 * i], ring[2 * i + 1], index + 1, index - 1, 0};
            ts->verts.push_back(v);
            if (first) {
                ts->bound_x0 = ts->bound_x1 = v.x;
                ts->bound_y0 = ts->bound_y1 = v.y;
                first = false;
            } else {
                ts->bound_x0 = std::min(ts->bound_x0, v.x);
                ts->bound_y0 = std::min(ts->bound_y0, v.y);
                ts->bound_x1 = std::max(ts->bound_x1, v.x);
                ts->bound_y1 = std::max(ts->bound_y1, v.y);
            }
            if (info.leftmost < 0) {
                info.leftmost = index;
            } else {
                const vertex& l = ts->verts[info.leftmost];
                // The same order as in sort_and_remap, with the earlier vertex kept on a tie, so
                // after the sort leftmost is the lowest index of its ring.
                if (v.x < l.x || (v.x == l.x && v.y < l.y))
                    info.leftmost = index;
            }
        }
        // The links set above run one past each end of the ring; here they are closed. A ring of
        // one vertex links to itself, which the main loop skips.
        const int last = ts->verts.size() - 1;
        ts->verts[last].next = info.begin;
        ts->verts[info.begin].prev = last;
        info.end = ts->verts.size();
        ts->input_paths.push_back(info);
    }
}

template <class coord> void ear_clip_wrapper<coord>::build_grid(tristate* ts)
{
    const int n = ts->verts.size() / 2;
    const float w = static_cast<float>(ts->bound_x1 - ts->bound_x0);
    const float h = static_cast<float>(ts->bound_y1 - ts->bound_y0);
    float nx = 1;
    float ny = 1;
    if (n >= 1) {
        const float area = w * h;
        if (area > 0) {
            // w * w / area is the box's width over its height, so cells come out roughly square.
            // 200 vertices in a box of 400 by 100 give n = 100, nx = 28 and ny = 1 after
            // truncation.
            nx = w * w / area * 0.707f * std::sqrt(float(n));
            ny = h * h / area * 0.707f * std::sqrt(float(n));
        } else {
            // A box without area gets a single row or column of about n / 2 cells along its longer
            // side.
            const float k = 0.707f * 0.707f;
            if (w > 0)
                nx = n * k;
            else
                ny = n * k;
        }
    }
    // Clamped in float, so huge or strange boxes never overflow the count.
    nx = std::trunc(nx);
    ny = std::trunc(ny);
    // The negated test also turns a NaN into 1, as when w * w and the area both overflow to
    // infinity.
    nx = !(nx >= 1) ? 1 : (nx > 256 ? 256 : nx);
    ny = !(ny >= 1) ? 1 : (ny > 256 ? 256 : ny);
    ts->reflex = new point_grid<coord>(ts->bound_x0, ts->bound_y0, ts->bound_x1, ts->bound_y1,
                                       static_cast<int>(nx), static_cast<int>(ny));
    for (int r = 0; r < ts->input_paths.size(); ++r) {
        const path_info& info = ts->input_paths[r];
        if (info.end - info.begin <= 2)
            continue;
        for (int i = info.begin; i < info.end; ++i) {
            const vertex& cur = ts->verts[i];
            const double o = orient(ts->verts[cur.prev], cur, ts->verts[cur.next]);
            // Only corners that turn right or run straight are kept, as a convex corner cannot be
            // the only thing inside an ear. The grid is not updated while ears are clipped.
            if (!(o > 0))
                ts->reflex->add(cur.x, cur.y);
        }
    }
}

// Sorts the vertices by x, then y, and rewrites links and leftmost indices to match. It runs
// before the bridging, which searches by index, and again after it, to bring the copied vertices
// next to their originals.
template <class coord> void ear_clip_wrapper<coord>::sort_and_remap(tristate* ts)
{
    const int n = ts->verts.size();
    array<int> order;
    order.resize(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    const array<vertex>& v = ts->verts;
    // Ties keep their input order, so results never depend on the sort.
    std::sort(order.begin(), order.begin() + n, [&v](int a, int b) {
        if (v[a].x != v[b].x)
            return v[a].x < v[b].x;
        if (v[a].y != v[b].y)
            return v[a].y < v[b].y;
        return a < b;
    });
    // The inverse of order. For x values 5, 1, 3 order is 1, 2, 0 and new_index is 2, 0, 1, so a
    // link to old vertex 1 becomes a link to 0.
    array<int> new_index;
    new_index.resize(n);
    for (int i = 0; i < n; ++i)
        new_index[order[i]] = i;
    array<vertex> sorted;
    sorted.reserve(ts->verts.size() > 0 ? ts->verts.size() : 0);
    for (int i = 0; i < n; ++i) {
        vertex s = v[order[i]];
        s.next = new_index[s.next];
        s.prev = new_index[s.prev];
        sorted.push_back(s);
    }
    // Keep the room reserved for bridges.
    for (int i = 0; i < n; ++i)
        ts->verts[i] = sorted[i];
    for (int i = 0; i < ts->input_paths.size(); ++i)
        if (ts->input_paths[i].leftmost >= 0)
            ts->input_paths[i].leftmost = new_index[ts->input_paths[i].leftmost];
}

template <class coord>
bool ear_clip_wrapper<coord>::bridge_is_blocked(const tristate* ts, const array<int>& edges, int a,
                                                int c)
{
    const vertex& A = ts->verts[a];
    const vertex& C = ts->verts[c];
    const coord x0 = std::min(A.x, C.x), x1 = std::max(A.x, C.x);
    const coord y0 = std::min(A.y, C.y), y1 = std::max(A.y, C.y);
    for (int i = 0; i + 1 < edges.size(); i += 2) {
        const vertex& e0 = ts->verts[edges[i]];
        const vertex& e1 = ts->verts[edges[i + 1]];
        // An edge wholly beside the candidate's box cannot cross it.
        if ((e0.x < x0 && e1.x < x0) || (e0.x > x1 && e1.x > x1) || (e0.y < y0 && e1.y < y0) ||
            (e0.y > y1 && e1.y > y1))
            continue;
        // An edge that merely touches a or c gives a zero in the first product and does not block.
        // The second product lets an edge that ends on the bridge block it: a (0,0), c (4,0) and
        // the edge (2,0) to (2,3) count as crossing.
        if (sign(orient(e0, e1, A)) * sign(orient(e0, e1, C)) < 0 &&
            sign(orient(A, C, e0)) * sign(orient(A, C, e1)) <= 0)
            return true;
    }
    return false;
}

template <class coord> void ear_clip_wrapper<coord>::join_paths_into_one_poly(tristate* ts)
{
    if (ts->input_paths.size() < 2)
        return;
    // Rings are joined from left to right. Every vertex with an index below a ring's leftmost
    // belongs to a ring handled earlier, so any candidate found below is already part of the
    // joined polygon.
    std::sort(ts->input_paths.begin(), ts->input_paths.begin() + ts->input_paths.size(),
              [](const path_info& a, const path_info& b) { return a.leftmost < b.leftmost; });
    // Pairs of vertex indices. Relinking does not spoil them, because the copies made for a bridge
    // share the positions of their originals.
    array<int> edges;
    edges.reserve(2 * (ts->verts.size() + ts->input_paths.size()));
    for (int i = 0; i < ts->verts.size(); ++i) {
        edges.push_back(i);
        edges.push_back(ts->verts[i].next);
    }
    for (int k = 1; k < ts->input_paths.size(); ++k) {
        const int l = ts->input_paths[k].leftmost;
        if (l <= 0)
            continue;
        // When every candidate is blocked, the nearest vertex in sort order is used, so the ring
        // is joined all the same.
        int c = l - 1;
        for (int candidate = l - 1; candidate >= 0; --candidate) {
            if (!bridge_is_blocked(ts, edges, l, candidate)) {
                c = candidate;
                break;
            }
        }
        const int n = ts->verts.size();
        // Both copies are taken before any link changes, since they carry the old prev of l and
        // the old next of c. The room reserved in read_rings keeps the array from growing while
        // the argument refers into it.
        ts->verts.push_back(ts->verts[l]);
        ts->verts.push_back(ts->verts[c]);
        array<vertex>& v = ts->verts;
        // With m before l and d after c, the path becomes c, l, round the ring to m, n (the copy
        // of l), n + 1 (the copy of c), d. The bridge is thus walked once each way and encloses no
        // area.
        v[l].prev = c;
        v[c].next = l;
        v[n].next = n + 1;
        v[n + 1].prev = n;
        v[v[n].prev].next = n;
        v[v[n + 1].next].prev = n + 1;
        // The new bridge counts as an edge, so that later bridges do not cross it.
        edges.push_back(l);
        edges.push_back(c);
    }
    // The copies sit at the end of the array and must move beside their twins before ears are
    // searched.
    sort_and_remap(ts);
}

// Records why an ear was refused, as a figure around the triangle's centre: 0 for an edge running
// into the ear, 1 for sides that cancel out, 2 for a point inside. The figure reaches 200 units to
// each side, in the polygon's own coordinates.
template <class coord>
void ear_clip_wrapper<coord>::mark(const tristate* ts, const vertex& p, const vertex& v,
                                   const vertex& b, int kind)
{
    if (!ts->debug)
        return;
    const coord cx = (p.x + v.x + b.x) / 3;
    const coord cy = (p.y + v.y + b.y) / 3;
    const coord s = 200;
    array<coord>& d = *ts->debug;
    auto segment = [&d](coord x0, coord y0, coord x1, coord y1) {
        d.push_back(x0);
        d.push_back(y0);
        d.push_back(x1);
        d.push_back(y1);
    };
    if (kind == 0) { // a square
        segment(cx - s, cy - s, cx + s, cy - s);
        segment(cx + s, cy - s, cx + s, cy + s);
        segment(cx + s, cy + s, cx - s, cy + s);
        segment(cx - s, cy + s, cx - s, cy - s);
    } else if (kind == 1) { // an X
        segment(cx - s, cy - s, cx + s, cy + s);
        segment(cx - s, cy + s, cx + s, cy - s);
    } else { // a plus
        segment(cx - s, cy, cx + s, cy);
        segment(cx, cy - s, cx, cy + s);
    }
}

template <class coord>
int ear_clip_wrapper<coord>::find_ear_vertex(const tristate* ts, int pred, int tip)
{
    const array<vertex>& verts = ts->verts;
    const vertex& P = verts[pred];
    const vertex& V = verts[tip];
    // A tip on top of its predecessor is clipped without further tests, as its triangle has no
    // area. If only these two are left in the ring, there is nothing to clip.
    if (same_position(P, V))
        return V.next == pred ? -1 : V.next;

    // Equal positions are neighbours after the sort, so lo up to hi covers every vertex at the
    // tip's place.
    int lo = tip;
    while (lo > 0 && same_position(verts[lo - 1], V))
        --lo;
    int hi = tip + 1;
    while (hi < verts.size() && same_position(verts[hi], V))
        ++hi;

    int best = -1;
    for (int w = lo; w < hi; ++w) {
        const int c = verts[w].next;
        if (verts[c].state == 2 || orient(P, V, verts[c]) <= 0)
            continue;
        // Of the vertices left of the line P V, the one that turns back most sharply wins, which
        // gives the narrowest ear. With P (0,0) and V (4,0), (2,4) replaces (5,4).
        if (best < 0 || !(orient(P, V, verts[best]) > 0 && orient(V, verts[best], verts[c]) < 0))
            best = c;
    }
    if (best < 0)
        return -1;
    const vertex& B = verts[best];

    for (int w = lo; w < hi; ++w) {
        const int q = verts[w].prev;
        const vertex& Q = verts[q];
        if (Q.state == 2 || same_position(Q, P) || same_position(Q, B))
            continue;
        // An edge that reaches V's place from within the angle of the ear would be cut off by it.
        // With P (0,0), V (4,0) and B (2,4), a Q at (2,1) gives 4 and 6, so the ear is refused.
        if (orient(P, V, Q) > 0 && (orient(P, V, B) <= 0 || orient(V, B, Q) >= 0)) {
            mark(ts, P, V, B, 0);
            return -1;
        }
    }

    // a counts edges from P to V less those from V to P, and b those from V to B less those back.
    // A plain ear has 1 and 1; a side walked both ways, like a bridge, cancels to 0. The ear is
    // refused when neither count is positive.
    int a = 0;
    int b = 0;
    for (int w = lo; w < hi; ++w) {
        const vertex& before = verts[verts[w].prev];
        if (before.state == 2)
            continue;
        if (same_position(before, B))
            --b;
        else if (same_position(before, P))
            ++a;
        const vertex& after = verts[verts[w].next];
        if (same_position(after, B))
            ++b;
        else if (same_position(after, P))
            --a;
    }
    if (b <= 0 && a <= 0) {
        mark(ts, P, V, B, 1);
        return -1;
    }

    const coord x0 = std::min(P.x, std::min(V.x, B.x));
    const coord x1 = std::max(P.x, std::max(V.x, B.x));
    const coord y0 = std::min(P.y, std::min(V.y, B.y));
    const coord y1 = std::max(P.y, std::max(V.y, B.y));
    const point_grid<coord>& grid = *ts->reflex;
    // Points were filed through the same clamped functions, so any that lies in the triangle's box
    // is found in these cells.
    const int ix0 = grid.cell_x(x0), ix1 = grid.cell_x(x1);
    const int iy0 = grid.cell_y(y0), iy1 = grid.cell_y(y1);
    for (int iy = iy0; iy <= iy1; ++iy) {
        for (int ix = ix0; ix <= ix1; ++ix) {
            const array<typename point_grid<coord>::entry>& cell = grid.get(ix, iy);
            for (int i = 0; i < cell.size(); ++i) {
                const vertex R{cell[i].x, cell[i].y, 0, 0, 0};
                // Points at the corners of the ear do not block it, since a corner may itself be
                // in the grid.
                if (same_position(R, P) || same_position(R, V) || same_position(R, B))
                    continue;
                if (R.x < x0 || R.x > x1 || R.y < y0 || R.y > y1)
                    continue;
                // Zero counts as inside, so a point on a side of the triangle blocks the ear too.
                if (orient(P, V, R) >= 0 && orient(V, B, R) >= 0 && orient(B, P, R) >= 0) {
                    mark(ts, P, V, B, 2);
                    return -1;
                }
            }
        }
    }
    return best;
}

template <class coord>
void ear_clip_wrapper<coord>::compute_triangulation_impl(ear_clip_array_io<coord>* out,
                                                         ear_clip_array_io<coord>* in,
                                                         int debug_halt_step,
                                                         array<coord>* debug_edges)
{
    tristate ts;
    ts.input = in;
    ts.debug_halt_step = debug_halt_step;
    ts.debug = debug_edges;
    read_rings(&ts);
    build_grid(&ts);
    sort_and_remap(&ts);
    join_paths_into_one_poly(&ts);

    array<vertex>& verts = ts.verts;
    array<coord>& result = *out->result;
    const int count = verts.size();
    // A polygon of count vertices gives at most count - 2 triangles: 4 vertices make 2 triangles,
    // or 12 floats. They are added behind whatever result already holds.
    if (count >= 3)
        result.reserve(result.size() + (count - 2) * 6);
    int next = 0;
    while (next < count) {
        const int v = next++;
        if (verts[v].state == 2 || verts[v].next == v)
            continue;
        const int p = verts[v].prev;
        const int e = find_ear_vertex(&ts, p, v);
        if (e < 0)
            continue;
        // The two outgoing links are exchanged: before_e now leads to after_v and v leads to e.
        // This works because before_e lies at the same position as v.
        if (verts[e].prev != v) {
            // e came through another vertex at v's place: split the rings there.
            const int before_e = verts[e].prev;
            const int after_v = verts[v].next;
            verts[before_e].next = after_v;
            verts[after_v].prev = before_e;
            verts[e].prev = v;
            verts[v].next = e;
        }
        verts[v].state = 2;
        // Linked to itself, the clipped vertex leaves the ring, and p and e close the gap.
        verts[v].prev = verts[v].next = v;
        verts[p].next = e;
        verts[e].prev = p;
        // Clipping changes the corners at p and e, which may have become ears, so the scan goes
        // back to the lowest index touched. It still ends, because each step back has retired one
        // vertex for good.
        next = std::min(std::min(next, p), std::min(v, e));
        // Goes on to the first vertex at that place, because the ear search depends on the links
        // of all vertices there.
        while (next > 0 && same_position(verts[next - 1], verts[next]))
            --next;
        if (p != e && v != e) {
            const vertex* corners[3] = {&verts[p], &verts[v], &verts[e]};
            for (const vertex* c : corners) {
                result.push_back(c->x);
                result.push_back(c->y);
            }
        }
        // With a halt step of 3 the loop stops after the third clip and adds both links of each
        // vertex still active as segments. With 0 the marks are cleared at every clip, leaving at
        // the end those of refusals since the last one.
        if (ts.debug_halt_step > 0) {
            if (--ts.debug_halt_step == 0) {
                if (debug_edges) {
                    for (int i = 0; i < count; ++i) {
                        if (verts[i].state == 2)
                            continue;
                        const vertex& a = verts[i];
                        for (int link : {a.next, a.prev}) {
                            debug_edges->push_back(a.x);
                            debug_edges->push_back(a.y);
                            debug_edges->push_back(verts[link].x);
                            debug_edges->push_back(verts[link].y);
                        }
                    }
                }
                break;
            }
        } else if (debug_edges) {
            debug_edges->clear();
        }
    }
    delete ts.reflex;
}

} // namespace

void compute(array<float>* result, int path_count, const array<float>* paths, int debug_halt_step,
             array<float>* debug_edges)
{
    ear_clip_array_io<float> io;
    io.result = result;
    // Null paths count as no rings, and then nothing is added to the result.
    io.path_count = paths ? path_count : 0;
    io.paths = paths;
    // One object serves as input and output: reading uses the paths and the cursor, writing only
    // the result.
    ear_clip_wrapper<float>::compute_triangulation_impl(&io, &io, debug_halt_step, debug_edges);
}

} // namespace ear_clip_triangulate
} // namespace swfplayer
