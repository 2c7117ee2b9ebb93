/*
 * Checks the engine that loads effects and music and plays them through OpenAL, with a loopback
 * device standing in for the speakers. Cases write tones to files, start them by the ids the
 * engine gives out, render a stretch of time and measure its loudness and frequency. Functions
 * answer with status numbers, 0 for success, and the cases pin the others down. Streamed music
 * needs a regular update to go on, so play() mixes time with refills, while effects can be
 * rendered directly. The last cases cover a failing device, the environment variable for the
 * library's log, and the audio session.
 */
#include "game/sound/SoundEngine.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/core/GameLog.h"
#include "game/sound/SoundFile.h"
#include "tests/support/GameTest.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/WaveBuilder.h"

using test::LoopbackAudio;
using test::WaveBuilder;

namespace
{

const int EngineRate = LoopbackAudio::Rate;

class SoundEngineTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (!LoopbackAudio::available())
            GTEST_SKIP() << "OpenAL offers no loopback device";
        // The loopback has to be in place before the engine opens its device.
        Loopback.reset(new LoopbackAudio);
        ASSERT_EQ(SoundEngine_Initialize(44100), 0);
    }
    void TearDown() override
    {
        Loopback.reset();
        GameTest::TearDown();
    }

    std::string tone(const std::string& name, double seconds, double frequency = 1000,
                     int channels = 1, int bits = 16)
    {
        // The file is written under the case's directory, and an existing one of that name is
        // replaced. Callers pass c_str() of the returned temporary, which is good for that one
        // call.
        const std::string path = Dir + "/" + name;
        writeFile(path,
                  WaveBuilder(EngineRate, channels, bits)
                      .build(WaveBuilder::tone(frequency, EngineRate, channels, seconds, 0.5)));
        return path;
    }

    //! Renders the time in frames of 1/60 s, refilling the music after each.
    std::vector<float> play(double seconds)
    {
        std::vector<float> out;
        const int chunk = EngineRate / 60;
        // Runs in whole chunks, so it may render up to one chunk more than asked for.
        for (int done = 0; done < seconds * EngineRate; done += chunk) {
            const std::vector<float> part = LoopbackAudio::render(chunk);
            out.insert(out.end(), part.begin(), part.end());
            // Without the refill a streamed track would run out of queued buffers and fall silent.
            SoundEngine_UpdateBackgroundMusic();
        }
        return out;
    }

    static std::vector<float> tail(const std::vector<float>& all, double seconds)
    {
        // The output interleaves two channels. Whole frames are counted first and doubled after,
        // so the cut falls on a first-channel sample; a request longer than the recording gives
        // all of it.
        const size_t keep = static_cast<size_t>(seconds * EngineRate) * 2;
        return std::vector<float>(all.end() - static_cast<long>(std::min(keep, all.size())),
                                  all.end());
    }

    std::unique_ptr<LoopbackAudio> Loopback;
};

} // namespace

TEST_F(SoundEngineTest, AnEffectSoundsAtItsFrequencyAndTheLevelSet)
{
    unsigned int effect = 0;
    ASSERT_EQ(SoundEngine_LoadEffect(tone("beep.wav", 1.0).c_str(), &effect), 0);
    ASSERT_NE(effect, 0u);
    ASSERT_EQ(SoundEngine_SetEffectLevel(effect, 1.0f), 0);
    ASSERT_EQ(SoundEngine_StartEffect(effect), 0);
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(effect));
    const std::vector<float> full = LoopbackAudio::render(EngineRate / 5);
    EXPECT_NEAR(LoopbackAudio::frequency(full, 0), 1000, 10);

    ASSERT_EQ(SoundEngine_SetEffectLevel(effect, 0.5f), 0);
    // Started afresh, so that both measurements are taken from the early part of the same 1 s
    // tone.
    SoundEngine_StartEffect(effect);
    LoopbackAudio::render(EngineRate / 50); // the gain settles
    const std::vector<float> half = LoopbackAudio::render(EngineRate / 5);
    // Makes sure there was sound before dividing by its loudness.
    ASSERT_GT(LoopbackAudio::rms(full, 0), 0.1);
    EXPECT_NEAR(LoopbackAudio::rms(half, 0) / LoopbackAudio::rms(full, 0), 0.5, 0.03);

    // The common volume must silence an effect that is already running. Only 0.34 s of the 1 s
    // tone have passed by the end, so the silence is not the tone's own end.
    SoundEngine_SetEffectsVolume(0.0f);
    LoopbackAudio::render(EngineRate / 50);
    EXPECT_LT(LoopbackAudio::rms(LoopbackAudio::render(EngineRate / 10), 0), 0.001);
}

