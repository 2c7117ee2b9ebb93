/*
 * Draws through the OpenGL render handler and reads pixels back to check fills, bitmaps, masks,
 * lines, blending, screen turns and recorded quads. The RenderHandler fixture calls the handler
 * directly: begin() opens a frame, fills and quads go into a batch, and end_display() must run
 * before pixels are read. MovieOnScreen puts the same handler behind a player, writes small movies
 * with the tool classes and shows them, so that loading and placement are covered too. Positions
 * are in twips, 20 to a pixel, while readPixel counts pixels from the top left.
 */
#include "swf/render/render_handler_virirore.h"

#include <vector>

#include "engine/video/ITexture.h"
#include "swf/base/image_rgba.h"
#include "swf/base/rect.h"
#include "swf/base/smart_ptr.h"
#include "swf/base/swf_memory.h"
#include "swf/movie/bitmap_character_def.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_definition.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/render/bitmap_info.h"
#include "swf/render/render_cache.h"
#include "swf/script/standard_members.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/LosslessBitmap.h"
#include "tools/swf/MovieWriter.h"
#include "tools/swf/PlaceObject.h"
#include "tools/swf/Shape.h"
#include "tools/swf/Timeline.h"

using namespace swfplayer;
using test::SPixel;
using tools::swf::MovieWriter;
using tools::swf::Rect;
using tools::swf::Shape;

namespace
{

// Differs from the fill colours below, black included, so a pixel nobody drew on can be told from
// a drawn one.
const SPixel PixelClear{10, 20, 30, 255};
const SPixel PixelRed{255, 0, 0, 255};
const SPixel PixelGreen{0, 255, 0, 255};
const SPixel PixelBlue{0, 0, 255, 255};
const SPixel PixelWhite{255, 255, 255, 255};

//! Equal but for the rounding of linear filtering.
::testing::AssertionResult near(const SPixel& a, const SPixel& b)
{
    // Signed differences, so that 0 against 255 gives -255 and fails the lower limit below.
    const int d[4] = {a.R - b.R, a.G - b.G, a.B - b.B, a.A - b.A};
    for (int v : d)
        if (v > 16 || v < -16)
            return ::testing::AssertionFailure() << a << " is not near " << b;
    return ::testing::AssertionSuccess();
}

//! A rectangle in twips as a triangle strip.
std::vector<float> box(float x0, float y0, float x1, float y1)
{
    // Top left, top right, bottom left, bottom right: the zigzag order in which four strip
    // vertices make two triangles that cover the rectangle.
    return {x0, y0, x1, y0, x0, y1, x1, y1};
}

std::vector<float> px(float x0, float y0, float x1, float y1)
{
    return box(x0 * 20, y0 * 20, x1 * 20, y1 * 20);
}

class RenderHandler : public test::GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here. Handler then stays null, which delete in TearDown accepts.
        if (HasFatalFailure())
            return;
        Handler = create_render_handler_virirore(Driver);
        platform::gl.glClearColor(PixelClear.R / 255.f, PixelClear.G / 255.f, PixelClear.B / 255.f,
                                  1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        // The handler was made from Driver, so it goes before the base class takes its own things
        // down.
        delete Handler;
        GLDrawTest::TearDown();
    }
    void begin()
    {
        // Blend mode, matrix and colour transform are set anew for each frame, so a test that
        // draws several frames does not depend on what the last one left.
        Handler->set_blend_mode(blend_mode::BLEND_NORMAL);
        // The viewport comes as x, y, width and height, the movie rectangle as both x bounds and
        // then both y bounds. Twenty twips per pixel on each axis makes px() coordinates match
        // readPixel().
        Handler->begin_display(rgba(), 0, 0, Width, Height, 0, Width * 20.f, 0, Height * 20.f);
        Handler->set_matrix(matrix::identity);
        Handler->set_cxform(cxform::identity);
    }
    void fill(const rgba& c, const std::vector<float>& strip)
    {
        Handler->fill_style_color(0, c);
        // The strip holds two floats per vertex, so the vertex count is half its size.
        Handler->draw_mesh_strip(strip.data(), int(strip.size() / 2));
    }
    //! A 2 × 2 picture: red, green on top, blue, white below.
    bitmap_info* checker()
    {
        image_rgba image(2, 2);
        image.set_pixel(0, 0, 255, 0, 0, 255);
        image.set_pixel(1, 0, 0, 255, 0, 255);
        image.set_pixel(0, 1, 0, 0, 255, 255);
        image.set_pixel(1, 1, 255, 255, 255, 255);
        return Handler->create_bitmap_info_rgba(&image);
    }
    //! The whole checker over 40 × 40 pixels at x 100 (7 twips off, snapped away).
    struct Quad
    {
        rect Corners;
        rect Uv;
        matrix M;
    };
    static Quad checkerQuad()
    {
        Quad q;
        q.Corners.x_max = 2;
        q.Corners.y_max = 2;
        q.Uv.x_max = 1;
        q.Uv.y_max = 1;
        // Corners are in texels, so 2 × 400 = 800 twips, or 40 pixels. The offset 2007 snaps to
        // 2000, which puts the left edge on pixel 100 exactly.
        q.M.m[0][0] = 20 * 20; // 2 texels over 40 pixels
        q.M.m[1][1] = 20 * 20;
        q.M.m[0][2] = 100 * 20 + 7;
        return q;
    }
    render_handler_virirore* Handler = nullptr;
};

} // namespace

