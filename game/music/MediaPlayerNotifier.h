#pragma once

class IMusicPlayer;

//! Receives the observed player's notifications: the game's music gives way
//! while the library plays and comes back when it stops.
class MediaPlayerNotifier
{
public:
    void handle_PlaybackStateChanged(IMusicPlayer* player);
    void handle_NowPlayingItemChanged(IMusicPlayer* player);
};