TEST_F(SoundEngineTest, AOneShotEndsAndALoopSoundsUntilStopped)
{
    unsigned int once = 0, loop = 0;
    ASSERT_EQ(SoundEngine_LoadEffect(tone("once.wav", 0.1).c_str(), &once), 0);
    ASSERT_EQ(
        SoundEngine_LoadLoopingEffect(tone("loop.wav", 0.1, 500).c_str(), nullptr, nullptr, &loop),
        0);
    SoundEngine_StartEffect(once);
    SoundEngine_StartEffect(loop);
    SoundEngine_StartEffect(loop); // a second start restarts it
    // One second is ten times the length of either file: the one-shot is over, and the loop sounds
    // because it repeats.
    const std::vector<float> second = play(1.0);
    EXPECT_FALSE(SoundEngine_IsEffectPlaying(once));
    EXPECT_EQ(SoundEngine_GetEffectState(once), AL_STOPPED);
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(loop));
    // The last half second lies well past the one-shot's 0.1 s, so its 1000 Hz cannot blur the
    // measurement.
    EXPECT_NEAR(LoopbackAudio::frequency(tail(second, 0.5), 0), 500, 10);
    EXPECT_EQ(SoundEngine_StopEffect(loop, true), 0);
    EXPECT_EQ(SoundEngine_GetEffectState(loop), AL_STOPPED);
    // Skips the first 0.1 s after the stop, where the output may still be fading.
    EXPECT_LT(LoopbackAudio::rms(tail(play(0.2), 0.1), 0), 0.001);
}

TEST_F(SoundEngineTest, OnlyLittleEndianPcmOfOneOrTwoChannelsAndAtMost16BitsPlays)
{
    const std::vector<float> samples = WaveBuilder::tone(440, EngineRate, 1, 0.05, 0.5);
    const std::vector<float> stereo = WaveBuilder::tone(440, EngineRate, 2, 0.05, 0.5);
    const std::vector<float> three = WaveBuilder::tone(440, EngineRate, 3, 0.05, 0.5);
    // Status 4 stands for wave data that is readable but of a kind not played; bytes that are no
    // sound file at all give OpenError instead.
    struct Case
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
        int Status;
    } cases[] = {
        {"16 bits", WaveBuilder(EngineRate, 1, 16).build(samples), 0},
        {"8 bits", WaveBuilder(EngineRate, 1, 8).build(samples), 0},
        {"stereo", WaveBuilder(EngineRate, 2, 16).build(stereo), 0},
        {"16 bits big-endian", WaveBuilder(EngineRate, 1, 16).bigEndian().build(samples), 4},
        {"24 bits", WaveBuilder(EngineRate, 1, 24).build(samples), 4},
        {"float", WaveBuilder(EngineRate, 1, 32).formatTag(3).build(samples), 4},
        {"3 channels", WaveBuilder(EngineRate, 3, 16).build(three), 4},
        {"not audio", std::vector<uint8_t>(100, 'x'), SoundFile::OpenError},
    };
    for (const Case& c : cases) {
        const std::string path = Dir + "/case.wav";
        writeFile(path, c.Bytes);
        unsigned int effect = 0;
        EXPECT_EQ(SoundEngine_LoadEffect(path.c_str(), &effect), c.Status) << c.Name;
        // The id is filled in when the load succeeds and stays 0 otherwise.
        EXPECT_EQ(effect != 0, c.Status == 0) << c.Name;
        SSoundData data;
        // The same bytes go through the decoder from memory, which must answer exactly as the load
        // from a file does.
        EXPECT_EQ(SoundFile::decodeMemory(c.Bytes.data(), c.Bytes.size(), data), c.Status)
            << c.Name;
    }
    unsigned int effect = 0;
    EXPECT_EQ(SoundEngine_LoadEffect((Dir + "/missing.wav").c_str(), &effect),
              SoundFile::OpenError);
    // An empty path is told apart from a missing file by a status of its own.
    EXPECT_EQ(SoundEngine_LoadEffect("", &effect), 3);
    EXPECT_TRUE(logged("Error loading looping file info"));
}

