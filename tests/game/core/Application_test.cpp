/*
 * Tests the game hub, the Application singleton, through its pauses, frame updates, drawing order,
 * events, fonts, script state, loading steps and quit. Tests without a device put the hub straight
 * into its loaded state and install fake or bare managers in its members; the start-up tests run
 * the loading steps on a real device. Time comes from a hand-moved counter, so a frame length is
 * exactly what a test advanced since the last update. The usual order is to set up the hub,
 * register recorders, advance the clock, call Update and compare what was recorded.
 */
#include "game/core/Application.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/SEvent.h"
#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/os.h"
#include "engine/video/IVideoDriver.h"
#include "engine/viz.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/CameraManip.h"
#include "game/core/GSLoading.h"
#include "game/core/LoadingFX.h"
#include "game/core/PlatformServices.h"
#include "game/core/StateMachine.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/HUDCountDown.h"
#include "game/menus/HUDIGM.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MenuManager.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/minigame/Cut/Cut.h"
#include "game/minigame/MinigameManager.h"
#include "game/render/RenderPasses.h"
#include "game/save/GameSetting.h"
#include "game/text/StringManager.h"
#include "tests/support/GLTest.h"
#include "tests/support/GameTest.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/MenuBuilder.h"

namespace
{

// Milliseconds returned by the fake clock. It is shared by the whole file, so SetUp puts it back
// to 1000 for each test.
viz::u32 s_now = 0;

viz::u32 fakeNow()
{
    return s_now;
}

//! The engine clock on a hand-moved source; game time follows at ticks.
class HubTest : public test::GameTest
{
protected:
    // The clock source is replaced before the hub is fetched, so the ticks a test reads through
    // the hub come from s_now. Setting the time to 0 keeps one test's elapsed time out of the
    // next.
    void SetUp() override
    {
        GameTest::SetUp();
        s_now = 1000;
        viz::os::Timer::setRealTimeSource(fakeNow);
        viz::os::Timer::setTime(0);
        hub = Application::GetInstance();
    }

    // Moving s_now alone isn't enough: the tick makes the engine take over the new value. Update
    // doesn't get a time argument, so tests call this first to give a frame its length.
    void advance(viz::u32 ms)
    {
        s_now += ms;
        viz::os::Timer::tick();
    }

    //! The hub as it stands after start-up, without a device.
    void skipLoading()
    {
        // Step 11 is the value the hub reaches after its last loading step, so Update runs game
        // frames from here on instead of loading.
        hub->m_LoadingStep = 11;
        // Without this the first frame would be measured from whatever time the hub held before,
        // and the exact frame lengths in the tests would not hold.
        hub->m_LastFrameTime = Application::getTick();
    }

    Application* hub = nullptr;
};

// Keeps one entry for each update call, so a test sees both how many frames ran and the length
// each was given.
struct RecordingUpdatable : IUpdatable
{
    void update(long frameTime) override { times.push_back(frameTime); }
    std::vector<long> times;
};

// Appends its id to a list shared by several drawables, which turns the draw order into something
// to compare. The list is held by reference and must outlive the drawable; draw is const but can
// still append through that reference.
struct RecordingDrawable : IDrawable
{
    RecordingDrawable(int layer, int id, std::vector<int>& order)
        : layer(layer), id(id), order(order)
    {}
    void draw() const override { order.push_back(id); }
    int getDrawingLayer() const override { return layer; }
    int layer;
    int id;
    std::vector<int>& order;
};

// Counts the sleep and wake calls that reach the manager. The overrides leave m_Asleep alone, so
// the tests can check that flag separately from the counts.
struct FakeMinigames : MinigameManager
{
    // The stand-in mini-game is no real one: nothing may be deleted.
    ~FakeMinigames() override { m_Current.instance = nullptr; }
    void onSleep() override { ++sleeps; }
    void onWakeup() override { ++wakeups; }
    int sleeps = 0;
    int wakeups = 0;
};

// Gives a non-null address that stands for a current mini-game. Only one byte lies behind it, so
// it may be compared with null but never called or deleted; tests pair it with FakeMinigames,
// whose destructor clears it.
Minigame* someMinigame()
{
    static char storage;
    return reinterpret_cast<Minigame*>(&storage);
}

} // namespace

