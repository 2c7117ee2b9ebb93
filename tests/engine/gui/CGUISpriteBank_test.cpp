/*
 * Draws sprites from a small bank into a recording driver and checks which source rectangle was
 * used and where it was placed. A sprite is a list of frames, each naming a texture and a
 * rectangle by index, so the fixture fills those two lists first and the tests add sprites on top.
 * Further tests cover indices that lead nowhere and the references a bank holds on its textures.
 */
#include <gtest/gtest.h>

#include "engine/gui/CGUISpriteBank.h"
#include "tests/support/GUITest.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;

// A bank of the environment's driver with two textures and rectangles.
struct SpriteBankTest : test::GUITest
{
    SpriteBankTest()
    {
        Bank = Env->addEmptySpriteBank("sprites");
        Bank->addTexture(Texture.get());
        // An entry without a texture, at index 1, for the test of bad indices.
        Bank->addTexture(nullptr);
        // The three rectangles differ, so the source of a draw tells which frame was chosen.
        Bank->getPositions().push_back(R(0, 0, 10, 10));
        Bank->getPositions().push_back(R(10, 0, 19, 9));
        Bank->getPositions().push_back(R(20, 0, 30, 4));
    }
    // A sprite of frames (texture, rectangle) shown for frameTime each.
    u32 sprite(std::initializer_list<SBankSpriteFrame> frames, u32 frameTime)
    {
        SBankSprite s;
        for (const SBankSpriteFrame& f : frames)
            s.Frames.push_back(f);
        s.frameTime = frameTime;
        Bank->getSprites().push_back(s);
        return Bank->getSprites().size() - 1;
    }
    // The source rectangle of the one image drawn, or none.
    bool drawn(R& source, core::position2di& at)
    {
        auto images = Driver->drawsOf(test::GUIDrawRecorder::Image);
        // Cleared before the count is checked, so a failed case leaves nothing behind for the next
        // one.
        Driver->Draws.clear();
        if (images.size() != 1)
            return false;
        source = images[0].Source;
        at = images[0].Rect.UpperLeftCorner;
        return true;
    }

    test::Ref<test::TestTexture> Texture{new test::TestTexture("glyphs")};
    IGUISpriteBank* Bank = nullptr;
};

} // namespace

TEST_F(SpriteBankTest, FrameFollowsTheTime)
{
    const u32 walk = sprite({{0, 0}, {0, 1}, {0, 2}}, 100);
    const u32 still = sprite({{0, 1}, {0, 2}}, 0);
    struct Case
    {
        u32 Sprite, Start, Now;
        bool Loop;
        u32 Rect;
    };
    // 250 / 100 is frame 2. 350 / 100 would be frame 3 of three: looping wraps it to 0, otherwise
    // the last frame stays. Time counts from the start, so 150 - 100 = 50 is still frame 0. A
    // frame time of 0 holds the first frame, here rectangle 1.
    const Case cases[] = {
        {walk, 0, 250, false, 2},  {walk, 0, 350, true, 0},    {walk, 0, 350, false, 2},
        {walk, 100, 150, true, 0}, {walk, 500, 100, false, 2}, // before the start: the last
        {still, 0, 9999, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sprite " << c.Sprite << " at " << c.Now);
        Bank->draw2DSprite(c.Sprite, core::position2di(5, 6), nullptr, video::SColor(255, 1, 2, 3),
                           c.Start, c.Now, c.Loop, false);
        R source;
        core::position2di at;
        ASSERT_TRUE(drawn(source, at));
        EXPECT_EQ(source, Bank->getPositions()[c.Rect]);
        EXPECT_EQ(at, core::position2di(5, 6));
    }
}

TEST_F(SpriteBankTest, CentringMovesByHalfTheSize)
{
    // Becomes rectangle 3, after the three of the fixture. Its odd size shows the rounding: 100 -
    // 9 / 2 = 96.
    Bank->getPositions().push_back(R(0, 0, 9, 9));
    const u32 s = sprite({{0, 3}}, 0);
    const R clip(0, 0, 50, 50);
    Bank->draw2DSprite(s, core::position2di(100, 100), &clip, video::SColor(255, 0, 0, 0), 0, 0,
                       true, true);
    auto images = Driver->drawsOf(test::GUIDrawRecorder::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Rect.UpperLeftCorner, core::position2di(96, 96));
    EXPECT_TRUE(images[0].Clipped);
    // The sprite lies wholly outside this clip and is drawn regardless: the bank only passes the
    // rectangle on to the driver.
    EXPECT_EQ(images[0].Clip, clip);
    EXPECT_TRUE(images[0].UseAlpha);
    EXPECT_EQ(images[0].Texture, Texture.get());
    EXPECT_EQ(images[0].color(), video::SColor(255, 0, 0, 0));
}

TEST_F(SpriteBankTest, BadIndicesDrawNothing)
{
    const u32 cases[] = {
        sprite({}, 0),       // no frames
        sprite({{1, 0}}, 0), // empty texture entry
        sprite({{7, 0}}, 0), // texture out of range
        sprite({{0, 9}}, 0), // rectangle out of range
        99,                  // sprite out of range
    };
    for (u32 s : cases) {
        Bank->draw2DSprite(s, core::position2di(0, 0), nullptr, video::SColor(255, 255, 255, 255),
                           0, 0, true, false);
        EXPECT_TRUE(Driver->Draws.empty()) << s;
    }
    // Texture, rectangle and frame are all valid here, so the missing driver is the only reason
    // for drawing nothing.
    CGUISpriteBank alone(nullptr); // no driver
    alone.addTexture(Texture.get());
    alone.getPositions().push_back(R(0, 0, 1, 1));
    alone.getSprites().push_back(SBankSprite());
    alone.getSprites()[0].Frames.push_back(SBankSpriteFrame{0, 0});
    alone.draw2DSprite(0, core::position2di(0, 0), nullptr, video::SColor(), 0, 0, true, false);
    EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(SpriteBankTest, TexturesAreHeldPerEntry)
{
    test::Ref<test::TestTexture> other(new test::TestTexture("other"));
    // Made with new, so the test has to drop it itself.
    CGUISpriteBank* bank = new CGUISpriteBank(Env.get());
    // Setting past the end grows the list to 4 entries, and the skipped ones stay null.
    bank->setTexture(3, other.get());
    EXPECT_EQ(bank->getTextureCount(), 4u);
    EXPECT_EQ(bank->getTexture(0), nullptr);
    EXPECT_EQ(bank->getTexture(3), other.get());
    EXPECT_EQ(bank->getTexture(4), nullptr);
    // One reference is the test's, the other belongs to entry 3.
    EXPECT_EQ(other->getReferenceCount(), 2);

    bank->setTexture(3, other.get()); // the same texture again stays alive
    EXPECT_EQ(other->getReferenceCount(), 2);
    bank->setTexture(3, nullptr);
    EXPECT_EQ(other->getReferenceCount(), 1);

    // A null texture still takes up an entry, so the count goes from 4 to 5.
    bank->addTexture(nullptr);
    EXPECT_EQ(bank->getTextureCount(), 5u);
    bank->addTexture(other.get());
    // Destroys the bank, which gives back its reference. The test's own keeps the texture alive
    // for the count below.
    bank->drop();
    EXPECT_EQ(other->getReferenceCount(), 1);
}
