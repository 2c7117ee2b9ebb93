#include "online/platform/AvatarReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "engine/video/JpegError.h"
#include "engine/video/JpegLimits.h"
#include "engine/video/PngRows.h"
#include "online/platform/AvatarCells.h"
#include "online/portable/VantorPortable.h"

namespace
{

using vantor::QV_DEBUG_OUT;

//! The bytes of a picture: a file read a piece at a time, or a block in
//! memory. The first bytes can be looked at before the decoder takes them.
class PictureBytes
{
public:
    PictureBytes(const uint8_t* data, size_t size, const std::atomic<bool>* stop)
        : m_data(data), m_end(data ? size : 0), m_stop(stop)
    {}
    //! Takes the open file.
    PictureBytes(int file, const std::atomic<bool>* stop)
        : m_file(file), m_buffer(kPiece), m_data(m_buffer.data()), m_stop(stop)
    {}
    ~PictureBytes()
    {
        if (m_file >= 0)
            close(m_file);
    }
    PictureBytes(const PictureBytes&) = delete;
    PictureBytes& operator=(const PictureBytes&) = delete;

    //! Up to count first bytes, not taken; fewer only at the end.
    size_t peek(const uint8_t*& bytes, size_t count)
    {
        while (m_end - m_begin < count && fill(true)) {
        }
        bytes = m_data + m_begin;
        return std::min(count, m_end - m_begin);
    }
    //! Up to count next bytes; 0 at the end, after a read error or once
    //! the reading is to stop.
    size_t take(const uint8_t*& bytes, size_t count)
    {
        if (stopped() || (m_begin == m_end && !fill(false)))
            return 0;
        const size_t n = std::min(count, m_end - m_begin);
        bytes = m_data + m_begin;
        m_begin += n;
        return n;
    }
    //! A read failed (as against the file ending), or the reading is to
    //! stop: whoever asked for the picture wants it no more.
    bool failed() const { return m_failed || stopped(); }
    bool stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }
    const std::atomic<bool>* stop() const { return m_stop; }

private:
    static constexpr size_t kPiece = 64 * 1024;

    //! Reads more of the file, after what is held when keep is set.
    bool fill(bool keep)
    {
        if (m_file < 0 || m_failed)
            return false;
        if (!keep || m_begin == m_end) {
            m_begin = m_end = 0;
        } else if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        if (m_end == m_buffer.size())
            return false;
        for (;;) {
            const ssize_t n = read(m_file, m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                m_failed = true;
            if (n <= 0)
                return false;
            m_end += size_t(n);
            return true;
        }
    }

    int m_file = -1;
    std::vector<uint8_t> m_buffer;
    const uint8_t* m_data;
    size_t m_begin = 0, m_end = 0;
    bool m_failed = false;
    const std::atomic<bool>* m_stop;
};

//! Warnings told one by one; past them a count is told at the end.
constexpr long kToldWarnings = 8;

//! Runs one library step with its error exit set to come back here: the
//! libraries' errors longjmp, and every frame they leave holds plain data.
template <typename Step> bool guarded(jmp_buf& errorExit, Step step)
{
    if (setjmp(errorExit))
        return false;
    step();
    return true;
}

// ---------------------------------------------------------------- JPEG

struct SJpegRead
{
    jpeg_decompress_struct Info; // first: the callbacks find the rest from it
    viz::video::SJpegError Error;
    jpeg_source_mgr Source;
    viz::video::SJpegLimits Limits;
    PictureBytes* Bytes;
    //! The first Exif segment's, once one was met.
    int Orientation;
    bool SawExif;
};

SJpegRead& jpegRead(j_common_ptr cinfo)
{
    return *reinterpret_cast<SJpegRead*>(cinfo);
}

// Warnings that mean the picture's data are cut short or damaged end the
// decoding; libjpeg would go on with a grey or garbled rest. The others are
// told up to a few, then counted.
void jpegWarning(j_common_ptr cinfo, int level)
{
    const int code = cinfo->err->msg_code;
    if (level < 0 &&
        (code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_MUST_RESYNC))
        (*cinfo->err->error_exit)(cinfo);
    viz::video::emitJpegMessage(cinfo, level);
}

void jpegMessage(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    QV_DEBUG_OUT("Avatar picture, JPEG: %s\n", message);
}

void jpegInitSource(j_decompress_ptr)
{}

// A file that ends before its picture is cut short: an error, not the
// grey rest libjpeg would make up.
boolean jpegFill(j_decompress_ptr cinfo)
{
    const uint8_t* bytes = nullptr;
    const size_t n = jpegRead(j_common_ptr(cinfo)).Bytes->take(bytes, size_t(-1));
    if (n == 0)
        ERREXIT(cinfo, JERR_INPUT_EOF);
    cinfo->src->next_input_byte = bytes;
    cinfo->src->bytes_in_buffer = n;
    return TRUE;
}

void jpegSkip(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* src = cinfo->src;
    while (count > 0 && size_t(count) > src->bytes_in_buffer) {
        count -= long(src->bytes_in_buffer);
        src->bytes_in_buffer = 0;
        jpegFill(cinfo);
    }
    if (count > 0) {
        src->next_input_byte += count;
        src->bytes_in_buffer -= size_t(count);
    }
}

void jpegTermSource(j_decompress_ptr)
{}

//! The bytes of the coefficients libjpeg keeps whole for a picture of
//! several scans (as its coefficient controller rounds them).
uint64_t coefficientBytes(const jpeg_decompress_struct& cinfo)
{
    uint64_t total = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        const auto roundUp = [](uint64_t value, uint64_t step) {
            return step ? (value + step - 1) / step * step : value;
        };
        total += roundUp(component.width_in_blocks, uint64_t(component.h_samp_factor)) *
                 roundUp(component.height_in_blocks, uint64_t(component.v_samp_factor)) * DCTSIZE2 *
                 sizeof(JCOEF);
    }
    return total;
}

