/*
 * Plays small generated movies whose script loads b.swf through a MovieClipLoader, and checks the
 * listener calls, the return values and the clip that results. The listener's handlers trace their
 * arguments, so the order of callbacks can be read from the log in Files. The run helper builds
 * the movie, clears the log, plays it and steps once, which executes the script in frame 0.
 * Further steps advance the pending loads, so a test clears the log before a step to see that step
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/movie/movie_def_impl.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_mcloader.h"
#include "swf/script/fn_call.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::ActionAssembler;
using tools::swf::MovieWriter;
using tools::swf::PushValue;
using tools::swf::Timeline;

namespace
{

//! l.<handler> = function(a, b, c) { trace("<word> " + a + " " + b + " " + c); <more> }
void handler(ActionAssembler& a, const char* name, const char* word,
             const ActionAssembler::Body& more = nullptr)
{
    // The object and the member name go on the stack first. The unnamed function then lands above
    // them as the value, and setMember takes all three.
    a.getVariable("l").push(name);
    a.defineFunction("", {"a", "b", "c"}, [&](ActionAssembler& f) {
        // The line is built up piece by piece. A handler for "start" called without arguments
        // traces "start undefined undefined undefined".
        f.push(std::string(word) + " ").getVariable("a").stringAdd();
        for (const char* arg : {"b", "c"})
            f.push(" ").stringAdd().getVariable(arg).stringAdd();
        f.trace();
        // The extra code runs inside the handler after its trace, so the handler's own line comes
        // before whatever the extra code logs.
        if (more)
            more(f);
    });
    a.setMember();
}

class MovieClipLoader : public ::testing::Test, protected test::MovieRunner
{
protected:
    void SetUp() override
    {
        // The loaded movie sets fromB in its first frame, so finding that variable in a clip
        // proves that the clip was replaced and has run. The bytes are kept because their count is
        // expected in the progress and complete calls.
        MovieWriter loaded;
        loaded.doAction(ActionAssembler().setVariable("fromB", 1)).showFrame();
        Loaded = loaded.bytes();
        Files.add("b.swf", Loaded);
    }

    //! Plays a movie with a clip "c" at depth 1, a listener l with the five
    //! load handlers (onLoadInit running initExtra too), a loader m with l
    //! added, then the code.
    void run(const ActionAssembler::Body& code, const ActionAssembler::Body& initExtra = nullptr)
    {
        MovieWriter m;
        Timeline body;
        body.showFrame();
        const uint16_t clip = m.defineSprite(body);
        ActionAssembler a;
        a.push("l").newObject("Object", {}).setVariable();
        handler(a, "onLoadStart", "start");
        handler(a, "onLoadInit", "init", initExtra);
        handler(a, "onLoadProgress", "progress");
        handler(a, "onLoadComplete", "complete");
        handler(a, "onLoadError", "error");
        a.push("m").newObject("MovieClipLoader", {}).setVariable();
        // A listener of undefined is added beside l. The handlers have to be called on l all the
        // same.
        a.push("added").callMethod("m", "addListener", {PushValue::undefined()}).setVariable();
        // The call is laid out by hand because its argument is the object held in l: first the
        // argument, then the count 1, the loader and the method name. The result is popped as
        // nobody uses it.
        a.getVariable("l").push({1, "m"}).getVariable().push("addListener").callMethod().pop();
        code(a);
        // Holds the main timeline on this frame. Otherwise later steps would move through the
        // other frames and loop back to run the script again.
        a.stop();
        m.place(clip, 1, {}, "c").doAction(a).showFrame().showFrame().showFrame();
        Files.clearLog();
        play(m.bytes());
        step(); // runs frame 0's actions
    }

    // Gives the line for a handler that gets null and then the loaded and total byte counts. The
    // file is read whole, so both are its size: 60 bytes would give "progress null 60 60".
    std::string sized(const char* line)
    {
        const std::string n = std::to_string(Loaded.size());
        return std::string(line) + " null " + n + " " + n + "\n";
    }

    std::vector<uint8_t> Loaded;
};

} // namespace

TEST_F(MovieClipLoader, StartsAtOnceThenInitProgressAndCompleteInOneFrame)
{
    run([](ActionAssembler& a) {
        a.push("ok").callMethod("m", "loadClip", {"b.swf", "c"}).setVariable();
        a.push("p").callMethod("m", "getProgress", {PushValue::undefined()}).setVariable();
    });
    EXPECT_EQ("true", var("ok"));
    // The start callback comes from within loadClip, before any further frame. The other callbacks
    // wait for the next step.
    EXPECT_EQ(std::vector<std::string>({"start undefined undefined undefined\n"}), Files.log());
    EXPECT_EQ("null", var("p"));

    Files.clearLog();
    step();
    // The order is part of the check: init comes before progress and complete, all within a single
    // step.
    EXPECT_EQ(std::vector<std::string>(
                  {"init null undefined undefined\n", sized("progress"), sized("complete")}),
              Files.log());
    step();
    EXPECT_EQ("1", var("c.fromB")); // the clip is the loaded movie now

    // getProgress of a clip of a fully read movie: equal counts.
    character* c = static_cast<sprite_instance*>(Movie->get_root_movie())
                       ->get_display_list()
                       .get_character_at_depth(1);
    ASSERT_NE(nullptr, c);
    as_value progress;
    as_environment env(Owner.get_ptr());
    env.push(as_value(static_cast<as_object*>(c)));
    // The native is called directly without a this object. The clip is the only value on the fresh
    // stack, so the first argument lies at index 0.
    fn_call call(&progress, nullptr, nullptr, &env, 1, 0);
    as_mcloader_getprogress(call);
    as_value loaded_bytes, total_bytes;
    ASSERT_NE(nullptr, progress.to_object());
    progress.get_member("bytesLoaded", &loaded_bytes);
    progress.get_member("bytesTotal", &total_bytes);
    EXPECT_EQ(static_cast<double>(Loaded.size()), loaded_bytes.to_number());
    EXPECT_EQ(loaded_bytes.to_number(), total_bytes.to_number());

    // The next advance finds no request and leaves the advance list.
    Files.clearLog();
    step();
    EXPECT_TRUE(Files.log().empty());
}

TEST_F(MovieClipLoader, MissingFilesAndWrongArgumentCountsReportFalse)
{
    run([](ActionAssembler& a) {
        // These two have the right argument count but no file to load, so each also reports an
        // error to the listener. The calls below with a wrong count only return false, which is
        // why two error lines are expected.
        a.push("missing").callMethod("m", "loadClip", {"none.swf", "c"}).setVariable();
        a.push("outside").callMethod("m", "loadClip", {"../b.swf", "c"}).setVariable();
        a.push("one").callMethod("m", "loadClip", {"b.swf"}).setVariable();
        a.push("three").callMethod("m", "loadClip", {"b.swf", "c", 1}).setVariable();
        a.push("add2").callMethod("m", "addListener", {1, 2}).setVariable();
        a.push("remove0").callMethod("m", "removeListener", {}).setVariable();
        a.push("unload0").callMethod("m", "unloadClip", {}).setVariable();
        // A number is not a clip, so the answer is null and not an object with counts.
        a.push("num").callMethod("m", "getProgress", {5}).setVariable();
    });
    for (const char* name : {"missing", "outside", "one", "three", "add2", "remove0", "unload0"})
        EXPECT_EQ("false", var(name)) << name;
    EXPECT_EQ("null", var("num"));
    EXPECT_EQ(2, Files.logged("error undefined URLNotFound undefined\n"));
    EXPECT_EQ(1, Files.logged("can't load '../b.swf': it lies outside the movie's folder\n"));
}

TEST_F(MovieClipLoader, ALoaderWithoutListenersIsNeverAdvanced)
{
    run([](ActionAssembler& a) {
        // The loader n gets no listener. Its loadClip still returns true, but the request is not
        // carried out: after two more steps the clip has no fromB.
        a.push("n").newObject("MovieClipLoader", {}).setVariable();
        a.push("ok").callMethod("n", "loadClip", {"b.swf", "c"}).setVariable();
        // Removes the undefined listener that run added, which is why true is expected.
        a.push("removed").callMethod("m", "removeListener", {PushValue::undefined()}).setVariable();
    });
    EXPECT_EQ("true", var("ok"));
    EXPECT_EQ("true", var("removed"));
    step();
    step();
    EXPECT_EQ("undefined", var("c.fromB"));
}

TEST_F(MovieClipLoader, ListenersMayLoadMoreAndDropTheLoaderDuringTheCallbacks)
{
    // Only the listener holds the loader; onLoadInit, the first time only,
    // loads three more clips through it and drops it.
    run(
        [](ActionAssembler& a) {
            a.callMethod("m", "loadClip", {"b.swf", "c"}).pop();
            a.getVariable("l").push("loader").getVariable("m").setMember();
            a.setVariable("m", PushValue::undefined());
        },
        [](ActionAssembler& f) {
            // The flag stops the init calls of the three extra loads from starting loads of their
            // own.
            f.getVariable("this").getMember("again").branchIfTrue("done");
            f.getVariable("this").push({"again", true}).setMember();
            for (int i = 0; i < 3; ++i) {
                // The arguments are pushed last first: the target, the file and the count 2. No
                // clip called "nowhere" was placed, yet its init and complete calls are still
                // expected.
                f.push({"nowhere", "b.swf", 2}).getVariable("this").getMember("loader");
                f.push("loadClip").callMethod().pop();
            }
            f.getVariable("this").push({"loader", PushValue::undefined()}).setMember();
            f.label("done");
        });
    Files.clearLog();
    step();
    // The start of the first load was cleared from the log, so only the three new ones count. Init
    // and complete come four times, so requests added during a callback are finished in the same
    // step.
    EXPECT_EQ(3, Files.logged("start undefined undefined undefined\n"));
    EXPECT_EQ(4, Files.logged("init null undefined undefined\n"));
    EXPECT_EQ(4, Files.logged(sized("complete")));
    EXPECT_EQ("undefined", var("l.loader"));
}

TEST_F(MovieClipLoader, UnloadClipRemovesTheClip)
{
    run([](ActionAssembler& a) {
        a.push("ok").callMethod("m", "unloadClip", {"c"}).setVariable();
    });
    EXPECT_EQ("true", var("ok"));
    // The step inside run is enough: depth 1 is already empty with no further advance.
    EXPECT_EQ(nullptr, static_cast<sprite_instance*>(Movie->get_root_movie())
                           ->get_display_list()
                           .get_character_at_depth(1));
}
