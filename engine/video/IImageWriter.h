#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/IImage.h"

namespace viz
{
namespace video
{

//! Stores images in one file format. Unlike the other engine interfaces it
//! derives from the reference-counted base as a plain base.
class IImageWriter : public IReferenceCounted
{
public:
    virtual ~IImageWriter() {}

    //! True when the file name asks for this writer's format.
    virtual bool isAWriteableFileExtension(const c8* fileName) const = 0;
    //! Writes the image into a new file at its start; neither grabs nor
    //! drops the file or the image.
    virtual bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const = 0;
};

//! The built-in writers, each with one reference for the caller.
IImageWriter* createImageWriterBMP();
IImageWriter* createImageWriterJPG();
IImageWriter* createImageWriterTGA();
IImageWriter* createImageWriterPSD();
IImageWriter* createImageWriterPCX();
IImageWriter* createImageWriterPNG();
IImageWriter* createImageWriterPPM();

} // namespace video
} // namespace viz
