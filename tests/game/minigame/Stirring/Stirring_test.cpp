/*
 * Plays the stirring game with made-up touches on a clock that the tests move by hand, and checks
 * speed, progress, judging, slider and chips. A stirring test calls init, points a camera at the
 * bowl, sets toolState to 1 to have the whisk in hand and then sends strokes; the camera must come
 * first, since a stroke is projected through it to the screen. Other tests write the game's fields
 * directly and ask for the verdict without running a frame. The last one swaps the small stage for
 * the content's own bowl, whisk and play script.
 */
#include "game/minigame/Stirring/Stirring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/ViriroreDevice.h"
#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/ReadFile.h"
#include "tests/support/RecordingSoundPlayer.h"

using viz::core::vector3df;

namespace
{

//! A bowl whose opening, 10 wide, lies in the x-y plane at z 1 round
//! (0, 5), a whisk, three chip templates and the game's scene with its
//! "Dummy"; a camera looks down -z on it.
class StirringGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // The box t_6_bowl is 10 wide and reaches from y 0 to 10, which puts the centre at y 5.
        // The rice is a cylinder turned by -90 degrees about x, so that its axis stands along z.
        // With five textures and a resistance of 100 there are four changes, so a full stir is
        // 400; several tests rely on that number.
        stage({{"Bowl", "node Bowl\nnode t_6_bowl parent Bowl\nbox t_6_bowl 10 10 2\n"
                        "node rice06 parent Bowl turn -90 0 0\ncylinder rice06 4 1\n"
                        "node water parent Bowl\nbox water 8 8 1\n"
                        "node water_PIVOT parent Bowl\nbox water_PIVOT 1 1 1\n"
                        "clip idle 0 100\nclip move 100 600\nclip start_idle 600 700\n"
                        "clip start_move 700 800\n"
                        "key rice06 0 at 0 0 0\nkey rice06 800 at 0 0 0\n"},
               {"Whisk", "node Whisk at 30 0 0\nbox Whisk 4 4 4\nnode Glow parent Whisk\n"
                         "box Glow 1 1 1\nclip idle 0 100\nclip move 100 200\n"
                         "clip idle_end 200 300\nkey Glow 0 at 0 0 0\nkey Glow 300 at 0 0 0\n"},
               {"Stage", "node Stage\nnode Spot parent Stage\n"},
               {"Chip1", "node Chip1\nbox Chip1 1 1 1\n"},
               {"Chip2", "node Chip2\nbox Chip2 1 1 1\n"},
               {"Chip3", "node Chip3\nbox Chip3 1 1 1\n"}},
              "Game = { BOWL_CONTENTS_MAX_SPEED = 40,\n"
              "  BOWL_CONTENTS_TEXTURE_CHANGE_RESISTANCE = 100, BOWL_RADIUS_MODIFIER = 1,\n"
              "  SPEED_SLOW_FPS = 30, SPEED_FAST_FPS = 80, bowl = 'Bowl', Dummy = 'Spot',\n"
              "  tool = 'Whisk', WhiskBlink = 'Glow',\n"
              "  Resources = { Chip_01 = { Name = 'Chip1' }, Chip_02 = { Name = 'Chip2' },\n"
              "    Chip_03 = { Name = 'Chip3' } },\n"
              "  Config = { bowl_contents = { 'c1.tga', 'c2.tga', 'c3.tga', 'c4.tga',\n"
              "    'c5.tga' } } }\n"
              "function Game:init() end\n");
        Application::GetInstance()->m_SoundPlayer = &Sounds;
        Application::GetInstance()->m_TouchScreen = &Touches;
        // Not yet initialised, so a test can still change the script that init reads.
        Game = std::make_unique<Stirring>();
        Game->m_Scene = Objects->getObject("Stage");
    }
    void TearDown() override
    {
        // The game lets go of its staged objects before the base removes them.
        Game.reset();
        Application::GetInstance()->m_SoundPlayer = nullptr;
        // The timer is global, so its time would otherwise run on into the next test.
        viz::os::Timer::setTime(0);
        MinigameStage::TearDown();
    }

    void lookDown()
    {
        viz::scene::ISceneManager* smgr = Device->getSceneManager();
        viz::scene::ICameraSceneNode* camera =
            smgr->addCameraSceneNode(nullptr, vector3df(0.f, 5.f, 12.f));
        camera->setTarget(vector3df(0.f, 5.f, 0.f));
        camera->updateAbsolutePosition(false);
        smgr->setActiveCamera(camera);
        // Draws once with the new camera active, before stir() asks for screen positions through
        // it.
        smgr->drawAll();
    }

    //! A stirring frame of dt with the finger at the angle (degrees) about
    //! the bowl's centre, 4 from it.
    void stir(float degrees, long dt)
    {
        // The clock moves first, so the timer, the touch's own stamp and the game's step agree on
        // the time.
        Now += dt;
        viz::os::Timer::setTime(static_cast<viz::u32>(Now));
        const float a = degrees * 3.14159265f / 180.f;
        // The sine is subtracted, so the angle runs towards smaller y: 0 degrees is (4, 5) and 90
        // degrees is (0, 1), both at the height of the opening.
        const vector3df p(4.f * std::cos(a), 5.f - 4.f * std::sin(a), 1.f);
        const viz::core::position2d<viz::s32> s =
            Device->getSceneManager()
                ->getSceneCollisionManager()
                ->getScreenCoordinatesFrom3DPosition(p, nullptr);
        // The second field is 0 when the finger comes down and 2 while it stays down; lift() sends
        // 1.
        STTouch touch{1, Down ? 2 : 0, s.X, s.Y, Now};
        Down = true;
        // The touch has to be taken in before the step, or the step would work with the finger's
        // last place.
        Touches.consume(&touch, Now);
        Game->stirStep(dt);
    }
    void lift(long dt)
    {
        Now += dt;
        viz::os::Timer::setTime(static_cast<viz::u32>(Now));
        // The end of the touch is sent once; a further lift() is just a frame with no finger on
        // the screen.
        if (Down) {
            STTouch touch{1, 1, 0, 0, Now};
            Touches.consume(&touch, Now);
            Down = false;
        }
        Game->stirStep(dt);
    }

    std::string score() const
    {
        return std::to_string(Game->m_Score.m_Great) + "/" + std::to_string(Game->m_Score.m_Good) +
               "/" + std::to_string(Game->m_Score.m_Bad);
    }

    test::RecordingSoundPlayer Sounds;
    TouchScreenBase Touches;
    std::unique_ptr<Stirring> Game;
    // Milliseconds, starting well above zero so that a look back over some hundred of them stays
    // positive. Neither this nor Down is reset by SetUp or TearDown: in a loop that rebuilds the
    // stage, time runs on and the finger stays down.
    long Now = 10000;
    bool Down = false;
};

} // namespace

