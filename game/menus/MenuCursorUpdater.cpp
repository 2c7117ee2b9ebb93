#include "game/menus/MenuCursorUpdater.h"

#include <map>
#include <string>

#include "game/core/Application.h"
#include "game/core/IUpdatable.h"
#include "swf/menufx/DavevuVA.h"

namespace
{

//! Turns each touch into cursor 0 of one movie; never absorbs a touch, so
//! every attached movie and the running mini-game see it. The cursor
//! follows one finger at a time, and a button answers the finger that
//! pressed it: while that finger holds its press, other fingers are left
//! out; a finger going down beside one that holds no press takes the
//! cursor over, ending the other's touch as a cancellation. A press the
//! movie stopped hearing (paused, or its finger lifted unheard) ends the
//! same way at the next touch, so it never clicks.
class CursorListener : public TouchScreenBase::Listener, public ISleepable
{
public:
    explicit CursorListener(std::shared_ptr<DavevuVA> fx) : m_fx(std::move(fx)) {}

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override
    {
        if (m_down && (m_interrupted || (touch.phase == 0 &&
                                         (touch.touchId == m_finger || !touches.count(m_finger)))))
            cancel();
        m_interrupted = false;
        if (touch.phase == 0) {
            if (m_down && m_fx->HoldsPress(0))
                return false;
            if (m_down)
                cancel();
            m_finger = touch.touchId;
        } else if (!m_down || touch.touchId != m_finger) {
            return false;
        }
        update(static_cast<float>(touch.x), static_cast<float>(touch.y), touch.phase != 1);
        return false;
    }
    bool acceptable() const override { return !m_paused; }
    int getPriority() const override { return 1; }

    //! The finger of the cursor's press, if it holds one on a button.
    bool pressing(long finger) const
    {
        return m_down && !m_interrupted && m_finger == finger && m_fx->HoldsPress(0);
    }
    //! Paused: the touch going on, if any, is over for the movie.
    void interrupt() { m_interrupted = m_down; }

    bool m_paused = false;
    std::shared_ptr<DavevuVA> m_fx;

private:
    //! Ends the followed finger's touch where it was last seen.
    void cancel()
    {
        const bool cancelling = DavevuVA::m_inCancel;
        DavevuVA::m_inCancel = true;
        update(m_x, m_y, false);
        DavevuVA::m_inCancel = cancelling;
    }
    void update(float x, float y, bool pressed)
    {
        DavevuVA::Cursor cursor;
        cursor.x = x;
        cursor.y = y;
        cursor.rotation = 0;
        cursor.pressed = pressed ? 1 : 0;
        m_x = x;
        m_y = y;
        m_down = pressed;
        m_fx->UpdateCursor(cursor, 0);
    }

    //! The finger the cursor follows, while it is down, and where it was.
    long m_finger = 0;
    bool m_down = false;
    bool m_interrupted = false;
    float m_x = 0;
    float m_y = 0;
};

std::map<std::string, std::shared_ptr<CursorListener>> s_listenerMap;

TouchScreenBase* dispatcher()
{
    return Application::GetInstance()->m_TouchScreen;
}

CursorListener* listenerFor(const std::shared_ptr<DavevuVA>& fx)
{
    if (!fx)
        return nullptr;
    auto it = s_listenerMap.find(fx->GetFileName());
    return it == s_listenerMap.end() ? nullptr : it->second.get();
}

} // namespace

void MenuCursorUpdater::attach(const std::shared_ptr<DavevuVA>& fx)
{
    if (!fx)
        return;
    std::shared_ptr<CursorListener>& slot = s_listenerMap[fx->GetFileName()];
    // A listener replaced here must not stay registered once it is released.
    if (slot && dispatcher())
        dispatcher()->unregisterListener(slot.get());
    slot = std::make_shared<CursorListener>(fx);
    if (dispatcher())
        dispatcher()->registerListener(slot.get());
}

void MenuCursorUpdater::detach(const std::shared_ptr<DavevuVA>& fx)
{
    if (!fx)
        return;
    auto it = s_listenerMap.find(fx->GetFileName());
    if (it == s_listenerMap.end())
        return;
    if (dispatcher())
        dispatcher()->unregisterListener(it->second.get());
    s_listenerMap.erase(it);
}

void MenuCursorUpdater::detachAll()
{
    if (TouchScreenBase* touches = dispatcher()) {
        for (auto& entry : s_listenerMap)
            touches->unregisterListener(entry.second.get());
    }
    s_listenerMap.clear();
}

void MenuCursorUpdater::pause(const std::shared_ptr<DavevuVA>& fx)
{
    CursorListener* listener = listenerFor(fx);
    if (listener && !listener->m_paused) {
        listener->m_paused = true;
        listener->interrupt();
        listener->onSleep();
    }
}

void MenuCursorUpdater::resume(const std::shared_ptr<DavevuVA>& fx)
{
    CursorListener* listener = listenerFor(fx);
    if (listener && listener->m_paused) {
        listener->m_paused = false;
        listener->onWakeup();
    }
}

TouchScreenBase::Listener* MenuCursorUpdater::listenerOf(const std::shared_ptr<DavevuVA>& fx)
{
    return listenerFor(fx);
}

size_t MenuCursorUpdater::attachedCount()
{
    return s_listenerMap.size();
}

bool MenuCursorUpdater::pressing(long finger)
{
    for (const auto& entry : s_listenerMap) {
        if (entry.second->acceptable() && entry.second->pressing(finger))
            return true;
    }
    return false;
}

std::vector<std::shared_ptr<DavevuVA>> MenuCursorUpdater::acceptingMovies()
{
    std::vector<std::shared_ptr<DavevuVA>> movies;
    for (const auto& entry : s_listenerMap) {
        if (entry.second->acceptable())
            movies.push_back(entry.second->m_fx);
    }
    return movies;
}