TEST_F(RenderHandler, SolidRectangleShowsItsColourAndLeavesTheRest)
{
    begin();
    fill(rgba(255, 0, 0, 255), px(100, 200, 200, 300));
    Handler->end_display();
    EXPECT_EQ(readPixel(150, 250), PixelRed);
    EXPECT_EQ(readPixel(100, 200), PixelRed);
    // The left and top edges belong to the rectangle, the right and bottom ones do not: 100 to 200
    // covers pixels 100 to 199. The probes sit on both sides of each limit.
    EXPECT_EQ(readPixel(199, 299), PixelRed);
    EXPECT_EQ(readPixel(99, 250), PixelClear);
    EXPECT_EQ(readPixel(200, 250), PixelClear);
    EXPECT_EQ(readPixel(150, 300), PixelClear);
}

TEST_F(RenderHandler, ColourTransformsApplyToSolidsAndOnlyMultiplyToBitmaps)
{
    smart_ptr<bitmap_info> bitmap = checker();
    cxform cx;
    // Column 0 multiplies a channel and column 1 adds to it: red becomes 255 × 0.5 = 127.5, and
    // blue becomes 0 + 255.
    cx.m[0][0] = 0.5f; // red halved
    cx.m[2][1] = 255;  // blue added
    begin();
    Handler->set_cxform(cx);
    fill(rgba(255, 0, 0, 255), px(0, 0, 100, 100));
    matrix m;
    // The matrix takes twips to texels. The quad's left edge at 4000 twips gives 4000 / 1000 - 4 =
    // 0, its right edge at 6000 gives 2. Pixel 225 is 4500 twips, so texel position 0.5, the
    // middle of the red texel.
    m.m[0][0] = 1 / 1000.f; // 2 texels over 100 screen pixels
    m.m[1][1] = 1 / 1000.f;
    m.m[0][2] = -4;
    Handler->fill_style_bitmap(0, bitmap.get_ptr(), m, render_handler::WRAP_CLAMP);
    const std::vector<float> quad = px(200, 0, 300, 100);
    Handler->draw_mesh_strip(quad.data(), 4);
    Handler->end_display();
    const SPixel solid = readPixel(50, 50);
    EXPECT_NEAR(solid.R, 128, 1);
    EXPECT_EQ(solid.B, 255);
    const SPixel texel = readPixel(225, 25); // the red texel, halved, no blue added
    EXPECT_TRUE(near(texel, SPixel{128, 0, 0, 255}));
}

TEST_F(RenderHandler, BitmapFillsScaleRepeatAndClamp)
{
    smart_ptr<bitmap_info> bitmap = checker();
    // Bitmap pixels from twips: one texel every 40 screen pixels.
    matrix m;
    // Pixel 20 is 400 twips and so texel position 0.5, a texel centre, where linear filtering
    // leaves the colour nearly pure. Pixel 100 gives 2.5: repeating wraps it to 0.5, red, while
    // clamping stays on the last column, green.
    m.m[0][0] = 1 / 800.f;
    m.m[1][1] = 1 / 800.f;
    struct Case
    {
        render_handler::bitmap_wrap_mode wrap;
        SPixel at_100_20; // past the picture's width, first row
    };
    for (const Case& c : {Case{render_handler::WRAP_REPEAT, PixelRed},
                          Case{render_handler::WRAP_CLAMP, PixelGreen}}) {
        begin();
        Handler->fill_style_bitmap(0, bitmap.get_ptr(), m, c.wrap);
        const std::vector<float> quad = px(0, 0, 160, 160);
        Handler->draw_mesh_strip(quad.data(), 4);
        Handler->end_display();
        // Texel centres are 40 pixels apart.
        EXPECT_TRUE(near(readPixel(20, 20), PixelRed));
        EXPECT_TRUE(near(readPixel(60, 20), PixelGreen));
        EXPECT_TRUE(near(readPixel(20, 60), PixelBlue));
        EXPECT_TRUE(near(readPixel(60, 60), PixelWhite));
        EXPECT_TRUE(near(readPixel(100, 20), c.at_100_20)) << c.wrap;
    }
}

