/*
 * Plays the cooking game through simulated touches, tilts and frames and follows its objects from
 * state to state. A condiment is selected (1), dragged (2) or flown (3) to the pot and waits there
 * (4); a jolt shakes (5) or tilts (6) it into its action (7), after which it is home again (0) or
 * stays poured (8). The game's selected object and its busy flag decide what a touch may take.
 * Input takes effect in a frame, so a gesture is followed by step() or until() before its result
 * is checked.
 */
#include "game/minigame/Memorize/MemorizeListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "game/core/Application.h"
#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Memorize/MemorizeCondiment.h"
#include "game/minigame/Memorize/MemorizeContainer.h"
#include "game/minigame/Memorize/MemorizeGameFlow.h"
#include "game/minigame/Memorize/MemorizeProp.h"
#include "tests/support/MemorizeTest.h"

using viz::core::vector3df;

namespace
{

class MemorizeListenerTest : public test::MemorizeTest
{
protected:
    //! Built, played, the condiment carried to the pot and ready.
    MemorizeObject* waiting(const char* name, const std::string& changes = "")
    {
        // EXPECT is needed here, as gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_EQ(build(changes), 0);
        toPlay();
        MemorizeObject* condiment = object(name);
        carryToPot(condiment);
        EXPECT_TRUE(until([condiment] { return condiment->ready; }));
        return condiment;
    }
    //! Selects the object with a finger that stays down.
    void select(MemorizeObject* target)
    {
        press(screenOfObject(target));
        // The answer of until is dropped, so a selection that fails shows only in what the caller
        // checks next.
        until([target] { return target->state != 0; }, 50);
    }
    float riseOf(const GameObjectHandle& part) const { return part->getPosition().Z; }
    // Counts from the last time Played was cleared, so a test that wants the sounds of one action
    // clears the list first.
    int count(int sound) const
    {
        return static_cast<int>(std::count(Sounds->Played.begin(), Sounds->Played.end(), sound));
    }
};

} // namespace

TEST_F(MemorizeListenerTest, HoldingASelectedCondimentOver200MillisecondsDragsIt)
{
    struct Case
    {
        long held;
        int state;
    };
    // The limit itself still counts as a hold: 200 ms leaves the condiment selected, and one more
    // turns the hold into a drag.
    for (const Case& c : std::vector<Case>{{200, 1}, {201, 2}, {100, 1}}) {
        ASSERT_EQ(build(), 0);
        toPlay();
        MemorizeObject* salt = object("Salt");
        select(salt);
        ASSERT_EQ(salt->state, 1);
        EXPECT_EQ(Game->selectedObject, salt);
        // One long frame carries the whole hold, so the time held is exactly the case's number.
        step(c.held);
        EXPECT_EQ(salt->state, c.state) << c.held;
        lift();
        // A frame of 0 ms lets the game see the release without adding to the time held.
        step(0);
        // Let go: a held one flies off after its tap, a dragged one drops home.
        EXPECT_EQ(salt->state, c.state == 1 ? 3 : 0) << c.held;
    }
}

