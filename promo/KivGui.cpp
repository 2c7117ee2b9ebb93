#include "promo/KivGui.h"

#include <algorithm>
#include <string>

#include "engine/ViriroreDevice.h"
#include "engine/gui/GUIPlacement.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "game/core/EAGLView.h"
#include "game/core/GameLog.h"
#include "game/core/ShellServices.h"
#include "promo/KivFiles.h"
#include "promo/KivFont.h"
#include "promo/KivGuiFont.h"

using namespace viz;

namespace
{

gui::IGUIEnvironment* viewEnvironment()
{
    ViriroreDevice* device = g_view ? g_view->device() : nullptr;
    return device ? device->getGUIEnvironment() : nullptr;
}

KivGui::EnvironmentSource s_source = viewEnvironment;

//! The promotion's root: it takes nothing itself, so what its pages leave
//! goes on to the carousel.
class KivRoot : public gui::IGUIElement
{
public:
    explicit KivRoot(gui::IGUIEnvironment* environment)
        : IGUIElement(gui::EGUIET_ELEMENT, environment, environment->getRootGUIElement(), -1,
                      core::rect<s32>(0, 0, 320, 480))
    {}
    bool OnEvent(const SEvent&) override
    {
        // What the pages leave stops here: input goes on to the carousel, and
        // the pages' notices stay the promotion's.
        return false;
    }
};

// The message box breaks its lines at spaces and hyphens only: a run of
// characters without one (a Japanese sentence) wider than the text area is
// broken here, where it reaches the area's edge. The box keeps a space at the
// end of a line that a line break closes: it is counted.
std::wstring breakLongRuns(const std::wstring& text, const gui::IGUIFont* font, s32 area)
{
    const s32 width = area - font->getDimension(L" ").Width;
    std::wstring out, run;
    const auto flush = [&] {
        if (font->getDimension(run.c_str()).Width >= width) {
            std::wstring line;
            for (const wchar_t c : run) {
                const std::wstring longer = line + c;
                if (!line.empty() && font->getDimension(longer.c_str()).Width >= width) {
                    out += line + L'\n';
                    line.assign(1, c);
                } else {
                    line = longer;
                }
            }
            run = line;
        }
        out += run;
        run.clear();
    };
    for (const wchar_t c : text) {
        if (c == L' ' || c == L'-' || c == L'\r' || c == L'\n') {
            flush();
            out += c;
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

bool isAlert(const gui::IGUIElement* element)
{
    return element->getType() == gui::EGUIET_MESSAGE_BOX ||
           element->getType() == gui::EGUIET_MODAL_SCREEN;
}

} // namespace

void KivGui::setEnvironmentSource(EnvironmentSource source)
{
    s_source = source ? source : viewEnvironment;
}

KivGui::KivGui()
{
    m_environment = s_source();
    if (!m_environment) {
        gameLog("promotion: no GUI environment; the pages are not shown\n");
        return;
    }
    m_environment->grab();
    m_screenRect = m_environment->getRootGUIElement()->getRelativeRect();
    spanPage();
    m_root = new KivRoot(m_environment);
    takeSkinFonts();
}

void KivGui::takeSkinFonts()
{
    m_skin = m_environment->getSkin();
    m_font = KivGuiFont::create(m_environment->getVideoDriver(), kKivBodyFontSize);
    if (!m_skin || !m_font)
        return;
    m_skin->grab();
    for (int slot = 0; slot < gui::EGDF_COUNT; ++slot) {
        const auto which = gui::EGUI_DEFAULT_FONT(slot);
        // A slot left empty answers the default font: it is restored empty.
        gui::IGUIFont* own = m_skin->getFont(which);
        m_skinFonts[slot] = slot == 0 || own != m_skin->getFont(gui::EGDF_DEFAULT) ? own : nullptr;
        if (m_skinFonts[slot])
            m_skinFonts[slot]->grab();
        m_skin->setFont(m_font, which);
    }
}

void KivGui::restoreSkinFonts()
{
    if (m_skin && m_font) {
        for (int slot = 0; slot < gui::EGDF_COUNT; ++slot) {
            m_skin->setFont(m_skinFonts[slot], gui::EGUI_DEFAULT_FONT(slot));
            if (m_skinFonts[slot])
                m_skinFonts[slot]->drop();
        }
        m_skin->drop();
    }
    if (m_font)
        m_font->drop();
}

void KivGui::spanPage()
{
    // The landscape screen (the online section's text entry draws the whole
    // environment) leaves the root 480 x 320, which clips the page below 320.
    const core::rect<s32> page(0, 0, 320, 480);
    gui::IGUIElement* top = m_environment->getRootGUIElement();
    if (top->getRelativeRect() != page)
        top->setDesiredRect(page);
}

KivGui::~KivGui()
{
    if (!m_environment)
        return;
    if (m_root) {
        // The focus and the hover leave the pages with them.
        for (gui::IGUIElement* e = m_environment->getFocus(); e; e = e->getParent()) {
            if (e == m_root) {
                m_environment->removeFocus(m_environment->getFocus());
                break;
            }
        }
        m_root->remove();
        m_root->drop();
        m_environment->getRootGUIElement()->setDesiredRect(m_screenRect);
        restoreSkinFonts();
    }
    m_environment->drop();
}

bool KivGui::postTouch(const SKivTouch& touch)
{
    if (!m_root || touch.phase == 2 || touch.phase == 4)
        return false;
    spanPage();
    SEvent event;
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.X = s32(touch.x);
    event.MouseInput.Y = s32(touch.y);
    event.MouseInput.Wheel = 0;
    event.MouseInput.Event = touch.phase == 0   ? EMIE_LMOUSE_PRESSED_DOWN
                             : touch.phase == 1 ? EMIE_MOUSE_MOVED
                                                : EMIE_LMOUSE_LEFT_UP;
    // An element may remove itself (an alert's button) while it handles it.
    m_environment->grab();
    const bool taken = m_environment->postEventFromUser(event);
    m_environment->drop();
    if (touch.phase == 1)
        keepAlertsOnPage();
    return taken;
}

void KivGui::keepAlertsOnPage()
{
    const core::rect<s32> page = m_root->getAbsoluteRect();
    const core::array<gui::IGUIElement*>& children = m_root->getChildren();
    for (u32 i = 0; i < children.size(); ++i) {
        // An alert's box stands inside its modal screen.
        if (children[i]->getType() != gui::EGUIET_MODAL_SCREEN)
            continue;
        const core::array<gui::IGUIElement*>& boxes = children[i]->getChildren();
        for (u32 j = 0; j < boxes.size(); ++j)
            gui::keepInside(boxes[j], page);
    }
}

bool KivGui::postKey(const SEvent& event)
{
    return m_root && m_environment->postEventFromUser(event);
}

void KivGui::draw()
{
    if (!m_root)
        return;
    // The pages draw in GL themselves; the engine's elements (alerts) draw
    // through the driver, in a 2-D scene of their own.
    const core::array<gui::IGUIElement*>& children = m_root->getChildren();
    for (u32 i = 0; i < children.size(); ++i) {
        gui::IGUIElement* child = children[i];
        if (isAlert(child))
            drawThroughDriver(child);
        else
            child->draw();
    }
}

void KivGui::drawThroughDriver(gui::IGUIElement* element)
{
    if (!element->isVisible())
        return;
    video::IVideoDriver* driver = element->getEnvironment()->getVideoDriver();
    if (!driver)
        return;
    // The pages draw in GL directly and stand upright: 2-D in portrait points.
    driver->setOrthoOrientation(video::EOO_0);
    video::draw2DAfterForeignGL(driver, [element] { element->draw(); });
}

void KivGui::alert(const char* title, const char* message, const char* button)
{
    showAlert(title, message, button);
    if (!m_root)
        return;
    const std::wstring caption = kivWide(title);
    std::wstring text = kivWide(message);
    // The skin's boxes are sized for the landscape screen; on the portrait
    // page a box stands 20 points in from either side.
    gui::IGUISkin* skin = m_environment->getSkin();
    const s32 width = skin ? skin->getSize(gui::EGDS_MESSAGE_BOX_WIDTH) : 0;
    if (skin) {
        const s32 box = std::min(width, m_root->getRelativeRect().getWidth() - 40);
        skin->setSize(gui::EGDS_MESSAGE_BOX_WIDTH, box);
        // The message's area leaves half a button's width on either side.
        if (m_font)
            text = breakLongRuns(text, m_font, box - skin->getSize(gui::EGDS_BUTTON_WIDTH));
    }
    m_environment->addMessageBox(caption.c_str(), text.c_str(), true, gui::EMBF_OK, m_root);
    if (skin)
        skin->setSize(gui::EGDS_MESSAGE_BOX_WIDTH, width);
}

bool KivGui::alertShown() const
{
    if (!m_root)
        return false;
    const core::array<gui::IGUIElement*>& children = m_root->getChildren();
    for (u32 i = 0; i < children.size(); ++i) {
        if (isAlert(children[i]))
            return true;
    }
    return false;
}
