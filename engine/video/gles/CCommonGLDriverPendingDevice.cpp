// Stand-in until the phone device class exists; its flush does nothing, so
// the driver's frame is complete without it. Replaced by a call of the
// device's flush when Device is set.

#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

void CCommonGLDriver::flushDevice()
{}

} // namespace video
} // namespace viz
