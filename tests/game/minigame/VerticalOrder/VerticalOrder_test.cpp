/*
 * Checks the stacking game as a whole: how it is built from script tables, how it reckons
 * progress, rank and sounds, how a round ends and how the opening demonstration runs. Tests of the
 * play phase call toPlay() and then step(), because the meters and the deadline for a great
 * placement are set up in the first frame. Tests of the demonstration call prologueUpdate()
 * themselves with 100 ms a frame. The demonstration uses the same layers and stack as play, so it
 * has to rewind them and leave the open steps alone. Results are read from the game's fields and
 * from recorders for HUD, sounds and stopwatch.
 */
#include "game/minigame/VerticalOrder/VerticalOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/minigame/VerticalOrder/VerticalOrderContainer.h"
#include "game/minigame/VerticalOrder/VerticalOrderGameFlow.h"
#include "game/minigame/VerticalOrder/VerticalOrderIngredient.h"
#include "game/minigame/VerticalOrder/VerticalOrderListener.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/RenderPasses.h"
#include "tests/support/VerticalOrderTest.h"

using viz::core::aabbox3df;
using viz::core::vector3df;

namespace
{

class VerticalOrderGameTest : public test::VerticalOrderTest
{
protected:
    // Takes the common base type, so ingredients and containers can both be passed. Visibility is
    // read at the root node of the object's mesh.
    static bool visible(const VerticalOrderObject* object)
    {
        return object->object->getRootNode()->isVisible();
    }
};

} // namespace

TEST_F(VerticalOrderGameTest, BuildsTheStackAndThePlatesFromTheScriptTables)
{
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(VerticalOrder::s_VerticalOrderPtr, Game.get());
    EXPECT_EQ(Game->totalTime, 45000);
    EXPECT_EQ(Game->totalSteps, 4);
    // The bottom bun is not in this list, it is reached through base and basePieces.
    ASSERT_EQ(Game->ingredients.size(), 5u) << "four layers and the top bun";
    ASSERT_EQ(Game->basePieces.size(), 2u);
    EXPECT_EQ(Game->base->name, "BunBottom");
    EXPECT_EQ(Game->topPiece->name, "BunTop");
    EXPECT_FALSE(visible(Game->topPiece));
    EXPECT_EQ(Game->stackTop, Game->base);

    // A layer rests on its plate: 1 above it, 0.5 more with DisToPlate.
    VerticalOrderIngredient* patty = ingredient("Patty");
    EXPECT_EQ(patty->container->position, vector3df(-20.f, 15.f, 0.f));
    EXPECT_EQ(patty->position, vector3df(-20.f, 15.f, 1.f));
    EXPECT_EQ(patty->object->getPosition(), patty->position);
    EXPECT_EQ(ingredient("Tomato")->position.Z, 1.5f);
    EXPECT_EQ(patty->height, 1.f);
    EXPECT_EQ(patty->halfHeight, .5f);
    EXPECT_EQ(patty->animEnd, 1300) << "the end of idle_down";
    // The box reaches 3 to each side of the plate's centre at (-20, 15), which gives -23 to -17 in
    // x and 12 to 18 in y.
    EXPECT_EQ(patty->container->plateBox, aabbox3df(-23.f, 12.f, .5f, -17.f, 18.f, 51.f));
    EXPECT_EQ(ingredient("Cheese")->idtDistance, .25f);
    EXPECT_EQ(Game->stackHeight, 4.f);
    EXPECT_EQ(Game->topPiece->animEnd, 400);

    // The bottom bun stands on its board, whose drop zone is centred on the
    // origin: x ±0.7 × 10, y ±0.7 × 6.
    ASSERT_EQ(Game->dropZones.size(), 1u);
    VerticalOrderContainer* zone = Game->dropZones[0];
    EXPECT_EQ(zone->size, vector3df(10.f, 6.f, 2.f));
    EXPECT_EQ(zone->dropBox, aabbox3df(-7.f, -4.2f, -10.f, 7.f, 4.2f, 100.f));
    EXPECT_EQ(Game->base->position, vector3df(0.f, 0.f, 2.f));
    EXPECT_EQ(Game->base->target, vector3df(0.f, 0.f, 2.f));
    EXPECT_EQ(Game->stackPos, vector3df(0.f, 0.f, 2.f));
    EXPECT_EQ(Game->listeners[0]->planePoint, vector3df(0.f, 0.f, 4.f));
    EXPECT_EQ(Game->listeners[0]->planeRest, vector3df(0.f, 0.f, 4.f));

    // The dishes: named so, the cover hidden; the shared meshes hidden.
    ASSERT_EQ(Game->containers.size(), 7u);
    EXPECT_EQ(Game->containers[5]->name, "snapPlate");
    EXPECT_EQ(Game->containers[6]->name, "dishCover");
    EXPECT_TRUE(visible(Game->containers[5]));
    EXPECT_FALSE(visible(Game->containers[6]));
    EXPECT_FALSE(Hub->m_GameObjects->getObject("data/Slice.bdae")->getRootNode()->isVisible());
    // The 7 containers and 6 pieces: four layers, the bottom bun and the top bun.
    EXPECT_EQ(Game->objects.size(), 13u);
    EXPECT_EQ(HUD.callsStarting("preload"),
              (std::vector<std::string>{"preload  Custom.Text", "preloadFeedback"}));
}

