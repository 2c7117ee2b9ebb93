#include "tests/support/GLTest.h"

namespace test
{

std::ostream& operator<<(std::ostream& out, const SPixel& p)
{
    return out << "rgba(" << int(p.R) << ", " << int(p.G) << ", " << int(p.B) << ", " << int(p.A)
               << ")";
}

platform::CHeadlessView* GLTest::sharedView()
{
    // Kept to the end of the process: tearing EGL down unloads Mesa's driver,
    // and the leak checker could then no longer tell its allocations apart.
    static platform::CHeadlessView* view = [] {
        auto* created = new platform::CHeadlessView;
        if (!created->create(Width, Height, true)) {
            delete created;
            return static_cast<platform::CHeadlessView*>(nullptr);
        }
        return created;
    }();
    return view;
}

void GLTest::SetUp()
{
    platform::CHeadlessView* view = sharedView();
    ASSERT_NE(view, nullptr) << "no headless OpenGL ES 1.1 context";
    ASSERT_TRUE(view->makeCurrent());
    platform::gl.glViewport(0, 0, Width, Height);
}

SPixel GLTest::readPixel(int x, int y)
{
    SPixel p{0, 0, 0, 0};
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    platform::gl.glReadPixels(x, Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

} // namespace test
