#include "game/menus/MenuHUDWidgets.h"

#include "swf/script/as_value.h"

uint32_t MenuHUDWidgets::s_igmFlagBit = 0;
std::shared_ptr<HUDVisualFeedback> MenuHUDWidgets::s_feedback;

namespace
{

void callGameScore(const std::shared_ptr<DavevuVA>& movie, const char* method,
                   const swfplayer::as_value* arguments, int count)
{
    if (movie)
        movie->InvokeASCallback("GameScore", method, arguments, count);
}

} // namespace

void HUDVisualFeedback::setGreatPrompt(const char* text)
{
    const swfplayer::as_value argument(text);
    callGameScore(m_Movie, "setGreatPrompt", &argument, 1);
}

void HUDVisualFeedback::setGoodPrompt(const char* text)
{
    const swfplayer::as_value argument(text);
    callGameScore(m_Movie, "setGoodPrompt", &argument, 1);
}

void HUDVisualFeedback::setBadPrompt(const char* text)
{
    const swfplayer::as_value argument(text);
    callGameScore(m_Movie, "setBadPrompt", &argument, 1);
}

void HUDVisualFeedback::prompt(const char* text, const viz::core::position2d<viz::s32>& position,
                               const char* kind)
{
    const swfplayer::as_value arguments[4] = {
        swfplayer::as_value(kind), text ? swfplayer::as_value(text) : swfplayer::as_value(),
        swfplayer::as_value(position.X), swfplayer::as_value(position.Y)};
    callGameScore(m_Movie, "setPrompt", arguments, 4);
}

void HUDVisualFeedback::great(const viz::core::position2d<viz::s32>& position)
{
    prompt(nullptr, position, "GREAT");
}

void HUDVisualFeedback::good(const viz::core::position2d<viz::s32>& position)
{
    prompt(nullptr, position, "GOOD");
}

void HUDVisualFeedback::bad(const viz::core::position2d<viz::s32>& position)
{
    prompt(nullptr, position, "BAD");
}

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
