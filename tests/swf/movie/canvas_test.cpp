/*
 * Tests the drawing canvas in three ways: by calls on a canvas without a parent, by script calls
 * whose canvas is then inspected, and by script calls whose picture is read back as pixels.
 * Drawing fills the lists of paths, fill styles and line styles, and the current path, fill and
 * line say what the next edge will use. Styles are numbered from 1, with 0 for none, while a
 * current path of -1 means that no path is open. Scripts give pixels, which arrive in the canvas
 * as twips, 20 to the pixel; direct calls are not scaled.
 */
#include "swf/movie/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/base/rect.h"
#include "swf/movie/sprite_instance.h"
#include "tests/support/MovieDrawTest.h"
#include "tests/support/MovieRunner.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using test::SPixel;
using tools::swf::ActionAssembler;
using tools::swf::MovieWriter;
using tools::swf::PushValue;
using tools::swf::Rect;

namespace
{

const SPixel CanvasRed{255, 0, 0, 255};
const SPixel CanvasGreen{0, 255, 0, 255};
const SPixel CanvasBlue{0, 0, 255, 255};

//! Script calls on the root movie, each result dropped.
class Drawing
{
public:
    Drawing& operator()(const char* method, std::initializer_list<PushValue> args = {})
    {
        Code.callMethod("_root", method, args).pop();
        return *this;
    }
    //! A square of the side in pixels from (x, y), as a path of four lines.
    Drawing& square(double x, double y, double side)
    {
        // Only three lines are drawn here. The fourth, back to (x, y), is added by the endFill
        // that callers put after the square.
        return (*this)("moveTo", {x, y})("lineTo", {x + side, y})("lineTo", {x + side, y + side})(
            "lineTo", {x, y + side});
    }
    std::vector<uint8_t> movie() const
    {
        MovieWriter m(Rect::pixels(320, 480));
        m.doAction(Code).showFrame();
        return m.bytes();
    }
    ActionAssembler Code;
};

class CanvasOnScreen : public test::MovieDrawTest
{
};

class CanvasScripts : public ::testing::Test, protected test::MovieRunner
{
protected:
    // The step runs the frame's actions, and the first drawing call among them makes the canvas.
    // Callers check for null before they look inside.
    canvas* run(const Drawing& d)
    {
        play(d.movie());
        step();
        return static_cast<sprite_instance*>(Movie->get_root_movie())->get_canvas();
    }
};

//! The straight edges of a path as x, y pairs of their anchors.
std::vector<float> anchors(const path& p)
{
    // An edge stores the point where it ends, so the start of the path is not in the list. Control
    // points are left out as well.
    std::vector<float> out;
    for (int i = 0; i < p.edges.size(); ++i) {
        out.push_back(p.edges[i].ax);
        out.push_back(p.edges[i].ay);
    }
    return out;
}

} // namespace

TEST(Canvas, FillBetweenMoveAndEndIsAClosedFilledPath)
{
    canvas c(nullptr);
    c.begin_fill(rgba(255, 0, 0, 255));
    c.move_to(10, 10);
    c.line_to(20, 10);
    c.line_to(20, 20);
    c.line_to(10, 20);
    c.end_fill();
    ASSERT_EQ(2, c.paths.size());
    EXPECT_TRUE(c.paths[0].new_shape) << "begin_fill starts a separator";
    const path& p = c.paths[1];
    EXPECT_FALSE(p.new_shape);
    // Fill 1 is the first entry of the fill styles, and 0 on the other side means no fill there.
    EXPECT_EQ(1, p.fill0);
    EXPECT_EQ(0, p.fill1);
    // Three lines were drawn but four anchors come out: end_fill added the edge from (10, 20) back
    // to (10, 10).
    EXPECT_EQ((std::vector<float>{20, 10, 20, 20, 10, 20, 10, 10}), anchors(p));
    EXPECT_EQ(-1, c.current_path);
    EXPECT_EQ(0, c.current_fill);
    // The drawing is its own bound, so hit tests find it.
    EXPECT_FLOAT_EQ(0, c.bound.x_min);
    // The bound runs from 0 to 20 although the square starts at 10, so it is not a tight fit
    // around the drawn points.
    EXPECT_FLOAT_EQ(20, c.bound.x_max);
    EXPECT_TRUE(c.point_test_local(15, 15));
    EXPECT_FALSE(c.point_test_local(25, 15));
}

