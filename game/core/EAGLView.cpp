/*
 * Connects a portrait GL view to the landscape game. initWithCoder must come first, as it makes
 * the device and sets up the hub on it; after that drawView runs one frame for each call. An open
 * section, held in g_kiv or g_vantor, takes over both the frame and the touches, and the hub is
 * not updated until it closes. Touches pass through postTouches, which filters them with track,
 * and then deliver, which hands them to the section or turns them for the game. The list of active
 * fingers ties these steps together, so that cancellations reach just the fingers that were let
 * in.
 */
#include "game/core/EAGLView.h"

#include <algorithm>
#include <cmath>

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/video/IVideoDriver.h"
#include "engine/viz.h"
#include "game/core/Application.h"
#include "game/core/GSLoading.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "game/core/StateMachine.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuManager.h"
#include "platform/IGLView.h"
#include "platform/IInputSource.h"
#include "platform/OpenURL.h"
#include "platform/gl/GLDispatch.h"
#include "swf/menufx/DavevuVA.h"

EAGLView* g_view = nullptr;

namespace
{

using platform::gl;

//! The way back from a section: the menus are reloaded behind a loading
//! state whose end pops the menu that opened the section.
void pushWayBack()
{
    Application* hub = Application::GetInstance();
    Loader* loader = hub->m_Loader;
    if (!loader || !hub->m_StateMachine)
        return;
    loader->initLoader();
    if (hub->m_Menus)
        hub->m_Menus->setupMenuLoader(1, loader, true);
    // GSLoading runs this end step once the loader's other steps are done, in the frame it leaves.
    loader->addEndStep("popmenu", PopMenu, nullptr);
    hub->m_StateMachine->pushState(new GSLoading(loader, true), true);
}

} // namespace

EAGLView::EAGLView(platform::IGLView* view) : m_View(view)
{}

EAGLView::~EAGLView()
{
    stopAnimation();
    // The sections are closed only when the context could be made current.
    if (m_View && (g_vantor || g_kiv) && m_View->makeCurrent())
        closeSections();
    // Another view may have taken the pointer since, and then it stays.
    if (g_view == this)
        g_view = nullptr;
}

bool EAGLView::initWithCoder()
{
    if (!m_View || !m_View->makeCurrent())
        return false;
    g_view = this;
    backingWidth = m_View->width();
    backingHeight = m_View->height();
    m_AnimationInterval = 1.0 / 60;

    viz::SViriroreCreationParameters params;
    params.DriverType = 9; // OpenGL ES 1.x
    params.WindowSize =
        viz::core::dimension2d<viz::s32>(platform::kViewWidth, platform::kViewHeight);
    params.ColorBits = 16;
    params.DepthBits = 24;
    params.Fullscreen = false;
    params.StencilBuffer = false;
    params.DriverFlagA = true;
    params.DriverFlagB = false;
    params.EventReceiver = nullptr;
    params.ExtraHandle = nullptr;
    params.ExtraIdA = -1;
    params.ExtraIdB = -1;
    params.SDKVersion = "1.4.2";
    m_Device = viz::createDeviceEx(params);
    if (!m_Device)
        return false;

    Application::GetInstance()->init_iphone(m_Device, &touchProducer);
    // The rotation here and the driver's two orientations must agree, because deliver turns
    // touches by screen_rotate alone.
    screen_rotate = 270;
    lastOrient = 270;
    viz::video::IVideoDriver* driver = m_Device->getVideoDriver();
    driver->setOrientation3D(viz::video::EOO_270);
    driver->setOrthoOrientation(viz::video::EOO_270);
    return true;
}

void EAGLView::layoutSubviews()
{
    if (m_View)
        m_View->makeCurrent();
    drawView();
}

