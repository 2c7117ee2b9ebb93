/*
 * Turns requests by sound id into calls on the sound engine and remembers what should be sounding,
 * so that music and loops can come back after a pause, a menu or an interruption. Play notes music
 * and loops before it checks whether anything can be heard; pausing silences the engine but keeps
 * those notes, and resuming plays them again. An interruption pauses at once, while its end only
 * starts a countdown that Update runs down. Init has to come before effects are loaded, and Update
 * has to run each frame for music to keep flowing.
 */
#include "game/sound/MP3SoundPlayer.h"

#include <sched.h>

#include <cstdio>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/music/MPFunctions.h"
#include "game/music/cMediaPlayer.h"
#include "game/sound/AudioSession.h"
#include "game/sound/SND.h"
#include "game/sound/SoundEngine.h"

// Set when an interruption begins and cleared only when playback really resumes, so it stays true
// through the countdown.
bool g_bIsInterrupt = false;
// Update calls left before playback resumes; -1 means no countdown is running.
int unpauseTimer = -1;

namespace
{

const int AL_STOPPED_STATE = 0x1014;
const int LastLoopingEffect = 18;
const int FirstVoice = 90;
const int LastVoice = 92;
const int VoiceInterval = 4000;

// The last start of each feedback voice, in real milliseconds.
int timeForVFX[3] = {0, 0, 0};
// Tells a voice that never started from one started at tick 0; without it a voice would be held
// back during the first 4000 ms.
bool voiceStarted[3] = {false, false, false};
// The engine is probed again after each pause; the player hears of a
// missing output once a run.
bool saidSilent = false;

bool validId(int id)
{
    return id >= 0 && id < SND::Count;
}

//! The sound's file below the application directory.
const char* soundFile(int id, char (&path)[1024])
{
    std::snprintf(path, sizeof(path), "%s%s", g_SourcePath, SND::getSoundString(id));
    return path;
}

cMediaPlayer* mediaPlayer()
{
    return Application::GetInstance()->m_MediaPlayer;
}

bool mediaPlayerPlaying()
{
    cMediaPlayer* player = mediaPlayer();
    return player && player->IsPlaying();
}

} // namespace

void MP3SoundPlayer::resetGlobals()
{
    g_bIsInterrupt = false;
    unpauseTimer = -1;
    for (int i = 0; i < 3; ++i) {
        timeForVFX[i] = 0;
        voiceStarted[i] = false;
    }
    saidSilent = false;
}

MP3SoundPlayer::MP3SoundPlayer()
{
    SoundEngine_InitAudioSession(interruptionListener, this);
}

MP3SoundPlayer::~MP3SoundPlayer()
{
    StopAll();
    unloadAllEffects();
}

void MP3SoundPlayer::unloadAllEffects()
{
    for (SEffectSlot& slot : m_Effects) {
        if (slot.Id) {
            SoundEngine_UnloadEffect(slot.Id);
            slot.Id = 0;
        }
    }
}

// The flag is set before the probe, so a failed probe is not repeated by later calls. PauseAll
// clears it when it tears the engine down, and the next resume then probes again.
void MP3SoundPlayer::Init()
{
    if (m_Initialized)
        return;
    m_Initialized = true;
    // One quiet probe: a machine without an output device plays silently,
    // and one line says so and why.
    sched_yield();
    const char* why = nullptr;
    m_Silent = SoundEngine_Probe(44100, &why) != 0;
    if (m_Silent) {
        if (!saidSilent)
            gameLog("no sound output: playing silently (%s)\n", why ? why : "no engine");
        saidSilent = true;
        return;
    }
    SoundEngine_SetEffectsVolume(m_EffectVolume / 100.0f);
    SoundEngine_SetBackgroundMusicVolume(m_MusicVolume / 100.0f);
    for (int id = 0; id < 96; ++id) {
        if (m_Effects[id].Keep)
            loadEffect(id);
    }
}

