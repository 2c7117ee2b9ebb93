/*
 * Checks that a text node draws its string through its font at the screen point its 3D position
 * projects to, and how it treats null text and the font's reference count. The fixture adds nodes
 * through the scene and holds a recording font, so what a frame drew can be compared with the
 * collision manager's own projection.
 */
#include <gtest/gtest.h>

#include "engine/scene/CTextSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"
#include "tests/support/TestFont.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

struct TextTest : test::NodeSceneTest
{
    CTextSceneNode* text(const wchar_t* value, const vector3df& position)
    {
        return static_cast<CTextSceneNode*>(Scene->addTextSceneNode(
            Font.get(), value, video::SColor(255, 1, 2, 3), nullptr, position));
    }

    test::Ref<test::TestFont> Font{new test::TestFont(gui::EGFK_VECTOR)};
};

} // namespace

TEST_F(TextTest, DrawnCentredOnTheProjectedPoint)
{
    Scene->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 100));
    CTextSceneNode* node = text(L"hello", vector3df(3, 2, 10));
    EXPECT_EQ(node->getType(), ESNT_TEXT);
    EXPECT_EQ(node->getAutomaticCulling(), EAC_OFF);
    frame();
    EXPECT_EQ(Smgr->Registrations.back().Node, node);
    EXPECT_EQ(Smgr->Registrations.back().Pass, ESNRP_TRANSPARENT);

    const core::position2d<s32> point =
        Scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            vector3df(3, 2, 10), Scene->getActiveCamera());
    ASSERT_EQ(Font->Draws.size(), 1u);
    const test::TestFont::SDraw& draw = Font->Draws[0];
    EXPECT_EQ(draw.Text, L"hello");
    // The rectangle is one pixel wide and high, so with both centring flags set the text is
    // centred on the point itself.
    EXPECT_EQ(draw.Position, core::rect<s32>(point.X, point.Y, point.X + 1, point.Y + 1));
    EXPECT_TRUE(draw.HCenter);
    EXPECT_TRUE(draw.VCenter);
    EXPECT_EQ(draw.Color, video::SColor(255, 1, 2, 3));
    EXPECT_NE(point.X, -1000);
}

TEST_F(TextTest, NullTextsAreEmptyAndTheFontIsHeld)
{
    CTextSceneNode* node = text(nullptr, vector3df(0, 0, 0));
    EXPECT_STREQ(node->getText(), L"");
    node->setText(L"two");
    // Hands the node the pointer it just returned, so the text must survive even if source and
    // target share storage.
    node->setText(node->getText());
    EXPECT_STREQ(node->getText(), L"two");
    node->setText(nullptr);
    EXPECT_STREQ(node->getText(), L"");
    // One reference is the fixture's and the other the node's, which is given back on removal.
    EXPECT_EQ(Font->getReferenceCount(), 2);
    node->remove();
    EXPECT_EQ(Font->getReferenceCount(), 1);
}

TEST_F(TextTest, WithoutCollisionManagerNothingIsDrawn)
{
    // Built without a collision manager there is nothing to project the position with, so render
    // has to return before it reaches the font.
    test::Ref<CTextSceneNode> node(
        new CTextSceneNode(-1, Font.get(), nullptr, vector3df(0, 0, 0), L"x", video::SColor()));
    node->render(nullptr);
    EXPECT_TRUE(Font->Draws.empty());
}
