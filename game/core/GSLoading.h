#pragma once

#include "game/core/StateMachine.h"

class Loader;
class LoadingFX;

//! Performs the shared loader's steps one a frame, behind the loading
//! movie when it is shown, stays at least loadingTime ms and pops itself,
//! running the loader's end step in that frame.
//!
//! A menu's button answers a lifted finger at its movie's next frame (24 a
//! second), one to three game frames after the lift's depending on where
//! the movie's frame lies; a restart confirmed in the pause menu's dialog
//! reaches the game two frames later still. A loading state entered within
//! tapWindow ms of the last finger lifted counts its time from clickWindow
//! ms after that lift, holding its work until then, so that what it loads
//! (a mini-game) starts the same number of frames after the player's tap,
//! whichever frame the button answered in.
class GSLoading : public StateBase
{
public:
    GSLoading(Loader* loader, bool showMovie) : m_Loader(loader), m_ShowMovie(showMovie) {}

    int getStateId() const override { return 1; }
    //! Loads the loading movie ahead of the entry, so that the state
    //! handing over can show it in the frame it hands over in.
    void prepare();
    void ctor(const StateMachine*) override;
    void dtor(const StateMachine*) override;
    void update(StateMachine* machine, int frameTime) override;
    void draw(const StateMachine*) const override;

private:
    //! The ms the state has counted towards loadingTime: from clickWindow
    //! after the lift when a tap asked for it (negative before), else
    //! curTime. Either counts only time in the foreground.
    long stayed() const;
    void loadMovie();

    Loader* m_Loader;
    bool m_ShowMovie;
    bool m_MovieLoaded = false;
    bool m_Held = false;
    //! When held, the ms after entering that the work begins at.
    long m_Begin = 0;
    //! The ms in the foreground since the state was entered.
    long m_Foreground = 0;
    bool m_Entered = false;
};

//! The shortest time a loading state stays on top, in ms.
extern int loadingTime;
//! The ms the current loading state has been on top.
extern int curTime;
//! The ms after the lift that the work of a loading state a tap asked for
//! begins at: more than four game frames, less than five.
extern const int clickWindow;
//! How long after a finger is lifted a loading state counts as asked for
//! by that tap, in ms: more than five game frames, less than six.
extern const int tapWindow;
//! The one loading movie. It is never destroyed, so no exit handler reaches
//! the player through it; the hub unloads it when it shuts down.
extern LoadingFX& loadingFX;
