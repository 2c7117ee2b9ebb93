/*
 * Tests the material's cached hash, its dirty word and its flag, colour and texture setters.
 * Setters mark the part of the hash they change, updateHashValue recomputes the marked parts and
 * clears their marks, and a comparison refreshes the hashes before it looks at fields and layers.
 * Many tests write DirtyFlags directly, either to force a full recomputation or to start from
 * zero, so that what one call marks can be read alone.
 */
#include <gtest/gtest.h>

#include "engine/video/SMaterial.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::video;

namespace
{

// A texture held by the test; materials take their own references.
struct Texture
{
    // The new texture starts with one reference, held by this struct, so the counts below are one
    // plus the number of layers holding it. The identity is fixed so that hash words that take in
    // textures can be compared with constants.
    explicit Texture(u32 identity) : T(new test::TestTexture("t")) { T->setIdentity(identity); }
    ~Texture() { T->drop(); }
    test::TestTexture* T;
};

} // namespace

TEST(SMaterial, NewMaterialHasDefaultsAndHashesOnlyItsOtherPart)
{
    SMaterial a, b;
    EXPECT_EQ(a.HashValue, 1u);
    EXPECT_EQ(a.DirtyFlags, 0xFCu);
    EXPECT_EQ(a.Flags, 0x387u);
    EXPECT_EQ(a.ZBufferFunc, 3u);
    EXPECT_EQ(a.Thickness, 1.f);

    // The starting word 0xFC has bits 0 and 1 clear, so two of the three hashed parts are left
    // out. Only bit 2 is acted on, which turns 0xFC into 0xF8.
    a.updateHashValue();
    b.updateHashValue();
    EXPECT_EQ(a.HashValue, 0x00000A71u);
    EXPECT_EQ(a.DirtyFlags, 0xF8u);
    EXPECT_EQ(a.HashValue, b.HashValue);
}

TEST(SMaterial, HashWordsOfKnownMaterials)
{
    Texture t1(0x11223344), t2(0x55667788);

    SMaterial plain;
    // 0x7 marks all three hashed parts. Against the 0x00000A71 of the test above, the low thirteen
    // bits stay the same and only higher ones are filled in.
    plain.DirtyFlags = 0x7;
    plain.updateHashValue();
    EXPECT_EQ(plain.HashValue, 0x03168A71u);
    EXPECT_EQ(plain.DirtyFlags, 0u);

    SMaterial m;
    m.MaterialType = EMT_LIGHTMAP_M2;
    m.Flags = 0x397;
    m.setTexture(0, t1.T);
    m.setTexture(2, t2.T);
    // Written last, because the direct writes to MaterialType and Flags mark nothing by
    // themselves.
    m.DirtyFlags = 0x7;
    m.updateHashValue();
    EXPECT_EQ(m.HashValue, 0x6B3AEA71u);
}

TEST(SMaterial, HashIgnoresGouraudShadingAndDiffuseColour)
{
    SMaterial m;
    m.DirtyFlags = 0x7;
    m.updateHashValue();
    const u32 before = m.HashValue;

    m.setFlag(EMF_GOURAUD_SHADING, false);
    EXPECT_EQ(m.DirtyFlags, static_cast<u32>(EMD_TYPE_AND_FLAGS));
    m.updateHashValue();
    EXPECT_EQ(m.HashValue, before);

    m.DiffuseColor = SColor(255, 1, 2, 3);
    m.DirtyFlags |= EMD_DIFFUSE;
    m.updateHashValue();
    EXPECT_EQ(m.HashValue, before);
    // The diffuse mark belongs to no hashed part, so the update leaves it set.
    EXPECT_EQ(m.DirtyFlags, static_cast<u32>(EMD_DIFFUSE));
}

