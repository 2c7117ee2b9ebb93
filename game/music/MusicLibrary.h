#pragma once

#include <memory>
#include <string>
#include <vector>

class MediaPlayerNotifier;

//! One song of the player's music library.
struct SMediaItem
{
    std::wstring Title;
    std::wstring Artist;
    std::wstring AlbumTitle;
    std::string Path; // where the library finds its audio, when it plays it itself
};

//! A group of songs: an album, an artist's songs or a playlist.
struct SMediaCollection
{
    std::wstring Name; // the playlist's name
    std::vector<SMediaItem> Items;
};

//! A player of library songs with a queue.
class IMusicPlayer
{
public:
    enum EPlaybackState
    {
        Stopped = 0,
        Playing = 1,
        Paused = 2
    };

    virtual ~IMusicPlayer() = default;
    virtual void setRepeatMode(int mode) = 0;
    virtual void setShuffleMode(int mode) = 0;
    //! While generating, changes of state and of the playing song are told
    //! to the notifier.
    virtual void beginGeneratingPlaybackNotifications(MediaPlayerNotifier* notifier) = 0;
    virtual void endGeneratingPlaybackNotifications() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void skipToNextItem() = 0;
    virtual void skipToPreviousItem() = 0;
    virtual void skipToBeginning() = 0;
    virtual int playbackState() const = 0;
    //! The song in play, or null.
    virtual const SMediaItem* nowPlayingItem() const = 0;
    virtual void setNowPlayingItem(const SMediaItem& item) = 0;
    virtual void setQueue(const std::vector<SMediaItem>& items) = 0;
    //! The frame's work (refilling what plays).
    virtual void update() {}
};

//! The music library of the machine: its songs, its playlists and its
//! players (1 the application's own player, 2 the device's shared one).
class MusicLibrary
{
public:
    virtual ~MusicLibrary() = default;
    virtual std::vector<SMediaItem> songs() const = 0;
    virtual std::vector<SMediaCollection> playlists() const = 0;
    //! A new player of the kind, or null when the library has none.
    virtual std::unique_ptr<IMusicPlayer> createPlayer(int kind) = 0;
};

//! No library: no songs, and a player that never plays.
class NullMusicLibrary : public MusicLibrary
{
public:
    std::vector<SMediaItem> songs() const override { return {}; }
    std::vector<SMediaCollection> playlists() const override { return {}; }
    std::unique_ptr<IMusicPlayer> createPlayer(int kind) override;
};