TEST_F(VerticalOrderGameTest, DropZoneStaysAtTheOriginAndTakesAGivenRadius)
{
    // Moving the bottom bun moves its board to (30, 5), but the drop box stays around the origin.
    // The radius, given as text, replaces 0.7 times the board's size and holds for x and y alike,
    // while the z range stays -10 to 100.
    ASSERT_EQ(build("Game.Config.Ingredients_BunBottom.Position = { x = 30, y = 5, z = 0 }\n"
                    "Game.Config.Ingredients_BunBottom.NeedHide = true\n"
                    "Game.Config.Ingredients_BunBottom.ContainerBoxRadius = '2.5'\n"
                    "Game.Config.Bur_ResourceList = { 'BunBottom' }\n"
                    "Game.Config.GameFlow = { 'Patty', 'Patty' }"),
              0);
    EXPECT_EQ(Game->dropZones[0]->dropBox, aabbox3df(-2.5f, -2.5f, -10.f, 2.5f, 2.5f, 100.f));
    EXPECT_EQ(Game->dropZones[0]->object->getPosition(), vector3df(30.f, 5.f, 0.f));
    EXPECT_FALSE(visible(Game->base)) << "NeedHide";
    EXPECT_EQ(Game->topPiece, nullptr) << "one fixed piece is the base alone";
    ASSERT_EQ(Game->ingredients.size(), 2u) << "a name twice is two ingredients";
    EXPECT_NE(Game->ingredients[0], Game->ingredients[1]);
}

TEST_F(VerticalOrderGameTest, ScriptDataItCannotPlayIsRefusedWithTheGameAndTheKey)
{
    // Each entry pairs a change to the script with a part of the message expected for it. A
    // position without y and z is reported in the same words as a missing table. A wrong Type on
    // the bottom bun and an empty piece list end in the same refusal, since both leave the game
    // without a base.
    expectRefusals({
        {"Game.TotalTime = nil", "VerticalOrder: Game.TotalTime is no number"},
        {"Game.Config.Ingredients_Patty = nil", "Game.Config.Ingredients_Patty is no table"},
        {"Game.Config.Ingredients_Patty.Mesh = 'data/None.bdae'", "Patty.Mesh names no loaded"},
        {"Game.Config.Ingredients_Patty.Mesh = nil", "Patty.Mesh is no text"},
        {"Game.Config.Ingredients_Patty.Position = { x = 1 }", "Patty.Position is no table"},
        {"Game.Config.Ingredients_Patty.Kind = nil", "Patty.Kind is no number"},
        {"Game.Config.Ingredients_BunTop.Type = 'top'", "BunTop.Type is no number"},
        {"Game.Config.Container_idtPlate = nil", "Game.Config.Container_idtPlate is no table"},
        {"Game.Config.Container_idtPlate.Kind = nil", "Container_idtPlate.Kind is no number"},
        {"Game.Config.Container_BunBottom.Mesh = 'data/None.bdae'", "BunBottom.Mesh names no"},
        {"Game.Config.Container_snapPlate = nil", "Container_snapPlate is no table"},
        {"Game.Config.Container_dishCover.PlatePosition = { x = 1, y = 2, z = 3 }\n"
         "Game.Config.Container_dishCover.PlateMesh = 'data/None.bdae'",
         "dishCover.PlateMesh names no loaded"},
        {"Game.Config.Ingredients_BunBottom.Type = 0", "no bottom piece (Type 3)"},
        {"Game.Config.Bur_ResourceList = {}", "no bottom piece (Type 3)"},
        {"Game.Config.Ingredients_Patty.Mesh = 'data/gfx/3d/Kitchen/Test/scene.bdae'",
         "Patty.Mesh names no loaded"},
    });
}

