#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/rect.h"
#include "engine/core/vizArray.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace video
{
class ITexture;
}

namespace gui
{

//! One frame of a sprite: a texture number and a rectangle number of its bank.
struct SBankSpriteFrame
{
    u32 textureNumber;
    u32 rectNumber;
};

//! A sprite: its frames in order, each shown for the frame time (0: a still
//! sprite showing its first frame).
struct SBankSprite
{
    SBankSprite() : frameTime(0) {}

    core::array<SBankSpriteFrame> Frames;
    u32 frameTime;
};

//! Textures, source rectangles on them (in texels) and sprites made of both.
class IGUISpriteBank : public virtual IReferenceCounted
{
public:
    //! The rectangle list itself, for reading and appending.
    virtual core::array<core::rect<s32>>& getPositions() = 0;
    //! The sprite list itself, for reading and appending.
    virtual core::array<SBankSprite>& getSprites() = 0;
    //! Entries of the texture list, empty ones included.
    virtual u32 getTextureCount() const = 0;
    //! Null for an index not below the count.
    virtual video::ITexture* getTexture(u32 index) const = 0;
    //! Appends the texture (grabbed; null makes an empty entry).
    virtual void addTexture(video::ITexture* texture) = 0;
    //! Stores the texture at the index, growing the list with empty entries.
    virtual void setTexture(u32 index, video::ITexture* texture) = 0;
    /*! Draws the sprite's frame for the time elapsed since start, unscaled, at
        pos (its centre there with center), tinted by color, clipped. */
    virtual void draw2DSprite(u32 index, const core::position2d<s32>& pos,
                              const core::rect<s32>* clip = nullptr,
                              const video::SColor& color = video::SColor(255, 255, 255, 255),
                              u32 starttime = 0, u32 currenttime = 0, bool loop = true,
                              bool center = false) = 0;
};

} // namespace gui
} // namespace viz
