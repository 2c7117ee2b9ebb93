#include "game/menus/MenuCursorUpdater.h"

#include <map>
#include <string>

#include "game/core/Application.h"
#include "game/core/IUpdatable.h"
#include "swf/menufx/DavevuVA.h"

namespace
{

//! Turns each touch into cursor 0 of one movie; never absorbs a touch, so
//! every attached movie and the running mini-game see it.
class CursorListener : public TouchScreenBase::Listener, public ISleepable
{
public:
    explicit CursorListener(std::shared_ptr<DavevuVA> fx) : m_fx(std::move(fx)) {}

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override
    {
        DavevuVA::Cursor cursor;
        cursor.x = static_cast<float>(touch.x);
        cursor.y = static_cast<float>(touch.y);
        cursor.rotation = 0;
        cursor.pressed = touch.phase == 1 ? 0 : 1;
        m_fx->UpdateCursor(cursor, 0);
        return false;
    }
    bool acceptable() const override { return !m_paused; }
    int getPriority() const override { return 1; }

    bool m_paused = false;
    std::shared_ptr<DavevuVA> m_fx;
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
