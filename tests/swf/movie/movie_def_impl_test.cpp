/*
 * Loads whole movies written by MovieWriter and checks the resulting definition: header values,
 * frames, labels, exports and imports, and how it bounds counts that the input cannot back. Files
 * is both the store that imports are opened from and the log in which messages are counted, so a
 * library has to be added before the movie that imports it is loaded. The tag loader registry is
 * shared by the whole process, and the test that clears it fills it again.
 */
#include <gtest/gtest.h>

#include "swf/base/swf_memory.h"
#include "swf/movie/character_def.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/movie/shape_character_def.h"
#include "swf/movie/tag_loaders.h"
#include "swf/script/standard_members.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::MovieWriter;
using tools::swf::Rect;
using tools::swf::Timeline;

namespace
{

class MovieDefImpl : public ::testing::Test, protected test::MovieRunner
{
protected:
    movie_def_impl* load(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // The base class name is needed: an unqualified load() would find this method and call
        // itself.
        movie_definition* def = MovieRunner::load(path, bytes);
        // Answers null for a failed load as well as for a definition of another kind.
        return def && def->is(AS_MOVIE_DEF_IMPL) ? static_cast<movie_def_impl*>(def) : nullptr;
    }
};

} // namespace

TEST_F(MovieDefImpl, PlainAndCompressedFilesReadAlike)
{
    // 11001 twips / 20 is 550.05 px, and the width is rounded up to 551.
    MovieWriter movie(Rect{0, 11001, 0, 8000}, 12.5);
    movie.frameLabel("intro").showFrame().showFrame().frameLabel("end").showFrame();
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        const std::vector<uint8_t> bytes = movie.bytes(compressed);
        movie_def_impl* def = load(compressed ? "c.swf" : "p.swf", bytes);
        ASSERT_NE(nullptr, def);
        EXPECT_EQ(6, def->get_version());
        EXPECT_FLOAT_EQ(551.0f, def->get_width_pixels());
        EXPECT_FLOAT_EQ(400.0f, def->get_height_pixels());
        EXPECT_FLOAT_EQ(12.5f, def->get_frame_rate());
        EXPECT_EQ(3, def->get_frame_count());
        EXPECT_EQ(3, def->get_loading_frame());
        // The uncompressed length of the header; the inflater counts from 8.
        EXPECT_EQ(static_cast<int>(bytes[4] | bytes[5] << 8) - (compressed ? 8 : 0),
                  def->get_file_bytes());
        EXPECT_TRUE(def->is_multithread());
        int frame = -1;
        // Labels are found whatever their case, and frames count from 0: "end" was set before the
        // third ShowFrame, so it names frame 2.
        EXPECT_TRUE(def->get_labeled_frame("END", &frame));
        EXPECT_EQ(2, frame);
    }
}

TEST_F(MovieDefImpl, FileWithoutSignatureHasNoFrames)
{
    MovieWriter movie;
    movie.showFrame();
    std::vector<uint8_t> bytes = movie.bytes();
    bytes[0] = 'X';
    movie_def_impl* def = load("bad.swf", bytes);
    // A file that is refused still gives a definition, so a non-null result does not mean the
    // movie was read.
    ASSERT_NE(nullptr, def);
    EXPECT_EQ(0, def->get_frame_count());
    EXPECT_EQ(1, Files.logged("swfplayer::movie_def_impl::read() -- file does not start with "
                              "a SWF header!\n"));
}

TEST_F(MovieDefImpl, HeaderFrameCountsAreTakenWithinReason)
{
    MovieWriter none;
    none.setHeaderFrameCount(0);
    EXPECT_EQ(1, load("zero.swf", none.bytes())->get_frame_count());

    // More frames announced than the file could hold ShowFrame tags for.
    MovieWriter many;
    many.setHeaderFrameCount(60000);
    many.showFrame();
    EXPECT_GT(60000, load("many.swf", many.bytes())->get_frame_count());

    // More ShowFrame tags than announced: the tags after the last frame go.
    MovieWriter extra;
    extra.setHeaderFrameCount(1);
    extra.showFrame().frameLabel("late").backgroundColor({1, 2, 3}).showFrame().showFrame();
    movie_def_impl* def = load("extra.swf", extra.bytes());
    EXPECT_EQ(1, def->get_frame_count());
    EXPECT_EQ(1, def->get_loading_frame());
    // Says that the playlist of frame 0 is empty: the background colour after the last announced
    // frame was not added to it.
    EXPECT_EQ(1, def->get_playlist(0).size() + 1);
}

