/*
 * Takes red, green and blue from the tag; execute() adds the target's alpha before passing the
 * colour on.
 */
#include "swf/movie/set_background_color.h"

#include "swf/base/stream.h"
#include "swf/movie/character.h"

namespace swfplayer
{

void set_background_color::read(stream* in)
{
    m_color.r = in->read_u8();
    m_color.g = in->read_u8();
    m_color.b = in->read_u8();
}

void set_background_color::execute(character* target)
{
    // Adding 0.5 rounds to nearest: alpha 0.5 gives 128.
    m_color.a = static_cast<uint8_t>(static_cast<int>(target->get_background_alpha() * 255 + 0.5f));
    target->set_background_color(m_color);
}

} // namespace swfplayer
