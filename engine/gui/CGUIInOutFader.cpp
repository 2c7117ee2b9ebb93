/*
 * Covers an element with a colour that changes over time, for fading a scene in or out. Starting a
 * fade records the start and end times and picks the two end colours; draw then works out the mix
 * from the clock on each call, so no timer or update step is needed. Action decides which way the
 * colour pair runs and whether anything is drawn.
 */
#include "engine/gui/CGUIInOutFader.h"

#include "engine/gui/CGUISkin.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/IAttributes.h"
#include "engine/os.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

CGUIInOutFader::CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                               const core::rect<s32>& rectangle)
    : IGUIInOutFader(environment, parent, id, rectangle), StartTime(0), EndTime(0),
      Action(EFA_NOTHING), FullColor(0, 0, 0, 0), TransColor(0, 0, 0, 0)
{
    setColor(video::SColor(0, 0, 0, 0));
}

void CGUIInOutFader::setColor(video::SColor color)
{
    // The pair differs only in alpha, 255 for the source and 0 for the destination, so a fade runs
    // between covering and invisible.
    video::SColor opaque = color;
    video::SColor clear = color;
    opaque.setAlpha(255);
    clear.setAlpha(0);
    setColor(opaque, clear);
}

void CGUIInOutFader::setColor(video::SColor source, video::SColor dest)
{
    Color[0] = source;
    Color[1] = dest;
    // A fade in runs from Color[0] to Color[1], a fade out from Color[1] to Color[0]. While idle
    // only the pair is stored, and start applies it later.
    if (Action == EFA_FADE_IN) {
        FullColor = Color[0];
        TransColor = Color[1];
    } else if (Action == EFA_FADE_OUT) {
        FullColor = Color[1];
        TransColor = Color[0];
    }
}

void CGUIInOutFader::start(EFadeAction action, u32 time)
{
    StartTime = os::Timer::getTime();
    EndTime = StartTime + time;
    Action = action;
    // Action has to be set before this call, because setColor chooses the end colours by it.
    setColor(Color[0], Color[1]);
}

void CGUIInOutFader::fadeIn(u32 time)
{
    start(EFA_FADE_IN, time);
}

void CGUIInOutFader::fadeOut(u32 time)
{
    start(EFA_FADE_OUT, time);
}

bool CGUIInOutFader::isReady() const
{
    // The comparison is strict, as in draw: at exactly EndTime the fade still counts as running.
    return os::Timer::getTime() > EndTime;
}

void CGUIInOutFader::draw()
{
    if (!isVisible() || Action == EFA_NOTHING)
        return;

    const u32 now = os::Timer::getTime();
    const bool over = now > EndTime;
    // A finished fade in goes idle here, so later calls return at the top. A finished fade out
    // goes on drawing with left at 0, which keeps its end colour.
    if (over && Action == EFA_FADE_IN) {
        Action = EFA_NOTHING;
        return;
    }

    if (video::IVideoDriver* driver = Environment->getVideoDriver()) {
        f32 left = 0.f;
        // The share of time left: a fade from 1000 to 1400 has 100 / 400 = 0.25 left at 1300, so
        // the mix factor is 0.75. A fade of zero length takes 1 to avoid dividing by zero.
        if (!over)
            left = EndTime == StartTime ? 1.f
                                        : static_cast<f32>(EndTime - now) /
                                              static_cast<f32>(EndTime - StartTime);
        if (left > 1.f)
            left = 1.f;
        driver->draw2DRectangle(CGUISkin::mix(FullColor, TransColor, 1.f - left), AbsoluteRect,
                                &AbsoluteClippingRect);
    }

    IGUIElement::draw();
}

void CGUIInOutFader::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    IGUIInOutFader::serializeAttributes(out, options);
    out->addColor("FullColor", FullColor);
    out->addColor("TransColor", TransColor);
}

void CGUIInOutFader::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    IGUIInOutFader::deserializeAttributes(in, options);
    FullColor = in->getAttributeAsColor("FullColor");
    TransColor = in->getAttributeAsColor("TransColor");
}

} // namespace gui
} // namespace viz
