#pragma once

#include "engine/core/vizString.h"

namespace viz
{
namespace io
{
class IReadFile;
}

namespace collada
{

class CResFile;
class SCollada;

//! The load-time completion of a file's animation records.
class CAnimationLoader
{
public:
    //! Once per file: the source indices of every sampler (of the animation
    //! library and of the animated images' first samplers) become source
    //! offsets, 0 for none or an index outside the image. Records that
    //! cannot be evaluated are logged.
    static void completeRecords(const SCollada& root, const c8* path);
    //! Finds the texture of every frame of every animated image; they are
    //! held beside the file's image.
    static void findFrameTextures(CResFile* file, const core::stringc& folder,
                                  io::IReadFile* readFile);
};

} // namespace collada
} // namespace viz
