#pragma once

#include <deque>
#include <string>
#include <vector>

class VerticalOrder;
class VerticalOrderObject;

//! The stacking order: every step, and those still to be placed, consumed
//! from the front; a step taken back goes to the front again.
class VerticalOrderGameFlow
{
public:
    explicit VerticalOrderGameFlow(VerticalOrder* owner) : game(owner) {}
    virtual ~VerticalOrderGameFlow() = default;

    //! Judges a placement against the first remaining step and consumes it:
    //! right is GREAT within the deadline, else GOOD, and locks the layer
    //! (state 7); wrong is BAD and leaves it removable (state 4).
    void showFeedBack(VerticalOrderObject* object);

    std::deque<std::string> remaining;
    std::vector<std::string> steps;
    VerticalOrder* game;
};
