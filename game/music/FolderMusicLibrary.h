#pragma once

#include <string>

#include "game/music/MusicLibrary.h"

//! The player's own songs from a folder: every audio file below it is a song
//! (its tags, else "Artist/Album/Title.ext" from its folders), every ".m3u"
//! file in it a playlist of paths relative to it. Its players stream the
//! songs through the sound engine's OpenAL context.
class FolderMusicLibrary : public MusicLibrary
{
public:
    explicit FolderMusicLibrary(const std::string& folder);

    std::vector<SMediaItem> songs() const override { return m_Songs; }
    std::vector<SMediaCollection> playlists() const override { return m_Playlists; }
    std::unique_ptr<IMusicPlayer> createPlayer(int kind) override;

private:
    std::vector<SMediaItem> m_Songs;
    std::vector<SMediaCollection> m_Playlists;
};
