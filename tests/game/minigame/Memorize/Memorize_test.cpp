/*
 * Builds the memorising mini-game from Lua tables and plays it through to its rank. Each test
 * passes a script chunk to build, which overrides parts of a working default set-up, and 0 means
 * the data was accepted. The tests then start the memorising phase with mainInit or go straight to
 * play, carry condiments to the pot, perform them and stir. Results are read from the game's own
 * counters and from the fixture's recorders for HUD calls, sounds, stopwatch times and log lines.
 * Since those recorders keep collecting, a test that compares exact calls clears them first.
 */
#include "game/minigame/Memorize/Memorize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/minigame/Memorize/MemorizeCondiment.h"
#include "game/minigame/Memorize/MemorizeContainer.h"
#include "game/minigame/Memorize/MemorizeGameFlow.h"
#include "game/minigame/Memorize/MemorizeProp.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/MemorizeTest.h"

using viz::core::vector3df;

namespace
{

class MemorizeGameTest : public test::MemorizeTest
{
protected:
    // The index is not checked here, so the test that uses this first asserts the length of the
    // list.
    MemorizeCondiment* condiment(size_t i) const { return Game->condiments[i]; }
    // An empty handle counts as not visible. A check that something is hidden therefore does not
    // prove on its own that the object exists.
    bool visible(const GameObjectHandle& object) const
    {
        return object && object->getRootNode()->isVisible();
    }
};

} // namespace

TEST_F(MemorizeGameTest, BuildsTheKitchenFromTheScriptTables)
{
    // The last assignment indexes Condiments_Tomato without creating it, so the default tables
    // must already be in place when this chunk runs. Pepper by contrast is replaced as a whole and
    // has to bring every key it needs.
    ASSERT_EQ(build(R"(
      Game.Config.Cdt_ResourceList = { "Salt", "Pepper", "Oil", "Tomato" }
      Game.Config.Condiments_Pepper = { Mesh = "data/Shaker.bdae", SubMesh = "Body",
        Position = { x = -20, y = -15, z = 0 }, MoveTrace = { 1, 2, 3, 4, 5, 6 },
        FixPos = { 7, 8, 9 }, OpType = 1, FlashImgIndex = 5 }
      Game.Config.Condiments_Tomato.PouringNodeName = { "Hold_0", "Hold_1", "Emitter" }
    )"),
              0);
    // These sizes are asserted, not just expected, because the lines below index into the lists.
    ASSERT_EQ(Game->condiments.size(), 4u);
    ASSERT_EQ(Game->containers.size(), 1u);
    ASSERT_EQ(Game->props.size(), 1u);
    EXPECT_EQ(Game->gameTime, 60000);
    EXPECT_EQ(Game->totalSteps, 4);
    EXPECT_EQ(Game->memorizeTime, 4000);
    EXPECT_EQ(Game->allObjects.size(), 5u) << "condiments and props";
    // Four is the number of condiments alone; the prop counted in allObjects above has no trace to
    // fly.
    EXPECT_EQ(Game->traceObjects.size(), 4u);

    // Two condiments of one mesh: clones of their own, the prototype hidden.
    EXPECT_EQ(condiment(0)->mesh, "data/Shaker.bdae|clone_0");
    EXPECT_EQ(condiment(1)->mesh, "data/Shaker.bdae|clone_1");
    EXPECT_NE(condiment(0)->object->getRootNode(), condiment(1)->object->getRootNode());
    EXPECT_FALSE(visible(Hub->m_GameObjects->getObject("data/Shaker.bdae")));
    EXPECT_TRUE(visible(condiment(1)->object));
    EXPECT_EQ(condiment(1)->object->getPosition(), vector3df(-20.f, -15.f, 0.f));

    // The trace, then the action position, flown from the start position.
    const std::vector<vector3df> trace = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Six numbers of MoveTrace and three of FixPos are grouped by threes into x, y and z: 1 to 3,
    // 4 to 6, then 7 to 9 as the last point.
    EXPECT_EQ(condiment(1)->trace, trace);
    // The start position is kept beside the trace and is not one of its points.
    EXPECT_EQ(condiment(1)->tracePos, vector3df(-20.f, -15.f, 0.f));
    EXPECT_EQ(condiment(1)->traceSpeed, 3.2f);
    EXPECT_EQ(condiment(1)->opType, 1);
    EXPECT_EQ(condiment(1)->flashImgIndex, 5);

    // Three pieces of two meshes: 0, 1, 0, each hanging under its node.
    MemorizeCondiment* tomato = condiment(3);
    ASSERT_EQ(tomato->pieces.size(), 3u);
    // Three nodes share two meshes, taken in turn by index modulo two, so the third piece is of
    // the first mesh again.
    const char* const meshes[] = {"data/PieceA.bdae", "data/PieceB.bdae", "data/PieceA.bdae"};
    const char* const holders[] = {"Hold_0", "Hold_1", "Emitter"};
    for (size_t i = 0; i < 3; ++i) {
        // Finding the mesh name at position 0 is a test for a prefix. The full name goes on after
        // it, since every piece is a clone with its own suffix.
        EXPECT_EQ(tomato->pieces[i]->getName().rfind(meshes[i], 0), 0u) << i;
        EXPECT_EQ(tomato->pieces[i]->getRootNode()->getParent(),
                  tomato->object->getSubObject(holders[i])->getRootNode());
    }
    EXPECT_FALSE(visible(Hub->m_GameObjects->getObject("data/PieceB.bdae")));
    EXPECT_TRUE(tomato->riseObject);
    // Both speeds are globals filled by the build, not members of the game, so a value can outlast
    // the game that set it.
    EXPECT_EQ(SPEED_ALLMIX, 0.5f);
    EXPECT_EQ(SPEED_RISEOBJ, 0.25f);

    // Blink parts hidden and blinking; the stream hidden.
    EXPECT_FALSE(visible(condiment(0)->blinkObject));
    EXPECT_EQ(condiment(0)->blinkObject->getMeshNode(0)->getAnimators().size(), 1u);
    EXPECT_FALSE(visible(condiment(0)->emitterNode));
    EXPECT_TRUE(condiment(0)->emitterObject);

    // The pot loops its soup; the prop rests where it was built.
    MemorizeContainer* pot = Game->containers[0];
    EXPECT_EQ(pot->kind, 1);
    EXPECT_TRUE(pot->object->getTimeline()->getLoop());
    EXPECT_EQ(pot->curClip, pot->object->getTimeline()->getClipIndex("soup"));
    EXPECT_EQ(Game->props[0]->kind, 2);
    EXPECT_EQ(Game->props[0]->startPos, Game->props[0]->object->getPosition());
}

