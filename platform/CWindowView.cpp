#include "platform/CWindowView.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

#include <unistd.h>

#include "platform/UprightView.h"
#include "platform/gl/GLDispatch.h"

namespace platform
{

namespace
{

// Set once the X server can no longer serve the window: the window was
// destroyed from outside (shown or hidden), a request on it failed, or the
// connection was cut. Xlib's own handlers would exit() from inside whatever
// call met the failure; these let the frame loop end the game the way a
// close does.
bool s_displayLost = false;
// The connection itself is cut: Xlib answers nothing more, and SDL's calls
// that wait for an answer would wait for good.
bool s_connectionLost = false;
Display* s_display = nullptr;
Window s_xWindow = 0;
XErrorHandler s_previousErrorHandler = nullptr;
XIOErrorHandler s_previousIOErrorHandler = nullptr;
bool s_handlersInstalled = false;
bool s_ioHandlerInstalled = false;
// Set while the window and SDL's video are let go, once the game has ended.
bool s_closing = false;
// The process's status should the display's loss end it then.
int s_endStatus = 0;
bool s_debugLog = false;

void loseDisplay(const char* why)
{
    if (!s_displayLost)
        std::fprintf(stderr, "platform: %s; the window ends\n", why);
    s_displayLost = true;
}

// Only an error saying that the window itself is no more ends the game; one
// the server gives for anything else (a refused input focus, another
// program's window gone) is no reason.
int onXError(Display* display, XErrorEvent* error)
{
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof(text));
    if ((error->error_code != BadWindow && error->error_code != BadDrawable) ||
        error->resourceid != s_xWindow) {
        if (s_debugLog)
            std::fprintf(stderr, "platform: X error (%s) of request %d.%d on 0x%lx ignored\n", text,
                         error->request_code, error->minor_code, error->resourceid);
        return 0;
    }
    char why[192];
    std::snprintf(why, sizeof(why), "X error (%s)", text);
    loseDisplay(why);
    return 0;
}

int onXIOError(Display* display)
{
    loseDisplay("the display connection is lost");
    s_connectionLost = true;
    // The events read before the cut would still reach SDL's handlers, whose
    // requests on the dead connection can fail inside Xlib's extensions
    // (a touch ungrab on a focus loss): they are dropped here, unread.
    // Xlib lets go of its lock before calling this handler; neither call
    // reads or writes the connection while events are queued.
    XEvent dropped;
    while (XEventsQueued(display, QueuedAlready) > 0)
        XNextEvent(display, &dropped);
    // The game has ended by then; SDL would wait for an answer for good, or
    // Xlib exit(1) behind this handler (SDL's other connection): the
    // process ends here, with only the window and SDL's video left, with
    // the status the run earned.
    if (s_closing) {
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(s_endStatus);
    }
    return 0;
}

// Returning here leaves the connection marked dead: every later Xlib call on
// it fails at once, and the game ends in the frame loop as a close ends it.
void keepRunningWithoutDisplay(Display*, void*)
{}

// A hidden window destroyed from outside is asked nothing that could fail:
// its DestroyNotify tells.
int watchDestroy(void*, SDL_Event* event)
{
    if (event->type == SDL_SYSWMEVENT && event->syswm.msg &&
        event->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event->syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && s_xWindow && x.xdestroywindow.window == s_xWindow)
            loseDisplay("the window is destroyed");
    }
    return 0;
}

