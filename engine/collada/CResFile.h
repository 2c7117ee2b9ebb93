#pragma once

#include <vector>

#include "engine/IReferenceCounted.h"
#include "engine/collada/SCollada.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/res/File.h"

namespace viz
{
namespace io
{
class IReadFile;
}
namespace video
{
class ITexture;
}

namespace collada
{

//! One loaded ".bdae" file of the cache: its relocated image, its absolute
//! path, and beside the image the textures found for its images. The
//! creation reference belongs to the cache entry.
class CResFile : public IReferenceCounted
{
public:
    //! In place, a file held wholly in memory lends its bytes (and is held);
    //! otherwise the file is read into an image of the object's own.
    CResFile(const c8* path, io::IReadFile* file, bool inPlace);
    ~CResFile() override;

    const core::stringc& getPath() const { return Path; }
    res::File& getFile() { return Image; }
    //! True when the image loaded and relocated.
    bool isLoaded() const { return Image.isLoaded(); }
    //! The root record, null when the image has none.
    SCollada getRoot() const;

    //! The texture found at load for a still image of the image library.
    video::ITexture* getTexture(const SImage& image) const;
    //! Holds the texture for image i of the library, releasing the one before.
    void setTexture(s32 i, video::ITexture* texture);
    //! Releases every texture; with auto-unload on, a texture only the
    //! driver still holds leaves the driver too.
    void releaseTextures();

    //! The texture found at load for frame j of image i of the library
    //! (an animated image), or null.
    video::ITexture* getFrameTexture(s32 i, s32 j) const;
    //! Holds the texture for frame j of image i, releasing the one before.
    void setFrameTexture(s32 i, s32 j, video::ITexture* texture);

private:
    io::IReadFile* ReadFile;
    core::stringc Path;
    res::File Image;
    core::array<video::ITexture*> Textures;
    std::vector<std::vector<video::ITexture*>> FrameTextures;
};

} // namespace collada
} // namespace viz
