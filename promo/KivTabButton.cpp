/*
 * Puts one tab of a KivTabBar into the GUI tree, forwarding releases and drawing to the bar, which
 * holds the selection and must outlive the element.
 */
#include "promo/KivTabButton.h"

#include "promo/KivTabBar.h"

using namespace viz;

KivTabButton::KivTabButton(KivTabBar* bar, int index, gui::IGUIElement* parent,
                           const core::rect<s32>& box)
    : IGUIElement(gui::EGUIET_ELEMENT, parent->getEnvironment(), parent, index, box), m_bar(bar),
      m_index(index)
{}

bool KivTabButton::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT || !isVisible())
        return IGUIElement::OnEvent(event);
    switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_LEFT_UP:
        if (m_bar->enabled() &&
            isPointInside(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y))) {
            // Selects before the click event goes out, so a listener that asks the bar already
            // sees the new tab.
            m_bar->select(m_index);
            sendGUIEvent(gui::EGET_BUTTON_CLICKED, this);
        }
        return true;
    // Kept from the elements behind, even while the bar is disabled.
    case EMIE_LMOUSE_PRESSED_DOWN:
    case EMIE_MOUSE_MOVED:
        return true;
    default:
        return IGUIElement::OnEvent(event);
    }
}

void KivTabButton::draw()
{
    if (isVisible())
        m_bar->paintIcon(m_index);
}
