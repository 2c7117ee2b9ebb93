/*
 * Makes JPEGs for tests, ordinary ones through libjpeg and awkward ones by editing the finished
 * bytes. makePhoto compresses rows it asks for one at a time and can put an Exif segment from
 * exifPayload ahead of them. The with... functions walk the segments of a JPEG in memory and
 * return a changed copy, without decoding or compressing again. costlyPictures combines both kinds
 * with PNGs from the image builder into one list.
 */
#include "tests/support/PhotoBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace test
{

namespace
{

// Both bytes are computed first and only their order depends on big: 0x0112 becomes 01 12 when big
// and 12 01 when little.
void put16(Bytes& out, uint32_t v, bool big)
{
    const uint8_t hi = uint8_t(v >> 8), lo = uint8_t(v);
    out.push_back(big ? hi : lo);
    out.push_back(big ? lo : hi);
}

void put32(Bytes& out, uint32_t v, bool big)
{
    // The halves follow the same order as the bytes inside them, high half first when big, so the
    // four bytes come out in one consistent order.
    put16(out, big ? v >> 16 : v & 0xFFFF, big);
    put16(out, big ? v & 0xFFFF : v >> 16, big);
}

} // namespace

Bytes exifPayload(int orientation, bool bigEndian)
{
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    // Built apart from the "Exif" prefix because TIFF offsets count from the TIFF header, not from
    // the start of the payload.
    Bytes tiff;
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    put16(tiff, 42, bigEndian);
    put32(tiff, 8, bigEndian);
    // Two entries, then the next IFD's offset (none), then the make's text.
    put16(tiff, 2, bigEndian);
    const std::string make = "Phone";
    put16(tiff, 0x010F, bigEndian); // make: ASCII at an offset
    put16(tiff, 2, bigEndian);
    put32(tiff, uint32_t(make.size() + 1), bigEndian);
    // The text lies behind the 8-byte header, the entry count, two 12-byte entries and the
    // next-IFD offset: 8 + 2 + 24 + 4 = 38. Another entry would move it by 12.
    put32(tiff, 8 + 2 + 2 * 12 + 4, bigEndian);
    put16(tiff, 0x0112, bigEndian); // orientation: one SHORT in place
    put16(tiff, 3, bigEndian);
    put32(tiff, 1, bigEndian);
    put16(tiff, uint32_t(orientation), bigEndian);
    // A SHORT fills only the first two bytes of the entry's four-byte value field, in either byte
    // order; these zeros pad the rest.
    put16(tiff, 0, bigEndian);
    put32(tiff, 0, bigEndian);
    tiff.insert(tiff.end(), make.begin(), make.end());
    tiff.push_back(0);
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}

Bytes makePhoto(const SPhotoSpec& spec)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and replaces it as the data grow, so buffer and size are final
    // only after jpeg_finish_compress, and the memory is released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = spec.Width;
    cinfo.image_height = spec.Height;
    cinfo.input_components = spec.Components;
    cinfo.in_color_space = spec.Components == 1   ? JCS_GRAYSCALE
                           : spec.Components == 4 ? JCS_CMYK
                                                  : JCS_RGB;
    // Chooses its defaults by in_color_space, so that must be set before, and the settings below
    // must come after or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.Quality, TRUE);
    cinfo.write_JFIF_header = spec.Jfif ? TRUE : FALSE;
    if (spec.FullChroma)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    if (spec.Progressive)
        jpeg_simple_progression(&cinfo);
    // cinfo keeps only a pointer to these scans, so the vector has to live until compression has
    // finished.
    std::vector<jpeg_scan_info> scans;
    if (spec.ScanEachCoefficient) {
        // The DC values of all three components share one scan; AC scans of a progressive JPEG may
        // hold only one component. That makes 1 + 3 * 63 = 190 scans, each at full precision.
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int c = 0; c < 3; ++c)
            for (int k = 1; k < 64; ++k)
                scans.push_back({1, {c, 0, 0, 0}, k, k, 0, 0});
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers are allowed only between jpeg_start_compress and the first scanline. The JFIF
    // header is already out by then, so Exif comes second when both are asked for.
    if (spec.Orientation) {
        const Bytes exif = exifPayload(spec.Orientation, spec.BigEndianExif);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    }
    if (spec.FillerSegments > 0) {
        const std::string name = "http://ns.adobe.com/xap/1.0/";
        // A segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 = 65533 for
        // the payload.
        Bytes xmp(65533, ' ');
        std::copy(name.begin(), name.end(), xmp.begin());
        xmp[name.size()] = 0;
        for (int i = 0; i < spec.FillerSegments; ++i)
            jpeg_write_marker(&cinfo, JPEG_APP0 + 1, xmp.data(), unsigned(xmp.size()));
    }
    std::vector<uint8_t> row(size_t(spec.Width) * size_t(spec.Components));
    while (cinfo.next_scanline < cinfo.image_height) {
        // Without a Row function the samples stay zero. The one buffer serves every row, so a
        // function that skips bytes leaves those of the row before.
        if (spec.Row)
            spec.Row(cinfo.next_scanline, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes withFrameSize(Bytes jpeg, uint16_t width, uint16_t height)
{
    // Segments after the start of image: FF, the marker, a big-endian length.
    for (size_t at = 2; at + 9 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const uint8_t marker = jpeg[at + 1];
        // After the marker come two length bytes and the sample precision, so the height starts at
        // offset 5 and the width at 7. Only the header changes; the coded data keep their real
        // size.
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = uint8_t(height >> 8);
            jpeg[at + 6] = uint8_t(height);
            jpeg[at + 7] = uint8_t(width >> 8);
            jpeg[at + 8] = uint8_t(width);
            break;
        }
        at += 2 + size_t(jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return jpeg;
}

Bytes withLastScanRepeated(const Bytes& jpeg, int times)
{
    // Segments after the start of image, each FF, its marker and (but for
    // the end) a big-endian length; a scan's coded data follow its header
    // up to the next marker that is no restart.
    size_t lastScan = 0, end = 0;
    for (size_t at = 2; at + 2 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xD9) {
            end = at;
            break;
        }
        if (at + 4 > jpeg.size())
            break;
        size_t next = at + 2 + size_t(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (marker == 0xDA) {
            // Offset 0 is the start of image, so 0 can stand for "none found" here and in end.
            lastScan = at;
            // Inside coded data FF 00 is an escaped FF byte and D0 to D7 are restart markers;
            // neither ends the scan.
            while (next + 1 < jpeg.size() && !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 &&
                                               (jpeg[next + 1] < 0xD0 || jpeg[next + 1] > 0xD7)))
                ++next;
        }
        at = next;
    }
    if (!lastScan || !end) {
        std::fprintf(stderr, "withLastScanRepeated: no scan and end found\n");
        std::abort();
    }
    // The copied slice runs from the last scan's header to the end marker. Tables defined before
    // that header are not copied again, as they stay in force. With times 2 the scan is there
    // three times.
    Bytes out(jpeg.begin(), jpeg.begin() + long(end));
    out.reserve(jpeg.size() + size_t(times) * (end - lastScan));
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), jpeg.begin() + long(lastScan), jpeg.begin() + long(end));
    out.insert(out.end(), jpeg.begin() + long(end), jpeg.end());
    return out;
}

Bytes repeatedScansJpeg(uint32_t side, int repeats)
{
    SPhotoSpec spec;
    spec.Width = spec.Height = side;
    spec.Components = 1;
    spec.Progressive = true;
    spec.Jfif = true;
    // Samples of 128 become zero after JPEG's level shift, so all coefficients are zero and each
    // repeated scan stays small.
    spec.Row = [side](uint32_t, uint8_t* row) { std::fill(row, row + side, uint8_t(128)); };
    return withLastScanRepeated(makePhoto(spec), repeats);
}

// The input must hold at least its first segment's header. A first segment of length 16 puts the
// comments at offset 4 + 16 = 20.
Bytes withJunkComments(const Bytes& jpeg, size_t count)
{
    static const uint8_t kJunkComment[5] = {0x55, 0xFF, 0xFE, 0x00, 0x02};
    // After the start of image and the first segment, so that the file
    // still begins as a JPEG does.
    const size_t first = 4 + size_t(jpeg[4] << 8 | jpeg[5]);
    Bytes out(jpeg.begin(), jpeg.begin() + long(first));
    out.reserve(jpeg.size() + count * sizeof(kJunkComment));
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), kJunkComment, kJunkComment + sizeof(kJunkComment));
    out.insert(out.end(), jpeg.begin() + long(first), jpeg.end());
    return out;
}