TEST_F(StirringGame, InitReadsTheBowlAndThePrologueStart)
{
    ASSERT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->contentCount, 5);
    // No water picture is set, so the prologue skips its earlier steps.
    EXPECT_EQ(Game->prologueStep, 5);
    EXPECT_FALSE(Game->bowlObject->getSubObject("water")->getRootNode()->isVisible());
    // Half the width of 10 plus BOWL_RADIUS_MODIFIER: 5 + 1.
    EXPECT_FLOAT_EQ(Game->bowlRadius, 6.f);
    EXPECT_FLOAT_EQ(Game->bowlCentreY, 5.f);
    EXPECT_EQ(Game->chips.templates.size(), 3u);
    // The templates stay hidden; what is shown are clones of them.
    EXPECT_FALSE(Game->chips.templates[0]->getRootNode()->isVisible());
    EXPECT_EQ(Game->speedSlow, 0.3f);
    EXPECT_EQ(Game->speedFast, 0.85f);
    // Steps 5 and 6 only: idle, then the held move pose.
    int calls = 0;
    viz::u32 clock = 0;
    // The bound of 100 calls, or 2 s of game time, keeps a prologue that never finishes from
    // hanging the test. The bowl is animated by the same 20 ms as the prologue, because its steps
    // wait for clips to end.
    while (!Game->prologueUpdate(20) && calls < 100) {
        ++calls;
        advance(Game->bowlObject, clock += 20);
    }
    EXPECT_EQ(Game->prologueStep, 6);
    EXPECT_STREQ(Game->bowlObject->getCurrentAnimName(), "move");

    // The choice of the first step is made in init, so the second variant needs a fresh stage.
    TearDown();
    SetUp();
    script("Game.Config.water_pic = 'water.tga'");
    ASSERT_EQ(Game->init(), 0);
    EXPECT_EQ(Game->prologueStep, 2) << "water without a cinematic";
    Game->prologueUpdate(20);
    EXPECT_TRUE(Game->bowlObject->getSubObject("water")->getRootNode()->isVisible());
}

