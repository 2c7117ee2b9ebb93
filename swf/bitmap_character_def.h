#pragma once

#include "swf/character_def.h"

namespace swfplayer
{

class bitmap_info;

//! A character definition that stands for one bitmap: bitmap fills and
//! placed bitmaps draw it through its bitmap.
class bitmap_character_def : public character_def
{
public:
    virtual bitmap_info* get_bitmap_info() = 0;
};

} // namespace swfplayer
