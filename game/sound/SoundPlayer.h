#pragma once

//! The game's sound player: effects and music by sound id (see SND).
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void Init() = 0;
    //! The frame: delayed resumes and the music's refill.
    virtual void Update(int frameTime) = 0;
    virtual bool IsPlaying(int id, bool oneShotsToo) = 0;
    //! Plays the sound; repeat -1 loops music forever. Always 0.
    virtual int Play(int id, int repeat, float volume, int unused) = 0;
    virtual void Stop(int id) = 0;
    virtual void PlayByMediaPlayer() = 0;
    virtual void StopByMediaPlayer() = 0;
    virtual void StopAll() = 0;
    virtual void StopLoopingSound() = 0;
    virtual void PauseAll() = 0;
    virtual void UnpauseAll() = 0;
    virtual void EnterIGM() = 0;
    virtual void LeaveIGM() = 0;
    virtual void SetMusicVolume(int volume) = 0;
    virtual void SetSoundEffectVolume(int volume) = 0;
    virtual int GetMusicVolume() = 0;
    virtual int GetSoundEffectVolume() = 0;
    virtual void ReleaseSFXNotOfterUsed() {}
    virtual void LoadSFX(int id) {}

    //! Music ids are 96 to 111; ids past the table are nothing.
    static bool IsMusic(int id) { return id >= 96 && id <= 111; }

protected:
    bool m_Paused = false;
};
