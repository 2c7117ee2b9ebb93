/*
 * Turns the GUI's 2-D draw calls into SDraw records instead of pixels. Each draw override fills in
 * a record and hands it to record, which adds the clip and appends it to Draws in call order.
 * Textures made from images get a copy of the pixels in plain memory, so their contents can be
 * read without GL.
 */
#include "tests/support/GUIDrawRecorder.h"

#include <cstring>

#include "engine/video/IImage.h"
#include "tests/support/TestTexture.h"

namespace test
{

using namespace viz;

GUIDrawRecorder::GUIDrawRecorder(core::dimension2d<s32> size, io::IFileSystem* fileSystem)
    : RecordingVideoDriver(size, fileSystem)
{}

void GUIDrawRecorder::record(SDraw draw, const core::rect<s32>* clip)
{
    // While Recording is off, draws are dropped without a trace.
    if (!Recording)
        return;
    draw.Clipped = clip != nullptr;
    // The rectangle is copied, so the caller's may be a temporary. Without a clip, Clipped is
    // false and Clip means nothing.
    if (clip)
        draw.Clip = *clip;
    Draws.push_back(draw);
}

void GUIDrawRecorder::draw2DRectangle(video::SColor color, const core::rect<s32>& pos,
                                      const core::rect<s32>* clip)
{
    SDraw draw;
    draw.Kind = Rectangle;
    draw.Rect = pos;
    // Filling all four corners lets color() and corner checks work for plain draws too.
    for (video::SColor& c : draw.Colors)
        c = color;
    record(draw, clip);
}

void GUIDrawRecorder::draw2DRectangle(const core::rect<s32>& pos, video::SColor colorLeftUp,
                                      video::SColor colorLeftDown, video::SColor colorRightUp,
                                      video::SColor colorRightDown, const core::rect<s32>* clip)
{
    SDraw draw;
    draw.Kind = Gradient;
    draw.Rect = pos;
    draw.Colors[0] = colorLeftUp;
    draw.Colors[1] = colorLeftDown;
    draw.Colors[2] = colorRightUp;
    draw.Colors[3] = colorRightDown;
    record(draw, clip);
}

void GUIDrawRecorder::draw2DImage(const video::ITexture* texture,
                                  const core::position2d<s32>& destPos,
                                  const core::rect<s32>& sourceRect,
                                  const core::rect<s32>* clipRect, video::SColor color,
                                  bool useAlphaChannelOfTexture)
{
    SDraw draw;
    draw.Kind = Image;
    // An unscaled image has no destination size of its own: a 32 by 16 source drawn at (10, 20) is
    // kept as (10, 20) to (42, 36).
    draw.Rect = core::rect<s32>(destPos, sourceRect.getSize());
    draw.Source = sourceRect;
    // Only the pointer is kept, with no reference taken, so the texture must outlive any use
    // through the record.
    draw.Texture = texture;
    for (video::SColor& c : draw.Colors)
        c = color;
    draw.UseAlpha = useAlphaChannelOfTexture;
    record(draw, clipRect);
}

void GUIDrawRecorder::draw2DImage(const video::ITexture* texture, const core::rect<s32>& destRect,
                                  const core::rect<s32>& sourceRect,
                                  const core::rect<s32>* clipRect, const video::SColor* colors,
                                  bool useAlphaChannelOfTexture)
{
    SDraw draw;
    draw.Kind = StretchedImage;
    draw.Rect = destRect;
    draw.Source = sourceRect;
    draw.Texture = texture;
    // Null colours are recorded as opaque white in every corner.
    for (int i = 0; i < 4; ++i)
        draw.Colors[i] = colors ? colors[i] : video::SColor(255, 255, 255, 255);
    draw.UseAlpha = useAlphaChannelOfTexture;
    record(draw, clipRect);
}

video::ITexture* GUIDrawRecorder::createDeviceDependentTexture(video::IImage* surface,
                                                               const c8* name)
{
    if (!surface)
        return nullptr;
    // Takes over the image's pitch, so the rows line up in the single block copy below.
    TestTexture* texture = new TestTexture(name, surface->getColorFormat(), surface->getDimension(),
                                           surface->getPitch());
    // If the image cannot be locked, the texture is still returned, without the image's pixels.
    if (const void* pixels = surface->lock()) {
        std::memcpy(texture->Pixels.data(), pixels, texture->Pixels.size());
        surface->unlock();
    }
    return texture;
}

std::vector<GUIDrawRecorder::SDraw> GUIDrawRecorder::drawsOf(EDrawKind kind) const
{
    // The result holds copies, which stay valid when Draws changes later.
    std::vector<SDraw> out;
    for (const SDraw& draw : Draws)
        if (draw.Kind == kind)
            out.push_back(draw);
    return out;
}

} // namespace test
