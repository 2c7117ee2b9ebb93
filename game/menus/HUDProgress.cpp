/*
 * Moves a meter between two whole percentages: setting a target restarts the clock, and each frame
 * blends the two ends by the share of the glide time gone and sends the result to the movie as
 * text.
 */
#include "game/menus/HUDProgress.h"

#include "game/text/Localisation.h"
#include "swf/script/as_value.h"

void HUDProgress::setPercentMesureByHandred(int percent)
{
    m_From = m_Target;
    m_Target = percent;
    m_Elapsed = 0;
}

void HUDProgress::reset()
{
    // With both ends at 0 the blend is 0 whatever m_Elapsed holds, so the clock is left alone.
    m_From = 0;
    m_Target = 0;
    const swfplayer::as_value zero(0.0);
    invoke("PercentageMeter", "setPercent", &zero, 1);
}

void HUDProgress::onUpdate(long ms)
{
    // This frame shows the glide as it stood before the frame's time.
    float t = static_cast<float>(m_Elapsed) / static_cast<float>(s_glideTime);
    if (t > 1.0f)
        t = 1.0f;
    // Past the glide the value no longer moves: the count stops there.
    const long elapsed = static_cast<long>(m_Elapsed) + (ms > 0 ? ms : 0);
    m_Elapsed = static_cast<int>(elapsed < s_glideTime ? elapsed : s_glideTime);
    // Halfway from 20 to 80, at 250 ms, t is 0.5 and the value 50; the cast drops any fraction.
    const int value = static_cast<int>(t * static_cast<float>(m_Target) +
                                       (1.0f - t) * static_cast<float>(m_From));
    if (!m_Movie)
        return;
    swfplayer::character* meter = m_Meter.get_ptr();
    if (!meter || m_MeterMovie != m_Movie.get()) {
        meter = m_Movie->Find("PercentageMeter");
        m_Meter = meter;
        m_MeterMovie = m_Movie.get();
    }
    const swfplayer::as_value text(utils::formatNumber(value, 2));
    m_Movie->InvokeASCallback(meter, "setPercent", &text, 1);
}
