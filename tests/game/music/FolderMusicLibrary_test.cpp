/*
 * Runs a music library over a folder of generated tones, first on its own and then through the
 * player it feeds. The fixture writes artist/album/title paths and one playlist, and the first
 * test reads them back as items. The second plays an album through a loopback OpenAL device, where
 * the pitch of the rendered sound shows which song is on, and checks that the game's own title
 * sound gives way and then returns.
 */
#include "game/music/FolderMusicLibrary.h"

#include <gtest/gtest.h>

#include "game/core/Application.h"
#include "game/music/MPFunctions.h"
#include "game/music/cMediaPlayer.h"
#include "game/sound/MP3SoundPlayer.h"
#include "game/sound/SoundEngine.h"
#include "tests/support/GameTest.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/WaveBuilder.h"

using test::LoopbackAudio;
using test::WaveBuilder;

namespace
{

class FolderMusicLibraryTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Music = Dir + "/music/";
        // Each song has its own pitch, so a measured frequency names it, and all last 0.3 seconds,
        // which the frame counts of the playing test rely on.
        song("Ann/Red/One.wav", 400, 0.3);
        song("Ann/Red/Three.wav", 800, 0.3);
        song("Bob/Blue/Two.wav", 600, 0.3);
        writeFile(Music + "notes.txt", "not a song");
        // A comment line and a missing file surround two songs listed against folder order, so two
        // entries must come out, with Two first.
        writeFile(Music + "Kitchen.m3u", "# mix\nBob/Blue/Two.wav\nAnn/Red/One.wav\nmissing.wav\n");
    }

    void song(const std::string& path, double frequency, double seconds)
    {
        writeFile(Music + path,
                  WaveBuilder(LoopbackAudio::Rate, 1, 16)
                      .build(WaveBuilder::tone(frequency, LoopbackAudio::Rate, 1, seconds, 0.4)));
    }

    std::string Music;
};

} // namespace

TEST_F(FolderMusicLibraryTest, SongsAndPlaylistsComeFromTheFolder)
{
    FolderMusicLibrary library(Music);
    const std::vector<SMediaItem> songs = library.songs();
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(songs[0].Title, L"One");
    EXPECT_EQ(songs[0].Artist, L"Ann");
    EXPECT_EQ(songs[0].AlbumTitle, L"Red");
    EXPECT_EQ(songs[2].Artist, L"Bob");
    const std::vector<SMediaCollection> lists = library.playlists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].Name, L"Kitchen");
    ASSERT_EQ(lists[0].Items.size(), 2u);
    EXPECT_EQ(lists[0].Items[0].Title, L"Two");
    EXPECT_TRUE(FolderMusicLibrary(Dir + "/absent").songs().empty());
}

TEST_F(FolderMusicLibraryTest, AQueuedAlbumPlaysThroughAndGivesTheMusicBack)
{
    if (!LoopbackAudio::available())
        GTEST_SKIP() << "OpenAL offers no loopback device";
    LoopbackAudio loopback;
    FolderMusicLibrary library(Music);
    MP_SetLibrary(&library);
    MP3SoundPlayer* sound = new MP3SoundPlayer;
    Application::GetInstance()->m_SoundPlayer = sound;
    sound->Init();
    sound->SetMusicVolume(100);
    writeFile(AppDir + "data2/sounds/m_title.snd",
              WaveBuilder(LoopbackAudio::Rate, 1, 16)
                  .build(WaveBuilder::tone(250, LoopbackAudio::Rate, 1, 0.5, 0.4)));
    sound->Play(97, -1, 1.0f, 0);
    cMediaPlayer::Initialize();
    cMediaPlayer* player = new cMediaPlayer(2, 1);
    Application::GetInstance()->m_MediaPlayer = player;

    EXPECT_EQ(player->GetNumberOfGroups(), 2);
    // Group 0 is the album Red with One and Three. setSubList narrows the query to it, so the same
    // count now means songs, not albums.
    player->selectedGroup = 0;
    player->setSubList(0);
    ASSERT_EQ(player->GetNumberOfGroups(), 2);
    player->SetPlaylistWithCurrentCollection();
    player->SetNowPlayingItem(0);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(sound->IsPlaying(97, false));

    auto listen = [&](int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            sound->Update(16);
            const std::vector<float> part = LoopbackAudio::render(LoopbackAudio::Rate / 60);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
    // Each frame renders a sixtieth of a second: 12 frames end at 0.2 s, inside One. The next 9
    // reach 0.35 s, when Three is on; 9 more end at 0.5 s, and the last 30 run past its end at 0.6
    // s.
    EXPECT_NEAR(LoopbackAudio::frequency(listen(12), 0), 400, 15);
    listen(9);
    wchar_t name[256];
    EXPECT_GT(player->GetCurrentPlayingName(name), 0);
    EXPECT_EQ(std::wstring(name), L"Ann - Three");
    EXPECT_NEAR(LoopbackAudio::frequency(listen(9), 0), 800, 20);
    listen(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(sound->IsPlaying(97, false));
    // The players' sources go before the loopback device does.
    Application::GetInstance()->reset();
    // The library is a local object, so its registration is withdrawn before it goes.
    MP_SetLibrary(nullptr);
}
