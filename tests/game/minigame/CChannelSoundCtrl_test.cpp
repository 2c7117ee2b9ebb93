/*
 * Checks how the channel controller turns requests into play and stop calls on the sound player.
 * The player keeps a written list of calls, and its Playing set lets a test pretend that a stopped
 * sound is still heard. The controller lives in an inner scope, so the calls made by its
 * destructor can be read afterwards.
 */
#include "game/minigame/CChannelSoundCtrl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/RecordingSoundPlayer.h"

namespace
{

//! Reports the ids in Playing as playing; Stop does not end them, as a
//! player that lags behind would.
class LaggingSoundPlayer : public test::RecordingSoundPlayer
{
public:
    bool IsPlaying(int id, bool) override { return Playing.count(id) != 0; }
    std::set<int> Playing;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(CChannelSoundCtrl, SwitchingAChannelStopsWhatPlayedThere)
{
    LaggingSoundPlayer sound;
    {
        CChannelSoundCtrl ctrl(&sound);
        ctrl.playlSoundInChannel(0, 18);
        EXPECT_EQ(sound.Calls, (Calls{"play 18 1"}));

        ctrl.playlSoundInChannel(0, 18);
        EXPECT_EQ(sound.Calls, (Calls{"play 18 1"})) << "the same sound keeps playing";

        // Sound 0 means silence: the old sound is stopped, nothing is played, and its id is kept
        // as the one still ending.
        ctrl.playlSoundInChannel(0, 0);
        EXPECT_EQ(sound.Calls, (Calls{"play 18 1", "stop 18"}));
        EXPECT_EQ(ctrl.currentSounds(), (std::vector<unsigned long>{0}));
        EXPECT_EQ(ctrl.stoppingSounds(), (std::vector<unsigned long>{18}));

        // The player still reports 18: the next switch stops it again.
        sound.Playing.insert(18);
        sound.Calls.clear();
        ctrl.playlSoundInChannel(0, 17);
        EXPECT_EQ(sound.Calls, (Calls{"stop 18", "play 17 1"}));
        EXPECT_EQ(ctrl.stoppingSounds(), (std::vector<unsigned long>{18}));

        // Once the player lets it go the entry clears.
        sound.Playing.clear();
        sound.Calls.clear();
        ctrl.playlSoundInChannel(0, 16);
        EXPECT_EQ(sound.Calls, (Calls{"stop 17", "play 16 1"}));
        EXPECT_EQ(ctrl.stoppingSounds(), (std::vector<unsigned long>{17}));
        // Cleared so that only the destructor's calls are left to compare.
        sound.Calls.clear();
    }
    EXPECT_EQ(sound.Calls, (Calls{"stop 16"})) << "destruction stops the channels in use";
}

TEST(CChannelSoundCtrl, ChannelsGrowOnFirstUseAndStayApart)
{
    LaggingSoundPlayer sound;
    {
        CChannelSoundCtrl ctrl(&sound);
        ctrl.playlSoundInChannel(3, 20);
        // Using channel 3 first creates channels 0 to 2 as well, empty.
        EXPECT_EQ(ctrl.currentSounds(), (std::vector<unsigned long>{0, 0, 0, 20}));
        EXPECT_EQ(ctrl.stoppingSounds(), (std::vector<unsigned long>{0, 0, 0, 0}));

        ctrl.playlSoundInChannel(1, 22);
        ctrl.playlSoundInChannel(-1, 23);
        EXPECT_EQ(ctrl.currentSounds(), (std::vector<unsigned long>{0, 22, 0, 20}))
            << "a negative channel is ignored";
        EXPECT_EQ(sound.Calls, (Calls{"play 20 1", "play 22 1"}));
        sound.Calls.clear();
    }
    // Stops follow the channel order, 1 before 3, not the order of playing; empty channels get no
    // call.
    EXPECT_EQ(sound.Calls, (Calls{"stop 22", "stop 20"}));
}
