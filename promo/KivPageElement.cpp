/*
 * Stands between the GUI environment and KIV: mouse events become touches for the page, and
 * drawing becomes two paint calls around the children. Whatever the page does not take goes on to
 * IGUIElement::OnEvent. After detach() the element ignores events and draws nothing.
 */
#include "promo/KivPageElement.h"

#include "game/core/ShellServices.h"
#include "promo/KIV.h"
#include "promo/KivGui.h"

using namespace viz;

KivPageElement::KivPageElement(KIV* kiv, E_PAGE page, gui::IGUIElement* parent,
                               const core::rect<s32>& box)
    : IGUIElement(gui::EGUIET_ELEMENT, parent->getEnvironment(), parent, -1, box), m_kiv(kiv),
      m_page(page)
{}

bool KivPageElement::OnEvent(const SEvent& event)
{
    if (!m_kiv)
        return false;
    // GUI events reach the page even while the element is hidden; only mouse input needs it
    // visible.
    if (event.EventType == EET_GUI_EVENT) {
        if (m_kiv->pageGuiEvent(m_page, event))
            return true;
        return IGUIElement::OnEvent(event);
    }
    if (event.EventType != EET_MOUSE_INPUT_EVENT || !isVisible())
        return IGUIElement::OnEvent(event);
    // Press is 0, move 1 and release 3; no touch made here has phase 2.
    int phase;
    switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
        phase = 0;
        break;
    case EMIE_MOUSE_MOVED:
        phase = 1;
        break;
    case EMIE_LMOUSE_LEFT_UP:
        phase = 3;
        break;
    default:
        return IGUIElement::OnEvent(event);
    }
    const float x = float(event.MouseInput.X), y = float(event.MouseInput.Y);
    // A press starts from its own point, so the first touch carries no movement from wherever the
    // pointer was before.
    if (phase == 0)
        m_lastX = x, m_lastY = y;
    const SKivTouch touch = {phase, m_lastX, m_lastY, x, y, 1};
    m_lastX = x;
    m_lastY = y;
    if (m_kiv->pageTouch(m_page, touch))
        return true;
    return IGUIElement::OnEvent(event);
}

void KivPageElement::draw()
{
    if (!isVisible() || !m_kiv)
        return;
    m_kiv->pagePaint(m_page);
    // The page's own elements draw in GL; the engine's (inputs) through the
    // driver.
    const core::array<gui::IGUIElement*>& children = getChildren();
    for (u32 i = 0; i < children.size(); ++i) {
        if (children[i]->getType() == gui::EGUIET_ELEMENT)
            children[i]->draw();
        else
            KivGui::drawThroughDriver(children[i]);
    }
    // Comes after the children so that it covers them.
    m_kiv->pagePaintOver(m_page);
}
