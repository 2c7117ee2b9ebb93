/*
 * Shapes an effect record and a material record in memory, writes them as a scene file, loads it
 * and checks the engine material derived from them. derive() carries each test: it reads the
 * fixture's current Effect and Material, so a test edits those records first and may edit them
 * again before a second call. Each call lets go of the previous material, root and database before
 * it loads, and hands back a reference obtained from the new material. The tests cover the choice
 * of material type, texture layers with their matrices, culling flags, and colours or effects that
 * are absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CMaterial.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/video/EDriverTypes.h"
#include "engine/video/EMaterialTypes.h"
#include "engine/viz.h"
#include "tests/engine/collada/ColladaTestUtil.h"
#include "tests/support/Ref.h"
#include "tests/support/TestTexture.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;
namespace bdae = tools::bdae;

namespace
{

// A scene of one material "m" over effect "fx" and two images; the tests
// shape the two records and derive the engine material.
class MaterialDerivation : public test::SceneFileTest
{
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        Effect.Name = "fx";
        Material.Name = "m";
        Material.Effect = 0;
    }
    // Writes and loads the scene, gives images 0 and 1 the two test
    // textures, and derives material "m".
    const video::SMaterial& derive(int times = 1)
    {
        bdae::SScene scene;
        // The records refer to these lists by position: image 0 is "base", image 1 is "other", and
        // effect 0 is the library's single entry.
        scene.Images = {{"base", "base.bmp"}, {"other", "other.bmp"}};
        scene.Effects = {Effect};
        scene.Materials = {Material};
        // Letting the last holders go unloads the previous file.
        Result.reset();
        Root.reset();
        // The right side of the next assignment is evaluated before the old value is replaced.
        // Without this empty database in between, the new file would be loaded while the previous
        // one of the same name is still held.
        Database = CColladaDatabase();
        Database = CColladaDatabase(write("m.bdae", scene).c_str(), nullptr);
        Database.getResFile()->setTexture(0, &Base);
        Database.getResFile()->setTexture(1, &Other);
        Root.reset(new IRootSceneNode(Database));
        Result.reset(new CMaterial(Database, Database.getMaterial("m")));
        // Preparing more than once lets a test check that a repeated derivation ends in the same
        // values.
        for (int i = 0; i < times; ++i)
            Result->prepareMaterial(Root.get());
        // The reference comes from Result, which the next call resets, so finish checking one
        // material before deriving another.
        return Result->getMaterial();
    }

    bdae::SEffect Effect;
    bdae::SMaterial Material;
    // Members are destroyed in reverse order, so the textures, declared here, outlive the
    // database, root and material declared below them.
    test::TestTexture Base{"base"};
    test::TestTexture Other{"other"};
    CColladaDatabase Database;
    std::unique_ptr<IRootSceneNode> Root;
    test::Ref<CMaterial> Result;
};

bool culls(const video::SMaterial& m, video::E_MATERIAL_FLAG flag)
{
    return (m.Flags & flag) != 0;
}

} // namespace

TEST_F(MaterialDerivation, TypeAndDiffuseFollowTheRecords)
{
    struct SCase
    {
        const char* What;
        // Edits freshly reset records, so a row states just what differs from an opaque,
        // untextured material.
        std::function<void(bdae::SEffect&, bdae::SMaterial&)> Shape;
        s32 Type;
        u32 DiffuseAlpha;
    };
    // Later rows combine features to pin down which one decides the type. A transparency of 0.5
    // gives alpha 0.5 * 255 = 127.5, cut to 127, while the transparent word or a transparent
    // texture changes the type and leaves alpha at 255.
    const SCase cases[] = {
        {"opaque colour", [](bdae::SEffect&, bdae::SMaterial&) {}, video::EMT_SOLID, 255},
        {"half transparency", [](bdae::SEffect& e, bdae::SMaterial&) { e.Transparency = 0.5f; },
         video::EMT_TRANSPARENT_ALPHA_CHANNEL, 127},
        {"transparent word", [](bdae::SEffect&, bdae::SMaterial& m) { m.Transparent = 1; },
         video::EMT_TRANSPARENT_ALPHA_CHANNEL, 255},
        {"transparent texture",
         [](bdae::SEffect& e, bdae::SMaterial&) { e.Transparent.IsTexture = true; },
         video::EMT_TRANSPARENT_ALPHA_CHANNEL, 255},
        {"reflection", [](bdae::SEffect&, bdae::SMaterial& m) { m.ReflectionImage = 1; },
         video::EMT_REFLECTION_2_LAYER, 255},
        {"transparent reflection",
         [](bdae::SEffect& e, bdae::SMaterial& m) {
             m.ReflectionImage = 1;
             m.Transparent = 1;
             e.Transparency = 0.5f;
         },
         video::EMT_TRANSPARENT_REFLECTION_2_LAYER, 127},
        {"additive wins",
         [](bdae::SEffect& e, bdae::SMaterial& m) {
             m.Additive = true;
             // The additive type takes its diffuse from this colour: alpha is the fourth number,
             // 4, and the transparency of 0.5 does not scale it.
             m.Color = {1, 2, 3, 4};
             e.Transparency = 0.5f;
         },
         video::EMT_TRANSPARENT_ADD_COLOR, 4},
        {"ambient texture wins over all",
         [](bdae::SEffect& e, bdae::SMaterial& m) {
             m.Additive = true;
             m.ReflectionImage = 1;
             // The ambient texture names sampler 0, which leads to slot 0 and from there to image
             // 1. The additive and reflection settings stay on to show that they lose to it.
             e.ImageSlots = {1};
             e.SamplerSlots = {0};
             e.Ambient.IsTexture = true;
             e.Ambient.Textures = {bdae::STexture{0}};
         },
         video::EMT_LIGHTMAP, 255},
    };
    for (const SCase& c : cases) {
        // Both records start afresh for each row; a setting left by an earlier row could otherwise
        // decide the type.
        Effect = bdae::SEffect();
        Effect.Name = "fx";
        Effect.Diffuse.Color = {10, 20, 30, 255};
        Material = bdae::SMaterial();
        Material.Name = "m";
        c.Shape(Effect, Material);
        const video::SMaterial& m = derive();
        EXPECT_EQ(m.MaterialType, c.Type) << c.What;
        EXPECT_EQ(m.DiffuseColor.getAlpha(), c.DiffuseAlpha) << c.What;
    }
}

TEST_F(MaterialDerivation, TexturesComeFromTheImagesAndTheirTransforms)
{
    Effect.ImageSlots = {0, 1};
    Effect.SamplerSlots = {1, 0};
    Effect.Diffuse.IsTexture = true;
    // Layers follow the order of this list, not the image numbers. The second entry goes through
    // sampler 0 to slot 1 and so to image 1; its numbers are the u and v offset, the rotation and
    // the u and v scale.
    Effect.Diffuse.Textures = {bdae::STexture{1}, bdae::STexture{0, 0.25f, 0.5f, 0.f, 2.f, 3.f}};
    Material.ReflectionImage = 1;
    Material.BaseImage = 0;
    Material.Color = {9, 8, 7, 6};
    Material.Parameter1 = 0.75f;
    const video::SMaterial& m = derive();

    // Sampler 1 names image slot 0, the base image; an identity transform
    // sets no matrix.
    EXPECT_EQ(m.TextureLayer[0].Texture, &Base);
    EXPECT_EQ(m.TextureLayer[0].TextureMatrix, nullptr);
    EXPECT_EQ(m.TextureLayer[1].Texture, &Other);
    ASSERT_NE(m.TextureLayer[1].TextureMatrix, nullptr);
    const core::CMatrix4<f32>& t = *m.TextureLayer[1].TextureMatrix;
    // Scale sits on the diagonal, at 0 and 5, and the offset at 8 and 9, where a two-dimensional
    // transform keeps its translation.
    EXPECT_FLOAT_EQ(t[0], 2.f);
    EXPECT_FLOAT_EQ(t[5], 3.f);
    EXPECT_FLOAT_EQ(t[8], 0.25f);
    EXPECT_FLOAT_EQ(t[9], 0.5f);
    EXPECT_FLOAT_EQ(t[15], 1.f);
    EXPECT_NE(m.DirtyFlags & video::EMD_TEXTURE_MATRIX, 0u);
    // The base image's colour replaces the effect's diffuse.
    EXPECT_EQ(m.DiffuseColor, video::SColor(6, 9, 8, 7));
    EXPECT_FLOAT_EQ(m.Param1, 0.75f);
    EXPECT_EQ(Base.getReferenceCount(), 3); // own, the cache's, the layer's
}

TEST_F(MaterialDerivation, CullingFollowsTheRecordUnlessTheEffectIsDoubleSided)
{
    Material.BackFaceCulling = false;
    Material.FrontFaceCulling = true;
    const video::SMaterial& m = derive();
    EXPECT_FALSE(culls(m, video::EMF_BACK_FACE_CULLING));
    EXPECT_TRUE(culls(m, video::EMF_FRONT_FACE_CULLING));

    Material.BackFaceCulling = true;
    // FrontFaceCulling is still true from the first half, so both flags are requested here and the
    // effect has to clear both.
    Effect.DoubleSided = true;
    const video::SMaterial& twoSided = derive();
    EXPECT_FALSE(culls(twoSided, video::EMF_BACK_FACE_CULLING));
    EXPECT_FALSE(culls(twoSided, video::EMF_FRONT_FACE_CULLING));
}

TEST_F(MaterialDerivation, ColoursWithoutValuesAndEffectsThatAreMissingChangeNothing)
{
    Effect.Ambient.Color = {1, 2, 3, 255};
    Effect.Emissive.HasColor = false;
    Effect.Specular.Color = {4, 5, 6, 255};
    Effect.Shininess = 12.f;
    const video::SMaterial& m = derive(2);
    EXPECT_EQ(m.AmbientColor, video::SColor(255, 1, 2, 3));
    EXPECT_EQ(m.EmissiveColor, video::SColor(0, 0, 0, 0));
    EXPECT_EQ(m.SpecularColor, video::SColor(255, 4, 5, 6));
    EXPECT_FLOAT_EQ(m.Shininess, 12.f);

    // An effect index outside the library leaves the engine's default.
    Material.Effect = 3;
    const video::SMaterial& fallback = derive();
    // Comparing with a fresh material instead of literals keeps the check valid if the engine's
    // defaults change.
    const video::SMaterial defaults;
    EXPECT_EQ(fallback.MaterialType, defaults.MaterialType);
    EXPECT_EQ(fallback.Flags, defaults.Flags);
    EXPECT_EQ(fallback.AmbientColor, defaults.AmbientColor);
    EXPECT_EQ(fallback.DiffuseColor, defaults.DiffuseColor);
    EXPECT_EQ(fallback.TextureLayer[0].Texture, nullptr);
}
