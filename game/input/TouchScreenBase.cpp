/*
 * Keeps the touches now down, derives a one-finger cursor and taps from them, and passes events to
 * registered listeners and to consumers. consume updates m_touches by phase (0 begins, 2 moves, 1
 * ends), and both lifted and cancelled touches finish in endTouch. Listeners may register,
 * unregister or cancel touches while being called, so the active list is rebuilt at the start of a
 * postEvent and not at the change itself. update expires the tap count, and postUpdate clears the
 * tap flags, so these last for one frame.
 */
#include "game/input/TouchScreenBase.h"

#include <algorithm>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "swf/menufx/DavevuVA.h"

namespace
{

bool holds(const std::vector<TouchScreenBase::ListenerPair>& list,
           TouchScreenBase::Listener* listener)
{
    return std::any_of(
        list.begin(), list.end(),
        [listener](const TouchScreenBase::ListenerPair& p) { return p.listener == listener; });
}

} // namespace

void TouchScreenBase::registerListener(Listener* listener)
{
    if (!listener || holds(m_active, listener) || holds(m_pending, listener))
        return;
    // Waiting in a second list keeps m_active from growing during a dispatch; the listener hears
    // events from the next postEvent on.
    m_pending.push_back(ListenerPair{listener});
    m_listenersDirty = true;
}

void TouchScreenBase::unregisterListener(Listener* listener)
{
    if (!listener)
        return;
    for (ListenerPair& pair : m_active)
        if (pair.listener == listener) {
            // Nulled, not erased: a dispatch may be walking the list.
            pair.listener = nullptr;
            m_listenersDirty = true;
            return;
        }
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        if (it->listener == listener) {
            m_pending.erase(it);
            m_listenersDirty = true;
            return;
        }
}

void TouchScreenBase::consume(void* event, long tick)
{
    const STTouch* touch = static_cast<const STTouch*>(event);
    const long id = touch->touchId;
    switch (touch->phase) {
    case 0: {
        TouchInfo record{touch->touchId, 0, touch->x, touch->y, tick};
        m_touches[id] = record;
        postEvent(record);
        // The first finger keeps the cursor: a second one down at the same time is stored and
        // passed on but does not move it.
        if (!m_cursorDown || m_cursorId == touch->touchId) {
            m_cursorDown = true;
            m_cursorId = record.touchId;
            m_cursorStartX = record.x;
            m_cursorStartY = record.y;
            followCursor(record);
        }
        notify(event, tick);
        break;
    }
    case 2: {
        auto found = m_touches.find(id);
        if (found == m_touches.end()) {
            gameDebug("Warning!! Touch move, cannot find touch in touch map\n");
            return;
        }
        if (found->second.touchId != touch->touchId) {
            gameDebug("Warning!! info.touch.touchId != touch->touchId\n");
            return;
        }
        found->second = TouchInfo{touch->touchId, 2, touch->x, touch->y, tick};
        // A copy: a listener may cancel every touch, which erases the stored one.
        const TouchInfo record = found->second;
        postEvent(record);
        if (m_cursorId == record.touchId)
            followCursor(record);
        notify(event, tick);
        break;
    }
    case 1: {
        auto found = m_touches.find(id);
        if (found == m_touches.end()) {
            gameDebug("Warning!! LEFT_UP, cannot find touch %x\n",
                      static_cast<unsigned>(touch->touchId));
            return;
        }
        // Removed before the listeners are called, so the map they receive holds the touches still
        // down.
        m_touches.erase(found);
        // The view cancels a touch with the flag set: no finger was lifted.
        if (!DavevuVA::m_inCancel) {
            m_released = true;
            m_releaseTick = tick;
        }
        const TouchInfo record{touch->touchId, 1, touch->x, touch->y, tick};
        endTouch(record, event);
        break;
    }
    default:
        break;
    }
}

void TouchScreenBase::endTouch(const TouchInfo& record, void* event)
{
    // Taps and cursor are settled first, so consumers and listeners that query them during these
    // calls get the state after the release.
    tapRule(record.x, record.y, record.tick);
    releaseCursor(record.touchId);
    notify(event, record.tick);
    postEvent(record);
}