void EAGLView::drawView()
{
    Application* hub = Application::GetInstance();
    if (hub->hasQuit())
        return;
    // A link that arrives during an interruption is kept and opened by the first tick after it.
    if (!g_isInterrupted && !urlToOpen.empty()) {
        if (!platform::openURL(urlToOpen.c_str()))
            gameLog("refused to open %.200s\n", urlToOpen.c_str());
        // The game stays active while the browser shows it: open it once.
        urlToOpen.clear();
    }
    if (g_kiv) {
        drawPromotion();
        return;
    }
    if (g_vantor) {
        drawOnline();
        return;
    }
    if (!m_Device || !m_Device->run())
        return;
    // Cancellations go out before the hub's update, so this frame's game logic already sees those
    // fingers lifted.
    dropExtraFingers();
    m_View->makeCurrent();
    m_Device->getVideoDriver()->clearBuffers(3);
    hub->Update();
    // The count restarts while the indicator is hidden, so each showing begins with the top dot
    // lit.
    if (showIndicator)
        drawActivityIndicator();
    else
        m_IndicatorFrames = 0;
    m_View->present();
}

void EAGLView::drawActivityIndicator()
{
    // The phone's large white indicator in the middle of the picture: twelve
    // dots round a dark plate, the lit one moving on every fifth frame and
    // those behind it fading.
    viz::video::IVideoDriver* driver = m_Device->getVideoDriver();
    // Frames 0 to 4 light dot 0, frames 5 to 9 dot 1, and 60 frames make one full round.
    const int lit = (m_IndicatorFrames++ / 5) % 12;
    // The landscape picture is the portrait view turned: its height across.
    const int cx = platform::kViewHeight / 2, cy = platform::kViewWidth / 2;
    driver->beginScene();
    driver->beginScene2D();
    driver->set2DUseVertexAlpha(true);
    driver->draw2DRectangle(viz::video::SColor(150, 0, 0, 0),
                            viz::core::rect<viz::s32>(cx - 28, cy - 28, cx + 28, cy + 28), nullptr);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * 3.14159265358979 / 6;
        // Dot 0 lies straight above the centre and the numbers run clockwise: dot 3 is 17 to the
        // right of it.
        const int x = cx + static_cast<int>(std::lround(17 * std::sin(angle)));
        const int y = cy - static_cast<int>(std::lround(17 * std::cos(angle)));
        // Adding 12 keeps the remainder from going negative. With dot 0 lit, dot 11 is 1 behind
        // and gets alpha 238, while dot 1 is 11 behind and gets 68.
        const int behind = (lit - i + 12) % 12;
        const viz::video::SColor dot(static_cast<viz::u32>(255 - 17 * behind), 255, 255, 255);
        driver->draw2DRectangle(dot, viz::core::rect<viz::s32>(x - 3, y - 3, x + 3, y + 3),
                                nullptr);
    }
    driver->endScene2D();
    driver->endScene();
}

void EAGLView::drawPromotion()
{
    // With nothing to render the frame ends here without a present, and the picture already shown
    // stays.
    if (!g_sectionEntries.KivMustRender(g_kiv))
        return;
    m_View->makeCurrent();
    // A true result means the promotion is over. Its GL state is popped while the object still
    // exists, and only then is it deleted and the pointer cleared, which gives the frames back to
    // the game.
    if (g_sectionEntries.KivPaint(g_kiv)) {
        pushWayBack();
        g_sectionEntries.KivPopGameGLState(g_kiv);
        g_sectionEntries.KivDelete(g_kiv);
        g_kiv = nullptr;
        EnableAutorotate(true);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.glEnableClientState(GL_COLOR_ARRAY);
        gl.glMatrixMode(GL_MODELVIEW);
        // The orientation is set again from screen_rotate: 90 gives EOO_90 and status bar value 4,
        // anything else EOO_270 and 3.
        const bool right = screen_rotate == 90;
        if (viz::video::IVideoDriver* driver = m_Device ? m_Device->getVideoDriver() : nullptr) {
            driver->setOrientation3D(right ? viz::video::EOO_90 : viz::video::EOO_270);
            driver->setOrthoOrientation(right ? viz::video::EOO_90 : viz::video::EOO_270);
        }
        statusBarOrientation = right ? 4 : 3;
    }
    m_View->present();
}

