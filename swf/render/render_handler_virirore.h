#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/vector3d.h"
#include "swf/base/array.h"
#include "swf/base/cxform.h"
#include "swf/base/matrix.h"
#include "swf/base/point.h"
#include "swf/base/rgba.h"
#include "swf/render/buffered_renderer.h"
#include "swf/render/render_handler.h"

namespace viz
{
namespace video
{
class IMaterialRenderer;
class IVideoDriver;
} // namespace video
} // namespace viz

namespace swfplayer
{

//! The render handler over the engine's video driver: vertices transformed on
//! the CPU into movie space, batched per material, shown through view and
//! projection matrices turned with the screen; masks in the depth buffer.
class render_handler_virirore : public render_handler
{
public:
    //! What a fill or line style selects.
    struct style
    {
        enum mode
        {
            DISABLED = 0,
            COLOR = 1,
            BITMAP_WRAP = 2,
            BITMAP_CLAMP = 3
        };
        int m_mode = DISABLED;
        rgba m_color;
        bitmap_info* m_bitmap = nullptr;
        matrix m_bitmap_matrix;
        cxform m_bitmap_cxform;
        float m_width = 0;
    };

    explicit render_handler_virirore(viz::video::IVideoDriver* driver);
    ~render_handler_virirore() override;

    bitmap_info* create_bitmap_info_empty() override;
    bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) override;
    bitmap_info* create_bitmap_info_rgb(image_rgb* image) override;
    bitmap_info* create_bitmap_info_rgba(image_rgba* image) override;
    bitmap_info* create_bitmap_info_texture(viz::video::ITexture* texture) override;
    bitmap_info* create_bitmap_info_native(int width, int height, const membuf* data) override;
    bitmap_info* create_bitmap_info_target(int width, int height) override;
    void* create_video_handler() override { return nullptr; }

    void begin_display(rgba background_color, int viewport_x0, int viewport_y0, int viewport_width,
                       int viewport_height, float x0, float x1, float y0, float y1) override;
    void end_display() override;
    void set_blend_mode(blend_mode::id mode) override;
    void set_target(bitmap_info* target) override;
    void clear_frame_buffer() override;
    void read_frame_buffer(int x, int y, int width, int height,
                           unsigned char* destination) override;
    void set_wire_frame(bool on) override { m_batch.setWireFrame(on); }
    void set_buffer_capacity(buffer_mode mode, int vertex_capacity) override;
    void set_context(player_context* context) override;
    void set_render_cache(render_cache* cache) override;

    void set_matrix(const matrix& m) override { m_current_matrix = m; }
    void set_cxform(const cxform& cx) override { m_current_cxform = cx; }
    void draw_mesh_strip(const void* coords, int vertex_count) override;
    void draw_triangle_list(const void* coords, int vertex_count) override;
    void draw_line_strip(const void* coords, int vertex_count) override;
    void draw(render_cache* cache) override;

    void fill_style_disable(int fill_side) override;
    void fill_style_color(int fill_side, const rgba& color) override;
    void fill_style_bitmap(int fill_side, bitmap_info* bi, const matrix& m,
                           bitmap_wrap_mode wrap_mode) override;
    void line_style_disable() override { m_line_style.m_mode = style::DISABLED; }
    void line_style_color(rgba color) override;
    void line_style_width(float width) override { m_line_style.m_width = width; }
    void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords, const rect& uv_coords,
                     rgba color) override;
    void set_antialiased(bool enable) override {}

    void begin_submit_mask() override;
    void end_submit_mask() override;
    void disable_mask() override;

    void flush() override { m_batch.flush(); }
    bool is_visible(const rect& bound) override;
    void open() override {}
    void reset() override;
    orientation_mode get_orientation() override;
    void begin_display_callback() override { m_batch.flush(); }
    void end_display_callback() override;

    //! Whether a fill, bitmap or cached-text primitive went into the mask
    //! region instead of the batch.
    bool process_mask_intersection(viz::core::vector3d<float>* positions, int vertex_count,
                                   bool strip);

    int get_mask_level() const { return m_mask_level; }
    float get_mask_depth() const { return m_mask_depth; }
    int get_swf_material_type() const { return m_swf_material_type; }
    const style& get_fill_style(int side) const { return m_fill_style[side]; }
    const style& get_line_style() const { return m_line_style; }
    BufferedRenderer& get_batch() { return m_batch; }
    const array<array<point>>& get_mask_triangles() const { return m_mask_triangles; }

    //! The material every SWF fill, bitmap and mask is drawn with.
    static viz::video::SMaterial& get_material();

private:
    void draw_triangles(const void* coords, int vertex_count, viz::scene::E_PRIMITIVE_TYPE type);
    void ensure_buffer_capacity(int n);
    void allocate_working_arrays(int n);
    void free_working_arrays();
    void queue(int n, viz::scene::E_PRIMITIVE_TYPE type);
    void queue(viz::core::vector3d<float>* positions, float* tex_coords, int n,
               viz::scene::E_PRIMITIVE_TYPE type);
    //! Queues a mask list as white triangles at the current depth.
    void draw_mask_triangles(const array<point>& triangles);
    void set_mask_submission_state();
    void set_masked_drawing_state();
    void apply_fill_style(const style& s, const float* coords, int n);

    player_context* m_context = nullptr;
    render_cache* m_render_cache = nullptr;
    viz::video::IVideoDriver* m_driver;
    viz::core::CMatrix4<float> m_saved_projection;
    viz::core::CMatrix4<float> m_saved_view;
    viz::core::CMatrix4<float> m_saved_world;
    viz::core::CMatrix4<float> m_swf_projection;
    viz::core::CMatrix4<float> m_swf_view;
    viz::core::CMatrix4<float> m_swf_world;
    BufferedRenderer m_batch;
    viz::video::IMaterialRenderer* m_swf_material_renderer = nullptr;
    int m_swf_material_type = -1;
    bool m_saved_batching = false;
    float m_frame_width = 0;
    float m_frame_height = 0;
    // The movie rectangle of the display is empty: nothing is drawn.
    bool m_empty_frame = false;
    // The display goes to the view in a frame nobody sees (a headless run's
    // unseen frames): only what the render cache records is prepared.
    bool m_unseen = false;
    bool drawing() const { return !m_empty_frame && (!m_unseen || m_render_cache); }
    matrix m_current_matrix;
    cxform m_current_cxform;
    int m_mask_level = 0;
    float m_mask_depth = 0;
    array<array<point>> m_mask_triangles;
    array<point> m_scratch_triangles;
    int m_vertex_capacity = 0;
    viz::core::vector3d<float>* m_positions = nullptr;
    float* m_tex_coords = nullptr;
    unsigned char* m_colors = nullptr;
    unsigned short* m_indices = nullptr;
    style m_fill_style[2];
    style m_line_style;
};

//! Creates the handler over an engine video driver (an IVideoDriver*),
//! registering the SWF material renderer with the driver when it has none.
render_handler_virirore* create_render_handler_virirore(void* video_driver);

} // namespace swfplayer
