#pragma once

#include <memory>
#include <string>

#include "game/core/IHttpClient.h"
#include "game/core/IUpdatable.h"
#include "online/net/CorvixSocket.h"

//! The game's IHttpClient over the online section's socket: one GET or POST
//! at a time, stepped once a frame by the hub, its answer handed to the delegate
//! on the main thread: the body whole, or a failure for an answer outside the
//! 2xx statuses. It registers with the hub at its first request and
//! leaves the hub's list when destroyed.
class CorvixHttpClient : public IHttpClient, public IUpdatable, private CorvixSocketObserver
{
public:
    CorvixHttpClient();
    ~CorvixHttpClient() override;

    //! False for anything but an http or https URL.
    bool start(const char* url, double timeoutSeconds, IDelegate* delegate) override;
    bool post(const char* url, const char* body, size_t length, double timeoutSeconds,
              IDelegate* delegate) override;
    //! One step of the request under way.
    void update(long frameTime) override;
    bool isBusy() const { return m_Delegate != nullptr; }
    CorvixSocket& socket() { return m_Socket; }

private:
    const char* GetRequestURL() override { return m_URL.c_str(); }
    const char* GetRequestData() override { return m_Post ? m_Body.data() : nullptr; }
    int GetRequestLength() override { return int(m_Body.size()); }
    bool begin(const char* url, double timeoutSeconds, IDelegate* delegate);
    void SetResponseData(const char* data, int length) override;

    CorvixSocket m_Socket;
    std::string m_URL;
    std::string m_Body;
    bool m_Post = false;
    IDelegate* m_Delegate = nullptr;
    int m_StartTime = 0;
    int m_LimitMS = 0;
    bool m_Registered = false;
};
