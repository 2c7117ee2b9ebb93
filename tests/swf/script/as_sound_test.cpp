/*
 * Runs the Sound methods where no sound handler exists and checks that they change nothing
 * audible, log the expected complaints and leave the object in its initial state.
 */
#include <gtest/gtest.h>

#include "swf/base/swf_memory.h"
#include "swf/script/action_code.h"
#include "swf/script/as_sound.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

TEST(Sound, IsSilentWithoutASoundHandler)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("s").newObject("Sound", {}).setVariable();
    // newObject finds the class name on top, then the argument count, then the arguments, so this
    // passes _root as the target clip.
    a.push("t").getVariable("_root").push({1, "Sound"}).newObject().setVariable();
    a.callMethod("s", "start", {0, 3}).pop();
    a.callMethod("s", "stop", {}).pop();
    a.callMethod("s", "setVolume", {50}).pop();
    a.callMethod("s", "loadSound", {"music.mp3", false}).pop();
    a.push("pos").getVariable("s").getMember("position").setVariable();
    a.callMethod("s", "attachSound", {"nothing exported"}).pop();
    a.callMethod("s", "attachSound", {}).pop();
    a.callMethod("s", "setVolume", {}).pop();
    r.run(a.code());

    const as_sound* s = static_cast<as_sound*>(r.get("s").to_object());
    ASSERT_NE(nullptr, s);
    ASSERT_TRUE(s->is(AS_SOUND));
    EXPECT_EQ(-1, s->get_handle());
    EXPECT_FALSE(s->is_loaded());
    EXPECT_EQ(nullptr, s->get_target());
    EXPECT_EQ(r.movie(), static_cast<as_sound*>(r.get("t").to_object())->get_target());
    EXPECT_TRUE(r.get("pos").is_undefined());
    // The exact list also shows that start, stop, loadSound and the first setVolume log nothing.
    EXPECT_EQ(
        std::vector<std::string>({"sound sample is NULL\n", "attach sound needs one argument\n",
                                  "set volume of sound needs one argument\n"}),
        r.log());

    // Its members are built in; on another object they find no Sound.
    r.env().set_stack_size(0);
    r.run(ActionAssembler().push("s").op(ACTION_ENUMERATE).code());
    EXPECT_EQ(1, r.env().get_stack_size());
    smart_ptr<as_object> plain = SWF_NEW as_object(r.player());
    plain->set_member("setVolume", as_value(sound_volume));
    plain->set_member("attachSound", as_value(sound_attach));
    r.clearLog();
    // The argument is missing here too, yet nothing is logged, so the check for a Sound comes
    // before the one for arguments.
    r.call(as_value(plain.get_ptr()), "setVolume", {});
    r.call(as_value(plain.get_ptr()), "attachSound", {});
    EXPECT_TRUE(r.log().empty());
}