TEST_F(SoundEngineTest, UnknownIdsAndAMissingEngineAnswerTheirCodes)
{
    EXPECT_EQ(SoundEngine_StartEffect(12345), 2);
    EXPECT_EQ(SoundEngine_UnloadEffect(12345), 0);
    EXPECT_EQ(SoundEngine_SetEffectLevel(12345, 1), 2);
    EXPECT_EQ(SoundEngine_GetEffectState(12345), 0);
    // An id the engine does not know is reported as playing, so this answer is no proof that the
    // effect exists. The state call answers 0 for it.
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(12345));
    SoundEngine_Teardown();
    // Without an engine the answer is 1, ahead of any look at the id.
    EXPECT_EQ(SoundEngine_StartEffect(1), 1);
    EXPECT_EQ(SoundEngine_StartBackgroundMusic(true), 1);
    EXPECT_FALSE(SoundEngine_IsBackgroundMusicPlaying());
    // A load brings a plain engine back.
    unsigned int effect = 0;
    EXPECT_EQ(SoundEngine_LoadEffect(tone("again.wav", 0.1).c_str(), &effect), 0);
    EXPECT_TRUE(SoundEngine_IsInitialized());
}

TEST_F(SoundEngineTest, MusicLoopsOrEndsAtItsLastBuffer)
{
    // The line looked for at the end is written at the debug level.
    setGameLogLevel(GameLogLevel::Debug);
    struct Case
    {
        double Seconds; // 0.2 s is held in one buffer, 2 s is streamed
        bool Loop;
        bool PlayingAfter3s;
    } cases[] = {{0.2, false, false}, {0.2, true, true}, {2.0, false, false}, {2.0, true, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(SoundEngine_LoadBackgroundMusicTrack(tone("music.wav", c.Seconds, 300).c_str(),
                                                       false, false),
                  0);
        ASSERT_EQ(SoundEngine_StartBackgroundMusic(c.Loop), 0);
        EXPECT_TRUE(SoundEngine_IsBackgroundMusicPlaying());
        // Three seconds outlast even the streamed 2 s track, so music still heard at the end must
        // have looped.
        const std::vector<float> heard = play(3.0);
        EXPECT_EQ(SoundEngine_IsBackgroundMusicPlaying(), c.PlayingAfter3s)
            << c.Seconds << (c.Loop ? " looping" : "");
        // Measures the last tenth alone, since the loudness of the whole stretch would include the
        // part before the music ended.
        const double last = LoopbackAudio::rms(tail(heard, 0.1), 0);
        if (c.PlayingAfter3s) {
            EXPECT_GT(last, 0.1);
            EXPECT_NEAR(LoopbackAudio::frequency(tail(heard, 1.0), 0), 300, 6);
        } else {
            EXPECT_LT(last, 0.001);
        }
        // Drops the track so that the next round starts without one.
        SoundEngine_UnloadBackgroundMusicTrack();
    }
    EXPECT_TRUE(logged("play music: " + Dir + "/music.wav"));
}

TEST_F(SoundEngineTest, MusicStopsAtOnceOrAtTheEndOfItsData)
{
    ASSERT_EQ(
        SoundEngine_LoadBackgroundMusicTrack(tone("music.wav", 1.0, 300).c_str(), false, false), 0);
    SoundEngine_SetBackgroundMusicVolume(0.5f);
    SoundEngine_StartBackgroundMusic(true);
    play(0.5);
    // True lets the data run out first. 0.8 s into the 1 s track it still plays; at 1.3 s it has
    // ended, though it was started as a loop.
    EXPECT_EQ(SoundEngine_StopBackgroundMusic(true), 0);
    play(0.3);
    EXPECT_TRUE(SoundEngine_IsBackgroundMusicPlaying());
    play(0.5);
    EXPECT_FALSE(SoundEngine_IsBackgroundMusicPlaying());

    SoundEngine_LoadBackgroundMusicTrack(tone("music.wav", 1.0, 300).c_str(), false, false);
    SoundEngine_StartBackgroundMusic(true);
    play(0.2);
    // False cuts the music off at once, 0.2 s into the track.
    EXPECT_EQ(SoundEngine_StopBackgroundMusic(false), 0);
    EXPECT_FALSE(SoundEngine_IsBackgroundMusicPlaying());
    EXPECT_LT(LoopbackAudio::rms(tail(play(0.1), 0.05), 0), 0.001);
}

TEST_F(SoundEngineTest, QueuedTracksPlayInTurnAndAnotherFormatGetsANewQueue)
{
    ASSERT_EQ(
        SoundEngine_LoadBackgroundMusicTrack(tone("first.wav", 0.8, 300).c_str(), false, false), 0);
    const std::string second = Dir + "/second.wav";
    // Differs from the first track in both rate and channels. OpenAL does not allow buffers of
    // different formats in one source's queue, so the engine cannot simply append it.
    writeFile(second, WaveBuilder(22050, 2, 16).build(WaveBuilder::tone(600, 22050, 2, 0.8, 0.5)));
    // True adds the track behind the one already loaded; false would replace it.
    ASSERT_EQ(SoundEngine_LoadBackgroundMusicTrack(second.c_str(), true, false), 0);
    SoundEngine_StartBackgroundMusic(false);
    EXPECT_NEAR(LoopbackAudio::frequency(play(0.5), 0), 300, 10);
    // Passes the change of tracks at 0.8 s without measuring it.
    play(0.5);
    EXPECT_TRUE(SoundEngine_IsBackgroundMusicPlaying());
    // Hears 1.1 s to 1.4 s, well inside the second track, which runs from 0.8 s to 1.6 s.
    EXPECT_NEAR(LoopbackAudio::frequency(tail(play(0.4), 0.3), 0), 600, 15);
    play(1.0);
    EXPECT_FALSE(SoundEngine_IsBackgroundMusicPlaying());
}

TEST_F(SoundEngineTest, NoDeviceIsStatusFive)
{
    SoundEngine_SetDeviceOpener([]() -> ALCdevice_struct* { return nullptr; }, nullptr);
    EXPECT_EQ(SoundEngine_Initialize(44100), 5);
    // The engine made in the set-up does not survive the failed attempt.
    EXPECT_FALSE(SoundEngine_IsInitialized());
    EXPECT_TRUE(logged("Error opening output device"));
}

namespace
{

// OpenAL Soft's log level as the library would read it at the device's
// opening; the opener also writes to standard error as a sanitizer's report
// would.
std::string s_levelSeen;
// Opens nothing, so the caller takes its failure path after the level is noted. The marker on
// standard error shows whether output is still let through while a device is being opened.
ALCdevice_struct* noteLevelAndFail()
{
    const char* value = std::getenv("ALSOFT_LOGLEVEL");
    // A missing variable is noted as its own text, which keeps it apart from one set to nothing.
    s_levelSeen = value ? value : "(unset)";
    std::fputs("==1==ERROR: AddressSanitizer\n", stderr);
    return nullptr;
}

//! ALSOFT_LOGLEVEL set to the value (unset when empty) for the case, put
//! back as it was after.
class LogLevelSet
{
public:
    explicit LogLevelSet(const char* value)
    {
        const char* saved = std::getenv("ALSOFT_LOGLEVEL");
        Had = saved != nullptr;
        // Copied before the environment is changed, because the pointer from getenv may not hold
        // after that. Had keeps an unset variable apart from an empty one.
        Before = saved ? saved : "";
        if (*value)
            setenv("ALSOFT_LOGLEVEL", value, 1);
        else
            unsetenv("ALSOFT_LOGLEVEL");
    }
    // Restoring in the destructor also covers a case that a fatal assertion ends early.
    ~LogLevelSet()
    {
        if (Had)
            setenv("ALSOFT_LOGLEVEL", Before.c_str(), 1);
        else
            unsetenv("ALSOFT_LOGLEVEL");
    }

private:
    bool Had = false;
    std::string Before;
};

} // namespace

// The environment is written once, before the program's threads start; a
// probe, made again after each pause while other threads run, only reads it.
TEST_F(SoundEngineTest, AProbeLeavesTheEnvironmentKeepsStandardErrorAndSaysWhyItFailed)
{
    SoundEngine_SetDeviceOpener(noteLevelAndFail, nullptr);
    // Has to be a named object: it keeps the variable unset until the case ends.
    LogLevelSet unset("");
    Log.clear();
    const char* why = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SoundEngine_Probe(44100, &why), 5);
    // Written after the probe, to show that standard error still works once it has returned.
    std::fputs("after\n", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "==1==ERROR: AddressSanitizer\nafter\n");
    EXPECT_EQ(s_levelSeen, "(unset)");
    // Checked on both sides: the opener saw no level during the probe, and none was left behind by
    // it.
    EXPECT_EQ(std::getenv("ALSOFT_LOGLEVEL"), nullptr);
    EXPECT_STREQ(why, "Error opening output device");
    // The probe hands its reason back through the pointer and logs nothing itself; reporting is
    // left to the caller.
    EXPECT_TRUE(Log.empty());
    EXPECT_FALSE(SoundEngine_IsInitialized());
}

