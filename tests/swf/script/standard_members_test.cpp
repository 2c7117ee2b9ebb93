/*
 * Exercises the lookup tables that turn script names and property numbers into members and
 * built-in methods. Names match in any letter case, and an unknown name gives an invalid id or
 * false. The member table is built again on demand after it is cleared, but the method maps have
 * entries just between their init and clear calls.
 */
#include <gtest/gtest.h>

#include "swf/base/swf_memory.h"
#include "swf/movie/player.h"
#include "swf/script/as_object.h"
#include "swf/script/standard_members.h"

using namespace swfplayer;

TEST(StandardMembers, NamesMapToIdsInAnyLetterCase)
{
    EXPECT_EQ(M_X, get_standard_member("_X"));
    EXPECT_EQ(M_X, get_standard_member("_x"));
    EXPECT_EQ(M_XMOUSE, get_standard_member("_xmouse"));
    EXPECT_EQ(19, get_standard_member("_xmouse"));
    EXPECT_EQ(M_TEXTHEIGHTFACTOR, get_standard_member("TEXTHEIGHTFACTOR"));
    EXPECT_EQ(M_INVALID_MEMBER, get_standard_member("foo"));
    clear_standard_property_map();
    EXPECT_EQ(M_GLOBAL, get_standard_member("_global")); // built again
}

TEST(StandardMembers, PropertyNumbersNameMembers)
{
    player owner;
    smart_ptr<as_object> obj = SWF_NEW as_object(&owner);
    set_property(obj.get_ptr(), 0, as_value(12));
    // Property number 19 is stored as "@@ mystery" and not as _xmouse, although M_XMOUSE is also
    // 19: the two numberings are separate.
    set_property(obj.get_ptr(), 19, as_value("odd"));
    EXPECT_EQ(12, get_property(obj.get_ptr(), 0).to_number());
    as_value v;
    ASSERT_TRUE(obj->get_member("@@ mystery", &v));
    EXPECT_STREQ("odd", get_property(obj.get_ptr(), 19).to_string());
    EXPECT_TRUE(get_property(obj.get_ptr(), 22).is_undefined());
    EXPECT_TRUE(get_property(obj.get_ptr(), -1).is_undefined());
    set_property(obj.get_ptr(), 22, as_value(1)); // logs and writes nothing
    EXPECT_EQ(2, obj->get_members()->size());
}

TEST(StandardMembers, MethodMapsLiveFromInitToClear)
{
    standard_method_map_init();
    as_value length;
    ASSERT_TRUE(get_builtin(BUILTIN_STRING, "LENGTH", &length));
    EXPECT_TRUE(length.is_property());
    // A null result pointer asks whether the method exists without fetching it.
    EXPECT_TRUE(get_builtin(BUILTIN_ARRAY, "push", nullptr));
    EXPECT_TRUE(get_builtin(BUILTIN_SCRIPT_FUNCTION, "call", nullptr));
    EXPECT_TRUE(get_builtin(BUILTIN_OBJECT, "addproperty", nullptr));
    EXPECT_FALSE(get_builtin(BUILTIN_NUMBER, "length", nullptr));

    // A string value answers "length" through the getter.
    const as_value text("h\xC3\xA9llo");
    as_value member;
    ASSERT_TRUE(text.get_member("length", &member));
    as_value count;
    member.get_property(text, &count);
    // The text is six bytes long, but C3 A9 is one character in UTF-8, so the getter counts
    // characters and gives 5.
    EXPECT_EQ(5, count.to_number());

    clear_standard_method_map();
    EXPECT_FALSE(get_builtin(BUILTIN_STRING, "length", nullptr));
}
