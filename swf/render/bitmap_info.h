#pragma once

#include "swf/base/ref_counted.h"

namespace viz::video
{
class ITexture;
}

namespace swfplayer
{

//! A picture that the render handler made drawable; the base keeps no data
//! and does nothing.
class bitmap_info : public ref_counted
{
public:
    enum filter_mode
    {
        FILTER_NEAREST = 0,
        FILTER_LINEAR = 1
    };

    //! Makes the picture drawable (creates its texture).
    virtual void layout() {}
    virtual void unlayout() {}
    //! Makes it the current texture.
    virtual void activate() {}
    virtual void set_writable() {}
    //! Pixels for writing, or null.
    virtual unsigned char* lock() { return nullptr; }
    virtual void unlock() {}
    virtual void set_texture(viz::video::ITexture* texture) {}
    //! Name of an engine texture to load on layout.
    virtual void set_texture_path(const char* path) {}
    virtual viz::video::ITexture* get_texture() { return nullptr; }
    virtual void release_texture(viz::video::ITexture* texture) {}
    virtual int get_width() const { return 0; }
    virtual int get_height() const { return 0; }
    virtual void set_min_filter(filter_mode mode) {}
    virtual void set_mag_filter(filter_mode mode) {}
    //! Frees the texture and any pixels kept for it.
    virtual void release() {}
};

} // namespace swfplayer
