/*
 * Checks the attributes that keep a value as a short list of numbers: vectors, positions,
 * rectangles, colours, planes, boxes, triangles and matrices. A value is typically set in one form
 * and read in another, which tests the conversions between text, integers, colours and geometry
 * that share the list. Surplus values are dropped and missing ones filled in, usually with 0.
 * Colours need the closest care, since their channels go both as integers up to 255 and as shares
 * of 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/io/CBBoxAttribute.h"
#include "engine/io/CColorAttribute.h"
#include "engine/io/CColorfAttribute.h"
#include "engine/io/CLine3dAttribute.h"
#include "engine/io/CMatrixAttribute.h"
#include "engine/io/CPlaneAttribute.h"
#include "engine/io/CPosition2DAttribute.h"
#include "engine/io/CQuaternionAttribute.h"
#include "engine/io/CRectAttribute.h"
#include "engine/io/CTriangleAttribute.h"
#include "engine/io/CVector3DAttribute.h"
#include "tests/support/Ref.h"

using namespace viz;
using namespace viz::io;

namespace
{

// Copies the engine's string into a std::string, so that comparisons go by text and failures print
// it.
std::string narrow(const core::stringc& s)
{
    return std::string(s.c_str());
}

core::vector3df v3(f32 x, f32 y, f32 z)
{
    return core::vector3df(x, y, z);
}

} // namespace

TEST(NumberAttributes, TextReadsOneNumberPerValue)
{
    struct Case
    {
        const char* text;
        f32 x, y, z;
    };
    // A number starts at a digit or a sign, so the leading dot of ".5" is skipped and 5 is read,
    // while "-.5" is -0.5. An exponent counts only after a fraction: "1.5e2" is 150, but "1e3"
    // gives the two numbers 1 and 3. A fourth number has no place in a vector and is dropped.
    const Case cases[] = {
        {"4 5", 4.f, 5.f, 0.f},
        {"1, 2, 3, 4", 1.f, 2.f, 3.f},
        {".5", 5.f, 0.f, 0.f},
        {"-.5", -0.5f, 0.f, 0.f},
        {"1e3", 1.f, 3.f, 0.f},
        {"1.5e2", 150.f, 0.f, 0.f},
        {"x=1;y=-2.25;z=+3", 1.f, -2.25f, 3.f},
        {"none", 0.f, 0.f, 0.f},
        {"", 0.f, 0.f, 0.f},
    };
    test::Ref<CVector3DAttribute> value(new CVector3DAttribute("v", v3(9.f, 9.f, 9.f)));
    for (const Case& c : cases) {
        // Starting from nines shows that values the text does not supply are set to 0 and not left
        // over from before.
        value->setVector(v3(9.f, 9.f, 9.f));
        value->setString(c.text);
        const core::vector3df v = value->getVector();
        EXPECT_FLOAT_EQ(c.x, v.X) << c.text;
        EXPECT_FLOAT_EQ(c.y, v.Y) << c.text;
        EXPECT_FLOAT_EQ(c.z, v.Z) << c.text;
    }
    value->setVector(v3(9.f, 9.f, 9.f));
    value->setString(static_cast<const c8*>(nullptr));
    // False means that null text replaced the nines with zeros, as text without numbers does.
    EXPECT_FALSE(value->getBool());
}

TEST(NumberAttributes, TextJoinsValuesWithCommas)
{
    test::Ref<CVector3DAttribute> vector(new CVector3DAttribute("v", v3(1.5f, -2.f, 0.f)));
    EXPECT_EQ("1.500000, -2.000000, 0.000000", narrow(vector->getString()));
    test::Ref<CRectAttribute> rect(new CRectAttribute("r", core::rect<s32>(0, 0, 320, 480)));
    EXPECT_EQ("0, 0, 320, 480", narrow(rect->getString()));
    // For a list of integers the wide text equals the narrow one, which is not so for a colour.
    EXPECT_EQ(L"0, 0, 320, 480", std::wstring(rect->getStringW().c_str()));
}

TEST(NumberAttributes, PositionTakesIntegersTowardZero)
{
    test::Ref<CPosition2DAttribute> pos(new CPosition2DAttribute("p", core::position2di(0, 0)));
    pos->setString("x=12 y=-7");
    EXPECT_EQ(12, pos->getPosition().X);
    EXPECT_EQ(-7, pos->getPosition().Y);
    pos->setString("1.9, -1.9");
    EXPECT_EQ(1, pos->getPosition().X);
    EXPECT_EQ(-1, pos->getPosition().Y);

    pos->setPosition(core::position2di(3, 4));
    // A position read as a rectangle gives its point for both corners, an empty rectangle at (3,
    // 4), and not a lower corner of 0.
    const core::rect<s32> r = pos->getRect();
    EXPECT_EQ(3, r.UpperLeftCorner.X);
    EXPECT_EQ(4, r.UpperLeftCorner.Y);
    EXPECT_EQ(3, r.LowerRightCorner.X);
    EXPECT_EQ(4, r.LowerRightCorner.Y);
    // Missing components are 0: a position read as a vector.
    EXPECT_FLOAT_EQ(0.f, pos->getVector().Z);
    EXPECT_EQ(3, pos->getInt());
    // A single number reaches the second component too, and a value beyond the range of s32 is
    // held at its maximum.
    pos->setFloat(1e10f);
    EXPECT_EQ(2147483647, pos->getPosition().Y);
}

TEST(NumberAttributes, ColourChannelsSurviveEveryTextForm)
{
    test::Ref<CColorAttribute> color(new CColorAttribute("c", video::SColor(40, 10, 20, 30)));
    video::SColor c = color->getColor();
    EXPECT_EQ(10u, c.getRed());
    EXPECT_EQ(20u, c.getGreen());
    EXPECT_EQ(30u, c.getBlue());
    EXPECT_EQ(40u, c.getAlpha());
    // The integer is AARRGGBB: alpha 40 is 0x28, then 10, 20 and 30 are 0a, 14 and 1e. The wide
    // text is the same number in hexadecimal.
    EXPECT_EQ(0x280a141e, color->getInt());
    EXPECT_EQ(L"280a141e", std::wstring(color->getStringW().c_str()));
    // The narrow text lists shares of 1 with alpha last: 10 / 255 is 0.039216 and 40 / 255 is
    // 0.156863.
    EXPECT_EQ("0.039216, 0.078431, 0.117647, 0.156863", narrow(color->getString()));

    // Hexadecimal text, AARRGGBB.
    color->setString(L"ff0000ff");
    c = color->getColor();
    EXPECT_EQ(0u, c.getRed());
    EXPECT_EQ(0u, c.getGreen());
    EXPECT_EQ(255u, c.getBlue());
    EXPECT_EQ(255u, c.getAlpha());

    // Text without a number leaves the colour as it was.
    color->setString("zz");
    // This differs from a vector, which the same kind of text sets to 0.
    EXPECT_EQ(static_cast<s32>(0xff0000ff), color->getInt());
    color->setString(static_cast<const c8*>(nullptr));
    EXPECT_EQ(static_cast<s32>(0xff0000ff), color->getInt());

    // The floating-point colour reads the number list, shares of 1.
    test::Ref<CColorfAttribute> colorf(
        new CColorfAttribute("f", video::SColorf(0.f, 0.f, 0.f, 1.f)));
    colorf->setString("0.5, 1, 0, 0.25");
    const video::SColorf f = colorf->getColorf();
    EXPECT_FLOAT_EQ(0.5f, f.r);
    EXPECT_FLOAT_EQ(1.f, f.g);
    EXPECT_FLOAT_EQ(0.25f, f.a);
    EXPECT_EQ("0.500000, 1.000000, 0.000000, 0.250000", narrow(colorf->getString()));
    // Shares are cut, not rounded, here: 0.25 * 255 = 63.75 gives 3f for alpha, and 0.5 * 255 =
    // 127.5 gives 7f for red.
    EXPECT_EQ(0x3f7fff00, colorf->getInt());
}

TEST(NumberAttributes, EveryColourChannelRoundTrips)
{
    for (u32 v = 0; v < 256; ++v) {
        // Each channel takes all 256 values over the loop. 255 - v counts down, and v * 7 modulo
        // 256 meets every value once because 7 is odd.
        const video::SColor in(v, 255 - v, v, (v * 7) & 0xFF);
        test::Ref<CColorAttribute> color(new CColorAttribute("c", in));
        const video::SColor out = color->getColor();
        ASSERT_EQ(in.getRed(), out.getRed()) << v;
        ASSERT_EQ(in.getGreen(), out.getGreen()) << v;
        ASSERT_EQ(in.getBlue(), out.getBlue()) << v;
        ASSERT_EQ(in.getAlpha(), out.getAlpha()) << v;
        color->setColor(in);
        ASSERT_EQ(in.getRed(), color->getColor().getRed()) << v;
        // Writing back the integer just read must change nothing, even for an alpha of 128 or
        // more, where the s32 is negative.
        color->setInt(color->getInt());
        ASSERT_EQ(in.getAlpha(), color->getColor().getAlpha()) << v;
    }
}

TEST(NumberAttributes, ColourTextRoundTripsInBothForms)
{
    // Every channel value, through the narrow list text and the wide hexadecimal text.
    for (u32 v = 0; v < 256; ++v) {
        const video::SColor in(v, 255 - v, (v * 7) & 0xFF, v ^ 0x55);
        test::Ref<CColorAttribute> color(new CColorAttribute("c", in));
        const s32 bits = color->getInt();
        // The six decimals of the text lose a little: 2 / 255 is written 0.007843, which scales
        // back to 1.999965. Rounding to the nearest gives 2 again, where cutting would give 1.
        color->setString(color->getString().c_str());
        ASSERT_EQ(bits, color->getInt()) << color->getString().c_str();
        color->setString(color->getStringW().c_str());
        ASSERT_EQ(bits, color->getInt()) << v;
    }

    // List texts give the nearest channels, shares outside 0 to 1 held to them.
    struct Case
    {
        const c8* Text;
        u32 Bits;
    };
    // The texts run red, green, blue, alpha, but Bits has alpha first. The first case scales to
    // 127.5, 255, 0 and 63.75, which round to 80, ff, 00 and 40 in hexadecimal. With only three
    // shares, alpha becomes 0.
    const Case cases[] = {
        {"0.5, 1, 0, 0.25", 0x4080ff00},
        {"0.003922, 0.007843, 0.011765, 0.015686", 0x04010203},
        {"-1.0, 2.0, 0.0, 1.0", 0xff00ff00},
        {"1,0,0", 0x00ff0000},
        {"ff00ff00", 0xff00ff00},
    };
    for (const Case& c : cases) {
        test::Ref<CColorAttribute> color(new CColorAttribute("c", video::SColor(9, 9, 9, 9)));
        color->setString(c.Text);
        EXPECT_EQ(c.Bits, static_cast<u32>(color->getInt())) << c.Text;
    }
}

TEST(NumberAttributes, ColourIntegersAndBools)
{
    test::Ref<CColorAttribute> color(new CColorAttribute("c", video::SColor(0, 0, 0, 0)));
    color->setInt(static_cast<s32>(0x80FF0000));
    const video::SColor c = color->getColor();
    EXPECT_EQ(255u, c.getRed());
    EXPECT_EQ(0u, c.getBlue());
    EXPECT_EQ(128u, c.getAlpha());
    // The bits are read as an unsigned number, so a colour with its top bit set gives a large
    // positive float, not a negative one.
    EXPECT_FLOAT_EQ(static_cast<f32>(0x80FF0000u), color->getFloat());

    color->setBool(true);
    // True is stored as the integer 1, which is the lowest bit of blue; the other channels become
    // 0.
    EXPECT_EQ(1, color->getInt());
    EXPECT_EQ(1u, color->getColor().getBlue());

    // Out-of-range shares: toward zero into 32 bits, then the low byte.
    test::Ref<CColorfAttribute> colorf(
        new CColorfAttribute("f", video::SColorf(1.5f, -0.5f, 1.f, 0.f)));
    // 1.5 * 255 = 382.5 is cut to 382, whose low byte is 126. A negative share ends at 0 and does
    // not wrap round.
    EXPECT_EQ((382u & 0xFF), colorf->getColor().getRed());
    EXPECT_EQ(0u, colorf->getColor().getGreen());
    EXPECT_EQ(255u, colorf->getColor().getBlue());
}

TEST(NumberAttributes, IntegerListsScaleColours)
{
    test::Ref<CRectAttribute> rect(new CRectAttribute("r", core::rect<s32>(0, 0, 0, 0)));
    rect->setColor(video::SColor(4, 1, 2, 3));
    // SColor takes alpha first, but the list stores red, green, blue, alpha, so the 4 moves to the
    // end.
    EXPECT_EQ("1, 2, 3, 4", narrow(rect->getString()));
    rect->setColor(video::SColorf(0.5f, 1.f, 0.f, 0.999f));
    // An integer list holds shares scaled by 255 and cut: 0.5 gives 127.5 and so 127, and 0.999
    // gives 254.745 and so 254. Reading back divides by 255, so 0.5 returns as about 0.498.
    EXPECT_EQ("127, 255, 0, 254", narrow(rect->getString()));
    const video::SColorf f = rect->getColorf();
    EXPECT_FLOAT_EQ(127.f / 255.f, f.r);
    EXPECT_FLOAT_EQ(1.f, f.g);
}

TEST(NumberAttributes, TriangleReadsAsThePlaneThroughItsCorners)
{
    test::Ref<CTriangleAttribute> tri(new CTriangleAttribute(
        "t", core::triangle3df(v3(0.f, 0.f, 0.f), v3(1.f, 0.f, 0.f), v3(0.f, 1.f, 0.f))));
    core::plane3df p = tri->getPlane();
    EXPECT_FLOAT_EQ(0.f, p.Normal.X);
    EXPECT_FLOAT_EQ(0.f, p.Normal.Y);
    // The order of the corners decides the sign: these run counterclockwise seen from positive Z,
    // and the normal points to negative Z.
    EXPECT_FLOAT_EQ(-1.f, p.Normal.Z);
    EXPECT_FLOAT_EQ(0.f, p.D);

    tri->setString("0 0 2, 4 0 2, 0 4 2");
    p = tri->getPlane();
    EXPECT_FLOAT_EQ(-1.f, p.Normal.Z);
    // D is minus the product of the normal and a corner: -(2 * -1) = 2. The longer edges do not
    // change the normal, which is scaled to length 1.
    EXPECT_FLOAT_EQ(2.f, p.D);

    // Three equal corners span no plane, so their cross product is 0. The result must be zeros and
    // not the outcome of a division by that length.
    tri->setTriangle(core::triangle3df(v3(1.f, 2.f, 3.f), v3(1.f, 2.f, 3.f), v3(1.f, 2.f, 3.f)));
    p = tri->getPlane();
    EXPECT_FLOAT_EQ(0.f, p.Normal.X);
    EXPECT_FLOAT_EQ(0.f, p.Normal.Z);
    EXPECT_FLOAT_EQ(0.f, p.D);
    const core::triangle3df back = tri->getTriangle();
    EXPECT_FLOAT_EQ(3.f, back.pointC.Z);

    // A box read from a triangle list takes its first six values.
    const core::aabbox3df box = tri->getBBox();
    EXPECT_FLOAT_EQ(1.f, box.MinEdge.X);
    EXPECT_FLOAT_EQ(1.f, box.MaxEdge.X);
    EXPECT_FLOAT_EQ(3.f, box.MaxEdge.Z);
}

TEST(NumberAttributes, RotationsConvertBetweenQuaternionAndMatrix)
{
    test::Ref<CQuaternionAttribute> q(new CQuaternionAttribute("q", core::quaternion(0, 0, 0, 1)));
    core::CMatrix4<f32> m = q->getMatrix();
    // The elements equal the identity, but the mark that says so is not set on a matrix made from
    // an attribute.
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
    for (u32 i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(core::IdentityMatrix[i], m[i]) << i;

    // A quarter turn about Z goes to a matrix and back.
    const f32 s = std::sqrt(0.5f);
    // A quaternion holds the sine and cosine of half the angle, and both are sqrt(0.5) at 45
    // degrees, half of the quarter turn.
    q->setQuaternion(core::quaternion(0.f, 0.f, s, s));
    m = q->getMatrix();
    EXPECT_NEAR(-1.f, m[1], 1e-6f);
    EXPECT_NEAR(1.f, m[4], 1e-6f);
    test::Ref<CMatrixAttribute> mat(new CMatrixAttribute("m", m));
    const core::quaternion back = mat->getQuaternion();
    EXPECT_NEAR(0.f, back.X, 1e-6f);
    EXPECT_NEAR(s, back.Z, 1e-6f);
    EXPECT_NEAR(s, back.W, 1e-6f);

    mat->setMatrix(core::IdentityMatrix);
    const core::quaternion identity = mat->getQuaternion();
    EXPECT_FLOAT_EQ(0.f, identity.X);
    EXPECT_FLOAT_EQ(1.f, identity.W);
    // A half turn about X takes the branch of the largest diagonal element.
    mat->setString("1 0 0 0  0 -1 0 0  0 0 -1 0  0 0 0 1");
    const core::quaternion half = mat->getQuaternion();
    EXPECT_FLOAT_EQ(1.f, half.X);
    EXPECT_FLOAT_EQ(0.f, half.W);
}

TEST(NumberAttributes, MatricesKeepTheirElementsButNotTheIdentityMark)
{
    test::Ref<CMatrixAttribute> mat(new CMatrixAttribute("m", core::IdentityMatrix));
    core::CMatrix4<f32> m = mat->getMatrix();
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
    EXPECT_TRUE(m.isIdentity());

    core::CMatrix4<f32> in(core::IdentityMatrix);
    // The offset makes sixteen different values, some of them negative, so a swapped or lost
    // element shows up.
    for (u32 i = 0; i < 16; ++i)
        in[i] = static_cast<f32>(i) - 3.5f;
    mat->setMatrix(in);
    m = mat->getMatrix();
    for (u32 i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(in[i], m[i]);

    test::Ref<CVector3DAttribute> vec(new CVector3DAttribute("v", v3(1.f, 2.f, 3.f)));
    m = vec->getMatrix();
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
    // A vector read as a matrix becomes a translation: its values go to elements 12 to 14 and the
    // rest stays the identity.
    EXPECT_FLOAT_EQ(1.f, m[12]);
    EXPECT_FLOAT_EQ(2.f, m[13]);
    EXPECT_FLOAT_EQ(3.f, m[14]);
    EXPECT_FLOAT_EQ(1.f, m[15]);
    EXPECT_FLOAT_EQ(1.f, m[0]);
    EXPECT_FLOAT_EQ(0.f, m[1]);

    // A plain list shorter than sixteen fills the first elements only.
    test::Ref<CBBoxAttribute> box(new CBBoxAttribute("b", core::aabbox3df(1, 2, 3, 4, 5, 6)));
    m = box->getMatrix();
    // The six values of the box fill elements 0 to 5, replacing the 1 on the diagonal at 5, while
    // element 10 keeps its identity value.
    EXPECT_FLOAT_EQ(6.f, m[5]);
    EXPECT_FLOAT_EQ(1.f, m[10]);
}

TEST(NumberAttributes, CoreValuesFitTheListsCount)
{
    test::Ref<CVector3DAttribute> vec(new CVector3DAttribute("v", v3(0.f, 0.f, 0.f)));
    vec->setBBox(core::aabbox3df(1, 2, 3, 4, 5, 6));
    // A box has six values and the vector takes three, so only its lower corner is kept.
    EXPECT_EQ("1.000000, 2.000000, 3.000000", narrow(vec->getString()));
    vec->setVector2d(core::vector2df(7.f, 8.f));
    // Z becomes 0 and does not keep the 3 from the box before it.
    EXPECT_EQ("7.000000, 8.000000, 0.000000", narrow(vec->getString()));

    test::Ref<CLine3dAttribute> line(new CLine3dAttribute("l", core::line3df(0, 0, 0, 0, 0, 0)));
    line->setLine3d(core::line3df(1, 2, 3, 4, 5, 6));
    EXPECT_FLOAT_EQ(6.f, line->getLine3d().end.Z);
    line->setDimension2d(core::dimension2di(3, 4));
    // A size fills the first two values, and the line's other four are cleared.
    EXPECT_EQ("3.000000, 4.000000, 0.000000, 0.000000, 0.000000, 0.000000",
              narrow(line->getString()));

    test::Ref<CPlaneAttribute> plane(
        new CPlaneAttribute("p", core::plane3df(v3(0.f, 1.f, 0.f), 2.f)));
    const core::plane3df p = plane->getPlane();
    EXPECT_FLOAT_EQ(1.f, p.Normal.Y);
    EXPECT_FLOAT_EQ(2.f, p.D);
    // A four-value list read as a quaternion; W is the distance.
    EXPECT_FLOAT_EQ(2.f, plane->getQuaternion().W);

    core::array<s32> ints;
    ints.push_back(5);
    // A single integer sets the first value and clears the other three, including the distance.
    // The arrays read back have the length of the list, not of the array given.
    plane->setIntArray(ints);
    EXPECT_EQ("5.000000, 0.000000, 0.000000, 0.000000", narrow(plane->getString()));
    EXPECT_EQ(5, plane->getIntArray()[0]);
    EXPECT_EQ(4u, plane->getFloatArray().size());
}

TEST(NumberAttributes, TypeCodesAndNames)
{
    test::Ref<CColorAttribute> color(new CColorAttribute("c", video::SColor(0, 0, 0, 0)));
    test::Ref<CPosition2DAttribute> pos(new CPosition2DAttribute("p", core::position2di(0, 0)));
    test::Ref<CTriangleAttribute> tri(
        new CTriangleAttribute("t", core::triangle3df(v3(0, 0, 0), v3(0, 0, 0), v3(0, 0, 0))));
    EXPECT_EQ(EAVT_COLOR, color->getType());
    EXPECT_STREQ(L"color", color->getTypeString());
    // A colour counts as floating point although it is built from 8-bit channels, while a position
    // is a list of integers.
    EXPECT_TRUE(color->isFloat());
    EXPECT_EQ(EAVT_POSITION2D, pos->getType());
    // The type names leave out the dimension that the type codes carry, as for the triangle below.
    EXPECT_STREQ(L"position", pos->getTypeString());
    EXPECT_FALSE(pos->isFloat());
    EXPECT_EQ(EAVT_TRIANGLE3D, tri->getType());
    EXPECT_STREQ(L"triangle", tri->getTypeString());
}
