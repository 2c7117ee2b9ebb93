#pragma once

#include "engine/IReferenceCounted.h"

namespace viz
{

class IEventReceiver;
class IOSOperator;
struct SEvent;

namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;
}

namespace gui
{

//! The GUI: its elements, skin and fonts, and the user events routed to them.
class IGUIEnvironment : public virtual IReferenceCounted
{
public:
    virtual ~IGUIEnvironment() {}

    virtual video::IVideoDriver* getVideoDriver() const = 0;
    virtual io::IFileSystem* getFileSystem() const = 0;
    virtual IOSOperator* getOSOperator() const = 0;

    //! True when a GUI element absorbed the event.
    virtual bool postEventFromUser(const SEvent& event) = 0;
    //! The receiver of GUI events that no element absorbs; not grabbed.
    virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;
};

} // namespace gui
} // namespace viz
