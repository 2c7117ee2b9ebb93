/*
 * Gives the driver base its texture and image functions. Texture lookup and bookkeeping calls are
 * forwarded to TextureManager, and without one they return null or zero or do nothing. Calls that
 * need a real device, such as render targets and native textures, yield null or false here. The
 * texture effects share one sequence: check the pixel format, lock the texture, rewrite its pixels
 * in place, unlock it. Image loading and writing walk the SurfaceLoader and SurfaceWriter lists
 * until an entry succeeds, so the order in which loaders and writers were added decides which is
 * tried first.
 */
#include "engine/video/CNullDriver.h"

#include <cmath>

#include "engine/VizMemory.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/os.h"
#include "engine/video/CImage.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IImageLoader.h"
#include "engine/video/IImageWriter.h"
#include "engine/video/ITexture.h"

namespace viz
{
namespace video
{

// Textures -----------------------------------------------------------------

ITexture* CNullDriver::getTexture(const c8* filename)
{
    // TextureManager may be null, so this and the forwarding methods below test it on each call.
    // Callers must be ready for a null texture.
    return TextureManager ? TextureManager->getTexture(filename) : nullptr;
}

ITexture* CNullDriver::getTexture(const core::string<c8>& filename)
{
    return getTexture(filename.c_str());
}

ITexture* CNullDriver::getTexture(io::IReadFile* file, bool flag)
{
    return TextureManager ? TextureManager->getTexture(file, flag) : nullptr;
}

ITexture* CNullDriver::getTextureByIndex(u32 index)
{
    return TextureManager ? TextureManager->getTextureByIndex(index) : nullptr;
}

u32 CNullDriver::getTextureCount() const
{
    return TextureManager ? TextureManager->getTextureCount() : 0;
}

void CNullDriver::renameTexture(ITexture* texture, const c8* newName)
{
    if (TextureManager)
        TextureManager->renameTexture(texture, newName);
}

ITexture* CNullDriver::addTexture(const core::dimension2d<s32>& size, const c8* name,
                                  ECOLOR_FORMAT format)
{
    return TextureManager ? TextureManager->addTexture(size, name, format) : nullptr;
}

ITexture* CNullDriver::addTexture(const c8* name, IImage* image)
{
    return TextureManager ? TextureManager->addTexture(name, image) : nullptr;
}

void CNullDriver::addTexture(ITexture* texture)
{
    if (TextureManager)
        TextureManager->addTexture(texture);
}

ITexture* CNullDriver::findTexture(const c8* filename)
{
    return TextureManager ? TextureManager->findTexture(filename) : nullptr;
}

void CNullDriver::removeTexture(ITexture* texture)
{
    if (TextureManager)
        TextureManager->removeTexture(texture);
}

void CNullDriver::removeAllTextures()
{
    if (TextureManager)
        TextureManager->removeAllTextures();
}

void CNullDriver::deleteAllTextures()
{
    if (TextureManager)
        TextureManager->deleteAllTextures();
}

void CNullDriver::setTextureFullPathMode(bool fullPathMode)
{
    // The mode is stored in the manager itself, so a call made while there is no manager leaves no
    // trace.
    if (TextureManager)
        TextureManager->FullPathMode = fullPathMode;
}

// The base creates no render target, so callers get null whatever the size or format.
// createRenderTargetTexture relies on this method and has to cope with that null.
ITexture* CNullDriver::addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name,
                                              ECOLOR_FORMAT format)
{
    return nullptr;
}

ITexture* CNullDriver::createRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name)
{
    os::Printer::log("createRenderTargetTexture is deprecated, use addRenderTargetTexture istead",
                     ELL_INFORMATION);
    // The format is fixed to A8R8G8B8 because this older call has no format parameter.
    ITexture* texture = addRenderTargetTexture(size, name, ECF_A8R8G8B8);
    // The extra grab gives the caller a reference of its own, which the caller must drop. A
    // texture from addRenderTargetTexture carries no such extra reference.
    if (texture)
        texture->grab();
    return texture;
}

