/*
 * Sets up OpenGL ES 1.1 drawing without any window or EGL surface, using Mesa's surfaceless
 * platform. Creation goes in a fixed order: display, configuration, context, GL entry points and
 * last the frame target, since each step needs the one before. As the context has no default
 * framebuffer to draw to, all drawing goes to the target's framebuffer. A failure after the
 * display is open runs the same teardown as the destructor.
 */
#include "platform/CHeadlessView.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <vector>

#include "platform/gl/GLDispatch.h"

namespace platform
{

namespace
{

// Chooses by exact channel sizes: Mesa lists 10-10-10-2 configurations
// first, and eglChooseConfig treats sizes as minimums.
EGLConfig chooseRGBA8Config(EGLDisplay display)
{
    // The surface type is named because EGL otherwise asks for window support, which a display
    // without windows need not offer.
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT, EGL_NONE};
    EGLint count = 0;
    // With no output array this call only counts the matches; the second call fetches them.
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(display, wanted, configs.data(), count, &count);
    for (EGLConfig config : configs) {
        EGLint r = 0, g = 0, b = 0, a = 0;
        eglGetConfigAttrib(display, config, EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, config, EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, config, EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, config, EGL_ALPHA_SIZE, &a);
        if (r == 8 && g == 8 && b == 8 && a == 8)
            return config;
    }
    return nullptr;
}

} // namespace

CHeadlessView::~CHeadlessView()
{
    destroy();
}

bool CHeadlessView::create(int width, int height, bool stencil)
{
    destroy();
    // An extension function, so it is looked up at run time and may be absent.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        std::fprintf(stderr, "platform: EGL has no eglGetPlatformDisplayEXT\n");
        return false;
    }
    Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (Display == EGL_NO_DISPLAY || !eglInitialize(Display, nullptr, nullptr)) {
        std::fprintf(stderr, "platform: cannot open the surfaceless EGL display\n");
        Display = EGL_NO_DISPLAY;
        return false;
    }
    EGLConfig config = chooseRGBA8Config(Display);
    // eglCreateContext makes a context for the API bound at that moment, so the binding comes
    // first.
    if (!config || !eglBindAPI(EGL_OPENGL_ES_API)) {
        std::fprintf(stderr, "platform: no RGBA8 OpenGL ES configuration\n");
        destroy();
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    Context = eglCreateContext(Display, config, EGL_NO_CONTEXT, attributes);
    if (Context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context)) {
        std::fprintf(stderr, "platform: cannot create an OpenGL ES 1.1 context\n");
        destroy();
        return false;
    }
    // Needs the context made current above, and must precede Target.create(), which calls through
    // the loaded table.
    loadGL();
    // The target prints its own message on failure, so none is added here.
    if (!Target.create(width, height, stencil)) {
        destroy();
        return false;
    }
    return true;
}

bool CHeadlessView::makeCurrent()
{
    if (Context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context))
        return false;
    // Binds the target again, so drawing lands there even if another framebuffer was bound in this
    // context meanwhile.
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, Target.framebuffer());
    return true;
}

void CHeadlessView::destroy()
{
    if (Context != EGL_NO_CONTEXT) {
        // The target's GL names belong to this context, so it has to be current while they are
        // deleted, whichever view was current before.
        eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context);
        Target.destroy();
        // Released first, because EGL puts off destroying a context for as long as it is current.
        eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(Display, Context);
        Context = EGL_NO_CONTEXT;
    }
    // The display is one per process and stays initialised: terminating it
    // unloads Mesa's driver, which other views may still be using.
    Display = EGL_NO_DISPLAY;
}

} // namespace platform