// Loads an effect once and keeps the engine's id in its slot; 0 there means not loaded. A failed
// load leaves the slot at 0, so the next request tries again.
bool MP3SoundPlayer::loadEffect(int id)
{
    if (m_Effects[id].Id)
        return true;
    // Silent: no engine to load into, and no second try at the device.
    if (m_Silent)
        return false;
    char path[1024];
    soundFile(id, path);
    unsigned int effect = 0;
    const int status = id <= LastLoopingEffect
                           ? SoundEngine_LoadLoopingEffect(path, nullptr, nullptr, &effect)
                           : SoundEngine_LoadEffect(path, &effect);
    if (status != 0)
        return false;
    m_Effects[id].Id = effect;
    return true;
}

void MP3SoundPlayer::startMusic()
{
    char path[1024];
    SoundEngine_StopBackgroundMusic(false);
    SoundEngine_UnloadBackgroundMusicTrack();
    if (SoundEngine_LoadBackgroundMusicTrack(soundFile(m_CurrentMusic, path), false, false) != 0)
        return;
    // Unloading destroyed the track manager and the volume it held; the new one begins at 1.0, so
    // the volume is set again before the start.
    SoundEngine_SetBackgroundMusicVolume(m_MusicVolume / 100.0f);
    // Only a repeat of -1 loops; with any other value the track plays once.
    SoundEngine_StartBackgroundMusic(m_MusicRepeat == -1);
}

// Every path answers 0, so the result does not tell whether the sound started. One-shots 19 to 89
// restart on each call, because IsPlaying reports them as not playing here; loops, music and
// voices that count as playing are left alone.
int MP3SoundPlayer::Play(int id, int repeat, float, int)
{
    if (!validId(id) || IsPlaying(id, false))
        return 0;
    if (IsMusic(id)) {
        m_CurrentMusic = id;
        m_MusicRepeat = repeat;
    } else if (id <= LastLoopingEffect) {
        // A loop takes the first free entry unless it is listed already. With all four taken it
        // still plays, but is not remembered for a resume.
        bool known = false;
        for (int loop : m_Loops)
            known = known || loop == id;
        for (int i = 0; i < 4 && !known; ++i) {
            if (m_Loops[i] == -1) {
                m_Loops[i] = id;
                known = true;
            }
        }
    }
    // The check comes after the notes above, so music or a loop requested during a pause starts
    // when the pause ends.
    if (m_Paused || m_Silent)
        return 0;
    if (IsMusic(id)) {
        // The media player has precedence; the music stays noted, and PlayByMediaPlayer can start
        // it later.
        if (mediaPlayerPlaying())
            return 0;
        startMusic();
        return 0;
    }
    if (m_EffectVolume <= 0 || !loadEffect(id))
        return 0;
    const unsigned int effect = m_Effects[id].Id;
    SoundEngine_StartEffect(effect);
    // The level is set at each start because a newly loaded effect has not had the volume applied.
    // A voice's time is noted only when this succeeds, so a failed call does not hold back the
    // next one.
    if (SoundEngine_SetEffectLevel(effect, m_EffectVolume / 100.0f) == 0 && id >= FirstVoice &&
        id <= LastVoice) {
        timeForVFX[id - FirstVoice] = static_cast<int>(Application::getRealTick());
        voiceStarted[id - FirstVoice] = true;
    }
    return 0;
}

bool MP3SoundPlayer::IsPlaying(int id, bool oneShotsToo)
{
    if (!validId(id))
        return false;
    if (IsMusic(id))
        return id == m_CurrentMusic && SoundEngine_IsBackgroundMusicPlaying();
    if (!m_Effects[id].Id)
        return false;
    if (id > LastLoopingEffect && id < FirstVoice && !oneShotsToo)
        return false;
    // A voice counts as playing for 4000 ms after its start, however long its sound is: started at
    // 10000, it is playing at 13999 and free at 14000. The unsigned difference stays right when
    // the tick counter wraps.
    if (id >= FirstVoice && id <= LastVoice) {
        const int voice = id - FirstVoice;
        const unsigned elapsed =
            Application::getRealTick() - static_cast<unsigned>(timeForVFX[voice]);
        return voiceStarted[voice] && elapsed < static_cast<unsigned>(VoiceInterval);
    }
    return SoundEngine_IsEffectPlaying(m_Effects[id].Id);
}

