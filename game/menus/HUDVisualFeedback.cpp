/*
 * Sends score feedback to the movie in two ways. The set functions give the movie a text for one
 * kind ahead of time, and prompt shows a kind at a position, with a text of its own or the one set
 * before. great, good and bad call prompt without a text, so what they show depends on what the
 * movie already holds.
 */
#include "game/menus/HUDVisualFeedback.h"

#include "game/menus/MenuBase.h"
#include "swf/script/as_value.h"

void HUDVisualFeedback::setPrompt(const char* method, const char* text)
{
    const swfplayer::as_value argument(text);
    invoke("GameScore", method, &argument, 1);
}

void HUDVisualFeedback::setGreatPrompt(const char* text)
{
    setPrompt("setGreatPrompt", text);
}

void HUDVisualFeedback::setGoodPrompt(const char* text)
{
    setPrompt("setGoodPrompt", text);
}

void HUDVisualFeedback::setBadPrompt(const char* text)
{
    setPrompt("setBadPrompt", text);
}

void HUDVisualFeedback::prompt(const char* text, const viz::core::position2d<viz::s32>& position,
                               const char* kind)
{
    // No text is the ActionScript null: the movie shows the kind's own.
    const swfplayer::as_value noText(static_cast<swfplayer::as_object*>(nullptr));
    // The movie takes kind, text, x and y by position, so a missing text still needs its null to
    // keep the coordinates in place.
    const swfplayer::as_value arguments[4] = {
        swfplayer::as_value(kind), text ? swfplayer::as_value(text) : noText,
        swfplayer::as_value(position.X), swfplayer::as_value(position.Y)};
    invoke("GameScore", "setPrompt", arguments, 4);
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

void HUDVisualFeedback::onPreloadAllText()
{
    // Each row pairs a text key with the field that shows it. The missed text stands twice because
    // it is gathered for two fields; the texts of one field are joined.
    static const char* const texts[][2] = {
        {"LC_GAME_INFO_GREAT", "Great.Text"},     {"LC_GAME_INFO_GOOD", "Good.Text"},
        {"LC_GAME_INFO_OOPS", "Bad.Text"},        {"LC_GAME_INFO_NOT_HARD_ENOUGH", "Bad.Text"},
        {"LC_GAME_INFO_TOO_SLOW", "Bad.Text"},    {"LC_GAME_INFO_BURNT", "Bad.Text"},
        {"LC_GAME_INFO_WRONG_ORDER", "Bad.Text"}, {"LC_GAME_INFO_TOO_HOT", "Bad.Text"},
        {"LC_GAME_INFO_TOO_COOL", "Bad.Text"},    {"LC_GAME_INFO_MISSED", "Bad.Text"},
        {"LC_GAME_INFO_TOO_FAST", "Bad.Text"},    {"LC_GAME_INFO_MISSED", "Prompt.Text"},
    };
    for (const auto& entry : texts)
        appendTextForPreloading(MenuBase::localized(entry[0]).c_str(), entry[1]);
}
