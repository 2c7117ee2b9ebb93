#pragma once

#include "game/core/StateMachine.h"

class Loader;
class LoadingFX;

//! Performs the shared loader's steps one a frame, behind the loading
//! movie when it is shown, stays at least loadingTime ms and pops itself,
//! running the loader's end step in that frame.
class GSLoading : public StateBase
{
public:
    GSLoading(Loader* loader, bool showMovie) : m_Loader(loader), m_ShowMovie(showMovie) {}

    int getStateId() const override { return 1; }
    void ctor(const StateMachine*) override;
    void dtor(const StateMachine*) override;
    void update(StateMachine* machine, int frameTime) override;
    void draw(const StateMachine*) const override;

private:
    Loader* m_Loader;
    bool m_ShowMovie;
};

//! The shortest time a loading state stays on top, in ms.
extern int loadingTime;
//! The ms the current loading state has been on top.
extern int curTime;
//! The one loading movie. It is never destroyed, so no exit handler reaches
//! the player through it; the hub unloads it when it shuts down.
extern LoadingFX& loadingFX;
