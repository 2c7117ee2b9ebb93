/*
 * Runs a stack of states of which the top one alone is updated and drawn, while sleep and wakeup
 * reach the whole stack. Pushes and pops wait in m_queue until update applies them, so a state
 * pushed beforehand is entered and gets its first update in the same call.
 */
#include "game/core/StateMachine.h"

StateMachine::~StateMachine()
{
    __clear();
}

void StateMachine::pushState(StateBase* state, bool owned)
{
    m_queue.push_back({state, owned, 1});
}

void StateMachine::popState()
{
    m_queue.push_back({nullptr, false, 2});
}

void StateMachine::update(long frameTime)
{
    _handleQueuedOp();
    if (!m_stack.empty())
        m_stack.back().state->update(this, static_cast<int>(frameTime));
}

void StateMachine::draw() const
{
    if (m_stack.empty())
        return;
    m_drawing = true;
    m_stack.back().state->draw(this);
    m_drawing = false;
}

void StateMachine::onSleep()
{
    for (size_t i = m_stack.size(); i-- > 0;)
        m_stack[i].state->sleep(this);
}

void StateMachine::onWakeup()
{
    for (size_t i = 0; i < m_stack.size(); ++i)
        m_stack[i].state->wakeup(this);
}

void StateMachine::__clear()
{
    // The stack is emptied before the queue, so requests made by a dtor during the exit are
    // dropped as well.
    while (!m_stack.empty()) {
        StateInfo info = m_stack.back();
        info.state->dtor(this);
        m_stack.pop_back();
        if (info.owned)
            delete info.state;
    }
    // Queued states never entered, so they are deleted without their dtor.
    while (!m_queue.empty()) {
        QueuedOp op = m_queue.front();
        m_queue.pop_front();
        if (op.owned)
            delete op.state;
    }
}

void StateMachine::_handleQueuedOp()
{
    // A request made while the queue is applied (a ctor that pushes) joins
    // the same pass.
    while (!m_queue.empty()) {
        // Copied and removed first, because applying it may run code that appends to m_queue.
        QueuedOp op = m_queue.front();
        m_queue.pop_front();
        if (op.operation == 1)
            _pushState(op.state, op.owned);
        else if (op.operation == 2)
            _popState();
    }
}

void StateMachine::_pushState(StateBase* state, bool owned)
{
    // The old top is paused before it is covered. The new state is already on the stack when its
    // ctor runs, so top() returns it there.
    if (!m_stack.empty())
        m_stack.back().state->pause(this);
    m_stack.push_back({state, owned});
    state->ctor(this);
}

void StateMachine::_popState()
{
    if (m_stack.empty())
        return;
    StateInfo info = m_stack.back();
    info.state->dtor(this);
    if (info.owned)
        delete info.state;
    m_stack.pop_back();
    if (!m_stack.empty())
        m_stack.back().state->resume(this);
}
