/*
 * Checks that a NetConnection accepts a lone null as its address and refuses the other arguments
 * tried, and that creating a NetStream only logs a message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "swf/script/action_code.h"
#include "swf/script/as_netconnection.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

TEST(NetConnection, ConnectsOnlyToNullAndListsConnect)
{
    ScriptRunner r;
    const as_value c = r.construct("NetConnection", {});
    ASSERT_NE(nullptr, c.to_object());
    EXPECT_TRUE(c.to_object()->is(AS_NETCONNECTION));
    // A null object pointer makes the script value null, while a default value is undefined and is
    // refused. Null followed by a second argument is refused as well.
    const struct
    {
        std::vector<as_value> args;
        bool connected;
    } cases[] = {
        {{as_value(static_cast<as_object*>(nullptr))}, true},
        {{as_value()}, false},
        {{as_value("rtmp://host/app")}, false},
        {{}, false},
        {{as_value(static_cast<as_object*>(nullptr)), as_value()}, false},
    };
    for (const auto& k : cases) {
        const as_value result = r.call(c, "connect", k.args);
        EXPECT_EQ(as_value::BOOLEAN, result.get_type());
        EXPECT_EQ(k.connected, result.to_bool()) << k.args.size() << " arguments";
    }

    // With the stack emptied first, the enumeration leaves two entries: the end marker and, above
    // it, the single name "connect".
    r.env().set_stack_size(0);
    r.env().push(c);
    r.run(ActionAssembler().op(ACTION_ENUMERATE2).code());
    ASSERT_EQ(2, r.env().get_stack_size());
    EXPECT_STREQ("connect", r.env().top(0).to_string());
}

TEST(NetStream, LogsThatVideoIsUnavailableAndMakesNothing)
{
    ScriptRunner r;
    r.run(ActionAssembler().push("s").newObject("NetStream", {}).setVariable().code());
    EXPECT_EQ(1, r.logged("video requires FFMPEG library\n"));
    // The failed construction still leaves a value for setVariable to store, and it is undefined.
    EXPECT_TRUE(r.get("s").is_undefined());
}
