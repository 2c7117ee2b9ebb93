/*
 * Pins down the behaviour of the scene node base class: transforms, attributes, tree edits,
 * searches, animators, cloning and materials. The tests build small trees of stub nodes whose
 * public fields record what was called, change something and look at the outcome. Setters update a
 * node's relative transform, while a child's absolute one follows when its parent is updated.
 * Ownership is checked through reference counts: a Ref holds the creating reference, and a node
 * adds its own for what it keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CAttributes.h"
#include "engine/scene/CMetaTriangleSelector.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/SMaterial.h"
#include "tests/support/Ref.h"
#include "tests/support/TestSceneNode.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::scene;
using test::Ref;
using test::TestAnimator;
using test::TestSceneNode;

namespace
{

// The tolerance absorbs rounding: 0.7071068 is only an approximation of sin 45°, so turned
// coordinates need not come out exact.
void expectNodeNear(const core::vector3df& v, f32 x, f32 y, f32 z)
{
    EXPECT_NEAR(v.X, x, 1e-5f);
    EXPECT_NEAR(v.Y, y, 1e-5f);
    EXPECT_NEAR(v.Z, z, 1e-5f);
}

// Creates a child under parent, held by the parent alone.
TestSceneNode* childOf(ISceneNode* parent, const char* name,
                       const core::vector3df& position = core::vector3df(0, 0, 0))
{
    TestSceneNode* node = new TestSceneNode(name, position);
    parent->addChild(node);
    // The creating reference is one and addChild adds a second; after the drop the parent's is the
    // only one left, so the returned pointer is valid only while the child stays attached.
    node->drop();
    return node;
}

// A node with materials of its own, for the material helpers.
class MaterialsNode : public TestSceneNode
{
public:
    video::SMaterial* getMaterial(u32 i) override { return i < 2 ? &Materials[i] : nullptr; }
    u32 getMaterialCount() const override { return 2; }
    video::SMaterial Materials[2];
};

// Any selector serves to count references.
using CountingSelector = CMetaTriangleSelector;

} // namespace

TEST(SceneNode, ANewNodeHasItsAbsoluteTranslationAndNoChangeBits)
{
    Ref<TestSceneNode> node(new TestSceneNode("n", core::vector3df(1, 2, 3)));
    // No updateAbsolutePosition call comes first: the constructor must already have set the
    // absolute transform.
    expectNodeNear(node->getAbsolutePosition(), 1, 2, 3);
    EXPECT_EQ(node->getFlags() & ISceneNode::ESNF_CHANGED_MASK, 0u);
    EXPECT_EQ(node->getAutomaticCulling(), EAC_BOX);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getType(), ESNT_UNKNOWN);
}

TEST(SceneNode, ScaleWithinAMillionthOfOneIsUnitScale)
{
    // 1.0000005f is a float distinct from 1 but only about 5e-7 away, so it must come out as
    // exactly 1. 1.00001f is 1e-5 away, beyond the millionth, and must be kept unchanged.
    struct Case
    {
        f32 ScaleX;
        f32 ExpectedM0;
    } cases[] = {{1.0000005f, 1.0f}, {1.00001f, 1.00001f}, {2.0f, 2.0f}};
    for (const Case& c : cases) {
        Ref<TestSceneNode> node(new TestSceneNode());
        node->setScale(core::vector3df(c.ScaleX, 1, 1));
        EXPECT_EQ(node->getRelativeTransformation()[0], c.ExpectedM0) << c.ScaleX;
    }
}

TEST(SceneNode, APositionChangeOnlyReplacesTheTranslation)
{
    Ref<TestSceneNode> node(new TestSceneNode());
    node->setRotation(core::quaternion(0, 0.7071068f, 0, 0.7071068f));
    const core::matrix4 turned = node->getRelativeTransformation();
    // A write into the rotation part stays when only the position changes.
    const_cast<core::matrix4&>(node->getRelativeTransformation())[0] = 42.0f;
    node->setPosition(5, 6, 7);
    const core::matrix4& m = node->getRelativeTransformation();
    // Rebuilding the matrix from the rotation would have overwritten the 42.
    EXPECT_EQ(m[0], 42.0f);
    EXPECT_EQ(m[2], turned[2]);
    EXPECT_EQ(m.getTranslation(), core::vector3df(5, 6, 7));
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
}

TEST(SceneNode, AChildFollowsItsParentsTurnAndTranslation)
{
    Ref<TestSceneNode> parent(new TestSceneNode("p", core::vector3df(10, 0, 0)));
    // A quarter turn about y takes +z to -x.
    parent->setRotation(core::quaternion(0, 0.7071068f, 0, 0.7071068f));
    TestSceneNode* child = childOf(parent.get(), "c", core::vector3df(0, 0, 5));
    parent->updateAbsolutePosition(true);
    // The turn takes the child's (0, 0, 5) to (-5, 0, 0), and the parent's translation adds 10,
    // giving x = 5.
    expectNodeNear(child->getAbsolutePosition(), 5, 0, 0);
    EXPECT_NE(child->getFlags() & ISceneNode::ESNF_ABSOLUTE_CHANGED, 0u);

    const core::aabbox3df& box = child->getTransformedBoundingBox();
    // The stub's box reaches 1 to each side of its origin. A quarter turn maps such a cube onto
    // itself, so around x = 5 it spans 4 to 6.
    expectNodeNear(box.MinEdge, 4, -1, -1);
    expectNodeNear(box.MaxEdge, 6, 1, 1);
}

TEST(SceneNode, ARelativeMatrixIsTakenApartIntoPositionRotationAndScale)
{
    core::matrix4 m = core::quaternion(0, 0.7071068f, 0, 0.7071068f).getMatrix();
    m[12] = 1;
    m[13] = 2;
    m[14] = 3;
    Ref<TestSceneNode> node(new TestSceneNode());
    node->setRelativeTransformation(m);
    expectNodeNear(node->getPosition(), 1, 2, 3);
    expectNodeNear(node->getScale(), 1, 1, 1);
    EXPECT_NEAR(node->getRotation().Y, 0.7071068f, 1e-5f);
    EXPECT_NEAR(node->getRotation().W, 0.7071068f, 1e-5f);
    EXPECT_EQ(node->getFlags() & ISceneNode::ESNF_CHANGED_MASK, 0u);
    // The matrix is kept as given, not rebuilt from the extracted parts, which could differ by
    // rounding.
    EXPECT_EQ(node->getRelativeTransformation(), m);
}

TEST(SceneNode, RotationAttributeInDegreesBecomesAQuaternion)
{
    io::CAttributes attributes;
    attributes.addVector3d("Rotation", core::vector3df(0, 90, 0));
    // Scale and visibility are supplied because a missing attribute is read as a default such as
    // 0, not left alone.
    attributes.addVector3d("Scale", core::vector3df(1, 1, 1));
    attributes.addBool("Visible", true);
    Ref<TestSceneNode> node(new TestSceneNode());
    node->deserializeAttributes(&attributes);
    // The quaternion holds the half angle of the 90° turn: Y = sin 45° and W = cos 45°, both about
    // 0.7071068.
    EXPECT_NEAR(node->getRotation().X, 0.0f, 1e-6f);
    EXPECT_NEAR(node->getRotation().Y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(node->getRotation().Z, 0.0f, 1e-6f);
    EXPECT_NEAR(node->getRotation().W, 0.7071068f, 1e-6f);
}

TEST(SceneNode, MissingAttributesReadAsTheListsDefaults)
{
    io::CAttributes attributes;
    Ref<TestSceneNode> node(new TestSceneNode("named", core::vector3df(1, 1, 1)));
    // Loading from an empty list overwrites the node's state instead of keeping it: the name is
    // lost, the scale becomes zero, the node is hidden and the culling type ends up as -1, which
    // is no enumerator.
    node->deserializeAttributes(&attributes);
    EXPECT_STREQ(node->getName(), "");
    EXPECT_EQ(node->getScale(), core::vector3df(0, 0, 0));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getAutomaticCulling(), static_cast<E_CULLING_TYPE>(-1));
}

TEST(SceneNode, EditorOptionsWriteCameraOffsetAndRenderingLayer)
{
    Ref<TestSceneNode> node(new TestSceneNode("n"));
    node->setCameraOffset(2.5f);
    node->setRenderingLayer(3);
    // Only the value 2 writes the two extra attributes. With 3, where that bit is set beside
    // another, they are left out, so testing the bit alone would not be enough.
    for (s32 flags : {0, 1, 2, 3}) {
        io::CAttributes out;
        io::SAttributeReadWriteOptions options;
        options.Flags = flags;
        node->serializeAttributes(&out, &options);
        EXPECT_EQ(out.existsAttribute("Camera Offset"), flags == 2) << flags;
        EXPECT_EQ(out.existsAttribute("Rendering Layer"), flags == 2) << flags;
        if (flags == 2) {
            EXPECT_EQ(out.getAttributeAsFloat("Camera Offset"), 2.5f);
            EXPECT_EQ(out.getAttributeAsInt("Rendering Layer"), 3);

            Ref<TestSceneNode> copy(new TestSceneNode());
            copy->deserializeAttributes(&out, &options);
            EXPECT_EQ(copy->getCameraOffset(), 2.5f);
            EXPECT_EQ(copy->getRenderingLayer(), 3);
        }
    }
    io::CAttributes plain;
    node->serializeAttributes(&plain);
    EXPECT_EQ(plain.getAttributeCount(), 9u);
}

TEST(SceneNode, EveryCullingTypeSurvivesASaveAndLoad)
{
    const struct
    {
        E_CULLING_TYPE Type;
        const char* Name;
    } cases[] = {{EAC_OFF, "false"},
                 {EAC_BOX, "box"},
                 {EAC_FRUSTUM_BOX, "frustum_box"},
                 {EAC_FRUSTUM_SPHERE, "frustum_sphere"},
                 {EAC_FRUSTUM_BOX_3, "frustum_box_3"}};
    for (const auto& c : cases) {
        Ref<TestSceneNode> node(new TestSceneNode());
        node->setAutomaticCulling(c.Type);
        io::CAttributes attributes;
        node->serializeAttributes(&attributes);
        EXPECT_STREQ(attributes.getAttributeAsString("AutomaticCulling").c_str(), c.Name);
        Ref<TestSceneNode> copy(new TestSceneNode());
        copy->deserializeAttributes(&attributes);
        EXPECT_EQ(copy->getAutomaticCulling(), c.Type) << c.Name;
    }
}

TEST(SceneNode, MovingASubtreeToAnotherManagerNotifiesDeepestFirst)
{
    std::vector<std::string> log;
    Ref<CSceneManager> first(new CSceneManager(nullptr, nullptr, nullptr, nullptr, nullptr));
    Ref<CSceneManager> second(new CSceneManager(nullptr, nullptr, nullptr, nullptr, nullptr));
    TestSceneNode* a = childOf(first.get(), "a");
    TestSceneNode* b = childOf(a, "b");
    TestSceneNode* c = childOf(b, "c");
    // The log is attached only after the tree is built, so joining the first manager leaves no
    // entries.
    for (TestSceneNode* n : {a, b, c})
        n->Log = &log;
    EXPECT_EQ(c->getSceneManager(), first.get());

    // Adding a node that already has a parent moves it: it leaves the first manager, joins the
    // second, and its whole subtree gets the new manager, children notified before their parents.
    second->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"manager c", "manager b", "manager a"}));
    EXPECT_TRUE(first->getChildren().empty());
    ASSERT_EQ(second->getChildren().size(), 1u);
    EXPECT_EQ(a->getParent(), second.get());
    for (TestSceneNode* n : {a, b, c})
        EXPECT_EQ(n->getSceneManager(), second.get());
    EXPECT_EQ(a->getReferenceCount(), 1);

    // Leaving a parent clears the manager, so a move within one manager notifies too.
    log.clear();
    second->addChild(c);
    // The node moves from b to the root of the same manager. It is notified once, on joining, and
    // not for leaving.
    EXPECT_EQ(log, std::vector<std::string>{"manager c"});
    EXPECT_TRUE(b->getChildren().empty());
}

TEST(SceneNode, AnAncestorCannotBecomeAChild)
{
    Ref<TestSceneNode> root(new TestSceneNode("root"));
    TestSceneNode* middle = childOf(root.get(), "middle");
    TestSceneNode* leaf = childOf(middle, "leaf");
    // Each of these calls would close a loop in the tree, where walks never end and the references
    // keep the nodes alive. They must be refused without touching links or counts.
    leaf->addChild(root.get());
    leaf->addChild(middle);
    leaf->addChild(leaf);
    EXPECT_TRUE(leaf->getChildren().empty());
    EXPECT_EQ(middle->getParent(), root.get());
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(root->getReferenceCount(), 1);
}

TEST(SceneNode, RemovingANodeThatIsNoChildChangesNothing)
{
    Ref<TestSceneNode> parent(new TestSceneNode());
    Ref<TestSceneNode> stranger(new TestSceneNode());
    childOf(parent.get(), "child");
    EXPECT_FALSE(parent->removeChild(stranger.get()));
    EXPECT_EQ(parent->getChildren().size(), 1u);
    // A refused removal must not drop a reference, since the parent never held one.
    EXPECT_EQ(stranger->getReferenceCount(), 1);
}

TEST(SceneNode, FindsWalkThePreOrderWithTheNodeItselfFirst)
{
    Ref<TestSceneNode> root(new TestSceneNode("leaf"));
    TestSceneNode* a = childOf(root.get(), "a");
    TestSceneNode* a1 = childOf(a, "Leaf");
    TestSceneNode* b = childOf(root.get(), "b");
    a1->Type = ESNT_LIGHT;
    b->Type = ESNT_LIGHT;
    b->setID(7);

    // Names compare without regard to case, and the starting node is tested first: the root
    // matches here, while a search from a reaches a1.
    EXPECT_EQ(root->getSceneNodeFromName("LEAF"), root.get());
    EXPECT_EQ(a->getSceneNodeFromName("LEAF"), a1);
    EXPECT_EQ(root->getSceneNodeFromName("B"), b);
    EXPECT_EQ(root->getSceneNodeFromName("missing"), nullptr);
    EXPECT_EQ(root->getSceneNodeFromName(nullptr), nullptr);
    // Both a1 and b have this type; a1 wins because the subtree of a is finished before its
    // sibling b.
    EXPECT_EQ(root->getSceneNodeFromType(ESNT_LIGHT), a1);
    EXPECT_EQ(b->getSceneNodeFromType(ESNT_ANY), b);

    core::array<ISceneNode*> all;
    root->getSceneNodesFromType(ESNT_ANY, all);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], root.get());
    EXPECT_EQ(all[1], a);
    EXPECT_EQ(all[2], a1);
    EXPECT_EQ(all[3], b);
    EXPECT_EQ(root->getSceneNodeFromUID(""), root.get());
}

TEST(SceneNode, AnAnimatorAddedTwiceRunsTwiceAndOneBoundTwiceIsKeptOnce)
{
    Ref<TestSceneNode> node(new TestSceneNode());
    Ref<TestAnimator> animator(new TestAnimator());
    node->addAnimator(animator.get());
    node->addAnimator(animator.get());
    node->addBindedAnimator(animator.get());
    node->addBindedAnimator(animator.get());
    node->addAnimator(nullptr);
    EXPECT_EQ(animator->Binds, 2);
    EXPECT_EQ(node->getBindedAnimators().size(), 1u);
    // One reference from the test, two from the animator list and one from the bound list, which
    // keeps a single entry.
    EXPECT_EQ(animator->getReferenceCount(), 4);

    node->OnAnimate(40);
    // Two entries in the animator list give two runs; the bound entry adds none.
    EXPECT_EQ(animator->Runs, 2);
    EXPECT_EQ(animator->LastTime, 40u);
    node->OnUpdateTime(50);
    EXPECT_EQ(animator->TimeUpdates, 2);

    node->removeAnimator(animator.get());
    EXPECT_EQ(node->getAnimators().size(), 1u);
    node->removeBindedAnimators();
    EXPECT_EQ(animator->Unbinds, 2);
    // Four less one removed list entry and the bound one leaves the test's reference and that of
    // the remaining entry.
    EXPECT_EQ(animator->getReferenceCount(), 2);
}

TEST(SceneNode, AnAnimatorThatRemovesItselfLeavesTheOthersRunningInOrder)
{
    // Short lists and lists longer than the walk keeps on the stack.
    for (int count : {3, 12}) {
        std::vector<std::string> log;
        Ref<TestSceneNode> node(new TestSceneNode());
        std::vector<TestAnimator*> animators;
        for (int i = 0; i < count; ++i) {
            animators.push_back(new TestAnimator());
            animators[i]->Name = "a" + std::to_string(i);
            animators[i]->Log = &log;
            node->addAnimator(animators[i]);
            // From here the node holds the only lasting reference, so removing an animator could
            // destroy it while its Action runs unless the walk keeps it alive.
            animators[i]->drop();
        }
        // The first takes itself and the last off the node.
        TestAnimator* last = animators.back();
        // The pointer to the last animator is captured by value and used before the running one
        // removes itself. Entry 0 is still the running animator, because it sits at the front of
        // the list.
        animators[0]->Action = [last](ISceneNode* n, u32) {
            n->removeAnimator(last);
            n->removeAnimator(n->getAnimators()[0]);
        };
        node->OnAnimate(1);
        std::vector<std::string> expected;
        // The last animator was removed before its turn and must not run; the rest keep their
        // order. With 3 animators a0 and a1 run and one stays attached; with 12, eleven run and
        // ten stay.
        for (int i = 0; i < count - 1; ++i)
            expected.push_back("a" + std::to_string(i));
        EXPECT_EQ(log, expected) << count;
        ASSERT_EQ(node->getAnimators().size(), static_cast<u32>(count - 2));
        // A count of 1 shows that the walk has released whatever it held on the animators.
        EXPECT_EQ(node->getAnimators()[0]->getReferenceCount(), 1);
    }
}

TEST(SceneNode, AnInvisibleNodeIsNeitherAnimatedNorRegistered)
{
    Ref<CSceneManager> manager(new CSceneManager(nullptr, nullptr, nullptr, nullptr, nullptr));
    TestSceneNode* parent = childOf(manager.get(), "parent");
    TestSceneNode* child = childOf(parent, "child");
    child->registersFor(ESNRP_SOLID);
    TestAnimator* animator = new TestAnimator();
    child->addAnimator(animator);
    animator->drop();

    parent->setVisible(false);
    // Moved while hidden, so the position check at the end shows the child in the right place once
    // the parent is visible again.
    parent->setPosition(core::vector3df(5, 0, 0));
    manager->update(10.0f);
    manager->OnRegisterSceneNode();
    EXPECT_EQ(animator->Runs, 0);
    EXPECT_TRUE(child->Accepted.empty());

    parent->setVisible(true);
    manager->update(10.0f);
    manager->OnRegisterSceneNode();
    EXPECT_EQ(animator->Runs, 1);
    // Two updates of 10 each make 20: the manager's clock also advanced while the parent was
    // hidden.
    EXPECT_EQ(animator->LastTime, 20u);
    EXPECT_EQ(child->Accepted, std::vector<bool>{true});
    expectNodeNear(child->getAbsolutePosition(), 5, 0, 0);
}

TEST(SceneNode, CloningCopiesTheCloneableChildrenAndAnimators)
{
    Ref<TestSceneNode> source(new TestSceneNode("source", core::vector3df(1, 2, 3), 9));
    source->setAutomaticCulling(EAC_FRUSTUM_BOX);
    source->setRenderingLayer(4);
    childOf(source.get(), "kept");
    childOf(source.get(), "skipped")->Clonable = false;
    TestAnimator* animator = new TestAnimator();
    animator->Clonable = true;
    source->addAnimator(animator);
    animator->drop();
    TestAnimator* fixed = new TestAnimator();
    source->addAnimator(fixed);
    fixed->drop();

    Ref<ISceneNode> copy(source->clone());
    EXPECT_STREQ(copy->getName(), "source");
    EXPECT_EQ(copy->getID(), 9);
    EXPECT_EQ(copy->getAutomaticCulling(), EAC_FRUSTUM_BOX);
    // The rendering layer is not carried over: the source has 4, the copy 0.
    EXPECT_EQ(copy->getRenderingLayer(), 0);
    expectNodeNear(copy->getAbsolutePosition(), 1, 2, 3);
    ASSERT_EQ(copy->getChildren().size(), 1u);
    EXPECT_STREQ(copy->getChildren()[0]->getName(), "kept");
    EXPECT_EQ(copy->getAnimators().size(), 1u);
}

TEST(SceneNode, TheTriangleSelectorIsHeldOnce)
{
    Ref<CountingSelector> selector(new CountingSelector());
    {
        Ref<TestSceneNode> node(new TestSceneNode());
        node->setTriangleSelector(selector.get());
        node->setTriangleSelector(selector.get());
        // One reference from the test and one from the node; setting the same selector again adds
        // none.
        EXPECT_EQ(selector->getReferenceCount(), 2);
    }
    EXPECT_EQ(selector->getReferenceCount(), 1);
}

TEST(SceneNode, MaterialHelpersChangeEveryMaterialAndMarkItsHash)
{
    Ref<MaterialsNode> node(new MaterialsNode());
    Ref<test::TestTexture> texture(new test::TestTexture("t"));
    for (video::SMaterial& m : node->Materials)
        m.DirtyFlags = 0;

    // Layer 4 is out of range and must be ignored, which the unchanged reference count shows.
    node->setMaterialTexture(4, texture.get());
    EXPECT_EQ(texture->getReferenceCount(), 1);
    node->setMaterialTexture(1, texture.get());
    node->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    node->setMaterialFlag(video::EMF_WIREFRAME, true);
    for (video::SMaterial& m : node->Materials) {
        EXPECT_EQ(m.TextureLayer[1].Texture, texture.get());
        EXPECT_EQ(m.MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
        EXPECT_NE(m.Flags & video::EMF_WIREFRAME, 0u);
        // The flags were cleared before the setters ran, so these bits can come only from them.
        EXPECT_EQ(m.DirtyFlags & (video::EMD_TYPE_AND_FLAGS | video::EMD_TEXTURES),
                  static_cast<u32>(video::EMD_TYPE_AND_FLAGS | video::EMD_TEXTURES));
    }
    // One reference from the test and one from layer 1 of each of the two materials.
    EXPECT_EQ(texture->getReferenceCount(), 3);
    node->setMaterialTexture(1, nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 1);
}
