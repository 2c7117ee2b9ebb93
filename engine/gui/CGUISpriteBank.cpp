/*
 * Draws the frames of animated sprites. A sprite is a list of frames, and each frame names a
 * texture and a rectangle by index; draw2DSprite picks the frame from the elapsed time and hands
 * both to the driver. Callers fill the sprite and rectangle arrays directly, so indices are
 * checked at drawing time.
 */
#include "engine/gui/CGUISpriteBank.h"

#include "engine/core/vizMath.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

CGUISpriteBank::CGUISpriteBank(IGUIEnvironment* env) : Environment(env), Driver(nullptr)
{
    if (Environment) {
        Driver = Environment->getVideoDriver();
        if (Driver)
            Driver->grab();
    }
}

CGUISpriteBank::~CGUISpriteBank()
{
    for (u32 i = 0; i < Textures.size(); ++i)
        if (Textures[i])
            Textures[i]->drop();
    if (Driver)
        Driver->drop();
}

video::ITexture* CGUISpriteBank::getTexture(u32 index) const
{
    return index < Textures.size() ? Textures[index] : nullptr;
}

void CGUISpriteBank::addTexture(video::ITexture* texture)
{
    if (texture)
        texture->grab();
    Textures.push_back(texture);
}

void CGUISpriteBank::setTexture(u32 index, video::ITexture* texture)
{
    // Empty slots fill the way up to the index: setting index 3 in an empty bank leaves 0 to 2
    // null.
    while (index >= Textures.size())
        Textures.push_back(nullptr);
    // The new texture is grabbed before the old one is dropped, so setting the same texture again
    // cannot free it.
    if (texture)
        texture->grab();
    if (Textures[index])
        Textures[index]->drop();
    Textures[index] = texture;
}

void CGUISpriteBank::draw2DSprite(u32 index, const core::position2d<s32>& pos,
                                  const core::rect<s32>* clip, const video::SColor& color,
                                  u32 starttime, u32 currenttime, bool loop, bool center)
{
    if (!Driver || index >= Sprites.size() || Sprites[index].Frames.empty())
        return;
    const SBankSprite& sprite = Sprites[index];
    const u32 frameCount = sprite.Frames.size();

    u32 frame = 0;
    if (sprite.frameTime) {
        // With a frame time of 100, 350 elapsed gives n = 3; of three frames, a looping sprite
        // shows 0 and a single run stays on 2.
        const u32 n = (currenttime - starttime) / sprite.frameTime;
        frame = loop ? n % frameCount : (n < frameCount - 1 ? n : frameCount - 1);
    }

    const SBankSpriteFrame& f = sprite.Frames[frame];
    video::ITexture* texture = getTexture(f.textureNumber);
    if (!texture || f.rectNumber >= Rectangles.size())
        return;
    const core::rect<s32>& r = Rectangles[f.rectNumber];

    core::position2d<s32> p = pos;
    if (center) {
        const s64 w = static_cast<s64>(r.LowerRightCorner.X) - r.UpperLeftCorner.X;
        const s64 h = static_cast<s64>(r.LowerRightCorner.Y) - r.UpperLeftCorner.Y;
        p.X = core::s64_to_s32(p.X - w / 2);
        p.Y = core::s64_to_s32(p.Y - h / 2);
    }
    Driver->draw2DImage(texture, p, r, clip, color, true);
}

} // namespace gui
} // namespace viz
