#pragma once

#include "swf/character_def.h"

namespace swfplayer
{

//! A parsed movie or timeline, as the player keeps it in its library.
class movie_definition : public character_def
{
public:
    bool is(int class_id) const override
    {
        return class_id == AS_MOVIE_DEFINITION_SUB || character_def::is(class_id);
    }
};

} // namespace swfplayer