// The first frame spans 10016 ms, of which 10000 were paused, leaving 16. The second must give the
// full 17, which shows that the paused time is dropped once a frame has used it.
TEST_F(HubTest, FrameAfterResumeSubtractsThePausedDurationOnce)
{
    skipLoading();
    RecordingUpdatable frames;
    hub->RegisterForUpdate(&frames);

    hub->Pause();
    advance(10000);
    hub->Resume();
    advance(16);
    hub->Update();
    advance(17);
    hub->Update();

    EXPECT_EQ(frames.times, (std::vector<long>{16, 17}));
    EXPECT_EQ(s_frameUpdateTime, 17);
}

// The first part subtracts 3000 paused from 8000 elapsed and expects 5000. The last part makes the
// paused time exceed the elapsed time, where the result must stop at 0 and not go negative or
// wrap.
TEST_F(HubTest, PausedDurationLongerThanTheFrameGivesAZeroFrame)
{
    skipLoading();
    RecordingUpdatable frames;
    hub->RegisterForUpdate(&frames);
    advance(5000);
    hub->Pause();
    advance(3000);
    hub->Resume();
    // 8 s since the last frame, 3 s of them paused.
    hub->Update();
    advance(20);
    hub->Update();
    EXPECT_EQ(frames.times, (std::vector<long>{5000, 20}));

    hub->Pause();
    advance(100);
    hub->Resume();
    // Overwrites the 100 ms that were really paused. The next frame spans 100 + 30 = 130 ms, less
    // than 400, so the subtraction has to be clamped.
    hub->m_PausedDuration = 400;
    advance(30);
    hub->Update();
    EXPECT_EQ(frames.times.back(), 0);
}

// Lower layers come first: b and e on -1, d on 0, then a and c on 1, which gives ids 2, 5, 4, 1,
// 3. Ties keep the order of registration, so a sort that isn't stable could break this.
TEST_F(HubTest, DrawablesAreDrawnByLayerAndEqualLayersInRegistrationOrder)
{
    skipLoading();
    std::vector<int> order;
    RecordingDrawable a(1, 1, order), b(-1, 2, order), c(1, 3, order), d(0, 4, order),
        e(-1, 5, order);
    // The null in the middle must be skipped without disturbing the order of its neighbours.
    for (IDrawable* drawable : std::vector<IDrawable*>{&a, &b, nullptr, &c, &d, &e})
        hub->RegisterForDrawing(drawable);
    // A null updatable must not enter the list; the size check at the end proves it.
    hub->RegisterForUpdate(nullptr);
    advance(16);
    hub->Update();
    EXPECT_EQ(order, (std::vector<int>{2, 5, 4, 1, 3}));
    EXPECT_TRUE(hub->getUpdatables().empty());
}

// The list may change while the hub walks through it. The changer is registered first, so gone is
// removed before its turn and must not run, while late must wait for the next frame.
TEST_F(HubTest, UpdatablesMayRegisterAndUnregisterDuringTheFrame)
{
    skipLoading();
    struct Counter : IUpdatable
    {
        void update(long) override { ++runs; }
        int runs = 0;
    } late, gone;
    struct Changer : IUpdatable
    {
        void update(long) override
        {
            // Enough registrations to move the list's storage.
            for (int i = 0; i < 64; ++i)
                Application::GetInstance()->RegisterForUpdate(late);
            Application::GetInstance()->UnregisterForUpdate(gone);
            Application::GetInstance()->UnregisterForUpdate(this);
        }
        IUpdatable* late = nullptr;
        IUpdatable* gone = nullptr;
    } changer;
    changer.late = &late;
    changer.gone = &gone;
    hub->RegisterForUpdate(&changer);
    hub->RegisterForUpdate(&gone);
    advance(16);
    hub->Update();
    EXPECT_EQ(gone.runs, 0);
    EXPECT_EQ(late.runs, 0) << "registered during the frame: runs from the next";
    // Two entries, plus 64 added, minus the two removed. The same pointer may be registered
    // repeatedly: each entry is kept and runs once, hence 64 runs in the next frame.
    EXPECT_EQ(hub->getUpdatables().size(), 64u);
    advance(16);
    hub->Update();
    EXPECT_EQ(late.runs, 64);
}

