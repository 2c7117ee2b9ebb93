/*
 * Puts the HUD arrows into the sample kitchen, renders it, and checks them by node state and by
 * the colour at the centre of the picture. The fixture loads the scene, aims the work top camera
 * and publishes the object manager through the Application singleton. A HUDArrows must be
 * constructed after that, because it picks up its objects from there. The tests are compiled when
 * COOKGAME_EXE is defined, since the sample data is found beside that executable.
 */
#include "game/menus/HUDArrows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/ViriroreDevice.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/GLFileDeviceTest.h"

using namespace viz;

namespace
{

#ifdef COOKGAME_EXE
//! The sample kitchen with its world centre on the work top, seen by the
//! work top's camera, which looks at the centre of the picture.
class HUDArrowsTest : public test::GLFileDeviceTest
{
protected:
    std::string folder() const override
    {
        // The trailing slash matters: SetUp appends "data.pak" to this string directly.
        return std::filesystem::path(COOKGAME_EXE).parent_path().string() + "/";
    }
    void SetUp() override
    {
        GLFileDeviceTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the code below would go on to use Device after a failed start.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Device->getFileSystem()->addZipFileArchive((folder() + "data.pak").c_str(),
                                                               true, false));
        Device->getVideoDriver()->setOrientation3D(video::EOO_270);
        Manager = Device->getSceneManager();
        Objects = new GameObjectManager(Manager);
        // HUDArrows reads this pointer while it is constructed; if it is null then, the slots stay
        // empty, as the second test shows.
        Application::GetInstance()->m_GameObjects = Objects;
        Loader loader;
        loader.addAsset("scene", "data/gfx/3d/Kitchen/Kitchen_1");
        loader.advance();
        GameObjectHandle scene = Objects->getScene();
        ASSERT_TRUE(Loki::GetImpl(scene));
        ASSERT_TRUE(Loki::GetImpl(Objects->setupWorldCenter("WorkTop")));
        GameObjectHandle eye = scene->getSubObject("C_WorkTop-camera");
        ASSERT_TRUE(Loki::GetImpl(eye));
        Manager->setActiveCamera(static_cast<scene::ICameraSceneNode*>(eye->getRootNode()));
    }
    //! One frame of the scene; the pixel at the centre of the picture.
    test::SPixel centre()
    {
        // Each call also advances the scene by 16, so running clips move on whenever a test reads
        // the centre pixel.
        Manager->update(16.f, false);
        video::IVideoDriver* driver = Device->getVideoDriver();
        driver->beginScene();
        driver->clearBuffers(3);
        Manager->drawAll();
        driver->endScene();
        return readPixel(Width / 2, Height / 2);
    }
    static bool near(const test::SPixel& p, int r, int g, int b)
    {
        return std::abs(p.R - r) <= 3 && std::abs(p.G - g) <= 3 && std::abs(p.B - b) <= 3;
    }
    //! The colour in some shade: the arrows are lit by the kitchen.
    static bool shadeOf(const test::SPixel& p, int r, int g, int b)
    {
        // Blue gives the scale that red and green must follow. Against 40, 80, 230 a pixel with
        // blue 115 gives k = 0.5, so red must lie within 3 of 20 and green within 3 of 40. The
        // lower bound on k rejects black, which would otherwise match any colour at k = 0. b must
        // not be zero.
        const float k = static_cast<float>(p.B) / static_cast<float>(b);
        return k > 0.3f && std::abs(p.R - r * k) <= 3 && std::abs(p.G - g * k) <= 3;
    }

    scene::ISceneManager* Manager = nullptr;
    GameObjectManager* Objects = nullptr;
};

