#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test
{

//! Starts a program found on the path with its output dropped; its pid, or
//! -1 when it could not start.
pid_t spawnQuiet(std::vector<std::string> args);
//! Runs a program to its end, its output dropped; true when it exited
//! with 0.
bool runProgram(std::vector<std::string> args);
//! Starts python3 with the arguments (the first is replaced by the
//! interpreter), its errors written to a file, and reads the "PORT <n>" line
//! it prints once it listens; its pid (-1 when it could not start) and the
//! port (0 without the line).
pid_t spawnListening(std::vector<std::string> args, const std::string& errors, int& port);
//! Stops the process (SIGTERM, then waits for it) and removes the folder.
void stopAndRemove(pid_t pid, const std::string& folder);
//! A new folder "<stem>-XXXXXX" in gtest's temporary folder; empty when it
//! cannot be made.
std::string makeFolder(const char* stem);
//! "openssl req" with a new elliptic-curve key, unencrypted, and the
//! further options; true when it succeeded. Such a key is made in
//! milliseconds, where an RSA key takes a good part of a second.
bool requestWithNewKey(std::vector<std::string> options);

//! Writes the whole text to the descriptor; false when it cannot, also
//! when the reading process has ended (the write fails rather than the
//! test program being ended by SIGPIPE).
bool writeWhole(int fd, const std::string& text);

//! The command line of the shared double's process, owning both ends: each
//! lease "LEASE <id> <folder>" is answered "PORT <id> <port>" and taken only
//! by its own id, so that the late answer to a lease that timed out is
//! never read as a later one's (its port is ended instead).
class LeaseChannel
{
public:
    LeaseChannel(int input, int output, int timeoutMs = 60000);
    ~LeaseChannel();
    LeaseChannel(const LeaseChannel&) = delete;
    LeaseChannel& operator=(const LeaseChannel&) = delete;

    //! A new port serving the folder; 0 when no answer came within the time
    //! limit or the process has ended.
    int lease(const std::string& folder);
    //! "END <port>"; false when the process cannot be told.
    bool end(int port);

private:
    //! The next line of the output, within the limit.
    bool readLine(std::string& line, std::chrono::steady_clock::time_point limit);

    int Input, Output;
    int TimeoutMs;
    long LastId = 0;
    //! Read past the last line taken.
    std::string Pending;
};

//! A self-signed certificate and its key for a host, made by openssl in a
//! folder; empty paths when openssl failed.
struct SCertificate
{
    std::string Cert, Key;
};
SCertificate makeCertificate(const std::string& folder, const std::string& host);

//! tests/support/online_service_double.py on 127.0.0.1 and a free port,
//! answering from a temporary folder of its own, removed with the object.
//! Plain unless given a certificate. The plain doubles of a test program
//! are served in turn by one process, kept to the program's end, each on a
//! port of its own; a secure double, or a plain one made while another is
//! alive, runs its own, stopped by its pid with the object.
class ServiceDouble
{
public:
    explicit ServiceDouble(const SCertificate* tls = nullptr);
    ~ServiceDouble();
    ServiceDouble(const ServiceDouble&) = delete;
    ServiceDouble& operator=(const ServiceDouble&) = delete;

    bool running() const { return Port > 0; }
    //! "http://127.0.0.1:<port>/service/request.php" (https with TLS).
    std::string url() const;
    //! Answers of function id (or "default"), as JSON objects, e.g.
    //! {"81", R"({"body": "f|81|r|s|x"})"}; replaces the whole script.
    void script(const std::vector<std::pair<std::string, std::string>>& entries);
    //! The decoded requests so far: "GET f|15|... v=1.0".
    std::vector<std::string> requests() const;
    //! How many requests entries that say {"hold": true} have held so far:
    //! each stays out unanswered until release(), or until the double ends.
    int held() const;
    //! Answers every request held now; later ones are held again. False
    //! when the double did not take the call.
    bool release();
    const std::string& folder() const { return Folder; }

private:
    std::string Folder;
    pid_t Pid = -1;
    int Port = 0;
    bool Secure = false;
    //! The certificate a secure double is trusted by.
    std::string Certificate;
    //! Served by the program's shared process.
    bool Shared = false;
};

//! Python's http.server on 127.0.0.1 and a free port, serving the files put
//! into a temporary folder of its own for the number of requests given and
//! then ending; stopped by its pid and removed with the object.
class WebFolder
{
public:
    explicit WebFolder(int requests);
    ~WebFolder();
    WebFolder(const WebFolder&) = delete;
    WebFolder& operator=(const WebFolder&) = delete;

    bool running() const { return Port > 0; }
    //! "http://127.0.0.1:<port>".
    std::string host() const;
    //! Writes a file served at the path ("redir/index.html" answers
    //! "/redir/?...").
    void put(const std::string& path, const std::string& content) const;
    //! The request lines served: "GET /path HTTP/1.1".
    std::vector<std::string> requests() const;

private:
    std::string Folder;
    pid_t Pid = -1;
    int Port = 0;
};

//! Writes "oconf.bar" into the folder for a service URL, with more lines.
void writeServiceConfig(const std::string& folder, const std::string& url,
                        const std::string& more = "");

} // namespace test
