/*
 * Runs a loading screen as a queue of (kind, name) steps that other code fills and then works off
 * one at a time. m_next is the one cursor: hasNext and hasEndStep look at the step it points to,
 * stepFraction counts the ordinary ones behind it, and advance performs it and moves on. Fill
 * order is run order, so an end step belongs last: hasNext turns false on reaching it.
 */
#include "game/core/Loader.h"

#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/MinigameManager.h"
#include "game/objects/GameObjectManager.h"

void Loader::initLoader()
{
    m_steps.clear();
    m_next = 0;
}

void Loader::addAsset(const char* kind, const char* name)
{
    m_steps.emplace_back(kind ? kind : "", name ? name : "");
}

void Loader::addExternal(const char* name, Callback callback, void* userData)
{
    m_steps.emplace_back("func", name ? name : "");
    // Keyed by the stored pair, so a null name is found again as an empty one; adding the same
    // kind and name once more replaces the callback for both steps.
    m_callbacks[m_steps.back()] = {callback, userData};
}

void Loader::addEndStep(const char* name, Callback callback, void* userData)
{
    m_steps.emplace_back("endstep", name ? name : "");
    m_callbacks[m_steps.back()] = {callback, userData};
}

bool Loader::hasNext() const
{
    return m_next < m_steps.size() && m_steps[m_next].first != "endstep";
}

float Loader::stepFraction() const
{
    size_t ordinary = 0, done = 0;
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].first == "endstep")
            continue;
        ++ordinary;
        if (i < m_next)
            ++done;
    }
    // Three assets and an end step give 2 / 3 after two calls of advance; the test for 0 keeps an
    // empty list from dividing by zero.
    return ordinary == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(ordinary);
}

bool Loader::hasEndStep() const
{
    return m_next < m_steps.size() && m_steps[m_next].first == "endstep";
}

void Loader::advance()
{
    if (m_next >= m_steps.size())
        return;
    // A copy, and the index moved on first: a callback may clear or refill
    // the loader while it runs.
    const std::pair<std::string, std::string> step = m_steps[m_next];
    ++m_next;
    const std::string& kind = step.first;
    // Points into the copy, so it outlives a callback that clears m_steps.
    const char* name = step.second.c_str();
    if (kind == "scene") {
        if (GameObjectManager* objects = Application::GetInstance()->m_GameObjects)
            objects->setupScene(name);
    } else if (kind == "bdae") {
        // The manager keeps what it caches; the step's handle goes here.
        if (GameObjectManager* objects = Application::GetInstance()->m_GameObjects)
            objects->setupReflection(objects->loadObject(name, name));
    } else if (kind == "image") {
        Application* app = Application::GetInstance();
        viz::video::IVideoDriver* driver = app->videoDriver();
        viz::video::ITexture* texture = driver ? driver->getTexture(name) : nullptr;
        // The mini-game manager releases it before the next load.
        if (texture && app->m_Minigames)
            app->m_Minigames->m_LoadedTextures.insert(texture);
    } else if (kind == "hud") {
        // The HUD keeps the movie it caches; the step's handle goes here.
        if (MenuHUDWidgets* hud = Application::GetInstance()->m_HUD)
            hud->load(name);
    } else if (kind == "func" || kind == "endstep") {
        // A pair with no callback under it, or a null one, is passed over.
        auto it = m_callbacks.find(step);
        if (it != m_callbacks.end() && it->second.first)
            it->second.first(it->second.second, name);
    }
}
