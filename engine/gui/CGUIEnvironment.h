#pragma once

#include "engine/gui/IGUIEnvironment.h"

namespace viz
{
namespace gui
{

//! The GUI environment. It holds a reference to each service it was given and
//! remembers the user's receiver; it has no elements yet, so it absorbs no
//! event.
class CGUIEnvironment : public IGUIEnvironment
{
public:
    //! Each non-null argument is grabbed.
    CGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op);
    ~CGUIEnvironment() override;

    video::IVideoDriver* getVideoDriver() const override { return Driver; }
    io::IFileSystem* getFileSystem() const override { return FileSystem; }
    IOSOperator* getOSOperator() const override { return Operator; }

    bool postEventFromUser(const SEvent& event) override;
    void setUserEventReceiver(IEventReceiver* receiver) override;

    IEventReceiver* getUserEventReceiver() const { return UserReceiver; }

private:
    video::IVideoDriver* Driver;
    io::IFileSystem* FileSystem;
    IOSOperator* Operator;
    IEventReceiver* UserReceiver;
};

} // namespace gui
} // namespace viz
