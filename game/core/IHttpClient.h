#pragma once

#include <cstddef>

//! The game's way to the network: one asynchronous GET at a time, its
//! answer delivered to a delegate on the main thread.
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
    };

    virtual ~IHttpClient() = default;
    //! Starts a request that ignores local caches and gives up after the
    //! time-out; false when no connection can be made.
    virtual bool start(const char* url, double timeoutSeconds, IDelegate* delegate) = 0;
};
