#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "swf/render/render_handler.h"

namespace test
{

//! A render handler that draws nothing and records what it is asked: the
//! pixels of every bitmap created, the encoded data of native images and a
//! line for every display, mask, blend and flush call and every bitmap lock
//! and unlock (bitmaps must not outlive it when they are locked).
class RecordingRenderHandler : public swfplayer::render_handler
{
public:
    struct Bitmap
    {
        int Width = 0;
        int Height = 0;
        //! r, g, b, a per pixel (alpha 255 for RGB images, the texel for alpha ones).
        std::vector<uint8_t> Pixels;
        std::vector<uint8_t> Native;
    };

    //! Registers itself as the player's handler until destroyed.
    RecordingRenderHandler();
    ~RecordingRenderHandler() override;

    std::vector<Bitmap> Bitmaps;
    std::vector<std::string> Calls;

    swfplayer::bitmap_info* create_bitmap_info_empty() override;
    swfplayer::bitmap_info* create_bitmap_info_alpha(int width, int height,
                                                     unsigned char* data) override;
    swfplayer::bitmap_info* create_bitmap_info_rgb(swfplayer::image_rgb* image) override;
    swfplayer::bitmap_info* create_bitmap_info_rgba(swfplayer::image_rgba* image) override;
    swfplayer::bitmap_info* create_bitmap_info_texture(viz::video::ITexture* texture) override;
    swfplayer::bitmap_info* create_bitmap_info_native(int width, int height,
                                                      const swfplayer::membuf* data) override;
    swfplayer::bitmap_info* create_bitmap_info_target(int width, int height) override;
    void* create_video_handler() override { return nullptr; }
    void begin_display(swfplayer::rgba background, int x0, int y0, int width, int height, float mx0,
                       float mx1, float my0, float my1) override;
    void end_display() override { Calls.push_back("end_display"); }
    void set_blend_mode(swfplayer::blend_mode::id mode) override;
    void set_target(swfplayer::bitmap_info*) override {}
    void clear_frame_buffer() override {}
    void read_frame_buffer(int, int, int, int, unsigned char*) override {}
    void set_wire_frame(bool) override {}
    void set_buffer_capacity(buffer_mode, int) override {}
    void set_context(swfplayer::player_context*) override {}
    void set_render_cache(swfplayer::render_cache*) override {}
    void set_matrix(const swfplayer::matrix&) override {}
    void set_cxform(const swfplayer::cxform&) override {}
    void draw_mesh_strip(const void*, int) override {}
    void draw_triangle_list(const void*, int) override {}
    void draw_line_strip(const void*, int) override {}
    void draw(swfplayer::render_cache*) override {}
    void fill_style_disable(int) override {}
    void fill_style_color(int, const swfplayer::rgba&) override {}
    void fill_style_bitmap(int, swfplayer::bitmap_info*, const swfplayer::matrix&,
                           bitmap_wrap_mode) override
    {}
    void line_style_disable() override {}
    void line_style_color(swfplayer::rgba) override {}
    void line_style_width(float) override {}
    void draw_bitmap(const swfplayer::matrix&, swfplayer::bitmap_info*, const swfplayer::rect&,
                     const swfplayer::rect&, swfplayer::rgba) override
    {}
    void set_antialiased(bool) override {}
    void begin_submit_mask() override { Calls.push_back("begin_submit_mask"); }
    void end_submit_mask() override { Calls.push_back("end_submit_mask"); }
    void disable_mask() override { Calls.push_back("disable_mask"); }
    bool is_visible(const swfplayer::rect&) override { return true; }
    void flush() override { Calls.push_back("flush"); }
    void open() override {}

private:
    swfplayer::bitmap_info* add(Bitmap b);
    swfplayer::render_handler* Previous;
};

} // namespace test
