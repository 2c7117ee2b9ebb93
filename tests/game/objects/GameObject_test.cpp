/*
 * Plays clips and inspects parts through game objects, checking playback, pausing, timeline
 * events, clip-time callbacks, rotation, position and lookup. The fixture wraps a scene with clips
 * before a test starts, and play() starts a clip with the clock at 1000 ms, so a later clock of
 * 1300 means 300 ms of play. Moving the clock drives the timeline, while the callbacks tied to
 * clip times come from separate update() calls. Events and callbacks land in two file-level
 * vectors, which a test clears before it counts on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "game/objects/GameObject.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/SceneBuilder.h"

using namespace viz;

namespace
{

class GameObjects : public test::GameObjectTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base set-up returns from that function alone, so this override
        // must check for the failure before it wraps a scene.
        GameObjectTest::SetUp();
        if (!HasFatalFailure())
            Object = wrap(test::clipScene(), "clips.bdae");
    }
    void TearDown() override
    {
        Object = GameObjectHandle();
        GameObjectTest::TearDown();
    }

    //! Plays the clip from its start, the clock read at 1000 ms.
    void play(const char* clip, bool loop)
    {
        // playAnim chooses the clip and the jump puts the timeline at its first tick. The reading
        // at 1000 fixes the zero point, so later clocks are 1000 plus the elapsed time.
        Object->playAnim(clip, loop);
        Object->jumpToAndPlayAnim(Object->getCurrentAnimStart());
        advance(Object, 1000);
    }
    float speed() const { return Object->getTimeline()->getScale(); }

    GameObjectHandle Object;
};

std::vector<std::string> s_Events;
void recordEvent(const char* text)
{
    s_Events.push_back(text);
}

std::vector<int> s_Calls;
void recordCall(void* user)
{
    // The user pointer carries a small number instead of an address: an entry registered with the
    // pointer value 2 shows up here as the int 2.
    s_Calls.push_back(static_cast<int>(reinterpret_cast<intptr_t>(user)));
}

} // namespace

TEST_F(GameObjects, ClipEndsOneMillisecondShortOfItsEndUnlessLooping)
{
    ASSERT_NE(Object->getTimeline(), nullptr);
    const struct
    {
        u32 Elapsed;
        // With a length of 2000 ms, 1998 still counts as running and 1999 as ended. Overshooting
        // to 2600 leaves the clip ended, while the looping clip reports no end at the same times.
        bool Ended;
    } cases[] = {{0, false}, {1998, false}, {1999, true}, {2000, true}, {2600, true}};
    for (const auto& c : cases) {
        play("long", false);
        advance(Object, 1000 + c.Elapsed);
        EXPECT_EQ(Object->isAnimEnd(), c.Ended) << c.Elapsed;
        EXPECT_EQ(Object->isAnimEnd("long"), c.Ended) << c.Elapsed;
        play("long", true);
        advance(Object, 1000 + c.Elapsed);
        EXPECT_FALSE(Object->isAnimEnd()) << c.Elapsed;
    }
    EXPECT_EQ(Object->getCurrentAnimLength(), 2000);
    EXPECT_EQ(Object->getAnimLength("short"), 1500);
}

TEST_F(GameObjects, EndByNameWantsThatClipCurrentSpelledExactly)
{
    play("late", false); // lookup ignores case
    EXPECT_STREQ(Object->getCurrentAnimName(), "Late");
    EXPECT_EQ(Object->getCurrentAnimStart(), 1000);
    advance(Object, 3000);
    EXPECT_TRUE(Object->isAnimEnd());
    EXPECT_TRUE(Object->isAnimEnd("Late"));
    // Although playAnim accepted this very spelling, isAnimEnd compares the name with the stored
    // one exactly, so callers have to pass the clip's own spelling.
    EXPECT_FALSE(Object->isAnimEnd("late"));
    EXPECT_FALSE(Object->isAnimEnd("long"));
}

TEST_F(GameObjects, StopPauseAndResumeKeepTheSavedSpeed)
{
    play("short", false);
    // Stopping right after the start moves the timeline to the clip's end, tick 1500, so the clip
    // counts as ended although no time has passed.
    Object->stopAnim();
    EXPECT_EQ(Object->getAnimTimlineTick(), 1500);
    EXPECT_EQ(speed(), 0.f);
    EXPECT_TRUE(Object->isAnimEnd());
    Object->resumeAnim(); // no pause yet: the first saved speed
    EXPECT_EQ(speed(), 1.f);

    Object->setAnimSpeedScale(2.f);
    Object->pauseAnim();
    // The second pause must not save the speed of 0 it finds, or the resume below would bring back
    // 0 instead of 2.
    Object->pauseAnim();
    EXPECT_EQ(speed(), 0.f);
    Object->resumeAnim();
    EXPECT_EQ(speed(), 2.f);

    Object->setAnimSpeedScale(0.5f);
    // This saves 0.5. Starting another clip has to discard it, so that the next pause saves 1 and
    // the resume returns 1.
    Object->pauseAnim();
    play("long", false); // unpaused at normal speed
    EXPECT_EQ(speed(), 1.f);
    Object->pauseAnim();
    EXPECT_EQ(speed(), 0.f);
    Object->resumeAnim();
    EXPECT_EQ(speed(), 1.f);

    Object->jumpToAndStopAnim(700);
    EXPECT_EQ(Object->getAnimTimlineTick(), 700);
    EXPECT_EQ(speed(), 0.f);
}

TEST_F(GameObjects, EventsOnTheStepEndComeAtTheNextStepAndNeverWhereTheClipStops)
{
    s_Events.clear();
    Object->setEventsCallBack(recordEvent);
    play("long", false);
    // Counted from 1000, the steps end at 500, 600, 1600 and 2000, and the last two clocks find
    // the timeline already stopped. The event at 500 therefore waits for the step from 500 to 600.
    for (u32 clock : {1500u, 1600u, 2600u, 3000u, 3500u, 4000u})
        advance(Object, clock);
    // 500 lies on the first step's end, 1500 inside a step, 2000 where the
    // timeline stops.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"mid", "short end"}));
    EXPECT_EQ(Object->getAnimTimlineTick(), 2000);
}

TEST_F(GameObjects, EulerAnglesRoundTripInZeroToTwoPi)
{
    Object->setRotationEular(0.f, 0.f, 0.f);
    const core::quaternion& q = Object->getRootNode()->getRotation();
    EXPECT_EQ(q.X, 0.f);
    EXPECT_EQ(q.Y, 0.f);
    EXPECT_EQ(q.Z, 0.f);
    EXPECT_EQ(q.W, 1.f);
    const float pi = 3.14159265f;
    const struct
    {
        // Negative angles come back with a full turn added: -pi/2 becomes about 4.712 and -0.4
        // about 5.883.
        core::vector3df In, Out;
    } cases[] = {{{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
                 {{0.f, 0.f, -pi / 2}, {0.f, 0.f, 4.712389f}},
                 {{0.3f, 0.5f, 1.2f}, {0.3f, 0.5f, 1.2f}},
                 {{-0.4f, 0.2f, 2.f}, {2 * pi - 0.4f, 0.2f, 2.f}}};
    for (const auto& c : cases) {
        Object->setRotationEular(c.In.X, c.In.Y, c.In.Z);
        const core::vector3df out = Object->getRotationEular();
        EXPECT_NEAR(out.X, c.Out.X, 1e-4f) << c.In.X << " " << c.In.Y << " " << c.In.Z;
        EXPECT_NEAR(out.Y, c.Out.Y, 1e-4f) << c.In.X << " " << c.In.Y << " " << c.In.Z;
        EXPECT_NEAR(out.Z, c.Out.Z, 1e-4f) << c.In.X << " " << c.In.Y << " " << c.In.Z;
    }
}

TEST_F(GameObjects, MovingUpdatesTheWorldPlaceAtOnce)
{
    Object->setPosition(core::vector3df(1.f, 2.f, 3.f));
    // No update or clock step lies between the move and these reads, so the setter itself has to
    // refresh the absolute transforms, those of child nodes included.
    EXPECT_EQ(Object->getAbsolutePosition(), core::vector3df(1.f, 2.f, 3.f));
    GameObjectHandle part = Object->getSubObject("quadNode");
    ASSERT_TRUE(Loki::GetImpl(part));
    EXPECT_EQ(part->getRootNode()->getAbsolutePosition(), core::vector3df(1.f, 2.f, 3.f));
    EXPECT_EQ(part->getTransformedBoundingBox(false).MinEdge, core::vector3df(0.f, 1.f, 3.f));
}

TEST_F(GameObjects, PrefixSearchMatchesOnlyNameBeginnings)
{
    GameObjectHandle kitchen = wrap(
        test::namedNodesScene({"pan", "frying_pan", "pan_lid", "Pancake", "pancake"}), "pans.bdae");
    std::vector<std::string> names;
    // The match minds case, so Pancake is left out as well as frying_pan, and the results keep the
    // order of the names in the scene.
    for (const GameObjectHandle& o : kitchen->generateObjectsWithPrefix("pan"))
        names.push_back(o->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"pan", "pan_lid", "pancake"}));
    EXPECT_TRUE(kitchen->generateObjectsWithPrefix("lid").empty());
}

TEST_F(GameObjects, PartsAreFoundByNameOrUidAndCarryTheirMeshNodes)
{
    GameObjectHandle scene = wrap(test::richScene(), "rich.bdae");
    EXPECT_EQ(scene->getMeshNode(0)->getType(), collada::ESNT_COLLADA_MESH);
    EXPECT_NE(scene->getMeshNode(1), nullptr);
    EXPECT_EQ(scene->getMeshNode(2), nullptr);
    EXPECT_EQ(scene->getMeshNode(-1), nullptr);
    EXPECT_EQ(scene->getBoundingBox(false), scene->getMeshNode(0)->getBoundingBox());

    GameObjectHandle parent = scene->getSubObject("PARENT");
    ASSERT_TRUE(Loki::GetImpl(parent));
    EXPECT_EQ(parent->getName(), "Parent");
    EXPECT_EQ(parent->getFile(), "");
    GameObjectHandle camera = scene->getSubObject("camNode"); // no name, found by its id
    ASSERT_TRUE(Loki::GetImpl(camera));
    EXPECT_EQ(camera->getMeshNode(0), nullptr);
    EXPECT_EQ(camera->getBoundingBox(false), camera->getRootNode()->getBoundingBox());
    EXPECT_FALSE(Loki::GetImpl(scene->getSubObject("missing")));
    // Two lookups of one part give two separate objects. Both handles are alive during the
    // comparison, so the addresses cannot match by reuse.
    EXPECT_NE(Loki::GetImpl(scene->getSubObject("Parent")), Loki::GetImpl(parent));

    // Set-up makes every node of the subtree test its box against the view.
    EXPECT_EQ(parent->getRootNode()->getChildren()[0]->getAutomaticCulling(),
              scene::EAC_FRUSTUM_BOX);
}

TEST_F(GameObjects, WithoutTimelineOrClipAnimationDoesNothing)
{
    // This part has no timeline, so the calls below must return without touching one. isAnimEnd is
    // true here, so a caller waiting for the end is not held up.
    GameObjectHandle part = Object->getSubObject("quadNode");
    ASSERT_EQ(part->getTimeline(), nullptr);
    part->playAnim("long", false);
    part->playAnim(0, true);
    part->pauseAnim();
    part->resumeAnim();
    part->stopAnim();
    part->jumpToAndStopAnim(10);
    part->setAnimSpeedScale(2.f);
    part->setEventsCallBack(recordEvent);
    part->update(16);
    EXPECT_TRUE(part->isAnimEnd());
    EXPECT_TRUE(part->isAnimEnd("long"));
    EXPECT_STREQ(part->getCurrentAnimName(), "");
    EXPECT_EQ(part->getAnimLength("long"), 0);
    EXPECT_EQ(part->getCurrentAnimLength(), 0);
    EXPECT_EQ(part->getAnimTimlineTick(), 0);

    play("short", false);
    advance(Object, 1300);
    // An unknown name or index is refused before anything changes: the clip stays at tick 300, and
    // the loop flag passed as true does not reach the timeline.
    Object->playAnim("nope", true);
    Object->playAnim(7, true);
    EXPECT_TRUE(logged("has no clip nope"));
    EXPECT_STREQ(Object->getCurrentAnimName(), "short");
    EXPECT_EQ(Object->getAnimTimlineTick(), 300);
    EXPECT_FALSE(Object->getTimeline()->getLoop());
    EXPECT_EQ(Object->getAnimLength("nope"), 0);
}

TEST_F(GameObjects, ClipTimeCallbacksFireOncePerUpdateInListOrder)
{
    auto& entries = Object->getAnimCallbacks().m_Entries;
    entries.push_back({recordCall, reinterpret_cast<void*>(1), 1, 200, 0, 0});
    entries.push_back({recordCall, reinterpret_cast<void*>(2), 1, 300, 0, 1});
    entries.push_back({recordCall, reinterpret_cast<void*>(3), 0, 100, 0, 0});
    s_Calls.clear();
    play("short", false); // clip 1
    advance(Object, 1250);
    for (int i = 0; i < 3; ++i)
        Object->update(16);
    advance(Object, 1350);
    for (int i = 0; i < 5; ++i)
        Object->update(16);
    // At 250 only the first is due; at 350 the second fires every other
    // update, as it repeats.
    EXPECT_EQ(s_Calls, (std::vector<int>{1, 2, 2, 2}));

    play("long", false); // clip 0: the others' flags clear
    advance(Object, 1400);
    Object->update(16);
    play("short", false);
    advance(Object, 1400);
    // Both entries for clip 1 are due at 400, yet one update makes one call and the first in the
    // list wins. It can fire again because playing clip 0 in between cleared its flag.
    Object->update(16);
    EXPECT_EQ(s_Calls, (std::vector<int>{1, 2, 2, 2, 3, 1}));
    Object->getAnimCallbacks().removeAll();
    EXPECT_TRUE(entries.empty());
}
