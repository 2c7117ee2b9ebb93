/*
 * Offers the music library as plain functions on integer handles, backed by one table of players
 * and queries. MP_GetCollectionSize() turns a query into the shared current list; the item
 * functions read that list, narrowTo() swaps a list of groups for the songs of one group, and the
 * queue functions hand songs to a player. The size must therefore be asked for before items are
 * read or a group is chosen. Since there is one current list, asking for the size of another query
 * replaces it for every caller. All of this is unguarded global state without locks.
 */
#include "game/music/MPFunctions.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/music/MediaPlayerNotifier.h"
#include "game/music/MusicLibrary.h"

namespace
{

// GroupingTitle marks a flat list of songs; the other groupings are treated as lists of
// collections.
enum EGrouping
{
    GroupingTitle = 0,
    GroupingAlbum = 1,
    GroupingArtist = 2,
    GroupingComposer = 4,
    GroupingGenre = 5,
    GroupingPlaylist = 6,
    GroupingPodcastTitle = 7
};

// The grouping of each query kind (1 albums ... 9 genres).
const int Groupings[10] = {-1,
                           GroupingAlbum,
                           GroupingArtist,
                           GroupingTitle,
                           GroupingPlaylist,
                           GroupingPodcastTitle,
                           GroupingTitle,
                           GroupingAlbum,
                           GroupingComposer,
                           GroupingGenre};

// A slot holds either a player or a query. With neither it counts as free, which is why query kind
// 0 is never handed out.
struct SMediaObject
{
    std::unique_ptr<IMusicPlayer> Player;
    int QueryKind = 0;

    bool filled() const { return Player || QueryKind != 0; }
};

struct SCurrentList
{
    bool IsCollections = false;
    std::vector<SMediaCollection> Collections;
    std::vector<SMediaItem> Items;

    int count() const
    {
        return static_cast<int>(IsCollections ? Collections.size() : Items.size());
    }
};

NullMusicLibrary NoLibrary;
// Never null, so the functions can call the library without checking.
MusicLibrary* Library = &NoLibrary;

// Entry 0 stays unused: handles start at 1, and g_MusicPlayerIndex uses 0 for no player.
SMediaObject g_MediaObjects[32];
int g_CurrentMediaObjectIndex = 0;
int g_MusicPlayerIndex = 0;
std::unique_ptr<SCurrentList> g_pCollections;
std::unique_ptr<MediaPlayerNotifier> g_Nofifier;

bool validHandle(int handle)
{
    return handle >= 1 && handle <= 31 && g_MediaObjects[handle].filled();
}

// Null for a bad handle as well as for a query's handle, so one check in the callers covers both.
IMusicPlayer* player(int handle)
{
    return validHandle(handle) ? g_MediaObjects[handle].Player.get() : nullptr;
}

int queryKind(int handle)
{
    return validHandle(handle) ? g_MediaObjects[handle].QueryKind : 0;
}

//! A free handle, searched cyclically after the one handed out last; -1.
int takeSlot()
{
    // After handle 5 the search runs 6 to 31, then 1 to 5, so a released handle is not reused at
    // once. The slot is not reserved here: it stays free until the caller fills it.
    const int candidate = g_CurrentMediaObjectIndex + 1;
    if (candidate <= 31) {
        for (int h = candidate; h <= 31; ++h) {
            if (!g_MediaObjects[h].filled())
                return g_CurrentMediaObjectIndex = h;
        }
    }
    const int last = candidate <= 31 ? candidate - 1 : 31;
    for (int h = 1; h <= last; ++h) {
        if (!g_MediaObjects[h].filled())
            return g_CurrentMediaObjectIndex = h;
    }
    return -1;
}

//! The groups of a query, made from the library's songs.
std::vector<SMediaCollection> groupsOf(int kind)
{
    // The kind indexes Groupings directly, so it must be 1 to 9; MP_createQuery() lets no other
    // kind into the table.
    const int grouping = Groupings[kind];
    if (grouping == GroupingPlaylist)
        return Library->playlists();
    std::vector<SMediaCollection> groups;
    // Composer, genre and podcast queries have no groups, as songs carry no such fields.
    if (grouping != GroupingAlbum && grouping != GroupingArtist)
        return groups;
    // Maps a name to its position in groups, not to a pointer, because the vector moves its
    // elements as it grows. Groups keep the order of first appearance: songs from albums X, Y, X
    // give X with two songs, then Y with one. Songs without a name share one group with an empty
    // name.
    std::map<std::wstring, size_t> index;
    for (const SMediaItem& song : Library->songs()) {
        const std::wstring& key = grouping == GroupingAlbum ? song.AlbumTitle : song.Artist;
        auto found = index.find(key);
        if (found == index.end()) {
            found = index.emplace(key, groups.size()).first;
            groups.emplace_back();
            groups.back().Name = key;
        }
        groups[found->second].Items.push_back(song);
    }
    return groups;
}

//! Copies at most 255 characters and a 0; answers the length.
int writeText(const std::wstring& text, wchar_t* buffer)
{
    const size_t length = text.size() < 255 ? text.size() : 255;
    for (size_t i = 0; i < length; ++i)
        buffer[i] = text[i];
    buffer[length] = 0;
    return static_cast<int>(length);
}

// Lists count from 1 for the reader: index 0 gives "1. Artist - Title".
std::wstring songLine(int index, const SMediaItem& song)
{
    return std::to_wstring(index + 1) + L". " + song.Artist + L" - " + song.Title;
}

int narrowTo(int player, int index)
{
    if (!validHandle(player) || !g_pCollections || index < 0 || index >= g_pCollections->count() ||
        !g_pCollections->IsCollections)
        return -2;
    // The songs are copied out before the old list, which owns them, is replaced. Afterwards the
    // list holds songs, so narrowing again gives -2 until MP_GetCollectionSize() builds groups
    // anew.
    std::unique_ptr<SCurrentList> songs(new SCurrentList);
    songs->Items = g_pCollections->Collections[static_cast<size_t>(index)].Items;
    g_pCollections = std::move(songs);
    return 0;
}

} // namespace

