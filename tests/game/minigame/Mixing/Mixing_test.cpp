/*
 * Tests the mixing game on a blender built from plain shapes, with round sizes that let the
 * expected numbers be worked out by hand. The fixture stages the scenes and the script table and
 * creates the game, but does not call init, so a test can change the script first. Most tests then
 * set the game's fields directly and call one update step, which keeps the rules for progress,
 * sound, bubbles and placement apart. A few run the whole update with a fixed frame time and drive
 * the switch through its listener. The clock and the sound player are shared with the application
 * and are put back after each test.
 */
#include "game/minigame/Mixing/Mixing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/os.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/objects/GameObjectManager.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/text/edit_text_character.h"
#include "tests/support/MenuCareerTest.h"
#include "tests/support/MinigameStage.h"
#include "tests/support/RecordingSoundPlayer.h"

using viz::core::vector3df;

namespace
{

//! Plays what it is asked until it is stopped.
class LoopingSoundPlayer : public test::RecordingSoundPlayer
{
public:
    // A sound counts as playing from Play until Stop, one-shot sounds included, since nothing here
    // ends by itself. The game asks this before it starts a loop, and a plain recorder could not
    // show that a running loop is left alone.
    bool IsPlaying(int id, bool) override { return Playing.count(id) != 0; }
    int Play(int id, int repeat, float volume, int unused) override
    {
        Playing.insert(id);
        return RecordingSoundPlayer::Play(id, repeat, volume, unused);
    }
    void Stop(int id) override
    {
        Playing.erase(id);
        RecordingSoundPlayer::Stop(id);
    }
    std::set<int> Playing;
};

// The jar stands along z with its anchors 20 apart, a bottom radius of 5 and a top radius of 8.
// Water and Sediment are turned by -90 degrees because a cylinder's own axis is y. The blade's two
// keys are equal, so the clips have a timeline but move nothing.
std::string blenderScene()
{
    std::string s = "node Blender\nnode BottomAnchor parent Blender\n"
                    "node TopAnchor parent Blender at 0 0 20\n"
                    "node Bottom parent Blender\ncylinder Bottom 5 1\n"
                    "node Top parent Blender at 0 0 20\ncylinder Top 8 1\n"
                    "node Water parent Blender turn -90 0 0\ncylinder Water 6 1\n"
                    "node Blade parent Blender\nbox Blade 4 1 1\n"
                    "node Lid parent Blender at 0 0 21\nbox Lid 8 1 8\n"
                    "node Sediment parent Blender turn -90 0 0\ncylinder Sediment 6 1\n"
                    "clip food_idle 0 100\nclip drop 100 200\nclip start 200 500\n"
                    "clip run 500 600\nclip stop 600 900\nclip fail 900 1000\n"
                    "key Blade 0 at 0 0 0\nkey Blade 1000 at 0 0 0\n";
    // Eight food points, which is also the most ingredients the game can place.
    for (int i = 1; i <= 8; ++i)
        s += "node FP" + std::to_string(i) + " parent Blender at " + std::to_string(i) + " 0 30\n";
    return s;
}

class MixingGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // LevelSize 3 with seven cherries gives two full layers and one started. CompleteTime
        // 10000 makes 10 ms of good mixing worth 0.001 of progress, and the good band lies between
        // the speeds 30 and 70.
        stage({{"Blender", blenderScene()},
               {"BubS", "node BubS\nbox BubS 1 1 1\n"},
               {"BubM", "node BubM\nbox BubM 1 1 1\n"},
               {"BubB", "node BubB\nbox BubB 1 1 1\n"},
               {"Cherry", "node Cherry\nbox Cherry 1 1 1\n"}},
              "Game = { PutFoodDescription = 'p', PressButtonDescription = 'q',\n"
              "  Mixer = { Obj = 'Blender', BubbleSmall = 'BubS', BubbleMedium = 'BubM',\n"
              "    BubbleBig = 'BubB', FoodAnim = 'drop', StartAnim = 'start', RunAnim = 'run',\n"
              "    StopAnim = 'stop', FailureAnim = 'fail', TopAnchor = 'TopAnchor',\n"
              "    BottomAnchor = 'BottomAnchor', Bottom = 'Bottom', Top = 'Top',\n"
              "    WaterNode = 'Water', BladeNode = 'Blade', LidNode = 'Lid' },\n"
              "  FoodPoints = { 'FP1', 'FP2', 'FP3', 'FP4', 'FP5', 'FP6', 'FP7', 'FP8' },\n"
              "  Sediment = { Obj = 'Sediment' },\n"
              "  Settings = { RotateSpeed = 0.001, RotateAcc = 0.0001, RiseSpeed = 0,\n"
              "    TimeLimit = 60, SpeedSlow = 30, SpeedFast = 70, PowerLow = 0, BaseWater = 0,\n"
              "    BladeSpeed = 0, FullHeight = 0.8, ControlTime = 0, CompleteTime = 10000,\n"
              "    YelloHeight = 0.2, GreenHeight = 0.5, LevelSize = 3 },\n"
              "  Config = { BubbleTex = 'bubble.tga', Foods = { a = { obj = 'Cherry', num = 7 } } "
              "} }\n"
              "function Game:init() end\n");
        Application::GetInstance()->m_SoundPlayer = &Sounds;
        Game = std::make_unique<Mixing>();
        viz::os::Timer::setTime(10000);
    }
    void TearDown() override
    {
        // The game goes first, while the sound player and the scenes it uses are still there.
        Game.reset();
        // The player is a member of this fixture, so the application has to let go of it before
        // the shared teardown runs.
        Application::GetInstance()->m_SoundPlayer = nullptr;
        viz::os::Timer::setTime(0);
        MinigameStage::TearDown();
    }

    std::vector<int> levels() const
    {
        std::vector<int> out;
        for (const Mixing::MixingFood& food : Game->foods)
            out.push_back(food.level);
        return out;
    }
    std::string score() const
    {
        return std::to_string(Game->m_Score.m_Great) + "/" + std::to_string(Game->m_Score.m_Good) +
               "/" + std::to_string(Game->m_Score.m_Bad);
    }

    LoopingSoundPlayer Sounds;
    std::unique_ptr<Mixing> Game;
};

} // namespace

