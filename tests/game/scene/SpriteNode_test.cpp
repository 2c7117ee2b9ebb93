/*
 * Checks a textured rectangle that is a scene node: first its colours, corners and bounding box
 * without any drawing, then the pixels it leaves on screen and in a render target. A sprite's
 * centre is kept in its corners and not in the node's transform, and the cases on parents, culling
 * and hand drawing build on that. The drawing cases add a sprite to the scene, draw a frame and
 * compare single pixels within a tolerance.
 */
#include <gtest/gtest.h>

#include "engine/video/ITexture.h"
#include "game/render/S_RenderTarget.h"
#include "game/scene/SpriteNode.h"
#include "tests/support/GameSceneTest.h"

using namespace viz;

namespace
{

// The corners are a flat run of three floats apiece, so corner 2 starts at float 6. The index must
// be 0 to 3.
core::vector3df corner(const SpriteNode& s, int i)
{
    const f32* c = s.getCorners() + i * 3;
    return core::vector3df(c[0], c[1], c[2]);
}

class SpriteDrawing : public test::GameSceneTest
{
protected:
    // The base set-up can leave Manager null, hence the test before the light is set.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // Sprites are lit: a white ambient light shows their own colours.
        if (Manager)
            Manager->setAmbientLight(video::SColorf(1.f, 1.f, 1.f, 1.f));
    }

    SpriteNode* addSprite(int alpha, scene::ISceneNode* parent = nullptr)
    {
        auto* sprite = new SpriteNode(alpha);
        (parent ? parent : Manager->getRootSceneNode())->addChild(sprite);
        // Gives up the creator's reference; the parent's keeps the sprite alive. The returned
        // pointer is borrowed and holds as long as the sprite stays under that parent.
        sprite->drop();
        return sprite;
    }

    // A pixel of the bound framebuffer, counted from its bottom-left corner.
    static test::SPixel glPixel(int x, int y)
    {
        // Zeroed first, so a read that fails gives transparent black and not stray bytes.
        GLubyte p[4] = {0, 0, 0, 0};
        platform::gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
};

} // namespace

TEST(SpriteNode, NewSpriteCarriesItsAlphaAndCoversNoArea)
{
    SpriteNode sprite(128);
    for (u32 i = 0; i < 4; ++i) {
        // Alpha 128 is 0x80 in the top byte, over full white.
        EXPECT_EQ(sprite.getColor(i), 0x80FFFFFFu);
        EXPECT_EQ(corner(sprite, static_cast<int>(i)), core::vector3df(0, 0, 0));
    }
    EXPECT_EQ(sprite.getID(), -1);
    EXPECT_EQ(sprite.getTexture(), nullptr);
}

TEST(SpriteNode, CornersFollowCentreAndSizeWhileTheNodeStays)
{
    SpriteNode sprite(255);
    sprite.setSize(2.f, 1.f);
    sprite.setPosition(core::vector3df(0.f, 0.f, 5.f));
    // Half the size to either side of the centre, 1 in x and 0.5 in y, from the lower left corner
    // up and round to the lower right.
    const core::vector3df expected[4] = {
        {-1.f, -0.5f, 5.f}, {-1.f, 0.5f, 5.f}, {1.f, 0.5f, 5.f}, {1.f, -0.5f, 5.f}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corner(sprite, i), expected[i]) << i;
    EXPECT_EQ(sprite.getBoundingBox().MinEdge, core::vector3df(-1.f, -0.5f, 5.f));
    EXPECT_EQ(sprite.getBoundingBox().MaxEdge, core::vector3df(1.f, 0.5f, 5.f));
    // Setting the position moved the corners; the node's own position is still the origin.
    EXPECT_EQ(sprite.getPosition(), core::vector3df(0.f, 0.f, 0.f));
}

TEST(SpriteNode, AllSpritesShareOneBox)
{
    SpriteNode a(255), b(255);
    a.setSize(2.f, 2.f);
    b.setSize(4.f, 4.f);
    b.setPosition(core::vector3df(10.f, 0.f, 0.f));
    const core::aabbox3df& first = a.getBoundingBox();
    EXPECT_EQ(first.MaxEdge.X, 1.f);
    b.getBoundingBox();
    // The reference taken from the first sprite now shows the second one's edge, 10 + 4 / 2 = 12.
    // Copy the box if it must outlast another sprite's call.
    EXPECT_EQ(first.MaxEdge.X, 12.f);
}

