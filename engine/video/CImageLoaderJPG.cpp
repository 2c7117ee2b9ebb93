/*
 * Decodes JPEG data through libjpeg into R8G8B8 images, reading the file piece by piece as the
 * decoder asks for bytes. loadImage runs decode, which sets the return point for errors, reads the
 * header, checks the size and fills one pixel buffer; readImageSize stops after the header. Both
 * keep their state in an SJpegLoad on the heap, because an error jumps out of the libjpeg calls
 * and the outer function must still know what to release. The file itself stays the caller's.
 */
#include "engine/video/CImageLoaderJPG.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/video/CImage.h"
#include "engine/video/JpegError.h"
#include "engine/video/JpegLimits.h"

namespace viz
{
namespace video
{

namespace
{

// The file passes through a buffer of this size: what the decoder skips
// (segments it does not use) is never held.
const u32 SourcePiece = 16 * 1024;

struct SJpegSource
{
    jpeg_source_mgr Manager; // first: the callbacks find the rest from it
    io::IReadFile* File = nullptr;
    JOCTET Buffer[SourcePiece];
};

SJpegSource& sourceOf(j_decompress_ptr cinfo)
{
    return *reinterpret_cast<SJpegSource*>(cinfo->src);
}

// Nothing to do: readHeader leaves the buffer empty, so the first demand for data calls
// fill_input_buffer.
void init_source(j_decompress_ptr)
{}

// Past the file's end the decoder is fed an end-of-image marker, so a
// truncated file ends cleanly instead of reading on.
boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    static const JOCTET EndOfImage[2] = {0xFF, JPEG_EOI};
    SJpegSource& source = sourceOf(cinfo);
    const s32 got = source.File->read(source.Buffer, SourcePiece);
    // A failed read is treated like the end of the file.
    if (got <= 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source.Manager.next_input_byte = EndOfImage;
        source.Manager.bytes_in_buffer = 2;
        return TRUE;
    }
    source.Manager.next_input_byte = source.Buffer;
    source.Manager.bytes_in_buffer = static_cast<size_t>(got);
    // FALSE would ask libjpeg to suspend, which the row loop in decode takes as an error.
    return TRUE;
}

// Skips within the buffer if it holds enough, otherwise drops it and seeks over the remainder.
// With 1000 bytes held and 5000 to skip, the file moves on by 4000.
void skip_input_data(j_decompress_ptr cinfo, long count)
{
    SJpegSource& source = sourceOf(cinfo);
    jpeg_source_mgr* src = &source.Manager;
    if (count <= 0)
        return;
    if (static_cast<size_t>(count) <= src->bytes_in_buffer) {
        src->next_input_byte += count;
        src->bytes_in_buffer -= static_cast<size_t>(count);
        return;
    }
    count -= static_cast<long>(src->bytes_in_buffer);
    // An empty buffer makes the decoder call fill_input_buffer, which reads on from the new file
    // position.
    src->bytes_in_buffer = 0;
    // Not past the end, which not every file can seek to.
    const long left = static_cast<long>(source.File->getSize()) - source.File->getPos();
    source.File->seek(static_cast<s32>(count < left ? count : left > 0 ? left : 0), true);
}

void term_source(j_decompress_ptr)
{}

// Locals changed after setjmp may lose their values in a jump; these fields keep theirs, so the
// cleanup can rely on them.
struct SJpegLoad
{
    jpeg_decompress_struct Info;
    SJpegError Error;
    SJpegLimits Limits;
    SJpegSource Source;
    bool Created = false;
    u8* Pixels = nullptr;
    u8** Rows = nullptr;
};

// Creates the decompressor over the file and reads the header; libjpeg's
// errors jump to the caller's return point.
void readHeader(io::IReadFile* file, SJpegLoad& load)
{
    jpeg_decompress_struct& cinfo = load.Info;
    // Clears the struct but keeps err, so the caller must set err before this and src can only be
    // set after it.
    jpeg_create_decompress(&cinfo);
    // Set only once creation has returned, so the callers never destroy a decompressor that was
    // not set up.
    load.Created = true;
    initJpegLimits(load.Limits, cinfo);

    jpeg_source_mgr& source = load.Source.Manager;
    load.Source.File = file;
    source.next_input_byte = nullptr;
    source.bytes_in_buffer = 0;
    source.init_source = init_source;
    source.fill_input_buffer = fill_input_buffer;
    source.skip_input_data = skip_input_data;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = term_source;
    cinfo.src = &source;
    // TRUE makes a stream with tables but no image an error.
    jpeg_read_header(&cinfo, TRUE);
}

// Decodes into load.Pixels; false after a libjpeg error or a refused size.
bool decode(io::IReadFile* file, SJpegLoad& load, s32& width, s32& height)
{
    jpeg_decompress_struct& cinfo = load.Info;
    cinfo.err = initJpegError(load.Error);
    // Returns 0 when the point is set and another value when an error jumps back. The point is
    // valid only until decode returns.
    if (setjmp(load.Error.ReturnPoint))
        return false;

    readHeader(file, load);
    // Output settings belong between the header, which fills in defaults, and
    // jpeg_start_decompress, which applies them.
    cinfo.out_color_space = JCS_RGB;
    cinfo.out_color_components = 3;
    cinfo.do_fancy_upsampling = FALSE;
    // Checked before jpeg_start_decompress, which allocates working memory according to the size.
    if (!isLoadableImageSize(cinfo.image_width, cinfo.image_height, 3))
        ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, MaxLoadedImageSide);
    jpeg_start_decompress(&cinfo);
    // The output size is final only now, and the buffers below are computed from it.
    if (cinfo.output_components != 3 ||
        !isLoadableImageSize(cinfo.output_width, cinfo.output_height, 3))
        ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, MaxLoadedImageSide);

