/*
 * Checks the game's sound player by listening to it: sounds are written as tones to the paths of
 * the sound table, the player runs against a loopback output, and the loudness of the rendered
 * samples tells whether something is heard. Two clocks are at work. Frames move the player's
 * updates and the mix on, while the engine's real time stands still until a case adds to it.
 * Further cases put a fake music library or a failing output device in the way. A sound's file has
 * to be written before the player is asked for it.
 */
#include "game/sound/MP3SoundPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/os.h"
#include "game/core/Application.h"
#include "game/music/MPFunctions.h"
#include "game/music/cMediaPlayer.h"
#include "game/sound/AudioSession.h"
#include "game/sound/SND.h"
#include "game/sound/SoundEngine.h"
#include "tests/support/FakeMusicLibrary.h"
#include "tests/support/GameTest.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/WaveBuilder.h"

using test::LoopbackAudio;
using test::WaveBuilder;

namespace
{

const int Rate = LoopbackAudio::Rate;
// The time in milliseconds that the engine's timer reads through clock(). Running frames does not
// change it.
viz::u32 Now = 0;

viz::u32 clock()
{
    return Now;
}

class MP3SoundPlayerTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (!LoopbackAudio::available())
            GTEST_SKIP() << "OpenAL offers no loopback device";
        Now = 100000;
        viz::os::Timer::setRealTimeSource(clock);
        // The loopback output has to stand before Init, which opens the sound output.
        Loopback.reset(new LoopbackAudio);
        Player = new MP3SoundPlayer;
        // The player is handed to the application; the fixture's own pointer is for use and does
        // not delete it.
        Application::GetInstance()->m_SoundPlayer = Player;
        Player->Init();
        Player->SetSoundEffectVolume(100);
        Player->SetMusicVolume(100);
    }
    void TearDown() override
    {
        // The application, and the player with it, is reset while the loopback output still
        // exists, in the reverse order of the set-up.
        Application::GetInstance()->reset();
        Loopback.reset();
        GameTest::TearDown();
    }

    //! Writes the sound of the name: a tone of its own frequency.
    void sound(const char* name, double seconds, double frequency)
    {
        const int id = SND::getSoundId(name);
        // A fatal failure here ends this helper alone; the case that called it goes on.
        ASSERT_GE(id, 0) << name;
        writeFile(
            AppDir + SND::getSoundString(id),
            WaveBuilder(Rate, 1, 16).build(WaveBuilder::tone(frequency, Rate, 1, seconds, 0.4)));
    }

    //! Runs frames of 1/60 s: the player's update, then the mix.
    double frames(int count)
    {
        std::vector<float> out;
        for (int i = 0; i < count; ++i) {
            // The update comes before the mix, so what it starts or stops is already heard in the
            // same frame.
            Player->Update(16);
            const std::vector<float> part = LoopbackAudio::render(Rate / 60);
            out.insert(out.end(), part.begin(), part.end());
        }
        // One loudness for all the frames run, taken from the first channel. Cases that want the
        // time to pass and nothing more drop it.
        return LoopbackAudio::rms(out, 0);
    }

    void useFakeLibrary()
    {
        // The fake must be set before the media player is made, for the cases then drive the
        // playback through its LastPlayer.
        MP_SetLibrary(&Library);
        cMediaPlayer::Initialize();
        Application::GetInstance()->m_MediaPlayer = new cMediaPlayer(2, 3);
    }

    std::unique_ptr<LoopbackAudio> Loopback;
    MP3SoundPlayer* Player = nullptr;
    test::FakeMusicLibrary Library;
};

// Ids are rows of the sound table, so they must stay paired with the names given to sound(): 22
// with SFX_EGG_BREAK, 91 with VFX_GREAT and 97 with M_TITLE.
const int EggBreak = 22;
const int VfxGreat = 91;
const int Title = 97;

} // namespace

TEST_F(MP3SoundPlayerTest, AOneShotPlayedAgainStartsOver)
{
    sound("SFX_EGG_BREAK", 0.3, 800);
    Player->Play(EggBreak, 0, 1.0f, 0);
    EXPECT_GT(frames(12), 0.05);
    // With false as second argument a sounding one-shot is not reported; true asks for it as well.
    // Loops and music are reported with false.
    EXPECT_FALSE(Player->IsPlaying(EggBreak, false));
    EXPECT_TRUE(Player->IsPlaying(EggBreak, true));
    Player->Play(EggBreak, 0, 1.0f, 0);
    frames(12);
    // Without the restart it would have ended after 0.3 s.
    EXPECT_TRUE(Player->IsPlaying(EggBreak, true));
    // The restart came at 0.2 s. Another 24 frames make 0.4 s since then, past the 0.3 s of the
    // sound.
    frames(12);
    EXPECT_FALSE(Player->IsPlaying(EggBreak, true));
}

