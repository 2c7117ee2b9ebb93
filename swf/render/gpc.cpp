/*
 * Clips one polygon against another by sweeping towards larger y and gives the result as triangle
 * strips. build_lmt turns contours into rising chains of edges, listed by their lowest y, and
 * collects the distinct y values. clip walks the beams between those values with a table of live
 * edges in x order, while boundary_vertex and crossing_vertex grow the strips. Work data and
 * result share one static heap that fills up over successive clips until gpc_reset, so strips must
 * be used before that call and clips must not run at the same time.
 */
#include "swf/render/gpc.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace swfplayer
{

namespace
{

// The values index the two-element arrays below, and ! turns one polygon into the other, so they
// must stay 0 and 1.
enum
{
    CLIP = 0,
    SUBJ = 1
};
enum
{
    ABOVE = 0,
    BELOW = 1
};
// Also used as parity: LEFT (0) means that the area left of an edge is outside its polygon, so the
// edge is a left side; RIGHT (1) means that it is inside.
enum
{
    LEFT = 0,
    RIGHT = 1
};
// Edges that coincide above a boundary act as one. The last of them in table order is the head and
// carries the combined flags; the others are tails with their flags cleared.
enum bundle_state
{
    UNBUNDLED = 0,
    BUNDLE_HEAD = 1,
    BUNDLE_TAIL = 2
};
enum h_state
{
    NH = 0, // no horizontal edge
    BH = 1, // bottom horizontal edge
    TH = 2  // top horizontal edge
};
// Vertex classes: above-right + 2 above-left + 4 below-right + 8 below-left.
enum vertex_type
{
    NUL = 0,
    EMX = 1, // external maximum
    ELI = 2, // external left intermediate
    TED = 3,
    ERI = 4,  // external right intermediate
    RED = 5,  // right edge
    IMM = 6,  // internal maximum and minimum
    IMN = 7,  // internal minimum
    EMN = 8,  // external minimum
    EMM = 9,  // external maximum and minimum
    LED = 10, // left edge
    ILI = 11, // internal left intermediate
    BED = 12,
    IRI = 13, // internal right intermediate
    IMX = 14, // internal maximum
    FUL = 15
};

// Horizontal edge state transitions within the scanbeam boundary.
const h_state next_h_state[3][6] = {
    // above left, above right, below left, below right, crossing left, crossing right
    {BH, TH, TH, BH, NH, NH},
    {NH, NH, NH, NH, TH, TH},
    {NH, NH, NH, NH, BH, BH}};

struct v_shape
{
    double x;
    double y;
    v_shape* next;
};

// A strip being built. Its left and right sides grow as separate lists and are interleaved by
// write_result.
struct p_shape
{
    int active;
    int hole;
    v_shape* v[2];
    p_shape* next;
    p_shape* proxy;
};

// One edge of a polygon, from bot up to top. The same array first holds the kept vertices of a
// contour, in the vertex field, and is then filled with edges.
struct edge_shape
{
    gpc_vertex vertex;
    gpc_vertex bot;
    gpc_vertex top;
    // The x at the bottom of the current beam; xt is the x at its top.
    double xb;
    double xt;
    // Change of x per unit of y. Bounds hold no horizontal edges, so it is finite.
    double dx;
    int type;
    // Indexed by ABOVE or BELOW the boundary, then by polygon: 1 where crossing the edge leads
    // into or out of that polygon.
    int bundle[2][2];
    int bside[2];
    int bstate[2];
    // The strip the edge borders above and below the boundary, null where it borders none.
    p_shape* outp[2];
    // Neighbours in the table of live edges, in x order.
    edge_shape* prev;
    edge_shape* next;
    // Neighbours along the bound; succ takes the edge's place when it ends.
    edge_shape* pred;
    edge_shape* succ;
    // Next bound that starts at the same y.
    edge_shape* next_bound;
};

// Bounds grouped by the y they start at, in ascending order with one node for a value.
struct lmt_shape
{
    double y;
    edge_shape* first_bound;
    lmt_shape* next;
};

// Binary tree of the distinct y values that separate the beams.
struct sbt_t_shape
{
    double y;
    sbt_t_shape* less;
    sbt_t_shape* more;
};

// A crossing inside the current beam. ie[0] is the edge that lies on the left below it, and
// point.y is measured from the bottom of the beam.
struct it_shape
{
    edge_shape* ie[2];
    gpc_vertex point;
    it_shape* next;
};

// The edges of the beam visited so far, ordered by their x at its top; prev leads to edges further
// left.
struct st_shape
{
    edge_shape* edge;
    double xb;
    double xt;
    double dx;
    st_shape* prev;
};

struct bbox
{
    double xmin;
    double ymin;
    double xmax;
    double ymax;
};

// Large enough for many clips of one triangle against another; a clip that
// needs more gives an empty result.
const size_t GPC_HEAP_SIZE = 16384;
alignas(std::max_align_t) unsigned char s_gpc_stack_heap[GPC_HEAP_SIZE];
size_t s_gpc_stack_offset = 0;
// Once set, gpc_alloc refuses all requests until gpc_reset, so one failure ends the clip.
bool s_gpc_overflow = false;
size_t s_gpc_high_water = 0;

// Hands out uninitialised memory from the static heap by moving an offset; single blocks are never
// freed. With an alignment of 16, an offset of 40 rounds up to 48. The limit is tested by division
// so that count * sizeof(T) cannot overflow. A count of zero gives null without marking an
// overflow, so null alone does not prove that the heap is full.
template <class T> T* gpc_alloc(size_t count)
{
    const size_t align = alignof(std::max_align_t);
    const size_t start = (s_gpc_stack_offset + align - 1) / align * align;
    if (count == 0 || s_gpc_overflow || count > (GPC_HEAP_SIZE - start) / sizeof(T)) {
        s_gpc_overflow = s_gpc_overflow || count != 0;
        return nullptr;
    }
    s_gpc_stack_offset = start + count * sizeof(T);
    if (s_gpc_stack_offset > s_gpc_high_water)
        s_gpc_high_water = s_gpc_stack_offset;
    return reinterpret_cast<T*>(s_gpc_stack_heap + start);
}

bool eq(double a, double b)
{
    // The tolerance is absolute. Neighbouring doubles of 2 or more lie further apart than
    // DBL_EPSILON, so there the test amounts to equality.
    return std::fabs(a - b) <= DBL_EPSILON;
}

int prev_index(int i, int n)
{
    // n is added first because % of a negative number would be negative: index 0 of 5 gives 4.
    return (i - 1 + n) % n;
}

int next_index(int i, int n)
{
    return (i + 1) % n;
}

// A vertex is kept unless both neighbours share its y.
bool optimal(const gpc_vertex* v, int i, int n)
{
    return v[prev_index(i, n)].y != v[i].y || v[next_index(i, n)].y != v[i].y;
}

// Together with rev_min this finds the two ends of a flat bottom. Each test accepts an equal y on
// the opposite side, so the forward bound starts at one end and the reverse bound at the other; a
// pointed minimum passes both.
bool fwd_min(const edge_shape* v, int i, int n)
{
    return v[prev_index(i, n)].vertex.y >= v[i].vertex.y &&
           v[next_index(i, n)].vertex.y > v[i].vertex.y;
}

bool not_fmax(const edge_shape* v, int i, int n)
{
    return v[next_index(i, n)].vertex.y > v[i].vertex.y;
}

bool rev_min(const edge_shape* v, int i, int n)
{
    return v[prev_index(i, n)].vertex.y > v[i].vertex.y &&
           v[next_index(i, n)].vertex.y >= v[i].vertex.y;
}

bool not_rmax(const edge_shape* v, int i, int n)
{
    return v[prev_index(i, n)].vertex.y > v[i].vertex.y;
}

// Walks to the end so that points stay in the order they were found. When the heap is full the
// list is left as it was.
void add_vertex(v_shape** list, double x, double y)
{
    while (*list)
        list = &(*list)->next;
    v_shape* v = gpc_alloc<v_shape>(1);
    if (!v)
        return;
    v->x = x;
    v->y = y;
    v->next = nullptr;
    *list = v;
}

//! Adds (x, y) to side s of the strip that edge e has at position p.
void vertex(edge_shape* e, int p, int s, double x, double y)
{
    if (!e || !e->outp[p])
        return;
    add_vertex(&e->outp[p]->v[s], x, y);
    ++e->outp[p]->active;
}

// Appends a strip whose first point is on the left side and makes it the edge's strip above the
// boundary. A strip the edge had there is replaced, so the last point of the old one must be added
// before this call.
void new_tristrip(p_shape** list, edge_shape* edge, double x, double y)
{
    if (!edge)
        return;
    while (*list)
        list = &(*list)->next;
    p_shape* p = gpc_alloc<p_shape>(1);
    if (!p) {
        edge->outp[ABOVE] = nullptr;
        return;
    }
    p->active = 1;
    p->hole = 0;
    p->v[LEFT] = nullptr;
    p->v[RIGHT] = nullptr;
    p->next = nullptr;
    p->proxy = nullptr;
    add_vertex(&p->v[LEFT], x, y);
    edge->outp[ABOVE] = p;
    *list = p;
}

//! The nearest edge left of e with a strip at p, and its x at y.
edge_shape* p_edge(edge_shape* e, int p, double y, double* x)
{
    edge_shape* d = e->prev;
    while (d && !d->outp[p])
        d = d->prev;
    if (d)
        *x = d->bot.x + d->dx * (y - d->bot.y);
    return d;
}

// The mirror of p_edge, to the right of e. x is written only when an edge is found.
edge_shape* n_edge(edge_shape* e, int p, double y, double* x)
{
    edge_shape* d = e->next;
    while (d && !d->outp[p])
        d = d->next;
    if (d)
        *x = d->bot.x + d->dx * (y - d->bot.y);
    return d;
}

// Boxes start inverted, so a contour without vertices overlaps nothing. Null means a full heap or
// no contours.
bbox* create_contour_bboxes(const gpc_polygon* p)
{
    bbox* box = gpc_alloc<bbox>(static_cast<size_t>(p->num_contours));
    if (!box)
        return nullptr;
    for (int c = 0; c < p->num_contours; ++c) {
        box[c].xmin = DBL_MAX;
        box[c].ymin = DBL_MAX;
        box[c].xmax = -DBL_MAX;
        box[c].ymax = -DBL_MAX;
        for (int v = 0; v < p->contour[c].num_vertices; ++v) {
            const gpc_vertex& pt = p->contour[c].vertex[v];
            box[c].xmin = std::fmin(box[c].xmin, pt.x);
            box[c].ymin = std::fmin(box[c].ymin, pt.y);
            box[c].xmax = std::fmax(box[c].xmax, pt.x);
            box[c].ymax = std::fmax(box[c].ymax, pt.y);
        }
    }
    return box;
}

// Marks contours that cannot affect the result by negating their vertex count; build_lmt skips
// those and restores the count, so it has to run afterwards. Boxes that merely touch count as
// overlapping.
void minimax_test(gpc_polygon* subj, gpc_polygon* clip, gpc_op op)
{
    bbox* s_bbox = create_contour_bboxes(subj);
    bbox* c_bbox = create_contour_bboxes(clip);
    int* o_table = gpc_alloc<int>(static_cast<size_t>(subj->num_contours) * clip->num_contours);
    if (!s_bbox || !c_bbox || !o_table)
        return;
    for (int s = 0; s < subj->num_contours; ++s)
        for (int c = 0; c < clip->num_contours; ++c)
            o_table[c * subj->num_contours + s] =
                !(s_bbox[s].xmax < c_bbox[c].xmin || s_bbox[s].xmin > c_bbox[c].xmax) &&
                !(s_bbox[s].ymax < c_bbox[c].ymin || s_bbox[s].ymin > c_bbox[c].ymax);

    for (int c = 0; c < clip->num_contours; ++c) {
        bool overlap = false;
        for (int s = 0; !overlap && s < subj->num_contours; ++s)
            overlap = o_table[c * subj->num_contours + s] != 0;
        if (!overlap)
            clip->contour[c].num_vertices = -clip->contour[c].num_vertices;
    }
    // In a difference, a subject contour that meets no clip contour belongs to the result, so
    // subjects are dropped for intersections alone.
    if (op == GPC_INT) {
        for (int s = 0; s < subj->num_contours; ++s) {
            bool overlap = false;
            for (int c = 0; !overlap && c < clip->num_contours; ++c)
                overlap = o_table[c * subj->num_contours + s] != 0;
            if (!overlap)
                subj->contour[s].num_vertices = -subj->contour[s].num_vertices;
        }
    }
}

// Finds the node for y or inserts one in order, and returns the head of its list of bounds. Exact
// comparison is enough because y comes straight from the input vertices.
edge_shape** bound_list(lmt_shape** lmt, double y)
{
    while (*lmt && (*lmt)->y < y)
        lmt = &(*lmt)->next;
    if (*lmt && (*lmt)->y == y)
        return &(*lmt)->first_bound;
    lmt_shape* node = gpc_alloc<lmt_shape>(1);
    if (!node)
        return nullptr;
    node->y = y;
    node->first_bound = nullptr;
    node->next = *lmt;
    *lmt = node;
    return &node->first_bound;
}

// Sorts by x and then by slope, the order add_edge_to_aet uses too; equal bounds go after those
// already there.
void insert_bound(edge_shape** b, edge_shape* e)
{
    while (*b && (e->bot.x > (*b)->bot.x || (e->bot.x == (*b)->bot.x && e->dx >= (*b)->dx)))
        b = &(*b)->next_bound;
    e->next_bound = *b;
    *b = e;
}

// A value already in the tree is not counted again, so the count is the exact length of the sorted
// array made from it.
void add_to_sbtree(int* entries, sbt_t_shape** tree, double y)
{
    while (*tree) {
        if ((*tree)->y == y)
            return;
        tree = y < (*tree)->y ? &(*tree)->less : &(*tree)->more;
    }
    sbt_t_shape* node = gpc_alloc<sbt_t_shape>(1);
    if (!node)
        return;
    node->y = y;
    node->less = nullptr;
    node->more = nullptr;
    *tree = node;
    ++*entries;
}

// Visits smaller values, then the node, then larger ones, which writes sbt in ascending order.
// Here entries is the write position and must start at 0.
void build_sbt(int* entries, double* sbt, const sbt_t_shape* tree)
{
    if (!tree)
        return;
    build_sbt(entries, sbt, tree->less);
    sbt[*entries] = tree->y;
    ++*entries;
    build_sbt(entries, sbt, tree->more);
}

//! Fills the edges of one bound from kept vertex v on, stepping by step.
void make_bound(edge_shape* table, edge_shape* e, int num_edges, int v, int step, int n, int type,
                gpc_op op)
{
    e[0].bstate[BELOW] = UNBUNDLED;
    e[0].bundle[BELOW][CLIP] = 0;
    e[0].bundle[BELOW][SUBJ] = 0;
    for (int i = 0; i < num_edges; ++i) {
        e[i].xb = table[v].vertex.x;
        e[i].bot = table[v].vertex;
        v = (v + step + n) % n;
        e[i].top = table[v].vertex;
        // Each step along a bound rises strictly in y, so the divisor is above zero.
        e[i].dx = (static_cast<double>(e[i].top.x) - e[i].bot.x) /
                  (static_cast<double>(e[i].top.y) - e[i].bot.y);
        e[i].type = type;
        e[i].outp[ABOVE] = nullptr;
        e[i].outp[BELOW] = nullptr;
        e[i].next = nullptr;
        e[i].prev = nullptr;
        e[i].succ = i < num_edges - 1 ? &e[i + 1] : nullptr;
        e[i].pred = i > 0 ? &e[i - 1] : nullptr;
        e[i].next_bound = nullptr;
        // A difference is run as an intersection with the outside of the clip polygon, so the clip
        // sides start reversed.
        e[i].bside[CLIP] = op == GPC_DIFF ? RIGHT : LEFT;
        e[i].bside[SUBJ] = LEFT;
        if (i > 0) {
            e[i].bstate[BELOW] = UNBUNDLED;
            e[i].bundle[BELOW][CLIP] = 0;
            e[i].bundle[BELOW][SUBJ] = 0;
        }
    }
}

// Splits contours into bounds, chains of edges that rise from a local minimum to a local maximum.
// A minimum gives two of them: one follows the vertex order and the other goes against it. The y
// of each kept vertex goes into the tree as a limit between beams.
void build_lmt(lmt_shape** lmt, sbt_t_shape** sbtree, int* sbt_entries, gpc_polygon* p, int type,
               gpc_op op)
{
    // A negated count makes the inner loop run zero times, so dropped contours reserve no edges.
    int total_vertices = 0;
    for (int c = 0; c < p->num_contours; ++c)
        for (int i = 0; i < p->contour[c].num_vertices; ++i)
            if (optimal(p->contour[c].vertex, i, p->contour[c].num_vertices))
                ++total_vertices;

    edge_shape* edge_table = gpc_alloc<edge_shape>(static_cast<size_t>(total_vertices));
    int e_index = 0;
    for (int c = 0; c < p->num_contours; ++c) {
        if (p->contour[c].num_vertices < 0) {
            // Not contributing: restore the count and skip it.
            p->contour[c].num_vertices = -p->contour[c].num_vertices;
            continue;
        }
        // The loop goes on without a table so that later negated counts are still restored.
        if (!edge_table)
            continue;
        edge_shape* table = edge_table + e_index;
        const int count = p->contour[c].num_vertices;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            if (optimal(p->contour[c].vertex, i, count)) {
                table[n].vertex = p->contour[c].vertex[i];
                add_to_sbtree(sbt_entries, sbtree, table[n].vertex.y);
                ++n;
            }
        }
        // The edges are written over the kept vertices; each edge reads the
        // vertex fields alone, which the bounds never write.
        int used = 0;
        for (int min = 0; min < n; ++min) {
            if (!fwd_min(table, min, n))
                continue;
            int num_edges = 1;
            for (int max = next_index(min, n); not_fmax(table, max, n); max = next_index(max, n))
                ++num_edges;
            // A rising side belongs to one forward bound and a falling side to one reverse bound,
            // so the n entries of the table are enough for both loops together.
            edge_shape* e = table + used;
            used += num_edges;
            make_bound(table, e, num_edges, min, 1, n, type, op);
            if (edge_shape** b = bound_list(lmt, table[min].vertex.y))
                insert_bound(b, e);
        }
        for (int min = 0; min < n; ++min) {
            if (!rev_min(table, min, n))
                continue;
            int num_edges = 1;
            for (int max = prev_index(min, n); not_rmax(table, max, n); max = prev_index(max, n))
                ++num_edges;
            edge_shape* e = table + used;
            used += num_edges;
            make_bound(table, e, num_edges, min, -1, n, type, op);
            if (edge_shape** b = bound_list(lmt, table[min].vertex.y))
                insert_bound(b, e);
        }
        e_index += n;
    }
}

// Keeps the table sorted by x at the bottom of the beam and then by slope, so edges leaving one
// point stand in the order they take just above it.
void add_edge_to_aet(edge_shape** aet, edge_shape* edge)
{
    edge_shape* prev = nullptr;
    while (*aet && (edge->xb > (*aet)->xb || (edge->xb == (*aet)->xb && edge->dx >= (*aet)->dx))) {
        prev = *aet;
        aet = &(*aet)->next;
    }
    edge->prev = prev;
    edge->next = *aet;
    if (*aet)
        (*aet)->prev = edge;
    *aet = edge;
}

// Keeps crossings in ascending y, equal ones in order of discovery. They are handled from the
// bottom up because each swap brings the next crossing pair side by side.
void add_intersection(it_shape** it, edge_shape* edge0, edge_shape* edge1, double x, double y)
{
    while (*it && !((*it)->point.y > y))
        it = &(*it)->next;
    it_shape* node = gpc_alloc<it_shape>(1);
    if (!node)
        return;
    node->ie[0] = edge0;
    node->ie[1] = edge1;
    node->point.x = static_cast<float>(x);
    node->point.y = static_cast<float>(y);
    node->next = *it;
    *it = node;
}

// Edges arrive in x order at the bottom, so one that ends left of an earlier edge has crossed it.
// For s from 0 to 10 and edge from 4 to 2, den = 10 + 2 = 12, r = 4 / 12 and x = 3.33; with dy = 6
// the crossing lies 2 above the bottom. The walk stops at an s that ends no further right, and the
// edge is inserted there to keep the order.
void add_st_edge(st_shape** st, it_shape** it, edge_shape* edge, double dy)
{
    while (*st) {
        st_shape* s = *st;
        const double den = (s->xt - s->xb) - (edge->xt - edge->xb);
        if (edge->xt >= s->xt || edge->dx == s->dx || std::fabs(den) <= DBL_EPSILON)
            break;
        const double r = (edge->xb - s->xb) / den;
        const double x = s->xb + r * (s->xt - s->xb);
        add_intersection(it, s->edge, edge, x, r * dy);
        st = &s->prev;
    }
    st_shape* node = gpc_alloc<st_shape>(1);
    if (!node)
        return;
    node->edge = edge;
    node->xb = edge->xb;
    node->xt = edge->xt;
    node->dx = edge->dx;
    node->prev = *st;
    *st = node;
}

// Tails carry no flags and are left out; swap_bundles moves them along with their head.
void build_intersection_table(it_shape** it, edge_shape* aet, double dy)
{
    st_shape* st = nullptr;
    for (edge_shape* edge = aet; edge; edge = edge->next)
        if (edge->bstate[ABOVE] == BUNDLE_HEAD || edge->bundle[ABOVE][CLIP] ||
            edge->bundle[ABOVE][SUBJ])
            add_st_edge(&st, it, edge, dy);
}

//! The quadrant flags of op, each joined from its clip and subject terms.
int join(gpc_op op, int clip_term, int subj_term)
{
    switch (op) {
    case GPC_XOR:
        return clip_term ^ subj_term;
    case GPC_UNION:
        return clip_term || subj_term;
    // Serves the difference as well: there the clip term is inverted from the start, so 1 stands
    // for outside the clip polygon.
    default:
        return clip_term && subj_term;
    }
}

//! Moves e1's bundle in front of e0's: the two crossed.
void swap_bundles(edge_shape** aet, edge_shape* e0, edge_shape* e1)
{
    // The bundle of e0 reaches back over its tails, which have no flags above and are not heads.
    // With tails a1 and b1, the order a1, e0, b1, e1 becomes b1, e1, a1, e0.
    edge_shape* first0 = e0;
    if (e0->bstate[ABOVE] == BUNDLE_HEAD) {
        while (first0->prev && !first0->prev->bundle[ABOVE][CLIP] &&
               !first0->prev->bundle[ABOVE][SUBJ] && first0->prev->bstate[ABOVE] != BUNDLE_HEAD)
            first0 = first0->prev;
    }
    edge_shape* first1 = e0->next;
    if (!first1 || first1 == e1->next)
        return;
    // e1's bundle must follow e0 directly; otherwise leave the table alone.
    edge_shape* walk = first1;
    while (walk && walk != e1)
        walk = walk->next;
    if (!walk)
        return;
    edge_shape* before = first0->prev;
    edge_shape* after = e1->next;
    // before, first1 .. e1, first0 .. e0, after
    if (before)
        before->next = first1;
    else
        *aet = first1;
    first1->prev = before;
    e1->next = first0;
    first0->prev = e1;
    e0->next = after;
    if (after)
        after->prev = e0;
}

// Handles one edge at the bottom of a beam; the calls must come from left to right. cf is the edge
// that last opened an area or passed through, and cft the class last recorded for it. The edge
// that closes the area takes its strip from cf. Points that end a strip go to BELOW, and points
// that start one go to ABOVE.
void boundary_vertex(int vclass, edge_shape* edge, p_shape** tlist, edge_shape*& cf, int& cft,
                     double xb, double yb)
{
    switch (vclass) {
    case EMN:
        new_tristrip(tlist, edge, xb, yb);
        cf = edge;
        break;
    case ERI:
        // The strip must be set before the point is added, because vertex ignores an edge without
        // one.
        edge->outp[ABOVE] = cf ? cf->outp[ABOVE] : nullptr;
        // At a pointed minimum both edges share x and the left one has already added the point.
        if (cf && xb != cf->xb)
            vertex(edge, ABOVE, RIGHT, xb, yb);
        cf = nullptr;
        break;
    case ELI:
        vertex(edge, BELOW, LEFT, xb, yb);
        edge->outp[ABOVE] = nullptr;
        cf = edge;
        break;
    case EMX:
        // At a pointed maximum the left edge has already added the point.
        if (!cf || xb != cf->xb)
            vertex(edge, BELOW, RIGHT, xb, yb);
        edge->outp[ABOVE] = nullptr;
        cf = nullptr;
        break;
    case IMN:
        // A gap opens inside a strip that passes through. A strip has one left and one right side,
        // so the old one is ended on cf at this height and a new one starts there for the part
        // left of the gap. If cf itself begins here, its point is already in.
        if (cf && cft == LED) {
            if (cf->bot.y != yb)
                vertex(cf, BELOW, LEFT, cf->xb, yb);
            new_tristrip(tlist, cf, cf->xb, yb);
        }
        edge->outp[ABOVE] = cf ? cf->outp[ABOVE] : nullptr;
        vertex(edge, ABOVE, RIGHT, xb, yb);
        break;
    case ILI:
        // The area right of the gap gets a strip of its own.
        new_tristrip(tlist, edge, xb, yb);
        cf = edge;
        cft = ILI;
        break;
    case IRI:
        if (cf && cft == LED) {
            if (cf->bot.y != yb)
                vertex(cf, BELOW, LEFT, cf->xb, yb);
            new_tristrip(tlist, cf, cf->xb, yb);
        }
        vertex(edge, BELOW, RIGHT, xb, yb);
        edge->outp[ABOVE] = nullptr;
        break;
    case IMX:
        vertex(edge, BELOW, LEFT, xb, yb);
        edge->outp[ABOVE] = nullptr;
        // Recorded so that a RED that follows takes its branch for strips that change at this
        // boundary.
        cft = IMX;
        break;
    case IMM:
        vertex(edge, BELOW, LEFT, xb, yb);
        edge->outp[ABOVE] = cf ? cf->outp[ABOVE] : nullptr;
        if (cf && xb != cf->xb)
            vertex(cf, ABOVE, RIGHT, xb, yb);
        cf = edge;
        break;
    case EMM:
        vertex(edge, BELOW, RIGHT, xb, yb);
        edge->outp[ABOVE] = nullptr;
        new_tristrip(tlist, edge, xb, yb);
        cf = edge;
        break;
    case LED:
        // A point is needed only where a new edge begins, that is at a bend; the strip itself goes
        // on unchanged.
        if (edge->bot.y == yb)
            vertex(edge, BELOW, LEFT, xb, yb);
        edge->outp[ABOVE] = edge->outp[BELOW];
        cf = edge;
        cft = LED;
        break;
    case RED:
        edge->outp[ABOVE] = cf ? cf->outp[ABOVE] : nullptr;
        // The strip passes straight through when neither side bends. When cf bends, LED has added
        // the left point and the right one follows here; when just this edge bends, both points
        // are added so that the two sides keep pace.
        if (cf && cft == LED) {
            if (cf->bot.y == yb) {
                vertex(edge, BELOW, RIGHT, xb, yb);
            } else if (edge->bot.y == yb) {
                vertex(cf, BELOW, LEFT, cf->xb, yb);
                vertex(edge, BELOW, RIGHT, xb, yb);
            }
        } else {
            // Different strips lie below and above, so the point ends one and joins the other.
            vertex(edge, BELOW, RIGHT, xb, yb);
            vertex(edge, ABOVE, RIGHT, xb, yb);
        }
        cf = nullptr;
        break;
    default:
        break;
    }
}

//! The crossing point joins side of from's strip and the neighbour's x
//! joins side nside of its strip; then to takes from's strip.
void pass_strip(edge_shape* from, edge_shape* to, int side, edge_shape* neighbour, double nx,
                int nside, double ix, double iy)
{
    vertex(from, ABOVE, side, ix, iy);
    vertex(neighbour, ABOVE, nside, nx, iy);
    // The points go in before the strip changes hands, since vertex writes to the strip an edge
    // has at that moment.
    to->outp[ABOVE] = from->outp[ABOVE];
    from->outp[ABOVE] = nullptr;
}

//! The neighbours' points join their strips; a new strip starts at the left
//! neighbour, which e1 takes, and one at e0, which the right neighbour takes.
void split_at_crossing(edge_shape* prev_edge, double px, edge_shape* next_edge, double nx,
                       edge_shape* e0, edge_shape* e1, p_shape** tlist, double ix, double iy)
{
    vertex(prev_edge, ABOVE, LEFT, px, iy);
    vertex(next_edge, ABOVE, RIGHT, nx, iy);
    new_tristrip(tlist, prev_edge, px, iy);
    e1->outp[ABOVE] = prev_edge->outp[ABOVE];
    vertex(e1, ABOVE, RIGHT, ix, iy);
    new_tristrip(tlist, e0, ix, iy);
    next_edge->outp[ABOVE] = e0->outp[ABOVE];
    vertex(next_edge, ABOVE, RIGHT, nx, iy);
}

// Handles a crossing inside a beam, where e0 is left of e1 below the crossing. p and q tell
// whether each of them borders a strip. When one side of a strip gets the crossing point, the
// opposite side often needs one at the same height, which p_edge or n_edge supplies.
void crossing_vertex(int vclass, edge_shape* e0, edge_shape* e1, p_shape** tlist, double ix,
                     double iy)
{
    const bool p = e0->outp[ABOVE] != nullptr;
    const bool q = e1->outp[ABOVE] != nullptr;
    double px = 0;
    double nx = 0;
    edge_shape* prev_edge = nullptr;
    edge_shape* next_edge = nullptr;
    switch (vclass) {
    case EMN:
        // Both edges border the new area: above the crossing e1 is its left side and e0 its right.
        new_tristrip(tlist, e1, ix, iy);
        e0->outp[ABOVE] = e1->outp[ABOVE];
        break;
    case ERI:
        if (p && (prev_edge = p_edge(e0, ABOVE, iy, &px)))
            pass_strip(e0, e1, RIGHT, prev_edge, px, LEFT, ix, iy);
        break;
    case IRI:
        if (q && (prev_edge = p_edge(e0, ABOVE, iy, &px)))
            pass_strip(e1, e0, RIGHT, prev_edge, px, LEFT, ix, iy);
        break;
    case ELI:
        if (q && (next_edge = n_edge(e1, ABOVE, iy, &nx)))
            pass_strip(e1, e0, LEFT, next_edge, nx, RIGHT, ix, iy);
        break;
    case ILI:
        if (p && (next_edge = n_edge(e1, ABOVE, iy, &nx)))
            pass_strip(e0, e1, LEFT, next_edge, nx, RIGHT, ix, iy);
        break;
    case EMX:
        if (p && q) {
            // Both edges border the same strip, so one closing point is enough.
            vertex(e0, ABOVE, LEFT, ix, iy);
            e0->outp[ABOVE] = nullptr;
            e1->outp[ABOVE] = nullptr;
        }
        break;
    case IMN:
        // The crossing lies inside an area whose sides are prev_edge and next_edge; above it that
        // area is split in two.
        prev_edge = p_edge(e0, ABOVE, iy, &px);
        next_edge = n_edge(e1, ABOVE, iy, &nx);
        if (prev_edge && next_edge)
            split_at_crossing(prev_edge, px, next_edge, nx, e0, e1, tlist, ix, iy);
        break;
    case IMX:
    case IMM:
        if (p && q) {
            vertex(e0, ABOVE, RIGHT, ix, iy);
            vertex(e1, ABOVE, LEFT, ix, iy);
            if (vclass == IMX) {
                e0->outp[ABOVE] = nullptr;
                e1->outp[ABOVE] = nullptr;
            }
            prev_edge = p_edge(e0, ABOVE, iy, &px);
            next_edge = n_edge(e1, ABOVE, iy, &nx);
            if (!prev_edge || !next_edge)
                break;
            if (vclass == IMM) {
                split_at_crossing(prev_edge, px, next_edge, nx, e0, e1, tlist, ix, iy);
            } else {
                vertex(prev_edge, ABOVE, LEFT, px, iy);
                new_tristrip(tlist, prev_edge, px, iy);
                // The old strip of next_edge must get its last point before the edge takes over
                // the new strip, which then receives the same point as its first on the right.
                vertex(next_edge, ABOVE, RIGHT, nx, iy);
                next_edge->outp[ABOVE] = prev_edge->outp[ABOVE];
                vertex(next_edge, ABOVE, RIGHT, nx, iy);
            }
        }
        break;
    case EMM:
        if (p && q) {
            vertex(e0, ABOVE, LEFT, ix, iy);
            new_tristrip(tlist, e1, ix, iy);
            e0->outp[ABOVE] = e1->outp[ABOVE];
        }
        break;
    default:
        break;
    }
}

int list_length(const v_shape* v)
{
    int n = 0;
    for (; v; v = v->next)
        ++n;
    return n;
}

// Takes points from the two sides in turn: left A, C, E and right B, D give A, B, C, D, E, which
// is three triangles. When one side runs out, the rest of the other follows. Strips of two points
// or fewer make no triangle and are dropped. result is set at the very end, so a full heap leaves
// it as it was.
void write_result(p_shape* tlist, gpc_tristrip* result)
{
    int count = 0;
    for (p_shape* t = tlist; t; t = t->next)
        if (list_length(t->v[LEFT]) + list_length(t->v[RIGHT]) > 2)
            ++count;
    if (count == 0)
        return;
    gpc_vertex_list* strips = gpc_alloc<gpc_vertex_list>(static_cast<size_t>(count));
    if (!strips)
        return;
    int s = 0;
    for (p_shape* t = tlist; t; t = t->next) {
        const int n = list_length(t->v[LEFT]) + list_length(t->v[RIGHT]);
        if (n <= 2)
            continue;
        gpc_vertex* out = gpc_alloc<gpc_vertex>(static_cast<size_t>(n));
        if (!out)
            return;
        int v = 0;
        for (v_shape *lt = t->v[LEFT], *rt = t->v[RIGHT]; lt || rt;) {
            if (lt) {
                out[v].x = static_cast<float>(lt->x);
                out[v].y = static_cast<float>(lt->y);
                ++v;
                lt = lt->next;
            }
            if (rt) {
                out[v].x = static_cast<float>(rt->x);
                out[v].y = static_cast<float>(rt->y);
                ++v;
                rt = rt->next;
            }
        }
        strips[s].num_vertices = n;
        strips[s].vertex = out;
        ++s;
    }
    result->num_strips = count;
    result->strip = strips;
}

void clip(gpc_op op, gpc_polygon* subj, gpc_polygon* clip, gpc_tristrip* result)
{
    if ((subj->num_contours == 0 && clip->num_contours == 0) ||
        (subj->num_contours == 0 && (op == GPC_INT || op == GPC_DIFF)) ||
        (clip->num_contours == 0 && op == GPC_INT))
        return;

    if ((op == GPC_INT || op == GPC_DIFF) && subj->num_contours > 0 && clip->num_contours > 0)
        minimax_test(subj, clip, op);

    lmt_shape* lmt = nullptr;
    sbt_t_shape* sbtree = nullptr;
    int sbt_entries = 0;
    if (subj->num_contours > 0)
        build_lmt(&lmt, &sbtree, &sbt_entries, subj, SUBJ, op);
    if (clip->num_contours > 0)
        build_lmt(&lmt, &sbtree, &sbt_entries, clip, CLIP, op);
    // lmt stays null when no contour produced a bound, for example when all vertices share one y.
    if (!lmt || s_gpc_overflow)
        return;

    double* sbt = gpc_alloc<double>(static_cast<size_t>(sbt_entries));
    if (!sbt)
        return;
    int filled = 0;
    build_sbt(&filled, sbt, sbtree);

    // The state left of the first edge: outside both polygons, with the clip flag inverted for a
    // difference.
    int parity[2] = {op == GPC_DIFF ? RIGHT : LEFT, LEFT};
    lmt_shape* local_min = lmt;
    edge_shape* aet = nullptr;
    p_shape* tlist = nullptr;
    edge_shape* cf = nullptr;
    int cft = LED;

    // Each y value is the bottom of a beam that reaches to the next one. The last has no beam
    // above it and serves to close what ends there.
    for (int scanbeam = 0; scanbeam < sbt_entries && !s_gpc_overflow;) {
        const double yb = sbt[scanbeam++];
        const bool has_top = scanbeam < sbt_entries;
        const double yt = has_top ? sbt[scanbeam] : 0;
        const double dy = yt - yb;

        // Both lists ascend and the y of each minimum is also in sbt, so comparing the head is
        // enough.
        if (local_min && local_min->y == yb) {
            for (edge_shape* edge = local_min->first_bound; edge; edge = edge->next_bound)
                add_edge_to_aet(&aet, edge);
            local_min = local_min->next;
        }
        // No edge is live between contours that lie apart in y.
        if (!aet)
            continue;

        // Bundles of edges that coincide above the boundary.
        edge_shape* e0 = aet;
        // An edge that ends here separates nothing above the boundary, so its flag is 0.
        aet->bundle[ABOVE][aet->type] = aet->top.y != yb;
        aet->bundle[ABOVE][!aet->type] = 0;
        aet->bstate[ABOVE] = UNBUNDLED;
        for (edge_shape* next = aet->next; next; next = next->next) {
            const int type = next->type;
            next->bundle[ABOVE][type] = next->top.y != yb;
            next->bundle[ABOVE][!type] = 0;
            next->bstate[ABOVE] = UNBUNDLED;
            if (next->bundle[ABOVE][type]) {
                if (eq(e0->xb, next->xb) && eq(e0->dx, next->dx) && e0->top.y != yb) {
                    // Two edges of one polygon cancel out, 1 ^ 1 = 0, while edges of different
                    // polygons leave a head with both flags set.
                    next->bundle[ABOVE][type] ^= e0->bundle[ABOVE][type];
                    next->bundle[ABOVE][!type] = e0->bundle[ABOVE][!type];
                    next->bstate[ABOVE] = BUNDLE_HEAD;
                    e0->bundle[ABOVE][CLIP] = 0;
                    e0->bundle[ABOVE][SUBJ] = 0;
                    e0->bstate[ABOVE] = BUNDLE_TAIL;
                }
                // Edges that end here are passed over, so they do not split a bundle.
                e0 = next;
            }
        }

        int horiz[2] = {NH, NH};
        for (edge_shape* edge = aet; edge; edge = edge->next) {
            int exists[2];
            // 1 means above only, 2 below only, 3 on both sides and 0 on neither.
            exists[CLIP] = edge->bundle[ABOVE][CLIP] + (edge->bundle[BELOW][CLIP] << 1);
            exists[SUBJ] = edge->bundle[ABOVE][SUBJ] + (edge->bundle[BELOW][SUBJ] << 1);
            if (!exists[CLIP] && !exists[SUBJ])
                continue;
            // At this point parity is the state just left of the edge, above the boundary.
            edge->bside[CLIP] = parity[CLIP];
            edge->bside[SUBJ] = parity[SUBJ];

            // Set while a horizontal side of that polygon runs along the boundary up to this edge,
            // where the states above and below differ.
            const int hc = horiz[CLIP] != NH;
            const int hs = horiz[SUBJ] != NH;
            // An edge matters where the other polygon is inside (outside for a union) or has a
            // horizontal side along the boundary. Coinciding edges also matter when both polygons
            // lie on the same side of them.
            bool contributing;
            if (op == GPC_XOR)
                contributing = exists[CLIP] || exists[SUBJ];
            else if (op == GPC_UNION)
                contributing = (exists[CLIP] && (!parity[SUBJ] || hs)) ||
                               (exists[SUBJ] && (!parity[CLIP] || hc)) ||
                               (exists[CLIP] && exists[SUBJ] && parity[CLIP] == parity[SUBJ]);
            else
                contributing = (exists[CLIP] && (parity[SUBJ] || hs)) ||
                               (exists[SUBJ] && (parity[CLIP] || hc)) ||
                               (exists[CLIP] && exists[SUBJ] && parity[CLIP] == parity[SUBJ]);
            // br and bl are the result's state left and right of the edge just above the boundary;
            // tr and tl are the same just below it. A plain left side has the result on its right
            // both below and above, so tl and bl are set: 2 + 8 = 10, which is LED.
            const int br = join(op, parity[CLIP], parity[SUBJ]);
            const int bl = join(op, parity[CLIP] ^ edge->bundle[ABOVE][CLIP],
                                parity[SUBJ] ^ edge->bundle[ABOVE][SUBJ]);
            const int tr = join(op, parity[CLIP] ^ hc, parity[SUBJ] ^ hs);
            const int tl = join(op, parity[CLIP] ^ hc ^ edge->bundle[BELOW][CLIP],
                                parity[SUBJ] ^ hs ^ edge->bundle[BELOW][SUBJ]);

            parity[CLIP] ^= edge->bundle[ABOVE][CLIP];
            parity[SUBJ] ^= edge->bundle[ABOVE][SUBJ];
            // The column is built from exists and the parity after the edge. On a flat bottom the
            // first edge has exists 1 and parity 1, column 1, and leaves NH; the second has parity
            // 0, column 0, and returns to it.
            if (exists[CLIP])
                horiz[CLIP] = next_h_state[horiz[CLIP]][((exists[CLIP] - 1) << 1) + parity[CLIP]];
            if (exists[SUBJ])
                horiz[SUBJ] = next_h_state[horiz[SUBJ]][((exists[SUBJ] - 1) << 1) + parity[SUBJ]];

            if (contributing)
                boundary_vertex(tr + (tl << 1) + (br << 2) + (bl << 3), edge, &tlist, cf, cft,
                                edge->xb, yb);
        }

        // Edges ending at the boundary leave the table.
        for (edge_shape* edge = aet; edge; edge = edge->next) {
            // Edges with a successor were replaced at the end of the previous beam, so those found
            // here end at a local maximum.
            if (edge->top.y == yb) {
                edge_shape* prev = edge->prev;
                edge_shape* next = edge->next;
                if (prev)
                    prev->next = next;
                else
                    aet = next;
                if (next)
                    next->prev = prev;
                if (edge->bstate[BELOW] == BUNDLE_HEAD && prev &&
                    prev->bstate[BELOW] == BUNDLE_TAIL) {
                    prev->outp[BELOW] = edge->outp[BELOW];
                    prev->bstate[BELOW] = UNBUNDLED;
                    if (prev->prev && prev->prev->bstate[BELOW] == BUNDLE_TAIL)
                        prev->bstate[BELOW] = BUNDLE_HEAD;
                }
            } else if (edge->top.y == yt) {
                // The exact coordinate is used, so edges that meet at a vertex get the same x
                // without rounding.
                edge->xt = edge->top.x;
            } else {
                edge->xt = edge->bot.x + edge->dx * (yt - edge->bot.y);
            }
        }

        if (!has_top)
            continue;

        // Made afresh for each beam; the nodes of earlier beams stay on the heap until gpc_reset.
        it_shape* it = nullptr;
        build_intersection_table(&it, aet, dy);
        for (it_shape* in = it; in; in = in->next) {
            edge_shape* a = in->ie[0];
            edge_shape* b = in->ie[1];
            // A head whose flags cancelled out draws nothing, yet it is still swapped below to
            // keep the table in order.
            if ((a->bundle[ABOVE][CLIP] || a->bundle[ABOVE][SUBJ]) &&
                (b->bundle[ABOVE][CLIP] || b->bundle[ABOVE][SUBJ])) {
                // The state of the wedge between the edges below the crossing: inside when a is a
                // left side or b a right side. For a polygon that neither edge belongs to, it is
                // inside when both recorded sides are RIGHT.
                int inside[2];
                for (int t = 0; t < 2; ++t)
                    inside[t] = (a->bundle[ABOVE][t] && !a->bside[t]) ||
                                (b->bundle[ABOVE][t] && b->bside[t]) ||
                                (!a->bundle[ABOVE][t] && !b->bundle[ABOVE][t] && a->bside[t] &&
                                 b->bside[t]);
                // Crossing an edge from that wedge flips its polygon's state: tl is the area right
                // of the crossing, br the one left of it and bl the one above. If the result lies
                // only above, the class is 8, EMN.
                const int tr = join(op, inside[CLIP], inside[SUBJ]);
                const int tl = join(op, inside[CLIP] ^ b->bundle[ABOVE][CLIP],
                                    inside[SUBJ] ^ b->bundle[ABOVE][SUBJ]);
                const int br = join(op, inside[CLIP] ^ a->bundle[ABOVE][CLIP],
                                    inside[SUBJ] ^ a->bundle[ABOVE][SUBJ]);
                const int bl =
                    join(op, inside[CLIP] ^ b->bundle[ABOVE][CLIP] ^ a->bundle[ABOVE][CLIP],
                         inside[SUBJ] ^ b->bundle[ABOVE][SUBJ] ^ a->bundle[ABOVE][SUBJ]);
                crossing_vertex(tr + (tl << 1) + (br << 2) + (bl << 3), a, b, &tlist, in->point.x,
                                in->point.y + yb);
            }
            // The edges change places, so each one's recorded side flips for the polygon that the
            // other belongs to.
            if (a->bundle[ABOVE][CLIP])
                b->bside[CLIP] = !b->bside[CLIP];
            if (b->bundle[ABOVE][CLIP])
                a->bside[CLIP] = !a->bside[CLIP];
            if (a->bundle[ABOVE][SUBJ])
                b->bside[SUBJ] = !b->bside[SUBJ];
            if (b->bundle[ABOVE][SUBJ])
                a->bside[SUBJ] = !a->bside[SUBJ];
            // Comes after the strips are updated, because crossing_vertex looks for neighbours in
            // the old order.
            swap_bundles(&aet, a, b);
        }

        // The next beam: finished edges hand over to their successors.
        for (edge_shape *edge = aet, *next = nullptr; edge; edge = next) {
            next = edge->next;
            edge_shape* succ = edge->succ;
            // An edge that ends without a successor stays for one more boundary, where its strip
            // is closed before the edge is removed.
            if (edge->top.y == yt && succ) {
                // succ keeps its own xb, which make_bound set to the x of its lower end.
                succ->outp[BELOW] = edge->outp[ABOVE];
                succ->bstate[BELOW] = edge->bstate[ABOVE];
                succ->bundle[BELOW][CLIP] = edge->bundle[ABOVE][CLIP];
                succ->bundle[BELOW][SUBJ] = edge->bundle[ABOVE][SUBJ];
                edge_shape* prev = edge->prev;
                if (prev)
                    prev->next = succ;
                else
                    aet = succ;
                if (next)
                    next->prev = succ;
                succ->prev = prev;
                succ->next = next;
            } else {
                edge->outp[BELOW] = edge->outp[ABOVE];
                edge->bstate[BELOW] = edge->bstate[ABOVE];
                edge->bundle[BELOW][CLIP] = edge->bundle[ABOVE][CLIP];
                edge->bundle[BELOW][SUBJ] = edge->bundle[ABOVE][SUBJ];
                edge->xb = edge->xt;
            }
            // Cleared so that an edge borders a strip in the next beam only if the boundary step
            // gives it one.
            edge->outp[ABOVE] = nullptr;
        }
    }

    // After an overflow the strips may be incomplete, so they are not written.
    if (!s_gpc_overflow)
        write_result(tlist, result);
}

} // namespace

