#pragma once

#include "engine/core/rect.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

class IImage;

//! Something that can show an image in a window.
class IImagePresenter
{
public:
    virtual ~IImagePresenter() {}

    //! Shows the image (or its source rectangle) in the given window.
    virtual bool present(IImage* surface, void* windowId = nullptr,
                         core::rect<s32>* src = nullptr) = 0;
};

} // namespace video
} // namespace viz
