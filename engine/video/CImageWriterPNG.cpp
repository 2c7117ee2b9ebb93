/*
 * Encodes an image as PNG through libpng. writeImage checks its arguments and the colour format,
 * creates the libpng structures and passes them to encode, which converts the rows into one packed
 * buffer and lets libpng push the result through user_write_data_fcn into the engine file. A jump
 * out of libpng lands at the setjmp in encode, so the buffers are kept in an SPngWrite owned by
 * writeImage, which frees them after success and failure alike.
 */
#include "engine/video/CImageWriterPNG.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/os.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/PngError.h"
#include "engine/video/imageWriterUtil.h"

namespace viz
{
namespace video
{

namespace
{

void user_write_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
    io::IWriteFile* file = static_cast<io::IWriteFile*>(png_get_io_ptr(png));
    const s32 written = file->write(data, static_cast<u32>(length));
    // A short write counts as failure too: 8000 bytes taken of 8192 raise the error. png_error
    // does not return, so libpng does not carry on after lost output.
    if (written < 0 || static_cast<png_size_t>(written) != length)
        png_error(png, "Write Error");
}

// Engine files need no flushing; without this libpng would flush the output
// pointer as a C stream.
void user_flush_data_fcn(png_structp)
{}

// Keeps what encode acquires in the frame of writeImage. Locals of encode changed after setjmp
// could be indeterminate after a longjmp, while these members stay readable, and null marks what
// was not reached.
struct SPngWrite
{
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    u8* Pixels = nullptr;
    png_bytep* Rows = nullptr;
};

bool encode(io::IWriteFile* file, IImage* image, SPngWrite& write)
{
    // Armed before the encoding calls below, because an error in them needs a live frame to jump
    // back to.
    if (setjmp(png_jmpbuf(write.Png)))
        return false;

    png_set_write_fn(write.Png, file, user_write_data_fcn, user_flush_data_fcn);

    const ECOLOR_FORMAT format = image->getColorFormat();
    const bool alpha = format == ECF_A1R5G5B5 || format == ECF_A8R8G8B8;
    const core::dimension2d<s32>& size = image->getDimension();
    // A negative size becomes 0, which png_set_IHDR rejects as an error; a plain cast would turn
    // -1 into 4294967295.
    const png_uint_32 width = size.Width > 0 ? static_cast<png_uint_32>(size.Width) : 0;
    const png_uint_32 height = size.Height > 0 ? static_cast<png_uint_32>(size.Height) : 0;
    png_set_IHDR(write.Png, write.Info, width, height, 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    // Rows are packed without padding: 5 pixels take 20 bytes with alpha and 15 without.
    const size_t rowBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
    write.Pixels = new (EMH_DEFAULT) u8[rowBytes * height];
    if (!write.Pixels) {
        os::Printer::log("PNGWriter: Internal PNG create image failure\n", file->getFileName(),
                         ELL_ERROR);
        return false;
    }
    const u8* data = static_cast<const u8*>(image->lock());
    // unlock comes before png_error, because the jump would skip anything after it.
    if (!data) {
        image->unlock();
        png_error(write.Png, "Image has no pixels");
    }
    writer::RowConverter convert = nullptr;
    switch (format) {
    case ECF_A1R5G5B5:
        convert = CColorConverter::convert_A1R5G5B5toA8R8G8B8;
        break;
    case ECF_R5G6B5:
        convert = CColorConverter::convert_R5G6B5toR8G8B8;
        break;
    case ECF_R8G8B8:
        convert = CColorConverter::convert_R8G8B8toR8G8B8;
        break;
    default:
        convert = CColorConverter::convert_A8R8G8B8toA8R8G8B8;
        break;
    }
    // The image steps by its own pitch, which need not equal the packed row length.
    const size_t pitch = image->getPitch();
    for (size_t y = 0; y < height; ++y)
        convert(data + y * pitch, static_cast<s32>(width), write.Pixels + y * rowBytes);
    image->unlock();

    write.Rows = new (EMH_DEFAULT) png_bytep[height ? height : 1];
    if (!write.Rows) {
        os::Printer::log("PNGWriter: Internal PNG create row pointers failure\n",
                         file->getFileName(), ELL_ERROR);
        return false;
    }
    for (size_t y = 0; y < height; ++y)
        write.Rows[y] = write.Pixels + y * rowBytes;

    // A8R8G8B8 words are the bytes blue, green, red, alpha in memory.
    png_set_rows(write.Png, write.Info, write.Rows);
    png_write_png(write.Png, write.Info, alpha ? PNG_TRANSFORM_BGR : PNG_TRANSFORM_IDENTITY,
                  nullptr);
    return true;
}

} // namespace

bool CImageWriterPNG::isAWriteableFileExtension(const c8* fileName) const
{
    return fileName && (std::strstr(fileName, ".png") || std::strstr(fileName, ".PNG"));
}

bool CImageWriterPNG::writeImage(io::IWriteFile* file, IImage* image, u32 param) const
{
    if (!file || !image)
        return false;
    // The rows are converted from the four formats the colour types cover.
    const u32 format = image->getColorFormat();
    if (format > ECF_A8R8G8B8)
        return false;

    SPngWrite write;
    write.Png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_cpexcept_error, nullptr);
    if (!write.Png) {
        os::Printer::log("PNGWriter: Internal PNG create write struct failure\n",
                         file->getFileName(), ELL_ERROR);
        return false;
    }
    write.Info = png_create_info_struct(write.Png);
    if (!write.Info) {
        os::Printer::log("PNGWriter: Internal PNG create info struct failure\n",
                         file->getFileName(), ELL_ERROR);
        png_destroy_write_struct(&write.Png, nullptr);
        return false;
    }
    // The buffers are freed only once libpng is finished, as png_set_rows keeps the row pointers
    // and copies no pixels. Members still null are harmless to delete[].
    const bool ok = encode(file, image, write);
    png_destroy_write_struct(&write.Png, &write.Info);
    delete[] write.Rows;
    delete[] write.Pixels;
    return ok;
}

IImageWriter* createImageWriterPNG()
{
    return new (EMH_DEFAULT) CImageWriterPNG();
}

} // namespace video
} // namespace viz
