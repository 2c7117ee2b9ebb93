#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/rect.h"
#include "engine/core/vizArray.h"

namespace viz
{
namespace video
{
class ITexture;
}

namespace gui
{

//! One frame of a sprite: a texture number and a rectangle number of its bank.
struct SGUISpriteFrame
{
    u32 textureNumber;
    u32 rectNumber;
};

//! A sprite: its frames in order.
struct SGUISprite
{
    SGUISprite() : frameTime(0) {}

    core::array<SGUISpriteFrame> Frames;
    u32 frameTime;
};

//! Textures, source rectangles on them (in texels) and sprites made of both.
class IGUISpriteBank : public virtual IReferenceCounted
{
public:
    virtual core::array<core::rect<s32>>& getPositions() = 0;
    virtual core::array<SGUISprite>& getSprites() = 0;
    virtual u32 getTextureCount() const = 0;
    //! Null for an index not below the count.
    virtual video::ITexture* getTexture(u32 index) const = 0;
};

} // namespace gui
} // namespace viz
