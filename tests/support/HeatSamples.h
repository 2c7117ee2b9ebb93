#pragma once

#include <map>
#include <string>

namespace test
{

//! The heat-cooking games' sample objects, as scene sources (the format of
//! content/README.md) by their loaded names, and their script tables.

//! The oven "Oven" (knob "Button", shelf "Shelf"; door and heat clips), the
//! cake "Cake" (top "Top"; its clips) and three smokes.
std::map<std::string, std::string> bakingObjects();
extern const char* const BakingConfig;

//! The grill "BBQ" from above (zone 60 x 40 round the origin, the raw
//! plate's mark at x -70, the serving plate's at 70), the plates "Plate"
//! and "PlateB" (four "bun0%d" 4 apart), the steak "Steak" (faces and
//! "picknode", 10 x 10), its shadow and four smokes; three steaks of type 0.
std::map<std::string, std::string> grillObjects();
extern const char* const GrillConfig;

//! The pan, fire, bottle, match, box, sparks, lid, arrows, smoke and the
//! banana, each a box with its clips (100 ms each) and parts.
std::map<std::string, std::string> flambeObjects();
extern const char* const FlambeConfig;

//! The pots, the lid (20 x 20 round the origin, "glow"), the ladle ("stick"
//! at x 50), soup pieces "Carrot" (twice, three pictures) and "Leek", a
//! mesh-less "Empty" and the steam of three bands.
std::map<std::string, std::string> boilingObjects();
extern const char* const BoilingConfig;

} // namespace test
