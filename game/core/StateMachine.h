#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "game/core/IUpdatable.h"

class StateMachine;

//! A game state on the state machine's stack. ctor and dtor are its entry
//! and exit actions, distinct from construction and destruction.
class StateBase
{
public:
    virtual ~StateBase() = default;
    virtual int getStateId() const { return -1; }
    virtual void ctor(const StateMachine*) {}
    virtual void dtor(const StateMachine*) {}
    virtual void pause(const StateMachine*) {}
    virtual void resume(const StateMachine*) {}
    virtual void update(StateMachine*, int frameTime) {}
    virtual void draw(const StateMachine*) const {}
    virtual void sleep(const StateMachine*) {}
    virtual void wakeup(const StateMachine*) {}
};

//! The stack of game states. Pushes and pops are queued and applied at the
//! start of the next update, so a state may change the stack from inside
//! its own update or draw.
class StateMachine : public IUpdatable, public IDrawable, public ISleepable
{
public:
    struct QueuedOp
    {
        StateBase* state; // null for a pop
        bool owned;
        int operation; // 1 push, 2 pop
    };
    struct StateInfo
    {
        StateBase* state;
        bool owned;
    };

    StateMachine() = default;
    ~StateMachine() override;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    void pushState(StateBase* state, bool owned);
    void popState();

    void update(long frameTime) override;
    void draw() const override;
    int getDrawingLayer() const override { return -1; }
    void onSleep() override;
    void onWakeup() override;

    //! Exits every state from the top down (deleting owned ones) and drops
    //! every queued request, deleting owned queued states without their dtor.
    void __clear();

    //! The top state, or null.
    StateBase* top() const { return m_stack.empty() ? nullptr : m_stack.back().state; }
    size_t size() const { return m_stack.size(); }
    bool isDrawing() const { return m_drawing; }

private:
    void _handleQueuedOp();
    void _pushState(StateBase* state, bool owned);
    void _popState();

    std::deque<QueuedOp> m_queue;
    std::vector<StateInfo> m_stack;
    mutable bool m_drawing = false;
};
