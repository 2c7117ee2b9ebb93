#pragma once

#include <deque>
#include <string>

class Memorize;
class MemorizeObject;

//! The steps the memorising game still expects, consumed from the front as
//! actions begin.
class MemorizeGameFlow
{
public:
    explicit MemorizeGameFlow(Memorize* owner) : game(owner) {}

    //! Judges the step the object has just begun against the first expected
    //! one and consumes it: a right condiment is GREAT within the deadline,
    //! else GOOD; a right prop GOOD; a wrong one BAD.
    void showFeedBack(MemorizeObject* object);

    std::deque<std::string> steps;
    Memorize* game;
};
