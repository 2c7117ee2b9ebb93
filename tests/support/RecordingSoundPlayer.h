#pragma once

#include <string>
#include <vector>

#include "game/sound/SoundPlayer.h"

namespace test
{

//! A sound player that plays nothing and records what it is asked: every
//! call as a line ("play 70 -1", "stop 97", "music 40", "effects 30",
//! "StopAll", ...), and the ids it would play (ids below 0 it ignores, as
//! the game's player does) with their repeat argument.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    void Init() override { Calls.push_back("Init"); }
    void Update(int) override {}
    bool IsPlaying(int, bool) override { return false; }
    int Play(int id, int repeat, float volume, int unused) override;
    void Stop(int id) override { Calls.push_back("stop " + std::to_string(id)); }
    void PlayByMediaPlayer() override { Calls.push_back("PlayByMediaPlayer"); }
    void StopByMediaPlayer() override { Calls.push_back("StopByMediaPlayer"); }
    void StopAll() override { Calls.push_back("StopAll"); }
    void StopLoopingSound() override { Calls.push_back("StopLoopingSound"); }
    void PauseAll() override { Calls.push_back("PauseAll"); }
    void UnpauseAll() override { Calls.push_back("UnpauseAll"); }
    void EnterIGM() override { Calls.push_back("EnterIGM"); }
    void LeaveIGM() override { Calls.push_back("LeaveIGM"); }
    void SetMusicVolume(int v) override { Calls.push_back("music " + std::to_string(v)); }
    void SetSoundEffectVolume(int v) override { Calls.push_back("effects " + std::to_string(v)); }
    int GetMusicVolume() override { return 0; }
    int GetSoundEffectVolume() override { return 0; }
    void ReleaseSFXNotOfterUsed() override { Calls.push_back("ReleaseSFXNotOfterUsed"); }

    std::vector<std::string> Calls;
    std::vector<int> Played;
    std::vector<int> Repeats;
};

} // namespace test
