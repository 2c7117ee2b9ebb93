#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/IHttpClient.h"

//! One GET through a client of its own, its body kept up to a limit: a body
//! past the limit fails the request, and nothing is written past it.
class KivFetch : private IHttpClient::IDelegate
{
public:
    //! ok, and the body when ok.
    typedef std::function<void(bool ok, const std::vector<uint8_t>& body)> Done;

    KivFetch(size_t limit);
    ~KivFetch() override;

    //! False (done not called) when offline or the request cannot start.
    bool start(const std::string& url, double timeoutSeconds, Done done);
    //! Drops the answer of the running request: done is not called.
    void cancel();
    bool running() const { return m_running; }

private:
    void didReceiveResponse() override;
    void didReceiveData(const void* bytes, size_t length) override;
    void didFinishLoading() override;
    void didFailWithError(const char* description, const char* url) override;
    void finish(bool ok);

    size_t m_limit;
    std::unique_ptr<IHttpClient> m_client;
    std::vector<uint8_t> m_body;
    bool m_overflow = false;
    bool m_running = false;
    Done m_done;
};
