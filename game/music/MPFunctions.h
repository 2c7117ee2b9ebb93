#pragma once

#include <cstddef>

class MusicLibrary;

// The music-library functions: platform objects (players and queries) kept
// in a table of 31 handles (1 to 31), one current list of groups or songs,
// and the notifier of the observed player. Results: 0 success, -2 an
// invalid handle (or one of the wrong kind), index or kind, -1 no free
// handle or no current list. Texts go into caller buffers of 256 wide
// characters: at most 255 and a 0.

//! The library the functions work on; null goes back to none.
void MP_SetLibrary(MusicLibrary* library);

int MP_Initialize();
int MP_CreateMusicPlayerController(int kind);
int MP_createQuery(int kind);
int MP_ReleaseMediaObject(int handle);
int MP_GetCollectionSize(int query);
int MP_GetCollectionSizeNoQuery();
int MP_SetArtist(int player, int index);
int MP_SetPlaylist(int player, int index);
int MP_SetQueueWithQuery(int player, int query);
int MP_SetPlaylistWithCurrentCollection(int player);
int MP_SetPlayingItem(int player, int index);
int MP_Play(int player);
int MP_Pause(int player);
int MP_Stop(int player);
int MP_Skip(int player, int kind);
int MP_IsPlaying(int player);
int MP_GetPlayingItemName(int player, wchar_t* buffer);
int MP_GetCollectionItem(int query, int index, wchar_t* buffer);
int MP_GetCollectionItemNoQuery(int index, wchar_t* buffer);
//! The frame's work of the observed player.
void MP_Update();
