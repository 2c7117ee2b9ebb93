/*
 * Draws emitter scenes through a real driver and reads pixels back to check where particles
 * appear. build() turns a scene description into nodes under the scene root and returns the
 * particle system; draw() advances the scene by a step and renders it. project() predicts the
 * pixel of a world point from the active camera, and redRuns() measures the drawn square. A
 * zero-length draw comes first in both tests, and the particle is born in the one-second step
 * after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/CImage.h"
#include "tests/support/ColladaDrawTest.h"
#include "tests/support/EmitterSceneBuilder.h"
#include "tests/support/Ref.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
namespace bdae = tools::bdae;

namespace
{

const test::SPixel Red{255, 0, 0, 255};

class EmitterDrawing : public test::ColladaDrawTest
{
protected:
    // Builds the scene with its image "white" given a white texture.
    collada::CParticleSystemSceneNode* build(const bdae::SScene& s, const char* name)
    {
        std::vector<uint8_t> bytes = bdae::CSceneWriter::write(s);
        io::IReadFile* file =
            io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
        collada::CResFile* res = Cache->load(file, false);
        // Lets go of the creator's reference before the null check, so that a failed load does not
        // leak the file.
        file->drop();
        if (!res)
            return nullptr;
        test::Ref<video::IImage> image(
            new (EMH_DEFAULT) video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(2, 2)));
        // Two by two pixels of four bytes make 16 bytes. Opaque white leaves the particle's own
        // colour unchanged when the two are multiplied.
        std::memset(image->lock(), 0xFF, 16);
        res->setTexture(0, Driver->addTexture(name, image.get()));
        collada::CColladaDatabase database(res, &collada::CColladaDatabase::DefaultFactory);
        scene::ISceneNode* root = database.constructScene(true);
        if (!root)
            return nullptr;
        Scene->getRootSceneNode()->addChild(root);
        // The scene tree holds the root from here on, so the pointer returned below is valid for
        // as long as the tree keeps that node.
        root->drop();
        return static_cast<collada::CParticleSystemSceneNode*>(
            root->getSceneNodeFromType(collada::ESNT_COLLADA_PARTICLE_SYSTEM));
    }

    void draw(f32 stepMs)
    {
        // Ends the scene but does not begin one, which is why the tests call beginScene() before
        // each further draw.
        clearScreen();
        Driver->clearBuffers(2);
        Scene->update(stepMs);
        Scene->drawAll();
        Driver->endScene();
    }

    // The pixel a world point is drawn at.
    void project(const core::vector3df& p, int& x, int& y)
    {
        scene::ICameraSceneNode* camera = Scene->getActiveCamera();
        // The view matrix applies first, then the projection. The result is homogeneous, so x and
        // y are divided by the fourth component before they are mapped to pixels.
        core::matrix4 m = camera->getProjectionMatrix() * camera->getViewMatrix();
        f32 h[4];
        m.transformVect(h, p);
        x = pixelX(h[0] / h[3]);
        y = pixelY(h[1] / h[3]);
    }

    // Red pixels through (x, y) along its row and its column.
    void redRuns(int x, int y, int& across, int& down)
    {
        // Counts over the whole row and column, gaps included, so the numbers are a particle's
        // size just when a single particle is in view.
        across = down = 0;
        for (int i = 0; i < Width; ++i)
            across += readPixel(i, y) == Red ? 1 : 0;
        for (int j = 0; j < Height; ++j)
            down += readPixel(x, j) == Red ? 1 : 0;
    }
};

} // namespace

TEST_F(EmitterDrawing, AStillParticleIsRedAtItsCentreAndClearAround)
{
    collada::CParticleSystemSceneNode* node =
        build(test::emitterScene(test::stillEmitter()), "still.bdae");
    ASSERT_NE(node, nullptr);
    draw(0.f);
    // Sampled near a corner before a particle exists, as the background to compare with later.
    const test::SPixel clear = readPixel(2, 2);
    EXPECT_NE(readPixel(Width / 2, Height / 2), Red) << "nothing born at time 0";
    Driver->beginScene();
    draw(1000.f);
    ASSERT_EQ(node->getParticleCount(), 1);
    EXPECT_EQ(readPixel(Width / 2, Height / 2), Red);
    EXPECT_EQ(readPixel(2, 2), clear);
    EXPECT_EQ(readPixel(Width - 3, Height - 3), clear);
    int across, down;
    redRuns(Width / 2, Height / 2, across, down);
    EXPECT_GT(across, 10);
    // Two pixels of slack allow for how the edges fall on the pixel grid.
    EXPECT_NEAR(across, down, 2) << "square";

    // Turned with the screen, it stays square.
    Driver->beginScene();
    Driver->setOrientation3D(video::EOO_90);
    draw(10.f);
    EXPECT_EQ(readPixel(Width / 2, Height / 2), Red);
    int turnedAcross, turnedDown;
    redRuns(Width / 2, Height / 2, turnedAcross, turnedDown);
    EXPECT_NEAR(turnedAcross, turnedDown, 2) << "square under orientation 1";
    // Puts the orientation back so that the turn does not stay set on the driver.
    Driver->setOrientation3D(video::EOO_0);
}

TEST_F(EmitterDrawing, ASecondOfPlanarGravityMovesTheParticleOnScreen)
{
    bdae::SScene s =
        test::emitterScene(test::stillEmitter(), {bdae::SForce::gravity("down", 1.5f, 0.f, 0)});
    // The force node turned a quarter about x, its z axis along ±y.
    bdae::SNode& forceNode = s.VisualScenes[0].Nodes[1];
    // A quarter turn as a quaternion: x is sin 45° and w is cos 45°, both 0.7071.
    forceNode.Rotation[0] = 0.70710678f;
    forceNode.Rotation[3] = 0.70710678f;
    collada::CParticleSystemSceneNode* node = build(s, "gravity.bdae");
    ASSERT_NE(node, nullptr);
    draw(0.f);
    Driver->beginScene();
    // Born and pulled for one second: 1.5 units along the force's axis.
    draw(1000.f);
    ASSERT_EQ(node->getParticleCount(), 1);
    scene::ISceneNode* force = Scene->getSceneNodeFromUID("forceNode");
    ASSERT_NE(force, nullptr);
    const core::matrix4& m = force->getAbsoluteTransformation();
    // Reads the z axis from the node's own matrix, so the test holds whichever way the quarter
    // turn points it.
    core::vector3df axis(m[8], m[9], m[10]);
    axis.normalize();
    int x, y;
    project(axis * 1.5f, x, y);
    // Makes sure the predicted spot is well away from the centre; otherwise the last two checks
    // could look at the same square.
    ASSERT_GT(std::abs(y - Height / 2) + std::abs(x - Width / 2), 30) << "moved on screen";
    ASSERT_TRUE(x >= 0 && x < Width && y >= 0 && y < Height);
    EXPECT_EQ(readPixel(x, y), Red) << x << "," << y;
    EXPECT_NE(readPixel(Width / 2, Height / 2), Red) << "gone from the centre";
}
