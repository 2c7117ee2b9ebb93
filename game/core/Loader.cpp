#include "game/core/Loader.h"

#include <cstring>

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
    m_callbacks[name ? name : ""] = {callback, userData};
}

void Loader::addEndStep(const char* name, Callback callback, void* userData)
{
    m_steps.emplace_back("endstep", name ? name : "");
    m_callbacks[name ? name : ""] = {callback, userData};
}

bool Loader::hasNext() const
{
    return m_next < m_steps.size() && m_steps[m_next].first != "endstep";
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
    const char* name = step.second.c_str();
    if (kind == "scene" || kind == "bdae") {
        // Scenes and objects are the game-object manager's, which does not
        // exist yet; the step is passed over.
    } else if (kind == "image") {
    } else if (kind == "hud") {
    } else if (kind == "func" || kind == "endstep") {
        auto it = m_callbacks.find(step.second);
        if (it != m_callbacks.end() && it->second.first)
            it->second.first(it->second.second, name);
    }
}
