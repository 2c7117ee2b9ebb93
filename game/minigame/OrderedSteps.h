#pragma once

class Minigame;

// The rules the ordered-steps games judge and rank by.
namespace orderedsteps
{

//! The game clock, in ms.
int now();
//! The end of the window for a GREAT that opens now: 5000 ms on.
int greatDeadlineFromNow();

//! A right step: GOOD when the deadline is set and already passed, else
//! GREAT; a set deadline is cleared.
void judgeInTime(Minigame& game, int& greatDeadline);

//! The rank 0 to 3 of a run. limit and cost in ms; wrong of actions judged;
//! correct of total steps; stepsLeft when the flow still expects steps.
//! All right within half the limit gives 3, all right but slower 2; wrong
//! steps up to a quarter of the actions 2, up to a half 1, more 0.
int evaluateRank(int limit, int cost, int wrong, int actions, int correct, int total,
                 bool stepsLeft);

} // namespace orderedsteps
