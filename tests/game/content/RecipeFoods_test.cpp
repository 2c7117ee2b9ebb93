// Each recipe's own food in the games it shares with other recipes: the
// liquid of the blender and the pieces of the fryer, as the recipes' scripts
// name them and data.pak holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/CImageLoaderTGA.h"
#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "game/core/Application.h"
#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/lua/luna.h"
#include "game/objects/GameObjectManager.h"
#include "tests/game/content/ContentDir.h"
#include "tests/support/GLFileDeviceTest.h"

using namespace viz;
using test::contentDir;

namespace
{

// Fixture that mounts data.pak and gives the hub an object manager, so a test can load a mesh, ask
// a recipe's script which texture or mesh it names, and sample that texture's colour.
class RecipeFoods : public test::GLFileDeviceTest
{
protected:
    std::string folder() const override { return contentDir(); }
    void SetUp() override
    {
        GLFileDeviceTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is asked for
        // here before Device is used.
        if (HasFatalFailure())
            return;
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", contentDir().c_str());
        ASSERT_TRUE(Device->getFileSystem()->addZipFileArchive((contentDir() + "data.pak").c_str(),
                                                               true, false));
        Application::GetInstance()->m_GameObjects =
            new GameObjectManager(Device->getSceneManager());
    }

    //! A text of the recipe's script, "" when it names none.
    std::string recipeText(const char* recipe, const char* table, const char* field)
    {
        // Each call opens and closes a script state of its own, so the table "Recipe" of one
        // recipe cannot answer for the next.
        lua_State* L = lunaCreate(nullptr);
        EXPECT_NE(L, nullptr);
        if (!L)
            return "";
        const std::string script =
            std::string("data2/RecipeAndMinigameScripts/recipes/") + recipe + ".L";
        EXPECT_TRUE(lunaLoad(L, extractPath(script.c_str()))) << lunaGetError();
        const char* value = lunaGetString(L, table, field);
        // The text is copied before the state closes, since Lua frees its strings with the state.
        // A missing field gives a null value and so "".
        const std::string text = value ? value : "";
        lunaClose(L);
        return text;
    }

    //! The middle texel of a targa of data.pak.
    video::SColor texel(const std::string& path)
    {
        io::IReadFile* file = Device->getFileSystem()->createAndOpenFile(path.c_str());
        EXPECT_NE(file, nullptr) << path;
        if (!file)
            return video::SColor(0, 0, 0, 0);
        video::CImageLoaderTGA targa;
        video::IImage* image = targa.loadImage(file);
        // The file is dropped before the image is checked, so a targa that fails to decode still
        // releases it.
        file->drop();
        EXPECT_NE(image, nullptr) << path;
        if (!image)
            return video::SColor(0, 0, 0, 0);
        // Halves are rounded down: a 64 by 64 image is read at (32, 32). The colour is held by
        // value, so the image can be dropped before returning.
        const core::dimension2d<s32> size = image->getDimension();
        const video::SColor c =
            image->getPixel(static_cast<u32>(size.Width / 2), static_cast<u32>(size.Height / 2));
        image->drop();
        return c;
    }

    // A mesh node is returned as it is, any other node is searched for one below it. Null in gives
    // null out, and a search without result is null too, so callers assert the answer.
    static scene::ISceneNode* mesh(scene::ISceneNode* node)
    {
        if (node && node->getType() != collada::ESNT_COLLADA_MESH)
            node = node->getSceneNodeFromType(collada::ESNT_COLLADA_MESH);
        return node;
    }
};

// Targas of textures.txt fade downwards: their middle is a shade darker.
bool yellow(const video::SColor& c)
{
    // (220, 180, 80) passes: 180 is above 80 + 60 and 160 is below 220. White fails, its green
    // being no higher than its blue.
    return c.getRed() > 150 && c.getGreen() > c.getBlue() + 60 && c.getBlue() * 2 < c.getRed();
}

bool pink(const video::SColor& c)
{
    // (230, 120, 150) passes: blue is above green, and 360 is below 460. No colour is both pink
    // and yellow, as yellow needs green above blue.
    return c.getRed() > 150 && c.getBlue() > c.getGreen() && c.getGreen() * 3 < c.getRed() * 2;
}

} // namespace

