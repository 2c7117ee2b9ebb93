#include "engine/video/CNullDriver.h"

#include <cmath>

#include "engine/CVizFactory.h"
#include "engine/VizMemory.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/os.h"
#include "engine/scene/CMeshManipulator.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/CImage.h"
#include "engine/video/CMaterialAttributes.h"
#include "engine/video/CNullMaterialRenderer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IImageLoader.h"
#include "engine/video/IImageWriter.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/ITexture.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{

namespace
{

// The bits of the option word of which setOption keeps at most one.
const u32 EXCLUSIVE_TEXTURE_OPTIONS = EVDO_TEXTURE_ALWAYS_16BIT | EVDO_TEXTURE_ALWAYS_32BIT |
                                      EVDO_TEXTURE_FORMAT_RESERVED | EVDO_TEXTURE_REDUCE_TO_16BIT;

// A hardware copy not drawn for more frames than this is deleted.
const u32 MAX_IDLE_FRAMES = 20000;

// Reads an open file whole into a new zero-terminated buffer (delete[]);
// null for no file.
c8* readWholeText(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    const s32 size = file->getSize() > 0 ? file->getSize() : 0;
    c8* text = new (EMH_DEFAULT) c8[size + 1];
    if (!text)
        return nullptr;
    const s32 got = file->read(text, static_cast<u32>(size));
    text[got > 0 ? got : 0] = 0;
    return text;
}

} // namespace

CNullDriver::SHWBufferLink::SHWBufferLink(const scene::IMeshBuffer* meshBuffer)
    : MeshBuffer(meshBuffer), ChangedID_Vertex(0), ChangedID_Index(0), LastUsed(0),
      Mapped_Vertex(scene::EHM_NEVER), Mapped_Index(scene::EHM_NEVER)
{
    if (MeshBuffer)
        MeshBuffer->grab();
}

CNullDriver::SHWBufferLink::~SHWBufferLink()
{
    if (MeshBuffer)
        MeshBuffer->drop();
}

CNullDriver::CNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize,
                         scene::IMeshManipulator* meshManipulator,
                         TextureManagerMaker makeTextureManager)
    : TextureManager(nullptr), FileSystem(io), MeshManipulator(meshManipulator),
      ViewPort(0, 0, screenSize.Width, screenSize.Height), ScreenSize(screenSize),
      PrimitivesDrawn(0), DrawCalls(0), DrawCalls2D(0), TextureBindings(0),
      OptionWord(EVDO_TEXTURE_ALWAYS_32BIT | EVDO_TEXTURE_MIPMAPS), FogStart(50.f), FogEnd(100.f),
      FogDensity(0.01f), FogColor(0, 255, 255, 255), LinearFog(true), PixelFog(false),
      RangeFog(false), MaxTextureSize(0, 0), AmbientLight(0.f, 0.f, 0.f, 1.f)
{
    if (FileSystem)
        FileSystem->grab();

    TextureManager = makeTextureManager ? makeTextureManager(this) : VIZ_NEW CTextureManager(this);

    IImageLoader* const loaders[] = {createImageLoaderBMP(), createImageLoaderJPG(),
                                     createImageLoaderTGA(), createImageLoaderPNG()};
    for (IImageLoader* loader : loaders)
        if (loader)
            SurfaceLoader.push_back(loader);

    IImageWriter* const writers[] = {createImageWriterBMP(), createImageWriterJPG(),
                                     createImageWriterTGA(), createImageWriterPSD(),
                                     createImageWriterPCX(), createImageWriterPNG(),
                                     createImageWriterPPM()};
    for (IImageWriter* writer : writers)
        if (writer)
            SurfaceWriter.push_back(writer);

    for (bool& enabled : FeatureEnabled)
        enabled = true;
}

CNullDriver::~CNullDriver()
{
    if (FileSystem)
        FileSystem->drop();
    if (MeshManipulator)
        MeshManipulator->drop();

    if (TextureManager) {
        TextureManager->deleteAllTextures();
        delete TextureManager;
    }

    for (u32 i = 0; i < SurfaceLoader.size(); ++i)
        SurfaceLoader[i]->drop();
    for (u32 i = 0; i < SurfaceWriter.size(); ++i)
        SurfaceWriter[i]->drop();

    deleteMaterialRenders();
    removeAllHardwareBuffers();
}

// Frame --------------------------------------------------------------------

bool CNullDriver::beginScene()
{
    PrimitivesDrawn = 0;
    DrawCalls = 0;
    DrawCalls2D = 0;
    TextureBindings = 0;
    return true;
}

bool CNullDriver::endScene()
{
    FPSCounter.registerFrame(os::Timer::getRealTime(), PrimitivesDrawn, DrawCalls, DrawCalls2D,
                             TextureBindings);
    updateAllHardwareBuffers();
    return true;
}