TEST_F(SoundEngineTest, QuietingTheLibrariesTurnsTheirLogOffUnlessTheUserChoseALevel)
{
    SoundEngine_SetDeviceOpener(noteLevelAndFail, nullptr);
    for (const char* chosen : {"", "3"}) {
        // Made anew in each round, so its destructor puts the variable back before the next value
        // is tried.
        LogLevelSet level(chosen);
        // Must come before the probe, as the level is read when the device is opened.
        SoundEngine_QuietAudioLibraries();
        testing::internal::CaptureStderr();
        EXPECT_EQ(SoundEngine_Probe(44100, nullptr), 5);
        testing::internal::GetCapturedStderr();
        // Unset becomes "0", while a level already chosen, "3", is kept.
        EXPECT_EQ(s_levelSeen, *chosen ? chosen : "0") << chosen;
    }
}

TEST_F(SoundEngineTest, OtherAudioCountsAsHeardForThirtyCalls)
{
    AudioSession::setOtherAudioPlaying(true);
    EXPECT_TRUE(SoundEngine_IsOtherAudioPlaying());
    AudioSession::setOtherAudioPlaying(false);
    // After the other audio has stopped, 29 more calls still say yes and the 30th says no; the
    // count goes by calls and not by time.
    for (int call = 1; call < 30; ++call)
        EXPECT_TRUE(SoundEngine_IsOtherAudioPlaying()) << call;
    EXPECT_FALSE(SoundEngine_IsOtherAudioPlaying());
    AudioSession::setFailure(-50);
    // A failing session makes the query answer -1, while the initialisation below passes the
    // session's own code on.
    EXPECT_EQ(SoundEngine_IsOtherAudioPlaying_3(), -1);
    EXPECT_EQ(SoundEngine_InitAudioSession(nullptr, nullptr), -50);
    EXPECT_TRUE(logged("Error setting audio session category! -50"));
}