TEST_F(MemorizeGameTest, OnlyThePotNamedExactlyMealpotSimmersAndSubMeshDefaultsToTheObject)
{
    // The name differs from mealpot only in case, which is enough to lose the simmering. The table
    // also leaves SubMesh out, so the whole object has to stand in for the part.
    ASSERT_EQ(build(R"(
      Game.Config.Container_ResourceList = { "MealPot" }
      Game.Config.Container_MealPot = { Mesh = "data/Pot.bdae", FlashImgIndex = 2 }
    )"),
              0);
    MemorizeContainer* pot = Game->containers[0];
    // An index of -1 means that no clip was chosen for the container.
    EXPECT_EQ(pot->curClip, -1);
    EXPECT_FALSE(pot->object->getTimeline()->getLoop());
    EXPECT_EQ(pot->subObject->getRootNode(), pot->object->getRootNode());
}

TEST_F(MemorizeGameTest, RiseSpeedDefaultsToTheMixingSpeed)
{
    struct Case
    {
        const char* mix;
        float all;
        float rise;
    };
    // A missing SPEED_RISEOBJ takes the value read for SPEED_ALLMIX: 2.5 alone gives 2.5 for both,
    // an empty table gives 0 for both, and 1 with 3 leaves each as written.
    const std::vector<Case> cases = {{"{ SPEED_ALLMIX = 2.5 }", 2.5f, 2.5f},
                                     {"{}", 0.f, 0.f},
                                     {"{ SPEED_ALLMIX = 1, SPEED_RISEOBJ = 3 }", 1.f, 3.f}};
    for (const Case& c : cases) {
        // Neither speed is ever expected to be -1, so a value left over from the previous case
        // cannot pass for one that was read.
        SPEED_ALLMIX = SPEED_RISEOBJ = -1.f;
        // Replacing MixObject also drops its Mesh, and a condiment with a RiseObject is refused
        // without a mixing object. Tomato's RiseObject is cleared so that the speeds alone decide
        // the case.
        ASSERT_EQ(build(std::string("Game.Config.MixObject = ") + c.mix +
                        "\nGame.Config.Condiments_Tomato.RiseObject = nil"),
                  0)
            << c.mix;
        EXPECT_EQ(SPEED_ALLMIX, c.all) << c.mix;
        EXPECT_EQ(SPEED_RISEOBJ, c.rise) << c.mix;
    }
}