// The count is cut to a whole number and raised to at least one: 3.9 gives three cherries and 0
// still gives one.
TEST_F(MixingGame, EachFoodEntryGivesAtLeastOneIngredientStackedByLevel)
{
    const struct
    {
        const char* Num;
        size_t Count;
    } cases[] = {{"0", 1}, {"1", 1}, {"3.9", 3}, {"7", 7}};
    for (const auto& c : cases) {
        // The framework has already run SetUp once and will run TearDown once more, so each case
        // tears down before it sets up and the calls stay paired.
        TearDown();
        SetUp();
        script(std::string("Game.Config.Foods.a.num = ") + c.Num);
        ASSERT_EQ(Game->init(), 0) << c.Num;
        EXPECT_EQ(Game->foods.size(), c.Count) << c.Num;
        EXPECT_EQ(Game->foodCount, static_cast<int>(c.Count));
    }
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
    EXPECT_FLOAT_EQ(Game->span, 20.f);
    EXPECT_FLOAT_EQ(Game->bottomRadius, 5.f);
    EXPECT_FLOAT_EQ(Game->topRadius, 8.f);
    EXPECT_TRUE(Game->settings.needWater);
    // One ingredient mixed: the rest restack.
    Game->foods[2].mixed = true;
    // Speed 0 lies below the band and the switch is up, so this update adds no progress and only
    // takes out the ingredient marked as mixed.
    Game->speed = 0.f;
    Game->updateProgress(16);
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 0, 1, 1, 1}));
}

