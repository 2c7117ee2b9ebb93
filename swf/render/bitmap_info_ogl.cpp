/*
 * Turns pixels, encoded image bytes or a texture name into an engine texture, at the first layout
 * rather than at construction. The pixel and encoded sources are used up by layout, and lock runs
 * layout first, so a caller may lock a bitmap that was never laid out. How the texture is given up
 * depends on m_owns_texture: it is removed from the driver when set, otherwise the reference is
 * dropped. Bitmaps that already hold a texture pass through layout unchanged.
 */
#include "swf/render/bitmap_info_ogl.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/io/IReadFile.h"
#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "swf/base/image_rgb.h"
#include "swf/base/image_rgba.h"
#include "swf/base/membuf.h"
#include "swf/base/swf_memory.h"

using namespace viz;

namespace swfplayer
{

namespace
{

// Filter modes to the engine texture's filter numbers.
const u8 s_filter_map[6] = {0, 1, 2, 3, 4, 5};

u8 engine_filter(bitmap_info::filter_mode mode)
{
    const int m = static_cast<int>(mode);
    // A value outside 0 to 5 takes entry 1, the one for FILTER_LINEAR, so the table is never read
    // out of bounds.
    return m >= 0 && m < 6 ? s_filter_map[m] : s_filter_map[1];
}

video::IImage* create_image(video::IVideoDriver* driver, video::ECOLOR_FORMAT format, int width,
                            int height)
{
    // Without an image no pixels wait, so layout goes on to the texture path.
    if (width <= 0 || height <= 0)
        return nullptr;
    return driver->createImage(format, core::dimension2d<s32>(width, height));
}

} // namespace

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver) : m_driver(driver)
{}

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, image_rgb* image) : m_driver(driver)
{
    copy_pixels(image, 3);
}

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, image_rgba* image) : m_driver(driver)
{
    copy_pixels(image, 4);
}

void bitmap_info_ogl::copy_pixels(const image_base* image, int bytes_per_pixel)
{
    if (!image || !image->m_data)
        return;
    m_width = image->m_width;
    m_height = image->m_height;
    m_pixels = create_image(m_driver, video::ECF_A8R8G8B8, m_width, m_height);
    if (!m_pixels)
        return;
    // The engine's 32-bit pixels are blue, green, red, alpha.
    unsigned char* out = static_cast<unsigned char*>(m_pixels->lock());
    // The start of each source row comes from scanline, while out runs on without a gap, so the
    // engine image's rows must be exactly 4 * width bytes long.
    for (int y = 0; y < m_height; ++y) {
        const unsigned char* in = scanline(image, y);
        for (int x = 0; x < m_width; ++x, out += 4, in += bytes_per_pixel) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            // Three-byte pixels have no alpha and become opaque; in[3] would be the next pixel's
            // first byte, or lie past the row after the last one.
            out[3] = bytes_per_pixel == 4 ? in[3] : 255;
        }
    }
    m_pixels->unlock();
}

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, int width, int height,
                                 const unsigned char* data)
    : m_width(width), m_height(height), m_driver(driver)
{
    m_pixels = create_image(driver, video::ECF_A8, width, height);
    if (m_pixels && data) {
        // One byte a pixel with no row padding. Sizes of zero or below gave no image, so a
        // negative width never reaches the cast to size_t.
        std::memcpy(m_pixels->lock(), data, static_cast<size_t>(width) * height);
        m_pixels->unlock();
    }
}

bitmap_info_ogl::bitmap_info_ogl(video::IVideoDriver* driver, video::ITexture* texture)
    : m_texture(texture), m_driver(driver)
{
    if (!texture)
        return;
    // Paired with the drop in release, as m_owns_texture is false here.
    texture->grab();
    m_width = texture->getSize().Width;
    m_height = texture->getSize().Height;
}

bitmap_info_ogl* bitmap_info_ogl::create_native(video::IVideoDriver* driver, int width, int height,
                                                const membuf* encoded)
{
    bitmap_info_ogl* bi = SWF_NEW bitmap_info_ogl(driver);
    // The getters report the caller's size; layout does not replace it with that of the decoded
    // image.
    bi->m_width = width;
    bi->m_height = height;
    if (encoded) {
        bi->m_encoded = SWF_NEW membuf;
        bi->m_encoded->resize(encoded->size());
        if (encoded->size() > 0)
            std::memcpy(bi->m_encoded->data(), encoded->data(), encoded->size());
    }
    return bi;
}