void MP3SoundPlayer::Stop(int id)
{
    if (!validId(id))
        return;
    if (IsMusic(id)) {
        SoundEngine_StopBackgroundMusic(false);
        m_CurrentMusic = -1;
        return;
    }
    if (id <= LastLoopingEffect) {
        for (int& loop : m_Loops) {
            if (loop == id)
                loop = -1;
        }
    }
    const unsigned int effect = m_Effects[id].Id;
    if (effect && SoundEngine_GetEffectState(effect) != AL_STOPPED_STATE)
        SoundEngine_StopEffect(effect, true);
}

// Also forgets the loops and the music, so PauseAll and EnterIGM copy them before calling it. With
// no current music the id is -1, which Stop ignores.
void MP3SoundPlayer::StopAll()
{
    for (const SEffectSlot& slot : m_Effects) {
        if (slot.Id && SoundEngine_GetEffectState(slot.Id) != AL_STOPPED_STATE)
            SoundEngine_StopEffect(slot.Id, true);
    }
    for (int& loop : m_Loops)
        loop = -1;
    Stop(m_CurrentMusic);
}

// Unlike StopAll, lets effects above 18 play to their end; the music stops here too.
void MP3SoundPlayer::StopLoopingSound()
{
    for (int id = 0; id <= LastLoopingEffect; ++id) {
        const unsigned int effect = m_Effects[id].Id;
        if (effect && SoundEngine_IsEffectPlaying(effect))
            SoundEngine_StopEffect(effect, true);
    }
    for (int& loop : m_Loops)
        loop = -1;
    Stop(m_CurrentMusic);
}

void MP3SoundPlayer::LoadSFX(int id)
{
    // Only ids 0 to 95 have an effect slot; music is streamed and never loaded here.
    if (id >= 0 && id < 96)
        loadEffect(id);
}

void MP3SoundPlayer::ReleaseSFXNotOfterUsed()
{
    for (int id = 0; id < 96; ++id) {
        if (m_Effects[id].Id && !m_Effects[id].Keep) {
            // Stop needs the slot's id, so it runs before the slot is cleared. It also takes a
            // loop off the list, so a released loop does not resume.
            Stop(id);
            SoundEngine_UnloadEffect(m_Effects[id].Id);
            m_Effects[id].Id = 0;
        }
    }
}

void MP3SoundPlayer::SetSoundEffectVolume(int volume)
{
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    SoundEngine_SetEffectsVolume(volume / 100.0f);
    m_EffectVolume = volume;
}

void MP3SoundPlayer::SetMusicVolume(int volume)
{
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    if (volume == m_MusicVolume)
        return;
    // Raising the music volume from 0 takes the output back from the media player.
    if (volume > 0 && m_MusicVolume == 0 && mediaPlayerPlaying())
        mediaPlayer()->Stop();
    SoundEngine_SetBackgroundMusicVolume(volume / 100.0f);
    m_MusicVolume = volume;
}

void MP3SoundPlayer::StopByMediaPlayer()
{
    // The current music stays noted, which lets PlayByMediaPlayer start it again from the
    // beginning.
    if (m_CurrentMusic != -1 && !m_Paused)
        SoundEngine_StopBackgroundMusic(false);
}

void MP3SoundPlayer::PlayByMediaPlayer()
{
    if (m_CurrentMusic != -1 && !m_Paused && m_MusicVolume > 0 && !m_Silent)
        startMusic();
}