TEST_F(VerticalOrderGameTest, ProgressCountsNinetyNineHundredthsAsComplete)
{
    ASSERT_EQ(build(), 0);
    struct Case
    {
        int correct, total, progress;
    };
    // Other shares are cut down to whole percent, so 1 of 3 gives 33. A total of 0 gives 0 and
    // must not lead to a division.
    for (const Case& c : std::vector<Case>{
             {99, 100, 100}, {98, 100, 98}, {4, 4, 100}, {1, 3, 33}, {0, 4, 0}, {0, 0, 0}}) {
        Game->correctSteps = c.correct;
        Game->totalSteps = c.total;
        EXPECT_EQ(Game->evaluateProgress(), c.progress) << c.correct << "/" << c.total;
    }
}

TEST_F(VerticalOrderGameTest, SoundsByTypeAndByAnimationEventOnceTheDemonstrationIsOver)
{
    ASSERT_EQ(build(), 0);
    // With mapped set, the number is a type from 1 to 5 that is translated into a sound, and 0 or
    // 6 plays nothing. Without it the number is itself the sound to play, as with 75.
    struct Case
    {
        int sound;
        bool mapped;
        std::vector<int> played;
    };
    for (const Case& c : std::vector<Case>{{1, true, {55}},
                                           {2, true, {56}},
                                           {3, true, {65}},
                                           {4, true, {66}},
                                           {5, true, {75}},
                                           {6, true, {}},
                                           {0, true, {}},
                                           {75, false, {75}}}) {
        Sounds->Played.clear();
        Game->playSound(c.sound, c.mapped);
        EXPECT_EQ(Sounds->Played, c.played) << c.sound << " " << c.mapped;
    }
    struct Event
    {
        const char* name;
        std::vector<int> played;
    };
    // Names have to match exactly: a trailing space or lower case letters make the event silent.
    const std::vector<Event> events = {
        {"SFX_SOUND_BUR_MEAT", {55}},  {"SFX_SOUND_BUR_VEG", {56}}, {"SFX_SOUND_KEBAB_MEAT", {65}},
        {"SFX_SOUND_KEBAB_VEG", {66}}, {"SFX_SOUND_BUR_MEAT ", {}}, {"sfx_sound_bur_meat", {}}};
    // The same events are sent before and after the end of the demonstration. Until demoOver is
    // set, none of them may be heard.
    for (bool over : {false, true}) {
        Game->demoOver = over;
        for (const Event& e : events) {
            Sounds->Played.clear();
            playSliceDownSound(e.name);
            EXPECT_EQ(Sounds->Played, over ? e.played : std::vector<int>{}) << e.name;
        }
    }
    // Gone, the game is no longer reached.
    Game.reset();
    EXPECT_EQ(VerticalOrder::s_VerticalOrderPtr, nullptr);
    Sounds->Played.clear();
    // This free function finds the game through the static pointer, so it has to cope with a null
    // one once the game is destroyed.
    playSliceDownSound("SFX_SOUND_BUR_MEAT");
    EXPECT_TRUE(Sounds->Played.empty());
}

TEST_F(VerticalOrderGameTest, TheMainPhaseShowsTheMetersAtItsFirstFrameAndTheClockRuns)
{
    ASSERT_EQ(build(), 0);
    toPlay();
    // Entering the phase only hides the meters and sets them to their starting values. They appear
    // with the first frame.
    EXPECT_EQ(HUD.Calls.back(), "hide progress and stopwatch");
    EXPECT_EQ(HUD.Progress, 0);
    EXPECT_EQ(Stopwatch->Times.back(), 45000);
    HUD.Calls.clear();
    step();
    EXPECT_EQ(HUD.Calls, std::vector<std::string>{"show progress and stopwatch"});
    EXPECT_EQ(Game->greatDeadline, static_cast<int>(Tick) - 20 + 5000);
    step();
    // Two frames of 20 ms have passed since play began.
    EXPECT_EQ(Game->getCostTime(), 40);
}

