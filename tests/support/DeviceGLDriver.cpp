/*
 * Makes an OpenGL ES 1 driver on a process buffer heap that is sized before the driver is created
 * and set back to zero only after it is dropped.
 */
#include "tests/support/DeviceGLDriver.h"

#include "engine/ProcessBuffer.h"
#include "engine/SViriroreCreationParameters.h"
#include "tests/support/GLTest.h"

namespace test
{

bool makeSharedContextCurrent()
{
    // False both without a view and when makeCurrent fails.
    platform::CHeadlessView* view = GLTest::sharedView();
    return view && view->makeCurrent();
}

DeviceGLDriver::DeviceGLDriver()
{
    viz::setProcessBufferHeapSize(0x10000);
    Driver = static_cast<viz::video::COpenGLESDriver*>(
        viz::video::createOpenGLES1Driver(viz::SViriroreCreationParameters(), nullptr));
}

DeviceGLDriver::~DeviceGLDriver()
{
    if (Driver)
        Driver->drop();
    viz::setProcessBufferHeapSize(0);
}

} // namespace test