TEST_F(MemorizeGameTest, ScriptDataItCannotPlayIsRefusedWithTheGameAndTheKey)
{
    // Each pair is one change to the script and a part of the message it must cause. The changes
    // have to start from fresh tables: one entry sets Condiments_Salt to nil and the next one
    // indexes it again. The first text includes the game's prefix, the others only enough to tell
    // the key and the reason.
    expectRefusals({
        {"Game.GameTime = nil", "Memorize: Game.GameTime is no number"},
        {"Game.GameTime = 'soon'", "Game.GameTime is no number"},
        {"Game.Config.MixObject = nil", "Game.Config.MixObject is no table"},
        {"Game.Config.MixObject.Mesh = 'data/None.bdae'", "MixObject.Mesh names no loaded"},
        {"Game.Config.Condiments_Salt = nil", "Game.Config.Condiments_Salt is no table"},
        {"Game.Config.Condiments_Salt.Mesh = nil", "Condiments_Salt.Mesh is no text"},
        {"Game.Config.Condiments_Salt.Mesh = 'data/None.bdae'", "Salt.Mesh names no loaded"},
        {"Game.Config.Condiments_Salt.SubMesh = 'Lid'", "Salt.SubMesh names no part"},
        {"Game.Config.Condiments_Salt.Position = { x = 1, y = 2 }", "Salt.Position is no table"},
        {"Game.Config.Condiments_Salt.MoveTrace = nil", "Salt.MoveTrace is no list"},
        {"Game.Config.Condiments_Salt.MoveTrace = { 1, 'two', 3 }", "Salt.MoveTrace is no list"},
        {"Game.Config.Condiments_Salt.FixPos = { 0, 8 }", "Salt.FixPos holds fewer than three"},
        {"Game.Config.Condiments_Salt.OpType = nil", "Salt.OpType is no number"},
        {"Game.Config.Condiments_Salt.OpType = 3", "Salt.OpType is neither 1"},
        {"Game.Config.Condiments_Salt.FlashImgIndex = {}", "Salt.FlashImgIndex is no number"},
        {"Game.Config.Condiments_Salt.BlinkMesh = 'Spark'", "Salt.BlinkMesh names no part"},
        {"Game.Config.Condiments_Salt.EmitterNodeName = nil", "Salt.EmitterNodeName is no text"},
        {"Game.Config.Condiments_Salt.EmitterMesh = 'Nozzle'", "Salt.EmitterMesh names no part"},
        {"Game.Config.Condiments_Salt.SeasonTex = 'a.png'", "Salt.SeasonTex needs SeasonMesh"},
        {"Game.Config.Condiments_Tomato.RiseObject = 'Foam'", "Tomato.RiseObject names no part"},
        {"Game.Config.MixObject.Mesh = nil", "Tomato.RiseObject needs the mixing object"},
        {"Game.Config.Condiments_Tomato.PouringNodeName = { 'Hold_9' }",
         "Tomato.PouringNodeName names no scene object or part: Hold_9"},
        {"Game.Config.Condiments_Tomato.PouringIdtMesh = { 'data/None.bdae' }",
         "Tomato.PouringIdtMesh names no scene object or part: data/None.bdae"},
        {"Game.Config.Container_ResourceList = {}", "Container_ResourceList names no container"},
        {"Game.Config.Container_mealpot.SubMesh = 'Lid'", "mealpot.SubMesh names no part"},
        {"Game.Config.Container_mealpot = { Mesh = 'data/Soup.bdae', FlashImgIndex = 0 }",
         "mealpot.Mesh has no clip"},
        {"Game.Config.Prop_Spoon.OpType = nil", "Prop_Spoon.OpType is no number"},
        {"Game.Config.Prop_Spoon.Mesh = 'data/Shaker.bdae'", "Spoon.Mesh has no clip putup"},
        {"Game.Config.Condiments_Oil.Mesh = 'data/Spoon.bdae'\n"
         "Game.Config.Condiments_Oil.SubMesh = 'SpoonBody'",
         "Oil.Mesh has no clip start"},
    });
}

