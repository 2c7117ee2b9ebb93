#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/PlatformServices.h"
#include "game/minigame/MinigameManager.h"
#include "game/sound/SoundPlayer.h"

namespace
{

//! Records what the manager asks of the sound player.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    void Init() override {}
    void Update(int) override {}
    bool IsPlaying(int, bool) override { return false; }
    int Play(int, int, float, int) override { return 0; }
    void Stop(int) override {}
    void PlayByMediaPlayer() override {}
    void StopByMediaPlayer() override {}
    void StopAll() override { Calls.push_back("StopAll"); }
    void StopLoopingSound() override {}
    void PauseAll() override {}
    void UnpauseAll() override {}
    void EnterIGM() override {}
    void LeaveIGM() override {}
    void SetMusicVolume(int) override {}
    void SetSoundEffectVolume(int) override {}
    int GetMusicVolume() override { return 0; }
    int GetSoundEffectVolume() override { return 0; }
    void ReleaseSFXNotOfterUsed() override { Calls.push_back("ReleaseSFXNotOfterUsed"); }

    std::vector<std::string> Calls;
};

} // namespace

TEST(MinigameManager, EndingARunStopsTheSoundsAndLetsThePictureTurnAgain)
{
    const bool saved = canAutorotate;
    RecordingSoundPlayer sound;
    Application::GetInstance()->m_SoundPlayer = &sound;
    canAutorotate = false;
    MinigameManager manager;
    EXPECT_FALSE(manager.hasCurrentMinigame());
    manager.destroyCurrentMinigame();
    Application::GetInstance()->m_SoundPlayer = nullptr;
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"StopAll", "ReleaseSFXNotOfterUsed"}));
    EXPECT_TRUE(canAutorotate);

    // Without a sound player it still ends.
    canAutorotate = false;
    manager.destroyCurrentMinigame();
    EXPECT_TRUE(canAutorotate);
    canAutorotate = saved;
}
