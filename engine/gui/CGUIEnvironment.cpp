#include "engine/gui/CGUIEnvironment.h"

#include "engine/IOSOperator.h"
#include "engine/io/IFileSystem.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace gui
{

CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op)
    : Driver(driver), FileSystem(fs), Operator(op), UserReceiver(nullptr)
{
    if (Driver)
        Driver->grab();
    if (FileSystem)
        FileSystem->grab();
    if (Operator)
        Operator->grab();
}

CGUIEnvironment::~CGUIEnvironment()
{
    if (Operator)
        Operator->drop();
    if (FileSystem)
        FileSystem->drop();
    if (Driver)
        Driver->drop();
}

bool CGUIEnvironment::postEventFromUser(const SEvent& event)
{
    return false;
}

void CGUIEnvironment::setUserEventReceiver(IEventReceiver* receiver)
{
    UserReceiver = receiver;
}

} // namespace gui
} // namespace viz
