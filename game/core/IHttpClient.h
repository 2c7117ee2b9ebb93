#pragma once

#include <cstddef>

//! The game's way to the network: one asynchronous GET or POST at a time,
//! its answer delivered to a delegate on the main thread.
class IHttpClient
{
public:
    class IDelegate
    {
    public:
        virtual ~IDelegate() = default;
        virtual void didReceiveResponse() = 0;
        virtual void didReceiveData(const void* bytes, size_t length) = 0;
        virtual void didFinishLoading() = 0;
        virtual void didFailWithError(const char* description, const char* url) = 0;
        //! The host answered outside the 2xx statuses: a failure unless the
        //! delegate tells it from an unreachable host.
        virtual void didFailWithStatus(long status, const char* description, const char* url)
        {
            (void)status;
            didFailWithError(description, url);
        }
    };

    virtual ~IHttpClient() = default;
    //! Starts a request that ignores local caches and gives up after the
    //! time-out; false when no connection can be made.
    virtual bool start(const char* url, double timeoutSeconds, IDelegate* delegate) = 0;
    //! As start, but POSTs the body as application/x-www-form-urlencoded;
    //! the client keeps its own copy of the body.
    virtual bool post(const char* url, const char* body, size_t length, double timeoutSeconds,
                      IDelegate* delegate) = 0;
};
