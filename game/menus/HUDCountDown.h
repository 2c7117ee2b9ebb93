#pragma once

#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "game/menus/HUDWidget.h"

//! The start countdown: a sheet of (time, action) pairs played one a step
//! as its clock reaches them. Actions 4 to 1 show "Three", "Two", "One" and
//! "Go" with their sounds; any other only ends its pair.
class HUDCountDown : public HUDWidget
{
public:
    using HUDWidget::HUDWidget;
    //! Adds the pairs up to the time -1 and restarts the clock at 0.
    void setTimeSheet(const int* sheet);
    //! Advances the clock while pairs are pending and plays at most the
    //! earliest one that is due.
    void incTime(long ms);
    //! The countdown is over when nothing is pending.
    bool hasPendingActions() const { return !m_TimeSheet.empty(); }
    long getClock() const { return m_Clock; }

private:
    typedef std::pair<long, int> Action;
    //! Earliest time first; equal times by smaller action.
    std::priority_queue<Action, std::vector<Action>, std::greater<Action>> m_TimeSheet;
    long m_Clock = 0;
};
