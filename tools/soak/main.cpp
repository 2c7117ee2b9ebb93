// soakplayer: cookgame played headless by a careless random player, which
// writes everything it does as an input script. A runner (scripts/soak)
// starts it, watches it and checks the save it leaves.
//
//   soakplayer --seed N --script out.txt [--part K] [--frames F] [--status file]
//              [--played Game,Game,...] [--no-early-end] [--hang-seconds S]
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "app/PlugSections.h"
#include "game/core/GameRunner.h"
#include "game/menus/MenuManager.h"
#include "game/minigame/MinigameManager.h"
#include "online/net/CorvixHttpClient.h"
#include "tools/soak/SoakPlayer.h"

namespace
{

struct SArguments
{
    soak::SoakPlayer::SOptions Player;
    std::string Status;
    int HangSeconds = 60;
};

bool readNumber(const char* text, unsigned long long max, unsigned long long& value)
{
    char* end = nullptr;
    if (!text[0] || text[0] == '-')
        return false;
    value = std::strtoull(text, &end, 10);
    return !*end && value <= max;
}

bool parseArguments(int argc, char** argv, SArguments& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        unsigned long long value = 0;
        if (arg == "--seed" && hasValue && readNumber(argv[++i], 0x7fffffff, value)) {
            out.Player.Seed = value;
        } else if (arg == "--part" && hasValue && readNumber(argv[++i], 1000, value)) {
            out.Player.Segment = static_cast<int>(value);
        } else if (arg == "--frames" && hasValue && readNumber(argv[++i], 10000000, value) &&
                   value > 1) {
            out.Player.Frames = value;
        } else if (arg == "--script" && hasValue) {
            out.Player.ScriptPath = argv[++i];
        } else if (arg == "--status" && hasValue) {
            out.Status = argv[++i];
        } else if (arg == "--hang-seconds" && hasValue && readNumber(argv[++i], 3600, value) &&
                   value > 0) {
            out.HangSeconds = static_cast<int>(value);
        } else if (arg == "--played" && hasValue) {
            // The names, comma-separated.
            std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at)
                    out.Player.Played.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (arg == "--verbose") {
            out.Player.Verbose = true;
        } else if (arg == "--no-early-end") {
            out.Player.EarlyTerminate = false;
        } else {
            return false;
        }
    }
    return !out.Player.ScriptPath.empty();
}

//! Notes every frame the player is asked for, for the runner (a status
//! file naming the frame and the screen, rewritten in place) and for the
//! watchdog, which stops a frame that does not end: it names it on stderr
//! and aborts the main thread, so that the sanitizer prints where it hung.
class Watch : public platform::IInputSource
{
public:
    Watch(soak::SoakPlayer& player, const std::string& status, int hangSeconds)
        : m_player(player), m_hangSeconds(hangSeconds), m_main(pthread_self())
    {
        if (!status.empty())
            m_status = ::open(status.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_thread = std::thread([this] { watch(); });
    }
    ~Watch() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        if (m_status >= 0)
            ::close(m_status);
    }

    void poll(uint32_t nowMs, uint64_t frame, std::vector<platform::SInputEvent>& out) override
    {
        m_player.poll(nowMs, frame, out);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frame = frame;
        m_beat = std::chrono::steady_clock::now();
        m_screen = m_player.screen();
        if (m_status >= 0) {
            char line[256];
            std::memset(line, ' ', sizeof(line));
            const int length =
                std::snprintf(line, sizeof(line), "frame %llu\nscreen %s\n",
                              static_cast<unsigned long long>(frame), m_screen.c_str());
            if (length > 0 && length < static_cast<int>(sizeof(line)))
                line[length] = ' ';
            line[sizeof(line) - 1] = '\n';
            if (::pwrite(m_status, line, sizeof(line), 0) < 0)
                std::fprintf(stderr, "soak: cannot write the status file\n");
        }
    }

    uint64_t frame() const { return m_frame; }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_beat = std::chrono::steady_clock::now();
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(250));
            if (m_stop)
                return;
            if (std::chrono::steady_clock::now() - m_beat < std::chrono::seconds(m_hangSeconds))
                continue;
            std::fprintf(stderr, "soak: hang: frame %llu has not ended after %d s on %s\n",
                         static_cast<unsigned long long>(m_frame + 1), m_hangSeconds,
                         m_screen.c_str());
            std::fflush(stderr);
            pthread_kill(m_main, SIGABRT);
            m_wake.wait_for(lock, std::chrono::seconds(20));
            _exit(3);
        }
    }

    soak::SoakPlayer& m_player;
    int m_hangSeconds;
    pthread_t m_main;
    int m_status = -1;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    uint64_t m_frame = 0;
    std::chrono::steady_clock::time_point m_beat;
    std::string m_screen;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv)
{
    // As cookgame, before any thread starts.
    prepareGameProcess();
    SArguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: soakplayer --seed N --script out.txt [--part K] [--frames F] "
                             "[--status file] [--played Game,...] [--no-early-end] "
                             "[--hang-seconds S]\n");
        return 2;
    }
    // What there is to reach, for the runner's summary.
    std::string names;
    for (const MenuManager::Registration& menu : MenuManager::registrations())
        names += std::string(" ") + menu.name;
    // Registered only while a mini-game's tutorial shows.
    names += " Tutorial";
    std::printf("soak: menus%s\n", names.c_str());
    names.clear();
    for (const std::string& game : MinigameManager::factoryNames())
        names += " " + game;
    std::printf("soak: minigames%s\n", names.c_str());
    std::fflush(stdout);

    // The sections and the network as cookgame plugs them.
    CorvixHttpClient httpClient;
    plugSections(httpClient);

    soak::SoakPlayer player(arguments.Player);
    if (!player.open())
        return 2;
    int status = 0;
    uint64_t frames = 0;
    {
        Watch watch(player, arguments.Status, arguments.HangSeconds);
        GameRunner::SOptions options;
        options.Headless = true;
        options.Seed = static_cast<long>(arguments.Player.Seed);
        options.Source = &watch;
        // The player ends the run with a terminate before this.
        options.Frames = static_cast<long>(arguments.Player.Frames + 10);
        status = GameRunner::run(options);
        frames = watch.frame();
    }
    std::printf("soak: ended at frame %llu\n", static_cast<unsigned long long>(frames));
    return status;
}