//! The next count bytes of a segment.
void jpegSegmentBytes(j_decompress_ptr cinfo, uint8_t* out, size_t count)
{
    jpeg_source_mgr* src = cinfo->src;
    while (count > 0) {
        if (src->bytes_in_buffer == 0)
            jpegFill(cinfo);
        const size_t n = std::min(count, src->bytes_in_buffer);
        std::memcpy(out, src->next_input_byte, n);
        src->next_input_byte += n;
        src->bytes_in_buffer -= n;
        out += n;
        count -= n;
    }
}

// Reads the first Exif segment for its orientation and passes over every
// other APP1 segment (XMP, or whatever a file piles up) unread, so that the
// segments cost the time to pass them and one segment's memory at most.
boolean jpegApp1(j_decompress_ptr cinfo)
{
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    SJpegRead& read = jpegRead(j_common_ptr(cinfo));
    uint8_t length[2];
    jpegSegmentBytes(cinfo, length, sizeof(length));
    const size_t size = size_t(length[0] << 8 | length[1]);
    if (size < sizeof(length))
        ERREXIT(cinfo, JERR_BAD_LENGTH);
    size_t left = size - sizeof(length);
    if (!read.SawExif && left >= sizeof(kExif)) {
        uint8_t name[sizeof(kExif)];
        jpegSegmentBytes(cinfo, name, sizeof(name));
        left -= sizeof(name);
        if (std::memcmp(name, kExif, sizeof(kExif)) == 0) {
            read.SawExif = true;
            // Freed with the decompressor, also after an error.
            uint8_t* payload = static_cast<uint8_t*>(
                (*cinfo->mem->alloc_small)(j_common_ptr(cinfo), JPOOL_IMAGE, sizeof(kExif) + left));
            std::memcpy(payload, kExif, sizeof(kExif));
            jpegSegmentBytes(cinfo, payload + sizeof(kExif), left);
            read.Orientation = AvatarReader::exifOrientation(payload, sizeof(kExif) + left);
            return TRUE;
        }
    }
    jpegSkip(cinfo, long(left));
    return TRUE;
}

//! One decoded row as RGBA.
void jpegRowToRgba(const jpeg_decompress_struct& cinfo, const uint8_t* in, uint8_t* out)
{
    const JDIMENSION width = cinfo.output_width;
    switch (cinfo.out_color_space) {
    case JCS_GRAYSCALE:
        for (JDIMENSION x = 0; x < width; ++x, out += 4)
            out[0] = out[1] = out[2] = in[x], out[3] = 255;
        break;
    case JCS_CMYK:
        // Adobe's CMYK is stored inverted.
        for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
            const unsigned k = cinfo.saw_Adobe_marker ? in[3] : 255u - in[3];
            for (int i = 0; i < 3; ++i)
                out[i] = uint8_t((cinfo.saw_Adobe_marker ? in[i] : 255u - in[i]) * k / 255);
            out[3] = 255;
        }
        break;
    default:
        for (JDIMENSION x = 0; x < width; ++x, in += 3, out += 4)
            out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
        break;
    }
}