bool CNullDriver::swapBuffers(s32 clearFlags)
{
    return true;
}

void CNullDriver::clearBuffers(s32 flags)
{}

void CNullDriver::setClearColor(const SColor& color)
{}

SColor CNullDriver::getClearColor() const
{
    return SColor(0);
}

void CNullDriver::setClearDepth(f32 depth)
{}

f32 CNullDriver::getClearDepth() const
{
    return 1.f;
}

void CNullDriver::setClearStencil(s32 stencil)
{}

s32 CNullDriver::getClearStencil() const
{
    return 0;
}

bool CNullDriver::beginScene2D()
{
    return true;
}

bool CNullDriver::endScene2D()
{
    return true;
}

bool CNullDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
    return false;
}

void CNullDriver::disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag)
{
    if (feature >= 0 && feature < EVDF_COUNT)
        FeatureEnabled[feature] = !flag;
}

bool CNullDriver::checkDriverReset()
{
    return false;
}

void CNullDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& mat)
{}

const core::CMatrix4<f32>& CNullDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
    return TransformationMatrix;
}

void CNullDriver::setMaterial(const SMaterial& material)
{}

void CNullDriver::set2DMaterial(SMaterial& material)
{}

void CNullDriver::set2DTexture(const ITexture* texture, bool useAlphaChannel)
{}

void CNullDriver::set2DUseVertexAlpha(bool useVertexAlpha)
{}

// Textures -----------------------------------------------------------------

ITexture* CNullDriver::getTexture(const c8* filename)
{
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
    if (TextureManager)
        TextureManager->FullPathMode = fullPathMode;
}

ITexture* CNullDriver::addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name,
                                              ECOLOR_FORMAT format)
{
    return nullptr;
}

ITexture* CNullDriver::createRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name)
{
    os::Printer::log("createRenderTargetTexture is deprecated, use addRenderTargetTexture istead",
                     ELL_INFORMATION);
    ITexture* texture = addRenderTargetTexture(size, name, ECF_A8R8G8B8);
    if (texture)
        texture->grab();
    return texture;
}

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
    const ECOLOR_FORMAT format = texture->getColorFormat();
    if (format == ECF_A1R5G5B5 || format == ECF_A8R8G8B8)
        return true;
    os::Printer::log(unsupported, ELL_ERROR);
    return false;
}

// The texture's pixels, or null with the effect's message logged.
void* lockForEffect(ITexture* texture, const c8* unlockable)
{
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
        const u16 keyOpaque = static_cast<u16>(key | 0x8000);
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

    void* data = lockForEffect(texture, ColorKeyLockError);
    if (!data)
        return;

    const u32 index = static_cast<u32>(x) + static_cast<u32>(y) * static_cast<u32>(size.Width);
    const u32 key =
        format == ECF_A8R8G8B8 ? static_cast<u32*>(data)[index] : static_cast<u16*>(data)[index];

    applyColorKey(data, format, texture->getPitch(), size.Height, key);
    texture->unlock();
}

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
    const f32 s = amplitude / 255.0f;
    const f32 hh = static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
    const f32 vh = static_cast<f32>(size.Height) / static_cast<f32>(size.Width);

    // Heights come from a copy so that written pixels are not read again.
    const u32 count =
        static_cast<u32>(pitchPixels > 0 ? pitchPixels : 0) * static_cast<u32>(h > 0 ? h : 0);
    u32* heights = new (EMH_DEFAULT) u32[count ? count : 1];
    if (!heights) {
        texture->unlock();
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        if (argb) {
            heights[i] = (static_cast<u32*>(data)[i] >> 16) & 0xFF;
        } else {
            const u32 p = static_cast<u16*>(data)[i];
            heights[i] =
                ((((p >> 10) & 0x1F) << 3) + (((p >> 5) & 0x1F) << 3) + ((p & 0x1F) << 3)) / 3;
        }
    }
    auto height = [&](s32 x, s32 y) { return static_cast<f32>(heights[y * pitchPixels + x]); };
    auto channel = [](f32 v) { return static_cast<u32>((v * 0.5f + 0.5f) * 255.f); };

    for (s32 x = 0; x < pitchPixels; ++x) {
        for (s32 y = 0; y < h; ++y) {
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
            if (length2 != 0.f) {
                const f32 length = std::sqrt(length2);
                nx /= length;
                ny /= length;
                nz /= length;
            }

            const s32 i = y * pitchPixels + x;
            if (argb) {
                static_cast<u32*>(data)[i] =
                    heights[i] << 24 | channel(nx) << 16 | channel(nz) << 8 | channel(ny);
            } else {
                static_cast<u16*>(data)[i] =
                    static_cast<u16>(0x8000 | (channel(nx) & 0xF8) << 7 |
                                     (channel(nz) & 0xF8) << 2 | (channel(ny) & 0xF8) >> 3);
            }
        }
    }

    delete[] heights;
    texture->unlock();
    texture->regenerateMipMapLevels();
}

