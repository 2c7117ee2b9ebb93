#pragma once

#include <vector>

class SoundPlayer;

//! One sound effect per numbered channel: starting an effect on a channel
//! stops the one that played there before. Channels exist once used.
class CChannelSoundCtrl
{
public:
    //! Plays through the given player, or the application's when null.
    explicit CChannelSoundCtrl(SoundPlayer* player = nullptr);
    //! Stops every channel that still has a sound.
    ~CChannelSoundCtrl();
    CChannelSoundCtrl(const CChannelSoundCtrl&) = delete;
    CChannelSoundCtrl& operator=(const CChannelSoundCtrl&) = delete;

    //! Switches the channel to the sound id (0 = silence). Negative
    //! channels are ignored.
    void playlSoundInChannel(long channel, unsigned long id);

    //! Per channel, the sound playing on it; 0 = none.
    const std::vector<unsigned long>& currentSounds() const { return current; }
    //! Per channel, the replaced sound still being made sure to stop.
    const std::vector<unsigned long>& stoppingSounds() const { return stopping; }

private:
    SoundPlayer* player() const;

    SoundPlayer* m_player = nullptr;
    std::vector<unsigned long> current;
    std::vector<unsigned long> stopping;
};
