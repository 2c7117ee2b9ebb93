#pragma once

#include <cstdint>
#include <memory>

#include "game/core/IUpdatable.h"
#include "swf/menufx/DavevuVA.h"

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
    //! The bit of the in-game-menu button while it is listed, else 0.
    static uint32_t s_igmFlagBit;
};
