#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/IHttpClient.h"

//! One request of the promotion, a GET or a form POST, through a client of
//! its own (a new one, so a new connection, for each request), its body
//! kept up to a limit: a body past the limit fails the request, and nothing
//! is written past it. While the promotion owns the frame it steps every
//! live request (stepAll); the time-out counts on the promotion's clock,
//! and the end is told from stepAll only, after the client's step, never
//! from within a client's call, so that it may start the next request.
class KivFetch : private IHttpClient::IDelegate
{
public:
    //! ok, and the body when ok.
    typedef std::function<void(bool ok, const std::vector<uint8_t>& body)> Done;

    explicit KivFetch(size_t limit);
    ~KivFetch() override;
    KivFetch(const KivFetch&) = delete;
    KivFetch& operator=(const KivFetch&) = delete;

    //! False (done not called) when offline or the request cannot start.
    //! The time-out, on the promotion's clock, is limited by kivWait.
    bool start(const std::string& url, double timeoutSeconds, Done done);
    bool post(const std::string& url, const std::string& form, double timeoutSeconds, Done done);
    //! Drops the running request: done is not called.
    void cancel();
    bool running() const { return m_running; }

    //! One step of every live request: its client's step, then its time-out.
    static void stepAll();

private:
    bool begin(const std::string& url, const std::string* form, double timeoutSeconds, Done done);
    void step();
    void didReceiveResponse() override;
    void didReceiveData(const void* bytes, size_t length) override;
    void didFinishLoading() override;
    void didFailWithError(const char* description, const char* url) override;
    void ended(bool ok);
    void deliver();

    size_t m_limit;
    std::unique_ptr<IHttpClient> m_client;
    std::vector<uint8_t> m_body;
    bool m_overflow = false;
    bool m_running = false;
    //! 1 ended well, -1 failed, 0 not ended.
    int m_end = 0;
    double m_startTime = 0;
    double m_timeout = 0;
    std::string m_url;
    Done m_done;
    //! The live requests, a list through every one.
    KivFetch* m_next = nullptr;
    static KivFetch* s_first;
};
