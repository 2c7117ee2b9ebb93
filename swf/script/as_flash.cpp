/*
 * Assembles a two-level package tree: flash_init makes the outer object and fills it from
 * geom_init and event_init, handing the same player to both.
 */
#include "swf/script/as_flash.h"

#include "swf/base/swf_memory.h"
#include "swf/script/as_color_transform.h"
#include "swf/script/as_event.h"
#include "swf/script/as_matrix.h"
#include "swf/script/as_point.h"
#include "swf/script/as_transform.h"

namespace swfplayer
{

as_object* flash_init(player* owner)
{
    as_object* flash = SWF_NEW as_object(owner);
    flash->builtin_member("geom", as_value(geom_init(owner)));
    flash->builtin_member("Events", as_value(event_init(owner)));
    return flash;
}

as_object* geom_init(player* owner)
{
    as_object* geom = SWF_NEW as_object(owner);
    // These four members hold native constructor functions, not ready-made objects, so a geometry
    // object comes into being when a script calls one.
    geom->builtin_member("Point", as_value(as_global_point_ctor));
    geom->builtin_member("Matrix", as_value(as_global_matrix_ctor));
    geom->builtin_member("Transform", as_value(as_global_transform_ctor));
    geom->builtin_member("ColorTransform", as_value(as_global_color_transform_ctor));
    return geom;
}

} // namespace swfplayer
