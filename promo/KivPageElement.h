#pragma once

#include "engine/gui/IGUIElement.h"

class KIV;

//! A promotion page as a GUI element: it draws the page's content in the
//! portrait points and hands the left-button mouse events over its box to
//! the page as touches; what the page leaves goes on to the carousel.
class KivPageElement : public viz::gui::IGUIElement
{
public:
    enum E_PAGE
    {
        EP_CAROUSEL,
        EP_CATALOG,
        //! The catalogue's table: its rows, clipped, scroll when dragged.
        EP_CATALOG_TABLE,
        EP_REVIEW,
        EP_GAME_INFO,
        EP_TAB_BAR
    };

    KivPageElement(KIV* kiv, E_PAGE page, viz::gui::IGUIElement* parent,
                   const viz::core::rect<viz::s32>& box);

    E_PAGE page() const { return m_page; }
    //! The promotion is going: the element (which the environment may hold a
    //! while longer) no longer reaches it.
    void detach() { m_kiv = nullptr; }
    bool OnEvent(const viz::SEvent& event) override;
    void draw() override;

private:
    KIV* m_kiv;
    E_PAGE m_page;
    float m_lastX = 0, m_lastY = 0;
};
