/*
 * Draws and hit-tests a character by passing both on to its definition, adding only the instance's
 * own matrix and display callback.
 */
#include "swf/movie/generic_character.h"

#include "swf/base/point.h"

namespace swfplayer
{

generic_character::generic_character(player* owner, character_def* def, character* parent, int id)
    : character(owner, parent, id), m_def(def)
{
    set_need_advance(false);
}

void generic_character::display()
{
    m_def->display(this);
    do_display_callback();
}

character* generic_character::get_topmost_mouse_entity(float x, float y)
{
    point local;
    // With a matrix that only moves by 100 twips in x, a point at 150 is tested at 50.
    get_matrix().transform_by_inverse(&local, point(x, y));
    return m_def->point_test_local(local.x, local.y) ? this : nullptr;
}

} // namespace swfplayer