// The first receiver takes the event, yet the second must still be asked, so the hub may not stop
// at the first true. With no receivers the answer is false.
TEST_F(HubTest, OnEventAsksEveryReceiverAndAnswersWhetherAnyTookIt)
{
    struct Receiver : viz::IEventReceiver
    {
        explicit Receiver(bool take) : take(take) {}
        bool OnEvent(const viz::SEvent&) override
        {
            ++calls;
            return take;
        }
        bool take;
        int calls = 0;
    };
    Receiver first(true), second(false);
    viz::SEvent event{};
    EXPECT_FALSE(hub->OnEvent(event));
    hub->getEventReceivers() = {&first, &second};
    EXPECT_TRUE(hub->OnEvent(event));
    EXPECT_EQ(first.calls + second.calls, 2);
}

// How pause and resume treat the current mini-game.
struct SleepCase
{
    const char* name;
    bool minigame; // a mini-game is current
    bool menus;    // the menu manager exists
    bool igmShown; // the in-game-menu widget is shown
    bool tutorial; // a tutorial opened from the in-game menu shows
    int pauses;    // Pause calls before the Resume
    int sleeps;    // onSleep calls seen
    int wakeups;   // onWakeup calls seen
    // Expected m_Asleep after the Resume.
    bool asleepAfter;
    // Operations waiting in the menu manager after the Resume; not checked when the case has no
    // menu manager.
    size_t queuedMenuOps;
};

class HubSleep : public HubTest, public ::testing::WithParamInterface<SleepCase>
{
};

// Builds the hub state from the case, then pauses as often as asked and resumes once. One Resume
// must undo two Pauses, so pauses are not counted as nested.
TEST_P(HubSleep, ResumeWakesTheMinigameOnlyWhenNothingHoldsItAsleep)
{
    const SleepCase& c = GetParam();
    auto* minigames = new FakeMinigames();
    hub->m_Minigames = minigames;
    if (c.minigame)
        minigames->m_Current.instance = someMinigame();
    minigames->m_IGMTutorial = c.tutorial;
    if (c.menus)
        hub->m_Menus = new MenuManager();
    hub->m_HUD = new MenuHUDWidgets();
    if (c.igmShown) {
        // The widget counts as shown when its flag bit is set in the visibility mask. Bit 3 is
        // used on both sides here; what matters is that the two agree.
        MenuHUDWidgets::s_igmFlagBit = 1u << 3;
        hub->m_HUD->m_visibilityMask = 1u << 3;
    }

    for (int i = 0; i < c.pauses; ++i)
        hub->Pause();
    hub->Resume();

    EXPECT_EQ(minigames->sleeps, c.sleeps);
    EXPECT_EQ(minigames->wakeups, c.wakeups);
    EXPECT_EQ(minigames->m_Asleep, c.asleepAfter);
    if (hub->m_Menus) {
        EXPECT_EQ(hub->m_Menus->queuedOps(), c.queuedMenuOps);
    }
    // The flag bit is static and would outlive this case, so it is cleared for the tests that
    // follow.
    MenuHUDWidgets::s_igmFlagBit = 0;
}

// The first two cases wake the mini-game, and the next three each hold it asleep for a different
// reason. Only the shown in-game menu also queues a menu operation. Without a current mini-game
// the manager gets neither call and is not marked asleep.
INSTANTIATE_TEST_SUITE_P(
    Cases, HubSleep,
    ::testing::Values(
        SleepCase{"PlainPauseSleepsAndResumeWakes", true, true, false, false, 1, 1, 1, false, 0},
        SleepCase{"SecondPauseDoesNotSleepAgain", true, true, false, false, 2, 1, 1, false, 0},
        SleepCase{"InGameMenuShownPushesItAndKeepsSleeping", true, true, true, false, 1, 1, 0, true,
                  1},
        SleepCase{"InGameMenuTutorialKeepsSleeping", true, true, false, true, 1, 1, 0, true, 0},
        SleepCase{"NoMenuManagerKeepsSleeping", true, false, false, false, 1, 1, 0, true, 0},
        SleepCase{"NoMinigameLeavesTheManagerAlone", false, true, false, false, 1, 0, 0, false, 0}),
    [](const ::testing::TestParamInfo<SleepCase>& info) { return std::string(info.param.name); });

