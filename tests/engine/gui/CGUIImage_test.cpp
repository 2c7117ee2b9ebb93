/*
 * Checks an image element by what it asks the driver to draw and by what it stores. The fixture
 * supplies one texture of 64 by 32, and the driver only records draws, so a test clears the
 * record, calls draw and inspects the single entry left. Other tests cover the size the
 * environment gives the element, the reference it holds on its texture, and the attributes it
 * writes and reads back.
 */
#include <gtest/gtest.h>

#include "engine/gui/CGUIImage.h"
#include "engine/io/CAttributes.h"
#include "tests/support/GUIWidgetTest.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::gui;

namespace
{

typedef core::rect<s32> R;
typedef core::position2d<s32> P;
using test::GUIDrawRecorder;

struct ImageTest : test::GUIWidgetTest
{
    ImageTest() : Texture(new test::TestTexture("t", video::ECF_A8R8G8B8, {64, 32})) {}

    const GUIDrawRecorder::SDraw& onlyDraw() const
    {
        EXPECT_EQ(Driver->Draws.size(), 1u);
        // The reference points into the recorder's list, so it must not be used after the draws
        // are cleared. If nothing was drawn, at throws instead of reading past the end.
        return Driver->Draws.at(0);
    }

    test::Ref<test::TestTexture> Texture;
};

} // namespace

TEST_F(ImageTest, DrawsTheTextureAtItsSizeOrStretched)
{
    struct Case
    {
        const char* Name;
        bool Scale;
        bool Alpha;
        GUIDrawRecorder::EDrawKind Kind;
        R Covered;
    };
    // Unscaled, the 64 by 32 texture covers 10 + 64 = 74 by 20 + 32 = 52, less than the element.
    // Scaled, it fills the element's whole rectangle.
    const Case cases[] = {
        {"natural size", false, false, GUIDrawRecorder::Image, R(10, 20, 74, 52)},
        {"stretched, with alpha", true, true, GUIDrawRecorder::StretchedImage,
         R(10, 20, 110, 120)},
    };
    const video::SColor tint(200, 10, 20, 30);
    test::TestElement* parent = element(R(0, 0, 100, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        IGUIImage* image = Env->addImage(R(10, 20, 110, 120));
        image->setImage(Texture.get());
        image->setScaleImage(c.Scale);
        image->setUseAlphaChannel(c.Alpha);
        image->setColor(tint);
        forgetDraws();
        image->draw();
        const GUIDrawRecorder::SDraw& d = onlyDraw();
        EXPECT_EQ(d.Kind, c.Kind);
        EXPECT_EQ(d.Texture, Texture.get());
        EXPECT_EQ(d.Rect, c.Covered);
        EXPECT_EQ(d.Source, R(0, 0, 64, 32));
        EXPECT_EQ(d.UseAlpha, c.Alpha);
        // The tint has to reach every recorded corner colour, not just the first.
        for (const video::SColor& col : d.Colors)
            EXPECT_EQ(col, tint);
        EXPECT_TRUE(d.Clipped);
        EXPECT_EQ(d.Clip, R(10, 20, 110, 120));
        image->remove();

        // Under a smaller parent the clip follows it.
        image = Env->addImage(R(10, 20, 110, 120), parent);
        image->setImage(Texture.get());
        image->setScaleImage(c.Scale);
        forgetDraws();
        image->draw();
        // The parent ends at 100, 100, so the element's 110 and 120 are cut back to it, while the
        // upper-left corner stays.
        EXPECT_EQ(onlyDraw().Clip, R(10, 20, 100, 100));
        image->remove();
    }
}

TEST_F(ImageTest, WithoutATextureShowsAPlainRectangle)
{
    IGUIImage* image = Env->addImage(R(5, 5, 50, 40));
    forgetDraws();
    image->draw();
    const GUIDrawRecorder::SDraw& d = onlyDraw();
    EXPECT_EQ(d.Kind, GUIDrawRecorder::Rectangle);
    EXPECT_EQ(d.Rect, R(5, 5, 50, 40));
    EXPECT_EQ(d.color(), skinColor(EGDC_3D_DARK_SHADOW));

    // A hidden element draws nothing at all, not even the rectangle shown in place of a texture.
    image->setVisible(false);
    forgetDraws();
    image->draw();
    EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(ImageTest, EnvironmentSizesItToTheTexture)
{
    IGUIImage* image = Env->addImage(Texture.get(), P(7, 9), true, nullptr, 3, L"pic");
    // The position plus the texture's size: 7 + 64 = 71 and 9 + 32 = 41. Without a texture, both
    // corners fall on the position.
    EXPECT_EQ(image->getRelativeRect(), R(7, 9, 71, 41));
    EXPECT_TRUE(image->isAlphaChannelUsed());
    EXPECT_FALSE(image->isImageScaled());
    EXPECT_STREQ(image->getText(), L"pic");
    EXPECT_EQ(image->getID(), 3);

    IGUIImage* empty = Env->addImage(nullptr, P(7, 9), false);
    EXPECT_EQ(empty->getRelativeRect(), R(7, 9, 7, 9));
    EXPECT_FALSE(empty->isAlphaChannelUsed());
}

TEST_F(ImageTest, HoldsOneReferenceToItsTexture)
{
    const s32 before = Texture->getReferenceCount();
    IGUIImage* image = Env->addImage(R(0, 0, 10, 10));
    image->setImage(Texture.get());
    // Setting the same texture again must neither add a second reference nor lose the one held.
    image->setImage(Texture.get());
    EXPECT_EQ(Texture->getReferenceCount(), before + 1);
    image->setImage(nullptr);
    EXPECT_EQ(Texture->getReferenceCount(), before);
    image->setImage(Texture.get());
    // Removing the image destroys it, and that must give the texture's reference back.
    image->remove();
    EXPECT_EQ(Texture->getReferenceCount(), before);
}

TEST_F(ImageTest, AttributesRoundTrip)
{
    IGUIImage* image = Env->addImage(R(0, 0, 10, 10));
    image->setImage(Texture.get());
    image->setColor(video::SColor(255, 1, 2, 3));
    image->setScaleImage(true);
    test::Ref<io::CAttributes> attr(new io::CAttributes(Driver.get()));
    image->serializeAttributes(attr.get());
    const char* keys[] = {"Texture", "UseAlphaChannel", "Color", "ScaleImage"};
    // Attributes common to elements are written first, so the image's own four are the last ones
    // in the list.
    const u32 common = attr->getAttributeCount() - 4;
    for (u32 i = 0; i < 4; ++i)
        EXPECT_STREQ(attr->getAttributeName(static_cast<s32>(common + i)), keys[i]);

    IGUIImage* copy = Env->addImage(R(0, 0, 1, 1));
    copy->deserializeAttributes(attr.get());
    EXPECT_TRUE(copy->isImageScaled());
    EXPECT_FALSE(copy->isAlphaChannelUsed());

    // A list without "Color" leaves a zero tint.
    test::Ref<io::CAttributes> bare(new io::CAttributes);
    copy->deserializeAttributes(bare.get());
    copy->setVisible(true); // the missing "Visible" hid it
    // The texture is set so that the draw uses the tint under test and not the plain rectangle of
    // an image without one.
    copy->setImage(Texture.get());
    forgetDraws();
    copy->draw();
    EXPECT_EQ(onlyDraw().color(), video::SColor(0, 0, 0, 0));
}