TEST_F(MovieDefImpl, UnknownTagIsLoggedAndSkipped)
{
    MovieWriter movie;
    // The three bytes are stepped over by the tag's length, or the label after them would be lost.
    movie.tag(150, {1, 2, 3}).frameLabel("after").showFrame();
    movie_def_impl* def = load("unknown.swf", movie.bytes());
    EXPECT_EQ(1, Files.logged("*** no tag loader for type 150\n"));
    EXPECT_TRUE(def->get_labeled_frame("after", nullptr));
}

TEST_F(MovieDefImpl, EndTagBeforeTheEndStopsReading)
{
    MovieWriter movie;
    movie.showFrame().end().frameLabel("lost").showFrame();
    movie_def_impl* def = load("early.swf", movie.bytes());
    EXPECT_EQ(1, Files.logged("warning: hit stream-end tag, but not at the end of the file yet; "
                              "stopping for safety\n"));
    EXPECT_FALSE(def->get_labeled_frame("lost", nullptr));
}

TEST_F(MovieDefImpl, ExportsAreCaseInsensitiveAndTheLastWins)
{
    MovieWriter movie;
    Timeline clip;
    clip.showFrame();
    const uint16_t a = movie.defineSprite(clip);
    const uint16_t b = movie.defineSprite(clip);
    // Both button names fold to one key and the list is taken in order, so b replaces a. Id 99 has
    // no character and is logged, which leaves one resource.
    movie.exportAssets({{a, "Btn"}, {b, "BTN"}, {99, "ghost"}}).showFrame();
    movie_def_impl* def = load("export.swf", movie.bytes());
    EXPECT_EQ(def->get_character_def(b), def->get_exported_resource("btn"));
    array<smart_ptr<character_def>> all;
    def->get_all_exported_resource(all);
    EXPECT_EQ(1, all.size());
    EXPECT_EQ(1, Files.logged("export error: don't know how to export resource 'ghost'\n"));
}

TEST_F(MovieDefImpl, ImportsResolveAndRecursiveImportsEnd)
{
    MovieWriter library;
    Timeline clip;
    clip.showFrame();
    // The argument is evaluated before the call, so the sprite's tag precedes the export that
    // names it.
    library.exportAssets({{library.defineSprite(clip), "Clip"}}).showFrame();
    Files.add("lib.swf", library.bytes());

    MovieWriter user;
    // 7 and 8 are ids in the importing movie; the library's own id for the clip may differ.
    user.importAssets("lib.swf", {{7, "Clip"}, {8, "Missing"}}).showFrame();
    movie_def_impl* def = load("user.swf", user.bytes());
    ASSERT_NE(nullptr, def->get_character_def(7));
    EXPECT_TRUE(def->get_character_def(7)->is(AS_SPRITE_DEFINITION));
    EXPECT_EQ(nullptr, def->get_character_def(8));

    MovieWriter self;
    self.importAssets("self.swf", {{1, "Clip"}}).showFrame();
    EXPECT_NE(nullptr, load("self.swf", self.bytes()));
    EXPECT_EQ(1, Files.logged("can't import movie from url self.swf\n"));

    MovieWriter ping, pong;
    ping.importAssets("pong.swf", {{1, "Clip"}}).showFrame();
    pong.importAssets("ping.swf", {{1, "Clip"}}).showFrame();
    Files.add("pong.swf", pong.bytes());
    // ping asks for pong, and pong asks for ping while ping is still loading. That second request
    // is refused and logged, which ends the cycle, and the outer load still gives a definition.
    EXPECT_NE(nullptr, load("ping.swf", ping.bytes()));
    EXPECT_EQ(1, Files.logged("can't import movie from url ping.swf\n"));

    MovieWriter outside;
    // lib.swf is in Files, yet the path with .. is refused with the same message as a file that
    // does not exist.
    outside.importAssets("../lib.swf", {{1, "Clip"}}).showFrame();
    EXPECT_EQ(nullptr, load("outside.swf", outside.bytes())->get_character_def(1));
    EXPECT_EQ(1, Files.logged("can't import movie from url ../lib.swf\n"));

    MovieWriter lost;
    lost.importAssets("nowhere.swf", {{1, "Clip"}}).showFrame();
    EXPECT_EQ(nullptr, load("lost.swf", lost.bytes())->get_character_def(1));
    EXPECT_EQ(1, Files.logged("can't import movie from url nowhere.swf\n"));
}

