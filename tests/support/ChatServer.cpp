/*
 * Runs a private prosody on the loopback interface for the length of one object. The constructor
 * works strictly in order inside one temporary folder: CAs, server certificate, Lua module,
 * configuration, process, then a wait until the port takes connections. A failed step leaves Pid
 * at -1, which running() reports, and addAccount refuses while Config is still empty. The shared
 * server adds two accounts to one such object and keeps it until the program exits.
 */
#include "tests/support/ChatServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "tests/support/ServiceDouble.h"

namespace test
{

namespace
{

// Binding with port 0 lets the kernel pick an unused port, which getsockname then reads back. The
// socket is closed again so that the server can bind the number itself; 0 means that a step
// failed.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// One connection attempt, closed at once without sending anything: it succeeds as soon as the
// server listens.
bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok =
        fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

//! A CA certificate and key named stem.pem and stem.key in the folder.
bool makeCA(const std::string& folder, const std::string& stem)
{
    // With -x509 the result is a self-signed certificate instead of a signing request. The stem
    // serves as both the common name and the file name, so the two CAs differ in each.
    return requestWithNewKey({"-x509", "-days", "2", "-subj", "/CN=" + stem, "-addext",
                              "basicConstraints=critical,CA:TRUE", "-addext",
                              "keyUsage=critical,keyCertSign,cRLSign", "-keyout",
                              folder + "/" + stem + ".key", "-out", folder + "/" + stem + ".pem"});
}

} // namespace

// Both CAs come first, as the server's certificate needs one to sign it. An early return leaves
// Config empty, Port 0 and Pid -1.
ChatServer::ChatServer() : Folder(makeFolder("chat-server"))
{
    if (Folder.empty() || !makeCA(Folder, "test-ca") || !makeCA(Folder, "other-ca"))
        return;
    CACert = Folder + "/test-ca.pem";
    OtherCACert = Folder + "/other-ca.pem";
    {
        // The inner block closes the stream, so the extensions are on disk before openssl reads
        // them. Both host names are listed because clients check the name they connect to against
        // this list.
        std::ofstream ext(Folder + "/server.ext");
        ext << "subjectAltName=DNS:localhost,DNS:conference.localhost\n"
               "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    }
    // Two steps: a key with a signing request, then the test CA's signature on it. The extensions
    // are given at signing, where the certificate gets them.
    if (!requestWithNewKey({"-subj", "/CN=localhost", "-keyout", Folder + "/server.key", "-out",
                            Folder + "/server.csr"}) ||
        !runProgram({"openssl", "x509", "-req", "-in", Folder + "/server.csr", "-CA", CACert,
                     "-CAkey", Folder + "/test-ca.key", "-CAcreateserial", "-days", "2", "-out",
                     Folder + "/server.pem", "-extfile", Folder + "/server.ext"}))
        return;
    std::filesystem::create_directory(Folder + "/data");
    std::filesystem::create_directory(Folder + "/certs");
    // Chosen only now, as the configuration below has to name it.
    Port = freePort();
    {
        // Writes what a server with a larger stanza limit would relay, or
        // any server could send, without building it as a stanza.
        std::ofstream module(Folder + "/mod_nested.lua");
        // Priority 10 runs the hook ahead of handlers at the default priority. Without a nest
        // element it returns nothing and the message goes its usual way; otherwise true ends the
        // handling. A depth of 3 sends <a><a><a></a></a></a>; one that is no number counts as 0,
        // and 1000000 is the ceiling.
        module
            << "local xml_escape = require \"util.stanza\".xml_escape;\n"
               "module:hook(\"message/full\", function(event)\n"
               "  local stanza = event.stanza;\n"
               "  local nest = stanza:get_child(\"nest\", \""
            << NestNamespace
            << "\");\n"
               "  if not nest then return; end\n"
               "  local depth = math.min(tonumber(nest.attr.depth) or 0, 1000000);\n"
               "  local session = prosody.full_sessions[stanza.attr.to];\n"
               "  if session then\n"
               "    session.send(\"<message from='\" .. xml_escape(stanza.attr.from or \"\") ..\n"
               "      \"' to='\" .. xml_escape(stanza.attr.to) .. \"' type='chat'>\" ..\n"
               "      string.rep(\"<a>\", depth) .. string.rep(\"</a>\", depth) .. "
               "\"</message>\");\n"
               "  end\n"
               "  return true;\n"
               "end, 10);\n";
    }
    // Set only once the certificates exist: addAccount takes an empty Config as a failed set-up.
    Config = Folder + "/prosody.cfg.lua";
    {
        std::ofstream out(Config);
        // The empty port lists keep other listeners from opening, so that servers of several test
        // processes don't meet on fixed ports. "nested" loads mod_nested.lua, found through
        // plugin_paths.
        out << "run_as_root = true\ndaemonize = false\n"
            << "pidfile = \"" << Folder << "/prosody.pid\"\n"
            << "data_path = \"" << Folder << "/data\"\n"
            << "plugin_paths = { \"" << Folder << "\" }\n"
            << "certificates = \"" << Folder << "/certs\"\n"
            << "log = { { levels = { min = \"info\" }, to = \"file\", filename = \"" << Folder
            << "/prosody.log\" } }\n"
            << "interfaces = { \"127.0.0.1\" }\nlocal_interfaces = { \"127.0.0.1\" }\n"
            << "c2s_ports = { " << Port << " }\n"
            << "s2s_ports = { }\ncomponent_ports = { }\nhttp_ports = { }\nhttps_ports = { }\n"
            << "c2s_direct_tls_ports = { }\nlegacy_ssl_ports = { }\n"
            << "modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\", \"ping\", "
               "\"posix\", \"nested\" }\n"
            << "modules_disabled = { \"s2s\", \"offline\" }\n"
            << "c2s_require_encryption = true\nauthentication = \"internal_hashed\"\n"
            << "ssl = { certificate = \"" << Folder << "/server.pem\", key = \"" << Folder
            << "/server.key\" }\n"
            << "muc_room_default_public = true\nVirtualHost \"localhost\"\nComponent "
               "\"conference.localhost\" \"muc\"\n";
    }
    // In the foreground the server stays the process that was spawned, so Pid can be waited for
    // and signalled.
    Pid = spawnQuiet({"prosody", "--config", Config, "-F"});
    // A bound on the server's start, not a measure of anything.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Ends in one of three ways: the port answers, the process has ended, or the limit has passed.
    // The last two put Pid back to -1.
    while (Pid > 0 && !accepts(Port)) {
        int status = 0;
        // Without blocking, this both notices a server that quit early and reaps it.
        if (waitpid(Pid, &status, WNOHANG) == Pid) {
            Pid = -1;
            break;
        }
        if (std::chrono::steady_clock::now() > limit) {
            kill(Pid, SIGTERM);
            // A blocking wait after the signal, so that no zombie is left.
            waitpid(Pid, &status, 0);
            Pid = -1;
            break;
        }
        // With no descriptors, poll is a plain sleep of 20 ms between attempts.
        poll(nullptr, 0, 20);
    }
}

ChatServer::~ChatServer()
{
    stopAndRemove(Pid, Folder);
}

bool ChatServer::addAccount(const std::string& user, const std::string& password)
{
    // prosodyctl reads the same configuration and so writes to the same data folder as the server.
    return !Config.empty() &&
           runProgram({"prosodyctl", "--config", Config, "register", user, "localhost", password});
}

std::string ChatServer::address() const
{
    return "127.0.0.1:" + std::to_string(Port);
}

std::string ChatServer::configLines() const
{
    return "ChatServer: " + address() +
           "\nChatDomian: localhost\nChatRoomDomian: conference.localhost\nCACertFile:" + CACert +
           "\n";
}

ChatServer& sharedChatServer()
{
    // A local static is built once, on the first call, even with several threads. It holds a
    // pointer because a ChatServer can't be copied or moved out of the lambda.
    static const std::unique_ptr<ChatServer> server = [] {
        auto made = std::make_unique<ChatServer>();
        made->addAccount("bob", "pw1");
        made->addAccount("carol", "pw2");
        return made;
    }();
    return *server;
}

} // namespace test
