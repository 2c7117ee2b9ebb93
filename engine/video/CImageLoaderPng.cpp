/*
 * Decodes PNG files through libpng into an image of three or four bytes per pixel. loadImage
 * checks the signature, creates the libpng structs and calls decode, which asks for the
 * transformations that bring every colour type to 8-bit RGB or RGBA and then reads straight into
 * the locked image. libpng errors jump back into decode, so what must be released is kept in an
 * SPngLoad owned by loadImage, which cleans up on success and failure alike. readImageSize parses
 * the first 24 bytes itself.
 */
#include "engine/video/CImageLoaderPng.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/os.h"
#include "engine/video/CImage.h"
#include "engine/video/PngError.h"
#include "engine/video/PngRows.h"

namespace viz
{
namespace video
{

namespace
{

// Everything a load owns, outside the frame that sets the jump point.
struct SPngLoad
{
    // Borrowed from the caller and never released here.
    io::IReadFile* File = nullptr;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    CImage* Image = nullptr;
    // Null until the image exists and is locked; decode's return point uses this to tell an early
    // error from one during or after the rows.
    png_bytep* Rows = nullptr;
};

// libpng takes a normal return as the full length delivered, so a short read has to end in
// png_error, which jumps to the return point in decode.
void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
    const SPngLoad& load = *static_cast<const SPngLoad*>(png_get_io_ptr(png));
    endPngReadingAfterRows(png, load.Info);
    const s32 got = load.File->read(data, static_cast<u32>(length));
    if (got < 0 || static_cast<png_size_t>(got) != length)
        png_error(png, "Read Error");
}

// Decodes into load.Image; false after a libpng error or a failed allocation.
bool decode(io::IReadFile* file, SPngLoad& load)
{
    // The reading ends at the last row, the image whole.
    if (setjmp(png_jmpbuf(load.Png)))
        return load.Rows && pngRowsRead(load.Png, load.Info);

    load.File = file;
    png_set_read_fn(load.Png, &load, user_read_data_fcn);
    readPngDataInSmallPieces(load.Png);
    // Limits checked by libpng before it allocates anything for the rows.
    png_set_user_limits(load.Png, MaxLoadedImageSide, MaxLoadedImageSide);
    // Only the pixels count: every chunk but the header, palette,
    // transparency and data (text, colour profiles, unknown ones) is passed
    // over unread, never inflated nor kept.
    png_set_keep_unknown_chunks(load.Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // loadImage has already consumed the 8 signature bytes; without this libpng would look for
    // them where the header chunk starts.
    png_set_sig_bytes(load.Png, 8);
    png_read_info(load.Png, load.Info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(load.Png, load.Info, &width, &height, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);

    // Palette images become RGB, so that one layout check below serves all colour types.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(load.Png);
    // Grey samples are scaled to the full range, so a 1-bit 1 becomes 255. Palette indices are
    // only unpacked to a byte each, since scaling would make them point to other entries.
    if (bitDepth < 8) {
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_expand_gray_1_2_4_to_8(load.Png);
        else
            png_set_packing(load.Png);
    }
    // Palette entries or a single colour marked transparent become a full alpha channel.
    const bool hasTRNS = png_get_valid(load.Png, load.Info, PNG_INFO_tRNS) != 0;
    if (hasTRNS)
        png_set_tRNS_to_alpha(load.Png);
    // Keeps the high byte of each sample: 0x12FF becomes 0x12.
    if (bitDepth == 16)
        png_set_strip_16(load.Png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(load.Png);
    // libpng takes no transformation after the update, so the byte order of
    // images that end with alpha is chosen now: blue, green, red, alpha.
    const bool alpha = hasTRNS || (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (alpha)
        png_set_bgr(load.Png);
    // Lets png_read_image put interlaced images together over several passes into the same rows.
    png_set_interlace_handling(load.Png);

    // Applies the requests above to the info struct, so the second png_get_IHDR gives the layout
    // of the output: a palette image with transparency now reports RGB with alpha.
    png_read_update_info(load.Png, load.Info);
    png_get_IHDR(load.Png, load.Info, &width, &height, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);
    const ECOLOR_FORMAT format = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? ECF_A8R8G8B8 : ECF_R8G8B8;
    const u32 bytesPerPixel = getBytesPerPixelFromFormat(format);
    // libpng writes whole rows into the image, so its row length must match: 100 pixels with alpha
    // need exactly 400 bytes.
    if (!isLoadableImageSize(width, height, bytesPerPixel) ||
        png_get_rowbytes(load.Png, load.Info) != static_cast<size_t>(width) * bytesPerPixel)
        png_error(load.Png, "Image size or layout not supported");

    // Stored in load at once, so that loadImage can unlock and drop it if anything later fails.
    load.Image = new (EMH_DEFAULT)
        CImage(format, core::dimension2d<s32>(static_cast<s32>(width), static_cast<s32>(height)));
    u8* data = load.Image ? static_cast<u8*>(load.Image->lock()) : nullptr;
    if (!data) {
        os::Printer::log("LOAD PNG: Internal PNG create image struct failure\n",
                         file->getFileName(), ELL_ERROR);
        return false;
    }
    load.Rows = new (EMH_DEFAULT) png_bytep[height];
    if (!load.Rows) {
        os::Printer::log("LOAD PNG: Internal PNG create row pointers failure\n",
                         file->getFileName(), ELL_ERROR);
        return false;
    }
    // Rows are spaced by the image's own pitch, which need not equal width times bytes per pixel.
    const size_t pitch = load.Image->getPitch();
    for (size_t i = 0; i < height; ++i)
        load.Rows[i] = data + i * pitch;

    png_read_image(load.Png, load.Rows);
    // An error in what follows the pixels comes back to the return point, where it still counts as
    // success if all rows were read.
    png_read_end(load.Png, nullptr);
    return true;
}

} // namespace

bool CImageLoaderPng::isALoadableFileExtension(const c8* fileName)
{
    // Only the text after the last dot counts, in all upper or all lower case: "a.png.bak" and
    // "a.Png" are refused.
    const c8* ext = fileName ? std::strrchr(fileName, '.') : nullptr;
    return ext && (std::strcmp(ext, ".PNG") == 0 || std::strcmp(ext, ".png") == 0);
}

bool CImageLoaderPng::isALoadableFileFormat(io::IReadFile* file)
{
    // Moves the file on by 8 bytes. loadImage reads the signature again, so the file must be set
    // back before it is called.
    png_byte signature[8];
    return file && file->read(signature, 8) == 8 && png_sig_cmp(signature, 0, 8) == 0;
}

bool CImageLoaderPng::readImageSize(io::IReadFile* file, core::dimension2d<u32>& size)
{
    // The signature, then the header chunk: its length (13), its name, the
    // width and the height, big-endian.
    u8 head[24];
    if (!file || file->read(head, sizeof(head)) != sizeof(head) || png_sig_cmp(head, 0, 8) != 0 ||
        png_get_uint_32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    // The bytes 00 00 01 00 give 256. Only zero sides are refused here; the loader's size limits
    // are not applied.
    size.Width = png_get_uint_32(head + 16);
    size.Height = png_get_uint_32(head + 20);
    return size.Width > 0 && size.Height > 0;
}

IImage* CImageLoaderPng::loadImage(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    png_byte signature[8];
    if (file->read(signature, 8) != 8) {
        os::Printer::log("LOAD PNG: can't read file\n", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    if (png_sig_cmp(signature, 0, 8) != 0) {
        os::Printer::log("LOAD PNG: not really a png\n", file->getFileName(), ELL_ERROR);
        return nullptr;
    }

    SPngLoad load;
    load.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_cpexcept_error, nullptr);
    if (!load.Png) {
        os::Printer::log("LOAD PNG: Internal PNG create read struct failure\n", file->getFileName(),
                         ELL_ERROR);
        return nullptr;
    }
    load.Info = png_create_info_struct(load.Png);
    if (!load.Info) {
        os::Printer::log("LOAD PNG: Internal PNG create info struct failure\n", file->getFileName(),
                         ELL_ERROR);
        // Only the read struct exists at this point.
        png_destroy_read_struct(&load.Png, nullptr, nullptr);
        return nullptr;
    }

    const bool ok = decode(file, load);
    delete[] load.Rows;
    png_destroy_read_struct(&load.Png, &load.Info, nullptr);
    // Matches the lock taken in decode, and comes before the drop of a failed image.
    if (load.Image)
        load.Image->unlock();
    // An image may exist although decoding failed; a partly filled one is never handed out.
    if (!ok && load.Image) {
        load.Image->drop();
        load.Image = nullptr;
    }
    return load.Image;
}

IImageLoader* createImageLoaderPNG()
{
    return new (EMH_DEFAULT) CImageLoaderPng();
}

} // namespace video
} // namespace viz
