/*
 * Drives CNullDriver directly and compares its answers, log lines, pixels and reference counts
 * with fixed values. A test makes a driver with createNullDriver or derives a small class from
 * CNullDriver, often to override one virtual step and see what the base code hands to it. Drivers,
 * meshes, images and loaders are reference counted, so the expected counts tell who still holds an
 * object and who has to drop it. The engine clock, the factory instance and the working directory
 * are shared by the whole process, and the fixtures change them, so the order of set-up and
 * tear-down matters. The last fixture runs the same checks on the null and the OpenGL ES driver.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/CVizFactory.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshManipulator.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/CImage.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/IImageLoader.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/SMaterial.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Ref.h"
#include "tests/support/TestMeshBuffer.h"
#include "tests/support/TestTexture.h"

using namespace viz;
using namespace viz::video;

namespace
{

// Width and height differ on purpose in the checks below: a swapped pair would show up in the view
// port, resize and orientation results.
const core::dimension2d<s32> Screen(320, 480);

// Drops the driver when the test ends.
struct NullDriver
{
    // createNullDriver hands over one reference, which the destructor gives back. Copying this
    // holder would drop the same reference twice, so keep it as a plain local.
    NullDriver() : D(static_cast<CNullDriver*>(createNullDriver(nullptr, Screen))) {}
    ~NullDriver() { D->drop(); }
    CNullDriver* operator->() const { return D; }
    CNullDriver* D;
};

class CountingRenderer : public IMaterialRenderer
{
public:
    u32 getVertexAttributeMask() const override { return 0x15; }
};

// Milliseconds, as the statistics test treats 5000 as 5 s. The value outlives a test, so a test
// that depends on the time must set it before beginScene.
u32 FakeNow = 0;
u32 fakeRealTime()
{
    return FakeNow;
}

// Puts the engine clock on FakeNow for as long as it lives.
struct FakeClock
{
    FakeClock() { os::Timer::setRealTimeSource(fakeRealTime); }
    ~FakeClock() { os::Timer::setRealTimeSource(nullptr); }
};

} // namespace

TEST(NullDriver, AnswersItsNameLimitsAndFixedState)
{
    NullDriver driver;
    // The literal must match the driver's name to the letter, and the version line checked at the
    // end of this test is built around the same name.
    EXPECT_EQ(std::wstring(driver->getName()), L"Virirore NullDevice");
    EXPECT_EQ(driver->getDriverType(), EDT_NULL);
    EXPECT_EQ(driver->getMaximalPrimitiveCount(), 0xFFFFFFFFu);
    EXPECT_TRUE(driver->checkPrimitiveCount(0));
    EXPECT_TRUE(driver->checkPrimitiveCount(0xFFFFFFFFu));
    EXPECT_EQ(driver->getMaximalDynamicLightAmount(), 0u);
    EXPECT_EQ(driver->getColorFormat(), ECF_R5G6B5);
    EXPECT_STREQ(driver->getVendorInfo().c_str(), "Not available on this driver.");
    EXPECT_EQ(driver->getScreenSize(), Screen);
    EXPECT_EQ(driver->getCurrentRenderTargetSize(), Screen);
    // The view port starts out covering the whole screen, which is the state that lets OnResize
    // move it later.
    EXPECT_EQ(driver->getViewPort(), core::rect<s32>(0, 0, 320, 480));
    EXPECT_EQ(driver->getClearDepth(), 1.f);
    EXPECT_EQ(driver->getClearStencil(), 0);
    EXPECT_FALSE(driver->queryFeature(EVDF_MULTITEXTURE));
    EXPECT_EQ(driver->getFPS(), 60);
    EXPECT_EQ(driver->getMaxTextureSize(), core::dimension2d<s32>(0, 0));
    EXPECT_EQ(driver->getAmbientLight().a, 1.f);
    EXPECT_TRUE(driver->getTransform(ETS_PROJECTION).isIdentity());
    EXPECT_NE(driver->getMeshManipulator(), nullptr);
    EXPECT_EQ(driver->getGPUProgrammingServices(), nullptr);
    EXPECT_EQ(driver->createBinding(), nullptr);
    EXPECT_EQ(driver->getExposedVideoData().Data[0], nullptr);
    S3DVertexComponentArrays arrays;
    EXPECT_EQ(driver->getProcessBuffer(0, 1, 1, EPBT_TEMPORARY, arrays, nullptr, false), 8u);

    test::LogCapture log;
    driver->printVersion();
    EXPECT_EQ(log.count("Using renderer: Virirore NullDevice", ELL_INFORMATION), 1u);
}

// Walks the 27 built-in slots against the shared name table, then pins the first and last names as
// literals, so that a change in the table itself is noticed too. Index 27 is the first one past
// the end and answers null for both the renderer and its name.
TEST(NullDriver, HoldsTheBuiltInRenderersByName)
{
    NullDriver driver;
    ASSERT_EQ(driver->getMaterialRendererCount(), 27u);
    for (u32 i = 0; i < 27; ++i) {
        EXPECT_STREQ(driver->getMaterialRendererName(i), sBuiltInMaterialTypeNames[i]);
        ASSERT_NE(driver->getMaterialRenderer(i), nullptr);
        EXPECT_EQ(driver->getMaterialRenderer(i)->getVertexAttributeMask(), 0u);
        EXPECT_FALSE(driver->getMaterialRenderer(i)->isTransparent());
    }
    EXPECT_STREQ(driver->getMaterialRendererName(0), "solid");
    EXPECT_STREQ(driver->getMaterialRendererName(26), "2d_alpha");
    EXPECT_EQ(driver->getMaterialRenderer(27), nullptr);
    EXPECT_EQ(driver->getMaterialRendererName(27), nullptr);
}

// Follows one renderer through two registrations. Its count goes from 1 at creation to 2 when
// added, to 3 by the explicit grab, stays 3 through addAndDrop (one reference taken, one given
// back), and falls to 1 when the driver lets go of both slots.
TEST(NullDriver, AddedRenderersTakeTheNextNumberAndOnlyTheirNamesChange)
{
    NullDriver driver;
    CountingRenderer* renderer = new CountingRenderer();

    // A null renderer is refused with -1 and takes no slot, so the next valid one still gets
    // number 27.
    EXPECT_EQ(driver->addMaterialRenderer(nullptr, "none"), -1);
    EXPECT_EQ(driver->getMaterialRendererCount(), 27u);

    EXPECT_EQ(driver->addMaterialRenderer(renderer), 27);
    EXPECT_EQ(renderer->getReferenceCount(), 2);
    EXPECT_STREQ(driver->getMaterialRendererName(27), "");

    // Slot 26 is the last built-in one and keeps its name, while slot 27 is the first whose name
    // can change.
    driver->setMaterialRendererName(26, "changed");
    EXPECT_STREQ(driver->getMaterialRendererName(26), "2d_alpha");
    driver->setMaterialRendererName(27, "custom");
    EXPECT_STREQ(driver->getMaterialRendererName(27), "custom");
    // A null name is accepted and leaves an empty string, the same answer as for a renderer added
    // without a name.
    driver->setMaterialRendererName(27, nullptr);
    EXPECT_STREQ(driver->getMaterialRendererName(27), "");

    // addAndDropMaterialRenderer gives back the caller's reference, so one more is taken here to
    // keep the renderer usable for the checks that follow.
    renderer->grab();
    EXPECT_EQ(driver->addAndDropMaterialRenderer(renderer), 28);
    EXPECT_EQ(renderer->getReferenceCount(), 3);
    EXPECT_EQ(driver->getMaterialRenderer(28), renderer);

    driver->deleteMaterialRenders();
    EXPECT_EQ(driver->getMaterialRendererCount(), 0u);
    EXPECT_EQ(renderer->getReferenceCount(), 1);
    // The last reference is the test's own, from the new above.
    renderer->drop();
}

TEST(NullDriver, OptionWordKeepsOneOfTheTextureDepthOptions)
{
    NullDriver driver;
    EXPECT_TRUE(driver->getOption(EVDO_TEXTURE_ALWAYS_32BIT));
    EXPECT_TRUE(driver->getOption(EVDO_TEXTURE_MIPMAPS));
    EXPECT_FALSE(driver->getOption(EVDO_TEXTURE_ALWAYS_16BIT));
    // A query for several options is true as soon as one of them is set: the 16-bit option is off,
    // but mipmaps are on.
    EXPECT_TRUE(driver->getOption(EVDO_TEXTURE_ALWAYS_16BIT | EVDO_TEXTURE_MIPMAPS));

    // Switching on one texture depth option switches off the one that was set before. The mipmap
    // flag is not part of that group and stays on.
    driver->setOption(EVDO_TEXTURE_REDUCE_TO_16BIT, true);
    EXPECT_FALSE(driver->getOption(EVDO_TEXTURE_ALWAYS_32BIT));
    EXPECT_TRUE(driver->getOption(EVDO_TEXTURE_REDUCE_TO_16BIT));
    EXPECT_TRUE(driver->getOption(EVDO_TEXTURE_MIPMAPS));

    driver->setOption(EVDO_TEXTURE_MIPMAPS, false);
    EXPECT_FALSE(driver->getOption(EVDO_TEXTURE_MIPMAPS));
    EXPECT_TRUE(driver->getOption(EVDO_TEXTURE_REDUCE_TO_16BIT));

    // Options outside the group leave it alone.
    driver->setOption(EVDO_DYNAMIC_BATCHING | EVDO_KEEP_BATCH_ON_UNBATCHED_DRAW, true);
    EXPECT_TRUE(driver->getOption(EVDO_TEXTURE_REDUCE_TO_16BIT));
    EXPECT_TRUE(driver->getOption(EVDO_KEEP_BATCH_ON_UNBATCHED_DRAW));
}

// An index past the list yields a light with default values instead of reading outside the list.
// With two lights stored, index 2 is the first such case; once the list is emptied, index 0 is one
// as well.
TEST(NullDriver, DynamicLightsOutOfRangeAnswerTheDefaultLight)
{
    NullDriver driver;
    SLight light;
    // Radius and type are set away from the defaults (100 and point), so that a stored light and
    // the default one cannot be confused.
    light.Radius = 7.f;
    light.LightType = ELT_SPOT;
    driver->addDynamicLight(light);
    driver->addDynamicLight(light);
    ASSERT_EQ(driver->getDynamicLightCount(), 2u);
    EXPECT_EQ(driver->getDynamicLight(1).Radius, 7.f);

    const SLight& none = driver->getDynamicLight(2);
    EXPECT_EQ(none.Radius, 100.f);
    EXPECT_EQ(none.LightType, ELT_POINT);
    EXPECT_EQ(none.Direction, core::vector3d<f32>(0.f, 0.f, 1.f));

    driver->deleteAllDynamicLights();
    EXPECT_EQ(driver->getDynamicLightCount(), 0u);
    EXPECT_EQ(driver->getDynamicLight(0).Radius, 100.f);
}

// OnResize takes the new screen size in both cases but moves the view port just when it covered
// the old screen. The driver with the 320x480 view port follows to 480x320; the one with a 10x10
// view port keeps it.
TEST(NullDriver, ResizeMovesOnlyAFullScreenViewPort)
{
    NullDriver full;
    full->OnResize(core::dimension2d<s32>(480, 320));
    EXPECT_EQ(full->getViewPort(), core::rect<s32>(0, 0, 480, 320));
    EXPECT_EQ(full->getScreenSize(), core::dimension2d<s32>(480, 320));

    // The base keeps whatever view port a driver set.
    struct SmallViewPort : CNullDriver
    {
        SmallViewPort() : CNullDriver(nullptr, Screen) { ViewPort = core::rect<s32>(0, 0, 10, 10); }
    };
    // Made with new because drop deletes the object when the last reference goes; a driver on the
    // stack must not be dropped.
    SmallViewPort* small = new SmallViewPort();
    small->OnResize(core::dimension2d<s32>(480, 320));
    EXPECT_EQ(small->getViewPort(), core::rect<s32>(0, 0, 10, 10));
    EXPECT_EQ(small->getScreenSize(), core::dimension2d<s32>(480, 320));
    small->drop();
}

// Draw calls are collected during the scene and reach the counter in endScene. Two calls of 5 and
// 7 primitives give 12 for the frame. Over 5 s that is 2.4 per second, answered as 3, and one
// frame in 5 s is 0.2, answered as 1.
TEST(NullDriver, FrameStatisticsReachTheCounterAtTheEndOfTheScene)
{
    NullDriver driver;
    FakeClock clock;

    // Has to be set before beginScene and endScene, since the length of the measured window comes
    // from this clock.
    FakeNow = 5000;
    driver->beginScene();
    // Null vertices and indices are fine here because the base counts the call and its primitives
    // without reading any geometry.
    driver->drawVertexPrimitiveList(nullptr, nullptr, 0, 3, 5, EVT_STANDARD, scene::EPT_TRIANGLES,
                                    EIT_16BIT, nullptr);
    driver->drawVertexPrimitiveList(nullptr, nullptr, 0, 3, 7, EVT_STANDARD, scene::EPT_TRIANGLES,
                                    EIT_16BIT, nullptr);
    driver->endScene();
    EXPECT_EQ(driver->getDrawCallCount(), 2u);
    EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 12u);
    EXPECT_EQ(driver->getPrimitiveCountDrawn(1), 3u); // 12 over a first window of 5 s
    EXPECT_EQ(driver->getPrimitiveCountDrawn(2), 12u);
    EXPECT_EQ(driver->getFPS(), 1);

    // An empty frame 16 ms later sets the per-frame numbers back to 0, while mode 7 still answers
    // the 12 primitives of the first frame.
    FakeNow = 5016;
    driver->beginScene();
    driver->endScene();
    EXPECT_EQ(driver->getDrawCallCount(), 0u);
    EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 0u);
    EXPECT_EQ(driver->getPrimitiveCountDrawn(7), 12u);
}

// Lowers the limit through the virtual getter, which shows that checkPrimitiveCount asks the
// derived driver and not a constant. The limit itself is still allowed: 100 passes, 101 is
// refused.
TEST(NullDriver, TooManyPrimitivesAreRefusedWithAnErrorLine)
{
    struct Limited : CNullDriver
    {
        Limited() : CNullDriver(nullptr, Screen) {}
        u32 getMaximalPrimitiveCount() const override { return 100; }
    };
    Limited* driver = new Limited();
    test::LogCapture log;
    EXPECT_TRUE(driver->checkPrimitiveCount(100));
    EXPECT_FALSE(driver->checkPrimitiveCount(101));
    // The text is matched exactly as the driver spells it, and the count of 1 also shows that the
    // accepted call logged nothing of the kind.
    EXPECT_EQ(
        log.count("Could not draw triangles, too many primitives(101), maxium is 100.", ELL_ERROR),
        1u);
    driver->drop();
}

// The key colour is read from the pixel at the given position, and alpha takes no part in the
// comparison. So 0x00FF00FF and 0x80FF00FF both become 0, while other pixels keep their colour and
// turn opaque: 0x00123456 becomes 0xFF123456.
TEST(NullDriver, ColorKeyByPositionClearsEveryPixelOfThatColour)
{
    NullDriver driver;
    test::TestTexture* texture = new test::TestTexture("t", ECF_A8R8G8B8, {3, 2});
    texture->setPixel(0, 0, 0x00FF00FF); // the key, transparent
    texture->setPixel(1, 0, 0x80FF00FF); // the key's colour with other alpha
    texture->setPixel(2, 0, 0x00123456);
    texture->setPixel(0, 1, 0x7F00FF00);

    driver->makeColorKeyTexture(texture, core::position2d<s32>(0, 0));
    EXPECT_EQ(texture->pixel(0, 0), 0u);
    EXPECT_EQ(texture->pixel(1, 0), 0u);
    EXPECT_EQ(texture->pixel(2, 0), 0xFF123456u);
    EXPECT_EQ(texture->pixel(0, 1), 0xFF00FF00u);
    // This pixel was not set above; black is a colour like any other here and becomes opaque.
    EXPECT_EQ(texture->pixel(1, 1), 0xFF000000u);
    // One unlock for the whole pass: a texture left locked, or unlocked twice, would fail here.
    EXPECT_EQ(texture->Unlocks, 1);
    texture->drop();
}

// The 32-bit key has to be brought to the texture's format before comparing. Full red and blue
// give 0x7C1F in the five-bit channels, which matches the first pixel although its alpha bit is
// off. The other pixel, 0x0001, gets the alpha bit and becomes 0x8001.
TEST(NullDriver, ColorKeyByColourConvertsTheKeyToSixteenBits)
{
    NullDriver driver;
    test::TestTexture* texture = new test::TestTexture("t", ECF_A1R5G5B5, {2, 1});
    texture->setPixel(0, 0, 0x7C1F); // red and blue full, alpha off
    texture->setPixel(1, 0, 0x0001);

    driver->makeColorKeyTexture(texture, SColor(255, 0xFF, 0x00, 0xFF));
    EXPECT_EQ(texture->pixel(0, 0), 0u);
    EXPECT_EQ(texture->pixel(1, 0), 0x8001u);
    texture->drop();
}

// Walks the refusals in the order they are met: wrong format, failed lock, key position outside
// the picture, null texture. Each of the first three leaves an error line, and the texture must be
// left as it was.
TEST(NullDriver, ColorKeyAndNormalMapRefuseWhatTheyCannotChange)
{
    NullDriver driver;
    test::LogCapture log;

    test::TestTexture* rgb = new test::TestTexture("rgb", ECF_R8G8B8, {2, 2});
    driver->makeColorKeyTexture(rgb, SColor(0));
    driver->makeNormalMapTexture(rgb, 1.f);
    EXPECT_EQ(log.count("Error: Unsupported texture color format for making color key channel.",
                        ELL_ERROR),
              1u);
    EXPECT_EQ(
        log.count("Error: Unsupported texture color format for making normal map.", ELL_ERROR), 1u);
    // The format is checked before locking, so a refused texture is not locked at all.
    EXPECT_EQ(rgb->Locks, 0);
    rgb->drop();

    test::TestTexture* locked = new test::TestTexture("locked", ECF_A8R8G8B8, {2, 2});
    locked->LockFails = true;
    driver->makeColorKeyTexture(locked, SColor(0));
    driver->makeNormalMapTexture(locked, 1.f);
    EXPECT_EQ(log.count("Could not lock texture for making color key channel.", ELL_ERROR), 1u);
    EXPECT_EQ(log.count("Could not lock texture for making normal map.", ELL_ERROR), 1u);
    locked->drop();

    // A key position outside the texture would read past its pixels.
    test::TestTexture* small = new test::TestTexture("small", ECF_A8R8G8B8, {2, 2});
    small->fill(0x11223344);
    // The two sides just past the edge of a 2x2 texture, the two just before it, and one far away.
    // Five positions must give exactly five error lines.
    const core::position2d<s32> outside[] = {{2, 0}, {0, 2}, {-1, 0}, {0, -1}, {100, 100}};
    for (const core::position2d<s32>& pos : outside)
        driver->makeColorKeyTexture(small, pos);
    EXPECT_EQ(log.count("Error: Color key position is outside the texture.", ELL_ERROR), 5u);
    EXPECT_EQ(small->Locks, 0);
    EXPECT_EQ(small->pixel(1, 1), 0x11223344u);
    small->drop();

    // Nothing is compared for a null texture; the two calls pass by returning.
    driver->makeColorKeyTexture(nullptr, SColor(0));
    driver->makeNormalMapTexture(nullptr, 1.f);
}

// Without a slope the result is the same for each pixel. In 0x407F7F00 the alpha byte keeps the
// height 0x40, and red and green hold 0x7F, the middle of their range, meaning no tilt along x or
// y.
TEST(NullDriver, NormalMapOfAFlatTexturePointsEveryNormalTheSameWay)
{
    NullDriver driver;
    test::TestTexture* argb = new test::TestTexture("argb", ECF_A8R8G8B8, {4, 2});
    argb->fill(0xFF404040); // height 0x40 everywhere
    driver->makeNormalMapTexture(argb, 2.f);
    for (u32 y = 0; y < 2; ++y)
        for (u32 x = 0; x < 4; ++x)
            EXPECT_EQ(argb->pixel(x, y), 0x407F7F00u) << x << "," << y;
    EXPECT_EQ(argb->MipMapRegenerations, 1);
    argb->drop();

    test::TestTexture* rgb16 = new test::TestTexture("16", ECF_A1R5G5B5, {2, 2});
    rgb16->fill(0x4210);
    driver->makeNormalMapTexture(rgb16, 1.f);
    // The same flat normal in five-bit channels: 0x7F without its low three bits is 0x78, which
    // becomes 15 in red and in green. With the alpha bit the whole value is 0xBDE0.
    EXPECT_EQ(rgb16->pixel(1, 1), 0x8000u | (0x78u << 7) | (0x78u << 2));
    rgb16->drop();
}

TEST(NullDriver, NormalMapFollowsTheHeightSlopeAndWrapsAtTheEdges)
{
    NullDriver driver;
    // Heights 0, 0, 255 in one row: the left pixel's left neighbour is the
    // high one, the middle pixel's right neighbour too.
    test::TestTexture* texture = new test::TestTexture("slope", ECF_A8R8G8B8, {3, 1});
    texture->setPixel(2, 0, 0x00FF0000);
    driver->makeNormalMapTexture(texture, 1.f);
    // The high neighbour is on the left, reached by wrapping round from column 0 to column 2, so
    // red drops below the middle: 0x6A against 0x7F. Green stays at 0x7F because in a single row
    // the neighbours above and below are the pixel itself.
    EXPECT_EQ(texture->pixel(0, 0), 0x006A7F01u);
    // Here the high neighbour is on the right, so red rises above the middle, to 0x94.
    EXPECT_EQ(texture->pixel(1, 0), 0x00947F01u);
    // The high pixel has height 0 on both sides, the right one by wrapping to column 0. It
    // therefore gets the flat normal, with its own height 0xFF in alpha.
    EXPECT_EQ(texture->pixel(2, 0), 0xFF7F7F00u);
    texture->drop();
}

namespace
{

// An image loader that records each question it is asked, with the file
// position at that moment.
class ScriptedLoader : public IImageLoader
{
public:
    // Calls is kept by reference, so the vector has to be alive whenever a driver asks the loader
    // something. The destructor does not touch it, which is why a driver may release its loaders
    // after the vector has gone.
    ScriptedLoader(const char* name, bool byName, bool byContent, bool loads,
                   std::vector<std::string>& calls)
        : Name(name), ByName(byName), ByContent(byContent), Loads(loads), Calls(calls)
    {}

    bool isALoadableFileExtension(const c8*) override
    {
        Calls.push_back(Name + ":name");
        return ByName;
    }
    bool isALoadableFileFormat(io::IReadFile* file) override
    {
        Calls.push_back(Name + ":content@" + std::to_string(file->getPos()));
        return ByContent;
    }
    // The returned image carries one reference for the caller; null stands for a file that could
    // not be read.
    IImage* loadImage(io::IReadFile* file) override
    {
        Calls.push_back(Name + ":load@" + std::to_string(file->getPos()));
        return Loads ? new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(1, 1)) : nullptr;
    }

private:
    std::string Name;
    bool ByName, ByContent, Loads;
    std::vector<std::string>& Calls;
};

// Copies the bytes into a new array and hands it to the file, which frees it because of the final
// true. No terminating zero is added, so a reader that wants a C string has to supply its own.
io::IReadFile* memoryFile(const char* name, const std::string& bytes)
{
    c8* data = new c8[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    return io::createMemoryReadFile(data, static_cast<s32>(bytes.size()), name, true);
}

// Picks out one loader's entries in their order, by prefix. This keeps the checks free of how the
// questions to different loaders interleave. Names must not begin with one another, or their
// entries would mix.
std::vector<std::string> calledBy(const std::vector<std::string>& calls, const std::string& who)
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.compare(0, who.size(), who) == 0)
            out.push_back(call);
    return out;
}

} // namespace

// Loader A claims the file name but fails to load, so the driver goes on to ask by content, where
// B accepts. B is asked for its name, then for the content, then to load. The positions in the
// records are 0 although the file was left at 7, so the driver rewinds before it asks or loads.
TEST(NullDriver, ImageLoadsByContentWhenTheLoaderOfItsNameFails)
{
    NullDriver driver;
    std::vector<std::string> calls;
    ScriptedLoader* byName = new ScriptedLoader("A", true, false, false, calls);
    ScriptedLoader* byContent = new ScriptedLoader("B", false, true, true, calls);
    driver->addExternalImageLoader(byName);
    driver->addExternalImageLoader(byContent);
    driver->addExternalImageLoader(nullptr);
    // The second reference is the driver's. The test gives its own back at the end, and the driver
    // releases the rest when it goes.
    EXPECT_EQ(byName->getReferenceCount(), 2);

    io::IReadFile* file = memoryFile("picture.fake", std::string(40, 'x'));
    file->seek(7);
    IImage* image = driver->createImageFromFile(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(calledBy(calls, "A"),
              (std::vector<std::string>{"A:name", "A:load@0", "A:content@0"}));
    EXPECT_EQ(calledBy(calls, "B"),
              (std::vector<std::string>{"B:name", "B:content@0", "B:load@0"}));
    image->drop();
    file->drop();

    // The cast picks the overload that takes a file, as a bare nullptr would fit the file name
    // overload too.
    EXPECT_EQ(driver->createImageFromFile(static_cast<io::IReadFile*>(nullptr)), nullptr);
    byName->drop();
    byContent->drop();
}

// A failed open gives one warning that carries the message in Text and the file name in Hint. A
// null name and a null image are refused by their return values.
TEST(NullDriver, ImageFileThatCannotBeOpenedIsReported)
{
    NullDriver driver; // no file system: nothing opens
    test::LogCapture log;
    EXPECT_EQ(driver->createImageFromFile("missing.png"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].Text, "Could not open file of image");
    EXPECT_EQ(log.lines()[0].Hint, "missing.png");
    EXPECT_EQ(log.lines()[0].Level, ELL_WARNING);
    EXPECT_EQ(driver->createImageFromFile(static_cast<const c8*>(nullptr)), nullptr);
    EXPECT_FALSE(driver->writeImageToFile(nullptr, "x.bmp"));
}

// Covers four ways of creating an image: empty, converted from another, cut out of another, and
// laid over existing pixels. Each hands one reference to the caller, so the loop at the end drops
// each once.
TEST(NullDriver, CreatedImagesBelongToTheCaller)
{
    NullDriver driver;
    IImage* image = driver->createImage(ECF_A8R8G8B8, core::dimension2d<s32>(4, 2));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(4, 2));
    EXPECT_EQ(image->getReferenceCount(), 1);

    IImage* converted = driver->createImage(ECF_R5G6B5, image);
    EXPECT_EQ(converted->getColorFormat(), ECF_R5G6B5);
    IImage* part =
        driver->createImage(image, core::position2d<s32>(1, 0), core::dimension2d<s32>(2, 2));
    EXPECT_EQ(part->getDimension(), core::dimension2d<s32>(2, 2));

    u32 pixels[2] = {0xFF000001, 0xFF000002};
    // The two flags make the image use the array in place and leave it alone on release. That is
    // needed because the array lives on the stack, and it must stay alive as long as the image.
    IImage* wrapped = driver->createImageFromData(ECF_A8R8G8B8, core::dimension2d<s32>(2, 1),
                                                  pixels, true, false);
    EXPECT_EQ(wrapped->lock(), pixels);

    for (IImage* i : {image, converted, part, wrapped})
        i->drop();
}

// Each refusal answers -1 rather than a usable material number. The file forms fail earlier, when
// a program file cannot be opened, and then name that file in the hint.
TEST(NullDriver, ShaderMaterialsAreRefusedWithTheirLines)
{
    NullDriver driver;
    test::LogCapture log;
    EXPECT_EQ(driver->addShaderMaterial("v", "p", nullptr, EMT_SOLID, 0), -1);
    EXPECT_EQ(
        driver->addHighLevelShaderMaterial("v", "main", 0, "p", "main", 0, nullptr, EMT_SOLID, 0),
        -1);
    EXPECT_EQ(
        log.count("Shader materials not implemented yet in this driver, sorry.", ELL_INFORMATION),
        1u);
    EXPECT_EQ(log.count("High level shader materials not available (yet) in this driver, sorry",
                        ELL_INFORMATION),
              1u);

    log.clear();
    EXPECT_EQ(driver->addShaderMaterialFromFiles("a.vsh", "a.psh", nullptr, EMT_SOLID, 0), -1);
    EXPECT_EQ(driver->addHighLevelShaderMaterialFromFiles(nullptr, "main", 0, "b.psh", "main", 0,
                                                          nullptr, EMT_SOLID, 0),
              -1);
    // Two lines for two calls: the first call stops at the vertex file without going on to a.psh,
    // and the second treats its null vertex name as no vertex program and fails at the pixel file.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].Text, "Could not open vertex shader program file");
    EXPECT_EQ(log.lines()[0].Hint, "a.vsh");
    EXPECT_EQ(log.lines()[1].Text, "Could not open pixel shader program file");
    EXPECT_EQ(log.lines()[1].Hint, "b.psh");
    EXPECT_EQ(log.lines()[1].Level, ELL_WARNING);
}

// The override records the texts it receives and returns userData, so the 42 coming back shows
// that the file form passes on both the argument and the result. A null file arrives as a null
// pointer, not as an empty text.
TEST(NullDriver, ShaderProgramFilesReachTheDriverAsTexts)
{
    struct Recording : CNullDriver
    {
        Recording() : CNullDriver(nullptr, Screen) {}
        s32 addShaderMaterial(const c8* vs, const c8* ps, IShaderConstantSetCallBack*,
                              E_MATERIAL_TYPE, s32 userData) override
        {
            Vertex = vs ? vs : "(null)";
            Pixel = ps ? ps : "(null)";
            return userData;
        }
        std::string Vertex, Pixel;
    };
    Recording* driver = new Recording();
    io::IReadFile* vs = memoryFile("v", "void main() {}");
    EXPECT_EQ(driver->addShaderMaterialFromFiles(vs, nullptr, nullptr, EMT_SOLID, 42), 42);
    // Holds only if the driver ends the text with a zero itself, as the memory file has none.
    EXPECT_EQ(driver->Vertex, "void main() {}");
    EXPECT_EQ(driver->Pixel, "(null)");
    vs->drop();
    driver->drop();
}

TEST(NullDriver, RenderTargetTexturesAreDeprecatedAndMissingInTheBase)
{
    NullDriver driver;
    test::LogCapture log;
    EXPECT_EQ(driver->createRenderTargetTexture(core::dimension2d<s32>(64, 64), "rt"), nullptr);
    EXPECT_EQ(
        log.count("createRenderTargetTexture is deprecated, use addRenderTargetTexture istead",
                  ELL_INFORMATION),
        1u);
}

// Names are lowered when a texture is added and when one is looked up, so "TEX/b.PNG" finds
// "Tex/B.png". Indices follow the order of the names.
TEST(NullDriver, TexturesAreKeptByLowerCaseNameInNameOrder)
{
    NullDriver driver;
    test::TestTexture* b = new test::TestTexture("Tex/B.png");
    test::TestTexture* a = new test::TestTexture("tex/a.png");
    test::TestTexture* c = new test::TestTexture("tex/c.png");
    // Added as b, a, c, so the order a, b, c seen below cannot be the order of adding.
    for (test::TestTexture* t : {b, a, c})
        driver->addTexture(t);
    driver->addTexture(static_cast<ITexture*>(nullptr));
    EXPECT_EQ(b->getReferenceCount(), 2);

    ASSERT_EQ(driver->getTextureCount(), 3u);
    EXPECT_EQ(driver->getTextureByIndex(0), a);
    EXPECT_EQ(driver->getTextureByIndex(1), b);
    EXPECT_EQ(driver->getTextureByIndex(2), c);
    EXPECT_EQ(driver->getTextureByIndex(3), nullptr);
    EXPECT_EQ(driver->findTexture("TEX/b.PNG"), b);
    EXPECT_EQ(driver->findTexture("tex/d.png"), nullptr);

    // A new name is kept as given, so a capital in it is never found.
    driver->renameTexture(c, "Tex/0.png");
    // A capital T sorts before the small t of the other names, which puts the renamed texture
    // first. The lookup lowers what it is asked for, so it searches for "tex/0.png" and misses.
    EXPECT_EQ(driver->getTextureByIndex(0), c);
    EXPECT_EQ(driver->findTexture("Tex/0.png"), nullptr);

    driver->removeTexture(b);
    // Leaving the cache releases the cache's reference and no other; the texture lives on through
    // the test's own.
    EXPECT_EQ(b->getReferenceCount(), 1);
    EXPECT_EQ(driver->getTextureCount(), 2u);
    driver->removeAllTextures();
    EXPECT_EQ(driver->getTextureCount(), 0u);
    EXPECT_EQ(a->getReferenceCount(), 1);
    for (test::TestTexture* t : {a, b, c})
        t->drop();
}

// Goes through the ways to ask for a texture that the base cannot fulfil: a missing file, a native
// texture file and an empty texture by size. Each answers null, and the cache must stay empty.
TEST(NullDriver, TexturesTheBaseCannotMakeAreReported)
{
    NullDriver driver;
    test::LogCapture log;

    EXPECT_EQ(driver->getTexture("Missing.png"), nullptr);
    EXPECT_EQ(log.count("Could not open file of texture", ELL_WARNING), 1u);
    EXPECT_EQ(log.lines().back().Hint, "Missing.png");

    // A "BTEX" file goes to the native path, which the base lacks.
    io::IReadFile* btex = memoryFile("a.btex", "BTEXsomething");
    EXPECT_EQ(driver->getTexture(btex), nullptr);
    EXPECT_EQ(log.count("Could not load texture", ELL_WARNING), 1u);
    EXPECT_EQ(log.lines().back().Hint, "a.btex");
    btex->drop();

    EXPECT_EQ(driver->addTexture(core::dimension2d<s32>(2, 2), nullptr), nullptr);
    EXPECT_EQ(driver->addTexture(core::dimension2d<s32>(2, 2), "made"), nullptr);
    EXPECT_EQ(driver->getTextureCount(), 0u);
}

// With an override that can make textures, the file form loads, names and caches the result.
// Asking again with the same file finds it under its lowered name, which is why Made stays at 1.
TEST(NullDriver, LoadedTexturesJoinTheCacheOnce)
{
    struct Making : CNullDriver
    {
        Making() : CNullDriver(nullptr, Screen) {}
        ITexture* createDeviceDependentTexture(IImage* image, const c8* name) override
        {
            ++Made;
            return new test::TestTexture(name);
        }
        int Made = 0;
    };
    Making* driver = new Making();
    std::vector<std::string> calls;
    ScriptedLoader* loader = new ScriptedLoader("L", true, true, true, calls);
    driver->addExternalImageLoader(loader);
    loader->drop();
    test::LogCapture log;

    io::IReadFile* file = memoryFile("Pics/One.fake", std::string(30, 'p'));
    ITexture* texture = driver->getTexture(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->getName().c_str(), "pics/one.fake");
    // The driver gave up its creation reference once the cache had taken one, so a caller of
    // getTexture must not drop what it gets.
    EXPECT_EQ(texture->getReferenceCount(), 1); // the cache's
    EXPECT_EQ(log.count("Loaded texture", ELL_INFORMATION), 1u);
    EXPECT_EQ(driver->getTexture(file), texture);
    EXPECT_EQ(driver->Made, 1);
    file->drop();

    // A texture made by size and name goes through the same override and joins the cache as the
    // second entry.
    EXPECT_NE(driver->addTexture(core::dimension2d<s32>(2, 2), "Made"), nullptr);
    EXPECT_EQ(driver->getTextureCount(), 2u);
    driver->drop();
}

namespace
{

// A quad of two triangles whose vertices ask for the hint.
test::TestMeshBuffer* hintedQuad(scene::E_HARDWARE_MAPPING hint)
{
    test::TestMeshBuffer* mb = test::TestMeshBuffer::quad(0, 0, 1, 1, 0, SColor());
    mb->VertexHint = hint;
    return mb;
}

// A driver base that keeps a link for every buffer asking for one.
struct LinkingDriver : CNullDriver
{
    LinkingDriver() : CNullDriver(nullptr, Screen) {}
    // The link takes a reference to the mesh buffer, and the map entry hands the link to the base,
    // which deletes it when the link expires or the driver goes.
    SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb) override
    {
        SHWBufferLink* link = new SHWBufferLink(mb);
        HWBufferMap[mb] = link;
        return link;
    }
    void drawHardwareBuffer(SHWBufferLink* link) override
    {
        ++HardwareDraws;
        // Marks the link as just used. The base counts idle frames from here, so without this line
        // a buffer drawn all the time would still expire.
        link->LastUsed = 0;
    }
    int HardwareDraws = 0;
};

} // namespace

// The plain driver has no link for the buffer and draws it as ordinary geometry: one call with the
// quad's two triangles, while the null buffer adds nothing. The linking driver sends the same
// buffer to drawHardwareBuffer instead.
TEST(NullDriver, MeshBuffersDrawFromClientMemoryUnlessALinkExists)
{
    NullDriver driver;
    FakeClock clock;
    test::TestMeshBuffer* mb = hintedQuad(scene::EHM_STATIC);
    driver->beginScene();
    driver->drawMeshBuffer(mb);
    driver->drawMeshBuffer(nullptr);
    driver->endScene();
    EXPECT_EQ(driver->getDrawCallCount(), 1u);
    EXPECT_EQ(driver->getPrimitiveCountDrawn(), 2u);

    LinkingDriver* linking = new LinkingDriver();
    linking->drawMeshBuffer(mb);
    EXPECT_EQ(linking->HardwareDraws, 1);
    EXPECT_EQ(mb->getReferenceCount(), 2);
    linking->drop();
    // Dropping the driver releases its links, and with them the extra reference to the mesh
    // buffer.
    EXPECT_EQ(mb->getReferenceCount(), 1);
    mb->drop();
}

// A buffer with the never hint gets no link at all. The other one gets its link on the first draw,
// and the link survives exactly 20000 updates without a draw; update 20001 releases it.
TEST(NullDriver, IdleHardwareLinksGoAfterTwentyThousandFrames)
{
    LinkingDriver* driver = new LinkingDriver();
    test::TestMeshBuffer* kept = hintedQuad(scene::EHM_DYNAMIC);
    test::TestMeshBuffer* never = hintedQuad(scene::EHM_NEVER);
    driver->drawMeshBuffer(kept);
    driver->drawMeshBuffer(never);
    EXPECT_EQ(driver->getBufferLink(never), nullptr);
    ASSERT_NE(driver->getBufferLink(kept), nullptr);

    for (u32 i = 0; i < 20000; ++i)
        driver->updateAllHardwareBuffers();
    EXPECT_EQ(kept->getReferenceCount(), 2);
    driver->updateAllHardwareBuffers();
    EXPECT_EQ(kept->getReferenceCount(), 1);

    // Drawing again makes a new link after the old one expired, which gives
    // removeAllHardwareBuffers something to release.
    driver->drawMeshBuffer(kept);
    driver->removeAllHardwareBuffers();
    EXPECT_EQ(kept->getReferenceCount(), 1);
    driver->drop();
    kept->drop();
    never->drop();
}

// On the 320x480 screen the picture point (100, 50) lands at (480-50, 100) for 90 degrees,
// (320-100, 480-50) for 180 and (50, 320-100) for 270. Both conversions change their arguments in
// place, and the second must undo the first.
TEST(NullDriver, OrientationMapsPointsBetweenScreenAndPicture)
{
    struct Oriented : CNullDriver
    {
        Oriented() : CNullDriver(nullptr, Screen) {}
        E_ORTHO_ORIENTATION getOrientation3D() const override { return Orientation; }
        E_ORTHO_ORIENTATION Orientation = EOO_0;
    };
    struct Case
    {
        E_ORTHO_ORIENTATION orientation;
        s32 x, y;   // a point of the picture
        s32 sx, sy; // where it is on the screen
    };
    const Case cases[] = {{EOO_0, 100, 50, 100, 50},
                          {EOO_90, 100, 50, 430, 100},
                          {EOO_180, 100, 50, 220, 430},
                          {EOO_270, 100, 50, 50, 220}};
    Oriented* driver = new Oriented();
    for (const Case& c : cases) {
        driver->Orientation = c.orientation;
        s32 x = c.x, y = c.y;
        driver->Orientation3D_Internal2ScreenPos(x, y);
        EXPECT_EQ(x, c.sx) << c.orientation;
        EXPECT_EQ(y, c.sy) << c.orientation;
        driver->Orientation3D_ScreenPos2Internal(x, y);
        EXPECT_EQ(x, c.x) << c.orientation;
        EXPECT_EQ(y, c.y) << c.orientation;
    }
    driver->drop();

    // The quarter turn 3 of a view matrix maps eye point (1, 2) to (2, -1).
    NullDriver base;
    f32 view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    base->Orientation3DViewTransform(view, EOO_270);
    // Elements 0 and 4 weigh x and y for the new x, elements 1 and 5 for the new y. The turn
    // leaves 0 and 1 in the first pair and -1 and 0 in the second.
    EXPECT_EQ(view[0] * 1 + view[4] * 2, 2.f);
    EXPECT_EQ(view[1] * 1 + view[5] * 2, -1.f);

    f32 projection[16] = {1.5f, 0, 0, 0, 0, 2.f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    base->Orientation3DProjectionTransform(projection, EOO_90);
    // The old vertical scale 2 becomes the horizontal one, and the new vertical scale is 2 * 2 /
    // 1.5, about 2.67. The ratio between the two scales stays 1.33 as before the turn.
    EXPECT_NEAR(projection[0], 2.f, 1e-5f);
    EXPECT_NEAR(projection[5], 2.f * 2.f / 1.5f, 1e-5f);
}

namespace
{

// A null driver over the engine file system, working in a fresh directory.
class NullDriverFiles : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Relative names such as "out.bmp" depend on this directory, which belongs to the whole
        // process, so tests running in parallel threads would disturb one another.
        ASSERT_EQ(chdir(Dir.c_str()), 0);
        Fs = new io::CFileSystem();
    }

    void TearDown() override
    {
        // Releases the fixture's own reference; a test has to drop its driver itself, since the
        // driver holds another one.
        Fs->drop();
        TempDirTest::TearDown();
    }

    io::CFileSystem* Fs = nullptr;
};

// A driver base whose textures are plain memory textures.
struct MakingDriver : CNullDriver
{
    explicit MakingDriver(io::IFileSystem* fs) : CNullDriver(fs, Screen) {}
    // Takes over the format and size of the decoded image but not its pixels, which is enough for
    // tests that look at names and counts.
    ITexture* createDeviceDependentTexture(IImage* image, const c8* name) override
    {
        ++Made;
        return new test::TestTexture(name, image->getColorFormat(), image->getDimension());
    }
    int Made = 0;
};

} // namespace

// Writes a picture and reads it back, and goes through the ways writing can fail: an extension
// without a writer, a writer that refuses, and a directory that does not exist. The driver holds
// the file system while it lives, hence the count of 2 and then 1.
TEST_F(NullDriverFiles, ImagesWriteAndReadBackThroughTheFileSystem)
{
    CNullDriver* driver = static_cast<CNullDriver*>(createNullDriver(Fs, Screen));
    EXPECT_EQ(Fs->getReferenceCount(), 2);

    IImage* image = driver->createImage(ECF_A8R8G8B8, core::dimension2d<s32>(2, 2));
    image->fill(SColor(255, 10, 20, 30));
    // One corner differs from the rest, so a picture that came back mirrored or upside down would
    // fail, and the unequal channels would reveal swapped red and blue.
    image->setPixel(1, 1, SColor(255, 200, 100, 50));

    EXPECT_TRUE(driver->writeImageToFile(image, "out.bmp"));
    EXPECT_FALSE(driver->writeImageToFile(image, "out.xyz")); // no writer
    EXPECT_FALSE(driver->writeImageToFile(image, "out.psd")); // its writer refuses
    EXPECT_FALSE(driver->writeImageToFile(image, "missing/out.bmp"));

    IImage* back = driver->createImageFromFile("out.bmp");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDimension(), core::dimension2d<s32>(2, 2));
    EXPECT_EQ(back->getPixel(0, 0), SColor(255, 10, 20, 30));
    EXPECT_EQ(back->getPixel(1, 1), SColor(255, 200, 100, 50));
    back->drop();
    image->drop();

    driver->drop();
    EXPECT_EQ(Fs->getReferenceCount(), 1);
}

// The cache key is the full path in lower case, so three spellings of one file share one texture.
// With full paths switched off, the key is "wood.bmp" alone, which the cache does not know yet,
// and a second texture is made.
TEST_F(NullDriverFiles, TexturesByNameLoadOnceWhateverTheirCase)
{
    test::writeFile("Wood.bmp", test::makeBmp24(1, 1, {1, 2, 3}));
    MakingDriver* driver = new MakingDriver(Fs);

    ITexture* texture = driver->getTexture(path("Wood.bmp").c_str());
    ASSERT_NE(texture, nullptr);
    std::string lowered = path("wood.bmp");
    // The whole path is lowered, since the temporary directory may contain capitals. The cast
    // matters because tolower is undefined for negative char values.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(texture->getName().c_str(), lowered);

    // The cache is asked first, so a name the disk lacks still finds it.
    EXPECT_EQ(driver->getTexture(path("WOOD.BMP").c_str()), texture);
    EXPECT_EQ(driver->getTexture(core::string<c8>("Wood.bmp")), texture); // made absolute
    EXPECT_EQ(driver->Made, 1);

    // Without full paths the name is used as given.
    driver->setTextureFullPathMode(false);
    ITexture* relative = driver->getTexture("Wood.bmp");
    ASSERT_NE(relative, nullptr);
    EXPECT_STREQ(relative->getName().c_str(), "wood.bmp");
    EXPECT_EQ(driver->Made, 2);
    driver->drop();
}

// The image itself loads, which is logged, but the base cannot turn it into a texture. That is an
// error line here, where the native file above gave a warning.
TEST_F(NullDriverFiles, TextureFilesTheBaseCannotTurnIntoTexturesAreReported)
{
    test::writeFile("wood.bmp", test::makeBmp24(1, 1, {1, 2, 3}));
    CNullDriver* driver = static_cast<CNullDriver*>(createNullDriver(Fs, Screen));
    test::LogCapture log;

    EXPECT_EQ(driver->getTexture(path("wood.bmp").c_str()), nullptr);
    EXPECT_EQ(log.count("Loaded texture", ELL_INFORMATION), 1u);
    ASSERT_EQ(log.count("Could not load texture", ELL_ERROR), 1u);
    EXPECT_EQ(log.lines().back().Hint, path("wood.bmp"));
    EXPECT_EQ(driver->getTextureCount(), 0u);
    driver->drop();
}

namespace
{

// A driver base that records the 2-D images and lines the base forms draw.
struct Recording2DDriver : CNullDriver
{
    Recording2DDriver() : CNullDriver(nullptr, Screen) {}
    // Overriding one overload hides the others of that name, so the using declaration below is
    // needed for calls that take rectangle lists or just a position.
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                     SColor color, bool useAlpha) override
    {
        Images.push_back({destPos, sourceRect});
    }
    void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                    SColor color) override
    {
        Lines.push_back({start, end});
    }
    using CNullDriver::draw2DImage;

    struct SImage
    {
        core::position2d<s32> Pos;
        core::rect<s32> Source;
    };
    std::vector<SImage> Images;
    std::vector<std::pair<core::position2d<s32>, core::position2d<s32>>> Lines;
};

} // namespace

// Cutting a 100x100 rectangle moves the texture edges in proportion: a left edge at 50 gives 0.5,
// a bottom at 25 gives 0.25. A clip that merely touches the corner at 100 still counts as visible
// with an empty result, while one starting at 101 is refused and leaves both rectangles untouched.
TEST(NullDriver, ClippingMovesTheTextureRectangleAndCornerColours)
{
    struct Case
    {
        core::rect<s32> Clip;
        bool Visible;
        core::rect<s32> Dest;
        core::rect<f32> Texture;
    };
    const std::vector<Case> cases = {
        {{50, 0, 200, 100}, true, {50, 0, 100, 100}, {0.5f, 0, 1, 1}},
        {{0, 0, 50, 25}, true, {0, 0, 50, 25}, {0, 0, 0.5f, 0.25f}},
        {{100, 100, 200, 200}, true, {100, 100, 100, 100}, {1, 1, 1, 1}},
        {{101, 0, 200, 100}, false, {0, 0, 100, 100}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        core::rect<s32> dest(0, 0, 100, 100);
        core::rect<f32> texture(0, 0, 1, 1);
        EXPECT_EQ(CNullDriver::clip(dest, texture, c.Clip, nullptr), c.Visible);
        EXPECT_EQ(dest, c.Dest);
        EXPECT_EQ(texture, c.Texture);
    }

    // Red on the left, blue on the right: the new right corners lie halfway.
    const SColor red(255, 255, 0, 0), blue(255, 0, 0, 255);
    // Entries 0 and 1 are the left corners, 2 and 3 the right ones. Halfway between red and blue
    // each channel is 127.5, which is cut to 127.
    SColor colors[4] = {red, red, blue, blue};
    core::rect<s32> dest(0, 0, 100, 100);
    core::rect<f32> texture(0, 0, 1, 1);
    ASSERT_TRUE(CNullDriver::clip(dest, texture, core::rect<s32>(0, 0, 50, 100), colors));
    EXPECT_EQ(colors[0], red);
    EXPECT_EQ(colors[2], SColor(255, 127, 0, 127));
    EXPECT_EQ(colors[3], SColor(255, 127, 0, 127));
}

// The base builds polygons, text runs and whole-texture draws from the single line and single
// image calls, which the recording driver catches.
TEST(NullDriver, BaseTwoDimensionalFormsDrawThroughTheSingleOnes)
{
    Recording2DDriver* driver = new Recording2DDriver;
    driver->draw2DPolygon(core::position2d<s32>(50, 50), 10.f, SColor(), 4);
    using Point = core::position2d<s32>;
    // Each line runs from a new corner back to the one before, and the last closes the ring to the
    // first corner. That first corner lies the full 10 from the centre; the others lie 9 away, as
    // whole-number coordinates lose the fraction.
    const std::vector<std::pair<Point, Point>> lines = {{Point(59, 50), Point(50, 60)},
                                                        {Point(50, 41), Point(59, 50)},
                                                        {Point(41, 50), Point(50, 41)},
                                                        {Point(41, 50), Point(50, 60)}};
    EXPECT_EQ(driver->Lines, lines);
    driver->Lines.clear();
    // One corner makes no line, so nothing may be drawn.
    driver->draw2DPolygon(core::position2d<s32>(50, 50), 10.f, SColor(), 1);
    EXPECT_TRUE(driver->Lines.empty());

    // Text runs advance by each rectangle's width and the kerning width.
    test::TestTexture texture("glyphs", ECF_A8R8G8B8, core::dimension2d<s32>(32, 16));
    core::array<core::rect<s32>> rects;
    rects.push_back(core::rect<s32>(0, 0, 8, 16));
    rects.push_back(core::rect<s32>(8, 0, 20, 16));
    core::array<s32> indices;
    indices.push_back(1);
    indices.push_back(0);
    indices.push_back(7); // no such rectangle: the run ends
    indices.push_back(0);
    driver->draw2DImage(&texture, core::position2d<s32>(5, 6), rects, indices, 2, nullptr, SColor(),
                        false);
    ASSERT_EQ(driver->Images.size(), 2u);
    // The first glyph uses rectangle 1, which is 12 wide, so the next one starts at 5 + 12 + 2 =
    // 19. Index 7 ends the run there, and the valid index after it is not drawn.
    EXPECT_EQ(driver->Images[1].Pos, core::position2d<s32>(19, 6));

    driver->draw2DImage(&texture, core::position2d<s32>(1, 2));
    driver->draw2DImage(nullptr, core::position2d<s32>(1, 2));
    ASSERT_EQ(driver->Images.size(), 3u);
    // Without a source rectangle the whole 32x16 texture is used. The count of 3 also shows that
    // the null texture drew nothing.
    EXPECT_EQ(driver->Images[2].Source, core::rect<s32>(0, 0, 32, 16));
    driver->drop();
}

namespace
{

// Remembers the texture manager it makes for each driver.
class RecordingFactory : public CVizFactory
{
public:
    // Lets the real factory do the work and notes the pair. Neither pointer is grabbed, so the
    // list serves for comparing addresses and must not be used to keep a manager alive.
    CTextureManager* createTextureManager(CNullDriver* driver) override
    {
        CTextureManager* made = CVizFactory::createTextureManager(driver);
        Made.push_back({driver, made});
        return made;
    }
    CTextureManager* madeFor(const IVideoDriver* driver) const
    {
        for (const auto& [d, m] : Made)
            if (d == driver)
                return m;
        return nullptr;
    }
    std::vector<std::pair<CNullDriver*, CTextureManager*>> Made;
};

// Inherits the constructors and lifts TextureManager into the public part, so that the fixture can
// read which manager the driver holds.
class OpenNullDriver : public CNullDriver
{
public:
    using CNullDriver::CNullDriver;
    using CNullDriver::TextureManager;
};

enum class DriverMade
{
    Null,
    OpenGLES
};

const char* nameOf(DriverMade made)
{
    return made == DriverMade::Null ? "Null" : "OpenGLES";
}

// GoogleTest finds this through the parameter's namespace and prints the name in failure messages;
// it has to stay in the same namespace as the enum.
void PrintTo(DriverMade made, std::ostream* os)
{
    *os << nameOf(made);
}

// A driver built with the two-argument constructor of the null or the GL
// driver, under a scene manager from the factory that made its services.
class DriverServices : public test::GLDriverTest, public ::testing::WithParamInterface<DriverMade>
{
protected:
    // The recording factory has to be in place before the base SetUp, because the GL driver made
    // there asks the factory for its services during construction. The null driver is made
    // afterwards, through the same factory.
    void SetUp() override
    {
        Saved = CVizFactory::s_instance;
        CVizFactory::s_instance = &Factory;
        GLDriverTest::SetUp();
        // A fatal failure in the base SetUp returns to here without ending this function, so it
        // has to be checked before Driver is used.
        if (HasFatalFailure())
            return;
        if (GetParam() == DriverMade::Null) {
            auto* driver = new OpenNullDriver(nullptr, Screen);
            Made = driver;
            Manager = driver->TextureManager;
        } else {
            Made = Driver;
            // The GL driver belongs to the base fixture. The extra reference lets TearDown drop
            // Made the same way for both kinds of driver.
            Made->grab();
            Manager = Driver->TextureManager;
        }
        Scene = Factory.createSceneManager(Made, nullptr, nullptr, nullptr);
    }
    // Also runs after a SetUp that stopped early, hence the null checks. The scene manager goes
    // before the driver it was built on, and the timer is reset because the water test sets the
    // engine time.
    void TearDown() override
    {
        if (Scene)
            Scene->drop();
        if (Made)
            Made->drop();
        CVizFactory::s_instance = Saved;
        os::Timer::reset();
        GLDriverTest::TearDown();
    }

    RecordingFactory Factory;
    CVizFactory* Saved = nullptr;
    IVideoDriver* Made = nullptr;
    // Borrowed from the driver and not dropped here.
    CTextureManager* Manager = nullptr;
    scene::ISceneManager* Scene = nullptr;
};

// Builds a flat grid of 10x10 tiles around the origin, so four tiles reach from -20 to 20 on each
// axis. The caller owns the mesh, which the tests wrap in a Ref.
scene::IMesh* plane(u32 tiles)
{
    return scene::CGeometryCreator::createHillPlaneMesh(
        core::dimension2d<f32>(10, 10), core::dimension2d<u32>(tiles, tiles), nullptr, 0.f,
        core::dimension2d<f32>(1, 1), core::dimension2d<f32>(1, 1));
}

} // namespace

// Tests that the manipulator does real work: turning the triangles round and recalculating must
// give the opposite normals. The manager must be the very one the factory made for this driver.
TEST_P(DriverServices, AreTheEnginesOwn)
{
    scene::IMeshManipulator* manipulator = Scene->getMeshManipulator();
    ASSERT_NE(manipulator, nullptr);
    EXPECT_EQ(manipulator, Made->getMeshManipulator());

    test::Ref<scene::IMesh> square(plane(1));
    scene::IMeshBuffer* buffer = square->getMeshBuffer(0);
    manipulator->recalculateNormals(square.get());
    // Kept as a copy, since the recalculation below overwrites the buffer. Only the size of Y is
    // checked, as either winding is acceptable at this point.
    const core::vector3df before = buffer->getNormal(0);
    EXPECT_EQ(std::fabs(before.Y), 1.f);
    manipulator->flipSurfaces(square.get());
    manipulator->recalculateNormals(square.get());
    for (u32 i = 0; i < buffer->getVertexCount(); ++i)
        EXPECT_EQ(buffer->getNormal(i), -before) << i;

    ASSERT_NE(Manager, nullptr);
    EXPECT_EQ(Factory.madeFor(Made), Manager);
}

// The node animates its own copy of the mesh: the copy's vertices and normals follow the engine
// time, while the source stays flat.
TEST_P(DriverServices, WaterSurfaceMovesAndKeepsItsSource)
{
    test::Ref<scene::IMesh> sea(plane(4));
    scene::ISceneNode* node = Scene->addWaterSurfaceSceneNode(sea.get());
    ASSERT_NE(node, nullptr);
    auto* water = static_cast<scene::IMeshSceneNode*>(node);
    ASSERT_NE(water->getMesh(), sea.get());
    const scene::IMeshBuffer* shown = water->getMesh()->getMeshBuffer(0);
    // Vertex 1 is one tile along z from the corner at (-20, -20), and it lies at height 0 until
    // the node is first registered.
    EXPECT_EQ(shown->getPosition(1), core::vector3df(-20, 0, -10));

    const struct
    {
        u32 ms;
        // At x = -20 and z = -10 the heights agree with 2 sin(x/10 + ms/300) + 2 cos(z/10 +
        // ms/300). For 0 ms that is -1.819 + 1.081 = -0.738, and for 700 ms it is 0.654 + 0.471 =
        // 1.125.
        f32 height;
    } cases[] = {{0, -0.738f}, {700, 1.125f}};
    // Starts as the normal of still water, so that even the first step has to show a tilted one.
    core::vector3df lastNormal(0, 1, 0);
    for (const auto& c : cases) {
        // The time must be set first, because registering the node is what moves the vertices to
        // that moment. The buffer pointer taken above stays valid, as the waves are written into
        // the same buffer.
        os::Timer::setTime(c.ms);
        node->OnRegisterSceneNode();
        EXPECT_NEAR(shown->getPosition(1).Y, c.height, 1e-3f) << c.ms;
        // The normals follow the waves.
        const core::vector3df normal = shown->getNormal(1);
        EXPECT_NEAR(normal.getLength(), 1.f, 1e-5f) << c.ms;
        EXPECT_FALSE(normal.equals(lastNormal)) << c.ms;
        lastNormal = normal;
    }
    EXPECT_EQ(sea->getMeshBuffer(0)->getPosition(1).Y, 0.f);
}

// Runs both tests once per driver, four runs in all. The lambda names them after the driver
// instead of by number, and such names may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverServices,
                         ::testing::Values(DriverMade::Null, DriverMade::OpenGLES),
                         [](const ::testing::TestParamInfo<DriverMade>& info) {
                             return std::string(nameOf(info.param));
                         });