// Hardware buffers ---------------------------------------------------------

void CNullDriver::removeHardwareBuffer(const scene::IMeshBuffer* mb)
{
    auto found = HWBufferMap.find(mb);
    if (found != HWBufferMap.end())
        deleteHardwareBuffer(found->second);
}

void CNullDriver::removeAllHardwareBuffers()
{
    while (!HWBufferMap.empty())
        deleteHardwareBuffer(HWBufferMap.begin()->second);
}

CNullDriver::SHWBufferLink* CNullDriver::getBufferLink(const scene::IMeshBuffer* mb)
{
    if (!mb || !isHardwareBufferRecommend(mb))
        return nullptr;
    auto found = HWBufferMap.find(mb);
    if (found != HWBufferMap.end())
        return found->second;
    return createHardwareBuffer(mb);
}

bool CNullDriver::updateHardwareBuffer(SHWBufferLink* hwBuffer)
{
    return false;
}

CNullDriver::SHWBufferLink* CNullDriver::createHardwareBuffer(const scene::IMeshBuffer* mb)
{
    return nullptr;
}

void CNullDriver::drawHardwareBuffer(SHWBufferLink* hwBuffer)
{}

void CNullDriver::updateAllHardwareBuffers()
{
    // Collect first: deleting a link changes the map.
    core::array<SHWBufferLink*> idle;
    for (auto& entry : HWBufferMap)
        if (++entry.second->LastUsed > MAX_IDLE_FRAMES)
            idle.push_back(entry.second);
    for (u32 i = 0; i < idle.size(); ++i)
        deleteHardwareBuffer(idle[i]);
}

void CNullDriver::deleteHardwareBuffer(SHWBufferLink* hwBuffer)
{
    if (!hwBuffer)
        return;
    auto found = HWBufferMap.find(hwBuffer->MeshBuffer);
    if (found != HWBufferMap.end() && found->second == hwBuffer)
        HWBufferMap.erase(found);
    delete hwBuffer;
}

bool CNullDriver::isHardwareBufferRecommend(const scene::IMeshBuffer* mb)
{
    if (!mb)
        return false;
    return mb->getHardwareMappingHint_Index() != scene::EHM_NEVER ||
           mb->getHardwareMappingHint_Vertex() != scene::EHM_NEVER;
}

// View ---------------------------------------------------------------------

void CNullDriver::setViewPort(const core::rect<s32>& area)
{}

const core::rect<s32>& CNullDriver::getViewPort() const
{
    return ViewPort;
}

const core::dimension2d<s32>& CNullDriver::getScreenSize() const
{
    return ScreenSize;
}

const core::dimension2d<s32>& CNullDriver::getCurrentRenderTargetSize() const
{
    return ScreenSize;
}

void CNullDriver::OnResize(const core::dimension2d<s32>& size)
{
    // A view port that covers the whole screen follows the screen.
    if (ViewPort == core::rect<s32>(0, 0, ScreenSize.Width, ScreenSize.Height))
        ViewPort = core::rect<s32>(0, 0, size.Width, size.Height);
    ScreenSize = size;
}

// Drawing ------------------------------------------------------------------

void CNullDriver::drawVertexPrimitiveList(const void* vertices, const void* indexList,
                                          u32 vertexStart, u32 vertexEnd, u32 primitiveCount,
                                          E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
                                          E_INDEX_TYPE iType, IDriverBinding** binding)
{
    PrimitivesDrawn += primitiveCount;
    ++DrawCalls;
}

void CNullDriver::draw3DLine(const core::vector3d<f32>& start, const core::vector3d<f32>& end,
                             SColor color)
{}

void CNullDriver::draw3DTriangle(const core::triangle3d<f32>& triangle, SColor color)
{
    draw3DLine(triangle.pointA, triangle.pointB, color);
    draw3DLine(triangle.pointB, triangle.pointC, color);
    draw3DLine(triangle.pointC, triangle.pointA, color);
}

