#pragma once

#include "engine/gui/IGUIElement.h"

class KivTabBar;

//! One tab of the promotion's tab bar as a GUI element: an image button (the
//! tab's icon) that selects its tab when released on while the bar is
//! enabled; it keeps every left-button event over it.
class KivTabButton : public viz::gui::IGUIElement
{
public:
    KivTabButton(KivTabBar* bar, int index, viz::gui::IGUIElement* parent,
                 const viz::core::rect<viz::s32>& box);

    bool OnEvent(const viz::SEvent& event) override;
    void draw() override;

private:
    KivTabBar* m_bar;
    int m_index;
};