TEST_F(HubTest, ResumeWhileTheMusicMenuIsCurrentKeepsTheMinigameAsleep)
{
    auto* minigames = new FakeMinigames();
    minigames->m_Current.instance = someMinigame();
    hub->m_Minigames = minigames;
    hub->m_Menus = new MenuManager();
    hub->m_Menus->registerMenu("MusicMenu", "gfx/2d/Menu/none.S", nullptr, 1);
    hub->m_Menus->switchMenu("MusicMenu");
    // The menu must really be current before the pause, or the test would prove nothing; the
    // update runs after the switch request, and the assertion then stops the test if the switch
    // has not happened.
    hub->m_Menus->update(0);
    ASSERT_TRUE(hub->m_Menus->isCurrentMenu("MusicMenu"));

    hub->Pause();
    hub->Resume();
    EXPECT_TRUE(minigames->m_Asleep);
    EXPECT_EQ(minigames->wakeups, 0);
}

// The managers are still null, so Pause and Resume must cope without them. Only the 250 ms between
// the two calls count as paused, not the 50 ms before.
TEST_F(HubTest, PauseAndResumeBeforeAnyManagerExistsOnlyKeepTheTime)
{
    advance(50);
    hub->Pause();
    advance(250);
    hub->Resume();
    EXPECT_EQ(hub->m_PausedDuration, 250);
}

TEST_F(HubTest, AfterQuitFramesDoNothingAndEveryManagerIsGone)
{
    TouchProducerIPhone* slot = nullptr;
    // The hub works without a device. It fills slot through the address passed here and, as the
    // check after Quit shows, sets it back to null through that same address, so the variable must
    // still exist when the hub quits.
    hub->init_iphone(nullptr, &slot);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(hub->m_TouchScreen, nullptr);
    skipLoading();
    RecordingUpdatable frames;
    hub->RegisterForUpdate(&frames);

    hub->Quit();
    EXPECT_TRUE(hub->hasQuit());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(hub->m_TouchScreen, nullptr);
    EXPECT_EQ(hub->m_Accelerometer, nullptr);
    EXPECT_EQ(hub->m_MediaPlayer, nullptr);
    EXPECT_EQ(hub->m_FileSystem, nullptr);
    // An updatable was registered before the quit, so an empty record shows that Update returns
    // without running it.
    advance(16);
    hub->Update();
    EXPECT_TRUE(frames.times.empty());
}

// Runs only the last loading step, which registers the hub's own updatables in a fixed order.
// Input comes first and the post-updater last, so a tap stays readable for the whole frame and is
// gone in the next.
TEST_F(HubTest, PostUpdaterClearsTheFramesTapAfterEveryOtherUpdatable)
{
    TouchProducerIPhone* slot = nullptr;
    hub->init_iphone(nullptr, &slot);
    hub->m_Menus = new MenuManager();
    hub->m_StateMachine = new StateMachine();
    // Starts one short of the end, so the single call below performs the step that leads to 11.
    hub->m_LoadingStep = 10;
    hub->globalDataLoadingUpdate();
    ASSERT_EQ(hub->m_LoadingStep, 11);
    const std::vector<IUpdatable*>& updatables = hub->getUpdatables();
    ASSERT_EQ(updatables.size(), 7u);
    EXPECT_EQ(updatables[0], hub->m_TouchScreen);
    EXPECT_EQ(updatables[1], &DefaultTouchGesture);
    EXPECT_EQ(updatables[2], hub->m_Accelerometer);
    EXPECT_EQ(updatables[5], &s_cameraManip);

    // A tap seen by an updatable registered before the post-updater.
    struct TapReader : IUpdatable
    {
        void update(long) override
        {
            int x = 0, y = 0;
            taps.push_back(Application::GetInstance()->m_TouchScreen->isTap(x, y));
        }
        std::vector<bool> taps;
    } reader;
    std::vector<IUpdatable*>& list = const_cast<std::vector<IUpdatable*>&>(updatables);
    // Goes in just before the last entry, the post-updater. Placed after it, the reader would find
    // the tap already cleared.
    list.insert(list.end() - 1, &reader);

    STTouch touch;
    touch.touchId = 1;
    touch.x = 100;
    touch.y = 100;
    // Both touch events are posted before a single Update, 20 ms apart and at the same point, so
    // the tap is complete within the first frame. Nothing is posted before the second frame, so
    // its false comes from the clearing.
    slot->postEvent(touch);
    advance(20);
    touch.phase = 1;
    slot->postEvent(touch);
    advance(16);
    hub->Update();
    advance(16);
    hub->Update();
    EXPECT_EQ(reader.taps, (std::vector<bool>{true, false}));
}

