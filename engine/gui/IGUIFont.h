#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/rect.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace gui
{

//! Kinds of font.
enum EGUI_FONT_TYPE
{
    EGFT_BITMAP = 0,
    EGFT_VECTOR,
    EGFT_OS,
    EGFT_CUSTOM
};

//! A font that draws text in screen pixels.
class IGUIFont : public virtual IReferenceCounted
{
public:
    //! Draws the text inside the rectangle, centred in each direction asked for.
    virtual void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter = false, bool vcenter = false,
                      const core::rect<s32>* clip = nullptr) = 0;

    virtual EGUI_FONT_TYPE getType() const { return EGFT_CUSTOM; }

    //! Pixels to add before thisLetter: the global kerning, the letter's own spacing and,
    //! with a previous letter, that one's.
    virtual s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                                const wchar_t* previousLetter = nullptr) const = 0;
};

} // namespace gui
} // namespace viz