TEST_F(HUDArrowsTest, AnArrowShowsInItsColourWhereItIsPutAndGoesWhenStopped)
{
    HUDArrows arrows;
    // Construction fills each slot but leaves the arrow hidden until showArrow.
    for (int type = 0; type < ARROW_COUNT; ++type) {
        ASSERT_TRUE(Loki::GetImpl(arrows.getArrow(type))) << type;
        EXPECT_FALSE(arrows.getArrow(type)->getRootNode()->isVisible()) << type;
    }
    // Types 11 and 12 share a name: the manager keeps the last one loaded.
    EXPECT_TRUE(Objects->getObject("Arr_1Drotate") == arrows.getArrow(ARROW_R_TO_L));

    // Taken before an arrow is shown, as the reference for the picture after stopArrow.
    const test::SPixel empty = centre();
    // The head of the arrow (its cone from 14 to 24 cm) over the work top.
    arrows.showArrow(ARROW_HOR, core::vector3df(0.f, -16.f, 0.f), true, 0.f, 0.f, 0.f);
    EXPECT_TRUE(shadeOf(centre(), 40, 80, 230)) << centre();
    // Three zero angles must give the identity rotation, with W as the last component.
    const core::quaternion& turn = arrows.getArrow(ARROW_HOR)->getRootNode()->getRotation();
    EXPECT_TRUE(turn == core::quaternion(0.f, 0.f, 0.f, 1.f));
    EXPECT_FALSE(arrows.isAnimEnd(ARROW_HOR)) << "looping";

    // Half a turn about X gives X = sin(pi/2) = 1 and W = cos(pi/2) = 0. The offset of 100 keeps
    // this arrow off the centre pixel, which has to look empty later while this one is still
    // visible.
    arrows.showArrow(ARROW_VER, core::vector3df(0.f, 100.f, 0.f), false, 3.14159265f, 0.f, 0.f);
    const core::quaternion& half = arrows.getArrow(ARROW_VER)->getRootNode()->getRotation();
    EXPECT_NEAR(half.X, 1.f, 1e-6f);
    EXPECT_NEAR(half.W, 0.f, 1e-6f);

    arrows.stopArrow(ARROW_HOR);
    EXPECT_FALSE(arrows.getArrow(ARROW_HOR)->getRootNode()->isVisible());
    const GameObjectHandle stopped = arrows.getArrow(ARROW_HOR);
    // The last tick inside a clip is start + length - 1: a clip from 100 with length 50 ends on
    // 149.
    EXPECT_GE(stopped->getAnimTimlineTick(),
              stopped->getCurrentAnimStart() + stopped->getCurrentAnimLength() - 1)
        << "resting on the clip's last pose";
    EXPECT_TRUE(near(centre(), empty.R, empty.G, empty.B)) << centre();
    EXPECT_TRUE(arrows.getArrow(ARROW_VER)->getRootNode()->isVisible()) << "others untouched";
    EXPECT_FALSE(arrows.isAnimEnd(ARROW_VER));
    // 70 updates of 16 add 1120, enough for the unlooped clip to run out.
    for (int frame = 0; frame < 70; ++frame)
        Manager->update(16.f, false);
    EXPECT_TRUE(arrows.isAnimEnd(ARROW_VER)) << "played once";

    // Types outside 0 to 12 change nothing and count as ended.
    arrows.showArrow(13, core::vector3df(), true, 0.f, 0.f, 0.f);
    arrows.stopArrow(-1);
    EXPECT_TRUE(arrows.isAnimEnd(13));
    EXPECT_TRUE(arrows.isAnimEnd(-1));
}

TEST_F(HUDArrowsTest, AnArrowThatDidNotLoadLeavesItsSlotEmpty)
{
    // Null just while the constructor runs, then restored, so the empty slots come from
    // construction and not from later calls.
    Application::GetInstance()->m_GameObjects = nullptr;
    HUDArrows none;
    Application::GetInstance()->m_GameObjects = Objects;
    EXPECT_FALSE(Loki::GetImpl(none.getArrow(ARROW_TURN)));
    // Show and stop must tolerate an empty slot, and the slot counts as ended, so code waiting for
    // the end of the animation does not wait forever.
    none.showArrow(ARROW_TURN, core::vector3df(), true, 0.f, 0.f, 0.f);
    none.stopArrow(ARROW_TURN);
    EXPECT_TRUE(none.isAnimEnd(ARROW_TURN));
}
#endif

} // namespace
