/*
 * Drives a Loader step by step and checks what each advance() does. Steps are queued with
 * addAsset(), addExternal() or addEndStep(), then hasNext() and hasEndStep() tell which sort is
 * due and advance() takes it. The callbacks append a tagged name to the Calls record they receive
 * as user pointer, so the tests compare order and callback as well as count. The image test runs
 * on a device fixture, because its result is read from the texture count of the video driver.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/video/IVideoDriver.h"
#include "engine/viz.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/minigame/MinigameManager.h"
#include "tests/support/HubDeviceTest.h"
#include "tests/support/ImageBuilder.h"

namespace
{

// Records "<user data>:<name>" for every call.
struct Calls
{
    std::vector<std::string> seen;
};

void recordA(void* user, const char* name)
{
    static_cast<Calls*>(user)->seen.push_back(std::string("A:") + name);
}

void recordB(void* user, const char* name)
{
    static_cast<Calls*>(user)->seen.push_back(std::string("B:") + name);
}

using Seen = std::vector<std::string>;

} // namespace

TEST(Loader, EndStepStopsHasNextAndRunsOnlyOnItsOwnAdvance)
{
    Calls calls;
    Loader loader;
    loader.initLoader();
    loader.addAsset("image", "a");
    loader.addExternal("f", recordA, &calls);
    loader.addEndStep("e", recordB, &calls);

    struct Expect
    {
        bool next;
        bool end;
        Seen seen;
    };
    // Row i is the state before advance number i. The image step leaves no record, so the list is
    // still empty in row 1; "f" shows in row 2, where the end step is due, and "e" in row 3, where
    // nothing is left.
    const std::vector<Expect> after = {
        {true, false, {}},
        {true, false, {}},
        {false, true, {"A:f"}},
        {false, false, {"A:f", "B:e"}},
    };
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loader.hasNext(), after[i].next);
        EXPECT_EQ(loader.hasEndStep(), after[i].end);
        EXPECT_EQ(calls.seen, after[i].seen);
        loader.advance();
    }
}

TEST(Loader, EmptyListHasNeitherStepAndAdvancePastTheEndDoesNothing)
{
    Calls calls;
    Loader loader;
    EXPECT_FALSE(loader.hasNext());
    EXPECT_FALSE(loader.hasEndStep());
    // This call on an empty list must not move the index: "f", added next, still has to be found
    // by the following advance.
    loader.advance();

    loader.addExternal("f", recordA, &calls);
    // One step and three advances: the first runs "f", the other two find nothing and must not run
    // it again.
    loader.advance();
    loader.advance();
    loader.advance();
    EXPECT_EQ(calls.seen, (Seen{"A:f"}));
    EXPECT_FALSE(loader.hasNext());

    // The index past the end does not hide steps added afterwards.
    loader.addExternal("g", recordA, &calls);
    EXPECT_TRUE(loader.hasNext());
    loader.advance();
    EXPECT_EQ(calls.seen, (Seen{"A:f", "A:g"}));
}

TEST(Loader, ANameRegisteredAgainKeepsTheNewerCallbackForEveryStep)
{
    // Steps find their callback by name when they run, so the second registration also changes the
    // step queued by the first. Both steps remain in the list, which is why "B" is recorded twice.
    Calls first, second;
    Loader loader;
    loader.addExternal("unload textures", recordA, &first);
    loader.addExternal("unload textures", recordB, &second);
    EXPECT_EQ(loader.stepCount(), 2u);
    loader.advance();
    loader.advance();
    EXPECT_TRUE(first.seen.empty());
    EXPECT_EQ(second.seen, (Seen{"B:unload textures", "B:unload textures"}));

    // A new use replaces the callback of an earlier one under the same name.
    loader.initLoader();
    EXPECT_EQ(loader.stepCount(), 0u);
    loader.addEndStep("unload textures", recordA, &first);
    loader.advance();
    EXPECT_EQ(first.seen, (Seen{"A:unload textures"}));
}

TEST(Loader, AnEndStepNamedLikeAStepKeepsBothCallbacks)
{
    // The menus' loader builds "GameMenu" and ends by returning to it.
    Calls build, back;
    // The end step's callback is kept apart from those of ordinary steps. With one shared entry
    // per name, the second registration would replace the first and "back" would receive both
    // calls.
    Loader loader;
    loader.addExternal("GameMenu", recordA, &build);
    loader.addEndStep("GameMenu", recordB, &back);
    loader.advance();
    loader.advance();
    EXPECT_EQ(build.seen, (Seen{"A:GameMenu"}));
    EXPECT_EQ(back.seen, (Seen{"B:GameMenu"}));
}

TEST(Loader, UnknownKindsAndUnregisteredNamesArePassedOver)
{
    Calls calls;
    Loader loader;
    loader.addExternal("known", recordA, &calls);
    loader.initLoader(); // the map keeps "known"
    for (const char* kind : {"scene", "bdae", "sound", ""})
        loader.addAsset(kind, "x");
    // A null callback must be checked before the call, or this step would crash the loop below.
    loader.addExternal("none", nullptr, nullptr);
    loader.addAsset("func", "missing");
    loader.addAsset("func", "known");
    // The loop ends only if a step that does nothing still uses up its advance.
    while (loader.hasNext())
        loader.advance();
    EXPECT_EQ(calls.seen, (Seen{"A:known"}));
}

namespace
{

// The loader that refill() works on. A callback receives just its user pointer and name, and the
// user pointer already carries the Calls, so the test sets this before it advances.
Loader* s_loader;

// Clears and refills the loader it runs from, as a menu change may.
void refill(void* user, const char* name)
{
    // Recorded before the clear, so the name is read while its step is still in the list.
    recordA(user, name);
    s_loader->initLoader();
    s_loader->addExternal("second", recordB, user);
}

} // namespace

TEST(Loader, CallbackMayRefillTheLoaderWhileItRuns)
{
    Calls calls;
    Loader loader;
    s_loader = &loader;
    loader.addExternal("first", refill, &calls);
    loader.addExternal("dropped", recordA, &calls);
    loader.advance();
    // After the refill the list holds one step and the index is 0. An advance() that raised the
    // index after the callback returned would make it 1, and "second" would be skipped.
    ASSERT_TRUE(loader.hasNext());
    loader.advance();
    EXPECT_FALSE(loader.hasNext());
    EXPECT_EQ(calls.seen, (Seen{"A:first", "B:second"}));
}

namespace
{

class LoaderImage : public test::HubDeviceTest
{
protected:
    void SetUp() override
    {
        HubDeviceTest::SetUp();
        // The image step reaches its manager through the Application singleton, so the pointer has
        // to be in place before a test body advances a loader.
        Application::GetInstance()->m_Minigames = &Minigames;
    }
    void TearDown() override
    {
        // The fixture's manager is destroyed after TearDown, so the singleton must let go of it
        // here.
        Application::GetInstance()->m_Minigames = nullptr;
        HubDeviceTest::TearDown();
    }

    MinigameManager Minigames;
};

} // namespace

TEST_F(LoaderImage, ImageStepLoadsIntoTheManagerWhichUnloadsItFromTheDriver)
{
    const std::string path = ::testing::TempDir() + "loader-step.bmp";
    const test::Bytes bmp = test::makeBmp24(2, 2, test::gradientRgb(2, 2));
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before the loader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    viz::video::IVideoDriver* driver = Device->getVideoDriver();
    // The driver may hold textures of its own, so the checks compare with this count and not with
    // zero.
    const viz::u32 before = driver->getTextureCount();

    Loader loader;
    loader.addAsset("image", path.c_str());
    loader.addAsset("image", "no-such-image.bmp");
    loader.addExternal("unload textures", MinigameManager::UnloadTextures, &Minigames);
    loader.advance();
    loader.advance();
    ASSERT_EQ(Minigames.m_LoadedTextures.size(), 1u) << "a missing image adds nothing";
    EXPECT_EQ(driver->getTextureCount(), before + 1);

    loader.advance();
    EXPECT_TRUE(Minigames.m_LoadedTextures.empty());
    EXPECT_EQ(driver->getTextureCount(), before);
}
