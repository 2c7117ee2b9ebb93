#include "tests/support/ColladaDrawTest.h"

#include <vector>

#include "engine/collada/CColladaDatabase.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace viz;

void ColladaDrawTest::SetUp()
{
    GLDrawTest::SetUp();
    if (HasFatalFailure())
        return;
    Cache = new collada::CResFileManager(nullptr);
    Scene = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
    Scene->addCameraSceneNode(nullptr, core::vector3df(0.f, 0.f, -3.f),
                              core::vector3df(0.f, 0.f, 0.f));
}

void ColladaDrawTest::TearDown()
{
    if (Scene)
        Scene->drop();
    if (Cache)
        Cache->drop();
    GLDrawTest::TearDown();
}

scene::ISceneNode* ColladaDrawTest::load(const tools::bdae::SScene& s, const char* name)
{
    std::vector<uint8_t> bytes = tools::bdae::CSceneWriter::write(s);
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
    scene::ISceneNode* root = collada::CColladaDatabase::constructScene(
        file, true, &collada::CColladaDatabase::DefaultFactory);
    file->drop();
    if (root) {
        Scene->getRootSceneNode()->addChild(root);
        root->drop();
    }
    return root;
}

} // namespace test
