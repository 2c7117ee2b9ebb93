/*
 * Tests a text billboard that turns glyphs of a bitmap font into quads, kept in one mesh buffer
 * for each texture of the font's sprite bank. Setting the text writes texture coordinates and
 * colours; the positions are worked out in world space when a frame runs with a camera. The
 * fixture maps three letters to sprites on two textures, and tests vary the font's kerning, type
 * and sprites to reach the other paths.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/CBillboardTextSceneNode.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/SMesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrimitiveDrawRecorder.h"
#include "tests/support/Ref.h"
#include "tests/support/TestFont.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;

namespace
{

const video::SColor Top(255, 255, 0, 0);
const video::SColor Bottom(255, 0, 0, 255);

/*! A bitmap font of two textures: 'A' 16 texels wide and 'B' 32 wide on the 256×256
    texture 0, 'C' on the 128×64 texture 1. */
struct BillboardTextTest : test::NodeSceneTest
{
    BillboardTextTest()
    {
        test::TestSpriteBank* bank = Font->Bank;
        bank->addTexture(Texture0.get());
        bank->addTexture(Texture1.get());
        bank->getPositions().push_back(core::rect<s32>(16, 0, 32, 16));
        bank->getPositions().push_back(core::rect<s32>(32, 0, 64, 16));
        // addSprite takes a texture number and a rectangle number, so C uses the rectangle of A on
        // the other texture.
        Font->SpriteOf[L'A'] = bank->addSprite(0, 0);
        Font->SpriteOf[L'B'] = bank->addSprite(0, 1);
        Font->SpriteOf[L'C'] = bank->addSprite(1, 0);
    }

    CBillboardTextSceneNode* text(const wchar_t* value, f32 width = 10, f32 height = 2)
    {
        return static_cast<CBillboardTextSceneNode*>(Scene->addBillboardTextSceneNode(
            Font.get(), value, nullptr, core::dimension2d<f32>(width, height), vector3df(0, 0, 0),
            -1, Top, Bottom));
    }
    // The camera looks along +z, so the line runs along -x.
    void camera() { Scene->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0)); }

    static const SMeshBuffer* buffer(const CBillboardTextSceneNode* node, u32 i)
    {
        return static_cast<const SMeshBuffer*>(node->getMesh()->getMeshBuffer(i));
    }
    // Lowest and highest x of the quad of four vertices from first.
    static std::pair<f32, f32> span(const SMeshBuffer* b, u32 first)
    {
        f32 low = b->Vertices[first].Pos.X, high = low;
        for (u32 i = first; i < first + 4; ++i) {
            low = std::min(low, b->Vertices[i].Pos.X);
            high = std::max(high, b->Vertices[i].Pos.X);
        }
        return {low, high};
    }

    test::Ref<test::TestTexture> Texture0{
        new test::TestTexture("t0", video::ECF_A8R8G8B8, core::dimension2d<s32>(256, 256))};
    test::Ref<test::TestTexture> Texture1{
        new test::TestTexture("t1", video::ECF_A8R8G8B8, core::dimension2d<s32>(128, 64))};
    test::Ref<test::TestFont> Font{new test::TestFont};
};

} // namespace