std::vector<SCostlyPicture> costlyPictures(uint16_t side)
{
    // side must be below 65535, or the sum wraps to 0.
    const uint16_t over = uint16_t(side + 1);
    const std::string past = std::to_string(over);
    SPngSpec spec;
    spec.Width = spec.Height = 64;
    spec.Rows = gradientRgb(64, 64);
    const Bytes png = makePng(spec);
    const Bytes jpeg = makeJpeg(64, 64, gradientRgb(64, 64));
    // This picture really has all its rows, unlike the ones whose header is merely rewritten.
    SPngSpec tall;
    tall.Width = 1;
    tall.Height = over;
    tall.Rows = gradientRgb(1, over);
    return {
        {"a PNG claiming " + past + " x " + past, withPngSize(png, over, over), 0},
        {"a PNG claiming " + past + " x 8", withPngSize(png, over, 8), 0},
        {"a PNG of 1 x " + past, makePng(tall), 0},
        {"a JPEG claiming " + past + " x " + past, withFrameSize(jpeg, over, over), 0},
        {"a JPEG claiming 8 x " + past, withFrameSize(jpeg, 8, over), 0},
        {"a JPEG of 1024 x 1024 repeating its last scan 20000 times",
         repeatedScansJpeg(1024, 20000), 0},
        {"a PNG with 256 MiB past its rows", withDataPastRows(png, uint64_t(256) << 20), 64},
    };
}

std::function<void(uint32_t, uint8_t*)> halvesRows(uint32_t width, SRgb8 left, SRgb8 right)
{
    // Captures by value, so the function may outlive this call. An odd width gives the extra pixel
    // to the right: of 5 pixels, 2 are left and 3 right.
    return [width, left, right](uint32_t, uint8_t* row) {
        for (uint32_t x = 0; x < width; ++x, row += 3) {
            const SRgb8& c = x < width / 2 ? left : right;
            row[0] = c.R, row[1] = c.G, row[2] = c.B;
        }
    };
}

} // namespace test
