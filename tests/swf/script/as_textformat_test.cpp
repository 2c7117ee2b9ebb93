#include <gtest/gtest.h>

#include <string>

#include "swf/script/action_code.h"
#include "swf/script/as_textformat.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

namespace
{

//! How many members for-in lists on the object a variable holds.
int listed(ScriptRunner& r, const char* var)
{
    r.env().set_stack_size(0);
    r.run(ActionAssembler().push(var).op(ACTION_ENUMERATE).code());
    return r.env().get_stack_size() - 1; // less the end marker
}

} // namespace

TEST(TextFormat, KeepsOnlyTheGivenAttributesInArgumentOrder)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("two").newObject("TextFormat", {"Arial", 12}).setVariable();
    a.push("none").newObject("TextFormat", {}).setVariable();
    a.push("all").newObject("TextFormat", {"F", 1, 2, true, false, true, "u.html", "_blank",
                                           "center", 3, 4, 5, 6, "extra"});
    a.setVariable();
    r.run(a.code());

    as_object* two = r.get("two").to_object();
    ASSERT_NE(nullptr, two);
    EXPECT_TRUE(two->is(AS_TEXTFORMAT));
    EXPECT_EQ("Arial", r.text("two.font"));
    EXPECT_EQ(12, r.number("two.size"));
    EXPECT_TRUE(r.get("two.color").is_undefined());
    EXPECT_EQ(2, listed(r, "two"));
    EXPECT_EQ(0, listed(r, "none"));

    // The seventh is url, the ninth align, the thirteenth leading; the
    // fourteenth has no name and is dropped.
    EXPECT_EQ("u.html", r.text("all.url"));
    EXPECT_EQ("center", r.text("all.align"));
    EXPECT_EQ(6, r.number("all.leading"));
    EXPECT_EQ(13, listed(r, "all"));
}
