#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/collada/SAnimation.h"

namespace viz
{
namespace collada
{

//! The record handed to an events callback.
struct STriggeredEvent
{
    //! Milliseconds since the event's key time.
    s32 Time;
    const c8* Text;
};

typedef void (*EventsCallback)(const STriggeredEvent& event, void* userData);

//! The events of a file with the callback they go to. The events belong to
//! the file, which must outlive the manager.
class CEventsManager : public IReferenceCounted
{
public:
    CEventsManager(const SAnimationEvents& events, EventsCallback callback, void* userData)
        : Events(events), Callback(callback), UserData(userData)
    {}

    const SAnimationEvents& getEvents() const { return Events; }

    SAnimationEvents Events;
    EventsCallback Callback;
    void* UserData;
};

} // namespace collada
} // namespace viz
