/*
 * Stands in for the SWF player's renderer and keeps what it was asked to make and do, without
 * drawing. Each create call describes its source as a Bitmap, with colour sources turned into 4
 * bytes a pixel, and passes it to add(), which stores it and hands the player a SizedBitmap.
 * Display starts, blend modes, and the locks and unlocks of these bitmaps go as text into the one
 * list Calls, so their order can be checked across bitmaps.
 */
#include "tests/support/RecordingRenderHandler.h"

#include "swf/base/image_rgb.h"
#include "swf/base/image_rgba.h"
#include "swf/base/membuf.h"
#include "swf/base/swf_memory.h"
#include "swf/render/bitmap_info.h"

namespace test
{

namespace
{

//! A bitmap that answers its size and gives 4 bytes a pixel to lock,
//! recording each lock and unlock in its handler's calls.
class SizedBitmap : public swfplayer::bitmap_info
{
public:
    // The list belongs to the handler, so the bitmap must not be locked or unlocked once the
    // handler is gone.
    SizedBitmap(int width, int height, std::vector<std::string>* calls)
        : Width(width), Height(height), Calls(calls)
    {}
    int get_width() const override { return Width; }
    int get_height() const override { return Height; }
    unsigned char* lock() override
    {
        Calls->push_back("lock");
        // The size is fixed, so only the first lock allocates, with zeroed bytes; later ones
        // return the same memory with what was written before. A 2 by 3 bitmap gets 24 bytes.
        Store.resize(static_cast<size_t>(Width) * Height * 4);
        return Store.data();
    }
    void unlock() override { Calls->push_back("unlock"); }

private:
    int Width;
    int Height;
    std::vector<std::string>* Calls;
    std::vector<uint8_t> Store;
};

} // namespace

// Takes the place of the global handler and remembers the one before. Nested recorders must
// therefore end in reverse order, or the global is left pointing to one already destroyed.
RecordingRenderHandler::RecordingRenderHandler() : Previous(swfplayer::s_render_handler)
{
    swfplayer::s_render_handler = this;
}

RecordingRenderHandler::~RecordingRenderHandler()
{
    swfplayer::s_render_handler = Previous;
}

// The record in Bitmaps and the object returned share only their size: what the player writes
// through lock() does not show up in Pixels. The handler keeps no pointer to the returned object.
swfplayer::bitmap_info* RecordingRenderHandler::add(Bitmap b)
{
    const int width = b.Width;
    const int height = b.Height;
    Bitmaps.push_back(std::move(b));
    return SWF_NEW SizedBitmap(width, height, &Calls);
}

swfplayer::bitmap_info* RecordingRenderHandler::create_bitmap_info_empty()
{
    return add(Bitmap());
}

swfplayer::bitmap_info* RecordingRenderHandler::create_bitmap_info_alpha(int width, int height,
                                                                         unsigned char* data)
{
    Bitmap b;
    b.Width = width;
    b.Height = height;
    // Alpha becomes the fourth byte of a white pixel: the values 0 and 128 give 255, 255, 255, 0
    // and 255, 255, 255, 128. Null data is taken as fully transparent.
    for (int i = 0; i < width * height; ++i)
        b.Pixels.insert(b.Pixels.end(), {255, 255, 255, data ? data[i] : uint8_t(0)});
    return add(std::move(b));
}

swfplayer::bitmap_info* RecordingRenderHandler::create_bitmap_info_rgb(swfplayer::image_rgb* image)
{
    Bitmap b;
    b.Width = image->m_width;
    b.Height = image->m_height;
    for (int y = 0; y < image->m_height; ++y) {
        // Each row is located by scanline() and read for its width only, so padding at a row's end
        // would not get into Pixels.
        const uint8_t* row = swfplayer::scanline(image, y);
        for (int x = 0; x < image->m_width; ++x)
            b.Pixels.insert(b.Pixels.end(), {row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255});
    }
    return add(std::move(b));
}

swfplayer::bitmap_info*
RecordingRenderHandler::create_bitmap_info_rgba(swfplayer::image_rgba* image)
{
    Bitmap b;
    b.Width = image->m_width;
    b.Height = image->m_height;
    for (int y = 0; y < image->m_height; ++y) {
        const uint8_t* row = swfplayer::scanline(image, y);
        b.Pixels.insert(b.Pixels.end(), row, row + image->m_width * 4);
    }
    return add(std::move(b));
}

// The texture is not looked at; the record is the same as for an empty bitmap.
swfplayer::bitmap_info* RecordingRenderHandler::create_bitmap_info_texture(viz::video::ITexture*)
{
    return add(Bitmap());
}

swfplayer::bitmap_info*
RecordingRenderHandler::create_bitmap_info_native(int width, int height,
                                                  const swfplayer::membuf* data)
{
    Bitmap b;
    b.Width = width;
    b.Height = height;
    // The bytes are kept undecoded, apart from Pixels, which stays empty here. The buffer must not
    // be null.
    b.Native.assign(data->data(), data->data() + data->size());
    return add(std::move(b));
}

swfplayer::bitmap_info* RecordingRenderHandler::create_bitmap_info_target(int width, int height)
{
    Bitmap b;
    b.Width = width;
    b.Height = height;
    return add(std::move(b));
}

void RecordingRenderHandler::begin_display(swfplayer::rgba background, int x0, int y0, int width,
                                           int height, float, float, float, float)
{
    // Only the size is noted, as in "begin_display 320x480"; background, origin and the float
    // bounds are dropped.
    Calls.push_back("begin_display " + std::to_string(width) + "x" + std::to_string(height));
}

void RecordingRenderHandler::set_blend_mode(swfplayer::blend_mode::id mode)
{
    Calls.push_back("blend " + std::to_string(static_cast<int>(mode)));
}

} // namespace test