// Each case changes one thing in an otherwise playable script and expects init to return -1 with a
// message that names the cause. Equal speeds leave no band to mix in, and one anchor used for both
// ends gives a jar without height.
TEST_F(MixingGame, InitRefusesWhatItCannotPlay)
{
    const struct
    {
        const char* Change;
        const char* Log;
    } cases[] = {
        {"Game.Settings.SpeedSlow = 0", "positive and apart"},
        {"Game.Settings.SpeedFast = 30", "positive and apart"},
        {"Game.Settings.CompleteTime = 0", "CompleteTime above 0"},
        {"Game.Settings.LevelSize = 0.5", "LevelSize at least 1"},
        {"Game.Settings.TimeLimit = 'long'", "TimeLimit is no number"},
        {"Game.Settings = nil", "Game.Settings"},
        {"Game.Config.Foods.a.num = 9", "9 ingredients for 8 food points"},
        {"Game.Config.Foods.a.obj = 'Plum'", "no loaded object Plum"},
        {"Game.Mixer.TopAnchor = 'BottomAnchor'", "no height"},
        {"Game.Mixer.BladeNode = 'Whisk'", "BladeNode names no node"},
        {"Game.Config.BubbleTex = nil", "BubbleTex"},
        {"Game.Config.WaterTex = '../w.tga'", "refused"},
        {"Game.Sediment.Obj = 'Silt'", "no sediment Silt"},
        {"Game.PutFoodDescription = nil", "PutFoodDescription"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        script(c.Change);
        EXPECT_EQ(Game->init(), -1) << c.Change;
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
    TearDown();
    SetUp();
    script("Game.Config.Custom = { NeedWater = false }");
    ASSERT_EQ(Game->init(), 0);
    EXPECT_FALSE(Game->settings.needWater);
}

// The band's edges, 30 and 70, earn nothing. Below the band a held switch still earns a third of
// the gain, and above it there is none.
TEST_F(MixingGame, ProgressGrowsOnlyStrictlyInsideTheBand)
{
    ASSERT_EQ(Game->init(), 0);
    const struct
    {
        float Speed;
        bool Pressed;
        float Gain;
    } cases[] = {{50.f, false, 0.001f},      {30.f, true, 0.f},  {70.f, true, 0.f},
                 {20.f, true, 0.001f / 3.f}, {20.f, false, 0.f}, {80.f, true, 0.f}};
    for (const auto& c : cases) {
        Game->completion = 0.f;
        // Cleared along with the completion, so that no case takes out an ingredient on progress
        // left by the one before.
        Game->chunkProgress = 0.f;
        Game->speed = c.Speed;
        Game->pressed = c.Pressed;
        Game->updateProgress(10);
        EXPECT_NEAR(Game->completion, c.Gain, 1e-7f) << c.Speed << " " << c.Pressed;
    }
    // One ingredient goes each 1/7 of progress; the rest at completion.
    Game->completion = 0.f;
    Game->chunkProgress = 0.f;
    Game->speed = 50.f;
    size_t before = Game->foods.size();
    // With seven ingredients one leaves after 1/7, or 0.1429. At 0.001 a step that takes 143
    // steps; the bound allows one more for rounding.
    for (int i = 0; i < 144 && Game->foods.size() == before; ++i)
        Game->updateProgress(10);
    EXPECT_EQ(Game->foods.size(), before - 1);
    EXPECT_NEAR(Game->completion, 1.f / 7.f, 0.002f);
    // One more step would give 1.0009, so this also shows that the completion is capped at 1.
    Game->completion = 0.9999f;
    Game->updateProgress(10);
    EXPECT_TRUE(Game->foods.empty());
    EXPECT_EQ(Game->completion, 1.f);
    EXPECT_TRUE(Game->finished);
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->evaluateRank(), 3);
}

TEST_F(MixingGame, AfterATimeUpTheRunDownMixesNoMore)
{
    ASSERT_EQ(Game->init(), 0);
    Game->completion = 0.99f;
    Game->timeOver();
    Game->speed = 50.f;
    // Before the time-up, 1000 ms in the band would have added 0.1 and finished the mix.
    Game->updateProgress(1000);
    EXPECT_EQ(Game->completion, 0.99f);
    EXPECT_EQ(Game->m_EndState, 2) << "the end state stays time-up";
    EXPECT_FALSE(Game->foods.empty());
}

TEST_F(MixingGame, ASwitchTapIsHeldForOverThreeHundredMilliseconds)
{
    ASSERT_EQ(Game->init(), 0);
    Game->buttonListener.OnFSCommand("MixingButtonPressed", "");
    Game->update(16);
    EXPECT_TRUE(Game->pressed);
    Game->buttonListener.OnFSCommand("MixingButtonReleased", "");
    // Counts the update before the release as well. In 16 ms frames the first total above 300 is
    // 304, and the upper bound leaves about two more frames.
    int held = 16;
    while (Game->pressed && held < 1000) {
        Game->update(16);
        held += 16;
    }
    EXPECT_GT(held, 300);
    EXPECT_LT(held, 340);
    // Start and switch-on, the loop, switch-off, and the run-down's end.
    EXPECT_EQ(Sounds.Played, (std::vector<int>{84, 86, 16, 85, 83}));
    Game->buttonListener.OnFSCommand("mixingButtonPressed", "");
    Game->buttonListener.OnFSCommand("MixingButtonPressed ", "");
    EXPECT_FALSE(Game->buttonListener.buttonDown) << "commands match exactly";
}

TEST_F(MixingGame, HoldingTheRedZoneFailsOncePerHold)
{
    ASSERT_EQ(Game->init(), 0);
    // Skips the start clip, so the time in the red zone counts from the first update.
    Game->mixerState = Mixing::Running;
    Game->buttonListener.buttonDown = true;
    for (int i = 0; i < 25; ++i)
        Game->update(20);
    // 25 frames of 20 ms give exactly 500, which is still allowed; the 26th frame goes over it and
    // fails.
    EXPECT_EQ(Game->overTime, 500);
    EXPECT_EQ(Game->mixerState, Mixing::Running);
    EXPECT_EQ(score(), "0/0/0");
    Game->update(20);
    EXPECT_EQ(Game->mixerState, Mixing::Failing);
    EXPECT_EQ(score(), "0/0/1");
    EXPECT_TRUE(Sounds.Playing.count(17)) << "the red-zone loop";
    EXPECT_FALSE(Sounds.Playing.count(16));
    // The switch stays down for another 200 ms, and the same hold must not be counted twice.
    for (int i = 0; i < 10; ++i)
        Game->update(20);
    EXPECT_EQ(score(), "0/0/1");
    // Released, then pressed again at once: another bad.
    Game->buttonListener.buttonDown = false;
    // Puts the hold well past its minimum of 300 ms, so the release takes effect in the next
    // update.
    Game->holdTime = 1000;
    Game->update(20);
    EXPECT_EQ(Game->mixerState, Mixing::Running);
    EXPECT_TRUE(Sounds.Playing.count(17)) << "kept until below SpeedFast";
    Game->buttonListener.buttonDown = true;
    Game->update(20);
    // Only 40 ms after the new press: a second bad does not take another half second in the red
    // zone while the blender is still that fast.
    Game->update(20);
    EXPECT_EQ(score(), "0/0/2");
}

TEST_F(MixingGame, FeedbackJudgesTheGainOfEachWindow)
{
    ASSERT_EQ(Game->init(), 0);
    const struct
    {
        float Gain;
        const char* Score;
    } cases[] = {{0.05f, "1/0/0"}, {0.04f, "1/1/0"}, {0.02f, "1/1/0"}, {0.03f, "1/2/0"}};
    viz::u32 clock = 10000;
    Game->nextFeedbackTime = static_cast<int>(clock);
    for (const auto& c : cases) {
        // Setting the completion back to the start of the window makes the gain equal to the
        // case's number.
        Game->feedbackCompletion = 0.f;
        Game->completion = c.Gain;
        Game->speed = 50.f;
        // Moves the clock in the argument itself, so each case is judged at a later time than the
        // last.
        viz::os::Timer::setTime(clock += 2501);
        Game->showFeedBack();
        EXPECT_EQ(score(), c.Score) << c.Gain;
    }
}

TEST_F(MixingGame, RankFollowsProgress)
{
    ASSERT_EQ(Game->init(), 0);
    const int cases[][2] = {{91, 3}, {90, 2}, {61, 2}, {60, 1}, {31, 1}, {30, 0}};
    for (const auto& c : cases) {
        // The half percent keeps the value clear of rounding: 91.5 has to be cut to 91. Ranks
        // change above 90, 60 and 30, so those numbers themselves still get the lower rank.
        Game->completion = (static_cast<float>(c[0]) + 0.5f) / 100.f;
        EXPECT_EQ(Game->evaluateProgress(), c[0]);
        EXPECT_EQ(Game->evaluateRank(), c[1]) << c[0];
    }
}

// At most one bubble size shows at a time. The cases lie just on either side of the step from
// medium to big, and almost no power shows none.
TEST_F(MixingGame, BubblesFollowThePower)
{
    ASSERT_EQ(Game->init(), 0);
    const struct
    {
        float Power;
        bool Big, Medium, Small;
    } cases[] = {{0.71f, true, false, false},
                 {0.69f, false, true, false},
                 {0.39f, false, false, true},
                 {0.01f, false, false, false}};
    for (const auto& c : cases) {
        Game->power = c.Power;
        Game->updateBubble(16);
        EXPECT_EQ(Game->bubbleBig->getRootNode()->isVisible(), c.Big) << c.Power;
        EXPECT_EQ(Game->bubbleMedium->getRootNode()->isVisible(), c.Medium) << c.Power;
        EXPECT_EQ(Game->bubbleSmall->getRootNode()->isVisible(), c.Small) << c.Power;
    }
}

TEST_F(MixingGame, IngredientsStayInsideTheBowl)
{
    ASSERT_EQ(Game->init(), 0);
    Mixing::MixingFood& food = Game->foods[0];
    viz::scene::ISceneNode* root = food.object->getRootNode();
    // 50 away from the axis, as 30 and 40 make a 3-4-5 triangle, and halfway up the jar, where its
    // radius is 6.5.
    root->setPosition(vector3df(30.f, 40.f, 10.f));
    Game->modifyFoodRadius(&food);
    // Allowed: 5 + 3 * 10 / 20 - sqrt(3) / 2.2.
    const float allowed = 6.5f - std::sqrt(3.f) / 2.2f;
    // Allowed is about 5.71, so the ingredient is pulled in to about (3.43, 4.57). Both
    // coordinates shrink by the same factor, which keeps its direction, and the height is left
    // alone.
    EXPECT_NEAR(root->getPosition().X, 30.f * allowed / 50.f, 1e-4f);
    EXPECT_NEAR(root->getPosition().Y, 40.f * allowed / 50.f, 1e-4f);
    EXPECT_EQ(root->getPosition().Z, 10.f);
    // With 0.5 the ingredient's own size, about 0.79, leaves less than nothing. Without a floor at
    // 0 it would be thrown to the opposite side.
    Game->bottomRadius = Game->topRadius = 0.5f;
    Game->modifyFoodRadius(&food);
    EXPECT_EQ(root->getPosition().X, 0.f) << "too narrow a bowl: on the axis";
    // At completion 0 with water: level 0 rests at half its height, level 1 at 2.5.
    Game->completion = 0.f;
    root->setPosition(vector3df(0.f, 0.f, 9.f));
    Game->modifyFoodHeight(&food);
    EXPECT_EQ(root->getPosition().Z, 0.5f);
    food.level = 1;
    root->setPosition(vector3df(0.f, 0.f, 9.f));
    Game->modifyFoodHeight(&food);
    EXPECT_EQ(root->getPosition().Z, 2.5f);
}

TEST_F(MixingGame, TheEndSoundPlaysOnceWhenTheBlenderRunsDown)
{
    ASSERT_EQ(Game->init(), 0);
    Game->pressed = true;
    Game->speed = 50.f;
    Game->checkSoundStatus();
    EXPECT_EQ(Sounds.Played, std::vector<int>{16});
    Game->checkSoundStatus();
    EXPECT_EQ(Sounds.Played, std::vector<int>{16}) << "a playing loop is not restarted";
    Game->pressed = false;
    // Below SpeedSlow with the switch up, the blender counts as run down. The second check must
    // not play the end sound again.
    Game->speed = 20.f;
    Game->checkSoundStatus();
    Game->checkSoundStatus();
    EXPECT_EQ(Sounds.Played, (std::vector<int>{16, 83}));
    EXPECT_TRUE(Sounds.Playing.count(16) == 0);
    // After a time-up both loops stop and no end sound plays.
    Game->pressed = true;
    Game->speed = 50.f;
    Game->checkSoundStatus();
    Game->timeOver();
    Game->pressed = false;
    Game->speed = 10.f;
    Game->checkSoundStatus();
    EXPECT_EQ(Sounds.Playing.count(16) + Sounds.Playing.count(17), 0u);
    // The loop started before the time-up is still the last sound played, so 83 did not follow it.
    EXPECT_EQ(Sounds.Played.back(), 16) << "no end sound";
}

TEST_F(MixingGame, TheDiscsRiseAlongTheJarsAxisAndSwirlFlatAboutIt)
{
    ASSERT_EQ(Game->init(), 0);
    // The cylinders' own axis (their y) stands along the jar's z; the
    // liquid's mesh lies under the turned node "Water", the sediment is
    // that node. Seen from the jar, each disc rises straight up with the
    // completion and its x turns about the upright axis.
    viz::scene::ISceneNode* blender = Game->mixer->getRootNode();
    viz::core::matrix4 toBlender;
    // Gives a node's place or a turned direction in the jar's own frame. It refreshes the absolute
    // transforms first, as the nodes may have moved since the last call.
    const auto seen = [blender, &toBlender](viz::scene::ISceneNode* node, vector3df v, bool point) {
        blender->updateAbsolutePosition(true);
        blender->getAbsoluteTransformation().getInverse(toBlender);
        if (point) {
            v = node->getAbsolutePosition();
            toBlender.transformVect(v);
        } else {
            node->getAbsoluteTransformation().rotateVect(v);
            toBlender.rotateVect(v);
        }
        return v;
    };
    viz::scene::ISceneNode* discs[] = {Game->waterMesh, Game->sediment->getRootNode()};
    vector3df side[2], centre[2];
    for (int i = 0; i < 2; ++i) {
        // The sign is ignored: the disc has to lie flat, whichever way up it is.
        EXPECT_NEAR(std::fabs(seen(discs[i], vector3df(0.f, 1.f, 0.f), false).Z), 1.f, 1e-5f);
        side[i] = seen(discs[i], vector3df(1.f, 0.f, 0.f), false);
        centre[i] = seen(discs[i], vector3df(), true);
    }
    Game->settings.RotateSpeed = 0.002f;
    Game->completion = 0.5f;
    Game->update(200);
    ASSERT_NEAR(Game->swirlAngle, -0.8f, 1e-6f);
    // Risen by span x completion x FullHeight, and by the sediment's rise.
    const float rise[2] = {8.f, 2.5f};
    for (int i = 0; i < 2; ++i) {
        const vector3df moved = seen(discs[i], vector3df(), true) - centre[i];
        EXPECT_NEAR(moved.getDistanceFrom(vector3df(0.f, 0.f, rise[i])), 0.f, 1e-4f) << i;
        const vector3df axis = seen(discs[i], vector3df(0.f, 1.f, 0.f), false);
        EXPECT_NEAR(std::fabs(axis.Z), 1.f, 1e-5f) << "disc " << i << " stays flat";
        const vector3df x = seen(discs[i], vector3df(1.f, 0.f, 0.f), false);
        EXPECT_NEAR(x.Z, 0.f, 1e-5f) << i;
        // The dot product of the disc's side before and after is the cosine of the turn, about
        // 0.697 for 0.8. A disc that turned about a wrong axis would also have failed the checks
        // above.
        EXPECT_NEAR(std::fabs(x.dotProduct(side[i])), std::cos(0.8f), 1e-5f) << i;
    }
}

#ifdef COOKGAME_EXE
namespace
{

class MixingSpeedBar : public test::SampleMenusTest
{
};

} // namespace

TEST_F(MixingSpeedBar, TheSpeedReadsInWholePercentsOnOneLine)
{
    auto movie = std::make_shared<DavevuVA>();
    ASSERT_TRUE(movie->Load("gfx/2d/InGameMenu/SpeedBar.S", nullptr));
    movie->Update(0, false);
    // Runs without init, so the three fields set here are the ones that matter: the speed shown
    // comes from the power and SpeedFast.
    Mixing game;
    game.settings.SpeedFast = 70.f;
    game.speedBarMovie = movie;
    game.power = 0.5f; // 70 x 0.5^1.3 = 28.43
    game.updateSpeedBar();
    EXPECT_EQ(movieText(movie.get(), "Value"), "28%");
    swfplayer::character* field = movie->Find("Value");
    // The type has to be confirmed before the static_cast below, which does not check it.
    ASSERT_TRUE(field && field->is(swfplayer::AS_EDIT_TEXT));
    // Collects the height of each run of text that has glyphs. A percent sign wrapped onto a
    // second line would add a second height to the set.
    std::set<float> lines;
    for (const swfplayer::text_glyph_record& run :
         static_cast<swfplayer::edit_text_character*>(field)->get_records())
        if (run.m_glyphs.size() > 0)
            lines.insert(run.m_y_offset);
    EXPECT_EQ(lines.size(), 1u);
}
#endif
