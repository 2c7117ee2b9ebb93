#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test
{

//! A TCP listener on a free loopback port that never accepts; Port is 0
//! when it could not listen. Closed with the object.
struct SLoopbackListener
{
    explicit SLoopbackListener(int backlog)
    {
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof Address;
        Listener = socket(AF_INET, SOCK_STREAM, 0);
        if (Listener >= 0 && bind(Listener, any(), length) == 0 &&
            listen(Listener, backlog) == 0 && getsockname(Listener, any(), &length) == 0)
            Port = ntohs(Address.sin_port);
    }
    ~SLoopbackListener()
    {
        if (Listener >= 0)
            close(Listener);
    }
    SLoopbackListener(const SLoopbackListener&) = delete;
    SLoopbackListener& operator=(const SLoopbackListener&) = delete;

    sockaddr* any() { return reinterpret_cast<sockaddr*>(&Address); }

    sockaddr_in Address{};
    int Listener = -1;
    int Port = 0;
};

} // namespace test
