/*
 * Turns the image tags of a movie into bitmap characters registered under the id each tag carries.
 * The JPEG loaders decode nothing and register an empty picture. The lossless loader checks the
 * declared size against the bytes left in the tag, inflates them, decodes the pixels into a
 * temporary image and has the render layer make a picture of it. The native loader hands its bytes
 * on undecoded. Separately, a registered callback can give a finished bitmap an engine texture by
 * name.
 */
#include "swf/movie/bitmap_loaders.h"

#include <cstdint>
#include <cstring>
#include <zlib.h>

#include "swf/base/bq_string.h"
#include "swf/base/image_rgb.h"
#include "swf/base/image_rgba.h"
#include "swf/base/log.h"
#include "swf/base/membuf.h"
#include "swf/base/stream.h"
#include "swf/movie/bitmap_character_def.h"
#include "swf/movie/movie_definition_sub.h"
#include "swf/render/render.h"

namespace swfplayer
{

namespace
{

texture_loader_callback s_texture_loader = nullptr;
// One buffer shared by every substitution: the texture loader gets it to write a path into, so its
// contents hold only until the next call.
char s_texture_path[texture_path_size];

//! zlib expands data at most about a thousandfold: a size beyond that of
//! what the tag still holds cannot come out of it.
const int64_t s_max_inflate_ratio = 1032;

//! Room made for inflated or copied data before it proves to be there.
const int s_first_chunk = 64 * 1024;

// A cheap test made before any inflating: with 10 bytes left the limit is 10 * 1032 + 1024 =
// 11344. Passing it does not prove the data is there, so the inflated count still matters. The
// product is taken in 64 bits so that it cannot wrap.
bool fits_compressed(int64_t size, stream* in)
{
    return size <= int64_t(in->get_bytes_left()) * s_max_inflate_ratio + 1024;
}

void add_bitmap(movie_definition_sub* m, int id, bitmap_info* bi)
{
    smart_ptr<bitmap_character_def> def = SWF_NEW bitmap_character_def(m->get_player(), bi);
    m->add_bitmap_character(id, def.get_ptr());
}

//! Decodes the inflated pixels of a lossless tag into the image rows: RGB,
//! or RGBA with the alpha tags; a colour index outside the table, or a
//! transparent pixel, is all zero. Bytes are written one by one rather
//! than copied, as a copy of three or four bytes costs a call a pixel.
void decode_lossless(const uint8_t* data, int format, int table_size, bool alpha, int width,
                     int height, image_base* image)
{
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        uint8_t* out = scanline(image, y);
        if (format == 3) {
            // Index rows are padded to a multiple of 4 bytes, so a width of 5 takes 8. They start
            // right after the colour table, whose entries are 3 or 4 bytes like the output pixels.
            const int pitch = (width + 3) & ~3;
            const uint8_t* indices = data + table_size * channels + y * pitch;
            for (int x = 0; x < width; ++x, out += channels) {
                const uint8_t index = indices[x];
                if (index < table_size) {
                    const uint8_t* colour = data + index * channels;
                    for (int c = 0; c < channels; ++c)
                        out[c] = colour[c];
                } else {
                    for (int c = 0; c < channels; ++c)
                        out[c] = 0;
                }
            }
        } else if (format == 4) {
            // Two bytes a pixel, the row again padded to 4: a width of 3 takes 6 bytes and steps
            // by 8.
            const int pitch = (width * 2 + 3) & ~3;
            const uint8_t* p = data + y * pitch;
            for (int x = 0; x < width; ++x, p += 2, out += channels) {
                // The high byte comes first and the top bit is ignored. Bytes 7C 00 give red 31,
                // which the shift turns into 248, the brightest value this format reaches.
                const int pixel = (p[0] << 8) | p[1];
                out[0] = static_cast<uint8_t>(((pixel >> 10) & 0x1F) << 3);
                out[1] = static_cast<uint8_t>(((pixel >> 5) & 0x1F) << 3);
                out[2] = static_cast<uint8_t>((pixel & 0x1F) << 3);
                if (alpha)
                    out[3] = 255;
            }
        } else if (format == 5) {
            const uint8_t* p = data + y * width * 4;
            for (int x = 0; x < width; ++x, p += 4, out += channels) {
                if (!alpha) {
                    out[0] = p[1];
                    out[1] = p[2];
                    out[2] = p[3];
                    continue;
                }
                // Colours are stored multiplied by alpha and are divided back here: alpha 128 with
                // a stored 64 gives 64 * 255 / 128 = 127. Zero alpha is kept out of the division.
                const int a = p[0];
                out[0] = static_cast<uint8_t>(a > 0 ? p[1] * 255 / a : 0);
                out[1] = static_cast<uint8_t>(a > 0 ? p[2] * 255 / a : 0);
                out[2] = static_cast<uint8_t>(a > 0 ? p[3] * 255 / a : 0);
                out[3] = static_cast<uint8_t>(a);
            }
        }
    }
}

//! Bytes of inflated data a lossless image of that format needs.
int64_t lossless_data_size(int format, int table_size, bool alpha, int width, int height)
{
    // The row pitches must stay the same as in decode_lossless, which reads this many bytes
    // without checking bounds. Format 3 at 5x2 with 4 RGBA colours needs 16 + 8 * 2 = 32.
    const int channels = alpha ? 4 : 3;
    switch (format) {
    case 3:
        return int64_t(table_size) * channels + int64_t((width + 3) & ~3) * height;
    case 4:
        return int64_t((width * 2 + 3) & ~3) * height;
    case 5:
        return int64_t(width) * 4 * height;
    default:
        return 0;
    }
}

} // namespace