void installXHandlers(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (s_handlersInstalled || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    s_display = info.info.x11.display;
    s_xWindow = info.info.x11.window;
    s_previousErrorHandler = XSetErrorHandler(onXError);
    if (!s_ioHandlerInstalled)
        s_previousIOErrorHandler = XSetIOErrorHandler(onXIOError);
    s_ioHandlerInstalled = true;
    // Belongs to the connection: it stays with it until SDL closes it.
    XSetIOErrorExitHandler(s_display, keepRunningWithoutDisplay, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(watchDestroy, nullptr);
    s_handlersInstalled = true;
}

// Before SDL shuts its video down: SDL puts back the error handler it found
// then, and one put back here afterwards would be SDL's, over a display
// closed. The connection's failure is still taken while SDL closes it (SDL
// leaves that handler alone): removeXIOHandler() once SDL is done.
void removeXHandlers()
{
    if (!s_handlersInstalled)
        return;
    SDL_DelEventWatch(watchDestroy, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    XSetErrorHandler(s_previousErrorHandler);
    s_handlersInstalled = false;
    s_xWindow = 0;
}

void removeXIOHandler()
{
    if (!s_ioHandlerInstalled)
        return;
    XSetIOErrorHandler(s_previousIOErrorHandler);
    s_ioHandlerInstalled = false;
}

} // namespace

CWindowView::~CWindowView()
{
    destroy();
}

void CWindowView::setEndStatus(int status)
{
    s_endStatus = status;
}

void CWindowView::setDebugLog(bool on)
{
    s_debugLog = on;
}

bool CWindowView::create(int width, int height, bool stencil, const char* title)
{
    destroy();
    // GLES through EGL on X11 too, so that eglGetProcAddress serves the
    // extension entries.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "platform: no display (%s)\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // The GL driver stays loaded for the whole process, as the headless
    // view's does: SDL would unload it with the last window, and the leak
    // check then finds the driver's lasting allocations in a library gone.
    static const bool driverKept = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverKept;
    Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height, width,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!Window) {
        std::fprintf(stderr, "platform: cannot open a window (%s)\n", SDL_GetError());
        destroy();
        return false;
    }
    Context = SDL_GL_CreateContext(Window);
    if (!Context || SDL_GL_MakeCurrent(Window, Context) != 0) {
        std::fprintf(stderr, "platform: no OpenGL ES 1.1 context (%s)\n", SDL_GetError());
        destroy();
        return false;
    }
    s_displayLost = false;
    s_connectionLost = false;
    installXHandlers(Window);
    SDL_GL_SetSwapInterval(1);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(Window, &windowWidth, &windowHeight);
    Input.setWindowSize(windowWidth, windowHeight);
    Input.openSensor();
    loadGL();
    if (!Target.create(width, height, stencil)) {
        destroy();
        return false;
    }
    return true;
}

bool CWindowView::makeCurrent()
{
    if (!Context || SDL_GL_MakeCurrent(Window, Context) != 0)
        return false;
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, Target.framebuffer());
    return true;
}

// Turns the window to follow the view: a portrait page stands upright in a
// window of the picture's own shape, the game lies landscape.
void CWindowView::followOrientation()
{
    const bool upright = isUprightView();
    if (upright == Upright)
        return;
    Upright = upright;
    const int width = Target.width(), height = Target.height();
    SDL_SetWindowSize(Window, upright ? width : height, upright ? height : width);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(Window, &windowWidth, &windowHeight);
    Input.setWindowSize(windowWidth, windowHeight);
}

