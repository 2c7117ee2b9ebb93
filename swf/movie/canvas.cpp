/*
 * Builds a shape from drawing calls, as a list of paths made of edges. The pen position and the
 * current fill and line numbers carry over from call to call. A new pen position or style starts a
 * new path, while an edge extends the current path or opens one if there is none. The bounds grow
 * with each point, and the cache is flushed as the geometry changes.
 */
#include "swf/movie/canvas.h"

#include "swf/base/finite.h"

namespace swfplayer
{

canvas::canvas(player* owner) : shape_character_def(owner)
{}

canvas& canvas::operator=(const canvas& other)
{
    shape_character_def::operator=(other);
    // Without the matching flag, the next point could restart the copied bounds instead of
    // widening them.
    m_has_points = other.m_has_points;
    return *this;
}

void canvas::include(float x, float y)
{
    if (!m_has_points) {
        bound.x_min = bound.x_max = x;
        bound.y_min = bound.y_max = y;
        m_has_points = true;
        return;
    }
    bound.x_min = x < bound.x_min ? x : bound.x_min;
    bound.x_max = x > bound.x_max ? x : bound.x_max;
    bound.y_min = y < bound.y_min ? y : bound.y_min;
    bound.y_max = y > bound.y_max ? y : bound.y_max;
}

void canvas::close_current_path()
{
    if (current_path < 0)
        return;
    path& p = paths[current_path];
    if (p.edges.size() == 0)
        return;
    const edge& last = p.edges.back();
    // A straight edge back to the start closes the outline; its control point equals its anchor.
    if (last.ax != p.ax || last.ay != p.ay) {
        p.edges.push_back(edge(p.ax, p.ay, p.ax, p.ay));
        flush_cache();
    }
}

void canvas::add_path(bool new_shape)
{
    if (current_fill > 0)
        close_current_path();
    path p(current_x, current_y, current_fill, 0, current_line);
    p.new_shape = new_shape;
    paths.push_back(p);
    current_path = paths.size() - 1;
    include(p.ax, p.ay);
    flush_cache();
}

void canvas::begin_fill(const rgba& color)
{
    fill_styles.resize(fill_styles.size() + 1);
    fill_styles.back().type = fill_style::SOLID;
    fill_styles.back().color = color;
    // Fill numbers count from 1, so the new size is the number of the style just added, and 0
    // stands for no fill.
    current_fill = fill_styles.size();
    add_path(true);
}

void canvas::end_fill()
{
    close_current_path();
    // With no current path, the next edge opens a new one at the pen position.
    current_path = -1;
    current_fill = 0;
}

void canvas::set_line_style(uint16_t width, const rgba& color)
{
    line_styles.resize(line_styles.size() + 1);
    line_styles.back().width = width;
    line_styles.back().color = color;
    current_line = line_styles.size();
    add_path(false);
}

void canvas::move_to(float x, float y)
{
    // Like edges, a pen position that is not finite counts as 0.
    x = finite_or_zero(x);
    y = finite_or_zero(y);
    if (x == current_x && y == current_y)
        return;
    current_x = x;
    current_y = y;
    add_path(false);
}

void canvas::add_edge(const edge& e)
{
    if (current_path < 0)
        add_path(true);
    current_x = e.ax;
    current_y = e.ay;
    paths[current_path].edges.push_back(e);
    // The control point counts too, so the bounds may be larger than the curve but never cut it.
    include(e.cx, e.cy);
    include(e.ax, e.ay);
    flush_cache();
}

void canvas::line_to(float x, float y)
{
    add_edge(edge(x, y, x, y));
}

void canvas::curve_to(float cx, float cy, float ax, float ay)
{
    add_edge(edge(cx, cy, ax, ay));
}

} // namespace swfplayer
