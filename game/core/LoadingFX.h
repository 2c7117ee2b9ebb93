#pragma once

#include "swf/menufx/DavevuVA.h"

//! The movie of the loading screen, with a player context of its own.
class LoadingFX : public DavevuVA, public DavevuVA::EventListener
{
public:
    LoadingFX() = default;
    ~LoadingFX() override;

    //! Keeps the given context, or makes one (256 x 256 glyph and bitmap
    //! glyph caches, fonts in memory) when none is given, and loads with it.
    swfplayer::character* Load(const char* path, swfplayer::player_context* context) override;
    //! Unloads the movie, then destroys and forgets its context.
    void Unload() override;

    void OnEvent(Event&) override {}
    void OnFSCommand(const char*, const char*) override {}
    bool CanHandleEvent(Event&) override { return true; }

    swfplayer::player_context* getContext() const { return m_context; }

private:
    swfplayer::player_context* m_context = nullptr;
};
