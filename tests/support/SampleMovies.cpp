#include "tests/support/SampleMovies.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/content/MovieDescription.h"

namespace test
{

std::map<std::string, std::vector<uint8_t>> sampleMovies(const std::string& sourceDir)
{
    std::map<std::string, std::vector<uint8_t>> movies;
    std::error_code code;
    for (std::filesystem::directory_iterator it(sourceDir + "/content/movies", code), end;
         !code && it != end; it.increment(code)) {
        if (it->path().extension() != ".menu")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        tools::content::SMovieDescription movie;
        std::string error;
        if (tools::content::SMovieDescription::parse(text, "", movie, error))
            movies["gfx/2d/" + movie.Folder + "/" + it->path().stem().string() + ".S"] =
                movie.builder().bytes();
    }
    return movies;
}

} // namespace test
