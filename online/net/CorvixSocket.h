#pragma once

#include <string>

#include "game/core/InFlight.h"
#include "online/net/CorvixSocketObserver.h"

//! One HTTP exchange at a time over a libcurl multi handle. Each Run is one
//! curl_multi_perform that never waits; the states follow the exchange from
//! the lookup to the handed-over answer. Lookups run on curl's resolver
//! thread; the multi handle keeps resolved hosts and open connections for
//! the next request. An exchange under way counts as the game's work in
//! flight, which a scripted headless run may wait for between frames.
class CorvixSocket : private IInFlight
{
public:
    enum EState
    {
        Idle = 0,
        Resolving = 1,
        Connecting = 2,
        Sending = 3,
        Receiving = 4,
        Closing = 5,
        Done = 6,
        Failed = 7,
        Cancelled = 8,
    };

    static constexpr int ResolveLimitMS = 10000;
    static constexpr int ConnectLimitMS = 30000;
    //! Longer answers are a network error.
    static constexpr size_t MaxAnswer = 1 << 20;

    explicit CorvixSocket(CorvixSocketObserver* observer);
    virtual ~CorvixSocket();
    CorvixSocket(const CorvixSocket&) = delete;
    CorvixSocket& operator=(const CorvixSocket&) = delete;

    //! Abandons any exchange under way and begins the observer's request.
    void Start();
    //! One step of the exchange.
    void Run();
    //! In states 1 to 5 closes the exchange and enters state 8.
    void Cancel();
    //! Ends the exchange as failed without sending (a refused request).
    void Fail();
    bool IsInProgress() const { return m_State >= Resolving && m_State <= Closing; }
    bool IsErrorOccurred() const { return m_State == Failed; }
    int GetState() const { return m_State; }

    //! The CA bundle that verifies https peers; empty: the system's.
    void SetCACertFile(const char* path);
    //! Waits at most ms milliseconds for activity on the exchange (tests and
    //! measurements; the frame never calls it).
    void Wait(int ms);
    //! Connections opened by the last exchange (0 when one was reused).
    long GetNewConnections() const { return m_NewConnections; }
    //! The HTTP status of the last answer handed over (0 before one).
    long GetResponseCode() const { return m_ResponseCode; }

private:
    bool inFlight() const override { return IsInProgress(); }
    //! The request went out whole once curl moved on to the answer.
    bool sent() const override { return m_State >= Receiving || !IsInProgress(); }
    void progress(int ms) override;

    static size_t onData(char* data, size_t size, size_t count, void* self);
    void finish(int result);
    void release();
    void fail(const char* why);

    CorvixSocketObserver* m_Observer;
    void* m_Multi = nullptr; // CURLM
    void* m_Easy = nullptr;  // CURL
    int m_State = Idle;
    std::string m_Answer;
    bool m_TooLong = false;
    std::string m_CACertFile;
    int m_PhaseTime = 0; // clock time at which the current state began
    long m_NewConnections = 0;
    long m_ResponseCode = 0;
    bool m_Secure = false;
};
