/*
 * Adds a scene manager, a cache and a camera to the GL test, and builds written scenes into them.
 */
#include "tests/support/ColladaDrawTest.h"

#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "tests/support/SceneBuilder.h"

namespace test
{

using namespace viz;

void ColladaDrawTest::SetUp()
{
    GLDrawTest::SetUp();
    // A fatal assertion only leaves the function it stands in, so the base's failure must be asked
    // for before Driver is used.
    if (HasFatalFailure())
        return;
    Cache = new collada::CResFileManager(nullptr);
    Scene = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
    Scene->addCameraSceneNode(nullptr, core::vector3df(0.f, 0.f, -3.f),
                              core::vector3df(0.f, 0.f, 0.f));
}

void ColladaDrawTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when both are still null.
    if (Scene)
        Scene->drop();
    if (Cache)
        Cache->drop();
    GLDrawTest::TearDown();
}

scene::ISceneNode* ColladaDrawTest::load(const tools::bdae::SScene& s, const char* name)
{
    return buildScene(Scene, s, name);
}

} // namespace test
