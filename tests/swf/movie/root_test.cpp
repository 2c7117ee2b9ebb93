/*
 * Checks what a movie's root does with host input: variables, viewport, frame rate and visibility,
 * and how it gets past a script that never ends. The fixture's constructor plays a one-frame
 * 480x320 movie at 10 frames a second, so a test body starts with Movie set; the endless-loop test
 * plays a second movie in its place. Results come back through script variables, recorded render
 * calls and the log.
 */
#include <gtest/gtest.h>

#include "swf/movie/root.h"
#include "swf/script/action_buffer.h"
#include "tests/support/MovieRunner.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::MovieWriter;
using tools::swf::Rect;

namespace
{

class Root : public ::testing::Test, protected test::MovieRunner
{
protected:
    Root()
    {
        MovieWriter m(Rect::pixels(480, 320), 10);
        m.showFrame();
        play(m.bytes());
    }
};

} // namespace

TEST_F(Root, FlashVariablesBecomeMembersOfTheRootMovie)
{
    Movie->set_flash_vars("a=1,b=x=y");
    EXPECT_EQ("1", var("a"));
    EXPECT_EQ("x=y", var("b"));
    Movie->set_flash_vars("nothing here");
    EXPECT_EQ("undefined", var("nothing here"));
}

TEST_F(Root, ViewportScalesAndFrameRatesStayInRange)
{
    EXPECT_EQ(480, Movie->get_movie_width());
    // 960 / 480 and 640 / 320 both give the scale of 2 expected below.
    Movie->set_display_viewport(0, 0, 960, 640);
    EXPECT_FLOAT_EQ(2.0f, Movie->get_pixel_scale());
    // 0.5 and 121 are both refused, so one check after the two calls still finds the header's 10.
    Movie->set_frame_rate(0.5f);
    Movie->set_frame_rate(121);
    EXPECT_FLOAT_EQ(10.0f, Movie->get_movie_fps());
    Movie->set_frame_rate(20);
    EXPECT_FLOAT_EQ(20.0f, Movie->get_movie_fps());
}

TEST_F(Root, AnInvisibleRootDrawsNothing)
{
    test::RecordingRenderHandler handler;
    Movie->display();
    const std::vector<std::string> drawn = {"blend 0", "begin_display 480x320", "end_display"};
    EXPECT_EQ(drawn, handler.Calls);
    handler.Calls.clear();
    Movie->set_visible(false);
    Movie->display();
    EXPECT_TRUE(handler.Calls.empty());
}

TEST_F(Root, AnEndlessLoopEndsWithItsBudgetAndTheNextFrameRuns)
{
    struct Budget
    {
        explicit Budget(long n) { action_buffer::set_entry_budget(n); }
        // The budget is static and outlives this test, so the default has to be restored on
        // leaving the scope.
        ~Budget() { action_buffer::set_entry_budget(action_buffer::s_default_entry_budget); }
    } lowered(5000);
    MovieWriter m(Rect::pixels(480, 320), 10);
    tools::swf::ActionAssembler endless;
    // Set ahead of the loop, so its value shows that the script ran until the budget cut it off.
    endless.setVariable("first", "ran").label("top").jump("top");
    m.doAction(endless).showFrame();
    tools::swf::ActionAssembler second;
    second.setVariable("second", "ran").stop();
    m.doAction(second).showFrame();
    play(m.bytes());
    step();
    EXPECT_EQ("ran", var("first"));
    EXPECT_EQ(1, Files.logged("error: script ran 5000 actions; stopped until the next frame\n"));
    step();
    EXPECT_EQ("ran", var("second"));
    EXPECT_EQ(1, Movie->get_root_movie()->get_current_frame());
}
