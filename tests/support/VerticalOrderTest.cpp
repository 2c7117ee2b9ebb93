#include "tests/support/VerticalOrderTest.h"

#include "game/minigame/VerticalOrder/VerticalOrder.h"
#include "game/minigame/VerticalOrder/VerticalOrderIngredient.h"

namespace test
{

using tools::bdae::SAnimationClip;
using viz::core::vector3df;

namespace
{

const char* const SampleConfig = R"(
Game.TotalTime = 45000
Game.Config = {
  GameFlow = { "Patty", "Cheese", "Lettuce", "Tomato" },
  Bur_ResourceList = { "BunTop", "BunBottom" },
  FixPosition = { "0", "0", "0" },
  Ingredients_Patty = { Mesh = "data/Patty.bdae", Position = { x = -20, y = 15, z = 0 },
    Kind = 1, Type = 0, SoundType = 1, ShowTextName = "NAME_PATTY" },
  Ingredients_Cheese = { Mesh = "data/Slice.bdae", Position = { x = 20, y = 15, z = 0 },
    Kind = 1, Type = 0, SoundType = 2, IdtDistance = "0.25" },
  Ingredients_Lettuce = { Mesh = "data/Slice.bdae", Position = { x = -20, y = -15, z = 0 },
    Kind = 1, Type = 0, SoundType = 2 },
  Ingredients_Tomato = { Mesh = "data/Slice.bdae", Position = { x = 20, y = -15, z = 0 },
    Kind = 1, Type = 0, SoundType = 2, DisToPlate = "0.5" },
  Ingredients_BunTop = { Mesh = "data/BunTop.bdae", Position = { x = 0, y = 0, z = 12 },
    Kind = 3, Type = 4, SoundType = 2 },
  Ingredients_BunBottom = { Mesh = "data/BunBottom.bdae", Position = { x = 0, y = 0, z = 0 },
    Kind = 3, Type = 3 },
  Container_BunBottom = { Mesh = "data/Board.bdae", Kind = 2 },
  Container_idtPlate = { Mesh = "data/Plate.bdae", Kind = 2 },
  Container_snapPlate = { Mesh = "data/Snap.bdae", Kind = 2 },
  Container_dishCover = { Mesh = "data/Cover.bdae", Kind = 5 },
}
)";

} // namespace

void VerticalOrderTest::SetUp()
{
    OrderedStepsTest::SetUp();
    if (HasFatalFailure())
        return;
    const std::vector<SAnimationClip> layerClips = {{"idle_down", 0, 1300}, {"fall", 1500, 1800}};
    const std::vector<tools::bdae::SAnimationEventKey> events = {{600, {"SFX_SOUND_BUR_MEAT"}},
                                                                 {1600, {"SFX_SOUND_BUR_MEAT"}}};
    ASSERT_TRUE(load("Patty", stepsObjectScene({boxPart("Layer", 0.f, 0.f, 0.f, 4.f, 4.f, .5f)},
                                               layerClips, events)));
    ASSERT_TRUE(load(
        "Slice", stepsObjectScene({boxPart("Layer", 0.f, 0.f, 0.f, 4.f, 4.f, .5f)}, layerClips)));
    ASSERT_TRUE(load("BunTop", stepsObjectScene({boxPart("Top", 0.f, 0.f, 0.f, 5.f, 3.f, 1.f)},
                                                {{"fall", 0, 400}})));
    ASSERT_TRUE(
        load("BunBottom", stepsObjectScene({boxPart("Bottom", 0.f, 0.f, 0.f, 5.f, 3.f, 1.f)}, {})));
    ASSERT_TRUE(
        load("Board", stepsObjectScene({boxPart("Board", 0.f, 0.f, 0.f, 5.f, 3.f, 1.f)}, {})));
    ASSERT_TRUE(
        load("Plate", stepsObjectScene({boxPart("Plate", 0.f, 0.f, 0.f, 3.f, 3.f, .5f)}, {})));
    ASSERT_TRUE(
        load("Snap", stepsObjectScene({boxPart("Snap", 0.f, 40.f, 0.f, 2.f, 2.f, .5f)}, {})));
    ASSERT_TRUE(
        load("Cover", stepsObjectScene({boxPart("Cover", 0.f, 40.f, 0.f, 2.f, 2.f, 2.f)}, {})));
    configure();
    Kitchen->playAnim("intro", false);
    Kitchen->jumpToAndStopAnim(500);
}

void VerticalOrderTest::TearDown()
{
    Game.reset();
    OrderedStepsTest::TearDown();
}

void VerticalOrderTest::configure()
{
    run(SampleConfig);
}

int VerticalOrderTest::build(const std::string& changes)
{
    if (!changes.empty())
        run(changes);
    Game.reset(new VerticalOrder());
    OrderedStepsTest::place(*Game, "VerticalOrder");
    return Game->init();
}

void VerticalOrderTest::toPlay()
{
    Game->demoOver = true;
    Game->mainInit();
}

void VerticalOrderTest::step(long dt)
{
    frame(*Game, dt);
}

bool VerticalOrderTest::until(const std::function<bool()>& condition, int limit, long dt)
{
    for (int i = 0; i < limit; ++i) {
        if (condition())
            return true;
        step(dt);
    }
    return condition();
}

VerticalOrderIngredient* VerticalOrderTest::ingredient(const std::string& name) const
{
    for (VerticalOrderIngredient* candidate : Game->ingredients) {
        if (candidate->name == name)
            return candidate;
    }
    return nullptr;
}

void VerticalOrderTest::place(VerticalOrderIngredient* moved, const vector3df& at)
{
    press(screenOf(moved->object->getTransformedBoundingBox(false).getCenter()));
    step();
    for (float share : {0.5f, 1.f}) {
        const vector3df from = moved->position;
        drag(
            screenOf(from + (vector3df(at.X, at.Y, 0.f) - vector3df(from.X, from.Y, 0.f)) * share));
        step();
    }
    lift();
    step();
}

void VerticalOrderTest::takeBack(VerticalOrderIngredient* moved, const vector3df& at)
{
    press(screenOf(moved->object->getTransformedBoundingBox(false).getCenter()));
    step();
    for (float share : {0.5f, 1.f}) {
        const vector3df from = moved->target;
        drag(
            screenOf(from + (vector3df(at.X, at.Y, 0.f) - vector3df(from.X, from.Y, 0.f)) * share));
        step();
    }
    lift();
    step();
}

void VerticalOrderTest::landed(VerticalOrderIngredient* moved)
{
    until([moved] { return !moved->falling; });
}

} // namespace test
