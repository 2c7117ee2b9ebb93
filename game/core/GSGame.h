#pragma once

#include "game/core/StateMachine.h"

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

private:
    // Taken from the hub at the first draw.
    mutable MinigameManager* m_Minigames = nullptr;
    mutable S_RenderProxy* m_RenderProxy = nullptr;
    mutable bool m_Bound = false;
};
