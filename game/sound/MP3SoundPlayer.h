#pragma once

#include "game/sound/SoundPlayer.h"

//! The sound player over the sound engine. It decides which effects loop,
//! remembers up to four looping effects and one music so that they resume,
//! throttles the three feedback voices to one start per 4000 ms and pauses
//! around the in-game menu and audio interruptions.
class MP3SoundPlayer : public SoundPlayer
{
public:
    MP3SoundPlayer();
    ~MP3SoundPlayer() override;

    void Init() override;
    void Update(int frameTime) override;
    bool IsPlaying(int id, bool oneShotsToo) override;
    int Play(int id, int repeat, float volume, int unused) override;
    void Stop(int id) override;
    void PlayByMediaPlayer() override;
    void StopByMediaPlayer() override;
    void StopAll() override;
    void StopLoopingSound() override;
    void PauseAll() override;
    void UnpauseAll() override;
    void EnterIGM() override;
    void LeaveIGM() override;
    void SetMusicVolume(int volume) override;
    void SetSoundEffectVolume(int volume) override;
    int GetMusicVolume() override { return m_MusicVolume; }
    int GetSoundEffectVolume() override { return m_EffectVolume; }
    void ReleaseSFXNotOfterUsed() override;
    void LoadSFX(int id) override;
    virtual void RealUnpauseALL();

    //! Whether the engine could not be started and the player stays silent.
    bool isSilent() const { return m_Silent; }
    //! The player's globals back to their start (tests).
    static void resetGlobals();

private:
    struct SEffectSlot
    {
        unsigned int Id = 0;
        bool Keep = false;
    };

    bool loadEffect(int id);
    void startMusic();
    void unloadAllEffects();

    SEffectSlot m_Effects[96];
    bool m_Initialized = false;
    int m_CurrentMusic = -1;
    int m_MusicRepeat = 0;
    int m_Loops[4] = {-1, -1, -1, -1};
    int m_SavedMusic = -1;
    int m_SavedMusicRepeat = 0;
    int m_SavedLoops[4] = {-1, -1, -1, -1};
    int m_EffectVolume = 0;
    int m_MusicVolume = 0;
    bool m_Silent = false;
};

//! The audio session's interruption callback; the client is the player.
void interruptionListener(void* client, unsigned long state);

extern bool g_bIsInterrupt;
extern int unpauseTimer;