void EAGLView::drawOnline()
{
    m_View->makeCurrent();
    // The colour array is off for as long as the online section draws and is enabled again only
    // when it ends.
    gl.glDisableClientState(GL_COLOR_ARRAY);
    if (g_sectionEntries.VantorUpdate(g_vantor)) {
        pushWayBack();
        g_sectionEntries.VantorDelete(g_vantor);
        g_vantor = nullptr;
        gl.glEnableClientState(GL_COLOR_ARRAY);
    }
    m_View->present();
}

void EAGLView::touchesBegan(const std::vector<STouchPoint>& touches)
{
    postTouches(0, touches, false);
}

void EAGLView::touchesMoved(const std::vector<STouchPoint>& touches)
{
    postTouches(2, touches, false);
}

void EAGLView::touchesEnded(const std::vector<STouchPoint>& touches)
{
    postTouches(1, touches, false);
}

void EAGLView::touchesCancelled(const std::vector<STouchPoint>& touches)
{
    gameDebug("[Interrupt]------touchesCancelled\n");
    postTouches(1, touches, true);
}

void EAGLView::postTouches(int phase, const std::vector<STouchPoint>& touches, bool cancelled)
{
    // Resigning cancelled every touch: a game in the background gets none.
    if (g_isInterrupted)
        return;
    // No producer after quitting; while a share request runs, only the ends
    // of touches already down, so that none stays down.
    if (!g_kiv && !g_vantor && (!touchProducer || (!windowUserInteraction && phase != 1)))
        return;
    dropExtraFingers();
    // Both lists are filled in step, so one index finds a touch and its previous location. They
    // must be empty before the loop, because track looks through m_Delivered by way of
    // endIdleFinger.
    m_Delivered.clear();
    m_Previous.clear();
    for (const STouchPoint& point : touches) {
        // A finger not yet listed keeps this default, so its previous location equals its present
        // one.
        STouchPoint previous = point;
        if (track(phase, point, previous)) {
            m_Delivered.push_back(point);
            m_Previous.push_back(previous);
        }
    }
    if (!m_Delivered.empty())
        deliver(phase, m_Delivered, cancelled, &m_Previous);
}

bool EAGLView::track(int phase, const STouchPoint& point, STouchPoint& previous)
{
    auto it = std::find_if(m_Active.begin(), m_Active.end(),
                           [&](const STouchPoint& a) { return a.finger == point.finger; });
    // Taken before the entry is overwritten or erased below.
    if (it != m_Active.end())
        previous = *it;
    if (phase == 0) {
        // A second beginning of a listed finger replaces its entry, so no finger is listed twice.
        // When endIdleFinger makes room it empties the list, and the new finger is then added as
        // the only one.
        if (it != m_Active.end())
            *it = point;
        else if (!multipleTouchEnabled && !m_Active.empty() && !endIdleFinger())
            return false;
        else
            m_Active.push_back(point);
        return true;
    }
    // Moves and ends of a finger that was turned away, or already cancelled, stop here.
    if (it == m_Active.end())
        return false;
    if (phase == 1)
        m_Active.erase(it);
    else
        *it = point;
    return true;
}