TEST(Canvas, PenAndPathRules)
{
    struct Case
    {
        const char* Name;
        // A lambda without captures converts to this plain function pointer. It gets a fresh
        // canvas for each case, with the pen at the origin.
        void (*Draw)(canvas&);
        std::vector<bool> Separators; // new_shape of each path
        std::vector<int> Edges;       // edges of each path
    };
    const std::vector<Case> cases = {
        {"line without a move goes into a separator at the origin",
         [](canvas& c) { c.line_to(10, 0); },
         {true},
         {1}},
        {"fill then lines fill nothing",
         [](canvas& c) {
             // Without a move the lines land in the separator that begin_fill opened, so the only
             // path holds both edges.
             c.begin_fill(rgba());
             c.line_to(10, 0);
             c.line_to(10, 10);
         },
         {true},
         {2}},
        {"a move to the pen starts no path",
         [](canvas& c) {
             c.begin_fill(rgba());
             // The pen already rests at (0, 0), so this move changes nothing and the line again
             // goes into the separator.
             c.move_to(0, 0);
             c.line_to(10, 0);
         },
         {true},
         {1}},
        {"line style starts an ordinary path at the pen",
         [](canvas& c) {
             c.set_line_style(20, rgba());
             c.line_to(10, 0);
         },
         {false},
         {1}},
        {"a move elsewhere starts a path with no styles",
         [](canvas& c) {
             c.move_to(5, 5);
             // The second move goes to where the pen now is and must not add another path.
             c.move_to(5, 5);
             c.line_to(10, 0);
         },
         {false},
         {1}},
        {"a second fill closes the first's path",
         [](canvas& c) {
             c.begin_fill(rgba());
             c.move_to(5, 5);
             c.line_to(10, 5);
             c.line_to(10, 10);
             // This fill first adds the edge from (10, 10) back to (5, 5), which makes three
             // edges, and then opens a separator of its own.
             c.begin_fill(rgba());
         },
         {true, false, true},
         {0, 3, 0}},
        {"end fill on a closed path adds nothing",
         [](canvas& c) {
             c.begin_fill(rgba());
             c.move_to(5, 5);
             c.line_to(10, 5);
             c.line_to(5, 5);
             // The last line already returned to the start at (5, 5), so no closing edge is needed
             // and the path keeps its two edges. The second call finds no open fill.
             c.end_fill();
             c.end_fill();
         },
         {true, false},
         {0, 2}},
    };
    for (const Case& k : cases) {
        canvas c(nullptr);
        k.Draw(c);
        std::vector<bool> separators;
        std::vector<int> edges;
        for (int i = 0; i < c.paths.size(); ++i) {
            separators.push_back(c.paths[i].new_shape);
            edges.push_back(c.paths[i].edges.size());
        }
        EXPECT_EQ(k.Separators, separators) << k.Name;
        EXPECT_EQ(k.Edges, edges) << k.Name;
    }
}

TEST(Canvas, StylesAreAppendedAndCurvesMayBeStraight)
{
    canvas c(nullptr);
    c.begin_fill(rgba(1, 2, 3, 255));
    // An equal colour still gets an entry of its own; styles are not shared, so the current fill
    // becomes 2.
    c.begin_fill(rgba(1, 2, 3, 255));
    EXPECT_EQ(2, c.fill_styles.size());
    EXPECT_EQ(2, c.current_fill);
    c.end_fill();
    EXPECT_EQ(0, c.current_fill);
    c.set_line_style(40, rgba(0, 0, 0, 255));
    EXPECT_EQ(1, c.current_line);
    // The control point equals the anchor, which makes the edge a straight line.
    c.curve_to(30, 30, 30, 30);
    EXPECT_TRUE(c.paths.back().edges.back().is_straight());
    // The curve itself only gets down to a y of about 12.2, but its control point at -10 is what
    // the bound takes in.
    c.curve_to(60, -10, 40, 40);
    EXPECT_FLOAT_EQ(-10, c.bound.y_min) << "control points count for the bound";
    // A coordinate that is not a number is stored as 0, while the valid one beside it does no
    // harm.
    c.line_to(std::nanf(""), 5);
    EXPECT_FLOAT_EQ(0, c.paths.back().edges.back().ax);
}