TEST(SMaterial, SetFlagMarksTheHashPartItChanges)
{
    struct Case
    {
        E_MATERIAL_FLAG flag;
        bool value;
        u32 flags;
        u32 dirty;
    };
    const Case cases[] = {
        {EMF_ZBUFFER, true, 0x387, 0},                     // already set
        {EMF_FOG_ENABLE, true, 0x397, EMD_TYPE_AND_FLAGS}, // bits 0 to 4: part A
        {EMF_WIREFRAME, true, 0x3A7, EMD_OTHER},           // above: part C
        {EMF_ZWRITE_ENABLE, false, 0x287, EMD_OTHER},
    };
    for (const Case& c : cases) {
        // A fresh material for each case keeps one flag from showing in the next. The expected
        // words start from the default 0x387: fog adds 0x10 to give 0x397, and depth writes take
        // away 0x100 to give 0x287.
        SMaterial m;
        m.DirtyFlags = 0;
        m.setFlag(c.flag, c.value);
        EXPECT_EQ(m.Flags, c.flags) << c.flag;
        EXPECT_EQ(m.DirtyFlags, c.dirty) << c.flag;
    }
}

TEST(SMaterial, LightingAndColourRequestDecideColorMaterialInUse)
{
    SMaterial m;
    // With bit 0 clear there is no colour request, so under lighting the derived bit rests on the
    // ambient and diffuse colours being equal.
    m.HashValue = 0;
    m.AmbientColor = SColor(255, 0, 0, 0); // differs from the white diffuse colour
    m.Flags = 0x385;
    m.DirtyFlags = 0;

    m.setFlag(EMF_LIGHTING, true);
    // 0x385 gains the lighting bit 0x2 and loses the derived bit 0x4, which gives 0x383.
    EXPECT_EQ(m.Flags, 0x383u);
    EXPECT_EQ(m.DirtyFlags, 0x1u);

    m.setFlag(EMF_LIGHTING, false);
    EXPECT_EQ(m.Flags, 0x385u);

    // The request is kept in hash bit 0 and holds the derived bit on.
    m.setFlag(EMF_LIGHTING, true);
    m.DirtyFlags = 0;
    m.setFlag(EMF_COLOR_MATERIAL, true);
    EXPECT_EQ(m.HashValue & 1, 1u);
    EXPECT_EQ(m.Flags, 0x387u);
    EXPECT_EQ(m.DirtyFlags, 0x1u);

    m.setFlag(EMF_LIGHTING, false);
    m.setFlag(EMF_LIGHTING, true);
    EXPECT_EQ(m.Flags, 0x387u);

    // Without a flip of the derived bit the dirty word stays as it was.
    SMaterial fresh;
    fresh.DirtyFlags = 0;
    fresh.setFlag(EMF_COLOR_MATERIAL, true);
    EXPECT_EQ(fresh.HashValue, 1u);
    EXPECT_EQ(fresh.Flags, 0x387u);
    EXPECT_EQ(fresh.DirtyFlags, 0u);
}

TEST(SMaterial, SettersMarkOnlyChangedValues)
{
    SMaterial m;
    // Without the request the derived bit needs equal ambient and diffuse colours. The new diffuse
    // colour breaks that, so the type and flags part is marked along with the diffuse one.
    m.setFlag(EMF_COLOR_MATERIAL, false);
    m.setDiffuseColor(SColor(255, 1, 2, 3));
    EXPECT_EQ(m.Flags & EMF_COLOR_MATERIAL_IN_USE, 0u);
    EXPECT_EQ(m.DirtyFlags & (EMD_DIFFUSE | EMD_TYPE_AND_FLAGS), EMD_DIFFUSE | EMD_TYPE_AND_FLAGS);

    m.updateHashValue();
    m.DirtyFlags = 0;
    m.setDiffuseColor(SColor(255, 1, 2, 3));
    m.setEmissiveColor(m.EmissiveColor);
    m.setMaterialType(m.MaterialType);
    m.setShininess(m.Shininess);
    EXPECT_EQ(m.DirtyFlags, 0u);

    // The ambient meeting the diffuse colour puts the colour material in use.
    m.setAmbientColor(SColor(255, 1, 2, 3));
    EXPECT_NE(m.Flags & EMF_COLOR_MATERIAL_IN_USE, 0u);
    EXPECT_EQ(m.DirtyFlags, static_cast<u32>(EMD_OTHER | EMD_TYPE_AND_FLAGS));
    m.DirtyFlags = 0;
    m.setMaterialType(EMT_LIGHTMAP);
    m.setSpecularColor(SColor(0, 0, 0, 0));
    m.setParam1(2.f);
    EXPECT_EQ(m.DirtyFlags, static_cast<u32>(EMD_OTHER | EMD_TYPE_AND_FLAGS));
}

