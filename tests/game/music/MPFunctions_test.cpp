/*
 * Checks the handle-based music calls, and the player class that sits on them, against an
 * in-memory library of three songs. A handle stands for a player or a query. A query is asked for
 * its size before its entries are read, and opening a group narrows it to that group's songs. A
 * bad handle or a name index past the end answers -2. The fake library remembers the last player
 * made, so the tests can see which calls reached it.
 */
#include "game/music/MPFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/music/cMediaPlayer.h"
#include "tests/support/FakeMusicLibrary.h"
#include "tests/support/GameTest.h"

namespace
{

SMediaItem song(const wchar_t* artist, const wchar_t* album, const wchar_t* title)
{
    SMediaItem item;
    item.Artist = artist;
    item.AlbumTitle = album;
    item.Title = title;
    return item;
}

class MPFunctionsTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Two songs share Ann and Red, so grouping by artist or by album makes two groups out of
        // three songs.
        Library.Songs = {song(L"Ann", L"Red", L"One"), song(L"Bob", L"Blue", L"Two"),
                         song(L"Ann", L"Red", L"Three")};
        SMediaCollection mix;
        mix.Name = L"Kitchen mix";
        mix.Items = {Library.Songs[2], Library.Songs[1]};
        Library.Playlists = {mix};
        MP_SetLibrary(&Library);
        MP_Initialize();
    }

    // Puts a question mark in the buffer before the read, so a call that writes nothing can be
    // told from one that writes a name.
    std::wstring text(int (*get)(int, int, wchar_t*), int handle, int index, int* length = nullptr)
    {
        wchar_t buffer[256];
        buffer[0] = L'?';
        buffer[1] = 0;
        const int got = get(handle, index, buffer);
        if (length)
            *length = got;
        return buffer;
    }

    test::FakeMusicLibrary Library;
};

} // namespace

TEST_F(MPFunctionsTest, HandlesAreTakenCyclicallyAndEndAt31)
{
    const int player = MP_CreateMusicPlayerController(2);
    EXPECT_EQ(player, 1);
    EXPECT_EQ(Library.LastKind, 2);
    EXPECT_EQ(Library.LastPlayer->RepeatMode, 1);
    EXPECT_EQ(Library.LastPlayer->ShuffleMode, 1);
    // The player holds slot 1, so thirty queries fill 2 to 31. The next finds no room and answers
    // -1, while an unknown kind answers -2.
    for (int h = 2; h <= 31; ++h)
        ASSERT_EQ(MP_createQuery(3), h);
    EXPECT_EQ(MP_createQuery(3), -1);
    EXPECT_EQ(MP_ReleaseMediaObject(7), 0);
    // With every other slot taken, the search has to come round to the one just freed.
    EXPECT_EQ(MP_createQuery(1), 7);
    EXPECT_EQ(MP_ReleaseMediaObject(7), 0);
    EXPECT_EQ(MP_createQuery(10), -2);
    EXPECT_EQ(MP_createQuery(1), 7); // the failed kind left its slot empty
    EXPECT_EQ(MP_ReleaseMediaObject(0), -2);
    EXPECT_EQ(MP_ReleaseMediaObject(32), -2);
}

TEST_F(MPFunctionsTest, EveryHandleIsCheckedForItsKind)
{
    const int player = MP_CreateMusicPlayerController(1);
    const int query = MP_createQuery(3);
    EXPECT_EQ(MP_CreateMusicPlayerController(5), -2);
    // 0, -1 and 32 lie outside 1 to 31, 20 is a slot nothing was put in, and the last is a live
    // handle of the wrong kind.
    for (int bad : {0, -1, 32, 20, query}) {
        EXPECT_EQ(MP_Play(bad), -2) << bad;
        EXPECT_EQ(MP_Stop(bad), -2);
        EXPECT_EQ(MP_IsPlaying(bad), -2);
        EXPECT_EQ(MP_SetPlaylistWithCurrentCollection(bad), -2);
        EXPECT_EQ(MP_SetPlayingItem(bad, 0), -2);
        EXPECT_EQ(MP_SetQueueWithQuery(bad, query), -2);
    }
    EXPECT_EQ(MP_GetCollectionSize(player), -2);
    EXPECT_EQ(MP_SetQueueWithQuery(player, player), -2);
    EXPECT_EQ(MP_Skip(player, 4), -2);
    EXPECT_EQ(MP_Skip(player, 1), 0);
    EXPECT_EQ(Library.LastPlayer->Calls.back(), "next");
    EXPECT_EQ(MP_GetCollectionItemNoQuery(0, nullptr), -2);
}

TEST_F(MPFunctionsTest, ListsNameTheirEntriesByGrouping)
{
    const int songs = MP_createQuery(3);
    EXPECT_EQ(MP_GetCollectionItem(songs, 0, nullptr), -2);
    int length = 0;
    wchar_t buffer[256];
    EXPECT_EQ(MP_GetCollectionItem(songs, 0, buffer), -1); // no current list yet
    // Asking for the size makes the list current, so the read that failed above now succeeds.
    EXPECT_EQ(MP_GetCollectionSize(songs), 3);
    EXPECT_EQ(text(MP_GetCollectionItem, songs, 0, &length), L"1. Ann - One");
    // The length leaves out the terminator: 3 for the number, its dot and space, 3 for Ann, 3 for
    // the dash and its spaces, 3 for One.
    EXPECT_EQ(length, 12);
    EXPECT_EQ(text(MP_GetCollectionItem, songs, 3, &length), L"?");
    EXPECT_EQ(length, -2);

    struct Case
    {
        int Kind;
        int Count;
        std::wstring First;
    } cases[] = {{1, 2, L"Red"}, {2, 2, L"Ann"}, {4, 1, L"Kitchen mix"}};
    // Kind 1 groups by album, 2 by artist, and 4 lists the playlists. Red comes first although
    // Blue sorts before it, as the first song is on Red.
    for (const Case& c : cases) {
        const int query = MP_createQuery(c.Kind);
        EXPECT_EQ(MP_GetCollectionSize(query), c.Count);
        EXPECT_EQ(text(MP_GetCollectionItem, query, 0), c.First);
    }
    for (int kind : {8, 9}) {
        const int query = MP_createQuery(kind);
        MP_GetCollectionSize(query);
        EXPECT_EQ(text(MP_GetCollectionItem, query, 0, &length), L"?");
        EXPECT_EQ(length, -2);
    }
}