    const size_t rowSize = static_cast<size_t>(cinfo.output_width) * 3;
    const size_t rows = cinfo.output_height;
    load.Pixels = new (EMH_DEFAULT) u8[rowSize * rows]();
    load.Rows = new (EMH_DEFAULT) u8*[rows];
    if (!load.Pixels || !load.Rows)
        ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
    for (size_t i = 0; i < rows; ++i)
        load.Rows[i] = load.Pixels + i * rowSize;

    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION read = jpeg_read_scanlines(&cinfo, &load.Rows[cinfo.output_scanline],
                                                    cinfo.output_height - cinfo.output_scanline);
        // No rows means no progress; without this exit the loop would never end.
        if (read == 0)
            ERREXIT(&cinfo, JERR_INPUT_EMPTY);
    }
    // Cleared as well as freed: jpeg_finish_decompress can still jump, and loadImage deletes
    // whatever Rows holds.
    delete[] load.Rows;
    load.Rows = nullptr;
    jpeg_finish_decompress(&cinfo);
    width = static_cast<s32>(cinfo.output_width);
    height = static_cast<s32>(cinfo.output_height);
    return true;
}

} // namespace

bool CImageLoaderJPG::isALoadableFileExtension(const c8* fileName)
{
    return fileName && (std::strstr(fileName, ".jpg") || std::strstr(fileName, ".JPG"));
}

bool CImageLoaderJPG::isALoadableFileFormat(io::IReadFile* file)
{
    // Start marker (2 bytes), segment marker (2) and segment length (2) come before the identifier
    // at offset 6. loadImage does not ask for this identifier.
    u8 head[10];
    if (!file || file->read(head, sizeof(head)) != sizeof(head))
        return false;
    return std::memcmp(head + 6, "JFIF", 4) == 0 || std::memcmp(head + 6, "FIFJ", 4) == 0;
}

bool CImageLoaderJPG::readImageSize(io::IReadFile* file, core::dimension2d<u32>& size)
{
    if (!file)
        return false;
    SJpegLoad* load = new (EMH_DEFAULT) SJpegLoad();
    if (!load)
        return false;
    load->Info.err = initJpegError(load->Error);
    bool ok = false;
    // ok changes only after readHeader has returned, when no jump can follow, so its value holds
    // below.
    if (!setjmp(load->Error.ReturnPoint)) {
        readHeader(file, *load);
        size.Width = load->Info.image_width;
        size.Height = load->Info.image_height;
        ok = size.Width > 0 && size.Height > 0;
    }
    if (load->Created)
        jpeg_destroy_decompress(&load->Info);
    delete load;
    return ok;
}

IImage* CImageLoaderJPG::loadImage(io::IReadFile* file)
{
    if (!file || file->getSize() <= 0)
        return nullptr;
    SJpegLoad* load = new (EMH_DEFAULT) SJpegLoad();
    if (!load)
        return nullptr;
    s32 width = 0, height = 0;
    const bool ok = decode(file, *load, width, height);
    if (load->Created)
        jpeg_destroy_decompress(&load->Info);
    delete[] load->Rows;
    // Taken out before load goes, since the pixels outlive it on success.
    u8* pixels = load->Pixels;
    delete load;
    if (!ok) {
        delete[] pixels;
        return nullptr;
    }
    // The decoded rows become the image's own pixels, without a copy.
    IImage* image = new (EMH_DEFAULT)
        CImage(ECF_R8G8B8, core::dimension2d<s32>(width, height), pixels, true, true);
    if (!image)
        delete[] pixels;
    return image;
}

IImageLoader* createImageLoaderJPG()
{
    return new (EMH_DEFAULT) CImageLoaderJPG();
}

} // namespace video
} // namespace viz
