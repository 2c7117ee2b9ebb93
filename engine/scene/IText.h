#pragma once

#include "engine/video/SColor.h"

namespace viz
{
namespace scene
{

//! Something that shows a text.
class IText
{
public:
    virtual ~IText() {}

    //! Null gives the empty text.
    virtual void setText(const wchar_t* text) = 0;
    virtual void setTextColor(video::SColor color) = 0;
};

} // namespace scene
} // namespace viz
