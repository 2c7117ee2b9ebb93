#pragma once

#include <map>
#include <string>

namespace test
{

//! The scene sources (the scene format of content/README.md) of the
//! heat-cooking games' test objects, by object name, and their settings.
std::map<std::string, std::string> sauteObjects(int foodTypes = 2);
//! Two bowls of two ingredients each, thresholds 3000 to 15000 ms; with
//! count, each bowl holds that many.
std::string sauteSettings(int perBowl = 2);
std::map<std::string, std::string> deepFryObjects(int slots = 4);
std::string deepFrySettings();
std::map<std::string, std::string> meltingButterObjects();
std::string meltingButterSettings();

} // namespace test
