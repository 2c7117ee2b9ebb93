/*
 * Tests the script ColorTransform object, built either by direct construction or by assembled
 * scripts. Its named members are views on an inner cxform, so the tests write through script names
 * and compare the eight floats that fields() takes from the object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "swf/script/as_color_transform.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

namespace
{

//! The eight fields in the constructor's argument order: multipliers, then offsets.
std::vector<float> fields(const as_value& v)
{
    as_object* obj = v.to_object();
    // Anything but a ColorTransform gives an empty list, which cannot equal an expected eight
    // values, and the cast below is only reached once the type is known.
    if (!obj || !obj->is(AS_COLOR_TRANSFORM))
        return {};
    const cxform& cx = static_cast<as_color_transform*>(obj)->m_color_transform;
    return {cx.m[0][0], cx.m[1][0], cx.m[2][0], cx.m[3][0],
            cx.m[0][1], cx.m[1][1], cx.m[2][1], cx.m[3][1]};
}

const std::vector<float> Identity = {1, 1, 1, 1, 0, 0, 0, 0};

} // namespace

// Arguments fill the fields from the front and the rest keep their identity value; nine arguments
// are ignored altogether. 1e39 exceeds the largest float, about 3.4e38, and is stored as 0, as NaN
// is.
TEST(ColorTransform, ConstructorFillsFieldsOnlyForOneToEightArguments)
{
    ScriptRunner r;
    const std::vector<as_value> nine(9, as_value(3));
    const struct
    {
        std::vector<as_value> args;
        std::vector<float> expected;
    } cases[] = {
        {{}, Identity},
        {{as_value(0.5)}, {0.5f, 1, 1, 1, 0, 0, 0, 0}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {nine, Identity},
        {{as_value(NAN), as_value(1e39)}, {0, 0, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, fields(r.construct("flash.geom.ColorTransform", c.args)))
            << c.args.size() << " arguments";
}

TEST(ColorTransform, RgbSetsTheOffsetsAndClearsTheMultipliers)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("t").newMethod("flash.geom", "ColorTransform", {}).setVariable();
    a.getVariable("t").push({"rgb", 0x336699}).setMember();
    a.push("read").getVariable("t.rgb").setVariable();
    r.run(a.code());
    // 0x336699 splits into 0x33 = 51, 0x66 = 102 and 0x99 = 153, and the alpha offset becomes 255.
    EXPECT_EQ(std::vector<float>({0, 0, 0, 0, 51, 102, 153, 255}), fields(r.get("t")));
    // rgb can be written but reads as undefined.
    EXPECT_TRUE(r.get("read").is_undefined());
}

TEST(ColorTransform, NamesIgnoreCaseAndOthersAreOrdinaryMembers)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("t").newMethod("flash.geom", "ColorTransform", {0.25}).setVariable();
    a.push("red").getVariable("t.REDMULTIPLIER").setVariable();
    a.getVariable("t").push({"blueoffset", "not a number"}).setMember();
    a.getVariable("t").push({"foo", "bar"}).setMember();
    a.push("foo").getVariable("t.foo").setVariable();
    r.run(a.code());
    // 0.25 is exact in a float, so the value can be compared without tolerance.
    EXPECT_EQ(0.25, r.number("red"));
    EXPECT_EQ(std::vector<float>({0.25f, 1, 1, 1, 0, 0, 0, 0}), fields(r.get("t")));
    EXPECT_EQ("bar", r.text("foo"));
}