TEST_F(BillboardTextTest, GlyphsGetQuadsInTheBufferOfTheirTexture)
{
    CBillboardTextSceneNode* node = text(L"ACB");
    ASSERT_EQ(node->getMaterialCount(), 2u);
    EXPECT_EQ(node->getMaterial(1)->TextureLayer[0].Texture, Texture1.get());
    EXPECT_EQ(node->getMaterial(0)->MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_FALSE(node->getMaterial(0)->Flags & video::EMF_ZWRITE_ENABLE);
    EXPECT_EQ(node->getSymbolCount(), 3u);

    const SMeshBuffer* first = buffer(node, 0);
    // A and B share texture 0 and come to 8 vertices in buffer 0, although C stands between them;
    // C is alone in buffer 1.
    ASSERT_EQ(first->getVertexCount(), 8u);
    EXPECT_EQ(buffer(node, 1)->getVertexCount(), 4u);
    // Half a texel beyond the glyph's rectangle on every side.
    EXPECT_FLOAT_EQ(first->Vertices[0].TCoords.X, 32.5f / 256);
    // Vertex 0 takes the right lower corner of the rectangle from (16, 0) to (32, 16), and vertex
    // 2 the left upper one.
    EXPECT_FLOAT_EQ(first->Vertices[0].TCoords.Y, 16.5f / 256);
    EXPECT_FLOAT_EQ(first->Vertices[2].TCoords.X, 15.5f / 256);
    EXPECT_FLOAT_EQ(first->Vertices[2].TCoords.Y, -0.5f / 256);
    EXPECT_EQ(first->Vertices[1].Color, Top);
    EXPECT_EQ(first->Vertices[3].Color, Bottom);
    // Each quad takes six indices; the second repeats the pattern of the first with 4 added.
    EXPECT_EQ(std::vector<u16>(first->Indices.const_pointer(), first->Indices.const_pointer() + 12),
              (std::vector<u16>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));
}

TEST_F(BillboardTextTest, TheLineSpansTheWidthInProportionToTheGlyphs)
{
    camera();
    CBillboardTextSceneNode* node = text(L"AB");
    frame();
    const SMeshBuffer* b = buffer(node, 0);
    const auto a = span(b, 0), wide = span(b, 4);
    // The glyphs are 16 and 32 texels wide, 48 in all, so of the width 10 they take 16/48 = 3.33
    // and 32/48 = 6.67. The line starts at x = 5, half the width, and runs down to -5.
    EXPECT_NEAR(a.second, 5.f, 1e-5f);
    EXPECT_NEAR(a.second - a.first, 10.f / 3, 1e-5f);
    EXPECT_NEAR(wide.second - wide.first, 20.f / 3, 1e-5f);
    EXPECT_NEAR(wide.first, -5.f, 1e-5f);
    // Vertex 0 is the lower corner, vertex 1 the upper.
    EXPECT_NEAR(b->Vertices[0].Pos.Y, -1.f, 1e-5f);
    EXPECT_NEAR(b->Vertices[1].Pos.Y, 1.f, 1e-5f);
    EXPECT_EQ(b->Vertices[0].Normal, vector3df(0, 0, -1));

    // A kerning of 8 before each glyph: shares of 24 and 40 of 64.
    Font->Kerning = 8;
    // b stays in use after this call, so setText must refill the existing buffers instead of
    // making new ones.
    node->setText(L"AB");
    frame();
    const auto ka = span(b, 0), kb = span(b, 4);
    EXPECT_NEAR(ka.second - ka.first, 2.5f, 1e-5f);
    // The gap between the glyphs is the kerning of B, 8/64 of 10 = 1.25.
    EXPECT_NEAR(ka.first - kb.second, 1.25f, 1e-5f);
    EXPECT_NEAR(kb.second - kb.first, 5.f, 1e-5f);
}

TEST_F(BillboardTextTest, RegistersEachBufferAndDrawsIt)
{
    camera();
    CBillboardTextSceneNode* node = text(L"");
    frame();
    std::vector<void*> data;
    for (const auto& entry : Smgr->Registrations)
        if (entry.Node == node) {
            EXPECT_EQ(entry.Pass, ESNRP_TRANSPARENT);
            data.push_back(entry.RenderData);
        }
    // The render data is the buffer number plus 1, so the first buffer does not get a null
    // pointer. An empty text still registers both buffers.
    EXPECT_EQ(data, (std::vector<void*>{reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)}));
    ASSERT_EQ(Driver->Draws.size(), 2u);
    EXPECT_EQ(Driver->drawsOf(node->getMesh()->getMeshBuffer(0)), 1u);
    EXPECT_EQ(Driver->drawsOf(node->getMesh()->getMeshBuffer(1)), 1u);
    EXPECT_TRUE(Driver->Draws[1].World.isIdentity());
    EXPECT_EQ(Driver->Draws[1].Buffer->getVertexCount(), 0u);
}

TEST_F(BillboardTextTest, TheBoxInNodeSpaceHoldsTheLine)
{
    camera();
    CBillboardTextSceneNode* node = text(L"AB");
    node->setPosition(vector3df(1, 2, 3));
    node->setScale(vector3df(2, 2, 2));
    node->updateAbsolutePosition();
    frame();
    core::aabbox3df box = node->getBoundingBox();
    // The vertices are in world space but the box is in node space, so it is transformed before
    // the comparison.
    node->getAbsoluteTransformation().transformBox(box);
    const SMeshBuffer* b = buffer(node, 0);
    for (u32 i = 0; i < b->getVertexCount(); ++i) {
        const vector3df& p = b->Vertices[i].Pos;
        EXPECT_TRUE(p.X >= box.MinEdge.X - 1e-4f && p.X <= box.MaxEdge.X + 1e-4f);
        EXPECT_TRUE(p.Y >= box.MinEdge.Y - 1e-4f && p.Y <= box.MaxEdge.Y + 1e-4f);
    }
    // The node's x of 1 plus half the width of 5: the scale of 2 does not widen the line, which
    // would give 11.
    EXPECT_NEAR(box.MaxEdge.X, 6.f, 1e-4f);
}