TEST_F(RenderHandler, ABitmapOfNoSizeGetsTextureCoordinatesZero)
{
    // With a width and height of 0 there is nothing to divide by when texel positions become
    // texture coordinates, yet the quad still has to be drawn.
    image_rgba empty(0, 0);
    smart_ptr<bitmap_info> bitmap = Handler->create_bitmap_info_rgba(&empty);
    begin();
    Handler->fill_style_bitmap(0, bitmap.get_ptr(), matrix::identity, render_handler::WRAP_REPEAT);
    const std::vector<float> quad = px(0, 0, 10, 10);
    Handler->draw_mesh_strip(quad.data(), 4);
    Handler->end_display();
    EXPECT_EQ(readPixel(5, 5), PixelWhite); // untextured: the vertex colour alone
}

TEST_F(RenderHandler, MasksRestrictAndNestedMasksIntersect)
{
    begin();
    Handler->begin_submit_mask();
    // Fills between begin and end of a mask shape the mask and do not show; that is why the
    // inner-only pixel (250, 250) must keep the clear colour.
    fill(rgba(), px(0, 0, 200, 200));
    Handler->end_submit_mask();
    fill(rgba(255, 0, 0, 255), px(0, 0, 320, 480));
    EXPECT_EQ(Handler->get_mask_level(), 1);

    // Submitted while the outer mask is still on, so what passes is the overlap of the two: x and
    // y from 100 to 200.
    Handler->begin_submit_mask();
    fill(rgba(), px(100, 100, 300, 300));
    Handler->end_submit_mask();
    fill(rgba(0, 255, 0, 255), px(0, 0, 320, 480));
    // Takes away the inner mask only. Each submitted mask needs its own disable_mask(), and the
    // level falls by one each time, from 2 to 1 to 0.
    Handler->disable_mask();

    // Back to the outer mask alone.
    fill(rgba(0, 0, 255, 255), px(0, 0, 50, 480));
    Handler->disable_mask();
    Handler->end_display();

    EXPECT_EQ(readPixel(150, 150), PixelGreen); // inside both
    EXPECT_EQ(readPixel(75, 150), PixelRed);    // outer only
    EXPECT_EQ(readPixel(250, 250), PixelClear); // inner only
    EXPECT_EQ(readPixel(25, 25), PixelBlue);    // outer again after the inner ended
    EXPECT_EQ(readPixel(25, 300), PixelClear);  // outside every mask
    EXPECT_EQ(Handler->get_mask_level(), 0);
}

TEST_F(RenderHandler, UnpairedMaskCallsDoNothing)
{
    begin();
    Handler->end_submit_mask();
    Handler->disable_mask();
    Handler->disable_mask();
    // The level must stop at 0. The red fill afterwards shows that drawing is still unmasked.
    EXPECT_EQ(Handler->get_mask_level(), 0);
    fill(rgba(255, 0, 0, 255), px(0, 0, 10, 10));
    Handler->end_display();
    EXPECT_EQ(readPixel(5, 5), PixelRed);
}

TEST_F(RenderHandler, LinesAreAtLeastOnePixelWide)
{
    begin();
    Handler->line_style_color(rgba(255, 255, 255, 255));
    // One twip is a twentieth of a pixel, so the handler has to widen the line. At y = 100.5
    // pixels it runs through the middle of row 100 and lights that row alone.
    Handler->line_style_width(1);
    const std::vector<float> line = {0, 100.5f * 20, 320 * 20, 100.5f * 20};
    Handler->draw_line_strip(line.data(), 2);
    // A disabled line style keeps its colour.
    Handler->line_style_disable();
    // Drawn after the style was disabled and still expected in white, along the middle of column
    // 200.
    const std::vector<float> down = {200.5f * 20, 0, 200.5f * 20, 480 * 20};
    Handler->draw_line_strip(down.data(), 2);
    Handler->end_display();
    EXPECT_EQ(readPixel(50, 100), PixelWhite);
    EXPECT_EQ(readPixel(50, 99), PixelClear);
    EXPECT_EQ(readPixel(50, 101), PixelClear);
    EXPECT_EQ(readPixel(200, 300), PixelWhite);
    EXPECT_EQ(readPixel(202, 300), PixelClear);
}

