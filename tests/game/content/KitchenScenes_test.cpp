// The kitchens written into data.pak, loaded through the loader's "scene"
// step and drawn by the OpenGL ES driver with a station camera; the served
// dishes on the kitchen's screenshot place, as a recipe's ending shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/CImageLoaderTGA.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/objects/GameObjectManager.h"
#include "tests/game/content/ContentDir.h"
#include "tests/support/GLFileDeviceTest.h"
#include "tests/support/ReadFile.h"
#include "tools/scene/SceneSourceReader.h"

using namespace viz;
namespace fs = std::filesystem;
using test::contentDir;

namespace
{

//! The colour a scene's source gives the name, its own or an included one's.
tools::scene::SRgb sourceColour(const std::string& path, const std::string& name)
{
    tools::scene::SceneSourceReader reader([](const std::string& path, std::string& text) {
        std::ifstream in(std::string(VIZ_SOURCE_DIR) + "/content/scenes/" + path, std::ios::binary);
        if (!in.is_open())
            return false;
        text = test::readAll(in);
        return true;
    });
    tools::scene::SSceneSource source;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT leaves with a bare return, which a function that gives
    // back a value cannot hold. A source that fails to read still goes on to the colour lookup,
    // and a missing name ends in a default colour, so the test is already marked failed when it
    // compares against that.
    EXPECT_TRUE(reader.read(path, source, error)) << error;
    const tools::scene::SColourDef* colour = source.sceneColour(name);
    EXPECT_NE(colour, nullptr) << path << " " << name;
    return colour ? colour->Colour : tools::scene::SRgb();
}

//! The colour a kitchen's source gives the name, its own or a part's.
tools::scene::SRgb paletteColour(const std::string& kitchen, const std::string& name)
{
    return sourceColour("Kitchen/" + kitchen + "/scene.scene", name);
}

// Loads one kitchen at a time and compares drawn pixels with colours read from the scene sources.
// load() sets Scene and Camera, centre() searches Scene, at() projects through Camera and reads
// the picture, so the order is load, draw, then sampling. The expected values come from the source
// text and the drawn ones from data.pak, so a pak that no longer matches its sources fails here.
class KitchenScenes : public test::GLFileDeviceTest
{
protected:
    std::string folder() const override { return contentDir(); }
    void SetUp() override
    {
        GLFileDeviceTest::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it is asked
        // for here before Device is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Device->getFileSystem()->addZipFileArchive((contentDir() + "data.pak").c_str(),
                                                               true, false));
        // Turned for landscape, as the game draws.
        Device->getVideoDriver()->setOrientation3D(video::EOO_270);
        Manager = Device->getSceneManager();
        // The tests fetch the scene and load dishes through the application's object manager, so
        // it has to stand on this test's scene manager before the first load.
        Application::GetInstance()->m_GameObjects = new GameObjectManager(Manager);
    }
    void TearDown() override
    {
        // A member lives until the fixture is destroyed, which is after TearDown. Clearing the
        // handle here lets go of the scene while the device is still up.
        Scene = GameObjectHandle();
        GLFileDeviceTest::TearDown();
    }

    //! The kitchen loaded by the loader's "scene" step, the camera made
    //! active and "intro" played out; one frame drawn.
    void show(const std::string& kitchen, const char* camera)
    {
        load(kitchen, camera);
        if (!HasFatalFailure())
            draw();
    }

    // Does all that show() does except draw, for a test that adds something to the kitchen before
    // the picture is taken. Its ASSERTs return from this function alone, so callers check
    // HasFatalFailure() before they use Scene or Camera.
    void load(const std::string& kitchen, const char* camera)
    {
        Loader loader;
        loader.addAsset("scene", ("data/gfx/3d/Kitchen/" + kitchen).c_str());
        loader.advance();
        Scene = Application::GetInstance()->m_GameObjects->getScene();
        ASSERT_TRUE(Loki::GetImpl(Scene)) << kitchen;
        GameObjectHandle eye = Scene->getSubObject(camera);
        ASSERT_TRUE(Loki::GetImpl(eye)) << camera;
        // The cast is unchecked, so the name passed in must be that of a camera's node.
        Camera = static_cast<scene::ICameraSceneNode*>(eye->getRootNode());
        Manager->setActiveCamera(Camera);
        Scene->playAnim("intro", false);
        // The first update passes 0 and the next five 1000 each, 5000 in all. The check below
        // fails if "intro" needs longer, as the parts would then be sampled before they have come
        // to rest.
        for (int step = 0; step < 6; ++step)
            Manager->update(step == 0 ? 0.f : 1000.f, false);
        ASSERT_TRUE(Scene->isAnimEnd("intro"));
    }

    void draw()
    {
        video::IVideoDriver* driver = Device->getVideoDriver();
        driver->beginScene();
        driver->clearBuffers(3);
        Manager->drawAll();
        driver->endScene();
    }

    //! The pixel the world point shows at through the active camera.
    test::SPixel at(const core::vector3df& p, int* px = nullptr, int* py = nullptr)
    {
        // Both matrices are read with the translation in elements 12 to 14, so element 4 * c + r
        // multiplies component c of the point for result r. The point counts as having w = 1,
        // which is why the last term stands alone.
        const f32* v = Camera->getViewMatrix().pointer();
        const f32* m = Camera->getProjectionMatrix().pointer();
        f32 eye[4], clip[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = v[r] * p.X + v[4 + r] * p.Y + v[8 + r] * p.Z + v[12 + r];
        for (int r = 0; r < 4; ++r)
            clip[r] = m[r] * eye[0] + m[4 + r] * eye[1] + m[8 + r] * eye[2] + m[12 + r] * eye[3];
        // Dividing by w gives -1 to 1 across the picture. A value of 0.5 in x lands at (0.5 + 1) /
        // 2, three quarters of Width. In y it lands at (1 - 0.5) / 2, a quarter of Height, since
        // rows count down from the top.
        const int x = static_cast<int>((clip[0] / clip[3] + 1.f) / 2.f * Width);
        const int y = static_cast<int>((1.f - clip[1] / clip[3]) / 2.f * Height);
        if (px)
            *px = x;
        if (py)
            *py = y;
        EXPECT_TRUE(x >= 0 && x < Width && y >= 0 && y < Height) << x << ", " << y;
        return readPixel(x, y);
    }

    //! The centre of the part's first mesh.
    core::vector3df centre(const char* part)
    {
        scene::ISceneNode* node = Scene->getRootNode()->getSceneNodeFromName(part);
        EXPECT_NE(node, nullptr) << part;
        if (!node)
            return core::vector3df();
        // The name may belong to a node that only groups others; the mesh is then looked for below
        // it. The box's centre usually lies inside the part, and its pixel shows the part's
        // surface as long as nothing else stands in front.
        if (node->getType() != collada::ESNT_COLLADA_MESH)
            node = node->getSceneNodeFromType(collada::ESNT_COLLADA_MESH);
        EXPECT_NE(node, nullptr) << part;
        return node ? node->getTransformedBoundingBox().getCenter() : core::vector3df();
    }

    // Each channel is held to the tolerance by itself: with the default 2, 202 passes for 200 and
    // 203 does not.
    static bool near(const test::SPixel& p, tools::scene::SRgb c, int tolerance = 2)
    {
        return std::abs(p.R - c.R) <= tolerance && std::abs(p.G - c.G) <= tolerance &&
               std::abs(p.B - c.B) <= tolerance;
    }

    scene::ISceneManager* Manager = nullptr;
    scene::ICameraSceneNode* Camera = nullptr;
    GameObjectHandle Scene;
};

} // namespace