void register_texture_loader_callback(texture_loader_callback callback)
{
    s_texture_loader = callback;
}

texture_loader_callback get_texture_loader_callback()
{
    return s_texture_loader;
}

// Inflates up to size bytes from the tag and returns how many came out, with the buffer cut to
// that count. Short or damaged data is not a failure of the call: what was produced before the
// stop is kept, so a caller that needs the full size has to compare.
int inflate_wrapper(stream* in, membuf& out, int size)
{
    z_stream z;
    // Zeroed allocator fields make zlib use its own allocation functions, and no input is set yet,
    // so the loop's first pass reads a block.
    std::memset(&z, 0, sizeof(z));
    int err = inflateInit(&z);
    if (err != Z_OK) {
        log_error("error: inflate_wrapper() inflateInit() returned %d\n", err);
        out.resize(0);
        return 0;
    }
    // The buffer grows with what the data gives, so a size that the tag's
    // bytes do not back costs nothing.
    out.resize(size < s_first_chunk ? size : s_first_chunk);
    // The tag's bytes go to zlib a block at a time, never past the tag's end.
    Bytef block[4096];
    while (static_cast<int>(z.total_out) < size) {
        // Refilled only once zlib has used up the block, as reading over it earlier would lose
        // input.
        if (z.avail_in == 0) {
            const int left = in->get_bytes_left();
            const int n = left < int(sizeof(block)) ? left : int(sizeof(block));
            if (n <= 0 || !in->read_bytes(block, n))
                break;
            z.next_in = block;
            z.avail_in = static_cast<uInt>(n);
        }
        const int produced = static_cast<int>(z.total_out);
        // Doubles a full buffer, capped at size: for 100000 bytes it goes from 65536 straight to
        // 100000. Since the loop runs only below size, inflate always has room to write.
        if (produced == out.size()) {
            const int64_t grown = int64_t(produced) * 2;
            out.resize(grown < size ? static_cast<int>(grown) : size);
        }
        // Set anew on each pass because a resize may have moved the buffer.
        z.next_out = out.data() + produced;
        z.avail_out = static_cast<uInt>(out.size() - produced);
        err = inflate(&z, Z_SYNC_FLUSH);
        if (err == Z_STREAM_END)
            break;
        if (err != Z_OK) {
            log_error("error: inflate_wrapper() inflate() returned %d\n", err);
            break;
        }
    }
    const int written = static_cast<int>(z.total_out);
    out.resize(written);
    // Every way out of the loop passes here, so zlib's state is released after errors too.
    err = inflateEnd(&z);
    if (err != Z_OK)
        log_error("error: inflate_wrapper() inflateEnd() return %d\n", err);
    return written;
}

void define_bits_jpeg_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    if (!m->get_create_bitmaps())
        log_error("swfplayer is not linked to jpeglib -- can't load jpeg image data!\n");
    // The empty picture keeps the id defined for whatever refers to it later.
    add_bitmap(m, id, render::create_bitmap_info_empty());
}

void define_bits_jpeg2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    define_bits_jpeg_loader(in, tag_type, m);
}

void define_bits_jpeg3_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    in->read_u32();
    if (!m->get_create_bitmaps())
        log_error("swfplayer is not linked to jpeglib/zlib -- can't load jpeg/zipped image "
                  "data!\n");
    add_bitmap(m, id, render::create_bitmap_info_empty());
}