//! The refusal after libjpeg's error exit.
E_PICTURE_REFUSAL jpegFailure(const SJpegRead& read)
{
    if (read.Bytes->failed())
        return EPR_UNREADABLE;
    return read.Error.Manager.msg_code == JERR_OUT_OF_MEMORY ? EPR_TOO_LARGE : EPR_NOT_A_PICTURE;
}

E_PICTURE_REFUSAL decodeJpeg(SJpegRead& read, int side, viz::video::IImage*& picture)
{
    jpeg_decompress_struct& cinfo = read.Info;
    if (!guarded(read.Error.ReturnPoint, [&] {
            jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, jpegApp1);
            if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
                ERREXIT(&cinfo, JERR_NO_IMAGE);
        }))
        return jpegFailure(read);

    const uint64_t width = cinfo.image_width, height = cinfo.image_height;
    if (width > AvatarReader::kMaxSide || height > AvatarReader::kMaxSide ||
        width * height > AvatarReader::kMaxPixels)
        return EPR_TOO_LARGE;
    // A progressive picture, or one whose first scan lacks a component,
    // comes whole into libjpeg's coefficient buffer before any row.
    if ((cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components) &&
        coefficientBytes(cinfo) > AvatarReader::kMaxCoefficientBytes)
        return EPR_TOO_LARGE;
    const int orientation = read.Orientation;

    unsigned reduction = 8;
    const uint64_t shorter = std::min(width, height);
    while (reduction > 1 && (shorter + reduction - 1) / reduction < uint64_t(side))
        reduction /= 2;
    cinfo.scale_num = 1;
    cinfo.scale_denom = reduction;
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = JCS_RGB;
    if (!guarded(read.Error.ReturnPoint, [&] { jpeg_start_decompress(&cinfo); }))
        return jpegFailure(read);

    const size_t rowBytes = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    const int rowsAtOnce = std::max(1, cinfo.rec_outbuf_height);
    std::vector<uint8_t> decoded(rowBytes * static_cast<size_t>(rowsAtOnce));
    std::vector<JSAMPROW> rows(static_cast<size_t>(rowsAtOnce));
    for (int i = 0; i < rowsAtOnce; ++i)
        rows[size_t(i)] = decoded.data() + rowBytes * size_t(i);
    std::vector<uint8_t> rgba(size_t(cinfo.output_width) * 4);
    AvatarCells cells(int(cinfo.output_width), int(cinfo.output_height), orientation, side);

    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION first = cinfo.output_scanline;
        JDIMENSION got = 0;
        if (!guarded(read.Error.ReturnPoint, [&] {
                got = jpeg_read_scanlines(&cinfo, rows.data(), JDIMENSION(rowsAtOnce));
            }))
            return jpegFailure(read);
        if (got == 0)
            return EPR_NOT_A_PICTURE;
        for (JDIMENSION i = 0; i < got; ++i) {
            jpegRowToRgba(cinfo, rows[i], rgba.data());
            cells.addRow(int(first + i), rgba.data());
        }
    }
    picture = cells.image();
    return picture ? EPR_NONE : EPR_NOT_A_PICTURE;
}

E_PICTURE_REFUSAL readJpeg(PictureBytes& bytes, int side, viz::video::IImage*& picture)
{
    SJpegRead read{};
    read.Bytes = &bytes;
    read.Orientation = 1;
    read.Info.err = viz::video::initJpegError(read.Error);
    read.Error.Manager.output_message = jpegMessage;
    read.Error.Manager.emit_message = jpegWarning;
    read.Error.KeptWarnings = kToldWarnings;
    if (!guarded(read.Error.ReturnPoint, [&] { jpeg_create_decompress(&read.Info); })) {
        jpeg_destroy_decompress(&read.Info);
        return EPR_TOO_LARGE;
    }
    read.Source.init_source = jpegInitSource;
    read.Source.fill_input_buffer = jpegFill;
    read.Source.skip_input_data = jpegSkip;
    read.Source.resync_to_restart = jpeg_resync_to_restart;
    read.Source.term_source = jpegTermSource;
    read.Source.next_input_byte = nullptr;
    read.Source.bytes_in_buffer = 0;
    read.Info.src = &read.Source;
    viz::video::initJpegLimits(read.Limits, read.Info, bytes.stop());
    const E_PICTURE_REFUSAL refusal = decodeJpeg(read, side, picture);
    if (read.Error.Manager.num_warnings > kToldWarnings)
        QV_DEBUG_OUT("Avatar picture, JPEG: %ld warnings in all\n",
                     read.Error.Manager.num_warnings);
    // Also frees what libjpeg allocated before an error.
    jpeg_destroy_decompress(&read.Info);
    return refusal;
}

