/*
 * Keeps at most one current sound id per channel and drives the player when that id changes. A
 * request for a new id stops the old sound, remembers it as stopping, then starts the new one.
 * Later calls on the same channel chase the remembered id until the player reports it silent. Id 0
 * means no sound, so passing it just stops the channel.
 */
#include "game/minigame/CChannelSoundCtrl.h"

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/sound/SoundPlayer.h"

CChannelSoundCtrl::CChannelSoundCtrl(SoundPlayer* player) : m_player(player)
{}

CChannelSoundCtrl::~CChannelSoundCtrl()
{
    SoundPlayer* sound = player();
    for (unsigned long id : current) {
        if (id == 0)
            continue;
        gameDebug("stop by clear  = %ld\n", static_cast<long>(id));
        if (sound)
            sound->Stop(static_cast<int>(id));
    }
}

SoundPlayer* CChannelSoundCtrl::player() const
{
    // Looked up on each call, so the application's player need not exist at construction when none
    // was given.
    return m_player ? m_player : Application::GetInstance()->m_SoundPlayer;
}

void CChannelSoundCtrl::playlSoundInChannel(long channel, unsigned long id)
{
    if (channel < 0)
        return;
    const size_t c = static_cast<size_t>(channel);
    // Both vectors grow together because they share the index; channel 2 on an empty controller
    // gives three slots, the new ones silent.
    if (c >= current.size()) {
        current.resize(c + 1, 0);
        stopping.resize(c + 1, 0);
    }
    SoundPlayer* sound = player();
    // The replaced sound is asked after until the player lets it go.
    for (size_t attempt = 0; attempt < stopping.size() && stopping[c] != 0; ++attempt) {
        const int old = static_cast<int>(stopping[c]);
        if (sound && sound->IsPlaying(old, false)) {
            gameDebug("stop  = %ld\n", static_cast<long>(stopping[c]));
            sound->Stop(old);
        } else {
            stopping[c] = 0;
        }
    }
    // Repeating an id never restarts it, even if it has played out; pass 0 or another id first.
    // This check follows the loop so that repeated calls still chase the old sound.
    if (current[c] == id)
        return;
    if (current[c] != 0) {
        stopping[c] = current[c];
        if (sound)
            sound->Stop(static_cast<int>(current[c]));
    }
    current[c] = id;
    if (id != 0) {
        gameDebug("play sound = %ld\n", static_cast<long>(id));
        if (sound)
            sound->Play(static_cast<int>(id), 1, 1.0f, 0);
    }
}
