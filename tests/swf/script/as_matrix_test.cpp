/*
 * Checks the script Matrix class by calling its methods from C++ and from assembled bytecode.
 * Results are read in two ways: from the stored cells, or by sending a point through
 * transformPoint. Both helpers return an empty vector for a result of the wrong type, so a
 * comparison fails instead of reading a bad cast.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "swf/script/as_matrix.h"
#include "swf/script/as_point.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;
using tools::swf::PushValue;

namespace
{

//! a, b, c, d, tx, ty of a Matrix value; empty for anything else.
std::vector<float> components(const as_value& v)
{
    as_object* obj = v.to_object();
    if (!obj || !obj->is(AS_MATRIX))
        return {};
    // Each row holds two factors and then its offset, so tx and ty come from column 2 of rows 0
    // and 1.
    const float(&m)[2][3] = static_cast<as_matrix*>(obj)->m_matrix.m;
    return {m[0][0], m[0][1], m[1][0], m[1][1], m[0][2], m[1][2]};
}

std::vector<float> mapped(ScriptRunner& r, const as_value& m, float x, float y)
{
    const as_value p = r.construct("flash.geom.Point", {as_value(x), as_value(y)});
    as_object* out = r.call(m, "transformPoint", {p}).to_object();
    if (!out || !out->is(AS_POINT))
        return {};
    return {static_cast<as_point*>(out)->m_x, static_cast<as_point*>(out)->m_y};
}

} // namespace

TEST(Matrix, ConstructorFillsComponentsInOrderThroughTheFiniteCheck)
{
    ScriptRunner r;
    // Arguments that are left out keep the identity's values, and a seventh one is ignored. NAN
    // becomes 0, and so does 1e39, which is beyond the largest float of about 3.4e38.
    const struct
    {
        std::vector<as_value> args;
        std::vector<float> expected;
    } cases[] = {
        {{}, {1, 0, 0, 1, 0, 0}},
        {{as_value(2)}, {2, 0, 0, 1, 0, 0}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
        {{as_value(NAN)}, {0, 0, 0, 1, 0, 0}},
        {{as_value(1e39)}, {0, 0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, components(r.construct("flash.geom.Matrix", c.args)))
            << c.args.size() << " arguments";
}

TEST(Matrix, TransformPointMapsThroughAllSixComponents)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("m").newMethod("flash.geom", "Matrix", {1, 2, 3, 4, 5, 6}).setVariable();
    a.push("p").newMethod("flash.geom", "Point", {1, 1}).setVariable();
    a.push("q").callMethod("m", "transformPoint", {PushValue::undefined()}).setVariable();
    r.run(a.code());
    // x is 1*1 + 2*1 + 5 = 8 and y is 3*1 + 4*1 + 6 = 13.
    EXPECT_EQ(std::vector<float>({8, 13}), mapped(r, r.get("m"), 1, 1));
    EXPECT_TRUE(r.get("q").is_undefined()); // no point given
}

TEST(Matrix, OperationsApplyAfterTheMatrix)
{
    ScriptRunner r;
    const as_value m = r.construct("flash.geom.Matrix", {});
    r.call(m, "translate", {as_value(10), as_value(20)});
    EXPECT_EQ(std::vector<float>({10, 20}), mapped(r, m, 0, 0));
    r.call(m, "scale", {as_value(2), as_value(3)});
    // The scale also multiplies the offset already there: 10*2 = 20 and 20*3 = 60. Applied before
    // the translation it would have left (10, 20).
    EXPECT_EQ(std::vector<float>({20, 60}), mapped(r, m, 0, 0));
    r.call(m, "translate", {as_value(1)}); // too few arguments
    r.call(m, "scale", {as_value(5)});
    EXPECT_EQ(std::vector<float>({20, 60}), mapped(r, m, 0, 0));

    const as_value turn = r.construct("flash.geom.Matrix", {});
    r.call(turn, "rotate", {as_value(M_PI / 2)});
    const std::vector<float> up = mapped(r, turn, 1, 0);
    // Pi/2 has no exact floating-point value, so the quarter turn from (1, 0) to (0, 1) is
    // compared with a tolerance.
    EXPECT_NEAR(0, up[0], 1e-6);
    EXPECT_NEAR(1, up[1], 1e-6);

    // Scaled by 2, then a translation by (1, 0) concatenated after it.
    const as_value scaled = r.construct("flash.geom.Matrix", {as_value(2)});
    const as_value shift = r.construct("flash.geom.Matrix", {1, 0, 0, 1, 1, 0});
    r.call(scaled, "concat", {shift});
    // 1 is doubled to 2 and then shifted to 3. The other order would give (1 + 1)*2 = 4.
    EXPECT_EQ(std::vector<float>({3, 0}), mapped(r, scaled, 1, 0));
    r.call(scaled, "concat", {as_value(5)}); // not a matrix: unchanged
    EXPECT_EQ(std::vector<float>({3, 0}), mapped(r, scaled, 1, 0));

    // An infinite offset meets a 0 in the translation and leaves none.
    const as_value far = r.construct("flash.geom.Matrix", {});
    // Infinity times 0 is NaN. The finite 4 is expected to go as well, so the matrix stays the
    // identity.
    r.call(far, "translate", {as_value(INFINITY), as_value(4)});
    EXPECT_EQ(std::vector<float>({1, 0, 0, 1, 0, 0}), components(far));
}

TEST(Matrix, InvertCloneAndASingularMatrix)
{
    ScriptRunner r;
    // The determinant is 1*4 - 2*2 = 0, so there is no inverse. The expected result is an identity
    // with the offset negated.
    const as_value singular = r.construct("flash.geom.Matrix", {1, 2, 2, 4, 5, 6});
    r.call(singular, "invert", {});
    EXPECT_EQ(std::vector<float>({1, 0, 0, 1, -5, -6}), components(singular));

    const as_value m = r.construct("flash.geom.Matrix", {2, 0, 0, 4, 6, 8});
    const as_value copy = r.call(m, "clone", {});
    r.call(m, "invert", {});
    // The factors become 1/2 and 1/4, and the offsets -6/2 = -3 and -8/4 = -2. The clone was taken
    // before and keeps the old values.
    EXPECT_EQ(std::vector<float>({0.5f, 0, 0, 0.25f, -3, -2}), components(m));
    EXPECT_EQ(std::vector<float>({2, 0, 0, 4, 6, 8}), components(copy));
    // The matrix sent (0, 0) to (6, 8), so its inverse has to bring that point back.
    EXPECT_EQ(std::vector<float>({0, 0}), mapped(r, m, 6, 8));
}