void CNullDriver::draw3DBox(const core::aabbox3d<f32>& box, SColor color)
{
    const core::vector3d<f32> center = (box.MinEdge + box.MaxEdge) / 2.f;
    const core::vector3d<f32> half = (box.MaxEdge - box.MinEdge) / 2.f;
    // Corner i takes the far side on x for bit 0, y for bit 1, z for bit 2.
    core::vector3d<f32> corners[8];
    for (u32 i = 0; i < 8; ++i)
        corners[i] = core::vector3d<f32>(center.X + (i & 1 ? half.X : -half.X),
                                         center.Y + (i & 2 ? half.Y : -half.Y),
                                         center.Z + (i & 4 ? half.Z : -half.Z));
    // Each edge joins two corners that differ on one axis.
    for (u32 i = 0; i < 8; ++i)
        for (u32 axis = 1; axis < 8; axis <<= 1)
            if (!(i & axis))
                draw3DLine(corners[i], corners[i | axis], color);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos)
{
    if (!texture)
        return;
    const core::dimension2d<s32>& size = texture->getOriginalSize();
    draw2DImage(texture, destPos, core::rect<s32>(0, 0, size.Width, size.Height), nullptr,
                SColor(255, 255, 255, 255), false);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                              const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                              SColor color, bool useAlphaChannelOfTexture)
{}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                              const core::array<core::rect<s32>>& sourceRects,
                              const core::array<s32>& indices, s32 kerningWidth,
                              const core::rect<s32>* clipRect, SColor color,
                              bool useAlphaChannelOfTexture)
{
    core::position2d<s32> target(pos);
    for (u32 i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || static_cast<u32>(indices[i]) >= sourceRects.size())
            return;
        const core::rect<s32>& r = sourceRects[static_cast<u32>(indices[i])];
        draw2DImage(texture, target, r, clipRect, color, useAlphaChannelOfTexture);
        target.X += r.LowerRightCorner.X - r.UpperLeftCorner.X + kerningWidth;
    }
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                              const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                              const SColor* colors, bool useAlphaChannelOfTexture)
{}

void CNullDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos,
                                  const core::rect<s32>* clip)
{
    draw2DRectangle(pos, color, color, color, color, clip);
}

void CNullDriver::draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp,
                                  SColor colorLeftDown, SColor colorRightUp, SColor colorRightDown,
                                  const core::rect<s32>* clip)
{}

void CNullDriver::draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                             SColor color)
{}

void CNullDriver::draw2DPolygon(core::position2d<s32> center, f32 radius, SColor color,
                                s32 vertexCount)
{
    if (vertexCount < 2)
        return;
    // Point j at angle j / count of a full turn, the first straight below the
    // centre (y grows downwards).
    auto point = [&](s32 j) {
        const f32 angle = (static_cast<f32>(j) / static_cast<f32>(vertexCount)) * 6.2831855f;
        const double a = angle;
        return core::position2d<s32>(center.X + static_cast<s32>(std::sin(a) * radius),
                                     center.Y + static_cast<s32>(std::cos(a) * radius));
    };
    const core::position2d<s32> first = point(0);
    core::position2d<s32> previous = first;
    for (s32 j = 1; j < vertexCount; ++j) {
        const core::position2d<s32> current = point(j);
        draw2DLine(current, previous, color);
        previous = current;
    }
    draw2DLine(previous, first, color);
}

void CNullDriver::draw2DRectangle(const core::rect<s32>& destRect,
                                  const core::rect<s32>& sourceRect, const SColor* colors,
                                  const core::rect<s32>* clip)
{}

void CNullDriver::drawStencilShadowVolume(const core::vector3d<f32>* triangles, s32 count,
                                          bool zfail)
{}

void CNullDriver::drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
                                    SColor leftDownEdge, SColor rightDownEdge)
{}

void CNullDriver::drawMeshBuffer(const scene::IMeshBuffer* mb)
{
    if (!mb)
        return;
    SHWBufferLink* link = getBufferLink(mb);
    if (link) {
        drawHardwareBuffer(link);
        return;
    }
    drawVertexPrimitiveList(mb->getVertices(), mb->getIndices(), mb->getVertexIndexStart(),
                            mb->getVertexIndexEnd(), mb->getIndexCount() / 3, mb->getVertexType(),
                            mb->getPrimitiveType(), mb->getIndexType(), nullptr);
}