TEST_F(KitchenScenes, KitchenOneShowsItsPartsInTheirFlatColoursFromTheWorkTop)
{
    show("Kitchen_1", "C_WorkTop-camera");
    if (HasFatalFailure())
        return;
    const struct
    {
        // Part is the node's name in the scene and Colour the name in the source's palette; they
        // can differ, as OvenDoor and door do.
        const char* Part;
        const char* Colour;
    } parts[] = {{"Counter", "counter"}, {"Board", "board"},   {"Pan", "pan"},
                 {"Pot", "pot"},         {"OvenDoor", "door"}, {"Wall", "wall"}};
    for (const auto& p : parts) {
        const tools::scene::SRgb expected = paletteColour("Kitchen_1", p.Colour);
        const test::SPixel pixel = at(centre(p.Part));
        EXPECT_TRUE(near(pixel, expected)) << p.Part << " " << pixel << " wants " << int(expected.R)
                                           << ", " << int(expected.G) << ", " << int(expected.B);
    }

    // The floor beside the counter shows its texture: u across the floor's
    // 600 cm from x = -300, v across its 400 cm from z = -100.
    const core::vector3df spot(-160.f, 0.f, -60.f);
    io::IReadFile* file =
        Device->getFileSystem()->createAndOpenFile("data/gfx/3d/Kitchen/Kitchen_1/floor.tga");
    ASSERT_NE(file, nullptr);
    video::CImageLoaderTGA targa;
    video::IImage* image = targa.loadImage(file);
    file->drop();
    ASSERT_NE(image, nullptr);
    const core::dimension2d<s32> size = image->getDimension();
    // The spot is 140 cm along 600 and 40 cm along 400, so about 0.233 and 0.1 of the image. At 64
    // by 64 that would be column 14, row 6, the fractions being cut off.
    const video::SColor texel =
        image->getPixel(static_cast<u32>((spot.X + 300.f) / 600.f * size.Width),
                        static_cast<u32>((spot.Z + 100.f) / 400.f * size.Height));
    image->drop();
    const test::SPixel floor = at(spot);
    EXPECT_TRUE(near(floor, {static_cast<u8>(texel.getRed()), static_cast<u8>(texel.getGreen()),
                             static_cast<u8>(texel.getBlue())}))
        << floor << " wants " << texel.getRed() << ", " << texel.getGreen() << ", "
        << texel.getBlue();
}

