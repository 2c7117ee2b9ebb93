#pragma once

#include "swf/movie/execute_tag.h"

namespace swfplayer
{

class stream;

//! RemoveObject and RemoveObject2: takes the character at a depth away.
class remove_object_2 : public execute_tag
{
public:
    //! RemoveObject (5) names the character too; RemoveObject2 only the depth.
    void read(stream* in, int tag_type);
    void execute(character* target) override;
    void execute_state(character* target) override { execute(target); }
    void execute_state_reverse(character* target, int frame) override;
    bool is_remove_tag() const override { return true; }
    int get_depth() const override { return m_depth; }

private:
    int m_depth = 0;
    int m_id = -1;
};

} // namespace swfplayer
