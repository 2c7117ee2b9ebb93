/*
 * Draws skinned, morphed and modular meshes and checks them by the colour at chosen points in
 * space. Each check goes in the order frame(), pixelAt(), nextFrame(): the first closes the frame
 * it has drawn, the second reads from it, and the third opens the next one for drawing.
 */
#include <gtest/gtest.h>

#include "engine/collada/CModularSkinnedMeshSceneNode.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "tests/support/ColladaDrawTest.h"
#include "tests/support/Ref.h"
#include "tests/support/SkinSceneBuilder.h"

using namespace viz;

namespace
{

const test::SPixel SkinRed{255, 0, 0, 255};
const test::SPixel SkinBlue{0, 0, 255, 255};

// Frames of written scenes drawn by the test's GL driver.
class SkinnedDrawing : public test::ColladaDrawTest
{
protected:
    //! Advances the scene by step ms and draws a frame.
    void frame(f32 step)
    {
        Scene->update(step);
        clearScreen();
        Driver->clearBuffers(2);
        Scene->drawAll();
        Driver->endScene();
    }
    // Projects the point to the screen before reading, so the tests name places on the mesh
    // instead of pixel positions.
    test::SPixel pixelAt(const core::vector3df& point)
    {
        const core::position2d<s32> p =
            Scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point);
        return readPixel(p.X, p.Y);
    }
    void nextFrame() { Driver->beginScene(); }
};

} // namespace

TEST_F(SkinnedDrawing, TheBarBentByItsSecondJointCoversAPixelTheStraightBarDoesNot)
{
    scene::ISceneNode* straight = load(test::skinnedBarScene(0.f), "straight.bdae");
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(straight->getSceneNodeFromType(collada::ESNT_COLLADA_SKIN), nullptr);
    const core::vector3df along(0.75f, 0.f, 0.f);
    frame(0.f);
    EXPECT_EQ(pixelAt(along), SkinRed);
    nextFrame();
    // Taken out of the scene, or the straight bar would still cover its pixel when the bent one is
    // drawn.
    straight->remove();

    scene::ISceneNode* bent = load(test::skinnedBarScene(90.f), "bent.bdae");
    ASSERT_NE(bent, nullptr);
    frame(0.f);
    // The second joint turned the far half a quarter turn about its base.
    core::vector3df turned = along;
    // Carries the same point along with the joint, from (0.75, 0, 0) to 0.75 above or below the
    // origin; the absolute value accepts either direction of turn. The scene was updated by
    // frame() before the transform is read.
    bent->getSceneNodeFromUID("joint1")->getAbsoluteTransformation().transformVect(turned);
    EXPECT_NEAR(std::fabs(turned.Y), 0.75f, 1e-4f);
    EXPECT_NEAR(turned.X, 0.f, 1e-4f);
    EXPECT_EQ(pixelAt(turned), SkinRed) << "covered only by the bent bar";
    EXPECT_NE(pixelAt(along), SkinRed) << "left by the bent bar";
    nextFrame();
    bent->remove();

    // And the straight bar leaves the bent bar's pixel.
    straight = load(test::skinnedBarScene(0.f), "straight2.bdae");
    ASSERT_NE(straight, nullptr);
    frame(0.f);
    EXPECT_NE(pixelAt(turned), SkinRed);
    nextFrame();
}

TEST_F(SkinnedDrawing, AWeightTrackMovesTheMorphFromOnePixelToTheOther)
{
    scene::ISceneNode* root = load(test::morphScene(true), "morph.bdae");
    ASSERT_NE(root, nullptr);
    const core::vector3df left(-1.f, 0.f, 0.f), right(1.f, 0.f, 0.f);
    struct SStep
    {
        f32 Step;
        bool AtLeft;
    } steps[] = {{0.f, true}, {1000.f, false}};
    // Both points are read at both times, so a shape that stayed behind, or showed at both places,
    // would fail.
    for (const SStep& step : steps) {
        frame(step.Step);
        EXPECT_EQ(pixelAt(left) == SkinRed, step.AtLeft) << step.Step;
        EXPECT_EQ(pixelAt(right) == SkinRed, !step.AtLeft) << step.Step;
        nextFrame();
    }
}

TEST_F(SkinnedDrawing, AModuleSwitchedByAttributeChangesTheColourRead)
{
    scene::ISceneNode* root = load(test::modularScene(), "modular.bdae");
    ASSERT_NE(root, nullptr);
    auto* node = static_cast<collada::CModularSkinnedMeshSceneNode*>(
        root->getSceneNodeFromType(collada::ESNT_COLLADA_MODULAR_SKIN));
    ASSERT_NE(node, nullptr);
    const core::vector3df body(0.f, 0.f, 0.f);
    frame(0.f);
    EXPECT_EQ(pixelAt(body), SkinRed);
    nextFrame();

    test::Ref<io::CAttributes> attributes(new io::CAttributes);
    // Writing out all attributes and changing one of them leaves the other modules as they were,
    // which the hat confirms below.
    node->serializeAttributes(attributes.get());
    attributes->setAttribute("body", "#blueBody", nullptr);
    node->deserializeAttributes(attributes.get());
    // A step of 0 draws again without moving time, so the new colour comes from the switched
    // module.
    frame(0.f);
    EXPECT_EQ(pixelAt(body), SkinBlue);
    EXPECT_EQ(pixelAt(core::vector3df(0.f, 1.f, 0.f)), SkinRed) << "the hat stays";
    nextFrame();
}