bitmap_info_ogl* bitmap_info_ogl::create_target(video::IVideoDriver* driver, int width, int height)
{
    bitmap_info_ogl* bi = SWF_NEW bitmap_info_ogl(driver);
    bi->m_width = width;
    bi->m_height = height;
    bi->m_owns_texture = true;
    bi->m_texture = driver->createRenderTargetTexture(core::dimension2d<s32>(width, height),
                                                      "swfplayer_target");
    return bi;
}

bitmap_info_ogl::~bitmap_info_ogl()
{
    release();
}

void bitmap_info_ogl::apply_filters()
{
    // m_texture must not be null here; both calls in layout test it first.
    m_texture->setMinFilter(engine_filter(m_min_filter));
    m_texture->setMagFilter(engine_filter(m_mag_filter));
}

void bitmap_info_ogl::layout()
{
    if (m_texture)
        return;
    if (m_pixels) {
        m_owns_texture = true;
        m_texture = m_driver->addTexture("image", m_pixels);
        if (m_texture)
            apply_filters();
        // The pixels go even when no texture could be made, so a later layout turns to the texture
        // path.
        m_pixels->drop();
        m_pixels = nullptr;
    } else if (m_encoded) {
        // The object's address keeps the names of bitmaps alive at the same time apart. The prefix
        // has 18 characters and a 64-bit address at most 16 digits, so the name fits.
        char name[64];
        std::snprintf(name, sizeof(name), "bitmap_info_ogl_0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
        io::IReadFile* file =
            io::createMemoryReadFile(m_encoded->data(), m_encoded->size(), name, false);
        m_texture = m_driver->getTexture(file, false);
        if (m_texture)
            apply_filters();
        m_owns_texture = true;
        // The file goes before the buffer it was opened on, so it never refers to freed bytes.
        file->drop();
        delete m_encoded;
        m_encoded = nullptr;
    } else {
        m_texture = m_driver->getTexture(m_texture_path.c_str());
        if (m_texture)
            m_texture->grab();
    }
}

unsigned char* bitmap_info_ogl::lock()
{
    layout();
    return m_texture ? static_cast<unsigned char*>(m_texture->lock(false)) : nullptr;
}

void bitmap_info_ogl::unlock()
{
    if (m_texture)
        m_texture->unlock();
}

void bitmap_info_ogl::set_texture(video::ITexture* texture)
{
    // Without this test, release could drop the last reference to the very texture about to be
    // grabbed.
    if (texture == m_texture)
        return;
    release();
    m_texture = texture;
    m_owns_texture = false;
    if (!texture)
        return;
    texture->grab();
    // The name outlives a release, so a later layout can load the texture again by it.
    m_texture_path = texture->getName();
    m_width = texture->getSize().Width;
    m_height = texture->getSize().Height;
}

void bitmap_info_ogl::set_texture_path(const char* path)
{
    // Compares addresses, not text: it catches a caller that hands back this string's own buffer,
    // which would otherwise be assigned to itself.
    if (!path || path == m_texture_path.c_str())
        return;
    m_texture_path = path;
}

void bitmap_info_ogl::release_texture(video::ITexture* texture)
{
    if (texture)
        texture->drop();
}

void bitmap_info_ogl::set_min_filter(filter_mode mode)
{
    // The mode is kept so that one chosen before the texture exists is applied at layout.
    m_min_filter = mode;
    if (m_texture)
        m_texture->setMinFilter(engine_filter(mode));
}

void bitmap_info_ogl::set_mag_filter(filter_mode mode)
{
    m_mag_filter = mode;
    if (m_texture)
        m_texture->setMagFilter(engine_filter(mode));
}

void bitmap_info_ogl::release()
{
    // The pointers are cleared so that the destructor can run this again after an unlayout. Path,
    // size and filter modes stay; pixels and encoded bytes are gone for good.
    if (m_texture) {
        if (m_owns_texture)
            m_driver->removeTexture(m_texture);
        else
            m_texture->drop();
        m_texture = nullptr;
    }
    if (m_pixels) {
        m_pixels->drop();
        m_pixels = nullptr;
    }
    delete m_encoded;
    m_encoded = nullptr;
}

} // namespace swfplayer
