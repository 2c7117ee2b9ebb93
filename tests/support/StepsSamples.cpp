/*
 * Supplies sample data for four cooking games: a Lua configuration for each, and the models it
 * names, built as scenes in memory. The two halves meet through strings alone, since a Mesh path
 * must equal the path that object() makes and a SubMesh or node name must equal a part of that
 * model. StepsGameTest loads the objects first, then runs the configuration, and may run further
 * script text over it before the game is built.
 */
#include "tests/support/StepsSamples.h"

#include <utility>

#include "tests/support/StepsSceneBuilder.h"

namespace test
{

using tools::bdae::SAnimationClip;

// A name in a resource list leads to the table with the matching prefix, as "Salt" does to
// Condiments_Salt, and GameFlow uses the same short names. For Tomato the three lists pair up by
// position: PieceA goes with Hold_0 and Bowl_0, PieceB with Hold_1 and Bowl_1. The Hold nodes are
// in the Bowl model, the Bowl nodes in the Pot model.
const char* const MemorizeConfig = R"(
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

// Cheese, Lettuce and Tomato share one model, so they differ only by their tables. Some numbers
// are written as strings here, and IdtDistance and DisToPlate each appear on a single ingredient,
// leaving the others without the key. BunBottom occurs twice, as an ingredient and as a container
// with a model of its own.
const char* const VerticalOrderConfig = R"(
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

// A bowl leads to its ingredient through ObjectInBowl: "Apple" gives Ingredient_Apple, whose part
// is called "Slice". The two ingredients leave out different keys: Berry has no FillNumber and
// Apple no NeedRotate.
const char* const FillingConfig = R"(
Game.GameTime = 60000
Game.Config = {
  Condiment_ResourceList = { "Sugar" },
  Pie_ResourceList = { "ApplePie" },
  Bowl_ResourceList = { "Apple", "Berry" },
  Original_ResourceList = { "data/Original.bdae" },
  Arrow_Cross = "data/Cross.bdae",
  Mayonnaise = "data/Cream.bdae",
  Condiment_Sugar = { Mesh = "data/Sugar.bdae", SubMesh = "Body" },
  Pie_ApplePie = { Mesh = "data/Pie.bdae", LayerMesh = "Layer" },
  Bowl_Apple = { Mesh = "data/AppleBowl.bdae", Position = { x = -25, y = 10, z = 0 },
    ObjectInBowl = "Apple" },
  Bowl_Berry = { Mesh = "data/BerryBowl.bdae", Position = { x = -25, y = -10, z = 0 },
    ObjectInBowl = "Berry" },
  Ingredient_Apple = { Mesh = "data/Apple.bdae", SubMesh = "Slice",
    ShadowMesh = "data/Shadow.bdae", FillNumber = 4 },
  Ingredient_Berry = { Mesh = "data/Berry.bdae", SubMesh = "Berry",
    ShadowMesh = "data/Shadow.bdae", NeedRotate = false },
}
)";

// Glass2 and Glass3 are filled by a shallow copy, so Glass1 has to be complete before the loop.
// Position is replaced by a new table each time, because writing x or y into the copied one would
// move Glass1 too. Script text run later that sets LiquidLine on Glass1 leaves the other two at
// 0.7.
const char* const PouringConfig = R"(
Game.GameTime = 45000
Game.Config = {
  Cdt_ResourceList = { "Jug" },
  Container_ResourceList = { "Glass3", "Glass2", "Glass1" },
  Condiment_Jug = { Mesh = "data/Jug.bdae", CupSubMesh = "Cup",
    CupLiquidMesh = "data/Stream.bdae", LiquidMorpherMesh = "Liquid",
    LiquidMorpherMeshName = "LiquidMorph", Position = { x = 20, y = 0, z = 10 },
    BlinkMesh = "JugGlow" },
  Container_Glass1 = { Mesh = "data/Glass.bdae", ContainerSubMesh = "Body",
    Position = { x = 0, y = 0, z = 0 }, MorpherMesh = "Fill", MorpherMeshName = "FillMorph",
    BlinkMesh = "GlassGlow", LiquidLine = 0.7, LiquidLineMesh = "Line",
    MorpherMeshFillOut = "FillOut", EmitterMesh = "Emitter", EmitterNodeName = "Bubbles" },
}
Game.Config.Container_Glass2 = {}
Game.Config.Container_Glass3 = {}
for k, v in pairs(Game.Config.Container_Glass1) do
  Game.Config.Container_Glass2[k] = v
  Game.Config.Container_Glass3[k] = v
end
Game.Config.Container_Glass2.Position = { x = 30, y = 20, z = 0 }
Game.Config.Container_Glass3.Position = { x = 30, y = -20, z = 0 }
)";

namespace
{

// Name, start and end of each clip on the model's single timeline. The ranges do not touch, so a
// time belongs to one clip at most.
const std::vector<SAnimationClip> CondimentClips = {
    {"idle", 0, 100}, {"start", 200, 500}, {"shake", 1000, 1600}, {"tilt", 2000, 2600}};

// Turns a short name into the path used by the configurations: "Pot" becomes "data/Pot.bdae".
SStepsObject object(const char* name, tools::bdae::SScene scene)
{
    return SStepsObject{std::string("data/") + name + ".bdae", std::move(scene)};
}

} // namespace