bool CNullDriver::clip(core::rect<s32>& destRect, core::rect<f32>& textureRect,
                       const core::rect<s32>& clipRect, SColor* colors)
{
    core::position2d<s32>& d1 = destRect.UpperLeftCorner;
    core::position2d<s32>& d2 = destRect.LowerRightCorner;
    const core::position2d<s32>& c1 = clipRect.UpperLeftCorner;
    const core::position2d<s32>& c2 = clipRect.LowerRightCorner;
    core::position2d<f32>& t1 = textureRect.UpperLeftCorner;
    core::position2d<f32>& t2 = textureRect.LowerRightCorner;
    if (d1.X > c2.X || d1.Y > c2.Y || d2.X < c1.X || d2.Y < c1.Y)
        return false;

    // Colour a moved towards b by t: b + (1 - t) (a - b), per byte.
    auto move = [](SColor& a, const SColor& b, f32 t) {
        const f32 s = core::clamp(1.f - t, 0.f, 1.f);
        auto channel = [s](u32 from, u32 to) {
            const f32 v =
                static_cast<f32>(to) + s * (static_cast<f32>(from) - static_cast<f32>(to));
            return static_cast<u32>(core::clamp(v, 0.f, 255.f));
        };
        a = SColor(channel(a.getAlpha(), b.getAlpha()), channel(a.getRed(), b.getRed()),
                   channel(a.getGreen(), b.getGreen()), channel(a.getBlue(), b.getBlue()));
    };

    if (c2.X < d2.X) {
        const f32 t = static_cast<f32>(d2.X - c2.X) / static_cast<f32>(d2.X - d1.X);
        t2.X += t * (t1.X - t2.X);
        if (colors) {
            move(colors[3], colors[0], t);
            move(colors[2], colors[1], t);
        }
        d2.X = c2.X;
    }
    if (c2.Y < d2.Y) {
        const f32 t = static_cast<f32>(d2.Y - c2.Y) / static_cast<f32>(d2.Y - d1.Y);
        t2.Y += t * (t1.Y - t2.Y);
        if (colors) {
            move(colors[1], colors[0], t);
            move(colors[2], colors[3], t);
        }
        d2.Y = c2.Y;
    }
    if (c1.X > d1.X) {
        const f32 t = static_cast<f32>(c1.X - d1.X) / static_cast<f32>(d2.X - d1.X);
        t1.X += t * (t2.X - t1.X);
        if (colors) {
            move(colors[0], colors[3], t);
            move(colors[1], colors[2], t);
        }
        d1.X = c1.X;
    }
    if (c1.Y > d1.Y) {
        const f32 t = static_cast<f32>(c1.Y - d1.Y) / static_cast<f32>(d2.Y - d1.Y);
        t1.Y += t * (t2.Y - t1.Y);
        if (colors) {
            move(colors[0], colors[1], t);
            move(colors[3], colors[2], t);
        }
        d1.Y = c1.Y;
    }
    return true;
}

bool CNullDriver::checkPrimitiveCount(u32 primitiveCount) const
{
    const u32 max = getMaximalPrimitiveCount();
    if (primitiveCount <= max)
        return true;
    c8 text[128];
    snprintf(text, sizeof(text), "Could not draw triangles, too many primitives(%u), maxium is %u.",
             primitiveCount, max);
    os::Printer::log(text, ELL_ERROR);
    return false;
}

// State --------------------------------------------------------------------

void CNullDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density,
                         bool pixelFog, bool rangeFog)
{
    FogColor = color;
    LinearFog = linearFog;
    FogStart = start;
    FogEnd = end;
    FogDensity = density;
    PixelFog = pixelFog;
    RangeFog = rangeFog;
}

ECOLOR_FORMAT CNullDriver::getColorFormat() const
{
    return ECF_R5G6B5;
}

void CNullDriver::setAmbientLight(const SColorf& color)
{}

const SColorf& CNullDriver::getAmbientLight() const
{
    return AmbientLight;
}

void CNullDriver::setMaxTextureSize(const core::dimension2d<s32>& size)
{
    MaxTextureSize = size;
}

const core::dimension2d<s32>& CNullDriver::getMaxTextureSize() const
{
    return MaxTextureSize;
}

bool CNullDriver::getOption(u32 option) const
{
    return (OptionWord & option) != 0;
}

void CNullDriver::setOption(u32 option, bool on)
{
    if (on) {
        if (option & EXCLUSIVE_TEXTURE_OPTIONS)
            OptionWord &= ~EXCLUSIVE_TEXTURE_OPTIONS;
        OptionWord |= option;
    } else {
        OptionWord &= ~option;
    }
}

bool CNullDriver::setClipPlane(u32 index, const core::plane3d<f32>& plane, bool enable)
{
    return false;
}

void CNullDriver::enableClipPlane(u32 index, bool enable)
{}

void CNullDriver::setScissor(const core::rect<s32>& area)
{}

void CNullDriver::resetScissor()
{}

void CNullDriver::setColorMask(bool red, bool green, bool blue, bool alpha)
{}

void CNullDriver::setDepthRange(f32 zNear, f32 zFar)
{}

const SExposedVideoData& CNullDriver::getExposedVideoData() const
{
    return ExposedData;
}

scene::IMeshManipulator* CNullDriver::getMeshManipulator()
{
    return MeshManipulator;
}

io::IFileSystem* CNullDriver::getFileSystem() const
{
    return FileSystem;
}