// ---------------------------------------------------------------- PNG

//! What libpng's callbacks find through its error and read pointers.
struct SPngRead
{
    PictureBytes* Bytes;
    png_infop Info;
    long Warnings;
};

void pngError(png_structp png, png_const_charp message)
{
    if (!message || std::strcmp(message, viz::video::PngRowsReadMessage) != 0)
        QV_DEBUG_OUT("Avatar picture, PNG: %s\n", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp png, png_const_charp message)
{
    SPngRead& read = *static_cast<SPngRead*>(png_get_error_ptr(png));
    if (read.Warnings++ < kToldWarnings)
        QV_DEBUG_OUT("Avatar picture, PNG warning: %s\n", message);
}

void pngRead(png_structp png, png_bytep out, size_t count)
{
    const SPngRead& read = *static_cast<const SPngRead*>(png_get_io_ptr(png));
    viz::video::endPngReadingAfterRows(png, read.Info);
    while (count > 0) {
        const uint8_t* piece = nullptr;
        const size_t n = read.Bytes->take(piece, count);
        if (n == 0)
            png_error(png, "cut short");
        std::memcpy(out, piece, n);
        out += n;
        count -= n;
    }
}

E_PICTURE_REFUSAL decodePng(png_structp png, SPngRead& read, int side, viz::video::IImage*& picture)
{
    png_infop info = read.Info;
    PictureBytes& bytes = *read.Bytes;
    png_uint_32 width = 0, height = 0;
    int passes = 1;
    if (!guarded(png_jmpbuf(png), [&] {
            png_set_read_fn(png, &read, pngRead);
            viz::video::readPngDataInSmallPieces(png);
            // The sides are judged below, so that a picture too large is
            // told as such.
            png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
            // Only the pixels count: every chunk but the header, palette,
            // transparency and data (text, colour profiles, unknown ones) is
            // passed over unread, never inflated nor kept.
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
            // What libpng still allocates for a chunk stays small.
            png_set_chunk_malloc_max(png, 4 << 20);
            png_read_info(png, info);
            width = png_get_image_width(png, info);
            height = png_get_image_height(png, info);
        }))
        return bytes.failed() ? EPR_UNREADABLE : EPR_NOT_A_PICTURE;
    if (width > AvatarReader::kMaxSide || height > AvatarReader::kMaxSide ||
        uint64_t(width) * height > AvatarReader::kMaxPixels)
        return EPR_TOO_LARGE;

    // Every kind of PNG as 8-bit RGBA.
    if (!guarded(png_jmpbuf(png), [&] {
            png_set_expand(png);
            png_set_scale_16(png);
            png_set_gray_to_rgb(png);
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
            passes = png_set_interlace_handling(png);
            png_read_update_info(png, info);
        }))
        return EPR_NOT_A_PICTURE;
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        return EPR_NOT_A_PICTURE;

    std::vector<uint8_t> row(size_t(width) * 4);
    AvatarCells cells(int(width), int(height), 1, side);
    // The reading ends within the last row, that row read.
    const auto readRow = [&] {
        return guarded(png_jmpbuf(png), [&] { png_read_row(png, row.data(), nullptr); }) ||
               viz::video::pngRowsRead(png, info);
    };
    // An interlaced picture comes in seven passes over every row, each pass
    // filling its own columns of its own rows, so no pass needs the others.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            if (bytes.stopped() || !readRow())
                return bytes.failed() ? EPR_UNREADABLE : EPR_NOT_A_PICTURE;
            if (passes == 1)
                cells.addRow(int(y), row.data());
            else if (PNG_ROW_IN_INTERLACE_PASS(y, pass))
                cells.addRow(int(y), row.data(), int(PNG_PASS_START_COL(pass)),
                             int(PNG_PASS_COL_OFFSET(pass)));
        }
    }
    picture = cells.image();
    return picture ? EPR_NONE : EPR_NOT_A_PICTURE;
}

