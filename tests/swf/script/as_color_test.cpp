/*
 * Tests the script Color object against the colour transform of the clip it was made for. Setters
 * are called from assembled scripts or through the runner, and the clip's cxform is then read
 * directly; for getters the cxform is set first and read through the object. Rows of the cxform
 * run red, green, blue, alpha, with the multiplier in column 0 and the offset in column 1. The
 * last test removes the clip while its Color lives on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "swf/base/swf_memory.h"
#include "swf/movie/character.h"
#include "swf/script/action_code.h"
#include "swf/script/as_color.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

namespace
{

//! The multipliers of a transform, red to alpha.
std::vector<float> multipliers(const cxform& cx)
{
    return {cx.m[0][0], cx.m[1][0], cx.m[2][0], cx.m[3][0]};
}

//! c = new Color(_root)
ActionAssembler& newColorOfRoot(ActionAssembler& a)
{
    // The variable name goes on the stack first, so that it lies under the finished object when
    // setVariable takes both. Above it come the argument, the argument count 1 and the class name,
    // the order newObject takes them in from the top.
    return a.push("c").getVariable("_root").push({1, "Color"}).newObject().setVariable();
}

} // namespace

TEST(Color, IsMadeOnlyForExactlyOneCharacter)
{
    ScriptRunner r;
    smart_ptr<as_object> plain = SWF_NEW as_object(r.player());
    const as_value clip(r.movie());
    // No argument, two clips, an object that is not a character, a number and undefined:
    // construction yields undefined for all of them.
    const std::vector<std::vector<as_value>> refused = {
        {}, {clip, clip}, {as_value(plain.get_ptr())}, {as_value(5)}, {as_value()}};
    for (const auto& args : refused)
        EXPECT_TRUE(r.construct("Color", args).is_undefined()) << args.size() << " arguments";

    as_object* made = r.construct("Color", {clip}).to_object();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->is(AS_COLOR));
    // Its methods are not listed by for-in.
    r.env().set_stack_size(0);
    // Enumeration pushes an end marker besides the names it finds, so with the stack emptied first
    // a final size of 1 means that no name was listed.
    r.env().push(as_value(made));
    r.run(ActionAssembler().op(ACTION_ENUMERATE2).code());
    EXPECT_EQ(1, r.env().get_stack_size());
}

TEST(Color, SetRGBReplacesTheColourMultipliersAndGetRGBReadsThemBack)
{
    ScriptRunner r;
    cxform start;
    start.m[3][0] = 0.5f; // alpha multiplier
    start.m[0][1] = 10;   // red offset
    r.movie()->set_cxform(start);

    ActionAssembler a;
    newColorOfRoot(a);
    // The call leaves its result on the stack even though setRGB has none to give, hence the pop.
    a.callMethod("c", "setRGB", {0xFF0000}).pop();
    a.push("rgb").callMethod("c", "getRGB", {}).setVariable();
    a.push("nothing").callMethod("c", "setRGB", {}).setVariable();
    r.run(a.code());

    const cxform& cx = r.movie()->get_cxform();
    // 0xFF0000 splits into 255, 0 and 0, which over 255 give 1, 0 and 0; the alpha multiplier
    // keeps its 0.5.
    EXPECT_EQ(std::vector<float>({1, 0, 0, 0.5f}), multipliers(cx));
    EXPECT_EQ(10, cx.m[0][1]); // offsets stay
    EXPECT_EQ(0xFF0000, r.number("rgb"));
    EXPECT_TRUE(r.get("nothing").is_undefined());
}

// The multiplier is scaled by 255, rounded up and cut to eight bits: 0.5 gives 127.5, then 128 =
// 0x80. A multiplier of -1/255 gives -1, whose low byte is 0xFF. NaN and the infinities have no
// integer value and must come out as 0.
TEST(Color, GetRGBTakesTheLowByteOfEachRoundedUpMultiplier)
{
    const struct
    {
        float multiplier;
        int byte;
    } cases[] = {
        {1, 0xFF},
        {0, 0},
        {0.5f, 0x80},
        {2, 0xFE}, // ceil(510) = 0x1FE
        {-1 / 255.0f, 0xFF},
        {1e30f, 0}, // beyond 2^32: wraps, the low byte 0
        {NAN, 0},
        {INFINITY, 0},
        {-INFINITY, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.byte, multiplier_byte(c.multiplier)) << c.multiplier;

    ScriptRunner r;
    cxform doubled;
    doubled.m[0][0] = 2;
    r.movie()->set_cxform(doubled);
    const as_value color = r.construct("Color", {as_value(r.movie())});
    // Red wraps to 0xFE as in the table, while the untouched green and blue give 0xFF each.
    EXPECT_EQ(0xFEFFFF, r.call(color, "getRGB", {}).to_number());
}

TEST(Color, GetTransformOfAnUntouchedClipReportsFullMultipliers)
{
    ScriptRunner r;
    ActionAssembler a;
    newColorOfRoot(a);
    a.push("t").callMethod("c", "getTransform", {}).setVariable();
    r.run(a.code());
    for (const char* name : {"t.ra", "t.ga", "t.ba", "t.aa"})
        EXPECT_EQ(100, r.number(name)) << name;
    // These members repeat the multiplier on a scale of 255, where a full one is 255; the clip's
    // offsets are 0.
    for (const char* name : {"t.rb", "t.gb", "t.bb", "t.ab"})
        EXPECT_EQ(255, r.number(name)) << name;
    // The eight members are ordinary ones and offsets are not reported.
    r.env().set_stack_size(0);
    r.run(ActionAssembler().push("t").op(ACTION_ENUMERATE).code());
    // Eight names and the end marker.
    EXPECT_EQ(9, r.env().get_stack_size());
}

TEST(Color, SetTransformScalesTheTransformSavedAtConstruction)
{
    ScriptRunner r;
    const as_value color = r.construct("Color", {as_value(r.movie())});
    // Makes the current transform differ from the saved one, so that the results below show which
    // of the two is scaled.
    r.call(color, "setRGB", {as_value(0x00FF00)}); // red and blue 0 now

    const struct
    {
        const char* member;
        as_value value;
        float red;
    } cases[] = {
        {"ra", as_value(50), 0.5f}, // half the saved 1, not of the current 0
        {"rb", as_value(255), 1},   // on the byte scale
        {"rb", as_value(51), 0.2f}, {"ra", as_value("x"), 0}, // NaN becomes 0
        {"ra", as_value(1e300), 0},                           // so does an infinity
        {"other", as_value(7), 1}, // neither member: the saved multiplier
    };
    for (const auto& c : cases) {
        // A fresh object per case, so just one member is present at a time: "rb" 51 gives 51 / 255
        // = 0.2 with no "ra" beside it.
        smart_ptr<as_object> t = SWF_NEW as_object(r.player());
        t->set_member(c.member, c.value);
        r.call(color, "setTransform", {as_value(t.get_ptr())});
        const std::vector<float> m = multipliers(r.movie()->get_cxform());
        EXPECT_FLOAT_EQ(c.red, m[0]) << c.member;
        // Channels without a member return to the saved multiplier 1; in the first case this
        // undoes the 0 that setRGB left in blue.
        EXPECT_EQ(std::vector<float>({1, 1, 1}), std::vector<float>(m.begin() + 1, m.end()))
            << c.member;
    }
}

TEST(Color, DoesNothingOnceItsCharacterIsGoneOrWithoutAColorAsThis)
{
    ScriptRunner r;
    smart_ptr<character> clip = SWF_NEW character(r.player(), nullptr, 3);
    const as_value color = r.construct("Color", {as_value(clip.get_ptr())});
    ASSERT_TRUE(color.is_object());
    // The global object keeps the Color reachable through the garbage pass, while nothing does the
    // same for the clip.
    r.player()->get_global()->set_member("keep", color);
    EXPECT_EQ(0xFFFFFF, r.call(color, "getRGB", {}).to_number());
    weak_ptr<character> watch = clip.get_ptr();
    clip = nullptr;
    r.player()->set_as_garbage();
    r.player()->clear_garbage();
    // The clip must really be gone, or the calls below would test nothing; it also shows that a
    // Color does not keep its character alive.
    ASSERT_EQ(nullptr, watch.get_ptr());
    EXPECT_TRUE(r.call(color, "getRGB", {}).is_undefined());
    EXPECT_TRUE(r.call(color, "getTransform", {}).is_undefined());
    // The setters give no result to compare; the test is that they return without touching the
    // vanished clip.
    r.call(color, "setRGB", {as_value(0)});
    r.call(color, "setTransform", {as_value(color)});

    // A Color method moved onto another object finds no Color there.
    smart_ptr<as_object> other = SWF_NEW as_object(r.player());
    other->set_member("getRGB", as_value(as_color_getRGB));
    EXPECT_TRUE(r.call(as_value(other.get_ptr()), "getRGB", {}).is_undefined());
}