TEST_F(BillboardTextTest, WithoutCameraNothingRegistersNotEvenChildren)
{
    CBillboardTextSceneNode* node = text(L"A");
    // A child hangs under the text node to show that registration does not reach it either.
    Scene->addBillboardSceneNode(node);
    frame();
    EXPECT_TRUE(Smgr->Registrations.empty());
}

TEST_F(BillboardTextTest, ColoursComeBackWithTheNextText)
{
    CBillboardTextSceneNode* node = text(L"A");
    const video::SColor green(255, 0, 255, 0);
    // setColor changes the vertices but not the colours getColor returns, so the next setText
    // brings the original pair back.
    node->setColor(green);
    EXPECT_EQ(buffer(node, 0)->Vertices[1].Color, green);
    video::SColor top, bottom;
    node->getColor(top, bottom);
    EXPECT_EQ(top, Top);
    node->setText(L"A");
    EXPECT_EQ(buffer(node, 0)->Vertices[1].Color, Top);
    EXPECT_EQ(buffer(node, 0)->Vertices[0].Color, Bottom);

    node->setColor(green, Top);
    // Vertices 1 and 2 carry the top colour, 0 and 3 the bottom one.
    EXPECT_EQ(buffer(node, 0)->Vertices[2].Color, green);
    EXPECT_EQ(buffer(node, 0)->Vertices[3].Color, Top);
    node->setSize(core::dimension2d<f32>(0, 0));
    EXPECT_EQ(node->getSize(), core::dimension2d<f32>(1, 1));
}

TEST_F(BillboardTextTest, BadGlyphsAreSkipped)
{
    test::TestSpriteBank* bank = Font->Bank;
    // Texture coordinates are texels divided by the texture's size, so a size of zero must be
    // caught before the division.
    test::Ref<test::TestTexture> empty(new test::TestTexture("empty"));
    bank->addTexture(empty.get()); // texture 2, no size
    bank->addTexture(nullptr);     // texture 3, none
    struct Case
    {
        const char* Name;
        u32 Sprite;
    };
    const Case cases[] = {
        {"unknown sprite", 99},
        {"sprite without frames", bank->getSprites().size()},
        {"unknown rectangle", bank->addSprite(0, 7)},
        {"unknown texture", bank->addSprite(9, 0)},
        {"texture of no size", bank->addSprite(2, 0)},
        {"missing texture", bank->addSprite(3, 0)},
    };
    bank->getSprites().push_back(gui::SBankSprite());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Z gets the sprite under test and A keeps a sound one behind it: skipping the first must
        // not lose the second, so one symbol with four vertices is left.
        Font->SpriteOf[L'Z'] = c.Sprite;
        CBillboardTextSceneNode* node = text(L"ZA");
        EXPECT_EQ(node->getSymbolCount(), 1u);
        EXPECT_EQ(buffer(node, 0)->getVertexCount(), 4u);
    }
}

TEST_F(BillboardTextTest, OtherFontsAreRefusedWithALine)
{
    // With a camera in place, the missing registration further down can come only from the font.
    camera();
    test::LogCapture log;
    Font->Type = gui::EGFK_VECTOR;
    CBillboardTextSceneNode* node = text(L"AB");
    EXPECT_EQ(log.count("Sorry, CBillboardTextSceneNode does not support this font type",
                        ELL_INFORMATION),
              1u);
    EXPECT_EQ(node->getMaterialCount(), 0u);
    EXPECT_EQ(node->getMesh(), nullptr);
    frame();
    for (const auto& entry : Smgr->Registrations)
        EXPECT_NE(entry.Node, node);
    // The node has kept no reference to the refused font; the one left is the fixture's.
    EXPECT_EQ(Font->getReferenceCount(), 1);
}