void EAGLView::deliver(int phase, const std::vector<STouchPoint>& touches, bool cancelled,
                       const std::vector<STouchPoint>* previous)
{
    // An open section takes its one finger's touch of each set, in the
    // view's points.
    if (g_kiv || g_vantor) {
        const int index = sectionTouch(phase, touches);
        if (index < 0)
            return;
        const STouchPoint& point = touches[size_t(index)];
        if (g_kiv) {
            const STouchPoint& before = previous ? (*previous)[size_t(index)] : point;
            // Indexed by phase: a beginning (0) gives 0, an end (1) gives 3 and a move (2) gives
            // 1. A cancellation arrives as phase 1 and is sent as 4 instead.
            static const int kivPhase[] = {0, 3, 1};
            const SKivTouch touch = {
                cancelled ? 4 : kivPhase[phase], before.x, before.y, point.x, point.y, 1};
            g_sectionEntries.KivHandleTouch(g_kiv, touch);
        } else {
            g_sectionEntries.VantorHandleTouch(g_vantor, point.x, point.y, phase != 1, cancelled);
        }
        return;
    }
    // While the game has the touches no section finger is followed, so a section opened later
    // waits for a new beginning.
    m_SectionFingerDown = false;
    if (!touchProducer)
        return;
    const float W = static_cast<float>(platform::kViewWidth);
    const float H = static_cast<float>(platform::kViewHeight);
    for (const STouchPoint& point : touches) {
        STTouch touch;
        touch.touchId = static_cast<int32_t>(point.finger);
        touch.phase = phase;
        // Portrait (10, 20) becomes (20, W - 10) at 270 and (H - 20, 10) at 90.
        if (screen_rotate == 90) {
            touch.x = static_cast<int32_t>(H - point.y);
            touch.y = static_cast<int32_t>(point.x);
        } else {
            touch.x = static_cast<int32_t>(point.y);
            touch.y = static_cast<int32_t>(W - point.x);
        }
        // The record carries only phase 1, the same as an ordinary lift, so this flag is what
        // tells a cancellation apart. It is raised just around the one event.
        if (cancelled)
            DavevuVA::m_inCancel = true;
        touchProducer->postEvent(touch);
        if (cancelled)
            DavevuVA::m_inCancel = false;
    }
}

int EAGLView::sectionTouch(int phase, const std::vector<STouchPoint>& touches)
{
    for (size_t i = 0; i < touches.size(); ++i) {
        const uint32_t finger = touches[i].finger;
        // While a finger is followed only that finger matches; otherwise only a beginning does,
        // and it becomes the followed one.
        if (m_SectionFingerDown ? finger != m_SectionFinger : phase != 0)
            continue;
        m_SectionFinger = finger;
        m_SectionFingerDown = phase != 1;
        return int(i);
    }
    return -1;
}

bool EAGLView::endIdleFinger()
{
    // The guest sections take one finger as they found it.
    if (g_kiv || g_vantor || m_Active.size() != 1)
        return false;
    const STouchPoint idle = m_Active.front();
    // A finger from this same set has not been delivered yet, since deliver runs after the whole
    // loop; cancelling it now would send its end before its beginning.
    for (const STouchPoint& point : m_Delivered) {
        if (point.finger == idle.finger)
            return false;
    }
    if (MenuCursorUpdater::pressing(static_cast<int32_t>(idle.finger)))
        return false;
    m_Active.clear();
    deliver(1, {idle}, true);
    return true;
}

void EAGLView::dropExtraFingers()
{
    if (multipleTouchEnabled || m_Active.size() < 2)
        return;
    const std::vector<STouchPoint> extra(m_Active.begin() + 1, m_Active.end());
    // The list is cut down before the cancellations go out: with fingers 4, 7 and 9 down, 4 stays
    // listed and 7 and 9 are ended.
    m_Active.resize(1);
    for (const STouchPoint& point : extra)
        deliver(1, {point}, true);
}

void EAGLView::cancelAllTouches()
{
    // Emptied before delivery, so a call that comes back here meanwhile finds no finger to cancel
    // twice. The clear is needed because a moved-from vector has no guaranteed content.
    const std::vector<STouchPoint> active = std::move(m_Active);
    m_Active.clear();
    for (const STouchPoint& point : active)
        deliver(1, {point}, true);
}

void EAGLView::releaseDevice()
{
    if (!m_Device)
        return;
    // Dropping the device may free GL objects, which needs their context current.
    if (m_View)
        m_View->makeCurrent();
    m_Device->drop();
    m_Device = nullptr;
}