// Checks each level's drawing against its own source, then that no two levels of a kind share a
// sampled colour. The second part compares the source colours kept in seen, not the pixels, so the
// drawing tolerance plays no part in it.
TEST_F(KitchenScenes, EveryLevelShowsItsOwnPalette)
{
    const struct
    {
        const char* Kind;
        const char* Camera;
        const char* Samples[2][2]; // part, colour
    } kinds[] = {{"Kitchen", "C_WorkTop-camera", {{"Wall", "wall"}, {"Counter", "counter"}}},
                 {"BBQ", "C_Overview-camera", {{"Fence", "fence"}, {"Table", "table"}}}};
    for (const auto& kind : kinds) {
        std::vector<std::vector<tools::scene::SRgb>> seen;
        for (int n = 1; n <= 5; ++n) {
            const std::string kitchen = std::string(kind.Kind) + "_" + std::to_string(n);
            show(kitchen, kind.Camera);
            if (HasFatalFailure())
                return;
            seen.emplace_back();
            for (const auto& sample : kind.Samples) {
                const tools::scene::SRgb expected = paletteColour(kitchen, sample[1]);
                const test::SPixel pixel = at(centre(sample[0]));
                EXPECT_TRUE(near(pixel, expected)) << kitchen << " " << sample[0] << " " << pixel;
                seen.back().push_back(expected);
            }
            // The handle is let go and the objects removed before the next level loads, since
            // drawAll() draws whatever the scene manager still holds.
            Scene = GameObjectHandle();
            Application::GetInstance()->m_GameObjects->removeAll();
        }
        // With b starting after a, each pair is met once: five levels give 10 pairs, and two
        // samples each make 20 comparisons per kind. One differing channel is enough to tell two
        // colours apart.
        for (size_t a = 0; a < seen.size(); ++a) {
            for (size_t b = a + 1; b < seen.size(); ++b) {
                for (size_t s = 0; s < 2; ++s) {
                    const auto& x = seen[a][s];
                    const auto& y = seen[b][s];
                    EXPECT_FALSE(x.R == y.R && x.G == y.G && x.B == y.B)
                        << kind.Kind << " levels " << a + 1 << " and " << b + 1 << " share "
                        << kind.Samples[s][0];
                }
            }
        }
    }
}