TEST_F(CanvasOnScreen, FilledSquareDrawnByScript)
{
    Drawing d;
    d("beginFill", {0xFF0000}).square(100, 100, 100)("endFill");
    ASSERT_NE(show(d.movie()), nullptr);
    EXPECT_EQ(readPixel(150, 150), CanvasRed);
    // This point lies in the lower left corner. It would stay empty if the last corner were lost
    // and only a triangle were filled.
    EXPECT_EQ(readPixel(105, 195), CanvasRed);
    EXPECT_EQ(readPixel(50, 50), Background);
    EXPECT_EQ(readPixel(250, 150), Background);
    EXPECT_EQ(readPixel(150, 250), Background);
}

TEST_F(CanvasOnScreen, FillsWithoutAMoveDrawNothing)
{
    // A move to the origin goes to where the pen already is and opens no path, so both rounds must
    // look the same.
    for (bool moveToOrigin : {false, true}) {
        Drawing d;
        d("beginFill", {0xFF0000});
        if (moveToOrigin)
            d("moveTo", {0, 0});
        d("lineTo", {200, 0})("lineTo", {200, 200})("lineTo", {0, 200})("endFill");
        ASSERT_NE(show(d.movie()), nullptr);
        EXPECT_EQ(readPixel(100, 100), Background) << moveToOrigin;
    }
}

TEST_F(CanvasOnScreen, ClearThenDrawAgain)
{
    Drawing d;
    d("beginFill", {0xFF0000}).square(0, 0, 100)("endFill")("clear");
    d("beginFill", {0x00FF00, 10}).square(150, 150, 100)("endFill");
    d("lineStyle", {10, 0x0000FF})("moveTo", {0, 400})("lineTo", {320, 400});
    ASSERT_NE(show(d.movie()), nullptr);
    EXPECT_EQ(readPixel(50, 50), Background);
    EXPECT_EQ(readPixel(200, 200), CanvasGreen) << "a second argument leaves the fill opaque";
    // The line is 10 px thick around y = 400 and so covers about 395..405, which leaves the point
    // at 420 untouched.
    EXPECT_EQ(readPixel(160, 400), CanvasBlue);
    EXPECT_EQ(readPixel(160, 420), Background);
}

TEST_F(CanvasScripts, LineStyleArguments)
{
    struct Case
    {
        const char* Name;
        std::vector<PushValue> Args;
        int Width;
        rgba Color;
    };
    // Widths are in twips: 2 * 20 = 40. A thickness of 300 is cut to 255, and 255 * 20 = 5100,
    // which an undefined thickness also gets; a negative one becomes 0. Alpha is a percentage, so
    // 50 gives 127.5, cut to 127, and an alpha that is not a number leaves the line opaque.
    const std::vector<Case> cases = {
        {"thickness 2", {2}, 40, rgba(0, 0, 0, 255)},
        {"clamped, red, half", {300, 0xFF0000, 50}, 5100, rgba(255, 0, 0, 127)},
        {"undefined thickness", {PushValue::undefined()}, 5100, rgba(0, 0, 0, 255)},
        {"negative thickness, alpha not a number",
         {-4, 0x00FF00, PushValue::undefined()},
         0,
         rgba(0, 255, 0, 255)},
        {"alpha 0", {1, 0x0000FF, 0}, 20, rgba(0, 0, 255, 0)},
    };
    for (const Case& c : cases) {
        Drawing d;
        // The call without arguments must add no style, so that the style of the case is the only
        // one and has number 1.
        d.Code.callMethod("_root", "lineStyle", {}).pop(); // no style yet, then the case
        // Arguments are pushed last to first, so that the first one ends up on top. Their count,
        // the object and the method name follow in this order.
        for (auto it = c.Args.rbegin(); it != c.Args.rend(); ++it)
            d.Code.push(*it);
        d.Code.push(static_cast<int32_t>(c.Args.size())).getVariable("_root").push("lineStyle");
        d.Code.callMethod().pop();
        canvas* drawing = run(d);
        ASSERT_NE(drawing, nullptr) << c.Name;
        ASSERT_EQ(1, drawing->line_styles.size()) << c.Name;
        EXPECT_EQ(c.Width, drawing->line_styles[0].width) << c.Name;
        EXPECT_EQ(c.Color, drawing->line_styles[0].color) << c.Name;
        EXPECT_EQ(1, drawing->current_line) << c.Name;
    }
}

