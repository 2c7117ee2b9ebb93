#include "game/core/EAGLView.h"

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/video/IVideoDriver.h"
#include "engine/viz.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "game/input/TouchScreenBase.h"
#include "platform/IGLView.h"
#include "platform/IInputSource.h"
#include "platform/OpenURL.h"
#include "swf/menufx/DavevuVA.h"

EAGLView* g_view = nullptr;

EAGLView::EAGLView(platform::IGLView* view) : m_View(view)
{}

EAGLView::~EAGLView()
{
    stopAnimation();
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
    if (!g_isInterrupted && !urlToOpen.empty()) {
        if (!platform::openURL(urlToOpen.c_str()))
            gameLog("refused to open %.200s\n", urlToOpen.c_str());
        // The game stays active while the browser shows it: open it once.
        urlToOpen.clear();
    }
    // The promotion and online sections are closed: every frame is the game's.
    if (!m_Device || !m_Device->run())
        return;
    m_View->makeCurrent();
    m_Device->getVideoDriver()->clearBuffers(3);
    hub->Update();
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
    gameLog("[Interrupt]------touchesCancelled\n");
    postTouches(1, touches, true);
}

void EAGLView::postTouches(int phase, const std::vector<STouchPoint>& touches, bool cancelled)
{
    // No producer after quitting; no touches while a share request runs.
    if (!touchProducer || !windowUserInteraction)
        return;
    const float W = static_cast<float>(platform::kViewWidth);
    const float H = static_cast<float>(platform::kViewHeight);
    for (const STouchPoint& point : touches) {
        if (!multipleTouchEnabled) {
            if (phase == 0 && m_SoleFinger == 0)
                m_SoleFinger = point.finger;
            if (point.finger != m_SoleFinger)
                continue;
            if (phase == 1)
                m_SoleFinger = 0;
        }
        STTouch touch;
        touch.touchId = static_cast<int32_t>(point.finger);
        touch.phase = phase;
        if (screen_rotate == 90) {
            touch.x = static_cast<int32_t>(H - point.y);
            touch.y = static_cast<int32_t>(point.x);
        } else {
            touch.x = static_cast<int32_t>(point.y);
            touch.y = static_cast<int32_t>(W - point.x);
        }
        if (cancelled)
            DavevuVA::m_inCancel = true;
        touchProducer->postEvent(touch);
        if (cancelled)
            DavevuVA::m_inCancel = false;
    }
}

void EAGLView::releaseDevice()
{
    if (!m_Device)
        return;
    if (m_View)
        m_View->makeCurrent();
    m_Device->drop();
    m_Device = nullptr;
}
