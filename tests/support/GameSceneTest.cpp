#include "tests/support/GameSceneTest.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/IColladaMesh.h"
#include "game/render/RenderPasses.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace viz;

void GameSceneTest::SetUp()
{
    GameDrawTest::SetUp();
    if (HasFatalFailure())
        return;
    Cache = new collada::CResFileManager(nullptr);
    Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
    Camera = Manager->addCameraSceneNode(nullptr, core::vector3df(0.f, 0.f, -10.f),
                                         core::vector3df(0.f, 0.f, 0.f));
    core::matrix4 ortho;
    ortho.buildProjectionMatrixOrthoLH(8.f, 12.f, 1.f, 100.f);
    Camera->setProjectionMatrix(ortho, true);
    RenderPasses::initialize(Driver, Manager);
}

void GameSceneTest::TearDown()
{
    RenderPasses::reset();
    for (scene::ISceneNode* root : Roots)
        root->drop();
    Roots.clear();
    if (Manager)
        Manager->drop();
    if (Cache)
        Cache->drop();
    GameDrawTest::TearDown();
}

SPixel GameSceneTest::pixelAt(float x, float y)
{
    return readPixel(screenX(x), screenY(y));
}

void GameSceneTest::drawFrame()
{
    clearScreen();
    Driver->clearBuffers(2);
    Manager->getRootSceneNode()->updateAbsolutePosition(true);
    Manager->drawAll();
    finishFrame();
}

scene::IColladaMesh* GameSceneTest::colouredQuadMesh(video::SColor color)
{
    // Interleaved, as hardware buffers take them: three shorts of ±1000
    // scaled back to ±1, two bytes of padding, then the colour's bytes.
    tools::bdae::SScene s = quadScene(true);
    tools::bdae::SGeometry& g = s.Geometries[0];
    g.Stride = 12;
    tools::bdae::SInterleavedStream colour;
    colour.Offset = 8;
    colour.Type = video::EVCT_UNSIGNED_BYTE;
    g.Layout.push_back(colour);
    g.VertexData.clear();
    const int16_t corners[4][2] = {{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}};
    for (const auto& c : corners) {
        for (int16_t v : {c[0], c[1], int16_t(0), int16_t(0)}) {
            g.VertexData.push_back(static_cast<uint8_t>(v & 0xFF));
            g.VertexData.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
        g.VertexData.insert(g.VertexData.end(),
                            {static_cast<uint8_t>(color.getRed()),
                             static_cast<uint8_t>(color.getGreen()),
                             static_cast<uint8_t>(color.getBlue()), 255});
    }
    g.Buffers[0].Color = 1;

    std::vector<uint8_t> bytes = tools::bdae::CSceneWriter::write(s);
    io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
                                                   "coloured.bdae", false);
    scene::ISceneNode* root = collada::CColladaDatabase::constructScene(
        file, true, &collada::CColladaDatabase::DefaultFactory);
    file->drop();
    if (!root)
        return nullptr;
    auto* node = static_cast<scene::CColladaMeshSceneNode*>(
        root->getSceneNodeFromType(collada::ESNT_COLLADA_MESH));
    // The scene stays loaded, and its file with it, until the test ends.
    Roots.push_back(root);
    return node ? static_cast<scene::IColladaMesh*>(node->getMesh()) : nullptr;
}

} // namespace test
