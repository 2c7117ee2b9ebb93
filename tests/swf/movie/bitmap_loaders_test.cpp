/*
 * Builds small movies in memory, loads them through the runner and checks which pictures reach a
 * recording render handler. A load that yields a picture adds it to the handler's list, so the
 * tests look at the last entry or compare the count before and after. The placeholder test at the
 * end loads no movie and calls the render creators directly while no handler is installed.
 */
#include <gtest/gtest.h>

#include "swf/base/swf_memory.h"
#include "swf/movie/bitmap_character_def.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/render/render.h"
#include "tests/support/MovieRunner.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::LosslessBitmap;
using tools::swf::MovieWriter;

namespace
{

class BitmapLoaders : public ::testing::Test, protected test::MovieRunner
{
protected:
    //! The pixels the handler was given for the one bitmap of the movie.
    const test::RecordingRenderHandler::Bitmap& loadOne(const LosslessBitmap& b)
    {
        MovieWriter movie;
        const uint16_t id = movie.defineBitmap(b);
        movie.showFrame();
        movie_definition_sub* def = static_cast<movie_definition_sub*>(loadNew(movie.bytes()));
        EXPECT_NE(nullptr, def->get_bitmap_character(id));
        EXPECT_EQ(1, def->get_bitmap_info_count());
        // The reference points into the handler's list, so callers read it before they load the
        // next movie.
        return handler.Bitmaps.back();
    }

    test::RecordingRenderHandler handler;
};

} // namespace

TEST_F(BitmapLoaders, LosslessFormatsDecodeToPixels)
{
    struct Case
    {
        const char* Name;
        LosslessBitmap Bitmap;
        std::vector<uint8_t> Pixels;
    };
    // In the 15-bit case 0x7C00 holds 31 in its red bits, and 31 * 8 = 248. In the premultiplied
    // case alpha comes first and is divided out: 64 * 255 / 128 = 127.5, cut to 127, and blue 128
    // becomes 255.
    const std::vector<Case> cases = {
        {"15-bit red", LosslessBitmap::raw(false, 4, 1, 1, {0x7C, 0x00, 0, 0}), {248, 0, 0, 255}},
        {"premultiplied",
         LosslessBitmap::raw(true, 5, 1, 1, {128, 64, 0, 128}),
         {127, 0, 255, 128}},
        {"transparent", LosslessBitmap::raw(true, 5, 1, 1, {0, 200, 100, 50}), {0, 0, 0, 0}},
        {"opaque 32-bit", LosslessBitmap::raw(false, 5, 1, 1, {0, 1, 2, 3}), {1, 2, 3, 255}},
        // Rows of width 3 take 4 index bytes; the fourth is padding. Index 5
        // lies beyond the two-entry table.
        {"colour-mapped",
         LosslessBitmap::raw(false, 3, 3, 1, {10, 20, 30, 40, 50, 60, 1, 0, 5, 1}, 1),
         {40, 50, 60, 255, 10, 20, 30, 255, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Pixels, loadOne(c.Bitmap).Pixels);
    }
}

TEST_F(BitmapLoaders, TagsWithoutDataOrBeyondTheirSizeGiveTheEmptyBitmap)
{
    // The tag declares 4 x 4, so a width of 2 can only come from the substitute picture.
    const auto& empty = loadOne(LosslessBitmap::raw(false, 5, 4, 4, {}));
    EXPECT_EQ(2, empty.Width); // the 2 x 2 alpha picture
    // 60000 x 60000 pixels cannot come out of a few compressed bytes.
    const auto& huge = loadOne(LosslessBitmap::raw(true, 5, 60000, 60000, {1, 2, 3, 4}));
    EXPECT_EQ(2, huge.Width);
    // Data that inflates to less than the image needs, and a format of no pixels.
    EXPECT_EQ(2, loadOne(LosslessBitmap::raw(false, 5, 4, 4, {1, 2, 3, 4})).Width);
    EXPECT_EQ(2, loadOne(LosslessBitmap::raw(false, 7, 4, 4, {1, 2, 3, 4})).Width);
}

TEST_F(BitmapLoaders, NativeImageTakesExactlyItsBytes)
{
    std::vector<uint8_t> image(1000);
    // The pattern repeats only after 256 bytes, so a copy that starts a few bytes off would not
    // compare equal.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    for (bool compressed : {false, true}) {
        MovieWriter movie;
        movie.defineNativeImage(32, 16, image, compressed);
        movie.frameLabel("after").showFrame();
        movie_definition_sub* def = static_cast<movie_definition_sub*>(loadNew(movie.bytes()));
        EXPECT_EQ(image, handler.Bitmaps.back().Native);
        EXPECT_EQ(32, handler.Bitmaps.back().Width);
        // The label follows the image in the stream, so finding it shows that reading went on at
        // the right place.
        EXPECT_TRUE(def->get_labeled_frame("after", nullptr));
    }

    // A length beyond the tag is refused.
    MovieWriter movie;
    // The length field FF FF 00 00 is 65535 in little-endian order, while only two bytes follow
    // it.
    movie.tag(200, {1, 0, 2, 0, 2, 0, 0, 0xFF, 0xFF, 0, 0, 1, 2});
    movie.showFrame();
    // The handler also served the loads above, so only an unchanged count shows that no picture
    // was made.
    const size_t before = handler.Bitmaps.size();
    loadNew(movie.bytes());
    EXPECT_EQ(before, handler.Bitmaps.size());
}

TEST(Render, CreatorsWithoutAHandlerGiveDistinctPlaceholders)
{
    // The creators consult a global handler. One left behind by another test would make the checks
    // below meaningless, so the test stops here.
    ASSERT_EQ(nullptr, s_render_handler);
    smart_ptr<bitmap_info> a = render::create_bitmap_info_empty();
    smart_ptr<bitmap_info> b = render::create_bitmap_info_rgb(nullptr);
    EXPECT_NE(a.get_ptr(), b.get_ptr());
    EXPECT_EQ(0, a->get_width());
    EXPECT_EQ(nullptr, a->lock());
    EXPECT_EQ(nullptr, b->get_texture());
}