TEST(SMaterial, SetTextureHoldsOneReferencePerLayer)
{
    Texture a(1), b(2);
    {
        SMaterial m;
        m.DirtyFlags = 0;
        // Layer 4 is past the last one, so no reference is taken and nothing is marked.
        m.setTexture(4, a.T);
        EXPECT_EQ(a.T->getReferenceCount(), 1);
        EXPECT_EQ(m.DirtyFlags, 0u);

        m.setTexture(0, a.T);
        // Setting the same texture again must not take a second reference.
        m.setTexture(0, a.T);
        EXPECT_EQ(a.T->getReferenceCount(), 2);
        EXPECT_EQ(m.DirtyFlags, static_cast<u32>(EMD_TEXTURES));

        m.setTexture(0, b.T);
        EXPECT_EQ(a.T->getReferenceCount(), 1);
        EXPECT_EQ(b.T->getReferenceCount(), 2);
    }
    EXPECT_EQ(b.T->getReferenceCount(), 1);
}

TEST(SMaterial, CopyTakesTexturesWordsAndOwnMatrices)
{
    Texture t(7);
    SMaterial source;
    source.setTexture(1, t.T);
    source.TextureLayer[2].TextureMatrix = new core::CMatrix4<f32>();
    (*source.TextureLayer[2].TextureMatrix)[12] = 5.f;
    source.HashValue = 0x1234;
    source.DirtyFlags = 0x9;

    SMaterial copy;
    copy = source;
    EXPECT_EQ(copy.HashValue, 0x1234u);
    EXPECT_EQ(copy.DirtyFlags, 0x9u);
    EXPECT_EQ(copy.TextureLayer[1].Texture, t.T);
    // One reference each for the test, the source and the copy.
    EXPECT_EQ(t.T->getReferenceCount(), 3);
    ASSERT_NE(copy.TextureLayer[2].TextureMatrix, nullptr);
    EXPECT_NE(copy.TextureLayer[2].TextureMatrix, source.TextureLayer[2].TextureMatrix);
    EXPECT_EQ((*copy.TextureLayer[2].TextureMatrix)[12], 5.f);

    // Assigning an empty material releases what the copy held, while the source keeps its own
    // reference.
    copy = SMaterial();
    EXPECT_EQ(copy.TextureLayer[2].TextureMatrix, nullptr);
    EXPECT_EQ(copy.TextureLayer[1].Texture, nullptr);
    EXPECT_EQ(t.T->getReferenceCount(), 2);
}

TEST(SMaterial, EqualityRefreshesHashesAndComparesFieldsAndLayers)
{
    SMaterial a, b;
    EXPECT_TRUE(a == b);
    // Nobody called updateHashValue here; the comparison did the refresh.
    EXPECT_EQ(a.DirtyFlags & EMD_OTHER, 0u);

    // Written past the setter, and the hash ignores this colour anyway, so the difference can only
    // be found by comparing the fields.
    b.DiffuseColor = SColor(1, 2, 3, 4);
    EXPECT_TRUE(a != b);
    b.DiffuseColor = a.DiffuseColor;

    Texture t(7);
    b.setTexture(1, t.T);
    EXPECT_FALSE(a == b);
    a.setTexture(1, t.T);
    EXPECT_TRUE(a == b);

    // A matrix on one side only does not count; two that differ do.
    a.TextureLayer[1].TextureMatrix = new core::CMatrix4<f32>;
    EXPECT_TRUE(a == b);
    b.TextureLayer[1].TextureMatrix = new core::CMatrix4<f32>;
    b.TextureLayer[1].TextureMatrix->setTextureTranslate(0.5f, 0);
    EXPECT_FALSE(a == b);
}