void TouchScreenBase::postEvent(const TouchInfo& touch)
{
    if (m_listenersDirty) {
        m_active.insert(m_active.end(), m_pending.begin(), m_pending.end());
        std::vector<ListenerPair> rebuilt;
        rebuilt.reserve(m_active.size());
        for (const ListenerPair& pair : m_active)
            if (pair.listener)
                rebuilt.push_back(pair);
        // Stable, so pairs that compare equal keep the order they were registered in.
        std::stable_sort(rebuilt.begin(), rebuilt.end());
        m_active.swap(rebuilt);
        m_pending.clear();
        m_listenersDirty = false;
    }
    // By index, reading the entry afresh each time: a listener may null
    // entries, or cancel every touch and so dispatch (and rebuild) inside us.
    for (size_t i = 0; i < m_active.size(); ++i) {
        Listener* listener = m_active[i].listener;
        if (!listener || !listener->acceptable())
            continue;
        // An absorbed event goes to no later listener, but the consumers are notified either way.
        if (listener->onTouchEvent(touch, m_touches)) {
            gameDebug("event absorbed\n");
            return;
        }
    }
}

void TouchScreenBase::cancelAll()
{
    // A listener cancelling from inside a cancel would release the same first
    // touch again and again: the running cancel already ends every touch.
    if (m_cancelling)
        return;
    m_cancelling = true;
    DavevuVA::m_inCancel = true;
    while (!m_touches.empty()) {
        // A copy, so the phase and tick set here do not alter the map the listeners receive.
        TouchInfo record = m_touches.begin()->second;
        const long id = m_touches.begin()->first;
        record.phase = 1;
        record.tick = static_cast<long>(Application::getTick());
        endTouch(record, &record);
        // By key: a listener may already have cancelled it.
        m_touches.erase(id);
    }
    DavevuVA::m_inCancel = false;
    m_cancelling = false;
}

void TouchScreenBase::update(long)
{
    // A tap at tick 1000 sets the deadline to 1250, so an update at 1251 forgets it and the next
    // tap counts as the first.
    if (m_tapCount != 0 && static_cast<long>(Application::getTick()) > m_tapDeadline) {
        m_tapCount = 0;
        m_tapDeadline = 0;
    }
}

void TouchScreenBase::postUpdate()
{
    m_tap = false;
    m_doubleTap = false;
}

bool TouchScreenBase::isTap(int& x, int& y) const
{
    // A second tap within the same frame raises the count to 2, so the pair is not reported as a
    // single tap.
    if (m_tapCount != 1 || !m_tap)
        return false;
    x = m_tapX;
    y = m_tapY;
    return true;
}

bool TouchScreenBase::getCursor(int& x, int& y) const
{
    // The position is filled in even when the cursor is up; it is then the last place followed, as
    // a release does not move the cursor.
    x = m_cursorX;
    y = m_cursorY;
    return m_cursorDown;
}

bool TouchScreenBase::getCursorStart(int& x, int& y) const
{
    x = m_cursorStartX;
    y = m_cursorStartY;
    return m_cursorDown;
}

void TouchScreenBase::tapRule(int x, int y, long tick)
{
    if (m_tapCount != 0) {
        const float dx = static_cast<float>(x) - static_cast<float>(m_tapX);
        const float dy = static_cast<float>(y) - static_cast<float>(m_tapY);
        // Squared distance against 10 squared: an offset of 6 and 8 gives exactly 100 and
        // continues the series, while 7 and 8 gives 113 and starts a new one.
        if (dx * dx + dy * dy > 100.f)
            m_tapCount = 0;
    }
    m_tapX = x;
    m_tapY = y;
    m_tapDeadline = static_cast<int32_t>(tick + 250);
    ++m_tapCount;
    // A third close tap makes the count 3 and sets neither flag.
    if (m_tapCount == 1)
        m_tap = true;
    else if (m_tapCount == 2)
        m_doubleTap = true;
}

void TouchScreenBase::followCursor(const TouchInfo& record)
{
    m_cursorX = record.x;
    m_cursorY = record.y;
    m_cursorTick = static_cast<int32_t>(record.tick);
}

void TouchScreenBase::releaseCursor(long touchId)
{
    if (m_cursorId == touchId)
        m_cursorDown = false;
}
