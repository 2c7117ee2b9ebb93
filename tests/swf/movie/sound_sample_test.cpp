#include "swf/movie/sound_sample.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "swf/movie/button_character_instance.h"
#include "swf/movie/sound_handler.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/event_id.h"
#include "tests/support/MovieRunner.h"
#include "tests/support/StandInSoundHandler.h"
#include "tools/swf/Button.h"
#include "tools/swf/MovieWriter.h"
#include "tools/swf/Shape.h"
#include "tools/swf/Sound.h"

using namespace swfplayer;
using test::StandInSoundHandler;
using tools::swf::ActionAssembler;
using tools::swf::BitWriter;
using tools::swf::Button;
using tools::swf::ButtonSounds;
using tools::swf::MovieWriter;
using tools::swf::Sound;
using tools::swf::SoundInfo;

namespace
{

//! 16-bit mono samples 1, 2, 3 at rate index 2.
Sound rawSound()
{
    Sound s;
    s.Format = 3;
    s.RateIndex = 2;
    s.SampleCount = 3;
    // Low byte first, two bytes a sample, so SampleCount 3 needs 6 bytes.
    s.Data = {1, 0, 2, 0, 3, 0};
    return s;
}

//! Two frames: the sound defined and started in the first, a variable set in
//! each, a button with transition sounds named "b".
std::vector<uint8_t> soundMovie(const SoundInfo& start)
{
    MovieWriter movie;
    const uint16_t sound = movie.defineSound(rawSound());
    Button b;
    b.addRecord(Button::EBS_UP | Button::EBS_HIT, 0, 1);
    b.addAction(Button::EBC_IDLE_TO_OVER_UP, ActionAssembler().setVariable("over", "yes"));
    const uint16_t button = movie.defineButton(b);
    ButtonSounds sounds;
    sounds[1].SoundId = sound; // idle to over-up
    sounds[1].Info.Loops = 2;
    sounds[2].SoundId = sound; // over-up to over-down
    sounds[2].Info.Stop = true;
    movie.defineButtonSound(button, sounds);
    movie.startSound(sound, start)
        .place(button, 1, {}, "b")
        .doAction(ActionAssembler().setVariable("frame", "1"))
        .showFrame();
    // stop() holds the movie on this frame; looping back would run the start tag of the first
    // frame again and add calls.
    movie.doAction(ActionAssembler().setVariable("frame", "2").stop()).showFrame();
    return movie.bytes();
}

class SoundTags : public ::testing::Test, protected test::MovieRunner
{
protected:
    // Runs before the fixture is destroyed. Handler goes before the base class that holds Movie
    // and Owner, so a sample freed by them must no longer find the pointer set.
    void TearDown() override { s_sound_handler = nullptr; }
    // Finds the button by its instance name in the root's display list. It is there only once a
    // step has run the first frame, and callers check the result for null.
    button_character_instance* button()
    {
        return static_cast<button_character_instance*>(
            static_cast<sprite_instance*>(Movie->get_root_movie())
                ->get_display_list()
                .get_character_by_name("b"));
    }
    StandInSoundHandler Handler;
};

} // namespace

TEST_F(SoundTags, WithoutAHandlerSoundsAreReadPastSilently)
{
    EXPECT_EQ(nullptr, get_sound_handler());
    SoundInfo start;
    start.Loops = 4;
    // Loops and an envelope add optional fields to the sound info, which have to be read past even
    // though nothing will play.
    start.Envelope = std::vector<SoundInfo::EnvelopePoint>{{0, 1, 2}};
    ASSERT_NE(play(soundMovie(start)), nullptr);
    step();
    EXPECT_EQ("1", var("frame"));
    step();
    EXPECT_EQ("2", var("frame"));
    // The message after << is evaluated only on failure, so front() is not called on an empty log.
    EXPECT_TRUE(Files.log().empty()) << Files.log().front();

    button_character_instance* b = button();
    ASSERT_NE(b, nullptr);
    // Moves the button from idle to over-up, the transition that has both an action and a sound.
    // The action must still run without a handler.
    EXPECT_TRUE(b->on_event(event_id(event_id::ROLL_OVER)));
    EXPECT_EQ("yes", var("over"));
    EXPECT_EQ(button_character_instance::OVER, b->get_mouse_state());
    b->on_event(event_id(event_id::PRESS));
    EXPECT_EQ(button_character_instance::DOWN, b->get_mouse_state());
}

