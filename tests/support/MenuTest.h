#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/sound/SoundPlayer.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/GameServices.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/Records.h"

class DavevuVA;

namespace test
{

//! A sound player that only records the ids it is asked to play, the way
//! the real one ignores ids below 0.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    void Init() override {}
    void Update(int) override {}
    bool IsPlaying(int, bool) override { return false; }
    int Play(int id, int repeat, float volume, int unused) override;
    void Stop(int) override {}
    void PlayByMediaPlayer() override {}
    void StopByMediaPlayer() override {}
    void StopAll() override {}
    void StopLoopingSound() override {}
    void PauseAll() override {}
    void UnpauseAll() override {}
    void EnterIGM() override {}
    void LeaveIGM() override {}
    void SetMusicVolume(int) override {}
    void SetSoundEffectVolume(int) override {}
    int GetMusicVolume() override { return 100; }
    int GetSoundEffectVolume() override { return 100; }

    std::vector<int> Played;
    //! The repeat argument of each played id.
    std::vector<int> Repeats;
};

//! A GL test for menus: fresh game services, the menu layer set up as the
//! game sets it up, movie files served from memory (paths relative to
//! "data2/"), a recording sound player and a touch dispatcher in the hub.
class MenuTest : public GLDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! A new movie of the bytes served at path, loaded with a 480 x 320
    //! viewport so that touches land where the builder put things.
    std::shared_ptr<DavevuVA> loadMovie(const std::string& path, std::vector<uint8_t> bytes);
    //! Pixel rectangle of the 480 x 320 movie in twips.
    static tools::swf::Rect px(int x0, int y0, int x1, int y1)
    {
        return {x0 * 20, x1 * 20, y0 * 20, y1 * 20};
    }

    GameServices Services;
    std::optional<MovieFiles> Files;
    RecordingSoundPlayer* Sounds = nullptr;
};

} // namespace test
