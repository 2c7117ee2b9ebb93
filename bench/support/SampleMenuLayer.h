#pragma once

// The menu layer over a driver that draws nothing, with every sample movie
// of the tree (written as contentbuilder writes them) and the sans font
// served from memory; set up once for the whole benchmark program.

#include "game/menus/SwfTextureLoader.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/SampleMovies.h"

namespace bench
{

inline void useSampleMenuLayer()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Kept to the end of the process, past the hub's own statics.
    static test::RecordingVideoDriver* driver = new test::RecordingVideoDriver();
    driver->Recording = false;
    initializeMenuLayer(driver);
    static test::MovieFiles* files = new test::MovieFiles();
    files->useSans();
    for (const auto& sample : test::sampleMovies(VIZ_SOURCE_DIR))
        files->add(sample.first, sample.second);
}

} // namespace bench
