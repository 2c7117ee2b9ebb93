/*
 * Measures, hit-tests and draws a dictionary bitmap as one rectangle with a corner at the local
 * origin. The hit test and the drawing both take it from get_bound, so they agree on its extent.
 */
#include "swf/movie/bitmap_character_def.h"

#include "swf/base/rect.h"
#include "swf/movie/character.h"
#include "swf/render/render_handler.h"

namespace swfplayer
{

void bitmap_character_def::get_bound(rect* bound)
{
    // A picture of 64x32 pixels gives 0 to 1280 by 0 to 640 twips; without a picture the rectangle
    // shrinks to the origin.
    const int width = m_bitmap_info ? m_bitmap_info->get_width() : 0;
    const int height = m_bitmap_info ? m_bitmap_info->get_height() : 0;
    bound->x_min = 0;
    bound->x_max = width * 20.0f;
    bound->y_min = 0;
    bound->y_max = height * 20.0f;
}

bool bitmap_character_def::point_test_local(float x, float y)
{
    rect r;
    get_bound(&r);
    return x >= r.x_min && x <= r.x_max && y >= r.y_min && y <= r.y_max;
}

void bitmap_character_def::display(character* instance)
{
    if (!s_render_handler || !m_bitmap_info)
        return;
    rect corners;
    get_bound(&corners);
    rect uv;
    uv.x_max = 1;
    uv.y_max = 1;
    const rgba color = instance->get_world_cxform().transform(rgba(255, 255, 255, 255));
    s_render_handler->draw_bitmap(instance->get_world_matrix(), m_bitmap_info.get_ptr(), corners,
                                  uv, color);
}

} // namespace swfplayer
