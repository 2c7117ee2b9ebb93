#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "swf/base/smart_ptr.h"
#include "swf/movie/movie_definition.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "tests/support/MovieFiles.h"

namespace test
{

//! A player over in-memory movie files with the method maps built, for tests
//! that load movies and play them frame by frame.
class MovieRunner
{
public:
    MovieRunner();
    ~MovieRunner();
    MovieRunner(const MovieRunner&) = delete;
    MovieRunner& operator=(const MovieRunner&) = delete;

    //! The definition of the bytes stored under the path.
    swfplayer::movie_definition* load(const std::string& path, const std::vector<uint8_t>& bytes);
    //! The same under a path not used before: the player keeps movies by path.
    swfplayer::movie_definition* loadNew(const std::vector<uint8_t>& bytes);
    //! Loads the bytes and keeps their root in Movie.
    swfplayer::root* play(const std::vector<uint8_t>& bytes);
    //! Advances Movie by exactly one frame period.
    void step();
    //! A variable of Movie as text.
    std::string var(const char* name);

    MovieFiles Files;
    swfplayer::smart_ptr<swfplayer::player> Owner;
    swfplayer::smart_ptr<swfplayer::root> Movie;

private:
    std::string newPath();
    int Loads = 0;
};

} // namespace test