TEST_F(MovieDefImpl, SpritesNestOnlySoDeep)
{
    MovieWriter movie;
    Timeline inner;
    inner.showFrame();
    for (int depth = 0; depth < 40; ++depth) {
        Timeline outer;
        outer.nestSprite(static_cast<uint16_t>(100 + depth), inner).showFrame();
        // Each round wraps what was built so far, so inner ends up 40 levels deep, with ids 100 to
        // 139 inside.
        inner = outer;
    }
    movie.defineSprite(inner);
    movie.frameLabel("after").showFrame();
    movie_def_impl* def = load("deep.swf", movie.bytes());
    // Whatever the reader does with the deepest levels, the tag after the sprite is still read and
    // the outermost sprite, id 1, is defined.
    EXPECT_TRUE(def->get_labeled_frame("after", nullptr));
    EXPECT_NE(nullptr, def->get_character_def(1));
}

TEST_F(MovieDefImpl, SceneAndLabelCountsAreBoundedByTheTag)
{
    MovieWriter movie;
    movie.sceneAndFrameLabels({{0, "Scene 1"}}, {{2, "two"}}).showFrame();
    // A label count far beyond what the tag holds.
    movie.tag(86, {1, 0, 'S', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 5, 'x', 0}).showFrame();
    movie_def_impl* def = load("scenes.swf", movie.bytes());
    bq_string name;
    EXPECT_TRUE(def->get_scene(0, &name));
    EXPECT_TRUE(def->get_frame_label(2, &name));
    EXPECT_STREQ("two", name.c_str());
    // The second table adds to the first, and the one label that fits the tag is kept. Frame 5 is
    // beyond the movie's two frames, so labels are not tied to the frame count.
    EXPECT_TRUE(def->get_frame_label(5, &name));
    EXPECT_STREQ("x", name.c_str());
}

TEST(TagLoaders, RegistryHoldsTheTableOnce)
{
    // Other tests in the process may already have filled the registry, so it is emptied first.
    clears_tag_loaders();
    EXPECT_FALSE(is_tag_loaders_initialized());
    ensure_loaders_registered();
    ensure_loaders_registered();
    loader_function loader = nullptr;
    EXPECT_FALSE(get_tag_loader(1, &loader));
    EXPECT_TRUE(get_tag_loader(200, &loader));
    EXPECT_TRUE(get_tag_loader(12, nullptr));
    clears_tag_loaders();
    EXPECT_FALSE(get_tag_loader(200, nullptr));
    // Fills the registry again for the tests that run after this one in the same process.
    ensure_loaders_registered();
    EXPECT_TRUE(get_tag_loader(200, nullptr));
}

TEST_F(MovieDefImpl, ATagReadPastItsEndSpoilsThatTagAlone)
{
    // The scene data lacks its label count; the shape and the action after
    // it load and run as in a file without it.
    MovieWriter movie;
    // What follows this body in the file is the next tag's header. The reader has to go on from
    // the end of this tag, not from wherever the search for a count stopped.
    movie.tag(86, {0x01, 0x00, 'a', 0x00});
    const uint16_t box =
        movie.defineShape(tools::swf::Shape::filledRect({0, 400, 0, 400}, {255, 0, 0}));
    tools::swf::ActionAssembler code;
    code.setVariable("ran", tools::swf::PushValue::literal("yes"));
    movie.place(box, 1).doAction(code).showFrame();
    // Played rather than loaded, because the check on "ran" needs the frame's actions to run.
    ASSERT_NE(nullptr, play(movie.bytes()));
    step();
    movie_def_impl* def = static_cast<movie_def_impl*>(Movie->get_movie_definition());
    character_def* shape = def->get_character_def(box);
    shape_character_def* filled = dynamic_cast<shape_character_def*>(shape);
    ASSERT_NE(nullptr, filled);
    EXPECT_EQ(1, filled->fill_styles.size());
    EXPECT_EQ("yes", var("ran"));
}
