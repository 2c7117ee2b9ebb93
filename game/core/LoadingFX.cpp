/*
 * Ties the life of a player context to the loading movie: Load takes over the given context or
 * makes one, and Unload destroys it.
 */
#include "game/core/LoadingFX.h"

LoadingFX::~LoadingFX()
{
    LoadingFX::Unload();
}

swfplayer::character* LoadingFX::Load(const char* path, swfplayer::player_context* context)
{
    // A context of an earlier load is not left behind.
    if (m_context && m_context != context)
        Unload();
    if (!context) {
        InitializationParameters params;
        params.glyphCacheWidth = 256;
        params.glyphCacheHeight = 256;
        params.bitmapGlyphCacheWidth = 256;
        params.bitmapGlyphCacheHeight = 256;
        params.fontsInMemory = true;
        context = CreateContext(params);
    }
    m_context = context;
    return DavevuVA::Load(path, context);
}

void LoadingFX::Unload()
{
    // The movie goes first, while the context it was loaded with still exists.
    DavevuVA::Unload();
    if (m_context) {
        DestroyContext(m_context);
        m_context = nullptr;
    }
}
