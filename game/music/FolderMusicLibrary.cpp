/*
 * Scans a folder once, at construction, into sorted songs and playlists, and hands out players
 * that decode those songs with libsndfile and stream them. A player owns its queue, its open file
 * and its stream: play() and moveTo() go through open(), which fills the first buffers, and later
 * ones are filled by the callback handed to the stream. update() must be called regularly, since
 * it is what notices a finished song and moves on. Positions are counted in sample frames, and the
 * notifier is borrowed, so it has to outlive its registration.
 */
#include "game/music/FolderMusicLibrary.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/music/MediaPlayerNotifier.h"
#include "game/sound/MusicStream.h"

namespace fs = std::filesystem;

namespace
{

// Decodes UTF-8 by hand: the lead byte tells how many bytes follow, and each of those adds 6 bits.
// The bytes C3 A9 give 0x03, then (0x03 << 6) | 0x29 = 0xE9, one character.
std::wstring widen(const std::string& utf8)
{
    std::wstring out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
        // A continuation byte without a lead byte becomes the replacement character and consumes
        // only itself, so decoding resumes at the next byte.
        if (c >= 0x80 && c < 0xC0) {
            code = 0xFFFD;
            extra = 0;
        }
        ++i;
        for (; extra > 0 && i < utf8.size(); --extra, ++i)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out.push_back(static_cast<wchar_t>(code));
    }
    return out;
}

bool isAudio(const fs::path& path)
{
    std::string ext = path.extension().string();
    // The known extensions are in lower case, so "Song.MP3" has to be compared as ".mp3".
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    for (const char* known : {".wav", ".ogg", ".oga", ".flac", ".aif", ".aiff", ".mp3", ".caf"}) {
        if (ext == known)
            return true;
    }
    return false;
}

SMediaItem describe(const fs::path& file, const fs::path& root)
{
    SMediaItem item;
    item.Path = file.string();
    const fs::path relative = file.lexically_relative(root);
    std::vector<std::string> parts;
    for (const fs::path& part : relative)
        parts.push_back(part.string());
    item.Title = widen(file.stem().string());
    // Counted back from the file name: "A/B/C.ogg" has 3 parts, so B is the album and A the
    // artist. "B/C.ogg" gives only an album, and a file directly in the root gives neither.
    if (parts.size() >= 2)
        item.AlbumTitle = widen(parts[parts.size() - 2]);
    if (parts.size() >= 3)
        item.Artist = widen(parts[parts.size() - 3]);
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    // Tags win over the folder names. A file that can't be opened still becomes a song, with the
    // names its path gave.
    if (SNDFILE* sound = sf_open(item.Path.c_str(), SFM_READ, &info)) {
        if (const char* title = sf_get_string(sound, SF_STR_TITLE))
            item.Title = widen(title);
        if (const char* artist = sf_get_string(sound, SF_STR_ARTIST))
            item.Artist = widen(artist);
        if (const char* album = sf_get_string(sound, SF_STR_ALBUM))
            item.AlbumTitle = widen(album);
        // The tag strings belong to the sound handle, so they must be copied, as widen() does,
        // before it is closed.
        sf_close(sound);
    }
    return item;
}

//! Plays a queue of songs one after another through a MusicStream.
class FolderMusicPlayer : public IMusicPlayer
{
public:
    ~FolderMusicPlayer() override { close(); }

    void setRepeatMode(int) override {}
    void setShuffleMode(int) override {}
    void beginGeneratingPlaybackNotifications(MediaPlayerNotifier* notifier) override
    {
        m_Notifier = notifier;
    }
    void endGeneratingPlaybackNotifications() override { m_Notifier = nullptr; }

    void play() override
    {
        if (m_Queue.empty())
            return;
        if (m_State == Paused && m_Stream) {
            m_Stream->start();
        } else if (!open()) {
            return;
        }
        changeState(Playing);
    }
    void pause() override
    {
        if (m_State != Playing)
            return;
        // The position is kept before close() gives up stream and file; the next play() opens the
        // file again and open() seeks to m_ResumeAt.
        if (m_Stream)
            m_Stream->stop(true);
        m_ResumeAt = m_Position;
        close();
        changeState(Paused);
    }
    void stop() override
    {
        close();
        m_ResumeAt = 0;
        // Stopping an already stopped player tells the notifier nothing, so setQueue() can call
        // stop() freely.
        if (m_State != Stopped)
            changeState(Stopped);
    }
    void skipToNextItem() override { moveTo(m_Index + 1); }
    void skipToPreviousItem() override { moveTo(m_Index > 0 ? m_Index - 1 : 0); }
    void skipToBeginning() override { moveTo(m_Index); }
    int playbackState() const override { return m_State; }
    const SMediaItem* nowPlayingItem() const override
    {
        // The pointer leads into m_Queue and is valid only until the queue is replaced.
        return m_Index < m_Queue.size() ? &m_Queue[m_Index] : nullptr;
    }
    void setNowPlayingItem(const SMediaItem& item) override
    {
        for (size_t i = 0; i < m_Queue.size(); ++i) {
            if (m_Queue[i].Path == item.Path) {
                moveTo(i);
                return;
            }
        }
    }
    void setQueue(const std::vector<SMediaItem>& items) override
    {
        stop();
        m_Queue = items;
        m_Index = 0;
    }

