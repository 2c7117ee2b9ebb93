#pragma once

#include <cstdint>

#include "swf/base/rgba.h"
#include "swf/movie/shape_character_def.h"

namespace swfplayer
{

//! The shape that scripts draw into through the MovieClip drawing methods:
//! a pen, the current fill and line style, and the path being drawn. Every
//! change to the outline drops the cached meshes. Twips throughout.
class canvas : public shape_character_def
{
public:
    explicit canvas(player* owner);
    //! Copies the styles, paths and bounds; the pen, the current styles and
    //! the current path keep their values.
    canvas& operator=(const canvas& other);

    bool is(int class_id) const override
    {
        return class_id == AS_CANVAS || character_def::is(class_id);
    }

    void begin_fill(const rgba& color);
    void end_fill();
    void set_line_style(uint16_t width, const rgba& color);
    void move_to(float x, float y);
    void line_to(float x, float y);
    void curve_to(float cx, float cy, float ax, float ay);
    //! Starts a path at the pen, closing a filled current path first.
    void add_path(bool new_shape);

    float current_x = 0;
    float current_y = 0;
    int current_fill = 0;
    int current_line = 0;
    int current_path = -1;

private:
    //! Closes the current path back to its start when it ends elsewhere.
    void close_current_path();
    //! Grows the shape's bound over the point, so bounds and hit tests see it.
    void include(float x, float y);
    void add_edge(const edge& e);

    bool m_has_points = false;
};

} // namespace swfplayer
