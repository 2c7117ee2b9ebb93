#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

//! The step list behind every loading screen: assets to load and named
//! callbacks, performed one per frame by the loading state, and an end step
//! run once when the loading state leaves.
class Loader
{
public:
    typedef void (*Callback)(void* userData, const char* name);

    void initLoader();
    //! kind: "scene", "bdae", "image" or "hud"; any other kind is passed over.
    void addAsset(const char* kind, const char* name);
    void addExternal(const char* name, Callback callback, void* userData);
    void addEndStep(const char* name, Callback callback, void* userData);

    bool hasNext() const;
    bool hasEndStep() const;
    //! Performs the next step; past the end of the list it does nothing.
    void advance();

    size_t stepCount() const { return m_steps.size(); }
    //! The part of the steps before the end step performed so far, 0 to 1;
    //! 1 when there are none.
    float stepFraction() const;
    //! The steps as (kind, name), in order.
    const std::vector<std::pair<std::string, std::string>>& steps() const { return m_steps; }

private:
    std::vector<std::pair<std::string, std::string>> m_steps; // (kind, name)
    //! By kind and name: the menus' end step is named after the menu it
    //! returns to, which a step before it builds.
    std::map<std::pair<std::string, std::string>, std::pair<Callback, void*>> m_callbacks;
    unsigned m_next = 0;
};