    void update() override
    {
        if (m_State != Playing || !m_Stream)
            return;
        m_Stream->update();
        if (!m_Stream->isRunning()) {
            // The song has played: the next one, or the end of the queue.
            if (m_Index + 1 < m_Queue.size()) {
                moveTo(m_Index + 1);
            } else {
                stop();
            }
        }
    }

private:
    static void refill(void* user, int buffer)
    {
        static_cast<FolderMusicPlayer*>(user)->fill(buffer);
    }

    void fill(int buffer)
    {
        // Whole frames only: the buffer's bytes are divided by the size of one frame, and a short
        // read enqueues just the frames it got.
        const size_t frames = m_Stream->bufferCapacity(buffer) / m_Stream->frameBytes();
        const sf_count_t got =
            sf_readf_short(m_File, reinterpret_cast<short*>(m_Stream->bufferData(buffer)),
                           static_cast<sf_count_t>(frames));
        if (got > 0) {
            m_Position += got;
            m_Stream->enqueue(buffer, static_cast<size_t>(got) * m_Stream->frameBytes());
        } else {
            // Nothing read means the song has no more frames; update() goes on to the next one
            // once the stream no longer runs.
            m_Stream->stop(false);
        }
    }

    bool open()
    {
        close();
        if (m_Index >= m_Queue.size())
            return false;
        SF_INFO info;
        std::memset(&info, 0, sizeof(info));
        m_File = sf_open(m_Queue[m_Index].Path.c_str(), SFM_READ, &info);
        // Only mono and stereo are accepted. close() also releases a file that opened but has an
        // unsuitable format.
        if (!m_File || info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
            close();
            return false;
        }
        m_Stream.reset(new MusicStream(info.samplerate, info.channels, refill, this));
        if (!m_Stream->isValid()) {
            close();
            return false;
        }
        // If the seek fails, the song is counted from frame 0. m_ResumeAt is used once, so a later
        // open() starts at the beginning.
        m_Position = sf_seek(m_File, m_ResumeAt, SEEK_SET) < 0 ? 0 : m_ResumeAt;
        m_ResumeAt = 0;
        // Half a second per buffer: with 4-byte frames at 44100 Hz, 4 * 44100 / 2 = 88200 bytes.
        const size_t size = m_Stream->frameBytes() * static_cast<size_t>(info.samplerate) / 2;
        for (int i = 0; i < 3; ++i) {
            const int buffer = m_Stream->allocateBuffer(size);
            if (buffer >= 0)
                fill(buffer);
        }
        m_Stream->start();
        return true;
    }

    void close()
    {
        // The stream goes first, because its callback reads from m_File.
        m_Stream.reset();
        if (m_File)
            sf_close(m_File);
        m_File = nullptr;
    }

    // An index past the end is ignored, so skipping forward on the last song changes nothing. A
    // player that is not playing only changes its index and starts that song at the next play().
    void moveTo(size_t index)
    {
        if (index >= m_Queue.size())
            return;
        const bool playing = m_State == Playing;
        close();
        m_Index = index;
        m_ResumeAt = 0;
        // A song that can't be opened ends playback instead of being passed over.
        if (playing && !open())
            changeState(Stopped);
        if (m_Notifier)
            m_Notifier->handle_NowPlayingItemChanged(this);
    }

    void changeState(int state)
    {
        m_State = state;
        if (m_Notifier)
            m_Notifier->handle_PlaybackStateChanged(this);
    }

    MediaPlayerNotifier* m_Notifier = nullptr;
    std::vector<SMediaItem> m_Queue;
    size_t m_Index = 0;
    int m_State = Stopped;
    SNDFILE* m_File = nullptr;
    std::unique_ptr<MusicStream> m_Stream;
    sf_count_t m_Position = 0;
    sf_count_t m_ResumeAt = 0;
};

} // namespace

FolderMusicLibrary::FolderMusicLibrary(const std::string& folder)
{
    std::error_code error;
    const fs::path root(folder);
    std::vector<fs::path> files, lists;
    // With an error code instead of exceptions, a missing folder simply gives an empty library.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        if (isAudio(it->path()))
            files.push_back(it->path());
        else if (it->path().extension() == ".m3u" && it.depth() == 0)
            lists.push_back(it->path());
    }
    // Directory order is unspecified; sorting by path gives the same song order on each run.
    std::sort(files.begin(), files.end());
    std::sort(lists.begin(), lists.end());
    for (const fs::path& file : files)
        m_Songs.push_back(describe(file, root));
    for (const fs::path& list : lists) {
        SMediaCollection playlist;
        playlist.Name = widen(list.stem().string());
        std::ifstream in(list);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            // Songs are matched by the text of their path. A line that fits no song adds nothing,
            // so a playlist can end up empty but is still listed.
            const std::string path = (root / line).lexically_normal().string();
            for (const SMediaItem& song : m_Songs) {
                if (song.Path == path)
                    playlist.Items.push_back(song);
            }
        }
        m_Playlists.push_back(playlist);
    }
}

std::unique_ptr<IMusicPlayer> FolderMusicLibrary::createPlayer(int kind)
{
    // Both kinds get the same sort of player, each with its own queue and state.
    if (kind != 1 && kind != 2)
        return nullptr;
    return std::unique_ptr<IMusicPlayer>(new FolderMusicPlayer);
}
