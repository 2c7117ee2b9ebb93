/*
 * Connects game code with a widget's movie: null texts and fields become empty strings before they
 * are gathered, and calls made without a movie are dropped.
 */
#include "game/menus/HUDWidget.h"

void HUDWidget::appendTextForPreloading(const char* text, const char* field)
{
    m_TextPreloader.append(field ? field : "", text ? text : "");
}

void HUDWidget::preload()
{
    onPreloadAllText();
    m_TextPreloader.preload(m_Movie);
}

void HUDWidget::invoke(const char* character, const char* method,
                       const swfplayer::as_value* arguments, int count)
{
    if (m_Movie)
        m_Movie->InvokeASCallback(character, method, arguments, count);
}
