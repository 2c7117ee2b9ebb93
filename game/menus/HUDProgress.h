#pragma once

#include "game/menus/HUDWidget.h"
#include "swf/base/weak_ptr.h"
#include "swf/movie/character.h"

//! The progress meter "PercentageMeter": glides from the old target to a new
//! one over 500 ms and shows the value as a percentage every frame.
class HUDProgress : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;

    //! A new target; the glide starts from the old target, not from the
    //! value on screen.
    void setPercentMesureByHandred(int percent);
    //! Both ends at 0 and the meter shows 0 at once.
    void reset();
    void onUpdate(long ms) override;

    int m_From = 0;
    int m_Target = 0;
    //! Since the target was set, ms.
    int m_Elapsed = 0;

    static const int s_glideTime = 500;

private:
    //! The meter as last found in the movie it was found in: looked up
    //! again only when either is gone or changed, not every frame.
    swfplayer::weak_ptr<swfplayer::character> m_Meter;
    const DavevuVA* m_MeterMovie = nullptr;
};