IImage* CNullDriver::createScreenShot()
{
    return nullptr;
}

void CNullDriver::flush()
{}

void CNullDriver::beginCompile(ICompileData* data)
{}

void CNullDriver::endCompile()
{}

u32 CNullDriver::getProcessBuffer(u32 start, u32 end, u32 components, E_PROCESS_BUFFER_TYPE type,
                                  S3DVertexComponentArrays& arrays, IDriverBinding** binding,
                                  bool create)
{
    return 8;
}

void CNullDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* buffer, u32 start,
                                       u32 stride)
{}

IDriverBinding* CNullDriver::createBinding()
{
    return nullptr;
}

// Identity and limits ------------------------------------------------------

const wchar_t* CNullDriver::getName() const
{
    return L"Virirore NullDevice";
}

E_VIDEO_DRIVER_KIND CNullDriver::getDriverType() const
{
    return EDT_NULL;
}

core::string<c8> CNullDriver::getVendorInfo()
{
    return core::string<c8>("Not available on this driver.");
}

u32 CNullDriver::getMaximalPrimitiveCount() const
{
    return 0xFFFFFFFF;
}

u32 CNullDriver::getMaximalDynamicLightAmount() const
{
    return 0;
}

void CNullDriver::printVersion()
{
    core::string<wchar_t> text(L"Using renderer: ");
    text.append(core::string<wchar_t>(getName()));
    os::Printer::log(text.c_str(), ELL_INFORMATION);
}

// Statistics ---------------------------------------------------------------

s32 CNullDriver::getFPS() const
{
    return FPSCounter.getFPS();
}

u32 CNullDriver::getPrimitiveCountDrawn(u32 mode) const
{
    switch (mode) {
    case 0:
        return FPSCounter.getPrimitive();
    case 1:
        return FPSCounter.getPrimitiveAverage();
    default:
        return FPSCounter.getPrimitiveTotal();
    }
}

u32 CNullDriver::getDrawCallCount() const
{
    return FPSCounter.getDrawCalls();
}

u32 CNullDriver::getDrawCall2DCount() const
{
    return FPSCounter.getDrawCalls2D();
}

u32 CNullDriver::getTextureBindingCount() const
{
    return FPSCounter.getTextureBindings();
}

// Lights -------------------------------------------------------------------

void CNullDriver::deleteAllDynamicLights()
{
    Lights.set_used(0);
}

void CNullDriver::addDynamicLight(const SLight& light)
{
    Lights.push_back(light);
}

u32 CNullDriver::getDynamicLightCount() const
{
    return Lights.size();
}

const SLight& CNullDriver::getDynamicLight(u32 idx) const
{
    static const SLight defaultLight;
    return idx < Lights.size() ? Lights[idx] : defaultLight;
}

// Images -------------------------------------------------------------------

void CNullDriver::addExternalImageLoader(IImageLoader* loader)
{
    if (!loader)
        return;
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
        file->seek(0);
        IImage* image = SurfaceLoader[i]->loadImage(file);
        if (image)
            return image;
    }
    for (u32 i = 0; i < SurfaceLoader.size(); ++i) {
        file->seek(0);
        if (!SurfaceLoader[i]->isALoadableFileFormat(file))
            continue;
        file->seek(0);
        IImage* image = SurfaceLoader[i]->loadImage(file);
        if (image)
            return image;
    }
    return nullptr;
}

