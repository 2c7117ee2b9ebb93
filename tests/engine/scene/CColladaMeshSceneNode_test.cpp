/*
 * Draws small Collada scenes built in memory and checks both the pixels on screen and the way a
 * mesh node sorts its buffers into the solid and transparent passes. Pass counts are read after
 * drawAll(), since a material change takes effect on them with the next frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshBuffer.h"
#include "tests/support/ColladaDrawTest.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
namespace bdae = tools::bdae;

namespace
{

class ColladaMeshDrawing : public test::ColladaDrawTest
{
protected:
    scene::CColladaMeshSceneNode* meshNode(scene::ISceneNode* root)
    {
        return static_cast<scene::CColladaMeshSceneNode*>(
            root->getSceneNodeFromType(collada::ESNT_COLLADA_MESH));
    }
};

} // namespace

TEST_F(ColladaMeshDrawing, EmissiveQuadIsRedAtTheCentreAndClearAtTheCorner)
{
    for (bool packed : {false, true}) {
        clearScreen();
        Driver->clearBuffers(2);
        // Sampled before anything is drawn, so the corner is compared with what the driver really
        // cleared to rather than with an assumed colour.
        const test::SPixel clear = readPixel(2, 2);
        scene::ISceneNode* root = load(test::quadScene(packed), packed ? "packed.bdae" : "q.bdae");
        ASSERT_NE(root, nullptr);
        Scene->drawAll();
        Driver->endScene();
        EXPECT_EQ(readPixel(Width / 2, Height / 2), (test::SPixel{255, 0, 0, 255})) << packed;
        EXPECT_EQ(readPixel(2, 2), clear) << packed;
        // Opens a frame again after endScene() above, so that the next round clears inside one.
        // Removing the root keeps this quad out of that round's picture.
        Driver->beginScene();
        root->remove();
    }
}

TEST_F(ColladaMeshDrawing, MaterialsSortBuffersIntoPasses)
{
    bdae::SScene s = test::quadScene();
    // Half transparency is enough to move the quad's single buffer out of the solid pass.
    s.Effects[0].Transparency = 0.5f;
    scene::ISceneNode* root = load(s, "glass.bdae");
    ASSERT_NE(root, nullptr);
    scene::CColladaMeshSceneNode* node = meshNode(root);
    ASSERT_NE(node, nullptr);
    scene::IMeshBuffer* buffer = node->getMeshBuffer(0);
    Scene->drawAll();
    EXPECT_EQ(node->getTransparentCount(), 1u);
    EXPECT_EQ(node->getSolidCount(), 0u);
    EXPECT_TRUE(buffer->Shown);

    // Read-only materials follow the buffer's own, solid material; the
    // node's material stays what getMaterial answers.
    node->setReadOnlyMaterials(false);
    EXPECT_TRUE(node->isReadOnlyMaterials());
    // Announces the change, after which the next drawAll() counts the buffer as solid.
    node->notifyMaterialChanged();
    Scene->drawAll();
    EXPECT_EQ(node->getSolidCount(), 1u);
    EXPECT_EQ(node->getMaterial(0)->MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);

    node->setVisible(false);
    // Hiding the node reaches its buffer at once, with no frame in between.
    EXPECT_FALSE(buffer->Shown);
    // The argument is not a real object, so the count of the quad's 4 vertices must come without
    // reading through it.
    EXPECT_EQ(node->getRenderVertexCount(reinterpret_cast<void*>(1)), 4);
}
