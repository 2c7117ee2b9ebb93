/*
 * Holds one process-wide flag, which CWindowView reads when it presents.
 */
#include "platform/UprightView.h"

namespace platform
{

namespace
{

bool Upright = false;

} // namespace

void setUprightView(bool upright)
{
    Upright = upright;
}

bool isUprightView()
{
    return Upright;
}

} // namespace platform
