/*
 * Checks the movie clip methods by playing small written movies whose first frame runs the
 * assembled script. The script stores its results in variables, and after a step the tests read
 * them along with the log and the root clip's own state. Further tests cover loading another movie
 * into a clip and numbers beyond the range of depths and frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/action_code.h"
#include "swf/script/standard_members.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::ActionAssembler;
using tools::swf::MovieWriter;
using tools::swf::PushValue;
using tools::swf::Timeline;

namespace
{

class AsSprite : public ::testing::Test, protected test::MovieRunner
{
protected:
    //! Plays a movie whose first frame holds a clip "c" at depth 1, exports it
    //! as "Clip", has the label "last" on its third frame and runs the code.
    void run(const ActionAssembler& code)
    {
        MovieWriter m;
        Timeline body;
        body.showFrame();
        const uint16_t clip = m.defineSprite(body);
        m.exportAssets({{clip, "Clip"}});
        m.place(clip, 1, {}, "c").doAction(code).showFrame().showFrame();
        // A label belongs to the frame that the next showFrame ends, here the third, which has
        // index 2.
        m.frameLabel("last").showFrame();
        play(m.bytes());
        step();
    }
};

//! r = target.method(args)
ActionAssembler& call(ActionAssembler& a, const char* result, const char* target,
                      const char* method, std::initializer_list<PushValue> args)
{
    // The result's name is pushed before the call so that it lies below the returned value, as
    // setVariable expects.
    return a.push({result}).callMethod(target, method, args).setVariable();
}

} // namespace

TEST_F(AsSprite, DepthsAreScriptDepths)
{
    ActionAssembler a;
    // Script depths are the movie's depths less 16384, so the clip placed at 1 reports -16383.
    call(a, "depth", "c", "getDepth", {});
    // The clip has no children, so its next free script depth is 0.
    call(a, "next", "c", "getNextHighestDepth", {});
    call(a, "made", "_root", "createEmptyMovieClip", {"a", 5});
    a.push({"found"})
        .callMethod("_root", "getInstanceAtDepth", {5})
        .getMember("_name")
        .setVariable();
    call(a, "none", "_root", "createEmptyMovieClip", {"a"});
    call(a, "swapped", "c", "swapDepths", {9});
    call(a, "rootSwap", "_root", "swapDepths", {3});
    run(a);
    EXPECT_EQ("-16383", var("depth"));
    EXPECT_EQ("0", var("next"));
    EXPECT_EQ("a", var("found"));
    EXPECT_EQ("undefined", var("none"));
    EXPECT_EQ(1, Files.logged("createEmptyMovieClip needs 2 args\n"));
    sprite_instance* root_clip = static_cast<sprite_instance*>(Movie->get_root_movie());
    // Script depth 9 is entry 16393 in the display list.
    EXPECT_NE(nullptr, root_clip->get_display_list().get_character_at_depth(16384 + 9));
    EXPECT_EQ(1, Files.logged("can't do _root.swapDepths\n"));
}

TEST_F(AsSprite, GotoMethodsMoveThePlayhead)
{
    ActionAssembler a;
    // A boolean names no frame, so the playhead stays on the first.
    a.callMethod("_root", "gotoAndStop", {true}).pop();
    a.push({"after"}).getVariable("_root._currentframe").setVariable();
    a.callMethod("_root", "gotoAndStop", {"last"}).pop();
    run(a);
    EXPECT_EQ("1", var("after"));
    // This index counts from 0, while _currentframe above counts from 1.
    EXPECT_EQ(2, Movie->get_root_movie()->get_current_frame());
    EXPECT_EQ(character::STOP, Movie->get_root_movie()->get_play_state());
}

TEST_F(AsSprite, ClipsAreDuplicatedAndAttachedByScript)
{
    ActionAssembler a;
    // Set before the duplication, because the copy is expected to carry the clip's variables with
    // it.
    a.setVariable("c.mark", "m");
    call(a, "dup", "c", "duplicateMovieClip", {"d", 7});
    a.push({"dupMark"}).getVariable("d").getMember("mark").setVariable();
    // The symbol is looked up by its export name, which is why the fixture exports the clip.
    call(a, "att", "_root", "attachMovie", {"Clip", "e", 8});
    a.push({"attName"}).getVariable("e").getMember("_name").setVariable();
    call(a, "bad", "_root", "attachMovie", {"Clip", "f"});
    run(a);
    EXPECT_EQ("m", var("dupMark"));
    EXPECT_EQ("e", var("attName"));
    EXPECT_EQ(1, Files.logged("attachMovie needs 3 or 4 args\n"));
}

TEST_F(AsSprite, LoadMovieReplacesAClipWithinTheMovieFolder)
{
    MovieWriter loaded;
    // The loaded movie sets the variable on its own root, which takes the place of c; hence it is
    // read as c.fromB.
    loaded.doAction(ActionAssembler().setVariable("fromB", 1)).showFrame();
    Files.add("b.swf", loaded.bytes());
    ActionAssembler a;
    a.callMethod("c", "loadMovie", {"b.swf"}).pop();
    a.callMethod("_root", "loadMovie", {"../b.swf"}).pop();
    run(a);
    // Gives the player one more frame's time, after which the replacing movie must have run its
    // first actions.
    Movie->advance(1.0f / Movie->get_movie_fps(), false);
    EXPECT_EQ("1", var("c.fromB"));
    EXPECT_EQ(1, Files.logged("can't load '../b.swf': it lies outside the movie's folder\n"));
}

TEST_F(AsSprite, HugeAndNaNNumbersSaturateOrDoNothing)
{
    struct Case
    {
        double Number;
        const char* Depth; // of a clip made at that script depth, within the list's
    };
    // In list depths, 49151 is 65535 and -16384 is 0, the two ends that large values are held to;
    // infinity behaves like 1e300. NaN becomes script depth 0, which is list depth 16384.
    const Case cases[] = {
        {1e300, "49151"},
        {-1e300, "-16384"},
        {std::numeric_limits<double>::infinity(), "49151"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Number);
        ActionAssembler a;
        a.push({"made"})
            .callMethod("_root", "createEmptyMovieClip", {"m", c.Number})
            .getMember("_name")
            .setVariable();
        // Read before the calls below, which use the same depth and could replace or move the
        // clip.
        a.push({"madeDepth"}).callMethod("m", "getDepth", {}).setVariable();
        // The results of these four calls are not compared; the case is that such numbers pass
        // through the depth handling and leave the script running.
        call(a, "dup", "c", "duplicateMovieClip", {"d", c.Number});
        call(a, "att", "_root", "attachMovie", {"Clip", "e", c.Number});
        call(a, "at", "_root", "getInstanceAtDepth", {c.Number});
        call(a, "swapped", "c", "swapDepths", {c.Number});
        // call and the frame-text goto name no frame that exists.
        a.push(c.Number).raw({ACTION_CALL, 0, 0});
        // The number is passed as text, so it is looked up the way a frame label is.
        a.callMethod("_root", "gotoAndStop", {std::to_string(c.Number)}).pop();
        a.push(c.Number).gotoFrame2(false);
        run(a);
        EXPECT_EQ("m", var("made"));
        EXPECT_EQ(c.Depth, var("madeDepth"));
        // Any goto that took effect would have moved the playhead away from index 0.
        EXPECT_EQ(0, Movie->get_root_movie()->get_current_frame());
    }
}
