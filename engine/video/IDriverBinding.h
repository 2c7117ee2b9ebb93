#pragma once

#include "engine/video/EDriverTypes.h"

namespace viz
{
namespace video
{

//! Driver data a mesh buffer carries for the driver that draws it. Owned by
//! the mesh buffer, which destroys it with itself; not reference counted.
class IDriverBinding
{
public:
    virtual ~IDriverBinding() {}

    //! The kind of driver the binding belongs to.
    virtual E_VIDEO_DRIVER_KIND getDriverType() const = 0;

    //! Called when the owning mesh buffer's last reference goes.
    virtual void onDelete() {}
};

} // namespace video
} // namespace viz
