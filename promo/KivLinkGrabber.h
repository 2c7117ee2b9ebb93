#pragma once

#include <atomic>
#include <string>

#include "promo/KivFetch.h"

//! Probes the promotion host and resolves buy and video links through the
//! redirect host, whose answer is the final address.
class KivLinkGrabber
{
public:
    KivLinkGrabber();
    ~KivLinkGrabber();

    void pokeConnectivity();
    void getRedirectLink(const char* url);
    void getLink(const char* url);
    //! Drops the probe or link under way: its status becomes -1 untold.
    void cancel();
    int currentStatus() const { return status; }
    const char* getFinalLink() const { return finalLink; }

private:
    void finished(bool probing, bool ok, const std::vector<uint8_t>& body);

    //! 3 probing, 0 probe answered, 1 resolving, 2 resolved, -1 failed.
    std::atomic<int> status{-1};
    char finalLink[256] = {};
    KivFetch m_fetch;
};
