#include "game/menus/MenuHUDWidgets.h"

uint32_t MenuHUDWidgets::s_igmFlagBit = 0;

MenuHUDWidgets::~MenuHUDWidgets()
{
    unloadAllHuds();
}

std::shared_ptr<DavevuVA> MenuHUDWidgets::load(const char* name)
{
    return {};
}

void MenuHUDWidgets::unloadAllHuds()
{
    m_visibilityMask = 0;
    s_igmFlagBit = 0;
}
