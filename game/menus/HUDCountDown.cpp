/*
 * Queues timed actions and, as time is fed in, passes a due one to the movie's playCountDown and
 * plays its sound.
 */
#include "game/menus/HUDCountDown.h"

#include "game/menus/MenuBase.h"
#include "game/sound/SND.h"
#include "swf/script/as_value.h"

void HUDCountDown::setTimeSheet(const int* sheet)
{
    for (; sheet && sheet[0] != -1; sheet += 2)
        m_TimeSheet.push(Action(sheet[0], sheet[1]));
    m_Clock = 0;
}

void HUDCountDown::incTime(long ms)
{
    if (m_TimeSheet.empty())
        return;
    m_Clock += ms;
    // With pairs at 0 and 1000, a single step of 1500 plays only the first; the second waits for
    // the next call.
    if (m_TimeSheet.top().first > m_Clock)
        return;
    const int action = m_TimeSheet.top().second;
    m_TimeSheet.pop();
    static const char* const texts[] = {"Go", "One", "Two", "Three"};
    if (action < 1 || action > 4)
        return;
    const swfplayer::as_value argument(texts[action - 1]);
    invoke("count", "playCountDown", &argument, 1);
    MenuBase::playSound(SND::getSoundId(action == 1 ? "SFX_COUNTER_GO" : "SFX_COUNTER_321"));
}