struct FontCase
{
    const char* name;
    int language;
    // Passed as the length of the output buffer; it may be smaller than the real one to test the
    // limit.
    int size;
    bool ok;
    // Expected content of the buffer, which is empty when the call refuses.
    const char* path;
};

class HubFontFile : public HubTest, public ::testing::WithParamInterface<FontCase>
{
};

TEST_P(HubFontFile, NamesAFontBelowTheFontsFolderOrRefuses)
{
    const FontCase& c = GetParam();
    hub->m_Settings = new GameSetting();
    hub->m_Settings->language = c.language;
    char out[64];
    // Filled with a visible character so that an empty result can only come from the function
    // ending the string itself.
    std::memset(out, '?', sizeof(out));
    EXPECT_EQ(get_fontfile(c.name, true, false, out, c.size), c.ok);
    EXPECT_STREQ(out, c.path);
}

// Language 1 uses its own font whatever name is given, so even a name with a path in it succeeds
// there; under the other languages such names are refused. The last two rows test the length: the
// path has 28 characters and needs 29 bytes with its terminator, so 16 fails and 30 fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HubFontFile,
    ::testing::Values(FontCase{"Arial", 0, 64, true, "../fonts/Arial.ttf"},
                      FontCase{"Arial", 1, 64, true, "../fonts/test_jap.ttf"},
                      FontCase{"../../etc/passwd", 1, 64, true, "../fonts/test_jap.ttf"},
                      FontCase{"../../etc/passwd", 2, 64, false, ""},
                      FontCase{"/etc/passwd", 0, 64, false, ""},
                      FontCase{"DejaVuSans-Bold", 3, 16, false, ""},
                      FontCase{"DejaVuSans-Bold", 3, 30, true, "../fonts/DejaVuSans-Bold.ttf"}));

// m_Settings is not set here, so no language can be asked and the name is used as it is. A null
// name is refused. The 300-character name would need 314 bytes with folder, extension and
// terminator, and must leave an empty string instead of a cut path.
TEST_F(HubTest, FontFileWithoutASaveStoreUsesTheFontsName)
{
    char out[32];
    EXPECT_TRUE(get_fontfile("Sans", false, true, out, sizeof(out)));
    EXPECT_STREQ(out, "../fonts/Sans.ttf");
    EXPECT_FALSE(get_fontfile(nullptr, false, false, out, sizeof(out)));
    const std::string longName(300, 'x');
    EXPECT_FALSE(get_fontfile(longName.c_str(), false, false, out, sizeof(out)));
    EXPECT_STREQ(out, "");
}

TEST_F(HubTest, ScriptStateLoadsTheConfigurationAndBindsTick)
{
    // The script starts with 'none' and changes it only in SetPlatform, so reading IPHONE
    // afterwards proves that initScript loaded the file and also called the function.
    writeFile(AppDir + "data2/config/config.L", "platform = 'none'\n"
                                                "function SetPlatform(name) platform = name end\n");
    // Sits in a subfolder and is required below by its bare name, which checks that the script
    // state's search path covers that folder.
    writeFile(AppDir + "data2/RecipeAndMinigameScripts/tca/anim.L", "return { frames = 3 }\n");
    hub->initScript();
    lua_State* L = hub->m_Script;
    ASSERT_NE(L, nullptr);
    EXPECT_STREQ(lunaGetString(L, "platform"), "IPHONE");

    advance(1234);
    ASSERT_TRUE(lunaLoads(L, "now = Application:tick()\n"
                             "anim = require('anim')\n"));
    float now = 0;
    ASSERT_TRUE(lunaGet(L, "now", 3, &now));
    // The tick passes through a float, which holds whole numbers exactly up to 16777216. The clock
    // was reset in SetUp, so the cast back loses nothing.
    EXPECT_EQ(static_cast<viz::u32>(now), Application::getTick());
    EXPECT_GT(now, 0.f);
    float frames = 0;
    EXPECT_TRUE(lunaGet(L, "anim.frames", 3, &frames));
    EXPECT_EQ(frames, 3.f);
}

