#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/base/swf_memory.h"
#include "swf/movie/sound_handler.h"
#include "swf/script/action_code.h"
#include "swf/script/as_sound.h"
#include "tests/support/MovieRunner.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/StandInSoundHandler.h"
#include "tools/swf/ActionAssembler.h"
#include "tools/swf/MovieWriter.h"
#include "tools/swf/Sound.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;
using tools::swf::MovieWriter;

TEST(Sound, IsSilentWithoutASoundHandler)
{
    ScriptRunner r;
    ActionAssembler a;
    a.push("s").newObject("Sound", {}).setVariable();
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
    r.call(as_value(plain.get_ptr()), "setVolume", {});
    r.call(as_value(plain.get_ptr()), "attachSound", {});
    EXPECT_TRUE(r.log().empty());
}

namespace
{

class SoundWithAHandler : public ::testing::Test, protected test::MovieRunner
{
protected:
    void SetUp() override { s_sound_handler = &Handler; }
    void TearDown() override { s_sound_handler = nullptr; }

    //! A movie exporting a short sound as "beep" whose first frame runs the
    //! script after making s = new Sound().
    root* playWithSound(const ActionAssembler& script)
    {
        tools::swf::Sound beep;
        beep.SampleCount = 2;
        beep.Data = {1, 0, 2, 0};
        MovieWriter movie;
        const uint16_t id = movie.defineSound(beep);
        ActionAssembler make;
        make.push("s").newObject("Sound", {}).setVariable();
        movie.exportAssets({{id, "beep"}}).doAction(make).doAction(script).showFrame();
        root* r = play(movie.bytes());
        if (r)
            step();
        return r;
    }
    as_sound* sound()
    {
        as_value s;
        Movie->get_root_movie()->get_member("s", &s);
        as_object* obj = s.to_object();
        return obj && obj->is(AS_SOUND) ? static_cast<as_sound*>(obj) : nullptr;
    }
    test::StandInSoundHandler Handler;
};

} // namespace

TEST_F(SoundWithAHandler, PlaysStopsAndSetsTheVolumeOfTheAttachedSample)
{
    Handler.Position = 7;
    ActionAssembler a;
    a.callMethod("s", "attachSound", {"beep"}).pop();
    a.callMethod("s", "start", {0, 3}).pop();
    a.callMethod("s", "start", {5}).pop();
    a.callMethod("s", "setVolume", {101}).pop();
    a.callMethod("s", "setVolume", {-1}).pop();
    a.callMethod("s", "setVolume", {50}).pop();
    a.callMethod("s", "stop", {}).pop();
    a.push("pos").getVariable("s").getMember("position").setVariable();
    a.callMethod("s", "attachSound", {"nothing exported"}).pop();
    a.callMethod("s", "loadSound", {"music.mp3", false}).pop();
    ASSERT_NE(nullptr, playWithSound(a));

    EXPECT_EQ((std::vector<std::string>{"start 101 3", "start 101 0", "volume 101 50", "stop 101"}),
              Handler.Calls);
    EXPECT_EQ("7", var("pos"));
    EXPECT_EQ(1, Files.logged("sound sample is NULL\n"));
    const as_sound* s = sound();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(101, s->get_handle()) << "a failed attachSound and loadSound keep the sample";
    EXPECT_FALSE(s->is_loaded());

    // The handle belongs to the movie's sample: only the sample frees it.
    Handler.Calls.clear();
    Movie = nullptr;
    Owner = nullptr;
    EXPECT_EQ((std::vector<std::string>{"free 101"}), Handler.Calls);
}

TEST_F(SoundWithAHandler, AHandlerThatIsNotReadyHearsNothing)
{
    Handler.Ready = false;
    ActionAssembler a;
    a.callMethod("s", "attachSound", {"beep"}).pop();
    a.callMethod("s", "start", {}).pop();
    a.callMethod("s", "setVolume", {50}).pop();
    a.callMethod("s", "stop", {}).pop();
    a.push("pos").getVariable("s").getMember("position").setVariable();
    ASSERT_NE(nullptr, playWithSound(a));
    EXPECT_TRUE(Handler.Calls.empty());
    EXPECT_EQ("undefined", var("pos"));
}
