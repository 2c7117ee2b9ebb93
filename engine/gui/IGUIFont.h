#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/dimension2d.h"
#include "engine/core/rect.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace video
{
class ITexture;
}

namespace gui
{

//! Kinds of font.
enum EGUI_FONT_KIND : s32
{
    //! Glyphs are sprites of a sprite bank.
    EGFK_BITMAP = 0,
    //! Only named by font descriptions, and refused.
    EGFK_VECTOR = 1,
    //! Any other font.
    EGFK_OTHER = 3
};

//! A font that draws, measures and hit-tests text in screen pixels.
class IGUIFont : public virtual IReferenceCounted
{
public:
    //! Draws the text from the rectangle's upper-left corner, or centred in it
    //! in each direction asked for, clipped.
    virtual void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter = false, bool vcenter = false,
                      const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw(const c8* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter = false, bool vcenter = false,
                      const core::rect<s32>* clip = nullptr) = 0;
    virtual void drawInTexture(const wchar_t* text, video::ITexture* target,
                               core::rect<s32> position, video::SColor color, bool hcenter = false,
                               bool vcenter = false) = 0;
    virtual void drawInTexture(const c8* text, video::ITexture* target, core::rect<s32> position,
                               video::SColor color, bool hcenter = false, bool vcenter = false) = 0;
    //! Width of the widest line and height of all lines.
    virtual core::dimension2d<s32> getDimension(const wchar_t* text) const = 0;
    virtual core::dimension2d<s32> getDimension(const c8* text) const = 0;
    //! Index of the character at the pixel offset, -1 past the text.
    virtual s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const = 0;
    virtual EGUI_FONT_KIND getType() const { return EGFK_OTHER; }
    virtual void setKerningWidth(s32 kerning) = 0;
    virtual void setKerningHeight(s32 kerning) = 0;
    virtual void setBorder(u32 width, video::SColor color) = 0;
    //! Pixels between thisLetter and the next: the global kerning, the
    //! letter's own overhang and, with a previous letter, that one's underhang.
    virtual s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                                const wchar_t* previousLetter = nullptr) const = 0;
    virtual s32 getKerningHeight() const = 0;
    virtual void setTracking(s32 tracking) = 0;
    virtual s32 getTracking() const = 0;
};

} // namespace gui
} // namespace viz
