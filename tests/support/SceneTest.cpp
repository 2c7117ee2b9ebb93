/*
 * Gives each test its own driver and manager with render statistics reset, and releases the
 * manager before the driver.
 */
#include "tests/support/SceneTest.h"

namespace test
{

void SceneTest::SetUp()
{
    viz::scene::CSceneManager::resetRenderStats();
    Driver = new RecordingVideoDriver();
    Manager = new viz::scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
}

void SceneTest::TearDown()
{
    Manager->drop();
    Driver->drop();
}

} // namespace test