// The device-dependent creators ignore their arguments and return null, since there is no device
// behind the base that could hold a texture.
ITexture* CNullDriver::createDeviceDependentNativeTexture(const c8* name, s32 a, s32 b, s32 c,
                                                          void* data)
{
    return nullptr;
}

ITexture* CNullDriver::createDeviceDependentTexture(IImage* surface, const c8* name)
{
    return nullptr;
}

ITexture* CNullDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile* file,
                                                                  const c8* name, bool flag)
{
    return nullptr;
}

// False tells the caller that no target was set; neither the texture nor the flags are looked at.
bool CNullDriver::setRenderTarget(ITexture* texture, s32 clearFlags)
{
    return false;
}

// Texture effects ----------------------------------------------------------

namespace
{

// The effects handle A1R5G5B5 and A8R8G8B8 only; any other format is
// logged with the effect's message.
bool hasEffectFormat(ITexture* texture, const c8* unsupported)
{
    // The format is tested before anything is locked, so a rejected texture needs no unlock. The
    // effects rely on this check when they treat every format other than one of the two as the
    // other.
    const ECOLOR_FORMAT format = texture->getColorFormat();
    if (format == ECF_A1R5G5B5 || format == ECF_A8R8G8B8)
        return true;
    os::Printer::log(unsupported, ELL_ERROR);
    return false;
}

// The texture's pixels, or null with the effect's message logged.
void* lockForEffect(ITexture* texture, const c8* unlockable)
{
    // A non-null result leaves the texture locked, and the caller must unlock it on every path
    // out. After null there is nothing to unlock.
    void* data = texture->lock(false);
    if (!data)
        os::Printer::log(unlockable, ELL_ERROR);
    return data;
}

const c8* const ColorKeyFormatError =
    "Error: Unsupported texture color format for making color key channel.";
const c8* const ColorKeyLockError = "Could not lock texture for making color key channel.";

// Pixels with the key's colour become transparent black, all others opaque.
void applyColorKey(void* data, ECOLOR_FORMAT format, u32 pitch, s32 height, u32 key)
{
    if (format == ECF_A1R5G5B5) {
        // The alpha bit is set in the key here and in each pixel below, so only the 15 colour bits
        // are compared. Key 0x7C00 becomes 0xFC00 and matches both 0x7C00 and 0xFC00.
        const u16 keyOpaque = static_cast<u16>(key | 0x8000);
        // The pitch is in bytes and a pixel takes two. The pointer runs on from row to row without
        // a skip, so the loop must cover the whole pitch, including any padding, to stay aligned
        // with the rows.
        const u32 rowPixels = pitch / 2;
        u16* p = static_cast<u16*>(data);
        for (s32 y = 0; y < height; ++y)
            for (u32 x = 0; x < rowPixels; ++x, ++p) {
                const u16 opaque = static_cast<u16>(*p | 0x8000);
                *p = opaque == keyOpaque ? 0 : opaque;
            }
    } else {
        const u32 keyOpaque = key | 0xFF000000;
        const u32 rowPixels = pitch / 4;
        u32* p = static_cast<u32*>(data);
        for (s32 y = 0; y < height; ++y)
            for (u32 x = 0; x < rowPixels; ++x, ++p) {
                // Forcing alpha to 255 makes the comparison ignore the old alpha. With key
                // 0x00FF00FF, pixel 0x80FF00FF becomes 0xFFFF00FF, matches and is written as 0,
                // while 0x00123456 is written as 0xFF123456.
                const u32 opaque = *p | 0xFF000000;
                *p = opaque == keyOpaque ? 0 : opaque;
            }
    }
}

} // namespace

