#pragma once

#include "swf/base/rgba.h"

namespace viz::video
{
class ITexture;
}

namespace swfplayer
{

class bitmap_info;
class image_rgb;
class image_rgba;
class matrix;
class cxform;
class membuf;
class player_context;
class render_cache;
struct rect;

namespace blend_mode
{
//! SWF blend modes; 0 and 1 both draw normally.
enum id
{
    BLEND_NORMAL0 = 0,
    BLEND_NORMAL = 1,
    BLEND_LAYER,
    BLEND_MULTIPLY,
    BLEND_SCREEN,
    BLEND_LIGHTEN,
    BLEND_DARKEN,
    BLEND_DIFFERENCE,
    BLEND_ADD,
    BLEND_SUBTRACT,
    BLEND_INVERT,
    BLEND_ALPHA,
    BLEND_ERASE,
    BLEND_OVERLAY,
    BLEND_HARDLIGHT
};
} // namespace blend_mode

//! The one interface through which the player draws. Exactly one handler is
//! registered for the process, in s_render_handler.
class render_handler
{
public:
    enum bitmap_wrap_mode
    {
        WRAP_REPEAT = 0,
        WRAP_CLAMP = 1
    };
    enum buffer_mode
    {
        BUFFER_NONE = 0,
        BUFFER_STATIC = 1
    };
    enum cursor_type
    {
        SYSTEM_CURSOR = 0,
        ACTIVE_CURSOR = 1
    };
    enum orientation_mode
    {
        ORIENTATION_NONE = 0,
        ORIENTATION_90 = 1,
        ORIENTATION_180 = 2,
        ORIENTATION_270 = 3
    };

    virtual ~render_handler() {}

    virtual bitmap_info* create_bitmap_info_empty() = 0;
    //! width × height alpha bytes, rows packed; the handler copies them.
    virtual bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) = 0;
    virtual bitmap_info* create_bitmap_info_rgb(image_rgb* image) = 0;
    virtual bitmap_info* create_bitmap_info_rgba(image_rgba* image) = 0;
    virtual bitmap_info* create_bitmap_info_texture(viz::video::ITexture* texture) = 0;
    //! An encoded image file, decoded when the bitmap is laid out.
    virtual bitmap_info* create_bitmap_info_native(int width, int height, const membuf* data) = 0;
    virtual bitmap_info* create_bitmap_info_target(int width, int height) = 0;
    virtual void* create_video_handler() = 0;

    //! The viewport in pixels and the movie rectangle shown, in twips.
    virtual void begin_display(rgba background_color, int viewport_x0, int viewport_y0,
                               int viewport_width, int viewport_height, float x0, float x1,
                               float y0, float y1) = 0;
    virtual void end_display() = 0;
    virtual void set_blend_mode(blend_mode::id mode) = 0;
    //! Null draws to the screen.
    virtual void set_target(bitmap_info* target) = 0;
    virtual void clear_frame_buffer() = 0;
    virtual void read_frame_buffer(int x, int y, int width, int height,
                                   unsigned char* destination) = 0;
    virtual void set_wire_frame(bool on) = 0;
    virtual void set_buffer_capacity(buffer_mode mode, int vertex_capacity) = 0;
    virtual void set_context(player_context* context) = 0;
    //! Records drawn quads into the cache; null stops recording.
    virtual void set_render_cache(render_cache* cache) = 0;

    virtual void set_matrix(const matrix& m) = 0;
    virtual void set_cxform(const cxform& cx) = 0;
    // Coordinates are (x, y) float pairs in the shape's own space.
    virtual void draw_mesh_strip(const void* coords, int vertex_count) = 0;
    virtual void draw_triangle_list(const void* coords, int vertex_count) = 0;
    virtual void draw_line_strip(const void* coords, int vertex_count) = 0;
    virtual void draw(render_cache* cache) = 0;

    //! fill_side 0 is the left fill, 1 the right one.
    virtual void fill_style_disable(int fill_side) = 0;
    virtual void fill_style_color(int fill_side, const rgba& color) = 0;
    virtual void fill_style_bitmap(int fill_side, bitmap_info* bi, const matrix& m,
                                   bitmap_wrap_mode wrap_mode) = 0;
    virtual void line_style_disable() = 0;
    virtual void line_style_color(rgba color) = 0;
    virtual void line_style_width(float width) = 0;
    virtual void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords,
                             const rect& uv_coords, rgba color) = 0;
    virtual void set_antialiased(bool enable) = 0;

    virtual void begin_submit_mask() = 0;
    virtual void end_submit_mask() = 0;
    virtual void disable_mask() = 0;

    virtual void flush() {}
    virtual void set_cursor(cursor_type cursor) {}
    virtual bool is_visible(const rect& bound) = 0;
    virtual void open() = 0;
    virtual void reset() {}
    virtual void set_orientation(orientation_mode mode) {}
    virtual orientation_mode get_orientation() { return ORIENTATION_NONE; }
    virtual void begin_display_callback() {}
    virtual void end_display_callback() {}
};

//! The registered handler, null until the embedder stores one.
extern render_handler* s_render_handler;

} // namespace swfplayer
