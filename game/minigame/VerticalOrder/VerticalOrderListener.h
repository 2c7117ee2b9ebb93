#pragma once

#include "game/minigame/OrderedStepsListener.h"

class VerticalOrder;
class VerticalOrderObject;

//! Once a frame of play, moves the stacking game's ingredients under the
//! touch cursor: picked from a plate, dragged on a plane above the stack,
//! dropped over the drop zone or sent home, and wrong layers taken back.
class VerticalOrderListener : public OrderedStepsListener
{
public:
    explicit VerticalOrderListener(VerticalOrder* owner);

    virtual void onIdtStateChange(int dt);
    virtual void onContainerStateChange(int dt);
    virtual void onPropStateChnage(int dt);
    virtual void onFeedBackStateChange(int dt);

    //! Movers (kind 1) are checked and answer their state; kinds 4, 6 and 7
    //! answer their state unchecked; others 0.
    int checkIsStateChange(VerticalOrderObject* object, int dt);
    //! The placement state machine; the state after the step.
    int checkIdtState(VerticalOrderObject* object, viz::core::line3df& line,
                      viz::core::plane3df& plane, int x, int y, int dt);

    //! The drag plane's resting height.
    viz::core::vector3df planeRest;
    //! An ingredient taken from its plate is being dragged.
    bool dragging = false;
    VerticalOrder* game;

private:
    void pick(VerticalOrderObject* object);
    void drag(VerticalOrderObject* object, viz::core::line3df& line, viz::core::plane3df& plane,
              int x, int y);
    void grabFromStack(VerticalOrderObject* object, viz::core::line3df& line,
                       viz::core::plane3df& plane, int x, int y);
    void takeBack(VerticalOrderObject* object, viz::core::line3df& line, viz::core::plane3df& plane,
                  int x, int y);
    //! Nothing is held any more.
    void letGo();
    //! The object follows the finger on the plane; dragPos is where.
    void follow(VerticalOrderObject* object, viz::core::line3df& line, viz::core::plane3df& plane,
                int x, int y);
};