void MP_SetLibrary(MusicLibrary* library)
{
    // The library is not owned; the caller must keep it alive for as long as it is set.
    Library = library ? library : &NoLibrary;
}

int MP_Initialize()
{
    // Players are destroyed before the notifier they may still point to. The chosen library stays
    // set.
    for (SMediaObject& object : g_MediaObjects) {
        object.Player.reset();
        object.QueryKind = 0;
    }
    g_CurrentMediaObjectIndex = 0;
    g_MusicPlayerIndex = 0;
    g_pCollections.reset();
    g_Nofifier.reset();
    return 0;
}

int MP_CreateMusicPlayerController(int kind)
{
    // A full table is reported before a wrong kind. On the failures below, the slot found here
    // simply stays free.
    const int handle = takeSlot();
    if (handle < 0)
        return -1;
    if (kind != 1 && kind != 2)
        return -2;
    std::unique_ptr<IMusicPlayer> created = Library->createPlayer(kind);
    if (!created)
        return -2;
    created->setRepeatMode(1);
    created->setShuffleMode(1);
    g_Nofifier.reset(new MediaPlayerNotifier);
    created->beginGeneratingPlaybackNotifications(g_Nofifier.get());
    g_MediaObjects[handle].Player = std::move(created);
    // MP_Update() serves the player stored here, which is the one created last.
    g_MusicPlayerIndex = handle;
    return handle;
}

int MP_createQuery(int kind)
{
    const int handle = takeSlot();
    if (handle < 0)
        return -1;
    if (kind < 1 || kind > 9)
        return -2;
    g_MediaObjects[handle].QueryKind = kind;
    return handle;
}

int MP_ReleaseMediaObject(int handle)
{
    // This range check lets callers pass on the negative result of a failed creation. Releasing an
    // empty slot succeeds.
    if (handle < 1 || handle > 31)
        return -2;
    SMediaObject& object = g_MediaObjects[handle];
    // The player must let go of the notifier before the notifier is destroyed.
    if (handle == g_MusicPlayerIndex && object.Player) {
        object.Player->endGeneratingPlaybackNotifications();
        g_Nofifier.reset();
    }
    object.Player.reset();
    object.QueryKind = 0;
    return 0;
}

int MP_GetCollectionSize(int query)
{
    const int kind = queryKind(query);
    if (!kind)
        return -2;
    std::unique_ptr<SCurrentList> list(new SCurrentList);
    // The list is built afresh from the library on each call, which also undoes an earlier
    // narrowing.
    if (Groupings[kind] != GroupingTitle) {
        list->IsCollections = true;
        list->Collections = groupsOf(kind);
    } else {
        list->Items = Library->songs();
    }
    g_pCollections = std::move(list);
    return g_pCollections->count();
}

int MP_GetCollectionSizeNoQuery()
{
    return g_pCollections ? g_pCollections->count() : 0;
}

int MP_SetArtist(int player, int index)
{
    return narrowTo(player, index);
}

int MP_SetPlaylist(int player, int index)
{
    return narrowTo(player, index);
}

// Works straight from the library and ignores the current list. Groups are joined one after
// another, so an album query queues songs album by album, and a song in two playlists is queued
// twice.
int MP_SetQueueWithQuery(int handle, int query)
{
    IMusicPlayer* p = player(handle);
    const int kind = queryKind(query);
    if (!p || !kind)
        return -2;
    std::vector<SMediaItem> queue;
    if (Groupings[kind] == GroupingTitle) {
        queue = Library->songs();
    } else {
        for (const SMediaCollection& group : groupsOf(kind))
            queue.insert(queue.end(), group.Items.begin(), group.Items.end());
    }
    p->setQueue(queue);
    return 0;
}

