/*
 * Draws a menu movie through the movie's own Render call.
 */
#include "game/menus/MenuEffectRender.h"

#include "swf/menufx/DavevuVA.h"

void MenuEffectRender::draw(const std::shared_ptr<DavevuVA>& fx) const
{
    fx->Render();
}
