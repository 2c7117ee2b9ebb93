/*
 * Checks script Points by running assembled bytecode and by calling methods on values the runner
 * constructs. The helpers turn a result back into plain coordinates, so an outcome can be compared
 * number by number. The tests cover how arguments become coordinates, how the length follows them,
 * and what the vector methods give for missing, foreign or degenerate input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "swf/base/swf_memory.h"
#include "swf/script/as_point.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

namespace
{

struct XY
{
    float x, y;
};

//! The coordinates of a Point value; NaN for anything else.
XY xy(const as_value& v)
{
    as_object* obj = v.to_object();
    // The cast below is unchecked, so the type test must come first. NaN equals nothing, so a
    // value that is no Point fails an EXPECT_EQ on its coordinates.
    if (!obj || !obj->is(AS_POINT))
        return {NAN, NAN};
    const as_point* p = static_cast<as_point*>(obj);
    return {p->m_x, p->m_y};
}

as_value newPoint(ScriptRunner& r, float x, float y)
{
    return r.construct("flash.geom.Point", {as_value(x), as_value(y)});
}

} // namespace

TEST(Point, TakesCoordinatesOnlyFromTwoArguments)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("p").newMethod("flash.geom", "Point", {3, 4}).setVariable();
    a.push("len").getVariable("p").getMember("length").setVariable();
    // The upper-case name has to reach the x coordinate, so this lookup ignores case.
    a.push("X").getVariable("p").getMember("X").setVariable();
    a.push("none").newMethod("flash.geom", "Point", {}).setVariable();
    // A single argument counts as none: x stays 0 instead of becoming 1.
    a.push("one").newMethod("flash.geom", "Point", {1}).setVariable();
    r.run(a.code());
    EXPECT_EQ(5, r.number("len"));
    EXPECT_EQ(3, r.number("X"));
    for (const char* name : {"none", "one"}) {
        const XY p = xy(r.get(name));
        EXPECT_EQ(0, p.x) << name;
        EXPECT_EQ(0, p.y) << name;
    }
}

TEST(Point, LengthIsComputedAndAssigningItStoresAPlainMember)
{
    ScriptRunner r;
    const as_value p = newPoint(r, 3, 4);
    as_object* obj = p.to_object();
    obj->set_member("length", as_value(10));
    // With y at 0 the length is sqrt(9 + 0) = 3; the 10 assigned above must not be what is read.
    obj->set_member("y", as_value(0));
    as_value len;
    obj->get_member("length", &len);
    EXPECT_EQ(3, len.to_number());
    ASSERT_NE(nullptr, obj->get_members());
    EXPECT_GE(obj->get_members()->find("length"), 0);
}

TEST(Point, AddAndSubtractNeedTwoPoints)
{
    ScriptRunner r;
    const as_value p = newPoint(r, 1, 2);
    const as_value q = newPoint(r, 3, 5);
    smart_ptr<as_object> plain = SWF_NEW as_object(r.player());
    const XY diff = xy(r.call(p, "subtract", {q}));
    EXPECT_EQ(-2, diff.x);
    EXPECT_EQ(-3, diff.y);
    const XY sum = xy(r.call(p, "add", {q}));
    EXPECT_EQ(4, sum.x);
    EXPECT_EQ(7, sum.y);
    EXPECT_TRUE(r.call(p, "add", {as_value(plain.get_ptr())}).is_undefined());
    EXPECT_TRUE(r.call(p, "subtract", {}).is_undefined());
    // The method moved onto a plain object has no point to start from.
    plain->set_member("add", as_value(as_point_add));
    EXPECT_TRUE(r.call(as_value(plain.get_ptr()), "add", {q}).is_undefined());
}

TEST(Point, NormalizeScalesToTheGivenLength)
{
    ScriptRunner r;
    const struct
    {
        XY start;
        std::vector<as_value> args;
        // Scaling (3, 4), of length 5, to 2 multiplies by 0.4 and gives (1.2, 1.6). A length of 0
        // or none leaves the point alone, and the zero point has no direction, so it ends as NaN.
        XY expected;
    } cases[] = {
        {{3, 4}, {as_value(2)}, {1.2f, 1.6f}},
        {{3, 4}, {as_value(0)}, {3, 4}},
        {{3, 4}, {}, {3, 4}},
        {{0, 0}, {as_value(1)}, {NAN, NAN}},
    };
    for (const auto& c : cases) {
        const as_value p = newPoint(r, c.start.x, c.start.y);
        EXPECT_TRUE(r.call(p, "normalize", c.args).is_undefined());
        const XY got = xy(p);
        // NaN is unequal even to itself, so this case needs isnan instead of a comparison.
        if (std::isnan(c.expected.x)) {
            EXPECT_TRUE(std::isnan(got.x) && std::isnan(got.y));
            continue;
        }
        EXPECT_FLOAT_EQ(c.expected.x, got.x) << c.args.size();
        EXPECT_FLOAT_EQ(c.expected.y, got.y) << c.args.size();
    }
}
