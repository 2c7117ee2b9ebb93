/*
 * Gathers text per field path and renders it in one pass; the emptied collection keeps a later
 * preload from repeating earlier text.
 */
#include "game/menus/TextPreloader.h"

#include "swf/menufx/DavevuVA.h"

void TextPreloader::append(const std::string& path, const std::string& text)
{
    m_texts[path] += text;
}

void TextPreloader::preload(const std::shared_ptr<DavevuVA>& fx)
{
    if (fx) {
        for (const auto& entry : m_texts)
            fx->PreloadGlyphs(entry.second.c_str(), entry.first.c_str(), nullptr);
        fx->PreloadGlyphs(static_cast<swfplayer::character*>(nullptr));
    }
    m_texts.clear();
}
