/*
 * Keeps three event tallies and passes each counted event on to the registered listeners. great,
 * good and bad raise their own count first and then call the listeners in the order they were
 * added, so a listener that reads the score sees the new value. MinigameVisualFeedback is one such
 * listener and turns the call into a prompt on the HUD feedback widget.
 */
#include "game/minigame/MinigameScore.h"

#include <algorithm>

#include "game/core/GameLog.h"
#include "game/menus/MenuHUDWidgets.h"

void MinigameScore::reset()
{
    m_Great = 0;
    m_Good = 0;
    m_Bad = 0;
}

void MinigameScore::addMinigameScoreListener(MinigameScoreListener& listener)
{
    // Only the address is kept, with no check for duplicates: a listener added twice is told twice
    // and needs two removals, and it must be removed before it is destroyed.
    m_Listeners.push_back(&listener);
}

void MinigameScore::removeMinigameScoreListener(MinigameScoreListener& listener)
{
    auto found = std::find(m_Listeners.begin(), m_Listeners.end(), &listener);
    if (found != m_Listeners.end())
        m_Listeners.erase(found);
}

// Listeners are walked by index: one may add further listeners while told.
void MinigameScore::great(void* userData)
{
    ++m_Great;
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->notifyGreat(*this, userData);
}

void MinigameScore::good(void* userData)
{
    ++m_Good;
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->notifyGood(*this, userData);
}

void MinigameScore::bad(void* userData)
{
    ++m_Bad;
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->notifyBad(*this, userData);
}

namespace
{

//! The feedback widget, or null with a log line while the HUD lacks it.
HUDVisualFeedback* feedbackWidget()
{
    HUDVisualFeedback* widget = MenuHUDWidgets::s_feedback.get();
    if (!widget)
        gameLog("MinigameVisualFeedback: no feedback widget\n");
    return widget;
}

const viz::core::position2d<viz::s32> kScreenCentre(240, 160);

} // namespace

void MinigameVisualFeedback::notifyGreat(MinigameScore&, void*)
{
    if (HUDVisualFeedback* widget = feedbackWidget())
        widget->great(kScreenCentre);
}

void MinigameVisualFeedback::notifyGood(MinigameScore&, void*)
{
    if (HUDVisualFeedback* widget = feedbackWidget())
        widget->good(kScreenCentre);
}

void MinigameVisualFeedback::notifyBad(MinigameScore&, void*)
{
    if (HUDVisualFeedback* widget = feedbackWidget())
        widget->bad(kScreenCentre);
}
