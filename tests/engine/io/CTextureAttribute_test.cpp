/*
 * Checks a texture attribute mainly through reference counts: who holds the texture and the
 * driver, and when they let go. The fixture owns one reference to each, so a count of 1 means
 * nobody else is left. Text values go through the driver, which finds a texture by name, and the
 * last test repeats this with an attribute list that passes its driver on.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/CAttributes.h"
#include "engine/io/CTextureAttribute.h"
#include "engine/video/CNullDriver.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::io;

namespace
{

class TextureValue : public ::testing::Test
{
protected:
    ~TextureValue() override
    {
        // These drops give up the fixture's own references, so a test has to drop its values and
        // lists itself.
        Texture->drop();
        Driver->drop();
    }

    video::IVideoDriver* Driver =
        video::createNullDriver(nullptr, core::dimension2d<s32>(320, 480));
    test::TestTexture* Texture = new test::TestTexture("Data/Wood.PNG");
};

} // namespace

TEST_F(TextureValue, HoldsOneReferenceAndIsNamedByItsTexture)
{
    CTextureAttribute* value = new CTextureAttribute("t", Texture, nullptr);
    // One reference is the fixture's and one the value's.
    EXPECT_EQ(2, Texture->getReferenceCount());
    EXPECT_EQ(Texture, value->getTexture());
    EXPECT_TRUE(value->getBool());
    EXPECT_EQ("data/wood.png", std::string(value->getString().c_str()));
    EXPECT_STREQ(L"data/wood.png", value->getStringW().c_str());
    c8 name[32];
    value->getString(name);
    EXPECT_STREQ("data/wood.png", name);

    // Setting the texture already held must not add a third reference.
    value->setTexture(Texture);
    EXPECT_EQ(2, Texture->getReferenceCount());
    value->setTexture(nullptr);
    EXPECT_EQ(1, Texture->getReferenceCount());
    EXPECT_EQ(0u, value->getString().size());
    EXPECT_FALSE(value->getBool());
    value->setTexture(Texture);
    value->drop();
    EXPECT_EQ(1, Texture->getReferenceCount());
}

TEST_F(TextureValue, WithoutADriverTextChangesNothing)
{
    CTextureAttribute* value = new CTextureAttribute("t", Texture, nullptr);
    // With no driver to look names up, even the empty text leaves the texture in place.
    value->setString("");
    value->setString(L"other.png");
    EXPECT_EQ(Texture, value->getTexture());
    value->drop();
}

TEST_F(TextureValue, TextNamesATextureOfTheDriver)
{
    static_cast<video::CNullDriver*>(Driver)->addTexture(Texture);
    CTextureAttribute* value = new CTextureAttribute("t", nullptr, Driver);
    EXPECT_EQ(2, Driver->getReferenceCount());
    value->setString(L"data/wood.png");
    EXPECT_EQ(Texture, value->getTexture());
    // The fixture, the driver's texture list and the value hold one each; the value's goes with
    // its drop, which leaves 2 at the end.
    EXPECT_EQ(3, Texture->getReferenceCount());
    value->setString("");
    EXPECT_EQ(nullptr, value->getTexture());
    // A texture the driver cannot provide leaves the value empty.
    value->setTexture(Texture);
    value->setString("no/such/file.png");
    EXPECT_EQ(nullptr, value->getTexture());
    EXPECT_EQ(0u, value->getString().size());
    value->drop();
    EXPECT_EQ(1, Driver->getReferenceCount());
    EXPECT_EQ(2, Texture->getReferenceCount());
}

TEST_F(TextureValue, ListHandsItsDriverToTheTexturesItCreates)
{
    CAttributes* list = new CAttributes(Driver);
    EXPECT_EQ(2, Driver->getReferenceCount());
    list->addTexture("a", Texture);
    list->setAttribute("b", Texture);
    EXPECT_EQ(3, Texture->getReferenceCount());
    // The fixture, the list and the two attributes hold the driver, 1 + 1 + 2 = 4, while the
    // texture has no reference from the list itself and stands at 3.
    EXPECT_EQ(4, Driver->getReferenceCount());
    list->setAttribute("a", "");
    EXPECT_EQ(nullptr, list->getAttributeAsTexture("a"));
    list->clear();
    EXPECT_EQ(1, Texture->getReferenceCount());
    // The list's own reference outlives clear.
    EXPECT_EQ(2, Driver->getReferenceCount());
    list->drop();
    EXPECT_EQ(1, Driver->getReferenceCount());
}
