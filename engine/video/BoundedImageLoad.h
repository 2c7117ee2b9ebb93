#pragma once

#include "engine/video/IImageLoader.h"

namespace viz
{
namespace video
{

//! Loads the PNG or JPEG at the file's start with the loader unless its
//! header gives a side over maxSide: such a picture is refused before
//! anything of it is decoded. size is what the header gives, 0 x 0 when
//! none could be read (nothing is loaded then); null when refused or not
//! decoded.
IImage* loadImageWithin(IImageLoader* loader, io::IReadFile* file, u32 maxSide,
                        core::dimension2d<u32>& size);

} // namespace video
} // namespace viz
