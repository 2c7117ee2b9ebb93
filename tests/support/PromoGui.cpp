/*
 * Lends the promotion a GUI environment through a plain callback, with GL state reset on both
 * sides of the loan.
 */
#include "tests/support/PromoGui.h"

#include "engine/io/CFileSystem.h"
#include "promo/KivGui.h"
#include "tests/support/GLDriverTest.h"

namespace test
{

namespace
{

// The callback carries no object, so it finds the environment here; only one PromoGui should live
// at a time.
viz::gui::IGUIEnvironment* s_environment = nullptr;

viz::gui::IGUIEnvironment* testEnvironment()
{
    return s_environment;
}

} // namespace

PromoGui::PromoGui() : FileSystem(new viz::io::CFileSystem)
{
    Env.reset(new viz::gui::CGUIEnvironment(FileSystem.get(), Driver.Driver, nullptr));
    s_environment = Env.get();
    KivGui::setEnvironmentSource(testEnvironment);
    // The promotion starts from GL's defaults, as without a driver.
    GLDriverTest::resetGLState();
}

PromoGui::~PromoGui()
{
    KivGui::setEnvironmentSource(nullptr);
    s_environment = nullptr;
    Env.reset();
    GLDriverTest::resetGLState();
}

} // namespace test
