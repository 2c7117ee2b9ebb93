/*
 * Scans one folder, not its subfolders, for .menu descriptions and builds movie bytes from them.
 */
#include "tests/support/SampleMovies.h"
#include "tests/support/ReadFile.h"

#include <filesystem>
#include <iterator>

#include "tools/content/MovieDescription.h"

namespace test
{

std::map<std::string, std::vector<uint8_t>> sampleMovies(const std::string& sourceDir)
{
    std::map<std::string, std::vector<uint8_t>> movies;
    std::error_code code;
    // The error code replaces exceptions: a missing folder gives an empty map, and a failure
    // midway ends the loop with the movies gathered so far.
    for (std::filesystem::directory_iterator it(sourceDir + "/content/movies", code), end;
         !code && it != end; it.increment(code)) {
        if (it->path().extension() != ".menu")
            continue;
        const std::string text = readFile(it->path());
        tools::content::SMovieDescription movie;
        std::string error;
        // Intro.menu with Folder "ui" gets the key "gfx/2d/ui/Intro.S".
        if (tools::content::SMovieDescription::parse(text, "", movie, error))
            movies["gfx/2d/" + movie.Folder + "/" + it->path().stem().string() + ".S"] =
                movie.builder().bytes();
    }
    return movies;
}

} // namespace test
