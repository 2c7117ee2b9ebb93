#pragma once

#include "game/core/StateMachine.h"

class GSLoading;
class Loader;
class MinigameManager;
struct S_RenderProxy;

//! Runs the current mini-game and, when it ends, prepares the way back to
//! the menus or into the next attempt.
class GSGame : public StateBase
{
public:
    int getStateId() const override { return 0; }
    void update(StateMachine* machine, int frameTime) override;
    void draw(const StateMachine*) const override;
    void resume(const StateMachine*) override { m_Handover = nullptr; }

private:
    //! Hands the screen to the loading state that follows the run: it is
    //! entered at the next update, and shown at once.
    void handOver(StateMachine* machine, Loader* loader);

    //! The loading state handed over to, drawn until the machine enters it.
    GSLoading* m_Handover = nullptr;
    // Taken from the hub at the first draw.
    mutable MinigameManager* m_Minigames = nullptr;
    mutable S_RenderProxy* m_RenderProxy = nullptr;
    mutable bool m_Bound = false;
};
