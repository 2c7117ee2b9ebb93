#pragma once

#include "engine/gui/IGUIInOutFader.h"

namespace viz
{
namespace gui
{

/*! Covers its rectangle with one colour moving from the full colour to the
    transparent one over the fade's time. A fade in ends by itself; a fade out
    keeps its end colour. */
class CGUIInOutFader : public IGUIInOutFader
{
public:
    CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle);

    void draw() override;
    video::SColor getColor() const override { return Color[1]; }
    void setColor(video::SColor color) override;
    void setColor(video::SColor source, video::SColor dest) override;
    void fadeIn(u32 time) override;
    void fadeOut(u32 time) override;
    bool isReady() const override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    enum EFadeAction
    {
        EFA_NOTHING = 0,
        EFA_FADE_IN,
        EFA_FADE_OUT
    };

    void start(EFadeAction action, u32 time);

    u32 StartTime;
    u32 EndTime;
    EFadeAction Action;
    video::SColor Color[2];
    video::SColor FullColor;
    video::SColor TransColor;
};

} // namespace gui
} // namespace viz