std::vector<SStepsObject> memorizeObjects()
{
    std::vector<SStepsObject> objects;
    // One part list serves both Shaker and Bowl. Salt and Oil use the body, the glow and, for
    // Salt, the emitter and stream; Tomato uses the body and the two Hold nodes.
    const std::vector<SStepsPart> condiment = {
        boxPart("Body", 0.f, 0.f, 0.f, 1.f, 1.f, 2.f),
        boxPart("Glow", 0.f, 0.f, 2.5f, 0.5f, 0.5f, 0.5f),
        nodePart("Emitter", 0.f, 0.f, 3.f),
        boxPart("Stream", 0.f, 0.f, -4.f, 0.2f, 0.2f, 1.f),
        nodePart("Hold_0", -0.5f, 0.f, 1.f),
        nodePart("Hold_1", 0.5f, 0.f, 1.f),
    };
    // Both events fall inside "shake" (1000 to 1600) and carry different names, so a test can tell
    // which one was acted on. The Bowl gets the same clips without events.
    objects.push_back(
        object("Shaker", stepsObjectScene(condiment, CondimentClips,
                                          {{1200, {"sfx_add_shaker"}}, {1300, {"other"}}})));
    objects.push_back(object("Bowl", stepsObjectScene(condiment, CondimentClips)));
    objects.push_back(
        object("PieceA", stepsObjectScene({boxPart("A", 0, 0, 0, .2f, .2f, .2f)}, {})));
    objects.push_back(
        object("PieceB", stepsObjectScene({boxPart("B", 0, 0, 0, .2f, .2f, .2f)}, {})));
    // The two mixing clips have the same names and times as those of the Spoon below, so pot and
    // spoon can turn in step; change them together.
    objects.push_back(object(
        "Pot",
        stepsObjectScene({boxPart("PotBody", 0.f, 0.f, 0.f, 6.f, 6.f, 3.f),
                          nodePart("Bowl_0", -2.f, 0.f, 2.f), nodePart("Bowl_1", 2.f, 0.f, 2.f)},
                         {{"soup", 0, 1000},
                          {"mix_round_clock", 1000, 1600},
                          {"mix_round_anticlock", 2000, 2600}})));
    // Tomato's RiseObject names this part, although the model itself is loaded through MixObject.
    objects.push_back(
        object("Soup", stepsObjectScene({boxPart("SoupRise", 0.f, 0.f, 2.f, 5.f, 5.f, .5f)},
                                        {{"move", 0, 3000}})));
    // Prop_Spoon sets no Position, so the distance of 25 from the origin is built into the model's
    // parts.
    objects.push_back(
        object("Spoon", stepsObjectScene({boxPart("SpoonBody", 0.f, -25.f, 0.f, 1.f, 3.f, 1.f),
                                          boxPart("SpoonGlow", 0.f, -25.f, 1.5f, .5f, .5f, .5f)},
                                         {{"idle", 0, 100},
                                          {"putup", 200, 500},
                                          {"mix_round_clock", 1000, 1600},
                                          {"mix_round_anticlock", 2000, 2600}})));
    return objects;
}

std::vector<SStepsObject> verticalOrderObjects()
{
    std::vector<SStepsObject> objects;
    const std::vector<SAnimationClip> layerClips = {{"idle_down", 0, 1300}, {"fall", 1500, 1800}};
    // One event in each clip: 600 lies in "idle_down" (0 to 1300) and 1600 in "fall" (1500 to
    // 1800). Slice shares the clips but not the events.
    const std::vector<tools::bdae::SAnimationEventKey> events = {{600, {"SFX_SOUND_BUR_MEAT"}},
                                                                 {1600, {"SFX_SOUND_BUR_MEAT"}}};
    objects.push_back(
        object("Patty", stepsObjectScene({boxPart("Layer", 0.f, 0.f, 0.f, 4.f, 4.f, .5f)},
                                         layerClips, events)));
    objects.push_back(object(
        "Slice", stepsObjectScene({boxPart("Layer", 0.f, 0.f, 0.f, 4.f, 4.f, .5f)}, layerClips)));
    // The top bun has only "fall", and at other times than the layers, so code must go by clip
    // name and not by time.
    objects.push_back(
        object("BunTop", stepsObjectScene({boxPart("Top", 0.f, 0.f, 0.f, 5.f, 3.f, 1.f)},
                                          {{"fall", 0, 400}})));
    objects.push_back(object(
        "BunBottom", stepsObjectScene({boxPart("Bottom", 0.f, 0.f, 0.f, 5.f, 3.f, 1.f)}, {})));
    objects.push_back(
        object("Board", stepsObjectScene({boxPart("Board", 0.f, 0.f, 0.f, 5.f, 3.f, 1.f)}, {})));
    objects.push_back(
        object("Plate", stepsObjectScene({boxPart("Plate", 0.f, 0.f, 0.f, 3.f, 3.f, .5f)}, {})));
    // The configuration gives Snap and Cover no Position; their offset of 40 in y keeps them clear
    // of the board and plate at the origin.
    objects.push_back(
        object("Snap", stepsObjectScene({boxPart("Snap", 0.f, 40.f, 0.f, 2.f, 2.f, .5f)}, {})));
    objects.push_back(
        object("Cover", stepsObjectScene({boxPart("Cover", 0.f, 40.f, 0.f, 2.f, 2.f, 2.f)}, {})));
    return objects;
}

