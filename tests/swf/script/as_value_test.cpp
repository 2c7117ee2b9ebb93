/*
 * Checks how an as_value converts to number, boolean and text, how it compares and copies, and how
 * it reads properties and built-in members. The conversion and equality tests run a table of
 * values against expected results, while the others follow a few values through a sequence of
 * calls. The natives three and text_length act as getters, handing their answer back through
 * fn.result. Where a player is used it is declared before the objects made with it, so it is
 * destroyed after them. The built-in members outlive a single value, so the test that adds one
 * also clears them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "swf/movie/player.h"
#include "swf/script/as_c_function.h"
#include "swf/script/as_global_ctors.h"
#include "swf/script/as_object.h"
#include "swf/script/as_property.h"
#include "swf/script/fn_call.h"
#include "swf/script/standard_members.h"

using namespace swfplayer;

namespace
{

// The fixed answer shows that a getter really ran: a 3 in a test can come only from this call.
void three(const fn_call& fn)
{
    fn.result->set_double(3);
}

// Reads this_value because the receiver is a plain string, which has no object to stand for it.
void text_length(const fn_call& fn)
{
    fn.result->set_double(fn.this_value->to_bq_string().length());
}

// The cast selects the object constructor; a bare nullptr would fit several pointer constructors.
as_value null_value()
{
    return as_value(static_cast<as_object*>(nullptr));
}

} // namespace

TEST(AsValue, ConvertsToNumber)
{
    // Text counts as a number only if it parses to its end. Leading spaces are skipped but
    // trailing ones are not, so "  12" gives 12 and "12 " gives 0. Text that does not parse gives
    // 0, not NaN.
    const struct
    {
        as_value value;
        double number;
    } cases[] = {
        {as_value("abc"), 0.0},   {as_value("12abc"), 0.0}, {as_value(""), 0.0},
        {as_value("1e3"), 1000},  {as_value("  12"), 12},   {as_value("12 "), 0.0},
        {as_value("-0.5"), -0.5}, {as_value(true), 1.0},    {null_value(), 0.0},
        {as_value(2.5f), 2.5},    {as_value(7), 7.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.number, c.value.to_number()) << c.value.to_string();
    // Kept out of the table because NaN differs from itself, so EXPECT_EQ could not match it.
    EXPECT_TRUE(std::isnan(as_value().to_number()));

    player p;
    smart_ptr<as_object> obj = SWF_NEW as_object(&p);
    EXPECT_EQ(0.0, as_value(obj.get_ptr()).to_number());
}

TEST(AsValue, ConvertsToBool)
{
    // Text is judged by its length, not its number: "0" is true although it converts to 0. NaN is
    // true as well.
    const struct
    {
        as_value value;
        bool truth;
    } cases[] = {
        {as_value("0"), true},  {as_value(""), false},    {as_value(NAN), true},
        {as_value(0.0), false}, {as_value(-1), true},     {as_value(), false},
        {null_value(), false},  {as_value(false), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.truth, c.value.to_bool()) << c.value.to_string();
}

TEST(AsValue, ConvertsToTextAndType)
{
    // Numbers print with at most 14 significant digits. 99999999999999 has 14 and prints whole,
    // 100000000000000 has 15 and turns into 1e+14, and a third is cut after fourteen threes.
    const struct
    {
        as_value value;
        const char* text;
        const char* type;
    } cases[] = {
        {as_value(3.0), "3", "number"},
        {as_value(0.1), "0.1", "number"},
        {as_value(NAN), "NaN", "number"},
        {as_value(INFINITY), "inf", "number"},
        {as_value(1.0 / 3.0), "0.33333333333333", "number"},
        {as_value(1e20), "1e+20", "number"},
        {as_value(-42.0), "-42", "number"},
        {as_value(-0.0), "-0", "number"},
        {as_value(99999999999999.0), "99999999999999", "number"},
        {as_value(100000000000000.0), "1e+14", "number"},
        {as_value(-99999999999999.0), "-99999999999999", "number"},
        {as_value(), "undefined", "undefined"},
        {as_value(true), "true", "boolean"},
        {null_value(), "null", "null"},
        {as_value("x"), "x", "string"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.text, c.value.to_string());
        EXPECT_STREQ(c.type, c.value._typeof());
    }

    // The closing zero ends the wide text, and 0x20AC becomes three bytes of UTF-8.
    const uint16_t wide[] = {'e', 0x20AC, 0};
    EXPECT_STREQ("e\xE2\x82\xAC", as_value(wide).to_string());

    // A value made from a pointer refers to this very string, as the equal addresses show, so
    // pooled has to outlive ref.
    bq_string pooled("pooled");
    as_value ref(&pooled);
    EXPECT_EQ(as_value::STRING_REF, ref.get_type());
    EXPECT_EQ(&pooled, &ref.to_bq_string());
    EXPECT_STREQ("string", ref._typeof());

    player p;
    smart_ptr<as_object> obj = SWF_NEW as_object(&p);
    as_value object_value(obj.get_ptr());
    EXPECT_STREQ("[object Object]", object_value.to_string());
    EXPECT_STREQ("object", object_value._typeof());
}

TEST(AsValue, EqualityFollowsTheLeftOperand)
{
    player p;
    smart_ptr<as_object> obj = SWF_NEW as_object(&p);
    smart_ptr<as_object> other = SWF_NEW as_object(&p);
    // With text on the left the right side is compared by its text, so "null" equals null and
    // "[object Object]" equals an object. A number and a boolean differ even where both convert to
    // 1, and objects are equal only by identity.
    const struct
    {
        as_value a;
        as_value b;
        bool equal;
    } cases[] = {
        {as_value(), as_value(), true},
        {as_value(), null_value(), false},
        {null_value(), as_value(), false},
        {null_value(), null_value(), true},
        {as_value("1"), as_value(1), true},
        {as_value(1), as_value("1"), true},
        {as_value(1), as_value(true), false},
        {as_value(true), as_value(1), false},
        {as_value(NAN), as_value(NAN), false},
        {null_value(), as_value("anything"), true},
        {as_value("null"), null_value(), true},
        {as_value("abc"), as_value("abc"), true},
        {as_value("abc"), as_value("ABC"), false},
        {as_value(obj.get_ptr()), as_value(obj.get_ptr()), true},
        {as_value(obj.get_ptr()), as_value(other.get_ptr()), false},
        {as_value(obj.get_ptr()), as_value(1), false},
        {as_value("[object Object]"), as_value(obj.get_ptr()), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.equal, c.a == c.b) << c.a.to_string() << " == " << c.b.to_string();
}

TEST(AsValue, AssignmentCarriesFlagsExceptForUndefined)
{
    as_value source(5);
    source.set_flags(as_value::READ_ONLY | as_value::DONT_ENUM);
    as_value dest("old");
    dest = source;
    EXPECT_EQ(as_value::READ_ONLY | as_value::DONT_ENUM, dest.get_flags());
    EXPECT_EQ(5, dest.to_number());

    // Assigning undefined drops the source's flag and also wipes the two flags dest still held.
    as_value undefined;
    undefined.set_flags(as_value::READ_ONLY);
    dest = undefined;
    EXPECT_EQ(0, dest.get_flags());
    EXPECT_TRUE(dest.is_undefined());
}

TEST(AsValue, StringCopyLeavesTheComputedHashInBoth)
{
    bq_string text("Member");
    // -1 means the hash has not been computed yet. Copying computes it in the source too, so the
    // check has to come before the copy.
    ASSERT_EQ(-1, text.get_cached_hash());
    as_value copy(text);
    EXPECT_NE(-1, text.get_cached_hash());
    EXPECT_EQ(text.get_cached_hash(), copy.to_bq_string().get_cached_hash());

    as_value fresh("Other");
    ASSERT_EQ(-1, fresh.to_bq_string().get_cached_hash());
    as_value second;
    // The same rule through assignment, where the test above used a constructor.
    second = fresh;
    EXPECT_NE(-1, fresh.to_bq_string().get_cached_hash());
    EXPECT_EQ(fresh.to_bq_string().get_cached_hash(), second.to_bq_string().get_cached_hash());
}

TEST(AsValue, BoundPropertyIsReadWhenCopied)
{
    player p;
    smart_ptr<as_object> obj = SWF_NEW as_object(&p);
    // The getter comes first and the setter second, here left undefined.
    as_value prop{as_value(three), as_value()};
    ASSERT_TRUE(prop.is_property());

    // A property without a target stays a property, sharing its pair.
    as_value unbound;
    unbound = prop;
    EXPECT_TRUE(unbound.is_property());
    EXPECT_EQ(prop.to_property(), unbound.to_property());

    // Copy construction keeps the property as it is; only the assignment below, made once a target
    // is set, runs the getter and stores its 3.
    as_value bound(prop);
    bound.set_property_target(obj.get_ptr());
    EXPECT_EQ(obj.get_ptr(), bound.get_property_target());
    as_value read;
    read = bound;
    EXPECT_EQ(as_value::NUMBER, read.get_type());
    EXPECT_EQ(3, read.to_number());
    EXPECT_EQ(3, bound.to_number());
    EXPECT_TRUE(bound == as_value(3));
}

TEST(AsValue, StringLengthIsABuiltinGetter)
{
    add_builtin(BUILTIN_STRING, "length", as_value(as_value(text_length), as_value()));
    as_value text("abc");
    as_value length;
    // Built-in names match without regard to case.
    ASSERT_TRUE(text.get_member("LENGTH", &length));
    EXPECT_TRUE(length.is_property());
    EXPECT_EQ(nullptr, length.get_property_target());
    as_value result;
    // The property has no target, so the text itself is passed in as the receiver for the getter.
    length.get_property(text, &result);
    EXPECT_EQ(3, result.to_number());
    EXPECT_FALSE(as_value(1).get_member("length", &result));
    EXPECT_FALSE(as_value().get_member("length", &result));
    // Without this the getter would stay registered for tests that run later in the same process.
    clear_standard_method_map();
}

TEST(AsValue, PrimitivesAreInstancesOfTheirConstructorsAndObject)
{
    // These function objects are new and known to no value, so a match has to rest on the native
    // they wrap.
    smart_ptr<as_c_function> string_ctor = SWF_NEW as_c_function(nullptr, as_global_string_ctor);
    smart_ptr<as_c_function> number_ctor = SWF_NEW as_c_function(nullptr, as_global_number_ctor);
    smart_ptr<as_c_function> object_ctor = SWF_NEW as_c_function(nullptr, as_global_object_ctor);
    EXPECT_TRUE(as_value("s").is_instance_of(string_ctor.get_ptr()));
    EXPECT_FALSE(as_value("s").is_instance_of(number_ctor.get_ptr()));
    EXPECT_TRUE(as_value(1).is_instance_of(number_ctor.get_ptr()));
    EXPECT_TRUE(as_value(true).is_instance_of(object_ctor.get_ptr()));
    EXPECT_FALSE(as_value().is_instance_of(object_ctor.get_ptr()));
    EXPECT_FALSE(null_value().is_instance_of(object_ctor.get_ptr()));
}

TEST(AsValue, SettersKeepTheFlagsAndReleaseObjects)
{
    player p;
    // v becomes the only owner, so the weak pointer turns null as soon as set_string replaces the
    // object.
    as_object* obj = SWF_NEW as_object(nullptr);
    weak_ptr<as_object> watcher = obj;
    as_value v(obj);
    v.set_flags(as_value::READ_ONLY);
    v.set_string("text");
    EXPECT_EQ(nullptr, watcher.get_ptr());
    EXPECT_EQ(as_value::READ_ONLY, v.get_flags());
    EXPECT_STREQ("text", v.to_string());
    // A null text is ignored and the old one stays.
    v.set_string(nullptr);
    EXPECT_STREQ("text", v.to_string());
    v.set_as_c_function(three);
    EXPECT_TRUE(v.is_function());
    EXPECT_STREQ("function", v._typeof());
}
