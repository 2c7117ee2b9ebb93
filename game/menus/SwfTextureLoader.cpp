/*
 * Looks up the textures a movie names through one driver pointer shared by the whole file.
 * initializeMenuLayer stores that driver before it hands SwfTextureLoader to the player, so a
 * lookup made during Initialize already reaches it.
 */
#include "game/menus/SwfTextureLoader.h"

#include <cstring>

#include "engine/video/IVideoDriver.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "swf/menufx/DavevuVA.h"

namespace
{

viz::video::IVideoDriver* s_driver = nullptr;

} // namespace

void setSwfTextureDriver(viz::video::IVideoDriver* driver)
{
    s_driver = driver;
}

viz::video::IVideoDriver* swfTextureDriver()
{
    return s_driver;
}

viz::video::ITexture* SwfTextureLoader(const char* name, int width, int height, char* path)
{
    char buffer[256];
    // The copy into path can be as long as this buffer, so the buffer must not outgrow the
    // player's.
    static_assert(sizeof(buffer) <= swfplayer::texture_path_size, "the player's path buffer");
    // Names come from movies: one naming a place outside the folder, or too
    // long for the buffer, reads no file (the buffer is left empty).
    const bool safe = joinContentPath(buffer, sizeof(buffer), "data3/gfx/2d/Shared/Textures/", name);
    viz::video::ITexture* texture = nullptr;
    if (s_driver) {
        if (safe)
            texture = s_driver->getTexture(buffer);
        // A name refused above still gets this search among the textures already loaded.
        if (!texture && name)
            texture = s_driver->findTexture(name);
    }
    if (path)
        std::memcpy(path, buffer, std::strlen(buffer) + 1);
    return texture;
}

void initializeMenuLayer(viz::video::IVideoDriver* driver)
{
    setSwfTextureDriver(driver);
    DavevuVA::SetDebugOutput([](const char* line) { gameDebug("%s", line); });
    DavevuVA::InitializationParameters params;
    params.videoDriver = driver;
    params.textureLoader = SwfTextureLoader;
    params.glyphCacheWidth = 512;
    params.glyphCacheHeight = 512;
    params.fontsInMemory = true;
    DavevuVA::Initialize(params);
}
