// Reads the input as a menu movie description of the content builder and,
// when it is accepted, writes the movie it describes.
#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "tests/support/ReadFile.h"
#include "tools/content/MovieDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The copy keeps the full length, zero bytes included, because the parser is handed a string
    // and not a pointer.
    const std::string text(reinterpret_cast<const char*>(data), size);
    tools::content::SMovieDescription movie;
    std::string error;
    // A refused description ends here with its message unused. An accepted one is built to its
    // final bytes, which are thrown away: the run only has to get through the writing.
    if (tools::content::SMovieDescription::parse(text, "fuzz.menu", movie, error))
        movie.builder().bytes();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    // Between them the texts hold a whole menu, a comment with an end line, a button reaching past
    // x 480 (470 plus 20), a quoted label that never closes, and negative positions with a
    // conveyor.
    const std::string seeds[] = {
        "menu MainMenu\n"
        "font DejaVuSans\n"
        "function setLang\n"
        "image title.tga 120 12 24 8 220 150 60\n"
        "button btnCareer 40 80 180 44 200 90 50 CareerMode\n"
        "field MENU CAREER 50 90 160 28 18 \"Career\"\n"
        "button btnEN 40 64 180 44 200 90 50 ChangeLang EN\n"
        "rect bar 140 190 200 12 230 170 70\n"
        "attach unlock\n",
        "# comment\nmenu Splash\nend 3 Skip\n",
        "menu M\nbutton btnA 470 0 20 10 0 0 0\n",
        "menu M\nfield MENU K 0 0 10 10 12 \"unclosed\n",
        "menu bar\nclip F1 -40 10\nrect F1.fa -10 0 10 10 255 0 0\nclip F2 -40 10\n"
        "conveyor add step speed clear F% 2 f 480 Come Leave\n",
    };
    std::vector<std::vector<uint8_t>> out;
    for (const std::string& s : seeds)
        out.emplace_back(s.begin(), s.end());
    // The sample menus use every directive the content knows.
    std::vector<std::filesystem::path> menus;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VIZ_SOURCE_DIR) + "/content/movies"))
        if (entry.path().extension() == ".menu")
            menus.push_back(entry.path());
    // A directory is listed in no particular order, so sorting keeps the seeds in the same order
    // from one machine or run to the next.
    std::sort(menus.begin(), menus.end());
    for (const auto& path : menus)
        out.push_back(test::readBytes(path));
    return out;
}
