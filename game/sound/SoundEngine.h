#pragma once

#include "game/sound/AudioSession.h"

// The sound engine: effects decoded whole into memory and played through
// OpenAL sources, background music streamed through a MusicStream, and the
// audio session. Every function answers a status (0 success; 1 no engine or
// no music manager; 2 no effect of that id; 3 no path; 4 the effect file is
// not playable; 5 no output device; other values are the platform's codes)
// or a value.

struct ALCdevice_struct;

//! Opens the output device for the engine; null when there is none. The
//! attributes (ALC pairs ending in 0, may be null) are added to the
//! context's after ALC_FREQUENCY.
typedef ALCdevice_struct* (*SoundDeviceOpener)();
//! Replaces the default output device (tests render through a loopback
//! device); null goes back to the default.
void SoundEngine_SetDeviceOpener(SoundDeviceOpener opener, const int* contextAttributes);

int SoundEngine_Initialize(float mixerOutputRate);
//! Turns the audio libraries' own printing off through their own settings,
//! leaving standard error to the program (a sanitizer's report there must
//! stay readable): OpenAL Soft's log level unless ALSOFT_LOGLEVEL is set,
//! and ALSA's error handler. It writes the environment, which other threads
//! may be reading: call it once, before the program starts any thread.
void SoundEngine_QuietAudioLibraries();
//! SoundEngine_Initialize with nothing printed by the game: the failure's
//! line goes to why (null on success; why may be null). The environment is
//! left as it is.
int SoundEngine_Probe(float mixerOutputRate, const char** why);
int SoundEngine_Teardown();
int SoundEngine_InitAudioSession(AudioSession::InterruptionListener listener, void* client);
//! Whether other audio was heard within the last 30 calls.
bool SoundEngine_IsOtherAudioPlaying();
int SoundEngine_IsOtherAudioPlaying_3();

int SoundEngine_LoadEffect(const char* path, unsigned int* effectId);
int SoundEngine_LoadLoopingEffect(const char* path, const char* attackPath, const char* decayPath,
                                  unsigned int* effectId);
int SoundEngine_UnloadEffect(unsigned int effectId);
int SoundEngine_StartEffect(unsigned int effectId);
int SoundEngine_StopEffect(unsigned int effectId, bool doDecay);
int SoundEngine_SetEffectLevel(unsigned int effectId, float level);
int SoundEngine_SetEffectsVolume(float volume);
//! The OpenAL source state (0x1011 to 0x1014); 0 without engine or effect.
int SoundEngine_GetEffectState(unsigned int effectId);
bool SoundEngine_IsEffectPlaying(unsigned int effectId);

int SoundEngine_LoadBackgroundMusicTrack(const char* path, bool addToQueue, bool loadAtOnce);
int SoundEngine_UnloadBackgroundMusicTrack();
int SoundEngine_StartBackgroundMusic(bool loop);
int SoundEngine_StopBackgroundMusic(bool stopAtEnd);
int SoundEngine_SetBackgroundMusicVolume(float volume);
bool SoundEngine_IsBackgroundMusicPlaying();
//! The frame's refill of the music: played buffers are read anew and queued.
void SoundEngine_UpdateBackgroundMusic();

//! Whether the OpenAL object exists.
bool SoundEngine_IsInitialized();