TEST_F(VerticalOrderGameTest, StackedInOrderTheTopBunClosesItDoneWithRankThree)
{
    ASSERT_EQ(build(), 0);
    toPlay();
    step();
    for (const char* name : {"Patty", "Cheese", "Lettuce", "Tomato"}) {
        SCOPED_TRACE(name);
        VerticalOrderIngredient* layer = ingredient(name);
        place(layer, vector3df(0.f, 0.f, 0.f));
        // Checked before the layer lands: whether it is right is settled when it is let go, while
        // the fall is still running.
        ASSERT_EQ(layer->state, 7);
        EXPECT_TRUE(layer->falling);
        landed(layer);
    }
    EXPECT_EQ(Game->placedCount, 4);
    EXPECT_TRUE(Game->topPiece->falling) << "the top bun closes the stack";
    EXPECT_TRUE(visible(Game->topPiece));
    EXPECT_FALSE(Game->finished);
    // After the fourth layer the game still waits for the top bun, and only the end of that fall
    // finishes the round.
    ASSERT_TRUE(until([this] { return Game->finished; }));
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->evaluateRank(), 3);
    EXPECT_EQ(Game->evaluateProgress(), 100);
    EXPECT_EQ(Game->m_Score.m_Great, 4);
    for (VerticalOrderIngredient* layer : Game->ingredients) {
        // The top bun is in the list too but has no plate, so its container must not be looked at.
        if (layer->kind != 3) {
            EXPECT_FALSE(visible(layer->container)) << layer->name;
        }
    }
    // The layers lie one on another: each half its height and its gap higher.
    EXPECT_EQ(ingredient("Patty")->target, vector3df(0.f, 0.f, 2.5f));
    // Worked out from the base at 2: the patty adds .5 and no gap, which gives 2.5. The cheese
    // adds .5 and its gap of .25 and comes to 3.25, then lettuce and tomato add .5 each.
    EXPECT_EQ(ingredient("Cheese")->target, vector3df(0.f, 0.f, 3.25f));
    EXPECT_EQ(ingredient("Lettuce")->target, vector3df(0.f, 0.f, 3.75f));
    EXPECT_EQ(ingredient("Tomato")->target, vector3df(0.f, 0.f, 4.25f));
    Game->onEndingInit();
    for (VerticalOrderObject* object : Game->objects)
        EXPECT_FALSE(visible(object)) << object->name;
}

TEST_F(VerticalOrderGameTest, TwoWrongLayersOfFourStillCompleteTheStackWithRankOne)
{
    ASSERT_EQ(build(), 0);
    toPlay();
    step();
    // The first two are swapped. Cheese is laid when Patty is due and uses up that step, then
    // Patty is laid when Cheese is due, so both are wrong. After that the order fits again, and
    // Lettuce and Tomato are right.
    for (const char* name : {"Cheese", "Patty", "Lettuce", "Tomato"}) {
        place(ingredient(name), vector3df(0.f, 0.f, 0.f));
        landed(ingredient(name));
    }
    EXPECT_EQ(ingredient("Cheese")->state, 4);
    EXPECT_EQ(ingredient("Patty")->state, 4);
    EXPECT_EQ(ingredient("Lettuce")->state, 7);
    ASSERT_TRUE(until([this] { return Game->finished; }));
    // Wrong layers lower the rank and the progress but do not keep the stack from being completed.
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->wrongSteps, 2);
    EXPECT_EQ(Game->placementsDone, 4);
    // Wrong placements up to half of them give 1.
    EXPECT_EQ(Game->evaluateRank(), 1);
    // Only the right layers count here: 2 of 4.
    EXPECT_EQ(Game->evaluateProgress(), 50);
}