TEST_F(MPFunctionsTest, LongTitlesAreCutTo255Characters)
{
    // With its number and artist the name would have 407 characters. The call keeps 255 and a
    // terminator, 256 in all, and the mark at index 256 shows that it wrote no further.
    Library.Songs = {song(L"A", L"B", std::wstring(400, L't').c_str())};
    const int songs = MP_createQuery(3);
    MP_GetCollectionSize(songs);
    wchar_t buffer[300];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(MP_GetCollectionItem(songs, 0, buffer), 255);
    EXPECT_EQ(buffer[255], 0);
    EXPECT_EQ(buffer[256], L'#');
}

TEST_F(MPFunctionsTest, ThePlayingNameNeedsAPlayerThatIsNotStopped)
{
    cMediaPlayer::Initialize();
    cMediaPlayer player(2, 3);
    test::FakeMusicPlayer* fake = Library.LastPlayer;
    player.GetNumberOfGroups();
    player.Prepare();
    player.SetNowPlayingItem(1);
    wchar_t buffer[256] = L"unchanged";
    // An item is chosen but nothing has been played yet, so the answer is 0 and the buffer keeps
    // its text.
    EXPECT_EQ(player.GetCurrentPlayingName(buffer), 0);
    EXPECT_EQ(std::wstring(buffer), L"unchanged");
    player.Play();
    player.Pause();
    // A paused player still has a playing name. Unlike a list entry it carries no number in front,
    // hence 9 characters.
    EXPECT_EQ(player.GetCurrentPlayingName(buffer), 9);
    EXPECT_EQ(std::wstring(buffer), L"Bob - Two");
    EXPECT_EQ(fake->Queue.size(), 3u);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MPFunctionsTest, OpeningAGroupListsItsSongsAndQueuesThem)
{
    cMediaPlayer::Initialize();
    cMediaPlayer player(2, 3);
    test::FakeMusicPlayer* fake = Library.LastPlayer;
    player.SetMainQueryType(2);
    EXPECT_EQ(player.GetNumberOfGroups(), 2);
    // Group 0 is Ann, whose songs are One and Three. The index is stored before the query is
    // narrowed, and the count then covers songs, so index 2 is past the end.
    player.selectedGroup = 0;
    player.setSubList(0);
    EXPECT_EQ(player.GetNumberOfGroups(), 2);
    wchar_t buffer[256];
    EXPECT_EQ(player.GetGroupName(1, buffer), 14);
    EXPECT_EQ(std::wstring(buffer), L"2. Ann - Three");
    EXPECT_EQ(player.GetGroupName(2, buffer), -2);
    player.SetPlaylistWithCurrentCollection();
    player.SetNowPlayingItem(1);
    // 2 and -1 are outside the two songs. They never reach the player, which is why the calls
    // below hold a single item and Three stays chosen.
    player.SetNowPlayingItem(2);
    player.SetNowPlayingItem(-1);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(fake->Calls, (std::vector<std::string>{"stop", "queue", "item", "play"}));
    EXPECT_EQ(fake->NowPlaying.Title, L"Three");

    // A song list does not narrow.
    player.SetMainQueryType(3);
    player.GetNumberOfGroups();
    player.selectedGroup = 0;
    player.setSubList(0);
    EXPECT_EQ(player.GetNumberOfGroups(), 3);
}

TEST_F(MPFunctionsTest, OnVersionTwoSystemsThereIsNoLibrary)
{
    setSystemVersion("2.2");
    cMediaPlayer::Initialize();
    cMediaPlayer player(2, 3);
    EXPECT_EQ(Library.LastPlayer, nullptr);
    wchar_t buffer[256];
    // Without a library the count is -1 and both names have length 0. Play has no player behind it
    // and must simply return.
    EXPECT_EQ(player.GetNumberOfGroups(), -1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetGroupName(0, buffer), 0);
    EXPECT_EQ(player.GetCurrentPlayingName(buffer), 0);
    player.Play();
    setSystemVersion("3.0");
}

TEST_F(MPFunctionsTest, ReleasingThePlayerEndsItsNotifications)
{
    // The handlers are observed through the lines they log, so the log level is set before they
    // fire.
    setGameLogLevel(GameLogLevel::Debug);
    const int handle = MP_CreateMusicPlayerController(2);
    test::FakeMusicPlayer* fake = Library.LastPlayer;
    EXPECT_NE(fake->Notifier, nullptr);
    fake->setNowPlayingItem(Library.Songs[0]);
    EXPECT_TRUE(logged("========handle_NowPlayingItemChanged"));
    fake->changeState(IMusicPlayer::Playing);
    EXPECT_TRUE(logged("========handle_PlaybackStateChanged 1"));
    EXPECT_EQ(MP_ReleaseMediaObject(handle), 0);
    // The released slot is empty, so the old handle is refused like any other bad one.
    EXPECT_EQ(MP_Play(handle), -2);
}
