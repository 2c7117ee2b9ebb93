/*
 * Reads bitmap font files and turns their run-length coded records into pixels, metrics and
 * texture placement. The constructor opens the file through the application's opener and has
 * read_header check the header and offset table; a later glyph request goes from character code to
 * index, to record, to decoded pixels. An empty m_header marks an unusable font and makes each
 * decode fail. Records come either from one block in memory or from the file, which then stays
 * open. The base class keeps the placement of each code and size, so only the first request for it
 * decodes here.
 */
#include "swf/text/bitmap_font_entity.h"

#include <climits>
#include <cstring>

#include "swf/base/bq_file.h"
#include "swf/base/log.h"
#include "swf/base/rect.h"
#include "swf/movie/player.h"
#include "swf/text/bitmap_glyph_provider.h"
#include "swf/text/bitmap_glyph_texture_cache.h"
#include "swf/text/glyph_provider.h"

namespace swfplayer
{

namespace
{

uint32_t read_be32(const unsigned char* p)
{
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would overflow
    // a signed int. The bytes 00 00 01 2C give 300.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

int read_be16(const unsigned char* p)
{
    return p[0] << 8 | p[1];
}

//! Reads exactly count bytes into out; false on a short read.
bool read_exact(bq_file* in, unsigned char* out, int count)
{
    int done = 0;
    while (done < count) {
        const int got = in->read_bytes(out + done, count - done);
        // A read of zero bytes counts as failure too; otherwise a truncated file would keep this
        // loop running forever.
        if (got <= 0 || in->get_error() != bq_file::NO_ERROR)
            return false;
        done += got;
    }
    return true;
}

int clamp_to_int(int64_t v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

} // namespace

bitmap_font_entity::bitmap_font_entity(bitmap_glyph_provider* provider, const bq_string& file_name)
    : m_provider(provider), m_file_name(file_name)
{
    m_file_name.get_hash();
}

bitmap_font_entity::~bitmap_font_entity()
{
    // The map holds plain pointers created in get_char_image, so the entity has to free them
    // itself.
    for (auto& e : m_glyphs)
        delete e.second;
    m_glyphs.clear();
}

// Works out the placement once per code and size, then answers from m_glyphs. It does not put the
// glyph's pixels into the texture; that is done by get_glyph_region in the texture cache.
bitmap_info* bitmap_font_entity::get_char_image(unsigned short code, int pixel_size,
                                                rect* placement, float* advance)
{
    if (!glyph_provider::is_valid_pixel_size(pixel_size))
        return nullptr;
    bitmap_glyph_texture_cache* cache = m_provider ? m_provider->get_texture_cache() : nullptr;
    // The code fills the low 16 bits and the size the bits above: code 65 at size 24 gives 24 *
    // 65536 + 65 = 1572929.
    const int key = static_cast<int>(code | (static_cast<uint32_t>(pixel_size) << 16));
    glyph_entity* ge = nullptr;
    if (!m_glyphs.get(key, &ge)) {
        bitmap_glyph_data data;
        bitmap_glyph_metrics metrics;
        if (!get_char_image(&data, code, pixel_size, &metrics))
            return nullptr;
        if (!cache) {
            log_error("bitmap texture cache not initialized\n");
            return nullptr;
        }
        // The extra pixel and the rounding must match add_glyph_region, or the extents would
        // describe a region of another size than the one the glyph gets.
        int region_w = metrics.m_width + 1;
        int region_h = metrics.m_height + 1;
        texture_cache::get_region_size_requirement(&region_w, &region_h);
        const float w = static_cast<float>(metrics.m_width);
        const float h = static_cast<float>(metrics.m_height);
        // The entry is created only after both failure exits, so a failed request leaves nothing
        // behind and is tried again next time.
        ge = SWF_NEW glyph_entity();
        // Extents are fractions of the region: a 24 pixel wide image in a region 32 wide gives
        // 0.75.
        ge->m_u_extent = w / static_cast<float>(region_w);
        ge->m_v_extent = h / static_cast<float>(region_h);
        // The width cancels out, leaving left / region_w: a left column of 4 in a region 32 wide
        // gives 0.125.
        ge->m_x_offset = ge->m_u_extent * static_cast<float>(metrics.m_left) / w;
        ge->m_y_offset = static_cast<float>(metrics.m_baseline) / h * ge->m_v_extent;
        ge->m_advance = static_cast<float>(metrics.m_advance) * 20.0f;
        m_glyphs.add(key, ge);
    }
    if (placement) {
        placement->x_min = ge->m_x_offset;
        placement->x_max = ge->m_u_extent;
        placement->y_min = ge->m_y_offset;
        placement->y_max = ge->m_v_extent;
    }
    if (advance)
        *advance = ge->m_advance;
    return cache ? cache->m_bitmap.get_ptr() : nullptr;
}

// Owns the opened file until the end: each failing path deletes it, the in-memory path deletes it
// after reading, and only the last line hands it to m_file.
default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider,
                                                       const bq_string& file_name)
    : bitmap_font_entity(provider, file_name)
{
    file_opener_callback opener = get_file_opener_callback();
    bq_file* in = opener ? opener(file_name.c_str()) : nullptr;
    if (in && in->get_error() != bq_file::NO_ERROR) {
        delete in;
        in = nullptr;
    }
    if (!in) {
        log_error("can't open bitmap font '%s'\n", file_name.c_str());
        return;
    }
    // Stays -1 if seeking to the end fails, which the next test treats as a bad file.
    int size = -1;
    if (in->go_to_end() == 0)
        size = in->get_position();
    if (size < 0 || in->set_position(0) != 0 || !read_header(in, size)) {
        // A header that states size 0 is not logged; default_bitmap_glyph_provider drops such an
        // entity.
        if (m_font_size != 0)
            log_error("bad bitmap font '%s'\n", file_name.c_str());
        m_header.resize(0);
        delete in;
        return;
    }
    if (provider && provider->get_fonts_in_memory()) {
        m_glyph_data = SWF_NEW membuf();
        // read_header has left the position just after the offset table, so the rest of the file
        // follows. The size cannot be negative, as the header was checked to fit in the file.
        m_glyph_data->resize(size - m_header.size());
        if (!read_exact(in, m_glyph_data->data(), m_glyph_data->size())) {
            log_error("bad bitmap font '%s'\n", file_name.c_str());
            m_header.resize(0);
        }
        delete in;
        return;
    }
    m_file = in;
}

default_bitmap_font_entity::~default_bitmap_font_entity()
{
    delete m_glyph_data;
    delete m_file;
}

// Reads in two passes: the fixed header gives the glyph count, which gives the full size to read
// again with the table. m_font_size is -1 until the fixed part has been read.
bool default_bitmap_font_entity::read_header(bq_file* in, int file_size)
{
    m_font_size = -1;
    if (file_size < HEADER_SIZE)
        return false;
    m_header.resize(HEADER_SIZE);
    if (!read_exact(in, m_header.data(), HEADER_SIZE))
        return false;
    const unsigned char* h = m_header.data();
    const uint32_t count = read_be32(h + 12);
    const uint32_t width = read_be32(h + 16);
    const uint32_t height = read_be32(h + 20);
    const uint32_t font_size = read_be32(h + 28);
    m_font_size = clamp_to_int(font_size);
    if (font_size == 0)
        return false;
    // The size cancels out: 24 gives 24576 / 480 = 51.2, and so do the others. Zero had to be
    // ruled out first, as it would divide 0 by 0.
    m_line_height = static_cast<float>(static_cast<double>(font_size) * 1024.0 /
                                       (static_cast<double>(font_size) * 20.0));
    // The offset table must lie inside the file; N is the file's own number.
    const int64_t header_size = 4 * static_cast<int64_t>(count) + 44;
    // Two glyphs make 52 bytes: 40 of header and three offsets, the last one marking where the
    // final record ends. The 64-bit sum keeps a huge count from wrapping round to a small size.
    if (header_size > file_size)
        return false;
    // Every image is allocated at W x H x 4 bytes.
    if (width == 0 || height == 0 ||
        static_cast<uint64_t>(width) * height * 4 > static_cast<uint64_t>(INT_MAX))
        return false;
    m_glyph_count = static_cast<int>(count);
    m_cell_width = static_cast<int>(width);
    m_cell_height = static_cast<int>(height);
    m_baseline = clamp_to_int(read_be32(h + 24));
    m_advance_base = read_be32(h + 32);
    m_first_code = read_be32(h + 36);

    m_header.resize(static_cast<int>(header_size));
    if (in->set_position(0) != 0 || !read_exact(in, m_header.data(), m_header.size()))
        return false;
    // Records start after the table, end inside the file and follow one another.
    uint32_t previous = static_cast<uint32_t>(header_size);
    // The loop includes the extra end entry. Offsets that never decrease keep the subtractions in
    // get_record from wrapping; two equal ones are allowed and mean an empty glyph.
    for (int i = 0; i <= m_glyph_count; ++i) {
        const uint32_t offset = get_offset(i);
        if (offset < previous || offset > static_cast<uint32_t>(file_size))
            return false;
        previous = offset;
    }
    return true;
}

// Valid entries run from 0 to m_glyph_count inclusive.
uint32_t default_bitmap_font_entity::get_offset(int entry) const
{
    return read_be32(m_header.data() + HEADER_SIZE + 4 * entry);
}

const unsigned char* default_bitmap_font_entity::get_record(int index, int* length)
{
    const uint32_t start = get_offset(index);
    const int n = static_cast<int>(get_offset(index + 1) - start);
    if (n <= 0)
        return nullptr;
    *length = n;
    // The block in memory begins after the table, so with a 52-byte header an offset of 60 is its
    // byte 8.
    if (m_glyph_data)
        return m_glyph_data->data() + (start - static_cast<uint32_t>(m_header.size()));
    if (!m_file || m_file->set_position(static_cast<int>(start)) != 0)
        return nullptr;
    // The buffer is reused, so a returned record lasts only until the next one is read from the
    // file.
    m_read_buffer.resize(n);
    if (!read_exact(m_file, m_read_buffer.data(), n))
        return nullptr;
    return m_read_buffer.data();
}

bool default_bitmap_font_entity::get_char_image(bitmap_glyph_data* data, unsigned short code,
                                                int pixel_size, bitmap_glyph_metrics* metrics)
{
    if (m_header.size() == 0)
        return false;
    // The 64-bit difference goes negative for codes below the first one instead of wrapping. With
    // first code 32, code 65 is index 33.
    const int64_t index = code - m_first_code;
    if (index < 0 || index >= m_glyph_count)
        return false;
    int length = 0;
    const unsigned char* record = get_record(static_cast<int>(index), &length);
    // The record starts with the first and the last used column.
    if (!record || length < 4)
        return false;

    if (data) {
        const int64_t count = static_cast<int64_t>(m_cell_width) * m_cell_height;
        // A run of 128 pixels takes 5 bytes: a record this long cannot hold more.
        if (count > (static_cast<int64_t>(length - 4) / 5 + 1) * 128)
            return false;
        // Resizing comes after the bound, so a short record cannot ask for a large buffer: 10
        // bytes of runs allow at most 384 pixels.
        m_pixels.resize(static_cast<int>(count));
        uint32_t* out = m_pixels.begin();
        const unsigned char* in = record + 4;
        const unsigned char* end = record + length;
        int64_t done = 0;
        while (done < count) {
            if (in >= end)
                return false;
            // The low 7 bits hold the run length less one, the top bit says whether one pixel is
            // repeated. 0x83 is followed by 4 bytes for four equal pixels, 0x02 by 12 bytes for
            // three separate ones.
            const unsigned char control = *in++;
            const int64_t run = (control & 0x7F) + 1;
            const bool repeated = (control & 0x80) != 0;
            // Both limits are checked before the run is copied: the pixels still to fill and the
            // input bytes left.
            if (run > count - done || end - in < (repeated ? 4 : 4 * run))
                return false;
            for (int64_t i = 0; i < run; ++i) {
                out[done++] = read_be32(in);
                if (!repeated)
                    in += 4;
            }
            // A repeated pixel was read from the same 4 bytes each time, so they are skipped once,
            // after the run.
            if (repeated)
                in += 4;
        }
        data->m_pitch = m_cell_width * 4;
        data->m_width = m_cell_width;
        data->m_height = m_cell_height;
        data->m_pixels = out;
    }
    if (metrics) {
        // The size is a divisor below, so it is checked first.
        if (!glyph_provider::is_valid_pixel_size(pixel_size))
            return false;
        const int left = read_be16(record);
        const int right = read_be16(record + 2);
        metrics->m_left = left;
        metrics->m_baseline = m_baseline;
        metrics->m_width = m_cell_width;
        metrics->m_height = m_cell_height;
        // With base 2, left 3, right 12 and size 24 this is 12 * 1024 / 480, cut from 25.6 to 25;
        // the base class then multiplies it by 20 to get 500.
        metrics->m_advance = clamp_to_int((m_advance_base + 1 + right - left) * 1024 /
                                          (static_cast<int64_t>(pixel_size) * 20));
    }
    return true;
}

} // namespace swfplayer