bool CNullDriver::writeImageToFile(IImage* image, const c8* filename, u32 param)
{
    if (!image || !filename || !FileSystem)
        return false;
    for (u32 i = 0; i < SurfaceWriter.size(); ++i) {
        if (!SurfaceWriter[i]->isAWriteableFileExtension(filename))
            continue;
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

// Material renderers -------------------------------------------------------

s32 CNullDriver::addMaterialRenderer(IMaterialRenderer* renderer, const c8* name)
{
    if (!renderer)
        return -1;

    SMaterialRenderer entry;
    entry.Renderer = renderer;
    const u32 number = MaterialRenderers.size();
    if (name)
        entry.Name = name;
    else if (number < EMT_BUILT_IN_COUNT)
        entry.Name = sBuiltInMaterialTypeNames[number];

    MaterialRenderers.push_back(entry);
    renderer->grab();
    return static_cast<s32>(MaterialRenderers.size()) - 1;
}

s32 CNullDriver::addAndDropMaterialRenderer(IMaterialRenderer* renderer)
{
    const s32 number = addMaterialRenderer(renderer, nullptr);
    if (renderer)
        renderer->drop();
    return number;
}

IMaterialRenderer* CNullDriver::getMaterialRenderer(u32 idx)
{
    return idx < MaterialRenderers.size() ? MaterialRenderers[idx].Renderer : nullptr;
}

u32 CNullDriver::getMaterialRendererCount() const
{
    return MaterialRenderers.size();
}

const c8* CNullDriver::getMaterialRendererName(u32 idx) const
{
    return idx < MaterialRenderers.size() ? MaterialRenderers[idx].Name.c_str() : nullptr;
}

void CNullDriver::setMaterialRendererName(s32 idx, const c8* name)
{
    // The built-in names are fixed.
    if (idx < EMT_BUILT_IN_COUNT || idx >= static_cast<s32>(MaterialRenderers.size()))
        return;
    MaterialRenderers[idx].Name = name;
}

void CNullDriver::deleteMaterialRenders()
{
    for (u32 i = 0; i < MaterialRenderers.size(); ++i)
        MaterialRenderers[i].Renderer->drop();
    MaterialRenderers.clear();
}

io::IAttributes* CNullDriver::createAttributesFromMaterial(const SMaterial& material)
{
    return video::createAttributesFromMaterial(this, material);
}

void CNullDriver::fillMaterialStructureFromAttributes(SMaterial& outMaterial,
                                                      io::IAttributes* attributes)
{
    video::fillMaterialStructureFromAttributes(this, outMaterial, attributes);
}

// Shader materials ---------------------------------------------------------

IGPUProgrammingServices* CNullDriver::getGPUProgrammingServices()
{
    return nullptr;
}

s32 CNullDriver::addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                                   IShaderConstantSetCallBack* callback,
                                   E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    os::Printer::log("Shader materials not implemented yet in this driver, sorry.",
                     ELL_INFORMATION);
    return -1;
}

s32 CNullDriver::addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                            io::IReadFile* pixelShaderProgram,
                                            IShaderConstantSetCallBack* callback,
                                            E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    c8* vs = readWholeText(vertexShaderProgram);
    c8* ps = readWholeText(pixelShaderProgram);
    const s32 result = addShaderMaterial(vs, ps, callback, baseMaterial, userData);
    delete[] vs;
    delete[] ps;
    return result;
}

namespace
{

// Opens the two program files by name (a null name is skipped); false, with
// a warning and nothing left open, when a named file cannot be opened.
bool openShaderFiles(io::IFileSystem* fileSystem, const c8* vertexName, const c8* pixelName,
                     io::IReadFile*& vertexFile, io::IReadFile*& pixelFile)
{
    vertexFile = nullptr;
    pixelFile = nullptr;
    if (vertexName) {
        vertexFile = fileSystem ? fileSystem->createAndOpenFile(vertexName) : nullptr;
        if (!vertexFile) {
            os::Printer::log("Could not open vertex shader program file", vertexName, ELL_WARNING);
            return false;
        }
    }
    if (pixelName) {
        pixelFile = fileSystem ? fileSystem->createAndOpenFile(pixelName) : nullptr;
        if (!pixelFile) {
            os::Printer::log("Could not open pixel shader program file", pixelName, ELL_WARNING);
            if (vertexFile)
                vertexFile->drop();
            vertexFile = nullptr;
            return false;
        }
    }
    return true;
}

void dropFiles(io::IReadFile* a, io::IReadFile* b)
{
    if (a)
        a->drop();
    if (b)
        b->drop();
}

} // namespace

s32 CNullDriver::addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                            const c8* pixelShaderProgramFileName,
                                            IShaderConstantSetCallBack* callback,
                                            E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    io::IReadFile* vsfile;
    io::IReadFile* psfile;
    if (!openShaderFiles(FileSystem, vertexShaderProgramFileName, pixelShaderProgramFileName,
                         vsfile, psfile))
        return -1;
    const s32 result = addShaderMaterialFromFiles(vsfile, psfile, callback, baseMaterial, userData);
    dropFiles(vsfile, psfile);
    return result;
}

