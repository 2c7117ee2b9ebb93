#pragma once

#include <string>
#include <vector>

#include "tools/bdae/SScene.h"

namespace test
{

//! One object file of an ordered-steps sample: its path below the
//! application folder (which is also its loaded name) and its scene.
struct SStepsObject
{
    std::string Path;
    tools::bdae::SScene Scene;
};

//! The memorising game's sample kitchen, made of boxes: the pot
//! "data/Pot.bdae" (its body 12 × 12 × 6 at the origin, the bowl nodes
//! "Bowl_0" and "Bowl_1"; "soup" and the two stirs), the soup
//! "data/Soup.bdae" (rising part "SoupRise"), the condiment
//! "data/Shaker.bdae" and the bowl "data/Bowl.bdae" (parts "Body", "Glow",
//! "Emitter" with "Stream", holders "Hold_0" and "Hold_1"; "idle", "start",
//! "shake" with the event "sfx_add_shaker", "tilt"), two pieces, and the
//! spoon "data/Spoon.bdae" ("SpoonBody" at (0, -25, 0), "SpoonGlow";
//! "idle", "putup" and the two stirs).
std::vector<SStepsObject> memorizeObjects();
//! Script text setting Game.GameTime and Game.Config for them: the shaker
//! "Salt" (left, tracing via (-10, 10, 8)), the tilted "Oil" (right), the
//! "Tomato" bowl whose contents stay (FlashImgIndex 19, two pieces, rising
//! soup), the pot "mealpot" and the prop "Spoon"; the flow Salt, Oil,
//! Tomato, Spoon; 60 s. Every condiment acts at (0, 0, 8).
extern const char* const MemorizeConfig;

//! The stacking game's sample burger, made of boxes: the bottom bun
//! "data/BunBottom.bdae" (2 high) and its board "data/Board.bdae"
//! (10 × 6 × 2), the top bun "data/BunTop.bdae" ("fall" 400 ms), the layers
//! "data/Patty.bdae" and "data/Slice.bdae" (8 × 8 × 1, "idle_down" 1300 ms,
//! "fall" 300 ms; the patty's clips ring "SFX_SOUND_BUR_MEAT"), the side
//! plate "data/Plate.bdae" (6 × 6 × 1) and the dishes "data/Snap.bdae" and
//! "data/Cover.bdae".
std::vector<SStepsObject> verticalOrderObjects();
//! Script text setting Game.TotalTime and Game.Config for them: the patty,
//! cheese, lettuce and tomato on plates at (∓20, ±15), the bottom bun on
//! its board at the origin, the top bun above; the flow patty, cheese,
//! lettuce, tomato; 45 s.
extern const char* const VerticalOrderConfig;

//! The pie-filling game's sample pie, made of boxes: the pie
//! "data/Pie.bdae" (crust 22 × 22 × 2 at the origin, the layer "Layer"
//! 20 deep along y on it, a flat part "Flat"), the bowls "data/AppleBowl.bdae" and
//! "data/BerryBowl.bdae" (6 × 6 × 3), the apple slice "data/Apple.bdae"
//! (part "Slice", 4 × 4 × 1) and the berry "data/Berry.bdae" (part "Berry",
//! 2 × 2 × 2), each with "idle_top" (500 ms) and "fall" (300 ms), the
//! shadow "data/Shadow.bdae", the marker "data/Cross.bdae", the cream
//! "data/Cream.bdae" ("move" 400 ms), the condiment "data/Sugar.bdae" and
//! the hidden original "data/Original.bdae".
std::vector<SStepsObject> fillingObjects();
//! Script text setting Game.GameTime and Game.Config for them: the pie
//! "ApplePie", the apple bowl at (-25, 10) handing out slices ("FillNumber"
//! 4), the berry bowl at (-25, -10) handing out berries ("NeedRotate"
//! false), the condiment "Sugar", the marker, the cream; 60 s.
extern const char* const FillingConfig;

//! The pouring game's sample lemonade, made of boxes: the jug
//! "data/Jug.bdae" ("Cup" 4 × 4 × 6, "JugGlow"; "idle", "lift" 300 ms,
//! "lift_keep"), its stream "data/Stream.bdae" ("Liquid" drawn through the
//! morph "LiquidMorph" of three targets; "water_fall_start" 200 ms) and the
//! glass "data/Glass.bdae" ("Body" 4 × 4 × 8, "Fill" through the morph
//! "FillMorph" of one target, "Line", "FillOut", "Emitter" holding
//! "Bubbles", "GlassGlow"; "water" 1000 ms, "overflow" 300 ms, "bubble"
//! 200 ms).
std::vector<SStepsObject> pouringObjects();
//! Script text setting Game.GameTime and Game.Config for them: the jug at
//! (20, 0, 10) and the glasses "Glass3" at (30, -20), "Glass2" at (30, 20)
//! and "Glass1" at the origin (played first), their line 0.7; 45 s.
extern const char* const PouringConfig;

} // namespace test