// Gives up everything on the heap at once. Strips returned earlier point into it and will be
// overwritten by later clips. The high-water mark is kept.
void gpc_reset()
{
    s_gpc_stack_offset = 0;
    s_gpc_overflow = false;
}

// The largest number of heap bytes in use at one time, counted across resets; a refused request
// does not raise it.
unsigned long gpc_high_water()
{
    return s_gpc_high_water;
}

void gpc_tristrip_clip(gpc_op op, gpc_polygon* subject, gpc_polygon* clip_polygon,
                       gpc_tristrip* result)
{
    // Emptied first, so that an early return leaves an empty result.
    result->num_strips = 0;
    result->strip = nullptr;
    // Only sound input is clipped: counts not negative, coordinates finite.
    for (gpc_polygon* p : {subject, clip_polygon}) {
        if (p->num_contours < 0)
            return;
        for (int c = 0; c < p->num_contours; ++c) {
            const gpc_vertex_list& list = p->contour[c];
            if (list.num_vertices < 0)
                return;
            for (int v = 0; v < list.num_vertices; ++v)
                if (!std::isfinite(list.vertex[v].x) || !std::isfinite(list.vertex[v].y))
                    return;
        }
    }
    // The heap is not reset here: results of several clips can be held at once, and after an
    // overflow further clips come out empty until gpc_reset.
    clip(op, subject, clip_polygon, result);
    if (s_gpc_overflow) {
        result->num_strips = 0;
        result->strip = nullptr;
        // Counts negated by the overlap test may not have been restored.
        for (gpc_polygon* p : {subject, clip_polygon})
            for (int c = 0; c < p->num_contours; ++c)
                if (p->contour[c].num_vertices < 0)
                    p->contour[c].num_vertices = -p->contour[c].num_vertices;
    }
}

} // namespace swfplayer