TEST_F(MP3SoundPlayerTest, AFeedbackVoiceStartsAtMostOnceIn4000Ms)
{
    sound("VFX_GREAT", 0.2, 700);
    Player->Play(VfxGreat, 0, 1.0f, 0);
    EXPECT_GT(frames(6), 0.05);
    // 18 frames are 0.3 s, so the 0.2 s voice has ended by itself and later silence is not a stop.
    frames(12);
    EXPECT_LT(frames(3), 0.001);
    Now += 1000;
    // Nothing is heard any more, yet the voice counts as playing until its 4000 ms are over. That
    // answer is also what holds the next Play back.
    EXPECT_TRUE(Player->IsPlaying(VfxGreat, false));
    Player->Play(VfxGreat, 0, 1.0f, 0);
    EXPECT_LT(frames(6), 0.001);
    // 1000 + 3500 = 4500 ms since the start, so the voice may sound again.
    Now += 3500;
    EXPECT_FALSE(Player->IsPlaying(VfxGreat, false));
    Player->Play(VfxGreat, 0, 1.0f, 0);
    EXPECT_GT(frames(6), 0.05);
}

TEST_F(MP3SoundPlayerTest, NoEffectPlaysAtEffectVolumeZero)
{
    sound("SFX_EGG_BREAK", 0.3, 800);
    Player->SetSoundEffectVolume(0);
    Player->Play(EggBreak, 0, 1.0f, 0);
    EXPECT_LT(frames(6), 0.001);
    // At volume zero the effect is not started at all, as opposed to running unheard.
    EXPECT_FALSE(Player->IsPlaying(EggBreak, true));
}

TEST_F(MP3SoundPlayerTest, AFifthLoopPlaysButIsNotResumedAfterAPause)
{
    // Listed in the order of the table, so that the index in this array is also the sound's id, 0
    // to 4.
    const char* loops[] = {"SFX_ALCOHOL_SIZZLE_LOOP", "SFX_AMB_SUMMER_GARDEN_LOOP",
                           "SFX_BUTTER_MELTING_LOOP", "SFX_BUTTER_SIZZLE_LOOP",
                           "SFX_CHARCOAL_GRILL_LOOP"};
    for (int id = 0; id < 5; ++id) {
        sound(loops[id], 0.1, 300 + 100 * id);
        Player->Play(id, -1, 1.0f, 0);
    }
    frames(3);
    for (int id = 0; id < 5; ++id)
        EXPECT_TRUE(Player->IsPlaying(id, false)) << id;
    Player->PauseAll();
    EXPECT_LT(frames(3), 0.001);
    Player->UnpauseAll();
    // Resuming waits for updates: after 30 of them the first loop is still off, and the 31st
    // brings back four.
    frames(30);
    EXPECT_FALSE(Player->IsPlaying(0, false));
    frames(1);
    for (int id = 0; id < 4; ++id)
        EXPECT_TRUE(Player->IsPlaying(id, false)) << id;
    // The fifth loop was playing before the pause, but four are as many as come back.
    EXPECT_FALSE(Player->IsPlaying(4, false));
    EXPECT_GT(frames(3), 0.05);
}

TEST_F(MP3SoundPlayerTest, MusicPlayedWhilePausedStartsOnThe31stUpdate)
{
    sound("M_TITLE", 1.0, 250);
    Player->PauseAll();
    // Played during a pause, the music is remembered and not started.
    Player->Play(Title, -1, 1.0f, 0);
    EXPECT_FALSE(Player->IsPlaying(Title, false));
    Player->UnpauseAll();
    for (int update = 1; update <= 30; ++update) {
        // Updates without a mix: the wait is counted by the player's own updates, not by the sound
        // rendered.
        Player->Update(16);
        ASSERT_FALSE(Player->IsPlaying(Title, false)) << update;
    }
    Player->Update(16);
    EXPECT_TRUE(Player->IsPlaying(Title, false));
    EXPECT_GT(frames(6), 0.05);
}

TEST_F(MP3SoundPlayerTest, AnInterruptionPausesAndItsEndResumes)
{
    sound("SFX_OVEN_HUM_LOOP_LOW", 0.1, 400);
    Player->Play(6, -1, 1.0f, 0);
    EXPECT_GT(frames(3), 0.05);
    AudioSession::interrupt(AudioSession::BeginInterruption);
    EXPECT_TRUE(g_bIsInterrupt);
    EXPECT_FALSE(AudioSession::isActive());
    EXPECT_LT(frames(3), 0.001);
    AudioSession::interrupt(AudioSession::EndInterruption);
    EXPECT_TRUE(AudioSession::isActive());
    // The session is active again at once, but the player still waits out its 30 updates, and the
    // interruption flag stays up until the loops are back.
    frames(30);
    EXPECT_TRUE(g_bIsInterrupt);
    EXPECT_GT(frames(4), 0.05);
    EXPECT_FALSE(g_bIsInterrupt);
    EXPECT_FALSE(logged("[Interrupt]")) << "developers' lines";
}

