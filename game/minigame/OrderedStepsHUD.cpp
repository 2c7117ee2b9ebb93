/*
 * Forwards the HUD calls of the ordered-steps games to the shared menu widgets. Callers go through
 * get, which hands out the installed instance or a built-in one, and each service looks its widget
 * up again at the moment of the call. Where that widget does not exist the call does nothing.
 * Feedback texts are the one thing stored here: they gather until preloadFeedback hands them over
 * and empties the list.
 */
#include "game/minigame/OrderedStepsHUD.h"

#include "game/core/Application.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/script/as_value.h"

namespace
{

// Borrowed, not owned: whoever installs an instance must keep it alive until another one, or null,
// is installed.
OrderedStepsHUD* s_Installed = nullptr;

MenuHUDWidgets* hud()
{
    return Application::GetInstance()->m_HUD;
}

} // namespace

OrderedStepsHUD& OrderedStepsHUD::get()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static OrderedStepsHUD hubHUD;
    return s_Installed ? *s_Installed : hubHUD;
}

void OrderedStepsHUD::install(OrderedStepsHUD* hud)
{
    s_Installed = hud;
}

std::shared_ptr<DavevuVA> OrderedStepsHUD::addWidgetToGame(const char* name)
{
    MenuHUDWidgets* widgets = hud();
    return widgets ? widgets->addWidgetToGame(name, nullptr) : nullptr;
}

void OrderedStepsHUD::invoke(DavevuVA& movie, const char* path, const char* method,
                             const int* numbers, int count)
{
    swfplayer::as_value arguments[4];
    // The array holds four values, so from a count of 6 just the first four numbers are passed on.
    if (count > 4)
        count = 4;
    for (int i = 0; i < count; ++i)
        arguments[i] = swfplayer::as_value(numbers[i]);
    movie.InvokeASCallback(path, method, arguments, count);
}

void OrderedStepsHUD::setVisible(DavevuVA& movie, bool visible)
{
    utils::setRootVisible(movie, visible);
}

void OrderedStepsHUD::useFeedback()
{
    if (MenuHUDWidgets* widgets = hud())
        widgets->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
}

void OrderedStepsHUD::useProgress()
{
    if (MenuHUDWidgets* widgets = hud())
        widgets->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
}

void OrderedStepsHUD::showAll()
{
    if (MenuHUDWidgets* widgets = hud())
        widgets->showAll();
}

void OrderedStepsHUD::prompt(const char* text, int x, int y, const char* style)
{
    if (HUDVisualFeedback* feedback = MenuHUDWidgets::s_feedback.get())
        feedback->prompt(text, viz::core::position2d<viz::s32>(x, y), style);
}

void OrderedStepsHUD::appendFeedbackText(const char* text, const char* path)
{
    // Stores its own strings, so the caller's buffers may go afterwards; null becomes an empty
    // string.
    m_FeedbackTexts.emplace_back(text ? text : "", path ? path : "");
}

void OrderedStepsHUD::preloadFeedback()
{
    HUDVisualFeedback* feedback = MenuHUDWidgets::s_feedback.get();
    DavevuVA* movie = feedback ? feedback->getDavevuVA().get() : nullptr;
    if (movie && movie->GetRoot()) {
        for (const auto& text : m_FeedbackTexts)
            movie->PreloadGlyphs(text.first.c_str(), text.second.c_str(), nullptr);
    }
    // Emptied even when there was no movie to render into, so texts queued too early are dropped,
    // not retried.
    m_FeedbackTexts.clear();
}

void OrderedStepsHUD::resetProgress()
{
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
        progress->reset();
}

void OrderedStepsHUD::setProgress(int percent)
{
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
        progress->setPercentMesureByHandred(percent);
}

void OrderedStepsHUD::showProgressAndStopwatch(bool visible)
{
    const HUDWidget* const widgets[] = {MenuHUDWidgets::s_progress.get(),
                                        MenuHUDWidgets::s_stopwatch.get()};
    for (const HUDWidget* widget : widgets) {
        if (!widget)
            continue;
        // Tested for each widget separately, so a missing progress movie does not stop the
        // stopwatch from being switched.
        if (const std::shared_ptr<DavevuVA>& movie = widget->getDavevuVA())
            utils::setRootVisible(*movie, visible);
    }
}

void OrderedStepsHUD::showArrow(int type, const viz::core::vector3df& position, bool loop, float x,
                                float y, float z)
{
    if (HUDArrows* arrows = MenuHUDWidgets::s_arrow.get())
        arrows->showArrow(type, position, loop, x, y, z);
}

void OrderedStepsHUD::stopArrow(int type)
{
    if (HUDArrows* arrows = MenuHUDWidgets::s_arrow.get())
        arrows->stopArrow(type);
}
