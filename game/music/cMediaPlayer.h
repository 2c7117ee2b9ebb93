#pragma once

//! The music-library player the game talks to: one player, one current
//! query of a kind, and the group the song list has opened. On systems of
//! major version 2 or lower there is no library and every operation does
//! nothing.
class cMediaPlayer
{
public:
    static void Initialize();

    cMediaPlayer(int playerKind, int queryKind);
    ~cMediaPlayer();
    cMediaPlayer(const cMediaPlayer&) = delete;
    cMediaPlayer& operator=(const cMediaPlayer&) = delete;

    void SetMainQueryType(int kind);
    int GetNumberOfGroups();
    int GetGroupName(int index, wchar_t* buffer);
    void setSubList(int index);
    void Prepare();
    void SetPlaylistWithCurrentCollection();
    void SetNowPlayingItem(int index);
    void Play();
    void Pause();
    void Stop();
    void Skip(int kind);
    bool IsPlaying();
    int GetCurrentPlayingName(wchar_t* buffer);

    int selectedGroup = -1;
    int playerHandle = 0;
    int queryHandle = 0;
    int queryKind = 0;
};
