/*
 * Drives a texture animator over a node with two materials and reads back which of three textures
 * ended up on layer 0. The fixture owns the textures and passes their raw pointers in List;
 * frameAt runs one animation step and turns the shown pointer into an index for comparison.
 * Reference counts are followed through listing, reading from attributes, cloning and destruction.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/scene/CSceneNodeAnimatorTexture.h"
#include "engine/video/SMaterial.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestTexture;

namespace
{

// A node with two materials, on which layer 0 shows the flip-book.
class MaterialNode : public test::TestSceneNode
{
public:
    video::SMaterial* getMaterial(u32 index) override
    {
        // An index past the second material yields null rather than a read outside the array.
        return index < 2 ? &Materials[index] : nullptr;
    }
    u32 getMaterialCount() const override { return 2; }

    video::SMaterial Materials[2];
};

struct TextureAnimatorTest : ::testing::Test
{
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            Textures[i].reset(new TestTexture("frame"));
            // List takes no reference, so Textures must keep the objects alive.
            List.push_back(Textures[i].get());
        }
        Node.reset(new MaterialNode());
    }

    //! The index of the texture on layer 0 at now, -1 for none.
    int frameAt(ISceneNodeAnimator* animator, u32 now)
    {
        animator->animateNode(Node.get(), now);
        const video::ITexture* shown = Node->Materials[1].TextureLayer[0].Texture;
        // Both materials must show the same texture. An ASSERT would not compile here, as it
        // returns without a value from a function that returns int.
        EXPECT_EQ(shown, Node->Materials[0].TextureLayer[0].Texture);
        for (int i = 0; i < 3; ++i)
            if (shown == Textures[i].get())
                return i;
        return -1;
    }

    Ref<TestTexture> Textures[3];
    core::array<video::ITexture*> List;
    Ref<MaterialNode> Node;
};

} // namespace

TEST_F(TextureAnimatorTest, FramesFollowTheTimeAndStayOnTheLastWithoutLoop)
{
    Ref<CSceneNodeAnimatorTexture> once(new CSceneNodeAnimatorTexture(List, 100, false, 5000));
    Ref<CSceneNodeAnimatorTexture> looped(new CSceneNodeAnimatorTexture(List, 100, true, 5000));
    EXPECT_EQ(once->getType(), ESNAT_TEXTURE);

    struct Case
    {
        u32 Now;
        int Once;
        int Looped;
    };
    // At 5450, 450 ms have passed: 450 / 100 = 4, and 4 mod 3 gives frame 1 when looping, while
    // the other animator holds frame 2.
    const Case cases[] = {{5000, 0, 0},
                          {5099, 0, 0},
                          {5100, 1, 1},
                          {5199, 1, 1},
                          {5200, 2, 2},
                          {5300, 2, 0},
                          {5450, 2, 1},
                          {100100, 2, 0},
                          // Before the start the elapsed time wraps to 2^32 - 1, the
                          // 42949672nd frame time, which leaves 1 by 3.
                          {4999, 1, 1}};
    for (const Case& c : cases) {
        // At 4999 the non-looping animator is also expected to show 1 and not the last frame, so
        // its end is not judged by the wrapped elapsed time.
        EXPECT_EQ(frameAt(once.get(), c.Now), c.Once) << c.Now;
        EXPECT_EQ(frameAt(looped.get(), c.Now), c.Looped) << c.Now;
    }
}

TEST_F(TextureAnimatorTest, NullFramesClearTheLayerAndNoFrameTimeShowsTheFirst)
{
    // The list becomes texture 0, null, texture 1, texture 2, so the third frame, at 20 ms, is
    // Textures[1].
    List.insert(nullptr, 1);
    Ref<CSceneNodeAnimatorTexture> gaps(new CSceneNodeAnimatorTexture(List, 10, true, 0));
    EXPECT_EQ(frameAt(gaps.get(), 0), 0);
    EXPECT_EQ(frameAt(gaps.get(), 10), -1);
    EXPECT_EQ(frameAt(gaps.get(), 20), 1);

    // A frame time of 0 must not be divided by; the first frame stands whatever the time.
    for (bool loop : {false, true}) {
        Ref<CSceneNodeAnimatorTexture> still(new CSceneNodeAnimatorTexture(List, 0, loop, 0));
        EXPECT_EQ(frameAt(still.get(), 0), 0) << loop;
        EXPECT_EQ(frameAt(still.get(), 12345), 0) << loop;
    }

    Ref<CSceneNodeAnimatorTexture> empty(
        new CSceneNodeAnimatorTexture(core::array<video::ITexture*>(), 10, true, 0));
    // An empty list leaves the layer as it was: this is texture 0, still there from the loop
    // above.
    EXPECT_EQ(frameAt(empty.get(), 0), 0);
}

TEST_F(TextureAnimatorTest, TexturesAreHeldWhileListedAndReadFromAttributes)
{
    {
        Ref<CSceneNodeAnimatorTexture> animator(new CSceneNodeAnimatorTexture(List, 50, true, 0));
        // One reference comes from Textures and one from the animator.
        EXPECT_EQ(Textures[0]->getReferenceCount(), 2);

        io::SAttributeReadWriteOptions editor;
        editor.Flags = 2;
        Ref<io::CAttributes> attributes(new io::CAttributes(nullptr));
        animator->serializeAttributes(attributes.get(), &editor);
        // TimePerFrame, Loop, three textures and one empty slot after them make six.
        ASSERT_EQ(attributes->getAttributeCount(), 6u);
        EXPECT_EQ(attributes->getAttributeAsInt("TimePerFrame"), 50);
        EXPECT_TRUE(attributes->getAttributeAsBool("Loop"));
        EXPECT_EQ(attributes->getAttributeAsTexture("Texture3"), Textures[2].get());
        EXPECT_TRUE(attributes->existsAttribute("Texture4"));
        EXPECT_EQ(attributes->getAttributeAsTexture("Texture4"), nullptr);

        // Reading releases the old list and skips the empty slot.
        attributes->setAttribute("Texture1", Textures[2].get());
        const int first = Textures[0]->getReferenceCount();
        const int last = Textures[2]->getReferenceCount();
        animator->deserializeAttributes(attributes.get());
        EXPECT_EQ(Textures[0]->getReferenceCount(), first - 1);
        // The list read is 2, 1, 2. A duplicate is counted once per entry, so the animator's
        // references to texture 2 go from one to two.
        EXPECT_EQ(Textures[2]->getReferenceCount(), last + 1);

        Ref<ISceneNodeAnimator> clone(animator->createClone());
        // The clone adds two references of its own to the one gained above.
        EXPECT_EQ(Textures[2]->getReferenceCount(), last + 3);
        EXPECT_EQ(frameAt(clone.get(), 0), 2);
    }
    // The animator, the clone and the attributes ended with the block. The node goes too, so that
    // just the references in Textures are left to count.
    Node.reset();
    for (const Ref<TestTexture>& texture : Textures)
        EXPECT_EQ(texture->getReferenceCount(), 1);
}