TEST_F(MP3SoundPlayerTest, TheInGameMenuStopsAndRestoresMusicAndLoops)
{
    sound("M_TITLE", 1.0, 250);
    sound("SFX_MEAT_BURN_LOOP", 0.1, 500);
    Player->Play(Title, -1, 1.0f, 0);
    Player->Play(5, -1, 1.0f, 0);
    frames(2);
    Player->EnterIGM();
    EXPECT_FALSE(Player->IsPlaying(Title, false));
    EXPECT_FALSE(Player->IsPlaying(5, false));
    EXPECT_LT(frames(3), 0.001);
    // No frame is run before the checks: leaving the menu restores the sounds at once, without the
    // wait that follows a pause.
    Player->LeaveIGM();
    EXPECT_TRUE(Player->IsPlaying(Title, false));
    EXPECT_TRUE(Player->IsPlaying(5, false));
}

TEST_F(MP3SoundPlayerTest, TheMusicLibraryTakesOverTheMusic)
{
    sound("M_TITLE", 1.0, 250);
    useFakeLibrary();
    // The library is playing before the title is asked for. The request is kept, which is why the
    // title starts once the library stops.
    Library.LastPlayer->changeState(IMusicPlayer::Playing);
    Player->Play(Title, -1, 1.0f, 0);
    EXPECT_FALSE(Player->IsPlaying(Title, false));
    // The library stops: the game's music comes back.
    Library.LastPlayer->changeState(IMusicPlayer::Stopped);
    EXPECT_TRUE(Player->IsPlaying(Title, false));
    Library.LastPlayer->changeState(IMusicPlayer::Playing);
    EXPECT_FALSE(Player->IsPlaying(Title, false));

    Player->SetMusicVolume(0);
    // A paused library would free the music, but at volume zero the game has none to bring back.
    Library.LastPlayer->changeState(IMusicPlayer::Paused);
    EXPECT_FALSE(Player->IsPlaying(Title, false));
    Library.LastPlayer->changeState(IMusicPlayer::Playing);
    // Raising the volume from zero takes the music back from the library by telling it to stop.
    Player->SetMusicVolume(50);
    EXPECT_EQ(Library.LastPlayer->Calls.back(), "stop");
    // The platform tells of the stop on its run loop, after the volume is set.
    Library.LastPlayer->changeState(IMusicPlayer::Stopped);
    EXPECT_TRUE(Player->IsPlaying(Title, false));
}

TEST_F(MP3SoundPlayerTest, WithoutAnOutputDeviceThePlayerStaysSilent)
{
    // Static because an opener without captures cannot reach a local. It is set to 0 by hand,
    // since a static keeps its count when the case is repeated in one run.
    static int opened;
    opened = 0;
    Application::GetInstance()->reset();
    // With the engine gone, Init has to open a device and so meets the failing opener below.
    SoundEngine_Teardown();
    SoundEngine_SetDeviceOpener(
        []() -> ALCdevice_struct* {
            ++opened;
            return nullptr;
        },
        nullptr);
    // From here the case works with this player; the fixture's went with the application's reset.
    MP3SoundPlayer* silent = new MP3SoundPlayer;
    Application::GetInstance()->m_SoundPlayer = silent;
    Log.clear();
    silent->Init();
    EXPECT_EQ(opened, 1) << "one probe";
    EXPECT_TRUE(silent->isSilent());
    silent->SetSoundEffectVolume(100);
    // The file exists, so the silence that follows comes from the missing device and not from a
    // missing sound.
    sound("SFX_EGG_BREAK", 0.3, 800);
    silent->Play(EggBreak, 0, 1.0f, 0);
    silent->Play(Title, -1, 1.0f, 0);
    silent->LoadSFX(EggBreak); // a game's preload
    EXPECT_FALSE(silent->IsPlaying(EggBreak, true));
    // Playing and preloading did not try the device again.
    EXPECT_EQ(opened, 1);
    // Each resume probes again; the line is said once a run.
    for (int i = 0; i < 2; ++i) {
        silent->PauseAll();
        silent->RealUnpauseALL();
    }
    // One probe by Init and one for each of the two resumes.
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(Log, std::vector<std::string>{
                       "no sound output: playing silently (Error opening output device)\n"});
}

TEST_F(MP3SoundPlayerTest, IdsOutsideTheTableAreIgnored)
{
    // The table ends at 111, so 112 is the first id past it, and -1 is what a failed name lookup
    // gives.
    for (int id : {-1, 112, 200, 100000}) {
        EXPECT_EQ(Player->Play(id, -1, 1.0f, 0), 0);
        EXPECT_FALSE(Player->IsPlaying(id, true));
        Player->Stop(id);
        Player->LoadSFX(id);
    }
    EXPECT_LT(frames(2), 0.001);
}

TEST_F(MP3SoundPlayerTest, RarelyUsedEffectsAreReleased)
{
    sound("SFX_EGG_BREAK", 0.3, 800);
    Player->LoadSFX(EggBreak);
    Player->Play(EggBreak, 0, 1.0f, 0);
    // The effect is still sounding here, and the release cuts it off.
    Player->ReleaseSFXNotOfterUsed();
    EXPECT_FALSE(Player->IsPlaying(EggBreak, true));
    EXPECT_LT(frames(2), 0.001);
}
