/*
 * Encodes images as JPEG through libjpeg and writes the result to the file in blocks. writeImage
 * chooses a converter to RGB rows and calls encode, which sets the error return point, installs
 * the destination callbacks and feeds libjpeg one converted row at a time. Errors from libjpeg or
 * from a short write jump back into encode. SJpegWrite records what is held at that moment, and
 * writeImage releases it on every path.
 */
#include "engine/video/CImageWriterJPG.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/JpegError.h"
#include "engine/video/imageWriterUtil.h"

namespace viz
{
namespace video
{

namespace
{

const size_t OutputBufferSize = 4096;

// Pub must stay the first member, as the callbacks cast cinfo->dest back to the whole struct.
struct SJpegDestination
{
    jpeg_destination_mgr Pub;
    io::IWriteFile* File;
    JOCTET Buffer[OutputBufferSize];
};

void jpeg_init_destination(j_compress_ptr cinfo)
{
    SJpegDestination* dest = reinterpret_cast<SJpegDestination*>(cinfo->dest);
    dest->Pub.next_output_byte = dest->Buffer;
    dest->Pub.free_in_buffer = OutputBufferSize;
}

// Called when the buffer is full, so all of it is written, whatever free_in_buffer says.
boolean jpeg_empty_output_buffer(j_compress_ptr cinfo)
{
    SJpegDestination* dest = reinterpret_cast<SJpegDestination*>(cinfo->dest);
    if (dest->File->write(dest->Buffer, OutputBufferSize) != static_cast<s32>(OutputBufferSize))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->Pub.next_output_byte = dest->Buffer;
    dest->Pub.free_in_buffer = OutputBufferSize;
    // FALSE would tell libjpeg to suspend instead of going on.
    return TRUE;
}

// Called by jpeg_finish_compress to write what is left: with 1000 bytes free, 3096 go out. An
// encoding that fails earlier never gets here.
void jpeg_term_destination(j_compress_ptr cinfo)
{
    SJpegDestination* dest = reinterpret_cast<SJpegDestination*>(cinfo->dest);
    const size_t held = OutputBufferSize - dest->Pub.free_in_buffer;
    if (dest->File->write(dest->Buffer, static_cast<u32>(held)) != static_cast<s32>(held))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Kept outside encode's frame so that changes made after setjmp survive a jump.
struct SJpegWrite
{
    jpeg_compress_struct Info;
    SJpegError Error;
    bool Created = false;
    u8* Row = nullptr;
    // Set only while the image is locked.
    IImage* Locked = nullptr;
};

bool encode(io::IWriteFile* file, IImage* image, u32 quality, writer::RowConverter convert,
            SJpegWrite& write)
{
    jpeg_compress_struct& cinfo = write.Info;
    cinfo.err = initJpegError(write.Error);
    if (setjmp(write.Error.ReturnPoint))
        return false;

    jpeg_create_compress(&cinfo);
    write.Created = true;

    // Memory from the permanent pool goes with jpeg_destroy_compress, so it is never deleted here.
    // No constructor runs, so the fields must be assigned.
    SJpegDestination* dest = static_cast<SJpegDestination*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(SJpegDestination)));
    dest->Pub.init_destination = jpeg_init_destination;
    dest->Pub.empty_output_buffer = jpeg_empty_output_buffer;
    dest->Pub.term_destination = jpeg_term_destination;
    dest->File = file;
    cinfo.dest = &dest->Pub;

    const core::dimension2d<s32>& size = image->getDimension();
    // Negative sides become 0, and libjpeg raises an error for an empty image.
    cinfo.image_width = size.Width > 0 ? static_cast<JDIMENSION>(size.Width) : 0;
    cinfo.image_height = size.Height > 0 ? static_cast<JDIMENSION>(size.Height) : 0;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set before it, and resets the quality, which is therefore set
    // afterwards.
    jpeg_set_defaults(&cinfo);
    // Quality reaches libjpeg as an int; it keeps the value within 1 to 100.
    const int q = quality == 0 ? 75 : (quality > 100 ? 100 : static_cast<int>(quality));
    // A quality of 0 becomes 75 and 250 becomes 100. TRUE keeps the quantization values within the
    // 8 bits baseline JPEG allows.
    jpeg_set_quality(&cinfo, q, TRUE);
    jpeg_start_compress(&cinfo, TRUE);

    write.Row = new (EMH_DEFAULT) u8[static_cast<size_t>(cinfo.image_width) * 3 + 1];
    if (!write.Row)
        return false;
    const u8* data = static_cast<const u8*>(image->lock());
    // Recorded before data is checked, so the error exit below still leads to an unlock.
    write.Locked = image;
    if (!data)
        ERREXIT(&cinfo, JERR_BUFFER_SIZE);
    const size_t pitch = image->getPitch();
    // jpeg_write_scanlines advances next_scanline, which ends the loop and selects the source row.
    while (cinfo.next_scanline < cinfo.image_height) {
        convert(data + cinfo.next_scanline * pitch, static_cast<s32>(cinfo.image_width), write.Row);
        JSAMPROW row = write.Row;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    image->unlock();
    // jpeg_finish_compress can still fail while writing; without this, writeImage would unlock the
    // image a second time.
    write.Locked = nullptr;
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

// Compares the text from the last dot on, in all upper or all lower case only.
bool CImageWriterJPG::isAWriteableFileExtension(const c8* fileName) const
{
    const c8* ext = fileName ? std::strrchr(fileName, '.') : nullptr;
    return ext && (std::strcmp(ext, ".jpg") == 0 || std::strcmp(ext, ".jpeg") == 0 ||
                   std::strcmp(ext, ".JPG") == 0 || std::strcmp(ext, ".JPEG") == 0);
}

bool CImageWriterJPG::writeImage(io::IWriteFile* file, IImage* image, u32 quality) const
{
    if (!file || !image)
        return false;
    // The converters must deliver red, green, blue, matching the JCS_RGB set in encode.
    writer::RowConverter convert = nullptr;
    switch (image->getColorFormat()) {
    case ECF_A1R5G5B5:
        convert = CColorConverter::convert_A1R5G5B5toB8G8R8;
        break;
    case ECF_R5G6B5:
        convert = CColorConverter::convert_R5G6B5toR8G8B8;
        break;
    case ECF_R8G8B8:
        convert = CColorConverter::convert_R8G8B8toR8G8B8;
        break;
    case ECF_A8R8G8B8:
        convert = CColorConverter::convert_A8R8G8B8toR8G8B8;
        break;
    default:
        return false;
    }

    SJpegWrite* write = new (EMH_DEFAULT) SJpegWrite();
    if (!write)
        return false;
    const bool ok = encode(file, image, quality, convert, *write);
    if (write->Locked)
        write->Locked->unlock();
    // Must come before write is deleted, since Info and the error handler it uses are part of it.
    if (write->Created)
        jpeg_destroy_compress(&write->Info);
    delete[] write->Row;
    delete write;
    return ok;
}

IImageWriter* createImageWriterJPG()
{
    return new (EMH_DEFAULT) CImageWriterJPG();
}

} // namespace video
} // namespace viz