TEST_F(RenderHandler, MultiplyWithWhiteAndScreenWithBlackLeaveTheBackground)
{
    for (blend_mode::id mode : {blend_mode::BLEND_MULTIPLY, blend_mode::BLEND_SCREEN}) {
        begin();
        fill(rgba(100, 150, 200, 255), px(0, 0, 320, 480));
        Handler->set_blend_mode(mode);
        // The neutral colour of each mode: multiplying by white gives c × 1 = c, and screening
        // with black gives 1 - (1 - c) × (1 - 0) = c. The background must come through exactly,
        // not just nearly.
        const uint8_t v = mode == blend_mode::BLEND_MULTIPLY ? 255 : 0;
        fill(rgba(v, v, v, 255), px(0, 0, 320, 480));
        // The material carries the blend mode as a float in Param1. It is read before
        // end_display(), while the fill's state is still current.
        EXPECT_EQ(Handler->get_material().Param1, float(mode));
        Handler->end_display();
        EXPECT_EQ(readPixel(160, 240), (SPixel{100, 150, 200, 255})) << mode;
    }
    begin();
    Handler->set_blend_mode(blend_mode::BLEND_NORMAL);
    EXPECT_EQ(Handler->get_material().MaterialType, 25);
    Handler->begin_submit_mask();
    Handler->set_blend_mode(blend_mode::BLEND_SCREEN);
    // A mode chosen while a mask is being submitted must leave the material type at 0.
    EXPECT_EQ(Handler->get_material().MaterialType, 0);
    Handler->end_submit_mask();
    // Ends the mask begun above, so the frame closes at level 0.
    Handler->disable_mask();
    Handler->end_display();
}

TEST_F(RenderHandler, CornerMarkerTurnsWithTheScreen)
{
    // The movie's top-left 40 × 40 pixels are red; the screen is square in
    // the test, so every turn puts the marker in another corner.
    struct Case
    {
        viz::video::E_ORTHO_ORIENTATION orientation;
        int x, y;
    };
    // The whole frame is s by s, so the four corners lie the same distance apart on both axes and
    // a turn neither stretches nor crops the marker.
    const int s = 240;
    for (const Case& c :
         {Case{viz::video::EOO_0, 10, 10}, Case{viz::video::EOO_90, 10, s - 10},
          Case{viz::video::EOO_180, s - 10, s - 10}, Case{viz::video::EOO_270, s - 10, 10}}) {
        // Without clearing, the marker of the turn before would still be there and fail the check
        // of the opposite corner.
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        // Set before begin_display(), so that the whole frame is drawn under the new orientation.
        Driver->setOrthoOrientation(c.orientation);
        Handler->set_blend_mode(blend_mode::BLEND_NORMAL);
        Handler->begin_display(rgba(), 0, 0, s, s, 0, s * 20.f, 0, s * 20.f);
        Handler->set_matrix(matrix::identity);
        Handler->set_cxform(cxform::identity);
        fill(rgba(255, 0, 0, 255), px(0, 0, 40, 40));
        Handler->end_display();
        EXPECT_EQ(readPixel(c.x, c.y), PixelRed) << c.orientation;
        // The point mirrored through the centre must stay clear, which rules out a marker that
        // fills the whole screen.
        EXPECT_EQ(readPixel(s - 1 - c.x, s - 1 - c.y), PixelClear) << c.orientation;
    }
    Driver->setOrthoOrientation(viz::video::EOO_0);
}

TEST_F(RenderHandler, AnEmptyMovieRectangleDrawsNothing)
{
    // The x range is 0 to 0, so no scale from twips to pixels exists. Even a fill over the whole
    // screen must leave no trace.
    Handler->begin_display(rgba(), 0, 0, Width, Height, 0, 0, 0, Height * 20.f);
    fill(rgba(255, 0, 0, 255), px(0, 0, 320, 480));
    Handler->end_display();
    EXPECT_EQ(readPixel(160, 240), PixelClear);
}

TEST_F(RenderHandler, AnUnchangedMaterialAddsNoDraw)
{
    begin();
    // Recording starts after begin(), so draws made while opening the frame are not counted.
    test::GLCallRecorder calls;
    for (int i = 0; i < 10; ++i)
        fill(rgba(255, 0, 0, 255), px(i * 10.f, 0, i * 10.f + 5, 10));
    EXPECT_TRUE(calls.Draws.empty());
    Handler->end_display();
    // The ten rectangles lie 5 pixels apart, yet they go out as one draw, and not before
    // end_display(). Drawing per fill would show up here as ten calls.
    EXPECT_EQ(calls.Draws.size(), 1u);
}