TEST_F(CanvasScripts, LineStyleWithoutArgumentsEndsTheLine)
{
    Drawing d;
    // The bare lineStyle sets the current line back to 0, and the next line goes into a new path.
    // The last path therefore has one edge, not two.
    d("lineStyle", {3})("lineTo", {10, 0})("lineStyle")("lineTo", {20, 0});
    canvas* drawing = run(d);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(0, drawing->current_line);
    EXPECT_EQ(0, drawing->paths.back().line);
    EXPECT_EQ(1, drawing->paths.back().edges.size());
}

TEST_F(CanvasScripts, ShortCallsDrawNothingButMakeTheCanvas)
{
    Drawing d;
    // Each call is one argument short: curveTo needs four, lineTo and moveTo two. They add no
    // path, yet the canvas is made.
    d("curveTo", {1, 2, 3})("lineTo", {1})("moveTo", {4});
    play(d.movie());
    step();
    sprite_instance* clip = static_cast<sprite_instance*>(Movie->get_root_movie());
    EXPECT_EQ(1, clip->get_display_list().size()) << "the canvas instance";
    canvas* drawing = clip->get_canvas();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(0, drawing->paths.size());

    // Clearing also takes the canvas instance off the display list, not just its paths.
    clip->clear_canvas();
    EXPECT_EQ(0, clip->get_display_list().size());
}

TEST_F(CanvasScripts, DuplicatesCopyTheDrawingAndHitTestIt)
{
    Drawing d;
    d.Code.callMethod("_root", "createEmptyMovieClip", {"c", 1}).pop();
    d.Code.callMethod("c", "beginFill", {0xFF0000}).pop();
    d.Code.callMethod("c", "moveTo", {10, 10}).pop();
    d.Code.callMethod("c", "lineTo", {30, 10}).pop();
    d.Code.callMethod("c", "lineTo", {30, 30}).pop();
    d.Code.callMethod("c", "lineTo", {10, 30}).pop();
    d.Code.callMethod("c", "endFill", {}).pop();
    // The copy is made after the drawing is finished, so it has to take over paths that already
    // exist.
    d.Code.callMethod("c", "duplicateMovieClip", {"copy", 2}).pop();
    play(d.movie());
    step();
    sprite_instance* root_clip = static_cast<sprite_instance*>(Movie->get_root_movie());
    character* copy = root_clip->get_display_list().get_character_by_name("copy");
    ASSERT_NE(copy, nullptr);
    canvas* drawing = static_cast<sprite_instance*>(copy)->get_canvas();
    ASSERT_EQ(2, drawing->paths.size());
    EXPECT_EQ(4, drawing->paths[1].edges.size());
    // Only the drawing is copied. The original's pen had moved away from x = 0.
    EXPECT_EQ(0.0f, drawing->current_x) << "the pen starts afresh";
    sprite_instance* clip = static_cast<sprite_instance*>(copy);
    // The square spans 10..30 px, which is 200..600 twips. The point at x = 400 is inside it and
    // the one at x = 100 lies to its left.
    EXPECT_TRUE(clip->hit_test(400, 400, true));
    EXPECT_FALSE(clip->hit_test(100, 400, true));
    rect r;
    copy->get_bound(&r);
    EXPECT_FLOAT_EQ(600, r.x_max);
}