TEST_F(StirringGame, InitRefusesWhatItCannotPlay)
{
    // Each entry spoils one value. A fast speed of 30 equals the slow one and is refused too,
    // since the band between them would be empty. Chip1 is a staged object, so as a bowl it gets
    // past the lookup by name and fails on the missing t_6_bowl.
    const struct
    {
        const char* Change;
        const char* Log;
    } cases[] = {
        {"Game.BOWL_CONTENTS_MAX_SPEED = 0", "must be above 0"},
        {"Game.BOWL_CONTENTS_TEXTURE_CHANGE_RESISTANCE = -1", "must be above 0"},
        {"Game.SPEED_SLOW_FPS = 0", "must be above 0"},
        {"Game.SPEED_FAST_FPS = 30", "above SPEED_SLOW_FPS"},
        {"Game.SPEED_FAST_FPS = nil", "SPEED_FAST_FPS is no number"},
        {"Game.Config.bowl_contents = { 'c1.tga' }", "two textures"},
        {"Game.Config.bowl_contents = { 'c1.tga', '../c2.tga' }", "refused"},
        {"Game.tool = 'Spoon'", "Game.tool names no loaded"},
        {"Game.WhiskBlink = 'Shine'", "no Shine"},
        {"Game.Dummy = 'Nowhere'", "no Nowhere"},
        {"Game.bowl = 'Chip1'", "no t_6_bowl"},
        {"Game.Resources.Chip_02.Name = 'Crumb'", "no chip object \"Crumb\""},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Has to run before init, which reads these values.
        script(c.Change);
        EXPECT_EQ(Game->init(), -1) << c.Change;
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
}

TEST_F(StirringGame, RankFollowsTheTimeOfTheWin)
{
    ASSERT_EQ(Game->init(), 0);
    // Progress is the share of 400, so 399 gives 99 and no rank. With a full stir, 29 s earns 3,
    // 44 s earns 2 and 50 s earns 1, but two bads take the rank away even at 29 s.
    const struct
    {
        float Stirred, Elapsed;
        int Great, Bad;
        int Progress, Rank;
    } cases[] = {
        {400.f, 29.f, 1, 0, 100, 3}, {400.f, 44.f, 1, 0, 100, 2}, {400.f, 50.f, 1, 0, 100, 1},
        {400.f, 29.f, 1, 2, 100, 0}, {399.f, 29.f, 1, 0, 99, 0},  {200.f, 60.f, 0, 0, 50, 0},
    };
    for (const auto& c : cases) {
        // Both verdicts are worked out from these fields alone, so the loop needs no new stage.
        Game->stirred = c.Stirred;
        Game->elapsed = c.Elapsed;
        Game->m_Score.m_Great = c.Great;
        Game->m_Score.m_Bad = c.Bad;
        EXPECT_EQ(Game->evaluateProgress(), c.Progress) << c.Stirred;
        EXPECT_EQ(Game->evaluateRank(), c.Rank) << c.Stirred << " " << c.Elapsed;
    }
    // Three textures: the win at twice the resistance is complete.
    Game->contentCount = 3;
    // Three textures have two changes, so 200 is full. The greats are still 0 from the last case;
    // the rank of 3 comes from the short time and the absence of bads.
    Game->stirred = 200.f;
    Game->elapsed = 20.f;
    Game->m_Score.m_Bad = 0;
    EXPECT_EQ(Game->evaluateProgress(), 100);
    EXPECT_EQ(Game->evaluateRank(), 3);
}

TEST_F(StirringGame, TheSpeedIsTheTurnOverTheRecentWindow)
{
    ASSERT_EQ(Game->init(), 0);
    lookDown();
    Game->toolState = 1;
    // The first touch has no earlier angle to compare with, so it gives no speed.
    stir(0.f, 16);
    EXPECT_EQ(Game->speed, 0.f);
    // A 90 degree step after a pause of more than 350 ms: a 100 ms window.
    Now += 400;
    stir(90.f, 16);
    // 90 degrees in 100 ms are 900 a second, and the speed counts degrees per 40 ms: 900 * 0.04 =
    // 36.
    EXPECT_NEAR(Game->speed, 36.f, 0.5f);
    // A single entry after two strokes: the loop is started once, not on every step.
    EXPECT_EQ(Sounds.Played, std::vector<int>{18}) << "the whisk loop on channel 0";

    // A steady 360 degrees a second.
    float angle = 90.f;
    // Sixty steps last 600 ms, long enough for the 90 degree jump to drop out of the window. What
    // remains is 360 * 0.04 = 14.4.
    for (int i = 0; i < 60; ++i)
        stir(angle += 3.6f, 10);
    EXPECT_NEAR(Game->speed, 14.4f, 0.5f);
    EXPECT_GT(Game->contentsAngle, 0.f);

    // Lifted: the contents keep turning with fading speed.
    lift(16);
    // Taken after the first frame without a finger, so the growth checked next comes from the
    // contents' own momentum and not from the stroke.
    const float turned = Game->contentsAngle;
    lift(16);
    EXPECT_GT(Game->contentsAngle, turned);
    EXPECT_EQ(Game->speed, 0.f);
}

TEST_F(StirringGame, TheContentsTurnFlatAboutTheBowlsAxis)
{
    ASSERT_EQ(Game->init(), 0);
    lookDown();
    Game->toolState = 1;
    // The disc's own axis (the cylinder's y) stands along the bowl's z; the
    // stroke keeps it there and turns the disc's x about it.
    viz::scene::ISceneNode* disc = Game->contentsObject->getRootNode();
    // Applies only the rotation, not the position, and works on a copy of the vector. It reads the
    // node anew on each call, so it can be used before and after the stroke.
    const auto turned = [disc](vector3df v) {
        disc->getRelativeTransformation().rotateVect(v);
        return v;
    };
    // The absolute value is enough, because the axis may point up or down along z.
    EXPECT_NEAR(std::fabs(turned(vector3df(0.f, 1.f, 0.f)).Z), 1.f, 1e-5f);
    const vector3df side = turned(vector3df(1.f, 0.f, 0.f));
    stir(0.f, 16);
    Now += 400;
    stir(90.f, 16);
    lift(16);
    const float angle = Game->contentsAngle * 3.14159265f / 180.f;
    // More than about 29 degrees of turn, so the checks below cannot pass on a disc that stood
    // still.
    ASSERT_GT(angle, 0.5f);
    EXPECT_NEAR(std::fabs(turned(vector3df(0.f, 1.f, 0.f)).Z), 1.f, 1e-5f) << "still flat";
    const vector3df x = turned(vector3df(1.f, 0.f, 0.f));
    EXPECT_NEAR(x.Z, 0.f, 1e-5f);
    // Both are unit vectors, so their product is the cosine of the angle between them, whichever
    // way the disc turned.
    EXPECT_NEAR(x.dotProduct(side), std::cos(angle), 1e-4f);
}

TEST_F(StirringGame, StirringInTheBandCountsByTheFrameTime)
{
    // The stroke has speed 18 in each case and only the frame time differs. At 16 ms the gain is
    // the plain 18, at 50 ms it is 18 * 50 / 30 = 30, and at 100 ms it is 18 * 3 = 54, less than
    // 100 / 30 would give.
    const struct
    {
        long Dt;
        float Gain;
    } cases[] = {{16, 18.f}, {50, 30.f}, {100, 54.f}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        lookDown();
        Game->toolState = 1;
        stir(0.f, 16);
        // The pause makes the next stroke count over 100 ms, so 45 degrees give 450 * 0.04 = 18
        // whatever the frame time.
        Now += 400;
        stir(45.f, c.Dt); // 18: 0.45 of the maximum
        EXPECT_NEAR(Game->stirred, c.Gain, 0.5f) << c.Dt;
    }
    // Too fast counts nothing.
    Now += 400;
    // 90 degrees give 36, which is 0.9 of the maximum and above the fast limit of 0.85. The 54
    // left by the last case must not change.
    stir(45.f + 90.f, 16);
    EXPECT_NEAR(Game->stirred, 54.f, 0.5f);
    EXPECT_GT(Game->travel, 50.f);
}

TEST_F(StirringGame, TheBandIsJudgedAsTheSliderShowsIt)
{
    ASSERT_EQ(Game->init(), 0);
    lookDown();
    Game->toolState = 1;
    stir(0.f, 16);
    // In the band on the slider: the first reward after 2.5 s is a great.
    Game->rampValue = 50;
    // The finger rests at one angle, so the measured speed is 0 and only rampValue puts the game
    // in the band. It is written again before each step so that the step starts from a known
    // value.
    stir(0.f, 16);
    EXPECT_GT(Game->rewardDeadline, 0);
    Game->rampValue = 50;
    // Moves the clock past the deadline set by the step before; the next step collects the reward.
    Now += 2500;
    stir(0.f, 16);
    EXPECT_EQ(score(), "1/0/0");
    // Too slow for over a second: one bad.
    for (int i = 0; i < 70; ++i) {
        // 70 steps of 16 ms are 1120 ms: over one second, so a bad is due, but short of the time
        // for a second one.
        Game->rampValue = 0;
        stir(0.f, 16);
    }
    EXPECT_EQ(score(), "1/0/1");
    // Back in the band: the next reward is a good, the one after a great.
    for (int i = 0; i < 2; ++i) {
        // In each round the first step enters the band and starts the wait, and the second
        // collects after it. The bad before has cost the great once: this gives a good, then a
        // great.
        Game->rampValue = 50;
        stir(0.f, 16);
        Game->rampValue = 50;
        Now += 2500;
        stir(0.f, 16);
    }
    EXPECT_EQ(score(), "2/1/1");
}

TEST_F(StirringGame, TheSliderMapsTheBandOntoFortyToEighty)
{
    ASSERT_EQ(Game->init(), 0);
    // The scale has three straight parts that meet at 0.3 and 0.85. Half of the slow limit shows
    // about 20, and -0.575, the middle of the band with its sign ignored, shows 40 + 0.5 * 40 =
    // 60.
    const struct
    {
        float Value;
        int Shown;
    } cases[] = {{0.f, 0}, {0.15f, 19}, {0.3f, 39}, {-0.575f, 60}, {0.85f, 80}, {1.f, 100}};
    for (const auto& c : cases) {
        // Clears the value of the case before, so an unchanged slider cannot pass for a right one.
        Game->sliderShown = -1;
        Game->setPercent(c.Value);
        EXPECT_NEAR(Game->sliderShown, c.Shown, 1) << c.Value;
    }
}

TEST_F(StirringGame, ChipsComeTwoATriggerAtMostTenAndNeverFromTheLastTemplate)
{
    ASSERT_EQ(Game->init(), 0);
    std::set<std::string> used;
    const size_t before = Objects->getObjects().size();
    // Eight triggers of two ask for 16 chips; made counts them all, while the number of objects
    // grows by no more than 10.
    for (int i = 0; i < 8; ++i) {
        viz::os::Timer::setTime(static_cast<viz::u32>(1000 + 7 * i));
        Game->chips.makeChips(2, vector3df(0.f, 5.f, 0.f), 10.f, "c2.tga");
    }
    const size_t after = Objects->getObjects().size();
    EXPECT_EQ(after - before, 10u);
    // Clones are told from the staged objects by the mark in their name, and their file tells
    // which template they came from.
    for (const auto& object : Objects->getObjects())
        if (object.first.find("|clone_") != std::string::npos)
            used.insert(object.second->getFile());
    EXPECT_EQ(Game->chips.made, 16);
    EXPECT_EQ(used.size(), 2u);
    EXPECT_EQ(used.count("Chip3.bdae"), 0u) << ::testing::PrintToString(used);

    // With a single template the rule against the last one would leave nothing to choose, so that
    // one is used. The limit of ten belongs to each chips object, so this one can still add two.
    Stirring::CStirringChips single;
    single.templates.push_back(Objects->getObject("Chip3"));
    single.makeChips(2, vector3df(), 1.f, "c2.tga");
    EXPECT_EQ(Objects->getObjects().size(), after + 2) << "one template serves alone";
    // Without templates a trigger has nothing to clone and adds no object.
    Stirring::CStirringChips none;
    none.makeChips(2, vector3df(), 1.f, "c2.tga");
    EXPECT_EQ(Objects->getObjects().size(), after + 2);
}

namespace
{

// Takes a path relative to the source tree, so the test reads the content itself and not a copy of
// it.
std::string sourceFile(const std::string& path)
{
    return test::readFile(std::string(VIZ_SOURCE_DIR) + "/" + path);
}

} // namespace

// Risotto's bowl and whisk with their play script, at a station turned z up
// in a y-up kitchen and seen as the kitchen's board camera sees it: a
// finger circling over the rice stirs it, and the whisk's head keeps inside
// the bowl's wall all the way round.
TEST_F(StirringGame, CirclingOverTheContentsOfATurnedStationStirsThemWithTheWhiskInTheBowl)
{
    TearDown();
    // Calls the base directly, because the fixture's own SetUp would put up the small stage again.
    GameObjectTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // The order within the script matters: Game and an empty AddAssetToGame have to exist before
    // the play script runs, and the names of the staged objects come after it so that they win
    // over its own.
    stage({{"Bowl", sourceFile("content/scenes/Stirring/Bowl.scene")},
           {"Whisk", sourceFile("content/scenes/Stirring/Whisk.scene")},
           {"Stage", "node Stage\nnode Spot parent Stage\n"}},
          "Game = {}\nfunction AddAssetToGame() end\n" +
              sourceFile("content/data2/RecipeAndMinigameScripts/minigames/Stirring_Play.L") +
              "\nGame.bowl = 'Bowl'\nGame.tool = 'Whisk'\nGame.Dummy = 'Spot'\n"
              "Game.Config = { bowl_contents = { 'c1.tga', 'c2.tga', 'c3.tga', 'c4.tga',\n"
              "  'c5.tga' } }\n",
          "node WorkTop at 0 0 0 turn 90 0 0\n");
    Application::GetInstance()->m_SoundPlayer = &Sounds;
    Application::GetInstance()->m_TouchScreen = &Touches;
    Game = std::make_unique<Stirring>();
    Game->m_Scene = Objects->getObject("Stage");
    viz::scene::ISceneNode* world = Objects->getWorldNode();
    ASSERT_NE(world, nullptr);
    // Set by hand before init. The inverse is used below to measure the whisk in the station's own
    // space, where z is up.
    Game->m_WorldTransform = world->getAbsoluteTransformation();
    Game->m_WorldTransform.getInverse(Game->m_InvWorldTransform);
    ASSERT_EQ(Game->init(), 0);

    // The board camera: 92 before the station and 58 above it.
    viz::scene::ISceneManager* smgr = Device->getSceneManager();
    viz::scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, vector3df(0.f, 58.f, 92.f), vector3df(0.f, 0.f, 0.f));
    camera->updateAbsolutePosition(false);
    smgr->setActiveCamera(camera);
    // Picked up: the whisk's node in the pose "idle_end" holds.
    GameObjectHandle whisk = Game->toolObject->getSubObject("Whisk");
    ASSERT_TRUE(Loki::GetImpl(whisk));
    // Stopped so that no clip overrides the position given by hand on the next line.
    Game->toolObject->stopAnim();
    whisk->getRootNode()->setPosition(vector3df(-5.f, -1.5f, 1.f));
    smgr->drawAll();
    Game->toolState = 1;

    GameObjectHandle head = Game->toolObject->getSubObject("WhiskWire");
    ASSERT_TRUE(Loki::GetImpl(head));
    float worst = 0.f;
    // 270 degrees a second, 6 from the axis over the rice's top (6.6 up).
    for (int i = 0; i < 250; ++i) {
        Now += 16;
        viz::os::Timer::setTime(static_cast<viz::u32>(Now));
        // 4.32 degrees per 16 ms are 270 a second, and 250 steps make 1080 degrees, three full
        // turns.
        const float a = 4.32f * static_cast<float>(i) * 3.14159265f / 180.f;
        // Given in the station's space and then turned into the world's, because the screen
        // position is taken from a world point. stir() does not serve here, as it assumes an
        // unturned bowl.
        vector3df p(6.f * std::cos(a), 6.f * std::sin(a), 6.6f);
        Game->m_WorldTransform.transformVect(p);
        const viz::core::position2d<viz::s32> s =
            smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p, nullptr);
        STTouch touch{1, Down ? 2 : 0, s.X, s.Y, Now};
        Down = true;
        Touches.consume(&touch, Now);
        Game->stirStep(16);
        // The step moves the whisk, but the box below is read from absolute transforms, which are
        // stale until this call.
        Game->toolObject->getRootNode()->updateAbsolutePosition(true);
        viz::core::aabbox3df box = head->getTransformedBoundingBox(false);
        // The station is turned by a right angle, so the box keeps its true size when brought
        // back.
        Game->m_InvWorldTransform.transformBox(box);
        const vector3df centre = box.getCenter();
        // The head's reach from the bowl's axis, and its foot above the floor.
        worst = std::max(worst,
                         std::hypot(centre.X, centre.Y) + 0.5f * (box.MaxEdge.X - box.MinEdge.X));
        EXPECT_GE(box.MinEdge.Z, 0.f) << i;
    }
    EXPECT_LE(worst, 9.f) << "the bowl's wall is 9 from its axis";
    // Keeping the whisk inside the wall must not stop the strokes from counting: these 4 s have to
    // bring at least 40 percent.
    EXPECT_GE(Game->evaluateProgress(), 40);
}