TEST_F(RenderHandler, BitmapQuadsSkipZeroAlphaAndSnapToPixels)
{
    smart_ptr<bitmap_info> bitmap = checker();
    const Quad q = checkerQuad();
    const rect& corners = q.Corners;
    const rect& uv = q.Uv;
    const matrix& m = q.M;
    begin();
    Handler->draw_bitmap(m, bitmap.get_ptr(), corners, uv, rgba(255, 255, 255, 0));
    // A quad with alpha 0 is dropped before it reaches the batch, so it costs no vertices.
    EXPECT_EQ(Handler->get_batch().getEnd(), 0);
    Handler->draw_bitmap(m, bitmap.get_ptr(), corners, uv, rgba(255, 255, 255, 255));
    EXPECT_EQ(Handler->get_batch().getPositions()[0].X, 2000.f);
    // Corners far outside the int range are left as they are.
    matrix far;
    // Snapping by way of an int would overflow at 1e12, as an int ends near 2.1e9. The quad lies
    // far off the screen and so does not disturb the pixels checked below.
    far.m[0][2] = 1e12f;
    Handler->draw_bitmap(far, bitmap.get_ptr(), corners, uv, rgba(255, 255, 255, 255));
    Handler->end_display();
    EXPECT_TRUE(near(readPixel(110, 10), PixelRed));
    EXPECT_TRUE(near(readPixel(130, 10), PixelGreen));
    EXPECT_EQ(readPixel(99, 5), PixelClear);
}

TEST_F(RenderHandler, RecordedQuadsReplayInMovieSpace)
{
    smart_ptr<bitmap_info> bitmap = checker();
    const Quad q = checkerQuad();
    const rect& corners = q.Corners;
    const rect& uv = q.Uv;
    const matrix& m = q.M;
    render_cache cache;
    begin();
    // From here until the cache is detached, quads are also written to the cache, with their final
    // positions in movie space.
    Handler->set_render_cache(&cache);
    Handler->draw_bitmap(m, bitmap.get_ptr(), corners, uv, rgba(255, 255, 255, 0));
    Handler->draw_bitmap(m, bitmap.get_ptr(), corners, uv, rgba(255, 255, 255, 255));
    Handler->set_render_cache(nullptr);
    Handler->end_display();
    ASSERT_EQ(1, cache.m_batches.size()) << "a transparent quad is not recorded";
    EXPECT_EQ(bitmap.get_ptr(), cache.m_batches[0].m_bitmap);
    EXPECT_EQ(0, cache.m_batches[0].m_first);
    EXPECT_EQ(4, cache.m_batches[0].m_count);
    ASSERT_EQ(4, cache.m_positions.size());
    EXPECT_EQ(2000.f, cache.m_positions[0].X) << "snapped";
    // Vertex 3 is the bottom right corner: 2000 + 2 × 400 = 2800, with u at 1, the picture's right
    // edge.
    EXPECT_EQ(2800.f, cache.m_positions[3].X);
    EXPECT_EQ(1.f, cache.m_tex_coords[3].u);

    // Wipes what the first frame drew, so the pixels below can only come from the replay.
    platform::gl.glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(readPixel(110, 10), PixelClear);
    begin();
    Handler->draw(&cache);
    Handler->end_display();
    EXPECT_TRUE(near(readPixel(110, 10), PixelRed));
    EXPECT_TRUE(near(readPixel(130, 30), PixelWhite));
    EXPECT_EQ(readPixel(99, 5), PixelClear);

    // Attaching a cache empties it, even if nothing is drawn afterwards; a filled cache must
    // therefore be replayed without attaching it again.
    Handler->set_render_cache(&cache);
    EXPECT_EQ(0, cache.m_batches.size()) << "recording starts empty";
    EXPECT_EQ(0, cache.m_positions.size());
    Handler->set_render_cache(nullptr);
}

TEST_F(RenderHandler, IsVisibleCountsTheFrameEdges)
{
    begin();
    rect r;
    // The rectangle starts exactly on the frame's right edge, and touching counts as visible. The
    // second one ends at -1, one twip left of the frame, and does not.
    r.x_min = Width * 20.f;
    r.x_max = r.x_min + 10;
    r.y_max = 10;
    EXPECT_TRUE(Handler->is_visible(r));
    r.x_min = -20;
    r.x_max = -1;
    EXPECT_FALSE(Handler->is_visible(r));
    Handler->end_display();
}

namespace
{

//! Movies written by the tool, loaded and shown through the handler.
class MovieOnScreen : public RenderHandler
{
protected:
    void SetUp() override
    {
        RenderHandler::SetUp();
        if (HasFatalFailure())
            return;
        owner = SWF_NEW player(nullptr);
        standard_method_map_init();
        // Movies draw through this global and not through the fixture's member, so it has to be
        // set before show() runs.
        s_render_handler = Handler;
    }
    void TearDown() override
    {
        // Release runs from the inside out: the shown instance, then its player, then the method
        // map. The base class deletes the handler last, when the global no longer points to it.
        s_render_handler = nullptr;
        shown = nullptr;
        owner = nullptr;
        clear_standard_method_map();
        RenderHandler::TearDown();
    }
    void show(const MovieWriter& movie)
    {
        // Static, so the number goes on across tests as well as within their loops, and each movie
        // is loaded under a path of its own.
        static int count = 0;
        const std::string path = "movie" + std::to_string(++count) + ".swf";
        files.add(path, movie.bytes());
        movie_definition* def = owner->create_movie(path.c_str());
        // A failed assertion leaves show() but not the calling test, which then goes on to read
        // pixels.
        ASSERT_NE(def, nullptr);
        shown = def->create_instance();
        ASSERT_NE(shown.get_ptr(), nullptr);
        shown->set_display_viewport(0, 0, Width, Height);
        shown->display();
    }
    test::MovieFiles files;
    smart_ptr<player> owner;
    smart_ptr<root> shown;
};

} // namespace

