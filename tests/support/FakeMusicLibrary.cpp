/*
 * Plays the part of the device's music library without any sound. The player logs commands in
 * Calls and reports changes to its notifier at once, within the call that caused them. The library
 * builds numbered songs and hands out players, keeping a plain pointer to the newest so that a
 * test can inspect it.
 */
#include "tests/support/FakeMusicLibrary.h"

#include <cwchar>

#include "game/music/MediaPlayerNotifier.h"

namespace test
{

void FakeMusicPlayer::beginGeneratingPlaybackNotifications(MediaPlayerNotifier* notifier)
{
    Notifier = notifier;
}

void FakeMusicPlayer::changeState(int state)
{
    // Stored before the notifier is told, so a handler that asks for playbackState gets the new
    // value.
    State = state;
    if (Notifier)
        Notifier->handle_PlaybackStateChanged(this);
}

void FakeMusicPlayer::play()
{
    Calls.push_back("play");
    changeState(Playing);
}

void FakeMusicPlayer::pause()
{
    Calls.push_back("pause");
    changeState(Paused);
}

void FakeMusicPlayer::stop()
{
    Calls.push_back("stop");
    changeState(Stopped);
}

void FakeMusicPlayer::setNowPlayingItem(const SMediaItem& item)
{
    Calls.push_back("item");
    NowPlaying = item;
    // Set before the notification, since nowPlayingItem returns null until then.
    HasItem = true;
    if (Notifier)
        Notifier->handle_NowPlayingItemChanged(this);
}

void FakeMusicPlayer::setQueue(const std::vector<SMediaItem>& items)
{
    Calls.push_back("queue");
    // Only the queue is replaced; the current item and the state stay, and no notification is
    // sent.
    Queue = items;
}

FakeMusicLibrary FakeMusicLibrary::sample(int songs, int artists, int albums)
{
    FakeMusicLibrary library;
    for (int i = 0; i < songs; ++i) {
        SMediaItem song;
        wchar_t title[16];
        std::swprintf(title, 16, L"Song %02d", i + 1);
        song.Title = title;
        // The counts are divisors and must not be 0 when there are songs. With 2 artists, songs
        // 01, 02 and 03 get Artist 0, Artist 1 and Artist 0.
        song.Artist = L"Artist " + std::to_wstring(i % artists);
        song.AlbumTitle = L"Album " + std::to_wstring(i % albums);
        library.Songs.push_back(song);
    }
    return library;
}

std::unique_ptr<IMusicPlayer> FakeMusicLibrary::createPlayer(int kind)
{
    LastKind = kind;
    // The caller owns the player, so LastPlayer is valid only as long as the caller keeps it.
    LastPlayer = new FakeMusicPlayer;
    return std::unique_ptr<IMusicPlayer>(LastPlayer);
}

} // namespace test
