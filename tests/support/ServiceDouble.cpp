#include "tests/support/ServiceDouble.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "online/service/SSEncDec.h"

extern char** environ;

namespace test
{

namespace
{

const char* const Script = VIZ_SOURCE_DIR "/tests/support/online_service_double.py";

std::string alphabet()
{
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += Vantor_SSEncDec_GetCharFromKeyByIndex(i);
    return text;
}

} // namespace

pid_t spawnQuiet(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool runProgram(std::vector<std::string> args)
{
    const pid_t pid = spawnQuiet(std::move(args));
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void stopAndRemove(pid_t pid, const std::string& folder)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

std::string makeFolder(const char* stem)
{
    std::string name = ::testing::TempDir() + stem + "-XXXXXX";
    return mkdtemp(&name[0]) ? name : std::string();
}

bool requestWithNewKey(std::vector<std::string> options)
{
    std::vector<std::string> args = {
        "openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    args.insert(args.end(), options.begin(), options.end());
    return runProgram(std::move(args));
}

SCertificate makeCertificate(const std::string& folder, const std::string& host)
{
    SCertificate made{folder + "/" + host + ".pem", folder + "/" + host + ".key"};
    if (!requestWithNewKey({"-x509", "-days", "2", "-subj", "/CN=" + host, "-addext",
                            "subjectAltName=DNS:" + host + ",IP:127.0.0.1", "-keyout", made.Key,
                            "-out", made.Cert}))
        return SCertificate();
    return made;
}

namespace
{

//! Starts the interpreter with its errors written to a file and its output
//! (and, when asked, its input) through pipes; its pid, or -1.
pid_t spawnPiped(std::vector<std::string> args, const std::string& errors, int& output, int* input)
{
    output = -1;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int out[2];
    int in[2] = {-1, -1};
    if (pipe(out) != 0)
        return -1;
    if (input && pipe(in) != 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (input) {
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
    }
    // The system's interpreter when there is one: a version manager's shim in front of it on
    // PATH costs seconds a start on a loaded machine.
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    pid_t pid = -1;
    if (posix_spawnp(&pid, python, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (input)
        close(in[0]);
    if (pid <= 0) {
        close(out[0]);
        if (input)
            close(in[1]);
        return -1;
    }
    output = out[0];
    if (input)
        *input = in[1];
    return pid;
}

//! The port of the next "PORT <n>" line the server prints, within a bound;
//! 0 without one.
int readPort(int output)
{
    std::string line;
    pollfd wait = {output, POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0) {
        // One byte at a time: nothing past the line is taken from the pipe.
        char c = 0;
        if (read(output, &c, 1) != 1)
            break;
        line += c;
    }
    return line.compare(0, 5, "PORT ") == 0 ? std::atoi(line.c_str() + 5) : 0;
}

} // namespace

pid_t spawnListening(std::vector<std::string> args, const std::string& errors, int& port)
{
    int output = -1;
    const pid_t pid = spawnPiped(std::move(args), errors, output, nullptr);
    // The server prints its port once it listens.
    port = pid > 0 ? readPort(output) : 0;
    if (output >= 0)
        close(output);
    return pid;
}

bool writeWhole(int fd, const std::string& text)
{
    // SIGPIPE held back for this thread: a write to a process that has
    // ended fails with EPIPE instead of ending the test program.
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
    size_t done = 0;
    bool broken = false;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            broken = errno == EPIPE;
            break;
        }
        done += size_t(n);
    }
    if (broken && !wasPending) {
        // The signal this write raised is taken, so that it never arrives.
        const timespec none = {0, 0};
        while (sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return done == text.size();
}

LeaseChannel::LeaseChannel(int input, int output, int timeoutMs)
    : Input(input), Output(output), TimeoutMs(timeoutMs)
{}

LeaseChannel::~LeaseChannel()
{
    if (Input >= 0)
        close(Input);
    if (Output >= 0)
        close(Output);
}

int LeaseChannel::lease(const std::string& folder)
{
    const long id = ++LastId;
    if (!writeWhole(Input, "LEASE " + std::to_string(id) + " " + folder + "\n"))
        return 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        std::string line;
        if (!readLine(line, limit))
            return 0;
        long replyId = 0;
        int port = 0;
        if (std::sscanf(line.c_str(), "PORT %ld %d", &replyId, &port) != 2 || port <= 0)
            continue;
        if (replyId == id)
            return port;
        // A late reply to a lease that timed out: its port is closed, never
        // taken for this one.
        if (replyId < id)
            end(port);
    }
}

bool LeaseChannel::end(int port)
{
    return writeWhole(Input, "END " + std::to_string(port) + "\n");
}

bool LeaseChannel::readLine(std::string& line, std::chrono::steady_clock::time_point limit)
{
    for (;;) {
        const size_t newline = Pending.find('\n');
        if (newline != std::string::npos) {
            line = Pending.substr(0, newline);
            Pending.erase(0, newline + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              limit - std::chrono::steady_clock::now())
                              .count();
        pollfd wait = {Output, POLLIN, 0};
        if (left <= 0 || poll(&wait, 1, int(left)) <= 0)
            return false;
        char buffer[256];
        const ssize_t n = read(Output, buffer, sizeof(buffer));
        if (n <= 0)
            return false;
        Pending.append(buffer, size_t(n));
    }
}

namespace
{

std::vector<std::string> doubleArguments(const SCertificate* tls)
{
    std::vector<std::string> args = {"python3", Script, "--alphabet", alphabet()};
    if (tls) {
        args.insert(args.end(), {"--cert", tls->Cert, "--key", tls->Key});
    }
    return args;
}

//! The process that serves a test program's plain doubles in turn, each on
//! a port of its own: starting Python with its HTTP server for every test
//! costs more than the tests, and a request a test left behind never
//! reaches the next test's folder.
struct SSharedDouble
{
    std::string Folder;
    pid_t Pid = -1;
    std::unique_ptr<LeaseChannel> Channel;
    //! Whether a double serves through it now.
    bool Leased = false;

    bool start()
    {
        if (alive())
            return true;
        stop();
        if (Folder.empty())
            Folder = makeFolder("service-double-shared");
        if (Folder.empty())
            return false;
        std::vector<std::string> args = doubleArguments(nullptr);
        args.push_back("--leases");
        int input = -1, output = -1;
        Pid = spawnPiped(std::move(args), Folder + "/errors.log", output, &input);
        if (Pid > 0)
            Channel = std::make_unique<LeaseChannel>(input, output);
        return Pid > 0;
    }
    //! Whether the process runs; one that has ended is reaped.
    bool alive()
    {
        int status = 0;
        if (Pid > 0 && waitpid(Pid, &status, WNOHANG) != 0)
            Pid = -1;
        return Pid > 0;
    }
    //! A new port serving the folder; 0 when the process does not answer.
    int lease(const std::string& folder) { return start() ? Channel->lease(folder) : 0; }
    //! Closes the port; the process ends its server without being waited for.
    void end(int port)
    {
        if (alive() && !Channel->end(port))
            stop();
    }
    void stop()
    {
        Channel.reset();
        stopAndRemove(Pid, std::string());
        Pid = -1;
    }
    ~SSharedDouble()
    {
        stop();
        stopAndRemove(-1, Folder);
    }
};

SSharedDouble& sharedDouble()
{
    static SSharedDouble shared;
    return shared;
}

} // namespace

ServiceDouble::ServiceDouble(const SCertificate* tls)
    : Folder(makeFolder("service-double")), Secure(tls != nullptr),
      Certificate(tls ? tls->Cert : std::string())
{
    if (Folder.empty())
        return;
    script({});
    SSharedDouble& shared = sharedDouble();
    // A secure double, or a second plain one alive with the first, runs a
    // process of its own.
    if (!tls && !shared.Leased) {
        Port = shared.lease(Folder);
        if (Port > 0) {
            shared.Leased = Shared = true;
            return;
        }
    }
    std::vector<std::string> args = doubleArguments(tls);
    args.insert(args.end(), {"--folder", Folder});
    Pid = spawnListening(std::move(args), Folder + "/errors.log", Port);
}

ServiceDouble::~ServiceDouble()
{
    if (Shared) {
        SSharedDouble& shared = sharedDouble();
        shared.end(Port);
        shared.Leased = false;
        // The ended port's server may still log a request left behind: the
        // folder leaves its path first, so that no log is made in it while
        // it is removed.
        const std::string gone = Folder + ".gone";
        if (std::rename(Folder.c_str(), gone.c_str()) == 0) {
            stopAndRemove(-1, gone);
            return;
        }
    }
    stopAndRemove(Pid, Folder);
}

std::string ServiceDouble::url() const
{
    return std::string(Secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port) +
           "/service/request.php";
}

void ServiceDouble::script(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::ofstream out(Folder + "/script.json.new");
    out << "{";
    for (size_t i = 0; i < entries.size(); ++i)
        out << (i ? ",\n" : "\n") << '"' << entries[i].first << "\": " << entries[i].second;
    out << "}\n";
    out.close();
    // Replaced whole, so the double never reads half a script.
    std::rename((Folder + "/script.json.new").c_str(), (Folder + "/script.json").c_str());
}

std::vector<std::string> ServiceDouble::requests() const
{
    std::vector<std::string> lines;
    std::ifstream in(Folder + "/requests.log");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int ServiceDouble::held() const
{
    int count = 0;
    std::ifstream in(Folder + "/held.log");
    for (std::string line; std::getline(in, line);)
        ++count;
    return count;
}

bool ServiceDouble::release()
{
    CURL* curl = Port > 0 ? curl_easy_init() : nullptr;
    if (!curl)
        return false;
    const std::string address = std::string(Secure ? "https" : "http") +
                                "://127.0.0.1:" + std::to_string(Port) + "/hold/release";
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!Certificate.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, Certificate.c_str());
    // A bound on the double's answer, not a measure of anything.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    const bool done = curl_easy_perform(curl) == CURLE_OK;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return done && status == 200;
}

void writeServiceConfig(const std::string& folder, const std::string& url, const std::string& more)
{
    std::ofstream out(folder + "oconf.bar");
    out << "GGI:7\nQorvelURL:" << url << "\nQVPHPVerNo:2.1\nGameVer:1.0.0\n" << more;
}

WebFolder::WebFolder(int requests) : Folder(makeFolder("web-folder"))
{
    if (Folder.empty())
        return;
    // Python's own file server, ended after the requests it was given.
    const char* const server = R"(import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.HTTPServer(("127.0.0.1", 0), handler)
print("PORT %d" % server.server_address[1], flush=True)
for _ in range(int(sys.argv[2])):
    server.handle_request()
)";
    Pid = spawnListening({"python3", "-c", server, Folder + "/files", std::to_string(requests)},
                         Folder + "/requests.log", Port);
}

WebFolder::~WebFolder()
{
    stopAndRemove(Pid, Folder);
}

std::string WebFolder::host() const
{
    return "http://127.0.0.1:" + std::to_string(Port);
}

void WebFolder::put(const std::string& path, const std::string& content) const
{
    const std::filesystem::path file = Folder + "/files/" + path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::vector<std::string> WebFolder::requests() const
{
    std::vector<std::string> lines;
    std::ifstream in(Folder + "/requests.log");
    for (std::string line; std::getline(in, line);)
        if (line.find("\"GET ") != std::string::npos)
            lines.push_back(line.substr(line.find("\"GET ") + 1));
    return lines;
}

} // namespace test
