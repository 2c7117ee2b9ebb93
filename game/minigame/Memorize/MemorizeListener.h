#pragma once

#include "game/minigame/OrderedStepsListener.h"

class Memorize;
class MemorizeObject;

//! Once a frame while the memorising game is played, checks every object
//! under the touch cursor and the accelerometer and moves it through its
//! states: selecting, dragging or flying condiments to the container,
//! recognising their shakes and tilts, putting props up and stirring.
class MemorizeListener : public OrderedStepsListener
{
public:
    explicit MemorizeListener(Memorize* owner);

    //! The walks over the game's objects, in order, then the flights.
    void updateSelf(int dt);
    virtual void onIdtStateChange(int dt);
    virtual void onCdtStateChange(int dt);
    virtual void onContainerStateChange(int dt);
    virtual void onPropStateChnage(int dt);
    virtual void onFeedBackStateChange(int dt);
    //! Flies every tapped condiment along its trace.
    virtual void onMoveTraceStateChange(int dt);

    //! The object's state when its check reported a change (containers and
    //! feedback objects: their state unchecked), else 0.
    int checkIsStateChange(MemorizeObject* object, int dt);
    //! The accelerometer sample less its running mean.
    void GetMotionAcc(viz::core::vector3df& out);
    int checkIdtState(MemorizeObject* object, viz::core::line3df& line, viz::core::plane3df& plane,
                      int x, int y);
    int checkCdtState(MemorizeObject* object, viz::core::line3df& line, viz::core::plane3df& plane,
                      int x, int y, int dt);
    int checkPropState(MemorizeObject* object, viz::core::line3df& line, int x, int y);
    //! A touch on the waiting condiment puts it back.
    void checkCdtTouch(MemorizeObject* object);
    void checkCdtTilt(MemorizeObject* object);
    void checkCdtShake(MemorizeObject* object, int dt);

    float accSamples = 0.f;
    viz::core::vector3df accMean;
    //! How long the finger has rested on the selected condiment, in ms.
    int holdTime = 0;
    Memorize* game;

private:
    //! Condiment states 0 to 3: selection, hold or tap, drag, flight.
    int selectCondiment(MemorizeObject* object);
    int holdCondiment(MemorizeObject* object, int dt);
    int dragCondiment(MemorizeObject* object, viz::core::line3df& line, viz::core::plane3df& plane,
                      int x, int y);
    //! Condiment states 4 to 7: waiting, the action starting and playing.
    int waitForAction(MemorizeObject* object, int dt);
    int startAction(MemorizeObject* object);
    int act(MemorizeObject* object, int dt);
    //! The object becomes the selected one; the previous goes back to rest.
    void select(MemorizeObject* object);
    //! Every visible blink part hidden.
    void hideBlinks();
};
