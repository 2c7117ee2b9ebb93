// The device that created the driver; its flush does nothing on the phone,
// where the application's view presents the frame.

#include "engine/CVizDeviceIPhoneOS.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

void CCommonGLDriver::flushDevice()
{
    if (Device)
        Device->flush();
}

} // namespace video
} // namespace viz