TEST_F(RecipeFoods, TheBattersMixAnEggYellowLiquidTheSmoothieItsPinkJuice)
{
    GameObjectHandle blender = Application::GetInstance()->m_GameObjects->loadObject(
        "blender", "data/gfx/3d/Mixing/Blender.bdae");
    ASSERT_TRUE(Loki::GetImpl(blender));
    // The liquid's texture is its own: giving it the batter's paints nothing
    // else of the blender.
    GameObjectHandle water = blender->getSubObject("water-mesh-morpher");
    ASSERT_TRUE(Loki::GetImpl(water));
    scene::ISceneNode* liquid = mesh(water->getRootNode());
    ASSERT_NE(liquid, nullptr);
    // Material 0 may be read once the count is known to be above zero.
    ASSERT_GT(liquid->getMaterialCount(), 0u);
    const video::ITexture* juice = liquid->getMaterial(0)->TextureLayer[0].Texture;
    ASSERT_NE(juice, nullptr);
    scene::ISceneNode* base = mesh(blender->getRootNode()->getSceneNodeFromName("Base"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getMaterial(0)->TextureLayer[0].Texture, nullptr);
    EXPECT_NE(blender->getRootNode()->getSceneNodeFromUID("Sediment-mesh-morpher"), nullptr);

    // The texture's name doubles as its path in the archive, so the targa can be opened again and
    // sampled.
    const video::SColor smoothie = texel(juice->getName().c_str());
    EXPECT_TRUE(pink(smoothie)) << smoothie.getRed() << " " << smoothie.getGreen() << " "
                                << smoothie.getBlue();
    // No texture named means the blender keeps the juice its mesh came with, the one just found
    // pink.
    EXPECT_EQ(recipeText("Smoothie", "Recipe.Config.Mixing", "WaterTex"), "");
    for (const char* recipe : {"Omelette", "Pancakes"}) {
        for (const char* field : {"WaterTex", "SedimentTex"}) {
            const std::string texture = recipeText(recipe, "Recipe.Config.Mixing", field);
            ASSERT_NE(texture, "") << recipe << " " << field;
            const video::SColor c = texel(texture);
            EXPECT_TRUE(yellow(c)) << recipe << " " << field << ": " << c.getRed() << " "
                                   << c.getGreen() << " " << c.getBlue();
        }
    }
    // The test lets go of its own handles before the manager drops its objects.
    blender = GameObjectHandle();
    water = GameObjectHandle();
    Application::GetInstance()->m_GameObjects->removeAll();
}

TEST_F(RecipeFoods, FriesFryAHandfulOfChipsTempuraItsFritter)
{
    // The script's "Name" is the path of the mesh, handed to loadObject below as it is.
    const std::string chips = recipeText("Fries", "Recipe.Ingredient.DeepFry.type1", "Name");
    const std::string fritter = recipeText("Tempura", "Recipe.Ingredient.DeepFry.type1", "Name");
    ASSERT_NE(chips, "");
    EXPECT_NE(chips, fritter);
    GameObjectHandle piece =
        Application::GetInstance()->m_GameObjects->loadObject("chips", chips.c_str());
    ASSERT_TRUE(Loki::GetImpl(piece));
    // Sticks: several meshes, each long and thin, together as wide as the
    // fritter (11), so a tap at the pan's centre meets them.
    scene::ISceneNode* sticks = piece->getRootNode()->getSceneNodeFromName("Piece");
    ASSERT_NE(sticks, nullptr);
    int count = 0;
    core::aabbox3df all;
    bool first = true;
    const core::array<scene::ISceneNode*>& children = sticks->getChildren();
    for (u32 i = 0; i < children.size(); ++i) {
        scene::ISceneNode* child = children[i];
        if (child->getType() != collada::ESNT_COLLADA_MESH)
            continue;
        ++count;
        // Proportions are taken from the stick's own box, before it is placed. A stick of 10 by 1
        // turned by 45 degrees would have a box of about 7.8 by 7.8 and no longer look thin.
        const core::aabbox3df box = child->getBoundingBox();
        const core::vector3df extent = box.getExtent();
        // The longer side must exceed four times the shorter: 10 by 2 passes, 10 by 3 does not.
        EXPECT_GT(std::max(extent.X, extent.Y), 4.f * std::min(extent.X, extent.Y));
        // The transformed box is built from the absolute transformation, which has to be brought
        // up to date first as nothing has been rendered.
        child->updateAbsolutePosition();
        const core::aabbox3df placed = child->getTransformedBoundingBox();
        // The first box seeds the union, so the extent of the default-made box does not enter it.
        if (first)
            all = placed;
        else
            all.addInternalBox(placed);
        first = false;
    }
    EXPECT_GE(count, 5);
    EXPECT_GE(all.getExtent().X, 10.f);
    EXPECT_GE(all.getExtent().Y, 10.f);
    piece = GameObjectHandle();
    Application::GetInstance()->m_GameObjects->removeAll();
}
