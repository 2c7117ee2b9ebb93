#pragma once

#include <cstdint>
#include <vector>

#include "swf/base/smart_ptr.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/render/render_handler_virirore.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/MovieFiles.h"

namespace test
{

//! Movies loaded from bytes and drawn through the engine's render handler on
//! the headless GL surface, for tests that read back their pixels.
class MovieDrawTest : public GLDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Loads the movie, runs its first frame's actions and draws it over
    //! the Background colour; the root stays in Movie.
    swfplayer::root* show(const std::vector<uint8_t>& bytes);
    //! Clears to Background and draws Movie again.
    void redraw();
    //! The root movie's character of that name, or null.
    swfplayer::character* child(const char* name);

    static const SPixel Background;

    MovieFiles Files;
    swfplayer::render_handler_virirore* Handler = nullptr;
    swfplayer::smart_ptr<swfplayer::player> Owner;
    swfplayer::smart_ptr<swfplayer::root> Movie;
};

} // namespace test
