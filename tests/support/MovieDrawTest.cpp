/*
 * Plays a movie from bytes onto a GL surface and leaves the picture there to be read back. SetUp
 * puts a render handler over the driver and creates a player; show loads and draws, while redraw
 * and child work on the movie it left, so they need a show that succeeded. TearDown releases the
 * movie and the player before the handler.
 */
#include "tests/support/MovieDrawTest.h"

#include <string>

#include "swf/base/swf_memory.h"
#include "swf/movie/movie_definition.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/standard_members.h"

namespace test
{

const SPixel MovieDrawTest::Background{10, 20, 30, 255};

void MovieDrawTest::SetUp()
{
    GLDrawTest::SetUp();
    // After a fatal failure here the test body is skipped but TearDown still runs, with Handler
    // still null.
    if (HasFatalFailure())
        return;
    Handler = swfplayer::create_render_handler_virirore(Driver);
    swfplayer::s_render_handler = Handler;
    Owner = SWF_NEW swfplayer::player(nullptr);
    swfplayer::standard_method_map_init();
}

void MovieDrawTest::TearDown()
{
    Movie = nullptr;
    Owner = nullptr;
    swfplayer::clear_standard_method_map();
    swfplayer::s_render_handler = nullptr;
    delete Handler;
    Handler = nullptr;
    GLDrawTest::TearDown();
}

swfplayer::root* MovieDrawTest::show(const std::vector<uint8_t>& bytes)
{
    // Static, so the paths differ across the tests of one process: drawn1.swf, drawn2.swf and so
    // on.
    static int count = 0;
    const std::string path = "drawn" + std::to_string(++count) + ".swf";
    Files.add(path, bytes);
    swfplayer::movie_definition* def = Owner->create_movie(path.c_str());
    if (!def)
        return nullptr;
    Movie = def->create_instance();
    if (!Movie)
        return nullptr;
    Owner->set_root(Movie.get_ptr());
    Movie->set_display_viewport(0, 0, Width, Height);
    // The movie is not advanced here, so the first frame's actions are run by hand before drawing.
    static_cast<swfplayer::sprite_instance*>(Movie->get_root_movie())->do_actions();
    redraw();
    return Movie.get_ptr();
}

void MovieDrawTest::redraw()
{
    platform::gl.glClearColor(Background.R / 255.f, Background.G / 255.f, Background.B / 255.f, 1);
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    Movie->display();
}

swfplayer::character* MovieDrawTest::child(const char* name)
{
    return static_cast<swfplayer::sprite_instance*>(Movie->get_root_movie())
        ->get_display_list()
        .get_character_by_name(name);
}

} // namespace test
