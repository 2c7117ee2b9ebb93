#pragma once

#include "engine/SEvent.h"
#include "engine/core/rect.h"

struct SKivTouch;
namespace viz
{
namespace gui
{
class IGUIElement;
class IGUIEnvironment;
class IGUIFont;
class IGUISkin;
} // namespace gui
} // namespace viz

//! The promotion's part of a GUI environment: a root element of its own,
//! 320 x 480 portrait points, under the environment's root, removed again on
//! destruction. Touches arrive as left-button mouse events, keys and typed
//! text as key events; alerts are message boxes over the pages. While it
//! stands, the skin's fonts are the promotion's own (its body size), which
//! hold the glyphs of its strings in every language; the skin gets its
//! fonts back on destruction.
class KivGui
{
public:
    //! Where the environment comes from; by default the game view's device.
    typedef viz::gui::IGUIEnvironment* (*EnvironmentSource)();
    static void setEnvironmentSource(EnvironmentSource source);

    KivGui();
    ~KivGui();
    KivGui(const KivGui&) = delete;
    KivGui& operator=(const KivGui&) = delete;

    //! False (with a log line at construction) when no environment was found.
    bool ready() const { return m_root != nullptr; }
    viz::gui::IGUIEnvironment* environment() const { return m_environment; }
    viz::gui::IGUIElement* root() const { return m_root; }
    //! The font of the alerts and the form's fields; null when the
    //! promotion's font did not load (the skin's fonts then stay).
    viz::gui::IGUIFont* font() const { return m_font; }

    //! Offers a touch as a mouse event at its point (began: left press,
    //! moved: move, ended: left release); true when an element took it.
    //! Cancelled touches are not offered.
    bool postTouch(const SKivTouch& touch);
    //! Offers a key event to the focused element; true when it took it.
    bool postKey(const viz::SEvent& event);
    //! Draws the promotion's elements (the root's subtree only).
    void draw();
    //! A modal message box over the pages (also logged).
    void alert(const char* title, const char* message, const char* button);
    //! Whether a message box stands.
    bool alertShown() const;
    //! Draws an engine element (and its children) through the video driver.
    static void drawThroughDriver(viz::gui::IGUIElement* element);

private:
    //! Makes the environment's root span the upright page, so that hit tests
    //! reach its lower part.
    void spanPage();
    //! Moves every alert dragged partly off the page back whole onto it, so
    //! that its buttons stay where a touch finds them.
    void keepAlertsOnPage();
    //! Puts the promotion's font into every font slot of the skin.
    void takeSkinFonts();
    void restoreSkinFonts();

    viz::gui::IGUIEnvironment* m_environment = nullptr;
    viz::gui::IGUIElement* m_root = nullptr;
    //! The environment root's rectangle as the landscape screen left it.
    viz::core::rect<viz::s32> m_screenRect;
    viz::gui::IGUIFont* m_font = nullptr;
    //! The skin whose fonts were replaced, and the fonts it had.
    viz::gui::IGUISkin* m_skin = nullptr;
    viz::gui::IGUIFont* m_skinFonts[5] = {};
};