namespace
{

//! The hub starting up on a real device over the shared headless context,
//! with the four menu movies served from memory.
class HubStartUp : public HubTest
{
protected:
    // The shared context must be current before the device is made, and the device must exist
    // before its driver can be handed to the menu layer.
    void SetUp() override
    {
        HubTest::SetUp();
        ASSERT_NE(test::GLTest::sharedView(), nullptr);
        ASSERT_TRUE(test::GLTest::sharedView()->makeCurrent());
        device = viz::createDeviceEx(viz::SViriroreCreationParameters());
        ASSERT_NE(device, nullptr);
        // The menu layer is set up before the movies are served, so the
        // hub's first step finds it and keeps the test's file opener.
        initializeMenuLayer(device->getVideoDriver());
        files = std::make_unique<test::MovieFiles>();
        // Sixteen equal pixels for a 4 by 4 picture. It gives the logo a bitmap, so the texture
        // count compared later has something to detect.
        const tools::swf::LosslessBitmap picture = tools::swf::LosslessBitmap::pixels(
            4, 4, std::vector<tools::swf::Rgba>(16, tools::swf::Rgba{200, 10, 10, 255}), false);
        files->add("gfx/2d/Menu/Logo.S",
                   tools::swf::MenuBuilder("logo").addBitmap("logo_picture", picture).bytes());
        files->add("gfx/2d/Menu/sp.S", tools::swf::MenuBuilder("splash").bytes());
        files->add("gfx/2d/Menu/Language.S", tools::swf::MenuBuilder("language").bytes());
        files->add("gfx/2d/Menu/MM2.S", tools::swf::MenuBuilder("mainmenu").bytes());
        const char* language = std::getenv("LANGUAGE");
        // Copied into a string because a later setenv may invalidate the pointer getenv returned.
        // The flag beside it tells an unset variable from an empty one, so TearDown can restore
        // either.
        savedLanguage = language ? language : "";
        hadLanguage = language != nullptr;
    }

