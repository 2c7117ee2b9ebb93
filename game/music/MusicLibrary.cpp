/*
 * Supplies the player used when no library is set: it accepts each call, does nothing and reports
 * that it is stopped.
 */
#include "game/music/MusicLibrary.h"

namespace
{

class NullMusicPlayer : public IMusicPlayer
{
public:
    void setRepeatMode(int) override {}
    void setShuffleMode(int) override {}
    void beginGeneratingPlaybackNotifications(MediaPlayerNotifier*) override {}
    void endGeneratingPlaybackNotifications() override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void skipToNextItem() override {}
    void skipToPreviousItem() override {}
    void skipToBeginning() override {}
    int playbackState() const override { return Stopped; }
    const SMediaItem* nowPlayingItem() const override { return nullptr; }
    void setNowPlayingItem(const SMediaItem&) override {}
    void setQueue(const std::vector<SMediaItem>&) override {}
};

} // namespace

// Returning a real object for any kind, not null, lets MP_CreateMusicPlayerController() succeed
// and give out a handle without a library.
std::unique_ptr<IMusicPlayer> NullMusicLibrary::createPlayer(int)
{
    return std::unique_ptr<IMusicPlayer>(new NullMusicPlayer);
}
