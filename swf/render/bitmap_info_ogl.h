#pragma once

#include "engine/core/vizString.h"
#include "swf/render/bitmap_info.h"

namespace viz
{
namespace video
{
class IImage;
class IVideoDriver;
} // namespace video
} // namespace viz

namespace swfplayer
{

class image_base;
class image_rgb;
class image_rgba;
class membuf;

//! A bitmap held as an engine texture. Its source (pixels, encoded image
//! bytes or a texture name) waits until the first layout makes the texture.
class bitmap_info_ogl : public bitmap_info
{
public:
    //! A bitmap with no source: its layout loads the texture path.
    explicit bitmap_info_ogl(viz::video::IVideoDriver* driver);
    bitmap_info_ogl(viz::video::IVideoDriver* driver, image_rgb* image);
    bitmap_info_ogl(viz::video::IVideoDriver* driver, image_rgba* image);
    //! An 8-bit alpha picture; data (width × height bytes) may be null.
    bitmap_info_ogl(viz::video::IVideoDriver* driver, int width, int height,
                    const unsigned char* data);
    bitmap_info_ogl(viz::video::IVideoDriver* driver, viz::video::ITexture* texture);
    //! An encoded image file, copied (the caller keeps its buffer), decoded at layout.
    static bitmap_info_ogl* create_native(viz::video::IVideoDriver* driver, int width, int height,
                                          const membuf* encoded);
    //! A render target of its own, made at once.
    static bitmap_info_ogl* create_target(viz::video::IVideoDriver* driver, int width, int height);
    ~bitmap_info_ogl() override;

    void layout() override;
    void unlayout() override { release(); }
    unsigned char* lock() override;
    void unlock() override;
    void set_texture(viz::video::ITexture* texture) override;
    void set_texture_path(const char* path) override;
    viz::video::ITexture* get_texture() override { return m_texture; }
    void release_texture(viz::video::ITexture* texture) override;
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }
    void set_min_filter(filter_mode mode) override;
    void set_mag_filter(filter_mode mode) override;
    void release() override;

    bool owns_texture() const { return m_owns_texture; }
    const viz::core::stringc& get_texture_path() const { return m_texture_path; }

private:
    void apply_filters();
    //! 3 or 4 bytes a pixel into the waiting engine image.
    void copy_pixels(const image_base* image, int bytes_per_pixel);

    bool m_owns_texture = false;
    viz::video::ITexture* m_texture = nullptr;
    viz::core::stringc m_texture_path;
    viz::video::IImage* m_pixels = nullptr;
    membuf* m_encoded = nullptr;
    int m_width = 0;
    int m_height = 0;
    viz::video::IVideoDriver* m_driver;
    filter_mode m_min_filter = FILTER_LINEAR;
    filter_mode m_mag_filter = FILTER_LINEAR;
};

} // namespace swfplayer