TEST_F(SoundTags, SampleRatesByIndex)
{
    const int rates[] = {5512, 11025, 22050, 44100};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rates[i], get_sample_rate(i));
    // The first index past the four rates gives 0.
    EXPECT_EQ(0, get_sample_rate(4));
}

TEST_F(SoundTags, AHandlerThatIsNotReadyIsNoHandler)
{
    s_sound_handler = &Handler;
    // Readiness is asked for on each lookup: the same installed pointer gives null now and the
    // handler once Ready is set.
    Handler.Ready = false;
    EXPECT_EQ(nullptr, get_sound_handler());
    Handler.Ready = true;
    EXPECT_EQ(&Handler, get_sound_handler());
}

TEST_F(SoundTags, StandInHandlerIsToldToLoadStartStopAndLoop)
{
    s_sound_handler = &Handler;
    SoundInfo start;
    start.Loops = 3;
    start.InPoint = 10;
    start.OutPoint = 20;
    ASSERT_NE(play(soundMovie(start)), nullptr);
    ASSERT_EQ(1u, Handler.Samples.size());
    const StandInSoundHandler::Sample& s = Handler.Samples[0];
    EXPECT_EQ(sound_handler::FORMAT_NATIVE16, s.Format) << "format 3 with 16-bit samples";
    EXPECT_EQ(22050, s.Rate);
    EXPECT_EQ(3, s.Count);
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 2, 0, 3, 0}), s.Data);

    step();
    button_character_instance* b = button();
    ASSERT_NE(b, nullptr);
    b->on_event(event_id(event_id::ROLL_OVER));
    b->on_event(event_id(event_id::PRESS));
    b->on_event(event_id(event_id::RELEASE)); // no sound in that entry
    // The button has no entry for a key, so this adds no call either.
    b->on_event(event_id(event_id::KEY_PRESS, 13));
    // In order: the start tag with 3 loops, the roll-over sound with 2, and the press entry whose
    // Stop flag is set.
    EXPECT_EQ((std::vector<std::string>{"start 101 3", "start 101 2", "stop 101"}), Handler.Calls);
    EXPECT_TRUE(Files.log().empty()) << Files.log().front();

    Handler.Calls.clear();
    // Letting go of the movie and its player frees the sample, which reports to the handler. This
    // is done inside the test because TearDown would already have cleared the handler.
    Movie = nullptr;
    Owner = nullptr;
    EXPECT_EQ((std::vector<std::string>{"free 101"}), Handler.Calls);
}

TEST_F(SoundTags, StartSoundWithTheStopFlagStops)
{
    s_sound_handler = &Handler;
    SoundInfo stop;
    stop.Stop = true;
    ASSERT_NE(play(soundMovie(stop)), nullptr);
    step();
    ASSERT_FALSE(Handler.Calls.empty());
    EXPECT_EQ("stop 101", Handler.Calls.front());
}

TEST_F(SoundTags, StartSoundOfAnUndefinedSoundIsLoggedWithAHandler)
{
    s_sound_handler = &Handler;
    MovieWriter movie;
    movie.startSound(9).showFrame();
    ASSERT_NE(play(movie.bytes()), nullptr);
    step();
    EXPECT_EQ(1, Files.logged("start_sound_loader: sound_id 9 is not defined\n"));
    EXPECT_TRUE(Handler.Calls.empty());
}