void CNullDriver::makeColorKeyTexture(ITexture* texture, SColor color)
{
    if (!texture || !hasEffectFormat(texture, ColorKeyFormatError))
        return;
    void* data = lockForEffect(texture, ColorKeyLockError);
    if (!data)
        return;
    const ECOLOR_FORMAT format = texture->getColorFormat();

    // The key has to be in the texture's own pixel layout, because applyColorKey compares raw
    // values. For A1R5G5B5 each channel loses its low three bits: red 255, green 0, blue 255 gives
    // 0x8000 + 0x7C00 + 0x1F = 0xFC1F. Colours that differ only in those bits therefore select the
    // same pixels.
    u32 key;
    if (format == ECF_A8R8G8B8)
        key = 0xFF000000 | color.getRed() << 16 | color.getGreen() << 8 | color.getBlue();
    else
        key = 0x8000 | (color.getRed() >> 3) << 10 | (color.getGreen() >> 3) << 5 |
              (color.getBlue() >> 3);

    applyColorKey(data, format, texture->getPitch(), texture->getSize().Height, key);
    texture->unlock();
}

void CNullDriver::makeColorKeyTexture(ITexture* texture, core::position2d<s32> colorKeyPixelPos)
{
    if (!texture || !hasEffectFormat(texture, ColorKeyFormatError))
        return;

    // The key pixel must lie inside the locked pixels.
    const ECOLOR_FORMAT format = texture->getColorFormat();
    const core::dimension2d<s32>& size = texture->getSize();
    // getPitch counts bytes, so it is divided by the pixel size: 256 bytes are 64 pixels at four
    // bytes or 128 at two.
    const u32 bytesPerPixel = format == ECF_A8R8G8B8 ? 4 : 2;
    const u32 rowPixels = texture->getPitch() / bytesPerPixel;
    const s32 x = colorKeyPixelPos.X;
    const s32 y = colorKeyPixelPos.Y;
    if (x < 0 || y < 0 || x >= size.Width || y >= size.Height ||
        static_cast<u32>(x) + static_cast<u32>(y) * static_cast<u32>(size.Width) >=
            rowPixels * static_cast<u32>(size.Height)) {
        os::Printer::log("Error: Color key position is outside the texture.", ELL_ERROR);
        return;
    }

    // The lock comes after the position check, so the rejecting path above can return without
    // unlocking.
    void* data = lockForEffect(texture, ColorKeyLockError);
    if (!data)
        return;

    const u32 index = static_cast<u32>(x) + static_cast<u32>(y) * static_cast<u32>(size.Width);
    // The key is copied out by value before the pixels are rewritten, since applyColorKey also
    // clears the pixel it was taken from. Its alpha does not matter, as applyColorKey overrides
    // it.
    const u32 key =
        format == ECF_A8R8G8B8 ? static_cast<u32*>(data)[index] : static_cast<u16*>(data)[index];

    applyColorKey(data, format, texture->getPitch(), size.Height, key);
    texture->unlock();
}

