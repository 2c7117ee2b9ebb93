#pragma once

#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "game/minigame/OrderedStepsListener.h"

class Pouring;
class PouringCondiment;
class PouringContainer;
class PouringObject;

//! Once a frame of play, checks the pouring game's cups under the touch
//! cursor and the accelerometer, and the current container: its overflow,
//! the swipe that sends it away, its judgement and the next one flying in.
class PouringListener : public OrderedStepsListener
{
public:
    explicit PouringListener(Pouring* owner);

    virtual void onCdtStateChange(int dt);
    virtual void onContainerStateChange(int dt);

    //! The state the object's check answers; 0 for other kinds.
    int checkIsStateChange(PouringObject* object, int dt);
    int checkCdtState(PouringCondiment* condiment, viz::core::line3df& line,
                      viz::core::plane3df& plane, int x, int y, int dt);
    int checkContainerState(PouringContainer* container);

    static void afterLiftCallBack(void* condiment);
    static void afterDumpCallBack(void* stream);
    static void afterOverFlowCallBack(void* container);
    static void afterBubbleCallBack(void* container);

    Pouring* game;

private:
    //! The poured container: the swipe sends it away and it is judged.
    void swipe(PouringContainer* container);
    void judge(PouringContainer* container);
};