TEST_F(SoundTags, AdpcmBlockDecodesToItsSamples)
{
    s_sound_handler = &Handler;
    // 4-bit codes; a packet of sample 1000 at step index 0 (step 7), then:
    // code 7: 7/8 + 7 + 7/2 + 7/4 = 0 + 7 + 3 + 1 = 11 up, index 8 (step 16);
    // code 15: 16/8 + 16 + 8 + 4 = 30 down, index 16 (step 34);
    // code 0: 34/8 = 4 up, index 15.
    BitWriter block;
    // The first field, 2, stands for codes of 2 + 2 = 4 bits. Then come the 16-bit first sample,
    // the 6-bit step index and three codes, so the packet yields 1 + 3 = 4 samples.
    block.ub(2, 2).sb(16, 1000).ub(6, 0).ub(4, 7).ub(4, 15).ub(4, 0).align();
    Sound s;
    s.Format = 1;
    s.RateIndex = 1;
    s.SampleCount = 4;
    s.Data = block.take();
    MovieWriter movie;
    movie.defineSound(s);
    // The same block claiming a sample more than it holds.
    s.SampleCount = 6;
    // The 36 bits used are padded to 40, and the spare 4 could pass for one more code. A count of
    // 6 is the first that cannot fit, so this sound is logged and not handed over.
    movie.defineSound(s);
    movie.showFrame();
    ASSERT_NE(play(movie.bytes()), nullptr);

    ASSERT_EQ(1u, Handler.Samples.size());
    const StandInSoundHandler::Sample& decoded = Handler.Samples[0];
    EXPECT_EQ(sound_handler::FORMAT_NATIVE16, decoded.Format);
    EXPECT_EQ(11025, decoded.Rate);
    ASSERT_EQ(8u, decoded.Data.size());
    int16_t samples[4];
    // Data holds bytes, so they are copied into properly aligned 16-bit values. The expected
    // values run 1000, 1000 + 11, 1011 - 30, 981 + 4.
    std::memcpy(samples, decoded.Data.data(), sizeof samples);
    EXPECT_EQ(1000, samples[0]);
    EXPECT_EQ(1011, samples[1]);
    EXPECT_EQ(981, samples[2]);
    EXPECT_EQ(985, samples[3]);
    EXPECT_EQ(1, Files.logged("define_sound_loader: 6 ADPCM samples do not fit the tag\n"));
}

TEST_F(SoundTags, StreamSoundStartsAtItsFirstBlockFrameAndFollowsThePlayState)
{
    s_sound_handler = &Handler;
    // The head's second byte, 0x36, splits into 0011 for format 3, 01 for the 11 kHz rate, 1 for
    // 16-bit and 0 for mono.
    MovieWriter movie;
    // Uncompressed 16-bit mono at 11 kHz, 2 samples a block.
    movie.tag(tools::swf::ET_SOUND_STREAM_HEAD2, {0, 0x36, 2, 0}).showFrame();
    movie.tag(tools::swf::ET_SOUND_STREAM_BLOCK, {1, 0, 2, 0}).showFrame();
    movie.doAction(ActionAssembler().stop()).showFrame();
    ASSERT_NE(play(movie.bytes()), nullptr);
    ASSERT_EQ(1u, Handler.Samples.size());
    EXPECT_EQ(2, Handler.Samples[0].Count);
    EXPECT_EQ(11025, Handler.Samples[0].Rate);
    // The block's 4 bytes, 2 samples of 2 bytes, are appended during loading, before any frame has
    // run.
    EXPECT_EQ("append 101 4", Handler.Calls.at(0));
    Handler.Calls.clear();
    // Three steps: the frame without a block, the frame with the first block, and the frame whose
    // script stops the movie.
    step();
    step();
    step();
    EXPECT_EQ((std::vector<std::string>{"stop 101", "start 101 0", "playing 101 0"}),
              Handler.Calls);
}

TEST_F(SoundTags, UnknownFormatsAreRefusedAndTheMovieGoesOn)
{
    s_sound_handler = &Handler;
    Sound odd = rawSound();
    odd.Format = 10;
    MovieWriter movie;
    const uint16_t sound = movie.defineSound(odd);
    // A stream of format 10 at 11 kHz, 16-bit mono, then one of its blocks.
    movie.tag(tools::swf::ET_SOUND_STREAM_HEAD2, {0, 0xA6, 2, 0});
    // The refused sound was never registered under its id, so starting it is logged as not
    // defined.
    movie.startSound(sound).doAction(ActionAssembler().setVariable("frame", "1")).showFrame();
    // A block of a refused stream must be dropped without a call, and the second frame's script
    // must still run.
    movie.tag(tools::swf::ET_SOUND_STREAM_BLOCK, {1, 0, 2, 0});
    movie.doAction(ActionAssembler().setVariable("frame", "2").stop()).showFrame();
    ASSERT_NE(play(movie.bytes()), nullptr);
    step();
    step();
    EXPECT_EQ("2", var("frame"));
    EXPECT_TRUE(Handler.Samples.empty());
    EXPECT_TRUE(Handler.Calls.empty());
    EXPECT_EQ(1, Files.logged("define_sound_loader: sound 1 has the unknown format 10\n"));
    EXPECT_EQ(1, Files.logged("sound_stream_head_loader: the stream has the unknown format 10\n"));
    EXPECT_EQ(1, Files.logged("start_sound_loader: sound_id 1 is not defined\n"));
}
