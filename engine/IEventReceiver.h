#pragma once

namespace viz
{

struct SEvent;

//! An object that receives engine events; true when it absorbed the event.
class IEventReceiver
{
public:
    virtual ~IEventReceiver() {}
    virtual bool OnEvent(const SEvent& event) = 0;
};

} // namespace viz