TEST_F(KitchenScenes, AServedDishShowsItsOwnFoodWhereTheIngredientOnceLay)
{
    // A point on top of the food near the plate's centre, in the dish's
    // frame, and the colour the dish's source gives the food there: lit by
    // the dish's own lamp, the top shows within a tenth or so of it.
    const struct
    {
        const char* Recipe;
        core::vector3df Point;
        const char* Colour;
    } dishes[] = {{"Tempura", {0.5f, 4.4f, 0.f}, "batter"},
                  {"ApplePie", {0.f, 4.2f, 0.f}, "lattice"},
                  {"Smoothie", {0.f, 13.5f, 0.f}, "froth"},
                  {"MashedPotatoes", {0.3f, 7.8f, 0.3f}, "butter"},
                  {"Omelette", {0.f, 4.2f, 1.3f}, "egg"}};
    for (const auto& d : dishes) {
        SCOPED_TRACE(d.Recipe);
        // load() and not show(), because the dish has to be hung in the kitchen and played out
        // before the frame is drawn.
        load("Kitchen_4", "C_Screenshot-camera");
        if (HasFatalFailure())
            return;
        GameObjectHandle place = Scene->getSubObject("P_Screenshot");
        ASSERT_TRUE(Loki::GetImpl(place));
        const std::string path = std::string("data/gfx/3d/Dishes/") + d.Recipe + ".bdae";
        GameObjectHandle dish =
            Application::GetInstance()->m_GameObjects->loadObject("endscene", path.c_str());
        ASSERT_TRUE(Loki::GetImpl(dish));
        // As a child of the place, the dish follows the place's position and turn.
        place->getRootNode()->addChild(dish->getRootNode());
        ASSERT_GT(dish->getAnimLength("serve"), 0);
        dish->playAnim("serve", false);
        for (int step = 0; step < 3; ++step)
            Manager->update(step == 0 ? 0.f : 1000.f, false);
        ASSERT_TRUE(dish->isAnimEnd("serve"));
        draw();

        scene::ISceneNode* served = dish->getRootNode()->getSceneNodeFromName("Dish");
        ASSERT_NE(served, nullptr);
        // A copy, because transformVect() writes its result over its argument. The transformation
        // is read after the draw, so the point matches the dish as pictured.
        core::vector3df point = d.Point;
        served->getAbsoluteTransformation().transformVect(point);
        const tools::scene::SRgb food =
            sourceColour(std::string("Dishes/") + d.Recipe + ".scene", d.Colour);
        const test::SPixel pixel = at(point);
        // 30 of 255 is a little under 12 percent per channel, room for the lamp's shading that the
        // default of 2 would refuse.
        EXPECT_TRUE(near(pixel, food, 30))
            << pixel << " wants " << int(food.R) << ", " << int(food.G) << ", " << int(food.B);

        // The dish comes off the place first, then both handles are released, and only then are
        // the objects removed, so neither one is taken down while still tied to the other. The
        // next dish starts from a freshly loaded kitchen.
        place->getRootNode()->removeChild(dish->getRootNode());
        dish = GameObjectHandle();
        Scene = GameObjectHandle();
        Application::GetInstance()->m_GameObjects->removeAll();
    }
}
