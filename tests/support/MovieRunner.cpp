/*
 * Loads movies from memory and steps them without drawing. Each load first stores the bytes in
 * Files, because the player asks for them by path; step and var need a movie that play has loaded.
 */
#include "tests/support/MovieRunner.h"

#include "swf/base/swf_memory.h"
#include "swf/script/standard_members.h"

namespace test
{

MovieRunner::MovieRunner() : Owner(SWF_NEW swfplayer::player(nullptr))
{
    swfplayer::standard_method_map_init();
}

MovieRunner::~MovieRunner()
{
    // The movie goes before its player, and both go before the method map is cleared.
    Movie = nullptr;
    Owner = nullptr;
    swfplayer::clear_standard_method_map();
}

std::string MovieRunner::newPath()
{
    return "movie" + std::to_string(++Loads) + ".swf";
}

swfplayer::movie_definition* MovieRunner::load(const std::string& path,
                                               const std::vector<uint8_t>& bytes)
{
    Files.add(path, bytes);
    return Owner->create_movie(path.c_str());
}

swfplayer::movie_definition* MovieRunner::loadNew(const std::vector<uint8_t>& bytes)
{
    return load(newPath(), bytes);
}

swfplayer::root* MovieRunner::play(const std::vector<uint8_t>& bytes)
{
    const std::string path = newPath();
    Files.add(path, bytes);
    Movie = Owner->load_file(path.c_str());
    return Movie.get_ptr();
}

void MovieRunner::step()
{
    // At 24 frames a second this passes 1/24 s, about 0.042.
    Movie->advance(1.0f / Movie->get_movie_fps(), false);
}

std::string MovieRunner::var(const char* name)
{
    return Movie->get_variable(name);
}

} // namespace test
