#pragma once

#include <string>
#include <vector>

#include "game/music/MusicLibrary.h"

namespace test
{

//! A player that records what it is asked and changes state on demand,
//! telling the notifier as the platform's player does.
class FakeMusicPlayer : public IMusicPlayer
{
public:
    void setRepeatMode(int mode) override { RepeatMode = mode; }
    void setShuffleMode(int mode) override { ShuffleMode = mode; }
    void beginGeneratingPlaybackNotifications(MediaPlayerNotifier* notifier) override;
    void endGeneratingPlaybackNotifications() override { Notifier = nullptr; }
    void play() override;
    void pause() override;
    void stop() override;
    void skipToNextItem() override { Calls.push_back("next"); }
    void skipToPreviousItem() override { Calls.push_back("previous"); }
    void skipToBeginning() override { Calls.push_back("beginning"); }
    int playbackState() const override { return State; }
    const SMediaItem* nowPlayingItem() const override { return HasItem ? &NowPlaying : nullptr; }
    void setNowPlayingItem(const SMediaItem& item) override;
    void setQueue(const std::vector<SMediaItem>& items) override;

    //! Changes the state and tells the notifier.
    void changeState(int state);

    int State = Stopped;
    int RepeatMode = 0;
    int ShuffleMode = 0;
    MediaPlayerNotifier* Notifier = nullptr;
    std::vector<SMediaItem> Queue;
    SMediaItem NowPlaying;
    bool HasItem = false;
    std::vector<std::string> Calls;
};

//! A library of given songs and playlists; remembers the last player made.
class FakeMusicLibrary : public MusicLibrary
{
public:
    //! Songs "Song 01" ... with artist "Artist <i % artists>" and album
    //! "Album <i % albums>", song i counted from 0.
    static FakeMusicLibrary sample(int songs, int artists, int albums);

    std::vector<SMediaItem> songs() const override { return Songs; }
    std::vector<SMediaCollection> playlists() const override { return Playlists; }
    std::unique_ptr<IMusicPlayer> createPlayer(int kind) override;

    std::vector<SMediaItem> Songs;
    std::vector<SMediaCollection> Playlists;
    FakeMusicPlayer* LastPlayer = nullptr;
    int LastKind = 0;
};

} // namespace test
