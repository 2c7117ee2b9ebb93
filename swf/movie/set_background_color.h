#pragma once

#include "swf/base/rgba.h"
#include "swf/movie/execute_tag.h"

namespace swfplayer
{

class stream;

//! SetBackgroundColor: the movie's background, its alpha taken from the
//! target when executed.
class set_background_color : public execute_tag
{
public:
    //! Red, green and blue; alpha stays 255.
    void read(stream* in);
    void execute(character* target) override;
    void execute_state(character* target) override { execute(target); }
    const rgba& get_color() const { return m_color; }

private:
    rgba m_color{255, 255, 255, 255};
};

} // namespace swfplayer
