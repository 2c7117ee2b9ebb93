#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test
{

//! The sample movies of the source tree's content/movies, written as
//! contentbuilder writes them, by the path the game reads them from
//! ("gfx/2d/<folder>/<name>.S"); descriptions that do not parse are left out.
std::map<std::string, std::vector<uint8_t>> sampleMovies(const std::string& sourceDir);

} // namespace test
