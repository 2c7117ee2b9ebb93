#pragma once

#include "swf/character_def.h"

namespace swfplayer
{

class root;

//! A parsed movie or timeline, as the player keeps it in its library.
class movie_definition : public character_def
{
public:
    //! A new root playing the movie, with frame 0 executed; null when the
    //! movie cannot be played.
    virtual root* create_instance() = 0;
};

class execute_tag;

//! A movie or timeline being read: the tag loaders hand it the control tags
//! of the frame being loaded, which it owns from then on.
class movie_definition_sub : public movie_definition
{
public:
    bool is(int class_id) const override
    {
        return class_id == AS_MOVIE_DEFINITION_SUB || movie_definition::is(class_id);
    }

    virtual void add_execute_tag(execute_tag* tag) = 0;
    virtual void add_init_action(int sprite_id, execute_tag* tag) = 0;
};

} // namespace swfplayer