E_PICTURE_REFUSAL readPng(PictureBytes& bytes, int side, viz::video::IImage*& picture)
{
    SPngRead read{&bytes, nullptr, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, pngError, pngWarning);
    read.Info = png ? png_create_info_struct(png) : nullptr;
    const E_PICTURE_REFUSAL refusal =
        read.Info ? decodePng(png, read, side, picture) : EPR_TOO_LARGE;
    png_destroy_read_struct(png ? &png : nullptr, read.Info ? &read.Info : nullptr, nullptr);
    if (read.Warnings > kToldWarnings)
        QV_DEBUG_OUT("Avatar picture, PNG: %ld warnings in all\n", read.Warnings);
    return refusal;
}

E_PICTURE_REFUSAL readPicture(PictureBytes& bytes, int side, viz::video::IImage*& picture)
{
    static const uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t* first = nullptr;
    const size_t n = bytes.peek(first, sizeof(kPng));
    if (n >= sizeof(kJpeg) && std::memcmp(first, kJpeg, sizeof(kJpeg)) == 0)
        return readJpeg(bytes, side, picture);
    if (n == sizeof(kPng) && std::memcmp(first, kPng, sizeof(kPng)) == 0)
        return readPng(bytes, side, picture);
    return bytes.failed() ? EPR_UNREADABLE : EPR_NOT_A_PICTURE;
}

//! A TIFF block of either byte order that knows its end.
struct STiff
{
    const uint8_t* Data;
    size_t Size;
    bool BigEndian;

    bool u16At(uint64_t at, uint16_t& value) const
    {
        if (at > Size || Size - at < 2)
            return false;
        const uint8_t* p = Data + at;
        value = uint16_t(BigEndian ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
        return true;
    }
    bool u32At(uint64_t at, uint32_t& value) const
    {
        uint16_t a = 0, b = 0;
        if (!u16At(at, a) || !u16At(at + 2, b))
            return false;
        value = BigEndian ? uint32_t(a) << 16 | b : uint32_t(b) << 16 | a;
        return true;
    }
};

} // namespace

viz::video::IImage* AvatarReader::readFile(const char* path, int side, E_PICTURE_REFUSAL& refusal,
                                           const std::atomic<bool>* stop)
{
    refusal = EPR_UNREADABLE;
    if (!path || !path[0])
        return nullptr;
    // Not blocking: a named pipe among the pictures must not hold the game.
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) {
        QV_DEBUG_OUT("Avatar picture: cannot open %s\n", path);
        return nullptr;
    }
    PictureBytes bytes(file, stop);
    struct stat status;
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        QV_DEBUG_OUT("Avatar picture: %s is no file\n", path);
        return nullptr;
    }
    if (uint64_t(status.st_size) > kMaxFileBytes) {
        refusal = EPR_TOO_LARGE;
        return nullptr;
    }
    viz::video::IImage* picture = nullptr;
    refusal = readPicture(bytes, side, picture);
    return picture;
}

viz::video::IImage* AvatarReader::readMemory(const void* data, size_t size, int side,
                                             E_PICTURE_REFUSAL& refusal,
                                             const std::atomic<bool>* stop)
{
    PictureBytes bytes(static_cast<const uint8_t*>(data), size, stop);
    viz::video::IImage* picture = nullptr;
    refusal = size > kMaxFileBytes ? EPR_TOO_LARGE : readPicture(bytes, side, picture);
    return picture;
}

int AvatarReader::exifOrientation(const uint8_t* payload, size_t size)
{
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!payload || size < sizeof(kExif) || std::memcmp(payload, kExif, sizeof(kExif)) != 0)
        return 1;
    STiff tiff{payload + sizeof(kExif), size - sizeof(kExif), false};
    if (tiff.Size < 8 || tiff.Data[0] != tiff.Data[1] ||
        (tiff.Data[0] != 'I' && tiff.Data[0] != 'M'))
        return 1;
    tiff.BigEndian = tiff.Data[0] == 'M';
    uint16_t magic = 0, entries = 0;
    uint32_t ifd = 0;
    if (!tiff.u16At(2, magic) || magic != 42 || !tiff.u32At(4, ifd) || !tiff.u16At(ifd, entries))
        return 1;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t entry = uint64_t(ifd) + 2 + uint64_t(i) * 12;
        uint16_t tag = 0, type = 0, value = 0;
        uint32_t count = 0;
        if (!tiff.u16At(entry, tag) || !tiff.u16At(entry + 2, type) ||
            !tiff.u32At(entry + 4, count) || !tiff.u16At(entry + 8, value))
            return 1;
        // A SHORT's value sits first in the entry's four value bytes.
        if (tag == 0x0112)
            return type == 3 && count >= 1 && value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}
