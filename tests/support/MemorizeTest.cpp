#include "tests/support/MemorizeTest.h"

#include "game/minigame/Memorize/Memorize.h"
#include "game/minigame/Memorize/MemorizeObject.h"
#include "game/minigame/Memorize/MemorizeProp.h"

namespace test
{

using tools::bdae::SAnimationClip;
using viz::core::vector3df;

namespace
{

const char* const SampleConfig = R"(
Game.GameTime = 60000
Game.Config = {
  MixObject = { Mesh = "data/Soup.bdae", SPEED_ALLMIX = 0.5, SPEED_RISEOBJ = 0.25 },
  Cdt_ResourceList = { "Salt", "Oil", "Tomato" },
  Container_ResourceList = { "mealpot" },
  Prop_ResourceList = { "Spoon" },
  Condiments_Salt = { Mesh = "data/Shaker.bdae", SubMesh = "Body",
    Position = { x = -20, y = 10, z = 0 }, MoveTrace = { -10, 10, 8 }, FixPos = { 0, 0, 8 },
    OpType = 1, FlashImgIndex = 4, BlinkMesh = "Glow", EmitterMesh = "Emitter",
    EmitterNodeName = "Stream" },
  Condiments_Oil = { Mesh = "data/Shaker.bdae", SubMesh = "Body",
    Position = { x = 20, y = 10, z = 0 }, MoveTrace = {}, FixPos = { 0, 0, 8 },
    OpType = 2, FlashImgIndex = 7, BlinkMesh = "Glow" },
  Condiments_Tomato = { Mesh = "data/Bowl.bdae", SubMesh = "Body",
    Position = { x = 20, y = -15, z = 0 }, MoveTrace = {}, FixPos = { 0, 0, 8 },
    OpType = 2, FlashImgIndex = 19, RiseObject = "SoupRise",
    PouringIdtMesh = { "data/PieceA.bdae", "data/PieceB.bdae" },
    PouringNodeName = { "Hold_0", "Hold_1" }, BowDummyNodeName = { "Bowl_0", "Bowl_1" } },
  Container_mealpot = { Mesh = "data/Pot.bdae", FlashImgIndex = 0, SubMesh = "PotBody" },
  Prop_Spoon = { Mesh = "data/Spoon.bdae", FlashImgIndex = 9, OpType = 3, BlinkMesh = "SpoonGlow" },
  GameFlow = { "Salt", "Oil", "Tomato", "Spoon" },
}
)";

const std::vector<SAnimationClip> CondimentClips = {
    {"idle", 0, 100}, {"start", 200, 500}, {"shake", 1000, 1600}, {"tilt", 2000, 2600}};

} // namespace