TEST_F(MovieOnScreen, SolidRectangleAtItsPlace)
{
    MovieWriter movie(Rect::pixels(Width, Height));
    // The tool's rectangle lists both x bounds before the y bounds, unlike px(), which takes two
    // corners: here x runs from pixel 100 to 200 and y from 200 to 300.
    movie.place(movie.defineShape(Shape::filledRect({2000, 4000, 4000, 6000}, {255, 0, 0})), 1)
        .showFrame();
    show(movie);
    EXPECT_EQ(readPixel(150, 250), PixelRed);
    EXPECT_EQ(readPixel(90, 250), PixelClear);
    EXPECT_EQ(readPixel(150, 310), PixelClear);
}

TEST_F(MovieOnScreen, LinearGradientShowsItsEndColours)
{
    // The gradient square (-16384 to 16384) stretched over the movie's width.
    tools::swf::Matrix m;
    // The ends land on the movie's edges: 16384 × ScaleX is Width × 10, so with the same amount as
    // offset -16384 goes to 0 and 16384 to Width × 20.
    m.ScaleX = Width * 20 / 32768.0;
    m.ScaleY = 1;
    m.TranslateX = Width * 10;
    Shape s;
    s.setFill0(s.linearGradient(m, {{0, {255, 0, 0}}, {255, {0, 0, 255}}}))
        .rectangle({0, Width * 20, 0, 2000});
    MovieWriter movie(Rect::pixels(Width, Height));
    movie.place(movie.defineShape(s), 1).showFrame();
    show(movie);
    EXPECT_TRUE(near(readPixel(1, 50), PixelRed));
    EXPECT_TRUE(near(readPixel(Width - 2, 50), PixelBlue));
    // Halfway, both channels should be near 128; 100 leaves room for how the gradient is sampled.
    const SPixel mid = readPixel(Width / 2, 50);
    EXPECT_TRUE(mid.R > 100 && mid.B > 100) << mid;
}

TEST_F(MovieOnScreen, OnePixelLine)
{
    Shape s;
    // A width of 20 twips around y = 2010 spans 2000 to 2020, which is exactly pixel row 100. The
    // probes at 98 and 102 leave one row of slack on each side.
    s.setLine(s.lineStyle(20, {255, 255, 255})).moveTo(0, 2010).lineTo(Width * 20, 2010);
    MovieWriter movie(Rect::pixels(Width, Height));
    movie.place(movie.defineShape(s), 1).showFrame();
    show(movie);
    EXPECT_EQ(readPixel(160, 100), PixelWhite);
    EXPECT_EQ(readPixel(160, 98), PixelClear);
    EXPECT_EQ(readPixel(160, 102), PixelClear);
}

TEST_F(MovieOnScreen, BitmapFillScaledUpRepeatsOrClamps)
{
    using tools::swf::LosslessBitmap;
    for (uint8_t type : {tools::swf::EFT_REPEATING_HARD_BITMAP, tools::swf::EFT_CLIPPED_BITMAP}) {
        MovieWriter movie(Rect::pixels(Width, Height));
        const uint16_t bitmap = movie.defineBitmap(LosslessBitmap::pixels(
            2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}, false));
        // One texel every 40 pixels; the shape is twice as wide as the picture.
        Shape s;
        // A fill matrix in a movie takes picture pixels to twips, hence 800, where
        // fill_style_bitmap() above takes the inverse, 1 / 800. The picture is 80 pixels wide and
        // the shape 160, so pixel 100 lies beyond the picture but inside the shape.
        s.setFill0(s.bitmapFill(bitmap, tools::swf::Matrix::scale(800, 800), type))
            .rectangle({0, 3200, 0, 1600});
        movie.place(movie.defineShape(s), 1).showFrame();
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        show(movie);
        EXPECT_TRUE(near(readPixel(20, 20), PixelRed));
        EXPECT_TRUE(near(readPixel(60, 60), PixelWhite));
        EXPECT_TRUE(near(readPixel(100, 20),
                         type == tools::swf::EFT_REPEATING_HARD_BITMAP ? PixelRed : PixelGreen))
            << int(type);
        EXPECT_EQ(readPixel(170, 20), PixelClear);
    }
}

