/*
 * Wraps one player handle and one query handle in an object and forwards its calls to the MP
 * functions, doing nothing when IsFW2() holds. The current list behind those functions is shared,
 * so two such objects replace each other's list.
 */
#include "game/music/cMediaPlayer.h"

#include "game/core/PlatformServices.h"
#include "game/music/MPFunctions.h"

void cMediaPlayer::Initialize()
{
    if (!IsFW2())
        MP_Initialize();
}

cMediaPlayer::cMediaPlayer(int playerKind, int kind)
{
    if (IsFW2())
        return;
    // A failed creation leaves a negative handle, which later calls answer with an error code.
    playerHandle = MP_CreateMusicPlayerController(playerKind);
    selectedGroup = -1;
    queryKind = kind;
    queryHandle = MP_createQuery(kind);
}

cMediaPlayer::~cMediaPlayer()
{
    if (IsFW2())
        return;
    MP_ReleaseMediaObject(queryHandle);
    MP_ReleaseMediaObject(playerHandle);
}

void cMediaPlayer::SetMainQueryType(int kind)
{
    if (IsFW2())
        return;
    selectedGroup = -1;
    queryKind = kind;
    // The old query is released first, so changing the type again and again does not fill the
    // handle table.
    MP_ReleaseMediaObject(queryHandle);
    queryHandle = MP_createQuery(kind);
}

int cMediaPlayer::GetNumberOfGroups()
{
    if (IsFW2())
        return -1;
    // At -1 the query's list is rebuilt, so this must run before GetGroupName(); otherwise the
    // list is counted as it stands.
    return selectedGroup == -1 ? MP_GetCollectionSize(queryHandle) : MP_GetCollectionSizeNoQuery();
}

int cMediaPlayer::GetGroupName(int index, wchar_t* buffer)
{
    if (IsFW2())
        return 0;
    return selectedGroup == -1 ? MP_GetCollectionItem(queryHandle, index, buffer)
                               : MP_GetCollectionItemNoQuery(index, buffer);
}

void cMediaPlayer::setSubList(int index)
{
    if (IsFW2())
        return;
    // Other kinds are not narrowed. selectedGroup is not changed here, yet it decides how the list
    // is read afterwards.
    if (queryKind == 4)
        MP_SetPlaylist(playerHandle, index);
    else if (queryKind == 1 || queryKind == 2)
        MP_SetArtist(playerHandle, index);
}

void cMediaPlayer::Prepare()
{
    if (!IsFW2())
        MP_SetQueueWithQuery(playerHandle, queryHandle);
}

void cMediaPlayer::SetPlaylistWithCurrentCollection()
{
    if (!IsFW2())
        MP_SetPlaylistWithCurrentCollection(playerHandle);
}

void cMediaPlayer::SetNowPlayingItem(int index)
{
    if (!IsFW2())
        MP_SetPlayingItem(playerHandle, index);
}

void cMediaPlayer::Play()
{
    if (!IsFW2())
        MP_Play(playerHandle);
}

void cMediaPlayer::Pause()
{
    if (!IsFW2())
        MP_Pause(playerHandle);
}

void cMediaPlayer::Stop()
{
    if (!IsFW2())
        MP_Stop(playerHandle);
}

void cMediaPlayer::Skip(int kind)
{
    if (!IsFW2())
        MP_Skip(playerHandle, kind);
}

bool cMediaPlayer::IsPlaying()
{
    // Compared with 1 because an invalid handle gives -2, which would otherwise count as true.
    return !IsFW2() && MP_IsPlaying(playerHandle) == 1;
}

int cMediaPlayer::GetCurrentPlayingName(wchar_t* buffer)
{
    if (IsFW2())
        return 0;
    return MP_GetPlayingItemName(playerHandle, buffer);
}
