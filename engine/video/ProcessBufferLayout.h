#pragma once

#include "engine/video/S3DVertex.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

//! Answers of IVideoDriver::getProcessBuffer.
enum E_PROCESS_BUFFER_RESULT
{
    //! The arrays point into storage of this call or kept in the binding.
    EPBR_PROVIDED = 4,
    //! The arrays point into compiled batch geometry: writes go straight in.
    EPBR_COMPILED = 5,
    //! Nothing provided: an empty range, no components, or no storage.
    EPBR_NOTHING = 8,
    //! The binding holds storage made for another range or other components.
    EPBR_OTHER_LAYOUT = 9,
    //! Refused: temporary storage for a binding that holds some, or bound
    //! storage without creating any.
    EPBR_REFUSED = 16
};

namespace detail
{

// Process buffers interleave the requested components in this order:
// position (12 bytes), normal (12), colour (4), then each requested
// texture-coordinate set (8 each) in ascending order.

//! The stride of one vertex of the components; writes the byte offsets of
//! normal, colour and texture sets into their pointer fields (position is
//! always at 0) and, for the masks 1 and 3, the strides.
u32 getStrides(u32 components, S3DVertexComponentArrays& arrays);

//! Turns those offsets into pointers from base (the position pointer
//! becomes base) and writes the stride into every requested component.
//! Components not requested are left as they were.
void assignPointers(void* base, u32 stride, u32 components, S3DVertexComponentArrays& arrays);

} // namespace detail
} // namespace video
} // namespace viz