void MP3SoundPlayer::PauseAll()
{
    // A pause during the countdown cancels it, so a second interruption keeps the sound off.
    if (m_Paused) {
        unpauseTimer = -1;
        return;
    }
    const int music = m_CurrentMusic;
    int loops[4];
    for (int i = 0; i < 4; ++i)
        loops[i] = m_Loops[i];
    StopAll();
    m_CurrentMusic = music;
    for (int i = 0; i < 4; ++i)
        m_Loops[i] = loops[i];
    m_Paused = true;
    if (!IsFW2()) {
        // The slots are emptied before the engine goes, since their ids mean nothing to the next
        // engine; Play then loads each effect anew.
        unloadAllEffects();
        SoundEngine_Teardown();
        m_Initialized = false;
    }
    AudioSession::setActive(false);
}

void MP3SoundPlayer::UnpauseAll()
{
    if (m_Paused)
        unpauseTimer = 30;
}

void MP3SoundPlayer::Update(int)
{
    // From 30 the countdown passes 0 and reaches -1 on the 31st Update, which resumes playback.
    // UnpauseAll called again meanwhile starts it over.
    if (unpauseTimer >= 0) {
        --unpauseTimer;
        if (unpauseTimer == -1)
            RealUnpauseALL();
    }
    SoundEngine_UpdateBackgroundMusic();
    MP_Update();
}

// The order matters: the engine must be up and the pause lifted before Play, which otherwise only
// takes notes. Clearing the current music makes sure Play does not take it for still playing.
void MP3SoundPlayer::RealUnpauseALL()
{
    AudioSession::setActive(true);
    Init();
    g_bIsInterrupt = false;
    m_Paused = false;
    const int music = m_CurrentMusic;
    m_CurrentMusic = -1;
    if (music != -1)
        Play(music, m_MusicRepeat, 1.0f, 0);
    int loops[4];
    for (int i = 0; i < 4; ++i)
        loops[i] = m_Loops[i];
    for (int loop : loops) {
        if (loop != -1)
            Play(loop, -1, 1.0f, 0);
    }
}

void MP3SoundPlayer::EnterIGM()
{
    // Music that is not sounding is not saved, so leaving the menu does not start it.
    m_SavedMusic = IsPlaying(m_CurrentMusic, false) ? m_CurrentMusic : -1;
    m_SavedMusicRepeat = m_MusicRepeat;
    for (int i = 0; i < 4; ++i)
        m_SavedLoops[i] = m_Loops[i];
    StopAll();
}

// Each saved entry is cleared once played, so a second call does nothing. During a pause Play only
// notes the sounds, and the resume starts them.
void MP3SoundPlayer::LeaveIGM()
{
    if (m_SavedMusic != -1) {
        Play(m_SavedMusic, m_SavedMusicRepeat, 1.0f, 0);
        m_SavedMusic = -1;
    }
    for (int& loop : m_SavedLoops) {
        if (loop != -1) {
            Play(loop, -1, 1.0f, 0);
            loop = -1;
        }
    }
}

void interruptionListener(void* client, unsigned long state)
{
    MP3SoundPlayer* player = static_cast<MP3SoundPlayer*>(client);
    if (state == AudioSession::BeginInterruption) {
        gameDebug("[Interrupt]------interruptionListener kAudioSessionBeginInterruption\n");
        g_bIsInterrupt = true;
        if (player)
            player->PauseAll();
        const int status = AudioSession::setActive(false);
        if (status != 0)
            gameLog("Error setting audio session active! %d\n", status);
    } else if (state == AudioSession::EndInterruption) {
        gameDebug("[Interrupt]------interruptionListener kAudioSessionEndInterruption\n");
        const int status = AudioSession::setActive(true);
        if (status != 0)
            gameLog("Error setting audio session active! %d\n", status);
        if (player)
            player->UnpauseAll();
    }
}