    // The hub goes down first, while the movies, the menu layer and the device it uses are still
    // there. The device is dropped last, after the texture loader has let go of its driver.
    void TearDown() override
    {
        HubTest::TearDown();
        files.reset();
        DavevuVA::Finalize();
        setSwfTextureDriver(nullptr);
        if (device)
            device->drop();
        if (hadLanguage)
            setenv("LANGUAGE", savedLanguage.c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }

    // Eleven updates take the loading step from 0 to 11, so the next Update is the first game
    // frame. The language is set before init_iphone, and any files a test wants read must be
    // written before this call.
    void startUp(const char* language)
    {
        setenv("LANGUAGE", language, 1);
        hub->init_iphone(device, &slot);
        for (int step = 0; step < 11; ++step) {
            advance(100);
            hub->Update();
        }
    }

    // Finds a material renderer by name and returns its index, or -1 when there is none. Renderers
    // without a name are skipped, since strcmp can't take null.
    viz::s32 typeOf(const char* name) const
    {
        viz::video::IVideoDriver* driver = device->getVideoDriver();
        for (viz::u32 i = 0; i < driver->getMaterialRendererCount(); ++i) {
            const char* n = driver->getMaterialRendererName(i);
            if (n && std::strcmp(n, name) == 0)
                return static_cast<viz::s32>(i);
        }
        return -1;
    }

    viz::ViriroreDevice* device = nullptr;
    // A member and not a local, so that the address given to the hub is still valid when TearDown
    // takes the hub down.
    TouchProducerIPhone* slot = nullptr;
    std::unique_ptr<test::MovieFiles> files;
    std::string savedLanguage;
    bool hadLanguage = false;
};

} // namespace

// Steps through loading by hand to check each stage: the logo stays up for ten steps and is gone
// after the eleventh, with the texture count back where it started.
TEST_F(HubStartUp, ElevenLoadingFramesBringEveryManagerUpBehindTheLogo)
{
    setenv("LANGUAGE", "de", 1);
    hub->init_iphone(device, &slot);
    ASSERT_EQ(hub->m_LoadingStep, 0);
    const viz::u32 texturesBefore = device->getVideoDriver()->getTextureCount();
    for (int step = 0; step < 10; ++step) {
        advance(100);
        hub->Update();
        EXPECT_EQ(hub->m_LoadingStep, step + 1);
        EXPECT_NE(hub->m_Logo.GetRoot(), nullptr) << "step " << step;
    }
    advance(100);
    hub->Update();
    EXPECT_EQ(hub->m_LoadingStep, 11);
    EXPECT_EQ(hub->m_Logo.GetRoot(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getTextureCount(), texturesBefore);

    EXPECT_NE(hub->m_StateMachine, nullptr);
    EXPECT_NE(hub->m_Strings, nullptr);
    EXPECT_NE(hub->m_Loader, nullptr);
    EXPECT_NE(hub->m_Levels, nullptr);
    EXPECT_NE(hub->m_RenderProxy, nullptr);
    EXPECT_NE(hub->m_SoundPlayer, nullptr);
    EXPECT_NE(hub->m_HUD, nullptr);
    EXPECT_EQ(hub->m_StateMachine->size(), 0u);
    // These indexes depend on the order in which renderers are registered, so adding or moving one
    // ahead of them shifts the numbers and fails here.
    EXPECT_EQ(typeOf("custom_renderer"), 28);
    EXPECT_EQ(typeOf("R_Transparent_RGBA_Scale"), 34);
    EXPECT_EQ(typeOf("texture_blend_material"), 37);
    EXPECT_EQ(hub->m_Strings->currentPack, StringManager::DE);
    EXPECT_EQ(hub->getDrawables().front(), static_cast<IDrawable*>(hub->m_StateMachine));

    // The splash comes first and its "Skip" leads to the main menu.
    advance(16);
    hub->Update();
    ASSERT_TRUE(hub->m_Menus->isCurrentMenu("Splash"));
    // The command only asks for the change; the main menu is checked after one more frame.
    hub->m_Menus->currentMenu()->OnFSCommand("Skip", "");
    advance(16);
    hub->Update();
    EXPECT_TRUE(hub->m_Menus->isCurrentMenu("MainMenu"));

    EXPECT_EQ(RenderPasses::getVideoDriver(), device->getVideoDriver());
    // Quits inside the test, while the device is still alive, to see that the static render state
    // forgets both driver and proxy.
    hub->Quit();
    EXPECT_EQ(RenderPasses::getVideoDriver(), nullptr) << "no pass keeps the driver past the hub";
    EXPECT_EQ(RenderPasses::getProxy(), nullptr);
}

// The scripts are written before start-up because loading reads them. The one listed level must
// appear with its scene and recipe, and be unlocked in the settings without any play.
TEST_F(HubStartUp, StartUpReadsTheLevelsAndMakesTheRecipeManager)
{
    writeFile(AppDir + "data2/Levels/init.L",
              "Levels = { { Name = \"Level_1\", Lv = \"Level_1\" } }\n");
    writeFile(AppDir + "data2/Levels/Level_1.L",
              "Level = { Scene = \"Kitchen_1\", Recipes = { { name = \"Omelette\" } } }\n");
    startUp("en");
    ASSERT_NE(hub->m_Recipes, nullptr);
    ASSERT_EQ(hub->m_Levels->getLevelList().size(), 1u);
    const LevelInformation& level = hub->m_Levels->getLevel("Level_1");
    EXPECT_EQ(level.scene, "Kitchen_1");
    EXPECT_EQ(level.recipes, std::vector<std::string>{"Omelette"});
    EXPECT_TRUE(hub->m_Settings->isLevelUnlocked("Level_1"));
}

TEST_F(HubStartUp, StartUpReadsTheMinigameCatalogue)
{
    // Start-up registers the game's factories; the catalogue takes them
    // from the table Creator.
    writeFile(AppDir + "data2/RecipeAndMinigameScripts/minigames/AllGames.L",
              "AllGames = { \"Cut\" }\n");
    writeFile(AppDir + "data2/RecipeAndMinigameScripts/minigames/Cut.L",
              "Cut = { Script = \"Cut_Play\", Creator = Creator.Cut }\n");
    startUp("en");
    ASSERT_NE(hub->m_Minigames, nullptr);
    ASSERT_EQ(hub->m_Minigames->m_AllMinigames.size(), 1u);
    EXPECT_EQ(hub->m_Minigames->m_AllMinigames[0].script, "Cut_Play");
    // Compares function addresses: the value the script took from Creator.Cut must come back as
    // the same C++ factory.
    EXPECT_EQ(hub->m_Minigames->m_AllMinigames[0].creator, &Cut::create);
}

// If the last loading step did not store the time, the first frame would also include loading time
// and be longer than 16 ms.
TEST_F(HubStartUp, FirstGameFrameCountsFromTheLastLoadingStep)
{
    startUp("de");
    EXPECT_EQ(hub->m_LastFrameTime, Application::getTick());
    advance(16);
    hub->Update();
    EXPECT_EQ(s_frameUpdateTime, 16);
}

// "xx" matches no language, so the setting stays at -1 while the texts fall back to English. That
// -1 puts the language menu ahead of the splash, and choosing FR stores 3 and moves on.
TEST_F(HubStartUp, NoLanguageOpensTheLanguageMenuLeadingToTheSplash)
{
    startUp("xx");
    EXPECT_EQ(hub->m_Settings->language, -1);
    EXPECT_EQ(hub->m_Strings->currentPack, StringManager::EN);
    advance(16);
    hub->Update();
    ASSERT_TRUE(hub->m_Menus->isCurrentMenu("MenuLang"));
    hub->m_Menus->currentMenu()->OnFSCommand("ChangeLang", "FR");
    advance(16);
    hub->Update();
    EXPECT_TRUE(hub->m_Menus->isCurrentMenu("Splash"));
    EXPECT_EQ(hub->m_Settings->language, 3);
}

// Each round is interrupted before its loading step, when many managers do not exist yet, and must
// still advance by exactly one. After the quit, another Update must leave the step at 4, and the
// half-finished start must not keep its logo.
TEST_F(HubStartUp, InterruptionsDuringTheFirstStepsPauseAndResumeCleanly)
{
    setenv("LANGUAGE", "en", 1);
    hub->init_iphone(device, &slot);
    for (int step = 0; step < 4; ++step) {
        hub->Pause();
        advance(500);
        hub->Resume();
        hub->Update();
    }
    EXPECT_EQ(hub->m_LoadingStep, 4);
    hub->Quit();
    hub->Update();
    EXPECT_EQ(hub->m_LoadingStep, 4);
    EXPECT_EQ(hub->m_Logo.GetRoot(), nullptr);
}

// The loading movie and the shared widgets are held by globals, which would otherwise live until
// the process ends. Quit must release them itself, while the menu layer is still up.
TEST_F(HubStartUp, QuitLeavesNoMovieToTheExitHandlers)
{
    startUp("en");
    // A quit while the loading movie shows, the common widgets held.
    loadingFX.Load(nullptr, nullptr);
    ASSERT_NE(loadingFX.getContext(), nullptr);
    MenuHUDWidgets::s_igm = std::make_shared<HUDIGM>(std::make_shared<DavevuVA>());
    MenuHUDWidgets::s_countdown = std::make_shared<HUDCountDown>();
    hub->Quit();
    EXPECT_EQ(loadingFX.getContext(), nullptr);
    EXPECT_EQ(MenuHUDWidgets::s_igm, nullptr);
    EXPECT_EQ(MenuHUDWidgets::s_countdown, nullptr);
}

TEST_F(HubStartUp, ExitCalledMidRunEndsWithoutTouchingStaticsAlreadyGone)
{
    // A process of its own: a library that calls exit() while the game runs
    // (Xlib when its display goes) leaves the hub up while the statics made
    // after it, as the menu layer's tables, die first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so its exit and the state it changes do not reach this
    // one. A crash in the exit handlers would end the child by a signal or another code, and the
    // expected 0 would fail. The menu layer from SetUp is taken down first, so the logo has to be
    // a real file there.
    EXPECT_EXIT(
        {
            // The hub sets the menu layer up itself, as in a run, and
            // reads its logo from the application folder.
            DavevuVA::Finalize();
            setSwfTextureDriver(nullptr);
            writeFile(AppDir + "data2/gfx/2d/Menu/Logo.S", tools::swf::MenuBuilder("logo").bytes());
            startUp("en");
            advance(16);
            hub->Update();
            // The loading movie and the common widgets hold movies too.
            loadingFX.Load(nullptr, nullptr);
            MenuHUDWidgets::s_igm = std::make_shared<HUDIGM>(std::make_shared<DavevuVA>());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
