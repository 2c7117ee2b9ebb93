#pragma once

#include <memory>
#include <string>

#include "game/menus/TextPreloader.h"
#include "swf/menufx/DavevuVA.h"

//! One HUD widget: as a rule a small movie with a little game logic around
//! it, and the texts whose glyphs are preloaded for it.
class HUDWidget
{
public:
    HUDWidget() = default;
    explicit HUDWidget(std::shared_ptr<DavevuVA> movie) { setDavevuVA(std::move(movie)); }
    virtual ~HUDWidget() {}
    HUDWidget(const HUDWidget&) = delete;
    HUDWidget& operator=(const HUDWidget&) = delete;

    //! Each frame while the widget is shown.
    virtual void onUpdate(long /*ms*/) {}
    //! Gathers the texts preload takes into the glyph caches.
    virtual void onPreloadAllText() {}

    void setDavevuVA(std::shared_ptr<DavevuVA> movie) { m_Movie = std::move(movie); }
    const std::shared_ptr<DavevuVA>& getDavevuVA() const { return m_Movie; }

    //! Texts for one field are concatenated.
    void appendTextForPreloading(const char* text, const char* field);
    //! onPreloadAllText, then the gathered texts into the movie's caches.
    void preload();

    TextPreloader m_TextPreloader;
    std::shared_ptr<DavevuVA> m_Movie;

protected:
    //! Calls the function on the character of the movie; nothing without a
    //! movie, and a character or function it lacks makes the call do nothing.
    void invoke(const char* character, const char* method, const swfplayer::as_value* arguments,
                int count);
};
