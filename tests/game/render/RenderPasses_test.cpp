/*
 * Runs whole frames through a render proxy and checks darkening, camera fades and scene captures
 * by the pixels and pass slots they leave. The fixture builds a scene with a camera and hands it
 * to RenderPasses, whose passes are shared between tests and therefore reset at the end of each.
 * The effects functions exchange the pass in slot 15 or add a fade in slot 16, and frame() then
 * clears, runs the proxy and ends the frame. Time is set by hand, so a fade can be stopped at an
 * exact moment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/os.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/ITexture.h"
#include "game/render/RT.h"
#include "game/render/RenderPasses.h"
#include "game/render/S_RenderProxy.h"
#include "tests/support/GameDrawTest.h"
#include "tests/support/TestSceneNode.h"

using namespace viz;
using video::SColor;

namespace
{

struct SQuad
{
    float X0, Y0, X1, Y1;
    SColor Color;
};

// Supplies the two nodes that the darkening can treat separately. Tests assign the fields
// directly. They are plain pointers without a reference, so the nodes must stay in the scene while
// they are in use.
class KitchenNodes : public IKitchenNodes
{
public:
    scene::ISceneNode* getSceneNode() override { return Scene; }
    scene::ISceneNode* getWorldNode() override { return World; }
    scene::ISceneNode* Scene = nullptr;
    scene::ISceneNode* World = nullptr;
};

class ScreenEffects : public test::GameDrawTest
{
protected:
    void SetUp() override
    {
        GameDrawTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a driver that may not exist.
        if (HasFatalFailure())
            return;
        Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
        // The camera stands 3 units in front of the plane z = 0, where the test quads lie, and
        // looks straight at it.
        Camera = Manager->addCameraSceneNode(nullptr, core::vector3df(0.f, 0.f, -3.f),
                                             core::vector3df(0.f, 0.f, 0.f));
        RenderPasses::initialize(Driver, Manager);
        RenderPasses::setProxy(&Proxy);
        RenderPasses::setKitchenNodes(&Kitchen);
        RenderPasses::useDefaultPass(&Proxy);
        // Start time of every test here. The fade test counts its frames from this value.
        os::Timer::setTime(10000);
    }

    void TearDown() override
    {
        // The passes were given the manager, the proxy and the kitchen nodes, so they have to let
        // go before any of these disappears. The manager in turn goes before the base class takes
        // down the driver.
        RenderPasses::reset();
        // Still null when SetUp stopped early.
        if (Manager)
            Manager->drop();
        os::Timer::reset();
        GameDrawTest::TearDown();
    }

    //! A node under the root drawing the world-space quads at z 0.
    test::TestSceneNode* addQuads(std::vector<SQuad> quads)
    {
        auto* node = new test::TestSceneNode("quads");
        node->registersFor(scene::ESNRP_SOLID);
        // The quads are captured by copy because the node draws them long after this call has
        // returned. The fixture is captured by pointer, so the node must not be rendered once the
        // test is over.
        node->OnRender = [this, quads](test::TestSceneNode*, void*) {
            // The identity transform makes the quad coordinates world coordinates, whatever the
            // previous node had set.
            Driver->setTransform(video::ETS_WORLD, core::matrix4());
            for (const SQuad& q : quads)
                drawQuad(flatMaterial(), q.X0, q.Y0, q.X1, q.Y1, q.Color);
        };
        Manager->getRootSceneNode()->addChild(node);
        // The parent holds its own reference after addChild, so the one from new is given up. The
        // returned pointer stays valid as long as the node remains in the scene.
        node->drop();
        return node;
    }

    //! The whole framebuffer, and one of its pixels counted from the top left.
    static std::vector<test::SPixel> readScreen()
    {
        std::vector<test::SPixel> pixels(static_cast<size_t>(Width * Height));
        // The pixels are written straight into the vector, four bytes each, so SPixel has to be
        // exactly red, green, blue and alpha in that order.
        platform::gl.glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static test::SPixel at(const std::vector<test::SPixel>& pixels, int x, int y)
    {
        // glReadPixels delivers the bottom row first. Point 0, 0 at the top left is therefore
        // found at the start of the last row, (Height - 1) × Width.
        return pixels[static_cast<size_t>((Height - 1 - y) * Width + x)];
    }

    //! One drawn frame: cleared to black, the proxy run, the frame ended.
    void frame()
    {
        clearScreen();
        Proxy.render();
        finishFrame();
    }

    scene::ISceneManager* Manager = nullptr;
    scene::ICameraSceneNode* Camera = nullptr;
    S_RenderProxy Proxy;
    KitchenNodes Kitchen;
};

const SColor White(255, 255, 255, 255), Red(255, 255, 0, 0), Green(255, 0, 255, 0),
    Blue(255, 0, 0, 255);

int Calls = 0;
void countCall(void* data)
{
    // The counter is raised before it is stored, so the first call writes 1 and a second one would
    // write 2. The value stored is the number of the call, not of a frame.
    ++Calls;
    *static_cast<int*>(data) = Calls;
}

} // namespace

TEST_F(ScreenEffects, DefaultPassDrawsTheWholeScene)
{
    // At 20 units across, the quad fills the view, so even the pixel near the corner must be red.
    addQuads({{-10, -10, 10, 10, Red}});
    frame();
    EXPECT_TRUE(near(readPixel(Width / 2, Height / 2), 255, 0, 0));
    EXPECT_TRUE(near(readPixel(3, 3), 255, 0, 0));
}

TEST_F(ScreenEffects, DarkeningReachesItsTargetOnTheThirtySixthFrameAndCallsBackOnce)
{
    const struct
    {
        float Start, Step, Target;
    } cases[] = {{0.f, 0.02f, 0.7f}, {0.7f, -0.02f, 0.f}};
    for (const auto& c : cases) {
        // The counter is global and would otherwise carry over from the previous case.
        Calls = 0;
        int calledOnFrame = 0;
        // The arguments are start, step and target, then the flag for the world before the flag
        // for the scene, and last the callback with its data.
        effects::darkerScene(c.Start, c.Step, c.Target, true, true, countCall, &calledOnFrame);
        EXPECT_EQ(Proxy.m_Passes[15], &RenderPasses::darker());
        int reachedOnFrame = 0;
        // Four frames more than the 36 needed, so a callback repeated after the target was reached
        // would show in Calls.
        for (int f = 1; f <= 40; ++f) {
            Proxy.render();
            // The comparison is exact, so the darkness has to land on the target itself. A sum of
            // steps that merely came close would not count.
            if (!reachedOnFrame && RenderPasses::darker().m_Darkness == c.Target)
                reachedOnFrame = f;
        }
        EXPECT_EQ(reachedOnFrame, 36) << c.Start;
        EXPECT_EQ(calledOnFrame, 1) << c.Start; // the first call, made on...
        EXPECT_EQ(Calls, 1) << c.Start;         // ...the frame it was reached, once
        EXPECT_EQ(RenderPasses::darker().m_Callback, nullptr);
    }
}

TEST_F(ScreenEffects, DarkenedPartsLieUnderTheDarkLayerTheOthersOverIt)
{
    Kitchen.Scene = addQuads({{-10, -10, 10, 10, White}});
    Kitchen.World = addQuads({{-0.5f, -0.5f, 0.5f, 0.5f, Green}});
    // The columns name the scene first, while darkerScene takes the world first. White under a
    // layer of 0.7 leaves 255 × 0.3 = 76.5, read as 77, and the green world behaves the same way
    // in its one channel. The scene covers the whole view, so when it is drawn last it hides the
    // world, as in the third row.
    const struct
    {
        bool DarkenScene, DarkenWorld;
        int Corner[3], Centre[3];
    } cases[] = {
        {true, false, {77, 77, 77}, {0, 255, 0}},
        {true, true, {77, 77, 77}, {0, 77, 0}},
        // the world, the layer, then the scene over both
        {false, true, {255, 255, 255}, {255, 255, 255}},
        // the scene always before the world
        {false, false, {255, 255, 255}, {0, 255, 0}},
    };
    for (const auto& c : cases) {
        // Start equals target, so the darkness is 0.7 from the first frame on and one frame is
        // enough.
        effects::darkerScene(0.7f, 0.02f, 0.7f, c.DarkenWorld, c.DarkenScene, nullptr, nullptr);
        frame();
        const test::SPixel corner = readPixel(3, 3), centre = readPixel(Width / 2, Height / 2);
        EXPECT_TRUE(near(corner, c.Corner[0], c.Corner[1], c.Corner[2]))
            << c.DarkenScene << c.DarkenWorld << corner;
        EXPECT_TRUE(near(centre, c.Centre[0], c.Centre[1], c.Centre[2]))
            << c.DarkenScene << c.DarkenWorld << centre;
    }

    // Darkness outside 0 to 1 is clamped before it becomes the layer's alpha.
    const struct
    {
        // Start and target both lie beyond the range, so it makes no difference whether a step is
        // taken before drawing. 1.5 counts as 1 and gives black, -0.5 counts as 0 and leaves the
        // scene white.
        float Start, Step, Target;
        int Grey;
    } clamped[] = {{1.5f, 0.1f, 2.f, 0}, {-0.5f, -0.1f, -1.f, 255}};
    for (const auto& c : clamped) {
        effects::darkerScene(c.Start, c.Step, c.Target, false, true, nullptr, nullptr);
        frame();
        EXPECT_TRUE(near(readPixel(3, 3), c.Grey, c.Grey, c.Grey)) << c.Start << readPixel(3, 3);
    }
}

TEST_F(ScreenEffects, FadeShowsTheFrozenViewFadingOutOverTheNewCamera)
{
    addQuads({{-10, -10, 10, 10, Red}});
    // This camera looks away from the quad and sees only black, so the red value of a pixel
    // directly measures how opaque the frozen picture still is.
    scene::ICameraSceneNode* away = Manager->addCameraSceneNode(
        nullptr, core::vector3df(0.f, 0.f, -3.f), core::vector3df(0.f, 0.f, -6.f));
    // The view to be frozen is that of the active camera, so the one facing the quad has to be
    // active before the fade starts.
    Manager->setActiveCamera(Camera);

    // The result is the slot the fade took, the one right after the default pass.
    EXPECT_EQ(effects::fadeToCamera(away, 1000), 16);
    EXPECT_EQ(Manager->getActiveCamera(), away);
    EXPECT_EQ(Driver->findTexture("FadeToCamera"), nullptr);
    // The fade starts at 10000 and lasts 1000, so at 10500 half is left, 255 × 0.5, or 127. At
    // 11000 the picture is fully transparent but the pass is still installed. It goes away on the
    // first frame past the end.
    const struct
    {
        u32 Time;
        int Red;
        bool Installed;
    } frames[] = {{10000, 255, true}, {10500, 127, true}, {11000, 0, true}, {11001, 0, false}};
    for (const auto& f : frames) {
        os::Timer::setTime(f.Time);
        frame();
        EXPECT_TRUE(near(readPixel(Width / 2, Height / 2), f.Red, 0, 0))
            << f.Time << readPixel(Width / 2, Height / 2);
        EXPECT_EQ((Proxy.m_UsedMask >> 16) & 1u, f.Installed ? 1u : 0u) << f.Time;
    }
    EXPECT_EQ(Proxy.m_UsedMask, 1u << 15);
    // The picture is released along with the pass.
    EXPECT_EQ(RenderPasses::fading().m_Picture, nullptr);

    // Any other effect drops a running fade.
    Manager->setActiveCamera(Camera);
    EXPECT_EQ(effects::fadeToCamera(away, 1000), 16);
    effects::darkerScene(0.f, 0.02f, 0.7f, true, true, nullptr, nullptr);
    EXPECT_EQ(Proxy.m_UsedMask, 1u << 15);
    EXPECT_EQ(Proxy.m_Passes[15], &RenderPasses::darker());
}

TEST_F(ScreenEffects, FadeWithoutDurationSwitchesAtOnce)
{
    addQuads({{-10, -10, 10, 10, Red}});
    scene::ICameraSceneNode* away = Manager->addCameraSceneNode(
        nullptr, core::vector3df(0.f, 0.f, -3.f), core::vector3df(0.f, 0.f, -6.f));
    // Zero and negative durations take no slot and answer -1, but the camera is switched all the
    // same, so the first frame already shows the empty view.
    for (s32 duration : {0, -5}) {
        Manager->setActiveCamera(Camera);
        EXPECT_EQ(effects::fadeToCamera(away, duration), -1);
        EXPECT_EQ(Manager->getActiveCamera(), away);
        EXPECT_EQ(Proxy.m_UsedMask, 1u << 15);
        EXPECT_EQ(RenderPasses::fading().m_Picture, nullptr);
        frame();
        EXPECT_TRUE(near(readPixel(Width / 2, Height / 2), 0, 0, 0));
    }
}

TEST_F(ScreenEffects, CaptureIsNoLongerListedButStaysUsable)
{
    addQuads({{-10, -10, 10, 10, Red}});
    video::ITexture* old = solidTexture("Shot", 0xFF0000FF);
    // This extra reference keeps the older texture alive after the driver drops it, so that its
    // count can still be read.
    old->grab();
    video::ITexture* shot = RT::captureScene("Shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_NE(shot, old);
    EXPECT_EQ(Driver->findTexture("Shot"), nullptr);
    EXPECT_EQ(old->getReferenceCount(), 1); // the driver let go of the older one
    old->drop();
    EXPECT_EQ(shot->getSize(), core::dimension2d<s32>(512, 512));
    // The single reference belongs to the caller, who has to drop the picture.
    EXPECT_EQ(shot->getReferenceCount(), 1);

    effects::renderOnlyTexture(shot);
    // The caller's reference is gone before the frame is drawn, so the pass must hold one of its
    // own.
    shot->drop();
    EXPECT_EQ(Proxy.m_Passes[15], &RenderPasses::onlyTexture());
    frame();
    EXPECT_TRUE(near(readPixel(Width / 2, Height / 2), 255, 0, 0));

    // A null picture is drawn as an untextured, white quad.
    effects::renderOnlyTexture(nullptr);
    frame();
    EXPECT_TRUE(near(readPixel(Width / 2, Height / 2), 255, 255, 255));
    effects::normalRender();
    EXPECT_EQ(Proxy.m_Passes[15], &RenderPasses::defaultPass());
}

TEST_F(ScreenEffects, CaptureShownInPlaceOfTheSceneMatchesTheFrozenViewInBothLandscapes)
{
    // Three coloured quadrants and an empty one, so that any turn shows.
    addQuads({{-3, 0, 0, 3, Red}, {0, 0, 3, 3, Green}, {-3, -3, 0, 0, Blue}});
    for (video::E_ORTHO_ORIENTATION o : {video::EOO_270, video::EOO_90}) {
        Driver->setOrientation3D(o);
        Driver->setOrthoOrientation(o);
        frame();
        // Reference picture of the scene drawn directly in this orientation, read before the
        // capture draws anything.
        const std::vector<test::SPixel> direct = readScreen();

        video::ITexture* shot = RT::captureScene("FinalScreen");
        // Capturing must leave both orientations as they were, or the picture would be shown
        // turned.
        EXPECT_EQ(Driver->getOrientation3D(), o);
        EXPECT_EQ(Driver->getOrthoOrientation(), o);
        effects::renderOnlyTexture(shot);
        shot->drop();
        frame();
        // Puts the scene back for the next orientation. The framebuffer still holds the frame
        // showing the picture, so it can be read afterwards.
        effects::normalRender();
        const std::vector<test::SPixel> shown = readScreen();

        size_t compared = 0, coloured = 0;
        // Starting at 10 leaves room for the neighbours 3 pixels to the left and above.
        for (int y = 10; y < Height; y += 20)
            for (int x = 10; x < Width; x += 20) {
                // Points near an edge of the direct picture may fall either side.
                const test::SPixel p = at(direct, x, y);
                bool edge = false;
                for (int d : {-3, 3})
                    edge = edge || at(direct, x + d, y) != p || at(direct, x, y + d) != p;
                if (edge)
                    continue;
                ++compared;
                // The comparison adds 1 for a point that is not black.
                coloured += p.R + p.G + p.B > 0;
                const test::SPixel q = at(shown, x, y);
                // A wider tolerance of 6, because the picture passes through a 512 × 512 texture
                // and is resampled on the way back to the screen.
                EXPECT_TRUE(near(q, p.R, p.G, p.B, 6))
                    << o << " at " << x << "," << y << ": " << q << " vs " << p;
            }
        // Guards against an empty success: two black screens would match everywhere, and so would
        // a run in which nearly all points were skipped as edges.
        EXPECT_GT(compared, 200u);
        EXPECT_GT(coloured, 100u);
    }
}
