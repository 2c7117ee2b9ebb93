/*
 * Switches the game's own music off and on around the library player, and tells an open song list
 * when the song changes.
 */
#include "game/music/MediaPlayerNotifier.h"

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/music/CSongListView.h"
#include "game/music/MusicLibrary.h"
#include "game/sound/SoundPlayer.h"

void MediaPlayerNotifier::handle_PlaybackStateChanged(IMusicPlayer* player)
{
    // A missing player counts as stopped. Every state but Playing, so Paused too, lets the game's
    // music return.
    const int state = player ? player->playbackState() : IMusicPlayer::Stopped;
    if (SoundPlayer* sound = Application::GetInstance()->m_SoundPlayer) {
        if (state == IMusicPlayer::Playing)
            sound->StopByMediaPlayer();
        else
            sound->PlayByMediaPlayer();
    }
    gameDebug("========handle_PlaybackStateChanged %d\n", state);
}

void MediaPlayerNotifier::handle_NowPlayingItemChanged(IMusicPlayer*)
{
    gameDebug("========handle_NowPlayingItemChanged\n");
    // A song list on screen redraws and fetches the new now-playing text.
    if (slist) {
        slist->m_refreshCount = 2;
        slist->m_titleChanged = 1;
    }
}