// Treats the texture as a height field and replaces each pixel with a surface normal. The normal
// is the normalised cross product of two difference vectors, one between the left and right
// neighbours and one between the upper and lower ones. The colours of the source are lost.
void CNullDriver::makeNormalMapTexture(ITexture* texture, f32 amplitude)
{
    if (!texture ||
        !hasEffectFormat(texture, "Error: Unsupported texture color format for making normal map."))
        return;
    void* data = lockForEffect(texture, "Could not lock texture for making normal map.");
    if (!data)
        return;

    const bool argb = texture->getColorFormat() == ECF_A8R8G8B8;
    const core::dimension2d<s32>& size = texture->getSize();
    const s32 h = size.Height;
    const s32 pitchPixels = static_cast<s32>(texture->getPitch() / (argb ? 4 : 2));
    // Heights range up to 255, so this factor scales them to at most amplitude.
    const f32 s = amplitude / 255.0f;
    // The grid steps are stretched by the aspect ratio: a 128 by 64 texture gets hh = 2 and vh =
    // 0.5.
    const f32 hh = static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
    const f32 vh = static_cast<f32>(size.Height) / static_cast<f32>(size.Width);

    // Heights come from a copy so that written pixels are not read again.
    const u32 count =
        static_cast<u32>(pitchPixels > 0 ? pitchPixels : 0) * static_cast<u32>(h > 0 ? h : 0);
    // At least one element is requested, so an empty texture does not ask for a zero-length array.
    u32* heights = new (EMH_DEFAULT) u32[count ? count : 1];
    // The texture is already locked at this point, so this exit must unlock it.
    if (!heights) {
        texture->unlock();
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        // A 32-bit pixel gives its red channel as the height. A 16-bit pixel gives the mean of its
        // three channels, each widened to eight bits with zeros at the bottom, so white yields 248
        // and pure red 248 / 3 = 82.
        if (argb) {
            heights[i] = (static_cast<u32*>(data)[i] >> 16) & 0xFF;
        } else {
            const u32 p = static_cast<u16*>(data)[i];
            heights[i] =
                ((((p >> 10) & 0x1F) << 3) + (((p >> 5) & 0x1F) << 3) + ((p & 0x1F) << 3)) / 3;
        }
    }
    // Does no bounds check; the loop wraps the neighbour coordinates before calling it.
    auto height = [&](s32 x, s32 y) { return static_cast<f32>(heights[y * pitchPixels + x]); };
    // Maps a normal component from -1..1 to a byte, truncating: -1 gives 0, 0 gives 127 and 1
    // gives 255. The input must be normalised first, or the result spills into neighbouring
    // channels.
    auto channel = [](f32 v) { return static_cast<u32>((v * 0.5f + 0.5f) * 255.f); };

    for (s32 x = 0; x < pitchPixels; ++x) {
        for (s32 y = 0; y < h; ++y) {
            // Neighbours wrap around at the edges, which lets the map tile. In a row of 8 pixels,
            // x = 0 has 7 as its left neighbour and x = 7 has 0 as its right one.
            const s32 xl = x == 0 ? pitchPixels - 1 : x - 1;
            const s32 xr = x == pitchPixels - 1 ? 0 : x + 1;
            const s32 yu = y == 0 ? h - 1 : y - 1;
            const s32 yd = y == h - 1 ? 0 : y + 1;
            const f32 fx = static_cast<f32>(x);
            const f32 fy = static_cast<f32>(y);

            const f32 hx = hh * (fx - 1) - hh * (fx + 1);
            const f32 hy = s * height(xl, y) - s * height(xr, y);
            const f32 hz = vh * fy - vh * fy;
            const f32 vx = hh * fx - hh * fx;
            const f32 vy = argb ? s * height(x, yd) - s * height(x, yu)
                                : s * height(x, yu) - s * height(x, yd);
            const f32 vz = vh * (fy - 1) - vh * (fy + 1);

            f32 nx = hy * vz - hz * vy;
            f32 ny = hz * vx - hx * vz;
            f32 nz = hx * vy - hy * vx;
            const f32 length2 = nx * nx + ny * ny + nz * nz;
            // A zero vector has no direction; the test avoids dividing by zero and leaves the
            // components at 0.
            if (length2 != 0.f) {
                const f32 length = std::sqrt(length2);
                nx /= length;
                ny /= length;
                nz /= length;
            }

            const s32 i = y * pitchPixels + x;
            if (argb) {
                // X goes to red, Z to green and Y to blue, and alpha keeps the pixel's source
                // height.
                static_cast<u32*>(data)[i] =
                    heights[i] << 24 | channel(nx) << 16 | channel(nz) << 8 | channel(ny);
            } else {
                // There is no room for the height here, so the alpha bit is simply set. Each
                // channel keeps its top five bits, and a full 0xF8 lands as 0x7C00, 0x03E0 or
                // 0x001F.
                static_cast<u16*>(data)[i] =
                    static_cast<u16>(0x8000 | (channel(nx) & 0xF8) << 7 |
                                     (channel(nz) & 0xF8) << 2 | (channel(ny) & 0xF8) >> 3);
            }
        }
    }

    delete[] heights;
    texture->unlock();
    // The smaller levels still hold the old picture, so they are rebuilt once the new pixels have
    // been unlocked.
    texture->regenerateMipMapLevels();
}