TEST_F(MovieOnScreen, PlacementColourTransformReachesSolidsAndBitmaps)
{
    using tools::swf::LosslessBitmap;
    MovieWriter movie(Rect::pixels(Width, Height));
    const uint16_t bitmap =
        movie.defineBitmap(LosslessBitmap::pixels(1, 1, {{255, 255, 255}}, false));
    Shape picture;
    picture.setFill0(picture.bitmapFill(bitmap, tools::swf::Matrix::scale(20, 20)))
        .rectangle({2000, 4000, 0, 2000});
    const uint16_t solid =
        movie.defineShape(Shape::filledRect({0, 2000, 0, 2000}, {255, 255, 255}));
    const uint16_t textured = movie.defineShape(picture);
    tools::swf::ColorTransform cx;
    // On white, red becomes 255 × 0 = 0 and blue 255 - 255 = 0, which leaves pure green on the
    // solid shape.
    cx.MultR = 0;
    cx.AddB = -255;
    tools::swf::PlaceObject a;
    a.Depth = 1;
    a.CharacterId = solid;
    a.Color = cx;
    // Copied after the colour transform was set, so both placements carry the same one and any
    // difference on screen comes from the kind of fill.
    tools::swf::PlaceObject b = a;
    b.Depth = 2;
    b.CharacterId = textured;
    movie.place(a).place(b).showFrame();
    show(movie);
    EXPECT_EQ(readPixel(50, 50), (SPixel{0, 255, 0, 255}));
    // Only the multiply terms reach the bitmap: its blue stays.
    EXPECT_TRUE(near(readPixel(150, 50), (SPixel{0, 255, 255, 255})));
}

TEST_F(MovieOnScreen, ClipDepthMasksAndNestedMasks)
{
    MovieWriter movie(Rect::pixels(Width, Height));
    const uint16_t outer = movie.defineShape(Shape::filledRect({0, 4000, 0, 4000}, {}));
    const uint16_t inner = movie.defineShape(Shape::filledRect({2000, 6000, 2000, 6000}, {}));
    const uint16_t red =
        movie.defineShape(Shape::filledRect({0, Width * 20, 0, Height * 20}, {255, 0, 0}));
    const uint16_t green =
        movie.defineShape(Shape::filledRect({0, Width * 20, 0, Height * 20}, {0, 255, 0}));
    tools::swf::Timeline clip;
    tools::swf::PlaceObject mask;
    mask.Depth = 1;
    mask.CharacterId = inner;
    // A mask covers the depths above its own up to ClipDepth. Depths inside a sprite are counted
    // separately, so this one reaches the green shape at 2 but not the red shape at the movie's
    // own depth 2.
    mask.ClipDepth = 5;
    clip.place(mask).place(green, 2).showFrame();
    const uint16_t sprite = movie.defineSprite(clip);
    tools::swf::PlaceObject outerMask;
    outerMask.Depth = 1;
    outerMask.CharacterId = outer;
    // Reaches depth 10 and so covers both the red shape at 2 and the sprite at 3, whose own mask
    // is then nested in this one.
    outerMask.ClipDepth = 10;
    movie.place(outerMask).place(red, 2).place(sprite, 3).showFrame();
    show(movie);
    EXPECT_EQ(readPixel(150, 150), PixelGreen); // inside both masks
    EXPECT_EQ(readPixel(50, 50), PixelRed);     // the outer mask only
    EXPECT_EQ(readPixel(250, 250), PixelClear); // the inner mask only
    EXPECT_EQ(readPixel(250, 50), PixelClear);
}