TEST_F(VerticalOrderGameTest, TimeUpSendsADraggedLayerHomeWithRankZero)
{
    ASSERT_EQ(build("Game.TotalTime = 1000"), 0);
    toPlay();
    step();
    place(ingredient("Patty"), vector3df(0.f, 0.f, 0.f));
    VerticalOrderIngredient* cheese = ingredient("Cheese");
    // The cheese is picked up and never let go, so it is still being dragged when the 1000 ms run
    // out.
    press(screenOf(cheese->position));
    step();
    drag(screenOf(vector3df(10.f, 5.f, 0.f)));
    ASSERT_TRUE(until([this] { return Game->finished; }));
    EXPECT_EQ(cheese->state, 0);
    EXPECT_EQ(cheese->object->getPosition(), cheese->position);
    EXPECT_EQ(Game->m_EndState, 2);
    EXPECT_EQ(Game->evaluateRank(), 0);
    // The patty placed before the time ran out still counts, one step of four.
    EXPECT_EQ(Game->evaluateProgress(), 25);
}

// The demonstration

TEST_F(VerticalOrderGameTest, DemonstrationDropsEachStepThenTheTopAndRewindsTheStack)
{
    ASSERT_EQ(build("Game.Config.GameFlow = { 'Patty', 'Cheese' }"), 0);
    VerticalOrderIngredient* patty = ingredient("Patty");
    VerticalOrderIngredient* cheese = ingredient("Cheese");
    HUD.Calls.clear();
    Game->prologueInit();
    EXPECT_EQ(HUD.Calls, (std::vector<std::string>{"useFeedback", "showAll"}));
    HUD.Calls.clear();
    Sounds->Played.clear();

    EXPECT_FALSE(Game->prologueUpdate(100));
    // The title, the veil fading in, the layers and their plates hidden.
    EXPECT_EQ(HUD.callsStarting("prompt"), std::vector<std::string>{"prompt  240,160 OTHER"});
    const Darker& veil = RenderPasses::darker();
    // The first frame sets the veil up but does not darken yet. It still has to climb to its
    // target of 0.7.
    EXPECT_EQ(veil.m_Darkness, 0.f);
    EXPECT_EQ(veil.m_Step, 0.02f);
    EXPECT_EQ(veil.m_Target, 0.7f);
    EXPECT_FALSE(veil.m_DarkenWorld);
    EXPECT_TRUE(veil.m_DarkenScene);
    for (VerticalOrderIngredient* layer : Game->ingredients) {
        EXPECT_FALSE(visible(layer)) << layer->name;
        if (layer->kind != 3) {
            EXPECT_FALSE(visible(layer->container)) << layer->name;
        }
    }
    // Arranged on the stack where they will be dropped.
    EXPECT_EQ(patty->object->getPosition(), vector3df(0.f, 0.f, 2.5f));
    EXPECT_EQ(cheese->object->getPosition(), vector3df(0.f, 0.f, 3.25f));
    EXPECT_EQ(Game->topPiece->object->getPosition(), vector3df(0.f, 0.f, 4.25f));

    // 1000 ms of waiting (the first frame's 100 included), then 130 a frame.
    for (int frame = 2; frame <= 10; ++frame)
        Game->prologueUpdate(100);
    // The wait is used up in the tenth frame, and nothing of it is carried into the animation,
    // which still stands at 0.
    EXPECT_EQ(patty->demoDelay, 0);
    EXPECT_EQ(patty->demoTime, 0);
    EXPECT_FALSE(visible(patty));
    std::vector<int> times;
    std::vector<size_t> heard;
    std::vector<size_t> named;
    // The three lists are filled after each update, so they show what that frame did. The sound is
    // tested against the time before the frame adds its 130, and so is heard one frame after 520
    // is reached. The name is tested against the new time and appears in the very frame that goes
    // from 390 to 520.
    for (int frame = 0; frame < 10; ++frame) {
        Game->prologueUpdate(100);
        times.push_back(patty->demoTime);
        heard.push_back(Sounds->Played.size());
        named.push_back(HUD.callsStarting("prompt").size());
    }
    EXPECT_TRUE(visible(patty));
    EXPECT_EQ(times, (std::vector<int>{130, 260, 390, 520, 650, 780, 910, 1040, 1170, 1300}));
    // The sound when 520 is first found at 500 or more; the name past 433.
    EXPECT_EQ(heard, (std::vector<size_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(named, (std::vector<size_t>{1, 1, 1, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(Sounds->Played, std::vector<int>{55});
    EXPECT_EQ(HUD.callsStarting("prompt").back(), "prompt  350,150 OTHER");
    EXPECT_EQ(Game->demoCursor, 0u);
    Game->prologueUpdate(100);
    // The animation was already at its end of 1300 in the frame before. Moving on to the next
    // layer takes a frame of its own.
    EXPECT_EQ(Game->demoCursor, 1u) << "on to the cheese";

    // The limit of 100 frames keeps a demonstration that gets stuck from hanging the test. The
    // prologue must not report its end while layers are still being shown.
    for (int frame = 0; frame < 100 && !Game->demoOver; ++frame)
        EXPECT_FALSE(Game->prologueUpdate(100));
    ASSERT_TRUE(Game->demoOver);
    EXPECT_EQ(Game->topPiece->demoTime, 400) << "the top at real time";
    EXPECT_EQ(Sounds->Played, (std::vector<int>{55, 56}));
    bool ended = false;
    // What is left is the pause and the rewind, 11 and 13 frames, so 100 is ample.
    for (int frame = 0; frame < 100 && !ended; ++frame)
        ended = Game->prologueUpdate(100);
    ASSERT_TRUE(ended);
    // Rewound: every layer home on its shown plate, the stack back on the base.
    EXPECT_EQ(patty->demoTime, 0);
    for (VerticalOrderIngredient* layer : {patty, cheese}) {
        EXPECT_TRUE(visible(layer)) << layer->name;
        EXPECT_TRUE(visible(layer->container)) << layer->name;
        EXPECT_EQ(layer->object->getPosition(), layer->position) << layer->name;
        // The links made while stacking have to be undone as well, or play would begin with layers
        // that seem to rest on each other.
        EXPECT_TRUE(layer->below.empty() && layer->above.empty());
    }
    EXPECT_FALSE(visible(Game->topPiece));
    EXPECT_EQ(Game->stackTop, Game->base);
    EXPECT_EQ(Game->stackPos, vector3df(0.f, 0.f, 2.f));
    EXPECT_EQ(Game->flows.back()->remaining.size(), 2u) << "the demonstration takes no step";
}

TEST_F(VerticalOrderGameTest, DemonstrationTakesMillisecondsAsTheyCome)
{
    struct Case
    {
        const char* changes;
        int framesToEnd; // of 100 ms
    };
    // A layer takes 10 frames of waiting, 10 of animation and 1 to move on, hence 21. The first
    // case adds up to 42 + 4 + 11 + 13 = 70 and the second, without the top, to 66. The third has
    // 1 closing frame in place of the rewind and gives 58. With nothing to show, the pause and a
    // closing frame remain, 11 + 1 = 12.
    const std::vector<Case> cases = {
        // Two layers: 10 + 10 + 1 frames each, the top 4, the pause 11, the
        // rewind 13.
        {"Game.Config.GameFlow = { 'Patty', 'Cheese' }", 21 * 2 + 4 + 11 + 13},
        // Without a top piece the pause follows the last layer at once.
        {"Game.Config.GameFlow = { 'Patty', 'Cheese' }\n"
         "Game.Config.Bur_ResourceList = { 'BunBottom' }",
         21 * 2 + 11 + 13},
        // A first layer put on directly ends the prologue without a rewind.
        {"Game.Config.GameFlow = { 'Patty', 'Cheese' }\n"
         "Game.Config.Ingredients_Patty.IsOneStep = true",
         21 * 2 + 4 + 11 + 1},
        // Nothing to show.
        {"Game.Config.GameFlow = {}\nGame.Config.Bur_ResourceList = { 'BunBottom' }", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changes);
        // Sets the script tables up anew for each case. The third case counts on the top bun,
        // which the second one took out of the list.
        configure();
        ASSERT_EQ(build(c.changes), 0);
        // Starts at 1 so that the call that returns true is counted too. The limit of 500 stops a
        // prologue that does not end, and the comparison below then fails.
        int frames = 1;
        while (!Game->prologueUpdate(100) && frames < 500)
            ++frames;
        EXPECT_EQ(frames, c.framesToEnd);
    }
}