std::vector<SStepsObject> fillingObjects()
{
    std::vector<SStepsObject> objects;
    const std::vector<SAnimationClip> pieceClips = {{"idle_top", 0, 500}, {"fall", 600, 900}};
    // Adds a model of one box at its origin; the part name is given apart from the file name
    // because the configuration looks parts up by it.
    const auto box = [&objects](const char* name, const char* part, float hx, float hy, float hz,
                                std::vector<SAnimationClip> clips) {
        objects.push_back(
            object(name, stepsObjectScene({boxPart(part, 0.f, 0.f, 0.f, hx, hy, hz)}, clips)));
    };
    // "Layer" is the part the configuration names. "Flat" matches it in place and in x and z but
    // has no extent in y, and is reached only when a script change sets LayerMesh to it.
    objects.push_back(
        object("Pie", stepsObjectScene({boxPart("Crust", 0.f, 0.f, 0.f, 11.f, 11.f, 1.f),
                                        boxPart("Layer", 0.f, 0.f, 1.f, 10.f, 10.f, .5f),
                                        boxPart("Flat", 0.f, 0.f, 1.f, 10.f, 0.f, .5f)},
                                       {})));
    box("AppleBowl", "AppleBowl", 3.f, 3.f, 1.5f, {});
    box("BerryBowl", "BerryBowl", 3.f, 3.f, 1.5f, {});
    box("Apple", "Slice", 2.f, 2.f, .5f, pieceClips);
    box("Berry", "Berry", 1.f, 1.f, 1.f, pieceClips);
    // Both ingredients name this one shadow model, so a change here affects apples and berries
    // alike.
    box("Shadow", "Shadow", 2.f, 2.f, .05f, {});
    box("Cross", "Cross", .5f, .5f, .5f, {});
    box("Cream", "Cream", 1.f, 1.f, 1.f, {{"move", 0, 400}});
    box("Sugar", "Body", 1.f, 1.f, 2.f, {});
    box("Original", "Original", 1.f, 1.f, 1.f, {});
    return objects;
}

std::vector<SStepsObject> pouringObjects()
{
    std::vector<SStepsObject> objects;
    // "lift_keep" starts after "lift" has ended, with a gap from 500 to 600, so the held pose is a
    // clip of its own.
    objects.push_back(object(
        "Jug", stepsObjectScene({boxPart("Cup", 0.f, 0.f, 0.f, 2.f, 2.f, 3.f),
                                 boxPart("JugGlow", 0.f, 0.f, 4.f, .5f, .5f, .5f)},
                                {{"idle", 0, 100}, {"lift", 200, 500}, {"lift_keep", 600, 700}})));
    // "textureuvoffset" is also a clip of the Glass, at 1800 to 2000 instead of 300 to 500; clip
    // times hold for one model only.
    objects.push_back(object(
        "Stream", stepsObjectScene({morphPart("Liquid", 0.f, 0.f, 0.f, .5f, .5f, 3.f, 3)},
                                   {{"water_fall_start", 0, 200}, {"textureuvoffset", 300, 500}})));
    // All three containers load this model, so part names alone cannot tell the glasses apart.
    // Emitter is a box of size 0 with Bubbles as its child, unlike the Shaker, where the emitter
    // is a bare node and the stream stands beside it.
    objects.push_back(object(
        "Glass", stepsObjectScene({boxPart("Body", 0.f, 0.f, 0.f, 2.f, 2.f, 4.f),
                                   morphPart("Fill", 0.f, 0.f, -1.f, 1.8f, 1.8f, 3.f, 1),
                                   boxPart("Line", 0.f, 0.f, 1.6f, 2.1f, 2.1f, .05f),
                                   boxPart("FillOut", 0.f, 0.f, 4.f, 2.2f, 2.2f, .5f),
                                   boxPart("Emitter", 0.f, 0.f, 4.f, 0.f, 0.f, 0.f,
                                           {boxPart("Bubbles", 0.f, 0.f, 1.f, .5f, .5f, .5f)}),
                                   boxPart("GlassGlow", 0.f, 0.f, 4.5f, .5f, .5f, .5f)},
                                  {{"water", 0, 1000},
                                   {"overflow", 1100, 1400},
                                   {"bubble", 1500, 1700},
                                   {"textureuvoffset", 1800, 2000}})));
    return objects;
}

} // namespace test
