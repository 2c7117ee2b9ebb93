/*
 * Builds written scenes under the recording test's scene manager, with a camera and cache that
 * live as long as the fixture.
 */
#include "tests/support/ColladaSceneTest.h"

#include "tests/support/SceneBuilder.h"

namespace test
{

using namespace viz;

ColladaSceneTest::ColladaSceneTest() : Cache(new collada::CResFileManager(nullptr))
{
    Scene->addCameraSceneNode(nullptr, core::vector3df(0.f, 0.f, -3.f),
                              core::vector3df(0.f, 0.f, 0.f));
}

ColladaSceneTest::~ColladaSceneTest()
{
    // The nodes go first, while the cache still exists.
    Smgr->clear();
    Cache->drop();
}

collada::CRootSceneNode* ColladaSceneTest::load(const tools::bdae::SScene& s, const char* name,
                                                collada::CColladaFactory* factory)
{
    // A null root stays null through the cast.
    return static_cast<collada::CRootSceneNode*>(
        buildScene(Scene, s, name, factory));
}

} // namespace test