TEST_F(MemorizeGameTest, TaskMovieShowsOnePictureAStepAndStartsHidden)
{
    struct Case
    {
        const char* flow;
        std::vector<std::string> pictures;
    };
    // A picture is added per step, not per object, so Salt named twice gives picture 4 twice. A
    // prop has a picture as well, which is why Spoon still gives 9 between a container and an
    // unknown name.
    const std::vector<Case> cases = {
        {"{ 'Salt', 'Oil', 'Salt' }",
         {"MemorizeHUD:MemorizeHUD.addObject 4", "MemorizeHUD:MemorizeHUD.addObject 7",
          "MemorizeHUD:MemorizeHUD.addObject 4"}},
        {"{}", {}},
        // Steps naming a container or nothing have no picture.
        {"{ 'mealpot', 'Spoon', 'Nothing' }", {"MemorizeHUD:MemorizeHUD.addObject 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        configure();
        ASSERT_EQ(build(std::string("Game.Config.GameFlow = ") + c.flow), 0);
        // Calls and times left by the build are thrown away, so the comparison below covers
        // loadTaskFlash alone.
        HUD.Calls.clear();
        Stopwatch->Times.clear();
        Game->loadTaskFlash();
        std::vector<std::string> expected = {"add MemorizeHUD", "hide MemorizeHUD",
                                             "MemorizeHUD:MemorizeHUD.resetAllRecipe"};
        expected.insert(expected.end(), c.pictures.begin(), c.pictures.end());
        for (const char* call :
             {"MemorizeHUD:MemorizeHUD.layout", "add Hints", "Hints:Hints.setHint 100",
              "hide Hints", "useFeedback", "useProgress", "resetProgress"})
            expected.push_back(call);
        // The lists are compared whole: the old recipe is reset before the pictures go in, the
        // layout follows the last of them, and one extra or misplaced call fails the test.
        EXPECT_EQ(HUD.Calls, expected);
        ASSERT_FALSE(Stopwatch->Times.empty());
        // The stopwatch already shows the full playing time, although play has not begun.
        EXPECT_EQ(Stopwatch->Times.back(), 60000);
        EXPECT_EQ(HUD.Progress, 0);
    }
}

TEST_F(MemorizeGameTest, MissingMoviesAreLoggedAndPlayGoesOn)
{
    // The movies go before the build, so each lookup of a HUD movie fails from the start. One
    // whole action is then played to show that nothing later depends on them.
    HUD.Movies.clear();
    ASSERT_EQ(build(), 0);
    toPlay();
    EXPECT_TRUE(logged("Memorize: no HUD movie holds MemorizeHUD"));
    EXPECT_TRUE(logged("Memorize: no HUD movie holds Hints"));
    EXPECT_TRUE(Game->started);
    carryToPot(object("Salt"));
    perform(object("Salt"));
    EXPECT_TRUE(until([this] { return Game->actionsFinished == 1; }));
}

TEST_F(MemorizeGameTest, ATouchOutsideTheTwoButtonsEndsTheMemorising)
{
    struct Case
    {
        int x, y;
        bool starts;
    };
    // The rows trace the edges of two rectangles, from (378, 7) to (417, 41) and from (429, 7) to
    // (471, 41), with the edges themselves inside. An x of 418 or 428 falls in the gap between
    // them and starts play, as do 377 and 472 at the sides and a y of 6 or 42.
    const std::vector<Case> cases = {{378, 7, false},  {417, 41, false}, {429, 7, false},
                                     {471, 41, false}, {400, 24, false}, {450, 24, false},
                                     {418, 20, true},  {400, 42, true},  {377, 20, true},
                                     {472, 7, true},   {428, 30, true},  {400, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ASSERT_EQ(build(), 0);
        Game->mainInit();
        // The finger stays down over the long step and is lifted only after the checks. On a
        // button, the game must still be waiting after 5000 ms, although four steps give only 4000
        // ms to memorise.
        press({c.x, c.y});
        // Long enough for the memorising time to run out, were it counted.
        step(5000);
        EXPECT_EQ(Game->started, c.starts);
        EXPECT_EQ(HUD.visible("MemorizeHUD"), !c.starts);
        lift();
        step();
    }
}

TEST_F(MemorizeGameTest, MemorisingLastsASecondAStepAfterTheIntroAndCostsNoTime)
{
    // Three steps give 3000 ms of memorising, which the thirty steps of 100 ms further down use up
    // exactly.
    ASSERT_EQ(build("Game.Config.GameFlow = { 'Salt', 'Oil', 'Tomato' }"), 0);
    Kitchen->playAnim("intro", false);
    // The intro is held at 100, short of its end, so time passes without the memorising being
    // counted. Moving it to 500 below lets the count begin.
    Kitchen->jumpToAndStopAnim(100);
    Game->mainInit();
    for (int i = 0; i < 10; ++i)
        step(100);
    EXPECT_EQ(Game->memorizeElapsed, 0) << "counted before the intro ended";
    EXPECT_FALSE(HUD.visible("MemorizeHUD"));
    Kitchen->jumpToAndStopAnim(500);
    for (int i = 0; i < 30; ++i)
        step(100);
    // After 3000 ms the pictures are still up; play starts on the step after that.
    EXPECT_FALSE(Game->started);
    EXPECT_TRUE(HUD.visible("MemorizeHUD"));
    EXPECT_EQ(Game->getCostTime(), 0);
    // The deadline counts from the Tick one step back, so it lies 4900 ms ahead of the present
    // one.
    EXPECT_EQ(Game->greatDeadline, static_cast<int>(Tick) - 100 + 5000);
    EXPECT_EQ(Stopwatch->Times.back(), 60000);
    step(100);
    EXPECT_TRUE(Game->started);
    EXPECT_FALSE(HUD.visible("MemorizeHUD"));
    EXPECT_EQ(Game->getCostTime(), 100) << "the frame play starts in counts";
    // The blink parts glow and the arrow shows once.
    for (const char* glowing : {"Salt", "Oil", "Spoon"})
        EXPECT_TRUE(visible(object(glowing)->blinkObject)) << glowing;
    // The frame that starts play asks for no arrow. Two steps later there must be exactly one
    // call, so the second step may not repeat it.
    EXPECT_TRUE(HUD.callsStarting("arrow").empty());
    step();
    step();
    EXPECT_EQ(HUD.callsStarting("arrow"),
              std::vector<std::string>{"arrow 1 (20,0,250) loop 0 0 0"});
}

TEST_F(MemorizeGameTest, PlayedRightInTimeItIsDoneWithRankThree)
{
    ASSERT_EQ(build(), 0);
    toPlay();
    for (const char* name : {"Salt", "Oil", "Tomato"}) {
        SCOPED_TRACE(name);
        // The count is taken before the action, because each finished action raises it by one and
        // the wait below needs the old value.
        const int finished = Game->actionsFinished;
        carryToPot(object(name));
        ASSERT_EQ(object(name)->state, 4);
        perform(object(name));
        ASSERT_TRUE(until([&] { return Game->actionsFinished == finished + 1; }));
    }
    stir(object("Spoon"), true);
    ASSERT_TRUE(until([this] { return Game->finished; }));
    // The end state tells how play ended: 0 with each step right, 1 with a wrong step among them,
    // 2 when the time ran out.
    EXPECT_EQ(Game->m_EndState, 0);
    EXPECT_EQ(Game->correctSteps, 4);
    EXPECT_EQ(Game->wrongSteps, 0);
    EXPECT_EQ(Game->actionsPerformed, 4);
    EXPECT_EQ(Game->evaluateProgress(), 100);
    EXPECT_EQ(Game->evaluateRank(), 3);
    // Three condiments in time are great and the stirring is good, which together make the four
    // correct steps.
    EXPECT_EQ(Game->m_Score.m_Great, 3);
    EXPECT_EQ(Game->m_Score.m_Good, 1) << "a prop step is never great";
    EXPECT_EQ(HUD.Progress, 100);
}

TEST_F(MemorizeGameTest, AWrongStepOfFourFailsWithRankTwo)
{
    ASSERT_EQ(build(), 0);
    toPlay();
    // Oil where Salt is expected: BAD, and Salt's step is gone.
    for (const char* name : {"Oil", "Oil", "Tomato"}) {
        const int finished = Game->actionsFinished;
        carryToPot(object(name));
        perform(object(name));
        ASSERT_TRUE(until([&] { return Game->actionsFinished == finished + 1; })) << name;
    }
    // An action uses up its step whether right or wrong. The flow is Salt, Oil, Tomato and Spoon,
    // so the first Oil spoils Salt's step, while the second Oil and Tomato meet their own.
    EXPECT_EQ(Game->m_Score.m_Bad, 1);
    stir(object("Spoon"), false);
    ASSERT_TRUE(until([this] { return Game->finished; }));
    EXPECT_EQ(Game->m_EndState, 1);
    EXPECT_EQ(Game->evaluateRank(), 2);
    // Three of four steps were right, so progress is 75; stirring with false still counts as a
    // correct step.
    EXPECT_EQ(Game->evaluateProgress(), 75);
}

TEST_F(MemorizeGameTest, TimeUpWithStepsLeftRanksZero)
{
    ASSERT_EQ(build("Game.GameTime = 2000"), 0);
    toPlay();
    carryToPot(object("Salt"));
    perform(object("Salt"));
    ASSERT_TRUE(until([this] { return Game->actionsFinished == 1; }));
    // Cleared after the first action, so the stopArrow calls found below belong to the end of
    // play.
    HUD.Calls.clear();
    ASSERT_TRUE(until([this] { return Game->finished; }, 200, 20));
    EXPECT_EQ(Game->m_EndState, 2);
    EXPECT_EQ(Game->getCostTime(), 2000);
    EXPECT_EQ(Game->evaluateRank(), 0);
    // Salt alone was finished, one step of four. Running out of time gives rank 0 whatever was
    // done before.
    EXPECT_EQ(Game->evaluateProgress(), 25);
    EXPECT_EQ(HUD.callsStarting("stopArrow"),
              (std::vector<std::string>{"stopArrow 1", "stopArrow 0"}));

    // The epilogue leaves the pot and the soup alone in view.
    Game->onEpilogueInit();
    // allObjects holds condiments and props but no containers, so hiding everything in it leaves
    // the pot standing.
    for (MemorizeObject* hidden : Game->allObjects)
        EXPECT_FALSE(visible(hidden->object)) << hidden->name;
    EXPECT_TRUE(visible(Game->containers[0]->object));
}

TEST_F(MemorizeGameTest, AFlowWithoutStepsEndsDoneWithProgressZero)
{
    // A missing flow is not refused but taken as one without steps. The first step then starts
    // play and the second ends it as done.
    ASSERT_EQ(build("Game.Config.GameFlow = nil"), 0);
    EXPECT_EQ(Game->totalSteps, 0);
    Game->mainInit();
    step();
    EXPECT_TRUE(Game->started) << "nothing to memorise";
    step();
    EXPECT_TRUE(Game->finished);
    EXPECT_EQ(Game->m_EndState, 0);
    // With no steps there is no total to divide by, and the answer is 0 although the game counts
    // as done.
    EXPECT_EQ(Game->evaluateProgress(), 0);
}

TEST_F(MemorizeGameTest, PlaySoundMapsTheThreeActionSounds)
{
    ASSERT_EQ(build(), 0);
    struct Case
    {
        int sound;
        bool mapped;
        std::vector<int> played;
    };
    // With mapping on, 1, 2 and 3 become 53, 54 and 64, and other numbers play nothing. With it
    // off, the number is played as it is, so 4 is silent in one row and heard in another.
    const std::vector<Case> cases = {{1, true, {53}},  {2, true, {54}}, {3, true, {64}},
                                     {4, true, {}},    {0, true, {}},   {4, false, {4}},
                                     {63, false, {63}}};
    for (const Case& c : cases) {
        Sounds->Played.clear();
        Game->playSound(c.sound, c.mapped);
        EXPECT_EQ(Sounds->Played, c.played) << c.sound << " " << c.mapped;
    }
}

TEST_F(MemorizeGameTest, PuttingBackRestsTheObjectAndKeepsAPouredBowlPoured)
{
    ASSERT_EQ(build(), 0);
    struct Case
    {
        const char* name;
        bool poured;
        int state;
    };
    // Being poured matters for Tomato only, which rests in state 8. Oil goes back to 0 even when
    // marked as poured.
    const std::vector<Case> cases = {
        {"Tomato", true, 8}, {"Tomato", false, 0}, {"Oil", true, 0}, {"Spoon", false, 0}};
    for (const Case& c : cases) {
        MemorizeObject* rested = object(c.name);
        rested->poured = c.poured;
        // Flags, state and position are all set to something the reset has to undo; otherwise an
        // object already at rest would pass.
        rested->tapped = rested->dragged = rested->ready = true;
        rested->state = 7;
        rested->moveTo(vector3df(1.f, 2.f, 3.f));
        Game->busy = Game->tilting = true;
        Game->resetObjAttribute(rested);
        EXPECT_EQ(rested->state, c.state) << c.name;
        EXPECT_EQ(rested->object->getPosition(), rested->startPos) << c.name;
        EXPECT_FALSE(rested->tapped || rested->dragged || rested->ready) << c.name;
        EXPECT_FALSE(Game->busy || Game->tilting);
        EXPECT_EQ(rested->curClip, rested->object->getTimeline()->getClipIndex("idle")) << c.name;
    }
}
