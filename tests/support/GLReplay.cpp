/*
 * Records GL calls by putting hooks into the global dispatch table. A hook stores a closure
 * holding the call's arguments and then forwards to the real function, so GL still sees the calls
 * as they are made. Most functions share one template hook that keeps arguments by value; those
 * given short float arrays have hand-written hooks that copy the contents. Replaying runs the
 * closures, which go to the real functions and so add nothing to the list.
 */
#include "tests/support/GLReplay.h"

#include <array>
#include <cstring>
#include <tuple>

namespace test
{

namespace
{

// GL's function signatures leave no room for an object pointer, so the hooks find their recorder
// here.
GLReplay* ActiveReplay = nullptr;
// The table as it was before the hooks went in. It stays filled after stop, because the
// array-copying closures read it when replayed.
platform::SGLDispatch RealForReplay;

constexpr bool startsWith(const char* text, const char* prefix)
{
    // A text shorter than the prefix fails at its terminating zero, so nothing past its end is
    // read.
    for (; *prefix; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

// Calls that answer something, make or delete objects, or upload images:
// they belong to set-up, not to the frame being replayed.
constexpr bool replayed(const char* name)
{
    return !startsWith(name, "glGet") && !startsWith(name, "glIs") && !startsWith(name, "glGen") &&
           !startsWith(name, "glDelete") && !startsWith(name, "glReadPixels") &&
           !startsWith(name, "glCheck") && !startsWith(name, "glMap") &&
           !startsWith(name, "glUnmap") && !startsWith(name, "glTexImage") &&
           !startsWith(name, "glTexSubImage") && !startsWith(name, "glCompressed") &&
           !startsWith(name, "glCopyTex") && !startsWith(name, "glFinish");
}

// Calls whose arguments are values or long-lived data, kept as they are.
template <class Tag, class F> struct Hook;
// Splits a GL function pointer type into its result and parameters to build a hook of the same
// signature. The Tag keeps functions with equal signatures apart, giving each its own hook.
template <class Tag, class R, class... A> struct Hook<Tag, R(GL_APIENTRY*)(A...)>
{
    static R GL_APIENTRY call(A... a)
    {
        R(GL_APIENTRY * real)(A...) = Tag::real();
        if (ActiveReplay && Tag::Replayed) {
            // The tuple copies a pointer argument as a pointer, so the data behind it must still
            // be there at replay.
            ActiveReplay->Calls.push_back(
                [real, args = std::make_tuple(a...)]() { std::apply(real, args); });
            ActiveReplay->Names.push_back(Tag::Name);
        }
        return real(a...);
    }
};

#define VIZ_REPLAY_TAG(ret, name, params)                                                          \
    struct Tag_##name                                                                              \
    {                                                                                              \
        static decltype(RealForReplay.name) real() { return RealForReplay.name; }                  \
        static constexpr bool Replayed = replayed(#name);                                          \
        static constexpr const char* Name = #name;                                                 \
    };
VIZ_GL_FUNCTIONS(VIZ_REPLAY_TAG, VIZ_REPLAY_TAG)
#undef VIZ_REPLAY_TAG

// Calls given small arrays, often on the caller's stack: the values are kept.
// The first n values (all N by default) of an array the call was given.
template <size_t N> std::array<GLfloat, N> copyOf(const GLfloat* p, size_t n = N)
{
    // Unused places stay zero, and a null array gives all zeros. n must not exceed N.
    std::array<GLfloat, N> a{};
    if (p)
        std::memcpy(a.data(), p, sizeof(GLfloat) * n);
    return a;
}

void push(const char* name, std::function<void()> call)
{
    if (!ActiveReplay)
        return;
    // Calls and Names grow together, so the same index in both means the same call.
    ActiveReplay->Calls.push_back(std::move(call));
    ActiveReplay->Names.push_back(name);
}

void GL_APIENTRY loadMatrixf(const GLfloat* m)
{
    // The closure owns the 16 values, so the caller may change or free its matrix before the
    // replay.
    push("glLoadMatrixf", [c = copyOf<16>(m)]() { RealForReplay.glLoadMatrixf(c.data()); });
    RealForReplay.glLoadMatrixf(m);
}

void GL_APIENTRY multMatrixf(const GLfloat* m)
{
    push("glMultMatrixf", [c = copyOf<16>(m)]() { RealForReplay.glMultMatrixf(c.data()); });
    RealForReplay.glMultMatrixf(m);
}

void GL_APIENTRY replayClipPlanef(GLenum plane, const GLfloat* e)
{
    push("glClipPlanef",
         [plane, c = copyOf<4>(e)]() { RealForReplay.glClipPlanef(plane, c.data()); });
    RealForReplay.glClipPlanef(plane, e);
}

void GL_APIENTRY replayTexEnvfv(GLenum target, GLenum pname, const GLfloat* v)
{
    // Four floats are read whatever pname is, so v must point to at least four.
    push("glTexEnvfv", [target, pname, c = copyOf<4>(v)]() {
        RealForReplay.glTexEnvfv(target, pname, c.data());
    });
    RealForReplay.glTexEnvfv(target, pname, v);
}

void GL_APIENTRY materialfv(GLenum face, GLenum pname, const GLfloat* v)
{
    // Shininess is a single value; copying four would read past a caller's lone float.
    const std::array<GLfloat, 4> c = copyOf<4>(v, (pname == GL_SHININESS ? 1 : 4));
    push("glMaterialfv", [face, pname, c]() { RealForReplay.glMaterialfv(face, pname, c.data()); });
    RealForReplay.glMaterialfv(face, pname, v);
}

void GL_APIENTRY lightfv(GLenum light, GLenum pname, const GLfloat* v)
{
    // The count follows GL's parameter sizes: GL_SPOT_CUTOFF gives 1, so only v[0] is read and the
    // copy is {cutoff, 0, 0, 0}.
    const size_t n = pname == GL_SPOT_DIRECTION ? 3
                     : (pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR ||
                        pname == GL_POSITION)
                         ? 4
                         : 1;
    const std::array<GLfloat, 4> c = copyOf<4>(v, n);
    push("glLightfv", [light, pname, c]() { RealForReplay.glLightfv(light, pname, c.data()); });
    RealForReplay.glLightfv(light, pname, v);
}

void GL_APIENTRY lightModelfv(GLenum pname, const GLfloat* v)
{
    const std::array<GLfloat, 4> c = copyOf<4>(v, (pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1));
    push("glLightModelfv", [pname, c]() { RealForReplay.glLightModelfv(pname, c.data()); });
    RealForReplay.glLightModelfv(pname, v);
}

void GL_APIENTRY fogfv(GLenum pname, const GLfloat* v)
{
    const std::array<GLfloat, 4> c = copyOf<4>(v, (pname == GL_FOG_COLOR ? 4 : 1));
    push("glFogfv", [pname, c]() { RealForReplay.glFogfv(pname, c.data()); });
    RealForReplay.glFogfv(pname, v);
}

} // namespace

GLReplay::~GLReplay()
{
    stop();
}

void GLReplay::record()
{
    // Puts the real table back if this recorder is already running. Otherwise the hooks would be
    // saved as the real functions and would call themselves without end.
    stop();
    Calls.clear();
    Names.clear();
    Saved = platform::gl;
    RealForReplay = platform::gl;
    ActiveReplay = this;
    Recording = true;
    platform::SGLDispatch& gl = platform::gl;
#define VIZ_REPLAY_INSTALL(ret, name, params)                                                      \
    if (gl.name)                                                                                   \
        gl.name = &Hook<Tag_##name, decltype(RealForReplay.name)>::call;
    // The generic hooks go in first, so that the array-copying ones assigned next replace them.
    // Entries that are null stay null, which keeps checks for optional functions working.
    VIZ_GL_FUNCTIONS(VIZ_REPLAY_INSTALL, VIZ_REPLAY_INSTALL)
#undef VIZ_REPLAY_INSTALL
    gl.glLoadMatrixf = loadMatrixf;
    gl.glMultMatrixf = multMatrixf;
    gl.glClipPlanef = replayClipPlanef;
    gl.glTexEnvfv = replayTexEnvfv;
    gl.glMaterialfv = materialfv;
    gl.glLightfv = lightfv;
    gl.glLightModelfv = lightModelfv;
    gl.glFogfv = fogfv;
}

void GLReplay::stop()
{
    // Without this test, stopping an idle recorder would overwrite the dispatch table with
    // whatever Saved holds.
    if (!Recording)
        return;
    platform::gl = Saved;
    ActiveReplay = nullptr;
    Recording = false;
}

void GLReplay::replay() const
{
    for (const std::function<void()>& call : Calls)
        call();
}

} // namespace test