// Images -------------------------------------------------------------------

void CNullDriver::addExternalImageLoader(IImageLoader* loader)
{
    if (!loader)
        return;
    // The list holds its own reference, so the caller may drop the loader after adding it. Writers
    // are handled the same way.
    loader->grab();
    SurfaceLoader.push_back(loader);
}

void CNullDriver::addExternalImageWriter(IImageWriter* writer)
{
    if (!writer)
        return;
    writer->grab();
    SurfaceWriter.push_back(writer);
}

IImage* CNullDriver::createImageFromFile(const c8* filename)
{
    if (!filename)
        return nullptr;
    io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(filename) : nullptr;
    if (!file) {
        os::Printer::log("Could not open file of image", filename, ELL_WARNING);
        return nullptr;
    }
    // The file was opened here, so it is dropped here whether or not a loader produced an image.
    IImage* image = createImageFromFile(file);
    file->drop();
    return image;
}

IImage* CNullDriver::createImageFromFile(io::IReadFile* file)
{
    if (!file)
        return nullptr;

    // First the loaders that claim the name, then those that recognise the
    // content, so that a misnamed file still loads.
    for (u32 i = 0; i < SurfaceLoader.size(); ++i) {
        if (!SurfaceLoader[i]->isALoadableFileExtension(file->getFileName()))
            continue;
        // An earlier loader may have moved the read position, so each attempt starts from the
        // beginning.
        file->seek(0);
        IImage* image = SurfaceLoader[i]->loadImage(file);
        if (image)
            return image;
    }
    for (u32 i = 0; i < SurfaceLoader.size(); ++i) {
        file->seek(0);
        // This test may itself read from the file, hence the second rewind before loading. A
        // loader that failed in the first pass gets another try here if it recognises the content.
        if (!SurfaceLoader[i]->isALoadableFileFormat(file))
            continue;
        file->seek(0);
        IImage* image = SurfaceLoader[i]->loadImage(file);
        if (image)
            return image;
    }
    // The file still belongs to the caller, and its read position is wherever the last attempt
    // left it.
    return nullptr;
}

bool CNullDriver::writeImageToFile(IImage* image, const c8* filename, u32 param)
{
    if (!image || !filename || !FileSystem)
        return false;
    for (u32 i = 0; i < SurfaceWriter.size(); ++i) {
        if (!SurfaceWriter[i]->isAWriteableFileExtension(filename))
            continue;
        // The file is opened only once a writer accepts the extension, so an unsupported name
        // creates nothing. Each attempt opens and drops its own file, and a failure moves on to
        // the next matching writer.
        io::IWriteFile* file = FileSystem->createAndWriteFile(filename, false);
        if (!file)
            continue;
        const bool written = SurfaceWriter[i]->writeImage(file, image, param);
        file->drop();
        if (written)
            return true;
    }
    return false;
}

IImage* CNullDriver::createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size,
                                         void* data, bool ownForeignMemory, bool deleteMemory)
{
    // The image is new and the driver keeps no pointer to it, so releasing it is up to the caller.
    // Both memory flags go to CImage unchanged.
    return VIZ_NEW CImage(format, size, data, ownForeignMemory, deleteMemory);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
    return VIZ_NEW CImage(format, size);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, IImage* imageToCopy)
{
    return VIZ_NEW CImage(format, imageToCopy);
}

IImage* CNullDriver::createImage(IImage* imageToCopy, const core::position2d<s32>& pos,
                                 const core::dimension2d<s32>& size)
{
    return VIZ_NEW CImage(imageToCopy, pos, size);
}

} // namespace video
} // namespace viz
