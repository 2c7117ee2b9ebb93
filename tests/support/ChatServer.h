#pragma once

#include <string>
#include <sys/types.h>

namespace test
{

//! prosody on 127.0.0.1 and a free port, from a throwaway configuration in
//! a temporary folder: domain "localhost" with encryption required, the
//! multi-user chat service "conference.localhost", a certificate signed by
//! a test CA made here (and a second, unrelated CA). Stopped by its pid and
//! removed with the object.
//!
//! A message to a signed-in resource that holds <nest xmlns=NestNamespace
//! depth='n'/> reaches it as a message nesting n elements, written as raw
//! bytes: what another player could have a server relay.
class ChatServer
{
public:
    static constexpr const char* NestNamespace = "urn:cookgame:test:nest";

    ChatServer();
    ~ChatServer();
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    bool running() const { return Pid > 0 && Port > 0; }
    //! Registers an account of "localhost".
    bool addAccount(const std::string& user, const std::string& password);
    //! "127.0.0.1:<port>".
    std::string address() const;
    //! The "oconf.bar" lines that point the online section's chat at this
    //! server, trusting its CA.
    std::string configLines() const;

    std::string Folder;
    std::string CACert;      // the CA that signed the server's certificate
    std::string OtherCACert; // a CA that signed nothing of the server
    int Port = 0;

private:
    std::string Config;
    pid_t Pid = -1;
};

//! The program's one server, started by the first caller and stopped at the
//! program's exit, with "bob" (password "pw1") and "carol" ("pw2").
ChatServer& sharedChatServer();

} // namespace test
