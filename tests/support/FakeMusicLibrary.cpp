#include "tests/support/FakeMusicLibrary.h"

#include "game/music/MediaPlayerNotifier.h"

namespace test
{

void FakeMusicPlayer::beginGeneratingPlaybackNotifications(MediaPlayerNotifier* notifier)
{
    Notifier = notifier;
}

void FakeMusicPlayer::changeState(int state)
{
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
    HasItem = true;
    if (Notifier)
        Notifier->handle_NowPlayingItemChanged(this);
}

void FakeMusicPlayer::setQueue(const std::vector<SMediaItem>& items)
{
    Calls.push_back("queue");
    Queue = items;
}

std::unique_ptr<IMusicPlayer> FakeMusicLibrary::createPlayer(int kind)
{
    LastKind = kind;
    LastPlayer = new FakeMusicPlayer;
    return std::unique_ptr<IMusicPlayer>(LastPlayer);
}

} // namespace test