// Draws the portrait colour texture over the whole window, turned so that
// landscape (x, y) shows portrait (W - y, x), or upright, then swaps. The GL state the
// engine shadows (enables, bindings, texture environment, arrays, matrices)
// is put back as it was; the engine sets its array pointers before each draw.
void CWindowView::present()
{
    // A window gone has nothing to show; its swap would only fail.
    if (!Context || s_displayLost)
        return;
    SDL_GL_MakeCurrent(Window, Context);
    followOrientation();
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(Window, &drawableW, &drawableH);

    GLint viewport[4];
    GLint activeTexture = GL_TEXTURE0, clientTexture = GL_TEXTURE0;
    GLint boundTexture = 0, envMode = GL_MODULATE;
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    gl.glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientTexture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glClientActiveTexture(GL_TEXTURE0);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    gl.glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    const GLboolean texturing = gl.glIsEnabled(GL_TEXTURE_2D);
    const GLboolean vertexArray = gl.glIsEnabled(GL_VERTEX_ARRAY);
    const GLboolean coordArray = gl.glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    const GLboolean colourArray = gl.glIsEnabled(GL_COLOR_ARRAY);
    const GLboolean normalArray = gl.glIsEnabled(GL_NORMAL_ARRAY);
    GLint arrayBuffer = 0;
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    const GLboolean depth = gl.glIsEnabled(GL_DEPTH_TEST);
    const GLboolean blend = gl.glIsEnabled(GL_BLEND);
    const GLboolean scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
    const GLboolean lighting = gl.glIsEnabled(GL_LIGHTING);

    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    gl.glViewport(0, 0, drawableW, drawableH);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDisable(GL_LIGHTING);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_TEXTURE);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();

    // Window corners top-left, top-right, bottom-left, bottom-right.
    static const GLfloat positions[] = {-1, 1, 1, 1, -1, -1, 1, -1};
    static const GLfloat turned[] = {1, 1, 1, 0, 0, 1, 0, 0};
    static const GLfloat upright[] = {0, 1, 1, 1, 0, 0, 1, 0};
    const GLfloat* coords = Upright ? upright : turned;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, Target.colourTexture());
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glVertexPointer(2, GL_FLOAT, 0, positions);
    gl.glTexCoordPointer(2, GL_FLOAT, 0, coords);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Mesa's swap on a connection the server has cut runs on for seconds:
    // asking Xlib first finds the cut, and the swap is left out.
    if (s_display)
        XEventsQueued(s_display, QueuedAfterFlush);
    if (!s_displayLost)
        SDL_GL_SwapWindow(Window);

    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_TEXTURE);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPopMatrix();
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    const auto restore = [](GLenum cap, GLboolean on) {
        on ? gl.glEnable(cap) : gl.glDisable(cap);
    };
    const auto restoreArray = [](GLenum array, GLboolean on) {
        on ? gl.glEnableClientState(array) : gl.glDisableClientState(array);
    };
    restore(GL_TEXTURE_2D, texturing);
    restoreArray(GL_VERTEX_ARRAY, vertexArray);
    restoreArray(GL_TEXTURE_COORD_ARRAY, coordArray);
    restoreArray(GL_COLOR_ARRAY, colourArray);
    restoreArray(GL_NORMAL_ARRAY, normalArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    gl.glActiveTexture(static_cast<GLenum>(activeTexture));
    gl.glClientActiveTexture(static_cast<GLenum>(clientTexture));
    if (depth)
        gl.glEnable(GL_DEPTH_TEST);
    if (blend)
        gl.glEnable(GL_BLEND);
    if (scissor)
        gl.glEnable(GL_SCISSOR_TEST);
    if (lighting)
        gl.glEnable(GL_LIGHTING);
    gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, Target.framebuffer());
}

bool CWindowView::pumpEvents()
{
    // SDL's pump would ask a cut connection for its events.
    if (s_connectionLost)
        return false;
    // The pump itself may find the display gone.
    const bool running = Input.pumpSdlEvents();
    return running && !s_displayLost;
}

void CWindowView::destroy()
{
    s_closing = true;
    // On a cut connection the context stays current as it is: making it
    // current or deleting it would go through the window system.
    if (Context) {
        if (!s_connectionLost)
            SDL_GL_MakeCurrent(Window, Context);
        Target.destroy();
        if (!s_connectionLost)
            SDL_GL_DeleteContext(Context);
        Context = nullptr;
    }
    // Nothing more is asked of a cut connection: SDL's window and video stay
    // as they are until the process ends.
    if (Window && !s_connectionLost) {
        SDL_DestroyWindow(Window);
        // A window destroyed from outside makes these requests fail: the
        // failures come back while the handlers here still take them.
        if (s_display)
            XSync(s_display, False);
    }
    Window = nullptr;
    removeXHandlers();
    if (SDL_WasInit(SDL_INIT_VIDEO) && !s_connectionLost)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_closing = false;
    removeXIOHandler();
    s_display = nullptr;
}

} // namespace platform
