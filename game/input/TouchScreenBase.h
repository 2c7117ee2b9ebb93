#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/core/IUpdatable.h"
#include "game/input/Producer.h"

//! One touch as the view hands it on, and as the dispatcher keeps it: the
//! dispatched record is the same struct with its tick filled in.
struct STTouch
{
    int32_t touchId = 0;
    int32_t phase = 0; // 0 began, 1 ended or cancelled, 2 moved
    int32_t x = 0;     // in the 480 x 320 landscape picture
    int32_t y = 0;
    long tick = 0; // game time in ms when consumed
};

//! The touch dispatcher: keeps the touches that are down, detects taps and
//! double taps, tracks one cursor touch, offers each touch to its listeners
//! in ascending priority and passes the raw events on to its consumers.
class TouchScreenBase : public IUpdatable, public Producer, public Consumer
{
public:
    typedef STTouch TouchInfo;
    typedef std::map<long, TouchInfo> TouchMap;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        //! True when the touch is absorbed: listeners behind it do not see it.
        virtual bool onTouchEvent(const TouchInfo& touch, const TouchMap& touches) { return false; }
        virtual bool acceptable() const { return true; }
        //! Lower priorities are asked first.
        virtual int getPriority() const { return 0; }
    };

    struct ListenerPair
    {
        Listener* listener;
        bool operator<(const ListenerPair& other) const
        {
            return listener->getPriority() < other.listener->getPriority();
        }
    };

    TouchScreenBase() = default;
    ~TouchScreenBase() override = default;

    void registerListener(Listener* listener);
    void unregisterListener(Listener* listener);

    //! event: an STTouch; tick: game time in milliseconds.
    void consume(void* event, long tick) override;
    void postEvent(const TouchInfo& touch);
    void cancelAll();

    void update(long frameTime) override;
    void postUpdate();

    bool isTap(int& x, int& y) const;
    bool getCursor(int& x, int& y) const;
    //! Where the cursor's touch went down; false while none is down.
    bool getCursorStart(int& x, int& y) const;

    const TouchMap& touches() const { return m_touches; }
    //! The game time of the last finger lifted (not cancelled); false while
    //! none has been.
    bool lastRelease(long& tick) const
    {
        tick = m_releaseTick;
        return m_released;
    }

private:
    void tapRule(int x, int y, long tick);
    void followCursor(const TouchInfo& record);
    void releaseCursor(long touchId);
    //! The steps that end a touch, released or cancelled; event is what producers are told.
    void endTouch(const TouchInfo& record, void* event);

    TouchMap m_touches;
    int32_t m_tapX = 0;
    int32_t m_tapY = 0;
    int32_t m_tapCount = 0;
    int32_t m_tapDeadline = 0;
    bool m_tap = false;
    bool m_doubleTap = false;
    int32_t m_cursorId = 0;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    bool m_cursorDown = false;
    int32_t m_cursorStartX = 0;
    int32_t m_cursorStartY = 0;
    int32_t m_cursorTick = 0;
    std::vector<ListenerPair> m_active;  // ascending priority; null entries removed while active
    std::vector<ListenerPair> m_pending; // registration order
    bool m_listenersDirty = true;
    bool m_cancelling = false; // cancelAll is running
    bool m_released = false;
    long m_releaseTick = 0;
};

//! Feeds the view's touches to the dispatcher, stamped with the game time.
class TouchProducerIPhone : public Producer
{
public:
    void postEvent(const STTouch& touch);
};
