#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/position2d.h"
#include "game/core/IUpdatable.h"
#include "swf/menufx/DavevuVA.h"

//! One HUD widget and the movie it shows.
class HUDWidget
{
public:
    virtual ~HUDWidget() {}
    virtual void onUpdate(long /*ms*/) {}
    virtual void onPreloadAllText() {}

    std::shared_ptr<DavevuVA> m_Movie;
};

//! The GREAT, GOOD and BAD prompts of the movie "GameScore2.S".
class HUDVisualFeedback : public HUDWidget
{
public:
    void setGreatPrompt(const char* text);
    void setGoodPrompt(const char* text);
    void setBadPrompt(const char* text);
    //! Shows the prompt of the kind at the position; null text keeps the
    //! one last set for the kind.
    virtual void prompt(const char* text, const viz::core::position2d<viz::s32>& position,
                        const char* kind);
    void great(const viz::core::position2d<viz::s32>& position);
    void good(const viz::core::position2d<viz::s32>& position);
    void bad(const viz::core::position2d<viz::s32>& position);
};

//! The heads-up display of a running mini-game. For now it holds no
//! widgets: it loads no movies, and update and draw do nothing.
class MenuHUDWidgets : public DavevuVA::EventListener, public IUpdatable
{
public:
    MenuHUDWidgets() = default;
    ~MenuHUDWidgets() override;

    void OnEvent(DavevuVA::Event& event) override {}
    void OnFSCommand(const char* command, const char* arguments) override {}
    bool CanHandleEvent(DavevuVA::Event& event) override { return true; }

    void update(long frameTime) override {}
    void draw() const {}

    //! The cached movie of the file; an empty handle while no widgets exist.
    std::shared_ptr<DavevuVA> load(const char* name);
    //! Removes every widget and resets the masks.
    void unloadAllHuds();

    //! Bit i set: the widget at index i is shown.
    uint32_t m_visibilityMask = 0;
    static std::shared_ptr<HUDVisualFeedback> s_feedback;
    //! The bit of the in-game-menu button while it is listed, else 0.
    static uint32_t s_igmFlagBit;
};