s32 CNullDriver::addHighLevelShaderMaterial(
    const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName, s32 vsCompileTarget,
    const c8* pixelShaderProgram, const c8* pixelShaderEntryPointName, s32 psCompileTarget,
    IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    os::Printer::log("High level shader materials not available (yet) in this driver, sorry",
                     ELL_INFORMATION);
    return -1;
}

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(
    const c8* vertexShaderProgramFileName, const c8* vertexShaderEntryPointName,
    s32 vsCompileTarget, const c8* pixelShaderProgramFileName, const c8* pixelShaderEntryPointName,
    s32 psCompileTarget, IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
    s32 userData)
{
    io::IReadFile* vsfile;
    io::IReadFile* psfile;
    if (!openShaderFiles(FileSystem, vertexShaderProgramFileName, pixelShaderProgramFileName,
                         vsfile, psfile))
        return -1;
    const s32 result = addHighLevelShaderMaterialFromFiles(
        vsfile, vertexShaderEntryPointName, vsCompileTarget, psfile, pixelShaderEntryPointName,
        psCompileTarget, callback, baseMaterial, userData);
    dropFiles(vsfile, psfile);
    return result;
}

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(
    io::IReadFile* vertexShaderProgram, const c8* vertexShaderEntryPointName, s32 vsCompileTarget,
    io::IReadFile* pixelShaderProgram, const c8* pixelShaderEntryPointName, s32 psCompileTarget,
    IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    c8* vs = readWholeText(vertexShaderProgram);
    c8* ps = readWholeText(pixelShaderProgram);
    const s32 result = addHighLevelShaderMaterial(vs, vertexShaderEntryPointName, vsCompileTarget,
                                                  ps, pixelShaderEntryPointName, psCompileTarget,
                                                  callback, baseMaterial, userData);
    delete[] vs;
    delete[] ps;
    return result;
}

// Orientation --------------------------------------------------------------

void CNullDriver::setOrthoOrientation(E_ORTHO_ORIENTATION orientation)
{}

E_ORTHO_ORIENTATION CNullDriver::getOrthoOrientation() const
{
    return EOO_0;
}

void CNullDriver::setOrientation3D(E_ORTHO_ORIENTATION orientation)
{}

E_ORTHO_ORIENTATION CNullDriver::getOrientation3D() const
{
    return EOO_0;
}

void CNullDriver::Orientation3DProjectionTransform(f32* m, E_ORTHO_ORIENTATION orientation)
{
    if (orientation != EOO_90 && orientation != EOO_270)
        return;
    // Exchange the horizontal and vertical fields of view.
    const f32 oldM5 = m[5];
    const f32 fovY = 2.f * std::atan(1.f / m[5]);
    const f32 t = std::tan(fovY * 0.5f);
    const f32 fovX = 2.f * std::atan(t * m[0] / m[5]);
    const f32 newM5 = static_cast<f32>(1.0 / std::tan(static_cast<f64>(fovX) * 0.5));
    m[0] = newM5 / (oldM5 / m[0]);
    m[5] = newM5;
}

void CNullDriver::Orientation3DViewTransform(f32* m, E_ORTHO_ORIENTATION orientation)
{
    if (orientation == EOO_90 || orientation == EOO_270) {
        for (u32 i = 0; i < 16; i += 4) {
            const f32 t = m[i];
            m[i] = m[i + 1];
            m[i + 1] = t;
        }
    }
    if (orientation == EOO_180 || orientation == EOO_270)
        for (u32 i = 1; i < 16; i += 4)
            m[i] = -m[i];
    if (orientation == EOO_90 || orientation == EOO_180)
        for (u32 i = 0; i < 16; i += 4)
            m[i] = -m[i];
}

void CNullDriver::Orientation3D_ScreenPos2Internal(s32& x, s32& y)
{
    const s32 w = ViewPort.LowerRightCorner.X - ViewPort.UpperLeftCorner.X;
    const s32 h = ViewPort.LowerRightCorner.Y - ViewPort.UpperLeftCorner.Y;
    const s32 ox = x;
    const s32 oy = y;
    switch (getOrientation3D()) {
    case EOO_90:
        x = oy;
        y = h - ox;
        break;
    case EOO_180:
        x = w - ox;
        y = h - oy;
        break;
    case EOO_270:
        x = w - oy;
        y = ox;
        break;
    default:
        break;
    }
}

void CNullDriver::Orientation3D_Internal2ScreenPos(s32& x, s32& y)
{
    const s32 w = ViewPort.LowerRightCorner.X - ViewPort.UpperLeftCorner.X;
    const s32 h = ViewPort.LowerRightCorner.Y - ViewPort.UpperLeftCorner.Y;
    const s32 ox = x;
    const s32 oy = y;
    switch (getOrientation3D()) {
    case EOO_90:
        x = h - oy;
        y = ox;
        break;
    case EOO_180:
        x = w - ox;
        y = h - oy;
        break;
    case EOO_270:
        x = oy;
        y = w - ox;
        break;
    default:
        break;
    }
}

// Creation -----------------------------------------------------------------

IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize)
{
    CNullDriver* driver = VIZ_NEW CNullDriver(io, screenSize, VIZ_NEW scene::CMeshManipulator(),
                                              CVizFactory::createInstanceTextureManager);
    if (!driver)
        return nullptr;
    for (u32 i = 0; sBuiltInMaterialTypeNames[i]; ++i)
        driver->addAndDropMaterialRenderer(VIZ_NEW CNullMaterialRenderer());
    return driver;
}

} // namespace video
} // namespace viz