void MemorizeTest::SetUp()
{
    OrderedStepsTest::SetUp();
    if (HasFatalFailure())
        return;
    const std::vector<SStepsPart> condiment = {
        boxPart("Body", 0.f, 0.f, 0.f, 1.f, 1.f, 2.f),
        boxPart("Glow", 0.f, 0.f, 2.5f, 0.5f, 0.5f, 0.5f),
        nodePart("Emitter", 0.f, 0.f, 3.f),
        boxPart("Stream", 0.f, 0.f, -4.f, 0.2f, 0.2f, 1.f),
        nodePart("Hold_0", -0.5f, 0.f, 1.f),
        nodePart("Hold_1", 0.5f, 0.f, 1.f),
    };
    ASSERT_TRUE(load("Shaker", stepsObjectScene(condiment, CondimentClips,
                                                {{1200, {"sfx_add_shaker"}}, {1300, {"other"}}})));
    ASSERT_TRUE(load("Bowl", stepsObjectScene(condiment, CondimentClips)));
    ASSERT_TRUE(load("PieceA", stepsObjectScene({boxPart("A", 0, 0, 0, .2f, .2f, .2f)}, {})));
    ASSERT_TRUE(load("PieceB", stepsObjectScene({boxPart("B", 0, 0, 0, .2f, .2f, .2f)}, {})));
    ASSERT_TRUE(load("Pot", stepsObjectScene({boxPart("PotBody", 0.f, 0.f, 0.f, 6.f, 6.f, 3.f),
                                              nodePart("Bowl_0", -2.f, 0.f, 2.f),
                                              nodePart("Bowl_1", 2.f, 0.f, 2.f)},
                                             {{"soup", 0, 1000},
                                              {"mix_round_clock", 1000, 1600},
                                              {"mix_round_anticlock", 2000, 2600}})));
    ASSERT_TRUE(load("Soup", stepsObjectScene({boxPart("SoupRise", 0.f, 0.f, 2.f, 5.f, 5.f, .5f)},
                                              {{"move", 0, 3000}})));
    ASSERT_TRUE(
        load("Spoon", stepsObjectScene({boxPart("SpoonBody", 0.f, -25.f, 0.f, 1.f, 3.f, 1.f),
                                        boxPart("SpoonGlow", 0.f, -25.f, 1.5f, .5f, .5f, .5f)},
                                       {{"idle", 0, 100},
                                        {"putup", 200, 500},
                                        {"mix_round_clock", 1000, 1600},
                                        {"mix_round_anticlock", 2000, 2600}})));
    configure();
    // The intro has played to its end.
    Kitchen->playAnim("intro", false);
    Kitchen->jumpToAndStopAnim(500);
}

void MemorizeTest::configure()
{
    run(SampleConfig);
}

void MemorizeTest::TearDown()
{
    Game.reset();
    OrderedStepsTest::TearDown();
}

int MemorizeTest::build(const std::string& changes)
{
    if (!changes.empty())
        run(changes);
    Game.reset(new Memorize());
    place(*Game, "Memorize");
    return Game->init();
}

void MemorizeTest::toPlay()
{
    Game->mainInit();
    press({240, 200});
    step();
    lift();
    step();
}

void MemorizeTest::step(long dt)
{
    frame(*Game, dt);
}

bool MemorizeTest::until(const std::function<bool()>& condition, int limit, long dt)
{
    for (int i = 0; i < limit; ++i) {
        if (condition())
            return true;
        step(dt);
    }
    return condition();
}

MemorizeObject* MemorizeTest::object(const std::string& name) const
{
    for (MemorizeObject* object : Game->allObjects) {
        if (object->name == name)
            return object;
    }
    return nullptr;
}

viz::core::position2d<viz::s32> MemorizeTest::screenOfObject(const MemorizeObject* object) const
{
    const GameObjectHandle& part = object->kind == 2 ? object->object : object->subObject;
    return screenOf(part->getTransformedBoundingBox(false).getCenter());
}

void MemorizeTest::carryToPot(MemorizeObject* condiment)
{
    press(screenOfObject(condiment));
    // Selected once the previous object's clip has ended, then held.
    until([condiment] { return condiment->state == 1; }, 50);
    step(250);
    step();
    for (float x : {0.6f, 0.3f, 0.f}) {
        drag(screenOf(condiment->startPos * x));
        step();
    }
    lift();
    step();
}

void MemorizeTest::perform(MemorizeObject* condiment)
{
    until([condiment] { return condiment->ready; });
    tilt(0.f, 0.f, 0.f);
    step();
    tilt(0.f, 0.5f, 0.f);
    step();
    tilt(0.f, 0.f, 0.f);
    step();
}

void MemorizeTest::stir(MemorizeObject* prop, bool clockwise)
{
    press(screenOfObject(prop));
    until([prop] { return prop->state != 0; }, 50);
    lift();
    until([prop] { return static_cast<MemorizeProp*>(prop)->putUp; });
    // Across the empty table below the spoon.
    const float from = clockwise ? -10.f : 10.f;
    press(screenOf(vector3df(from, -40.f, 0.f)));
    step();
    for (int i = 1; i <= 4; ++i) {
        drag(screenOf(vector3df(from - from * i / 2, -40.f, 0.f)));
        step();
    }
    lift();
    step();
    step();
}

} // namespace test