TEST_F(SpriteDrawing, HalfAlphaSpriteBlendsHalfOverTheClearColour)
{
    SpriteNode* sprite = addSprite(128);
    solidTexture("sprite.png", 0xFFFFFFFF);
    sprite->setTexture("sprite.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    sprite->setSize(2.f, 2.f);
    sprite->setPosition(core::vector3df(1.f, 2.f, 0.f));
    platform::gl.glClearColor(0.f, 0.f, 1.f, 1.f);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    Driver->clearBuffers(2);
    Manager->drawAll();
    finishFrame();
    // White at 128 of 255 over blue: red and green reach 128, and blue stays full with 128 + 127.
    // The pixel below, at x 2.5, is clear of the sprite, which ends at x 2.
    EXPECT_TRUE(near(pixelAt(1.f, 2.f), 128, 128, 255)) << pixelAt(1.f, 2.f);
    EXPECT_TRUE(near(pixelAt(2.5f, 2.f), 0, 0, 255)) << pixelAt(2.5f, 2.f);
    EXPECT_EQ(Driver->AppliedMaterial.MaterialType, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    EXPECT_EQ(Driver->AppliedMaterial.Param1, 128.f);
    EXPECT_EQ(Driver->AppliedMaterial.TextureLayer[0].Texture, sprite->getTexture());
}

TEST_F(SpriteDrawing, SpriteMovesWithItsParentAndHidesWithIt)
{
    scene::ISceneNode* parent = Manager->addEmptySceneNode();
    SpriteNode* sprite = addSprite(255, parent);
    sprite->setTexture("nowhere.png"); // no such texture: drawn untextured
    EXPECT_EQ(sprite->getTexture(), nullptr);
    sprite->setSize(1.f, 1.f);
    parent->setPosition(core::vector3df(-2.f, -3.f, 0.f));
    drawFrame();
    EXPECT_TRUE(near(pixelAt(-2.f, -3.f), 255, 255, 255)) << pixelAt(-2.f, -3.f);
    EXPECT_TRUE(near(pixelAt(0.f, 0.f), 0, 0, 0));

    // Moved after a frame: the box must follow, or culling would drop it.
    sprite->setPosition(core::vector3df(4.f, 6.f, 0.f));
    drawFrame();
    EXPECT_TRUE(near(pixelAt(2.f, 3.f), 255, 255, 255)) << pixelAt(2.f, 3.f);

    sprite->setVisible(false);
    drawFrame();
    EXPECT_TRUE(near(pixelAt(2.f, 3.f), 0, 0, 0));
}

TEST_F(SpriteDrawing, SpriteOutsideTheSceneDrawsInTheCurrentTransformIntoATarget)
{
    // A painter's dab: never in the scene, drawn by hand into a render
    // target over a blue picture with the painter's own transformation,
    // which maps [-2, 2] of x and y onto the whole target.
    solidTexture("dab.png", 0xFFFF0000);
    S_RenderTarget* rt = S_RenderTarget::createRTT(
        "paint", Driver, core::dimension2d<s32>(128, 128), solidTexture("top.png", 0xFF0000FF));
    core::CMatrix4<f32> paint;
    // Halving x and y brings [-2, 2] to the [-1, 1] that the identity view and projection leave as
    // it is.
    paint[0] = paint[5] = 0.5f;
    paint[10] = 0.f;
    rt->bind(0);
    Driver->setTransform(video::ETS_PROJECTION, core::CMatrix4<f32>());
    Driver->setTransform(video::ETS_VIEW, core::CMatrix4<f32>());
    Driver->setTransform(video::ETS_WORLD, paint);
    {
        SpriteNode dab(255);
        dab.setTexture("dab.png");
        dab.setSize(1.f, 1.f);
        dab.setPosition(core::vector3df(1.f, 1.f, 0.f));
        dab.render(nullptr);
        SpriteNode faded(128);
        faded.setTexture("dab.png");
        faded.setSize(1.f, 1.f);
        faded.setPosition(core::vector3df(-1.f, -1.f, 0.f));
        faded.render(nullptr);
    }
    // What the driver still holds must reach the target before pixels are read. Both sprites are
    // gone by now, so a pending draw must not depend on them.
    Driver->flush();
    // Read while the target is still bound. The centre (1, 1) halves to 0.5, and (0.5 + 1) / 2 *
    // 128 = 96; likewise -1 lands on 32. The pixel at (32, 96) lies under neither sprite and shows
    // the blue picture.
    const test::SPixel centre = glPixel(96, 96), beside = glPixel(32, 96), half = glPixel(32, 32);
    rt->unbind();
    S_RenderTarget::destroyRTT(rt);
    EXPECT_TRUE(near(centre, 255, 0, 0)) << centre;
    EXPECT_TRUE(near(beside, 0, 0, 255)) << beside;
    // Red at 128 of 255 leaves 127 of the blue beneath.
    EXPECT_TRUE(near(half, 128, 0, 127)) << half;
}
