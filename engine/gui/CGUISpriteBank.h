#pragma once

#include "engine/gui/IGUISpriteBank.h"

namespace viz
{
namespace video
{
class IVideoDriver;
}

namespace gui
{

class IGUIEnvironment;

//! The sprite bank: holds a reference to each texture and to the driver.
class CGUISpriteBank : public IGUISpriteBank
{
public:
    //! Takes the environment's driver, when there is one.
    explicit CGUISpriteBank(IGUIEnvironment* env);
    ~CGUISpriteBank() override;

    core::array<core::rect<s32>>& getPositions() override { return Rectangles; }
    core::array<SBankSprite>& getSprites() override { return Sprites; }
    u32 getTextureCount() const override { return Textures.size(); }
    video::ITexture* getTexture(u32 index) const override;
    void addTexture(video::ITexture* texture) override;
    void setTexture(u32 index, video::ITexture* texture) override;
    void draw2DSprite(u32 index, const core::position2d<s32>& pos, const core::rect<s32>* clip,
                      const video::SColor& color, u32 starttime, u32 currenttime, bool loop,
                      bool center) override;

private:
    core::array<SBankSprite> Sprites;
    core::array<core::rect<s32>> Rectangles;
    core::array<video::ITexture*> Textures;
    IGUIEnvironment* Environment;
    video::IVideoDriver* Driver;
};

} // namespace gui
} // namespace viz