// Serves the tags with and without alpha, told apart by the tag type. Each way out registers a
// character for the id, with an empty picture when the pixels are not decoded.
void define_bits_lossless_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    const int format = in->read_u8();
    const int width = in->read_u16();
    const int height = in->read_u16();
    const bool alpha = tag_type == 36;
    if (m->get_create_bitmaps() || in->get_bytes_left() <= 0) {
        add_bitmap(m, id, render::create_bitmap_info_empty());
        return;
    }
    if (format < 3 || format > 5) {
        // No pixels of other formats are known: the image would be made of nothing.
        log_error("define_bits_lossless_2_loader: bitmap %d has unknown format %d\n", id, format);
        add_bitmap(m, id, render::create_bitmap_info_empty());
        return;
    }
    // The byte holds the number of colours less one, so 0 to 255 stand for 1 to 256.
    const int table_size = format == 3 ? in->read_u8() + 1 : 0;
    const int64_t data_size = lossless_data_size(format, table_size, alpha, width, height);
    // Refuses a header that promises more than its bytes can give before room is made for it:
    // 1000x1000 in format 5 needs 4000000 bytes, hence at least 3875 left in the tag.
    if (!image_size_is_valid(width, height, 4) || !fits_compressed(data_size, in)) {
        log_error("define_bits_lossless_2_loader: bitmap %d of %dx%d does not fit its tag\n", id,
                  width, height);
        add_bitmap(m, id, render::create_bitmap_info_empty());
        return;
    }
    membuf data;
    // Anything short is refused, since decode_lossless would read past the end of the data.
    if (inflate_wrapper(in, data, static_cast<int>(data_size)) < data_size) {
        log_error("define_bits_lossless_2_loader: bitmap %d has %d of its %d bytes\n", id,
                  data.size(), static_cast<int>(data_size));
        add_bitmap(m, id, render::create_bitmap_info_empty());
        return;
    }
    bitmap_info* bi = nullptr;
    if (alpha) {
        // The image is only a step on the way and is owned here: it is deleted once the picture
        // has been made from it.
        image_rgba* image = create_rgba(width, height);
        decode_lossless(data.data(), format, table_size, true, width, height, image);
        bi = render::create_bitmap_info_rgba(image);
        delete image;
    } else {
        image_rgb* image = create_rgb(width, height);
        decode_lossless(data.data(), format, table_size, false, width, height, image);
        bi = render::create_bitmap_info_rgb(image);
        delete image;
    }
    add_bitmap(m, id, bi);
}

// Unlike the lossless loader, a refused tag registers nothing, so its id stays without a character
// from here.
void define_native_image_loader(stream* in, int tag_type, movie_definition_sub* m)
{
    const int id = in->read_u16();
    const int width = in->read_u16();
    const int height = in->read_u16();
    const bool compressed = in->read_u8() != 0;
    const uint32_t length = in->read_u32();
    // The length is the inflated size for compressed data and the plain byte count otherwise,
    // hence the two tests. The limit below keeps the casts to int from turning negative.
    const bool fits =
        compressed ? fits_compressed(length, in) : int64_t(length) <= int64_t(in->get_bytes_left());
    if (in->has_failed() || !fits || length > INT32_MAX) {
        log_error("define_native_image_loader: image %d of %u bytes does not fit its tag\n", id,
                  length);
        return;
    }
    membuf data;
    if (compressed) {
        inflate_wrapper(in, data, static_cast<int>(length));
    } else {
        // Read in growing steps: the bytes must be there before room is made.
        int got = 0;
        while (got < static_cast<int>(length) && in->get_bytes_left() > 0) {
            // The first step is 64 KB and later ones equal what has arrived, so 200000 bytes are
            // read up to 65536, 131072 and then 200000.
            const int step = got < s_first_chunk ? s_first_chunk : got;
            const int wanted =
                static_cast<int>(length) - got < step ? static_cast<int>(length) - got : step;
            data.resize(got + wanted);
            for (int i = 0; i < wanted && in->get_bytes_left() > 0; ++i)
                data.data()[got++] = in->read_u8();
        }
        // Drops room that was made but not filled when the tag ended early.
        data.resize(got);
    }
    add_bitmap(m, id, render::create_bitmap_info_native(width, height, &data));
}

void substitute_bitmap_character(const bq_string& name, bitmap_character_def* def,
                                 movie_definition_sub* m)
{
    // Without a loader the bitmap keeps the picture it was defined with, as it does when the
    // loader returns no texture.
    if (!s_texture_loader)
        return;
    bitmap_info* bi = def->get_bitmap_info();
    viz::video::ITexture* texture =
        s_texture_loader(name.c_str(), bi->get_width(), bi->get_height(), s_texture_path);
    // Ends the path inside the buffer even if the loader filled it to the last byte.
    s_texture_path[texture_path_size - 1] = 0;
    if (texture) {
        bi->set_texture(texture);
        bi->set_texture_path(s_texture_path);
    }
}

} // namespace swfplayer