TEST_F(MovieOnScreen, BitmapCharactersShowAtTheirSizeUnlessTransparent)
{
    image_rgba image(10, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            image.set_pixel(x, y, 255, 0, 0, 255);
    smart_ptr<bitmap_character_def> def =
        SWF_NEW bitmap_character_def(owner.get_ptr(), Handler->create_bitmap_info_rgba(&image));
    rect bound;
    def->get_bound(&bound);
    // The bound is the picture's size in twips: 10 × 20 = 200 by 5 × 20 = 100. The hit test counts
    // the far edge as inside, so (200, 100) hits and 200.5 misses.
    EXPECT_EQ(bound.x_max, 200);
    EXPECT_EQ(bound.y_max, 100);
    EXPECT_TRUE(def->point_test_local(200, 100));
    EXPECT_FALSE(def->point_test_local(200.5f, 0));

    smart_ptr<character> instance = def->create_character_instance(nullptr, 1);
    matrix m;
    // 400 twips move the picture by 20 pixels, so it covers columns 20 to 29 and rows 20 to 24;
    // column 31 lies just outside.
    m.m[0][2] = 400;
    m.m[1][2] = 400;
    instance->set_matrix(m);
    for (float alpha : {1.0f, 0.0f}) {
        cxform cx;
        // Multiplies alpha, so the second pass makes the character fully transparent and nothing
        // may be drawn.
        cx.m[3][0] = alpha;
        instance->set_cxform(cx);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        begin();
        instance->display();
        Handler->end_display();
        EXPECT_EQ(readPixel(25, 22), alpha > 0 ? PixelRed : PixelClear) << alpha;
        EXPECT_EQ(readPixel(31, 22), PixelClear);
    }
}

TEST_F(MovieOnScreen, MultiplyWithWhiteAndScreenWithBlackLeaveTheBackground)
{
    struct Case
    {
        uint8_t blend;
        tools::swf::Rgba top;
        SPixel expected;
    };
    const SPixel background{100, 150, 200, 255};
    // The first two tops are neutral and leave the background as it is. The third multiplies by
    // black and must turn it black, which shows that the blend mode really takes effect and the
    // top is not merely ignored.
    for (const Case& c : {Case{3, {255, 255, 255}, background}, Case{4, {0, 0, 0}, background},
                          Case{3, {0, 0, 0}, SPixel{0, 0, 0, 255}}}) {
        MovieWriter movie(Rect::pixels(Width, Height));
        const uint16_t below =
            movie.defineShape(Shape::filledRect({0, Width * 20, 0, Height * 20}, {100, 150, 200}));
        const uint16_t above = movie.defineShape(Shape::filledRect({0, 4000, 0, 4000}, c.top));
        tools::swf::Timeline clip;
        clip.place(above, 1).showFrame();
        tools::swf::PlaceObject p;
        p.Depth = 2;
        // The blended shape sits in a sprite, and the mode is set on the sprite's placement, so it
        // has to reach the handler from the parent of the shape.
        p.CharacterId = movie.defineSprite(clip);
        p.BlendMode = c.blend;
        movie.place(below, 1).place(p).showFrame();
        show(movie);
        EXPECT_EQ(readPixel(100, 100), c.expected) << int(c.blend);
        // Outside the 200 × 200 pixel top, so the blend must not spill over.
        EXPECT_EQ(readPixel(250, 300), background);
    }
}

TEST_F(MovieOnScreen, CornerMarkerTurnsWithTheScreen)
{
    struct Case
    {
        viz::video::E_ORTHO_ORIENTATION orientation;
        int x, y;
    };
    MovieWriter movie(Rect::pixels(Width, Height));
    movie.place(movie.defineShape(Shape::filledRect({0, 800, 0, 800}, {255, 0, 0})), 1).showFrame();
    for (const Case& c : {Case{viz::video::EOO_0, 5, 5}, Case{viz::video::EOO_90, 5, Height - 5},
                          Case{viz::video::EOO_180, Width - 5, Height - 5},
                          Case{viz::video::EOO_270, Width - 5, 5}}) {
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        Driver->setOrthoOrientation(c.orientation);
        // The movie is built once but loaded anew for each turn, after the orientation is set and
        // the screen cleared.
        show(movie);
        EXPECT_EQ(readPixel(c.x, c.y), PixelRed) << c.orientation;
        EXPECT_EQ(readPixel(Width - 1 - c.x, Height - 1 - c.y), PixelClear) << c.orientation;
    }
    Driver->setOrthoOrientation(viz::video::EOO_0);
}

TEST_F(MovieOnScreen, RadialGradientIsRedAtTheCentreAndBlueOutside)
{
    const tools::swf::Rect box{0, 4000, 0, 4000};
    Shape s;
    // gradientBox fits the gradient to the 200 pixel box, so the circle has a radius of 100 pixels
    // around (100, 100).
    s.setFill0(s.radialGradient(tools::swf::Matrix::gradientBox(box),
                                {{0, {255, 0, 0}}, {255, {0, 0, 255}}}))
        .rectangle(box);
    MovieWriter movie(Rect::pixels(Width, Height));
    movie.place(movie.defineShape(s), 1).showFrame();
    show(movie);
    EXPECT_TRUE(near(readPixel(100, 100), PixelRed)) << readPixel(100, 100);
    // The corner lies about 98 × 1.41 = 138 pixels from the centre, beyond the circle, where the
    // last colour carries on.
    EXPECT_TRUE(near(readPixel(2, 2), PixelBlue)) << readPixel(2, 2);
    EXPECT_TRUE(near(readPixel(197, 197), PixelBlue));
    // Symmetric about the centre.
    EXPECT_TRUE(near(readPixel(60, 100), readPixel(140, 100)));
    // Both points are about 40 pixels from the centre. Pixel centres make it 39.5 against 40.5, a
    // difference of some 3 colour steps, well within near().
    EXPECT_TRUE(near(readPixel(100, 60), readPixel(100, 140)));
}
