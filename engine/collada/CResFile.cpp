/*
 * Ties the lifetime of a loaded image to the memory it lives in and to the textures found for it.
 * The constructor either borrows the block of a memory file or reads the file into storage of its
 * own, and the caller must check isLoaded afterwards, since no failure is reported here. Textures
 * are kept by their index in the image library, each slot holding one reference, and are released
 * before the image goes.
 */
#include "engine/collada/CResFile.h"

#include "engine/ViriroreDevice.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CResFileReader.h"
#include "engine/io/IReadFile.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace collada
{

CResFile::CResFile(const c8* path, io::IReadFile* file, bool inPlace)
    : ReadFile(nullptr), Path(path ? path : "")
{
    if (!file)
        return;
    s32 position = 0;
    if (inPlace && file->isAllInMemory() && file->getBuffer(&position) && file->getSize() > 0) {
        // The memory file's block was handed over writable; relocation marks
        // it so that loading it again changes nothing.
        ReadFile = file;
        // The image points into the file's block, so the file is held until the destructor has let
        // go of the image.
        ReadFile->grab();
        Image.setImage(static_cast<u8*>(const_cast<void*>(file->getBuffer())),
                       static_cast<u32>(file->getSize()));
        Image.Init();
        return;
    }
    CResFileReader reader(file);
    Image.Init(&reader);
}

CResFile::~CResFile()
{
    releaseTextures();
    // The image may live in the held file's memory: let it go first.
    Image.setImage(nullptr, 0);
    if (ReadFile)
        ReadFile->drop();
}

SCollada CResFile::getRoot() const
{
    return SCollada(Image.getImage(), Image.getSize(), Image.getRootOffset());
}

// The result is null for an image outside the library and for an index past the array, which grows
// only as far as setTexture was asked to go.
video::ITexture* CResFile::getTexture(const SImage& image) const
{
    const s32 i = getRoot().getImages().indexOf(image);
    return i >= 0 && static_cast<u32>(i) < Textures.size() ? Textures[static_cast<u32>(i)]
                                                           : nullptr;
}

void CResFile::setTexture(s32 i, video::ITexture* texture)
{
    if (i < 0)
        return;
    if (static_cast<u32>(i) >= Textures.size()) {
        const u32 before = Textures.size();
        Textures.set_used(static_cast<u32>(i) + 1);
        for (u32 k = before; k < Textures.size(); ++k)
            Textures[k] = nullptr;
    }
    // The new texture is grabbed before the old one is dropped; in the other order, setting the
    // same texture again could destroy it.
    if (texture)
        texture->grab();
    if (Textures[static_cast<u32>(i)])
        Textures[static_cast<u32>(i)]->drop();
    Textures[static_cast<u32>(i)] = texture;
}

void CResFile::releaseTextures()
{
    CResFileManager* manager = CResFileManager::s_Inst;
    video::IVideoDriver* driver =
        manager && manager->getDevice() ? manager->getDevice()->getVideoDriver() : nullptr;
    const bool autoUnload = manager && manager->isAutoUnload();
    for (u32 i = 0; i < Textures.size(); ++i) {
        video::ITexture* texture = Textures[i];
        Textures[i] = nullptr;
        if (!texture)
            continue;
        // Two references mean this slot and the driver, and the count must be read before the
        // drop. A texture in two slots starts at 3: the first slot only drops it, and the second
        // then sees 2 and removes it from the driver.
        const bool onlyDriverLeft = texture->getReferenceCount() == 2;
        texture->drop();
        if (autoUnload && onlyDriverLeft && driver)
            driver->removeTexture(texture);
    }
    Textures.clear();
    for (std::vector<video::ITexture*>& frames : FrameTextures)
        for (video::ITexture* texture : frames)
            if (texture)
                texture->drop();
    FrameTextures.clear();
}

video::ITexture* CResFile::getFrameTexture(s32 i, s32 j) const
{
    if (i < 0 || j < 0 || static_cast<size_t>(i) >= FrameTextures.size() ||
        static_cast<size_t>(j) >= FrameTextures[static_cast<size_t>(i)].size())
        return nullptr;
    return FrameTextures[static_cast<size_t>(i)][static_cast<size_t>(j)];
}

void CResFile::setFrameTexture(s32 i, s32 j, video::ITexture* texture)
{
    if (i < 0 || j < 0)
        return;
    if (static_cast<size_t>(i) >= FrameTextures.size())
        FrameTextures.resize(static_cast<size_t>(i) + 1);
    std::vector<video::ITexture*>& frames = FrameTextures[static_cast<size_t>(i)];
    if (static_cast<size_t>(j) >= frames.size())
        frames.resize(static_cast<size_t>(j) + 1, nullptr);
    if (texture)
        texture->grab();
    if (frames[static_cast<size_t>(j)])
        frames[static_cast<size_t>(j)]->drop();
    frames[static_cast<size_t>(j)] = texture;
}

} // namespace collada
} // namespace viz