int MP_SetPlaylistWithCurrentCollection(int handle)
{
    IMusicPlayer* p = player(handle);
    if (!p)
        return -2;
    if (!g_pCollections)
        return -1;
    std::vector<SMediaItem> queue;
    if (g_pCollections->IsCollections) {
        for (const SMediaCollection& group : g_pCollections->Collections)
            queue.insert(queue.end(), group.Items.begin(), group.Items.end());
    } else {
        // For a plain song list the queue has the same order as the list on screen.
        queue = g_pCollections->Items;
    }
    p->stop();
    p->setQueue(queue);
    return 0;
}

int MP_SetPlayingItem(int handle, int index)
{
    IMusicPlayer* p = player(handle);
    if (!p)
        return -2;
    // The index counts in the current list, not in the player's queue, so the list must hold
    // songs, not groups. The player gets the song itself and has to find it in its own queue.
    if (!g_pCollections || g_pCollections->IsCollections || index < 0 ||
        index >= g_pCollections->count())
        return -2;
    p->setNowPlayingItem(g_pCollections->Items[static_cast<size_t>(index)]);
    return 0;
}

int MP_Play(int handle)
{
    IMusicPlayer* p = player(handle);
    if (!p)
        return -2;
    p->play();
    return 0;
}

int MP_Pause(int handle)
{
    IMusicPlayer* p = player(handle);
    if (!p)
        return -2;
    p->pause();
    return 0;
}

int MP_Stop(int handle)
{
    IMusicPlayer* p = player(handle);
    if (!p)
        return -2;
    p->stop();
    return 0;
}

int MP_Skip(int handle, int kind)
{
    IMusicPlayer* p = player(handle);
    if (!p)
        return -2;
    switch (kind) {
    case 1:
        p->skipToNextItem();
        return 0;
    case 2:
        p->skipToPreviousItem();
        return 0;
    case 3:
        p->skipToBeginning();
        return 0;
    default:
        return -2;
    }
}

int MP_IsPlaying(int handle)
{
    IMusicPlayer* p = player(handle);
    if (!p)
        return -2;
    // A paused player counts as not playing.
    return p->playbackState() == IMusicPlayer::Playing ? 1 : 0;
}

int MP_GetPlayingItemName(int handle, wchar_t* buffer)
{
    IMusicPlayer* p = player(handle);
    if (!p || !buffer)
        return -2;
    const SMediaItem* item = p->nowPlayingItem();
    // When stopped, 0 is returned and the buffer is left as it was.
    if (p->playbackState() == IMusicPlayer::Stopped || !item)
        return 0;
    return writeText(item->Artist + L" - " + item->Title, buffer);
}

int MP_GetCollectionItem(int query, int index, wchar_t* buffer)
{
    const int kind = queryKind(query);
    if (!kind || !buffer)
        return -2;
    if (!g_pCollections)
        return -1;
    if (index < 0 || index >= g_pCollections->count())
        return -2;
    const size_t at = static_cast<size_t>(index);
    // The query supplies only the grouping, while the text comes from the current list. If the two
    // disagree, for instance a title query while groups are listed, the answer is -2.
    const int grouping = Groupings[kind];
    if (grouping == GroupingTitle) {
        if (g_pCollections->IsCollections)
            return -2;
        return writeText(songLine(index, g_pCollections->Items[at]), buffer);
    }
    if (!g_pCollections->IsCollections)
        return -2;
    const SMediaCollection& group = g_pCollections->Collections[at];
    // Album and artist names are read from the group's first song. An empty playlist gets a blank
    // song here, which does no harm as playlists use their own name.
    const SMediaItem representative = group.Items.empty() ? SMediaItem() : group.Items[0];
    switch (grouping) {
    case GroupingAlbum:
        return writeText(representative.AlbumTitle, buffer);
    case GroupingArtist:
        return writeText(representative.Artist, buffer);
    case GroupingPlaylist:
        return writeText(group.Name, buffer);
    default:
        return -2;
    }
}

int MP_GetCollectionItemNoQuery(int index, wchar_t* buffer)
{
    if (!buffer)
        return -2;
    if (!g_pCollections)
        return -1;
    if (index < 0 || index >= g_pCollections->count() || g_pCollections->IsCollections)
        return -2;
    return writeText(songLine(index, g_pCollections->Items[static_cast<size_t>(index)]), buffer);
}

void MP_Update()
{
    // After the player is released this finds null and does nothing.
    if (IMusicPlayer* p = player(g_MusicPlayerIndex))
        p->update();
}