TEST_F(MemorizeListenerTest, ATappedCondimentFliesItsTraceAtSpeedThenWaitsAtThePot)
{
    struct Case
    {
        const char* trace;
        std::vector<float> ys; // positions frame by frame
    };
    const std::vector<Case> cases = {
        // 10 away: three frames of 3.2, close enough at 10.4, then on to the pot.
        {"{ 0, 10, 0 }", {16.8f, 13.6f, 10.4f, 7.2f, 4.f, 0.f}},
        // Within one frame's reach the point is taken at once.
        {"{ 0, 18, 0 }", {18.f, 14.8f, 11.6f, 8.4f, 5.2f, 2.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // Home at y = 20, a single trace point and the pot's place at 0 put the flight on a
        // straight line, so y alone tells how far it has come. The text is Lua, run while the game
        // is built.
        ASSERT_EQ(
            build(std::string("Game.Config.Condiments_Salt.Position = { x = 0, y = 20, z = 0 }\n"
                              "Game.Config.Condiments_Salt.FixPos = { 0, 0, 0 }\n"
                              "Game.Config.Condiments_Salt.MoveTrace = ") +
                  c.trace),
            0);
        toPlay();
        MemorizeObject* salt = object("Salt");
        select(salt);
        lift();
        step();
        ASSERT_EQ(salt->state, 3);
        for (size_t i = 0; i < c.ys.size(); ++i) {
            // One frame covers 3.2, so from 20 the first leaves 16.8. The state stays 3 on the way
            // and turns to 4 in the very frame that reaches the pot's place.
            step();
            EXPECT_NEAR(salt->object->getPosition().Y, c.ys[i], 1e-4f) << "frame " << i;
            EXPECT_EQ(salt->state, i + 1 < c.ys.size() ? 3 : 4) << "frame " << i;
        }
        // Arriving clears what the flight kept, so that the next tap flies the trace from its
        // first point, beginning at home.
        EXPECT_FALSE(salt->tapped);
        EXPECT_EQ(salt->traceIndex, 0);
        EXPECT_EQ(salt->tracePos, salt->startPos);
        EXPECT_EQ(salt->curClip, salt->object->getTimeline()->getClipIndex("start"));
        // Arriving and being ready are two things: state 4 comes with the last frame of the
        // flight, and ready has to be waited for.
        EXPECT_TRUE(until([salt] { return salt->ready; }));
    }
}

TEST_F(MemorizeListenerTest, LettingGoOffThePotDropsTheCondimentHomeWithSound64)
{
    ASSERT_EQ(build(), 0);
    toPlay();
    MemorizeObject* salt = object("Salt");
    select(salt);
    step(250);
    ASSERT_EQ(salt->state, 2);
    // The finger goes to the screen point of a place in the scene, well away from the pot; the
    // condiment's y must follow it to within 0.5.
    drag(screenOf(vector3df(-20.f, -5.f, 0.f)));
    step();
    EXPECT_NEAR(salt->object->getPosition().Y, -5.f, 0.5f);
    EXPECT_TRUE(salt->dragged);
    lift();
    step();
    EXPECT_EQ(salt->state, 0);
    // There is no flight back: one frame after the release the condiment stands exactly at its
    // start.
    EXPECT_EQ(salt->object->getPosition(), salt->startPos);
    EXPECT_FALSE(salt->dragged);
    EXPECT_EQ(count(64), 1);
}

TEST_F(MemorizeListenerTest, TheSecondTapOfADoubleTapLetsGoOfADraggedCondimentToo)
{
    ASSERT_EQ(build(), 0);
    toPlay();
    MemorizeObject* salt = object("Salt");
    // The spot is taken once, before the condiment moves, so that both touches land on the same
    // pixel.
    const viz::core::position2d<viz::s32> at = screenOfObject(salt);
    // A first tap on the spot, then the drag ends within 250 ms of it there.
    tap(at);
    step();
    press(at);
    step();
    ASSERT_EQ(salt->state, 1);
    step(201);
    ASSERT_EQ(salt->state, 2);
    lift();
    int x = 0;
    int y = 0;
    // The release has to be noticed even though no tap is reported. If it were tied to the tap,
    // the condiment would stay in state 2 and jump to wherever the next finger came down.
    ASSERT_FALSE(Hub->m_TouchScreen->isTap(x, y)) << "not seen as a tap";
    step();
    EXPECT_EQ(salt->state, 0);
    EXPECT_EQ(count(64), 1);
    // The next touch elsewhere leaves it at home.
    press(screenOf(vector3df(5.f, -40.f, 0.f)));
    step();
    EXPECT_EQ(salt->object->getPosition(), salt->startPos);
}

TEST_F(MemorizeListenerTest, NoSelectionWhileAnotherCondimentIsCarriedOrAnActionRuns)
{
    ASSERT_EQ(build(), 0);
    toPlay();
    step(200); // the clones' first clips are over
    MemorizeObject* salt = object("Salt");
    MemorizeObject* oil = object("Oil");
    select(salt);
    lift();
    step();
    ASSERT_EQ(salt->state, 3) << "flying";
    // A touch on the oil: the highlights go, the salt stays selected.
    oil->blinkObject->getRootNode()->setVisible(true);
    press(screenOfObject(oil));
    step();
    EXPECT_EQ(oil->state, 0);
    EXPECT_EQ(Game->selectedObject, salt);
    EXPECT_FALSE(oil->blinkObject->getRootNode()->isVisible());
    lift();
    ASSERT_TRUE(until([salt] { return salt->ready; }));

    // Waiting and ready, the salt gives way to the oil.
    select(oil);
    EXPECT_EQ(Game->selectedObject, oil);
    // Giving way sends the salt straight home; it does not keep its place at the pot.
    EXPECT_EQ(salt->state, 0);
    EXPECT_EQ(salt->object->getPosition(), salt->startPos);
    lift();
    step();

    // An action running blocks any selection.
    for (int phase = 0; phase < 2; ++phase) {
        ASSERT_EQ(build(), 0);
        toPlay();
        // An action counts as running in two ways. Phase 0 sets the busy flag; phase 1 leaves the
        // flag alone and puts the selected tomato into state 5, the moment between the jolt and
        // the action, when busy is not yet set.
        if (phase == 0)
            Game->busy = true;
        else
            object("Tomato")->state = 5, Game->selectedObject = object("Tomato");
        press(screenOfObject(object("Oil")));
        step();
        EXPECT_EQ(object("Oil")->state, 0) << phase;
        lift();
        step();
    }
}

TEST_F(MemorizeListenerTest, AJoltOfMoreThanATenthStartsTheCondimentsAction)
{
    struct Case
    {
        const char* name;
        float first; // the sample as the condiment becomes ready
        float jolt;
        int state; // after the jolt's frame
    };
    // The change from 5 to 5.5 starts the shake just as one from 0 does, because a jolt is
    // measured against the mean of the samples and not against zero. The limit of 0.1 itself does
    // not count. Salt goes to 5, and Oil to 6, which also sets tilting.
    const std::vector<Case> cases = {{"Salt", 0.f, 0.1f, 4},
                                     {"Salt", 0.f, 0.11f, 5},
                                     {"Oil", 0.f, 0.1f, 4},
                                     {"Oil", 0.f, 0.11f, 6},
                                     {"Salt", 5.f, 0.5f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.first) + " " +
                     std::to_string(c.jolt));
        ASSERT_EQ(build(), 0);
        toPlay();
        MemorizeObject* condiment = object(c.name);
        // Set before the condiment is carried, so that the mean starts from this sample and not
        // from an older one.
        tilt(0.f, c.first, 0.f);
        carryToPot(condiment);
        ASSERT_TRUE(until([condiment] { return condiment->ready; }));
        // The first sample of the game only starts the mean.
        step();
        EXPECT_EQ(condiment->state, 4);
        tilt(0.f, c.first + c.jolt, 0.f);
        step();
        EXPECT_EQ(condiment->state, c.state);
        EXPECT_EQ(Game->tilting, c.state == 6);
        if (c.state != 4) {
            // One more frame leads from either state into 7, where the action runs, holds the game
            // busy and is counted as performed.
            step();
            EXPECT_EQ(condiment->state, 7);
            EXPECT_TRUE(Game->busy);
            EXPECT_EQ(Game->actionsPerformed, 1);
        }
    }
}

TEST_F(MemorizeListenerTest, TheHintPromptsAWaitingCondimentAndATouchPutsItBack)
{
    MemorizeObject* salt = waiting("Salt");
    EXPECT_TRUE(salt->hintShown);
    EXPECT_TRUE(HUD.visible("Hints"));
    EXPECT_EQ(HUD.callsStarting("Hints:").back(), "Hints:Hints.setHint 2");
    // Emptied so that the sound of putting the salt back stands alone in the list.
    Sounds->Played.clear();
    press(screenOfObject(salt));
    step();
    EXPECT_EQ(salt->state, 0);
    EXPECT_EQ(salt->object->getPosition(), salt->startPos);
    EXPECT_EQ(Sounds->Played, std::vector<int>{64});
    EXPECT_FALSE(salt->hintShown);
    EXPECT_FALSE(HUD.visible("Hints"));
    // Taking the prompt away is a call of its own: the hint is set to 100 as well as hidden.
    EXPECT_EQ(HUD.callsStarting("Hints:").back(), "Hints:Hints.setHint 100");
    EXPECT_EQ(Game->selectedObject, salt) << "it stays selected";
    lift();
    step();
    // The next placement prompts again.
    carryToPot(salt);
    EXPECT_TRUE(HUD.visible("Hints"));
}

TEST_F(MemorizeListenerTest, AShakeRingsItsEventAndEndsWithTheCondimentHome)
{
    MemorizeObject* salt = waiting("Salt");
    perform(salt);
    ASSERT_EQ(salt->state, 7);
    EXPECT_TRUE(salt->emitterNode->getRootNode()->isVisible()) << "the stream shows";
    EXPECT_EQ(Game->m_Score.m_Great, 1) << "judged as the shake begins";
    // The salt's step is struck off as the shake begins, not when it ends, which already leaves
    // the oil at the front.
    EXPECT_EQ(Game->flows.back()->steps.front(), "Oil");
    ASSERT_TRUE(until([this] { return Game->actionsFinished == 1; }));
    // The GREAT, then the shake's one "sfx_add_shaker"; its other event is silent.
    EXPECT_EQ(Sounds->Played, (std::vector<int>{91, 54}));
    EXPECT_EQ(salt->state, 0);
    EXPECT_EQ(salt->object->getPosition(), salt->startPos);
    EXPECT_FALSE(salt->emitterNode->getRootNode()->isVisible());
    EXPECT_FALSE(Game->busy);
    // The deadline lies 5000 ms after the time the finishing frame saw, and Tick has moved on by
    // one step of 20 ms since.
    EXPECT_EQ(Game->greatDeadline, static_cast<int>(Tick) - 20 + 5000);
    EXPECT_EQ(HUD.Progress, 25);

    Sounds->Played.clear();
    // The event's name must match in full: a longer name with the same beginning and a null name
    // are both passed over in silence.
    playShakeSound("sfx_add_shaker");
    playShakeSound("sfx_add_shaker2");
    playShakeSound(nullptr);
    EXPECT_EQ(Sounds->Played, std::vector<int>{54});
}

TEST_F(MemorizeListenerTest, APouredBowlStaysPutWithItsPiecesInThePot)
{
    struct Case
    {
        const char* names;
        std::vector<const char*> holders; // of the two pieces after the pour
        const char* logLine;
    };
    // Piece i goes to the i-th name in the list, and a piece without a node stays on its holder.
    // With Lid in second place the second piece stays on Hold_1 although Bowl_1 follows, because a
    // name that is not found still uses up its place.
    const std::vector<Case> cases = {
        {"{ 'Bowl_0', 'Bowl_1' }", {"Bowl_0", "Bowl_1"}, nullptr},
        {"{ 'Bowl_1' }", {"Bowl_1", "Hold_1"}, "Tomato has 2 pieces for 1 bowl nodes"},
        {"{ 'Bowl_0', 'Lid', 'Bowl_1' }", {"Bowl_0", "Hold_1"}, "the bowl has no node Lid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        // Emptied for each case, so that a line logged by an earlier one cannot satisfy the check
        // below.
        Log.clear();
        MemorizeObject* tomato = waiting(
            "Tomato", std::string("Game.Config.Condiments_Tomato.BowDummyNodeName = ") + c.names);
        Sounds->Played.clear();
        perform(tomato);
        ASSERT_EQ(tomato->state, 7);
        EXPECT_EQ(count(53), 0) << "contents that stay make no pouring sound";
        ASSERT_TRUE(until([this] { return Game->actionsFinished == 1; }));
        // Unlike the salt, which goes back to 0, a bowl whose pieces stay in the pot ends in 8,
        // though it too returns to its start.
        EXPECT_EQ(tomato->state, 8);
        EXPECT_TRUE(tomato->poured);
        EXPECT_EQ(tomato->object->getPosition(), tomato->startPos);
        EXPECT_EQ(count(63), 1);
        // This flag outlasts the pour and changes how later pours raise the soup.
        EXPECT_TRUE(Game->mixRising);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_STREQ(tomato->pieces[i]->getRootNode()->getParent()->getName(), c.holders[i]);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << c.logLine;
        }
        // Put back, it stays poured.
        Game->resetObjAttribute(tomato);
        EXPECT_EQ(tomato->state, 8);
    }
}

TEST_F(MemorizeListenerTest, ActionsRaiseTheSoupAtTheirSpeeds)
{
    struct Case
    {
        const char* name;
        const char* changes;
        float riseAfter100; // of the tomato's rising part, or the soup
        bool soup;
    };
    const std::vector<Case> cases = {
        // A pour with a rising part raises it by dt × SPEED_RISEOBJ × 0.08.
        {"Tomato", "", 100 * 0.25f * 0.08f, false},
        // Without, the soup itself by dt × SPEED_ALLMIX × 0.08.
        {"Oil", "", 100 * 0.5f * 0.08f, true},
        {"Tomato",
         "Game.Config.MixObject.SPEED_ALLMIX = 0; Game.Config.MixObject.SPEED_RISEOBJ = 0", 0.f,
         false},
        {"Oil", "Game.Config.MixObject.SPEED_ALLMIX = 0", 0.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.changes);
        MemorizeObject* condiment = waiting(c.name, c.changes);
        // Taken after waiting() has built the game, because every case builds anew and a handle
        // from before would belong to the last one.
        const GameObjectHandle moving =
            c.soup ? Game->mixObject->object
                   : static_cast<MemorizeCondiment*>(object("Tomato"))->riseObject;
        perform(condiment);
        ASSERT_EQ(condiment->state, 7);
        const float before = riseOf(moving);
        // One frame of 100 ms lifts the tomato's part by 100 × 0.25 × 0.08 = 2 and the soup by 100
        // × 0.5 × 0.08 = 4. With the speeds at 0 the action still runs but nothing rises.
        step(100);
        EXPECT_NEAR(riseOf(moving) - before, c.riseAfter100, 1e-4f);
    }
}

TEST_F(MemorizeListenerTest, OnceARisingPourEndedEveryPourLiftsTheSoupAFrame)
{
    MemorizeObject* tomato = waiting("Tomato");
    perform(tomato);
    ASSERT_TRUE(until([this] { return Game->actionsFinished == 1; }));
    MemorizeObject* oil = object("Oil");
    carryToPot(oil);
    perform(oil);
    ASSERT_EQ(oil->state, 7);
    const float before = riseOf(Game->mixObject->object);
    // Frames of 100 and 20 ms lift the soup by the same 0.5. After the tomato's pour the speed
    // counts per frame, and the rule of dt × 0.08 no longer applies.
    step(100);
    step(20);
    EXPECT_NEAR(riseOf(Game->mixObject->object) - before, 2 * 0.5f, 1e-4f) << "0.5 a frame";
}

TEST_F(MemorizeListenerTest, AMorphingPourDrivesTheSoupsClipFromAFreshClock)
{
    // Two games are needed because the clock is static and outlives the first: without a reset the
    // second would begin at 140.
    for (int game = 0; game < 2; ++game) {
        MemorizeObject* tomato =
            waiting("Tomato", "Game.Config.Condiments_Tomato.IsMorpher = true");
        EXPECT_EQ(Memorize::s_MorphClock, 0);
        perform(tomato);
        step(100);
        step(40);
        EXPECT_EQ(Memorize::s_MorphClock, 140) << "each game starts at 0";
        // The soup's clip stands at the clock's own value, 100 + 40, so the pour sets its time.
        EXPECT_EQ(Game->mixObject->object->getTimeline()->CurrentTime, 140);
    }
}

TEST_F(MemorizeListenerTest, TheSpoonPutUpStirsWithASwipeAndTheStirFinishesItsStep)
{
    struct Case
    {
        bool clockwise;
        const char* clip;
    };
    for (const Case& c :
         std::vector<Case>{{true, "mix_round_clock"}, {false, "mix_round_anticlock"}}) {
        SCOPED_TRACE(c.clip);
        // The spoon leads the flow, so the stir is the step the game is waiting for; of two steps
        // it makes up half, hence the progress of 50 below.
        ASSERT_EQ(build("Game.Config.GameFlow = { 'Spoon', 'Salt' }"), 0);
        toPlay();
        auto* spoon = static_cast<MemorizeProp*>(object("Spoon"));
        MemorizeContainer* pot = Game->containers[0];
        select(spoon);
        lift();
        step();
        // The spoon's states are not those of a condiment: 2 is its way up after the tap, not a
        // drag.
        EXPECT_EQ(spoon->state, 2);
        EXPECT_EQ(spoon->curClip, spoon->object->getTimeline()->getClipIndex("putup"));
        ASSERT_TRUE(until([spoon] { return spoon->putUp; }));
        step();
        EXPECT_EQ(HUD.callsStarting("arrow 0"),
                  std::vector<std::string>{"arrow 0 (0,0,15) loop 0 0 0"});
        // The arrow has shown by now. Emptying the calls here lets the last check find a second
        // one.
        HUD.Calls.clear();
        stir(spoon, c.clockwise);
        step();
        EXPECT_EQ(spoon->state, 5);
        EXPECT_EQ(spoon->curClip, spoon->object->getTimeline()->getClipIndex(c.clip));
        // The pot answers the stir with a clip of the same name as the spoon's, so that the soup
        // turns the way the finger went.
        EXPECT_EQ(pot->state, 3);
        EXPECT_EQ(pot->curClip, pot->object->getTimeline()->getClipIndex(c.clip));
        EXPECT_EQ(Game->m_Score.m_Good, 1);
        EXPECT_EQ(Game->actionsPerformed, 1);
        EXPECT_EQ(HUD.callsStarting("stopArrow 0").size(), 1u);
        ASSERT_TRUE(until([this] { return Game->actionsFinished == 1; }));
        EXPECT_EQ(spoon->state, 0);
        EXPECT_EQ(spoon->animator->items().size(), 0u);
        EXPECT_EQ(HUD.Progress, 50);
        // Frames go on after the stir is over, to catch an end that would be counted again.
        for (int i = 0; i < 50; ++i)
            step();
        EXPECT_EQ(Game->actionsFinished, 1) << "the stir finished once";
        // The pot finds its own way back to state 0, where its looping soup clip takes over from
        // the stir.
        EXPECT_TRUE(until([pot] { return pot->state == 0; }));
        EXPECT_TRUE(pot->object->getTimeline()->getLoop()) << "the soup simmers on";
        EXPECT_EQ(pot->object->getTimeline()->getCurrentClipIndex(),
                  pot->object->getTimeline()->getClipIndex("soup"));
        EXPECT_EQ(HUD.callsStarting("arrow 0").size(), 0u) << "the arrow showed once";
    }
}
