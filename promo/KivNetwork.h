#pragma once

#include <memory>
#include <string>

#include "game/core/UrlTemplate.h"

class IHttpClient;

// The promotion's way to the network and its settings: the hosts, the
// clients its pieces fetch through, reachability, and the player's switches
// for the launch report and the device identifier.

struct SKivNetworkSettings
{
    //! Configuration, packs and free-edition files.
    std::string promotionHost = "http://promo.cookgame.invalid";
    //! Buy and video links, the launch report and reviews.
    std::string redirectHost = "http://redir.cookgame.invalid";
    //! Makes a new client for one piece of the promotion (each runs one
    //! request at a time); null or a null answer: offline.
    std::unique_ptr<IHttpClient> (*makeClient)() = nullptr;
    //! Runs one step of a client that makeClient made: the promotion's frame
    //! steps its requests while it owns the frame. Null: the clients answer
    //! by themselves, on the main thread. Either way their answers are handed
    //! on from the promotion's frame (KivFetch::stepAll).
    void (*stepClient)(IHttpClient& client) = nullptr;
    //! When above 0, no wait for a host lasts longer, in seconds; each wait
    //! keeps its own length otherwise.
    double waitLimit = 0;
    //! 0 not reachable, 1 cellular data, 2 wifi; null: reachable whenever a
    //! client can be made.
    int (*reachability)() = nullptr;
    //! The launch report goes only when the player turned it on.
    bool sendLaunchReport = false;
    //! The device identifier goes out only when the player turned it on.
    bool sendIdentifier = false;
    std::string identifier;
};

//! The settings in use; the program's main fills them at start-up (the
//! hosts from COOKGAME_PROMO_HOST and COOKGAME_REDIRECT_HOST, the wait
//! limit from COOKGAME_PROMO_TIMEOUT, when set).
SKivNetworkSettings& kivNetwork();
void loadKivNetworkSettings();
//! Puts the defaults back (tests).
void resetKivNetwork();

//! A new client, or null when offline.
std::unique_ptr<IHttpClient> makeKivClient();
int kivReachability();
//! The identifier the requests carry: empty unless turned on.
std::string kivUdid();

//! A wait of that many seconds, within the wait limit.
double kivWait(double seconds);

//! Where a pack's URL is fetched: its path ("/..." after the scheme and
//! host, or the URL itself when it begins with "/") on the promotion host,
//! whatever host the URL names; empty when it has no path or the result is
//! no web address.
std::string promotionHostUrl(const char* url);

//! Fills, in this order, VERSION, FROM, LANG, COUNTRY, DEVICE, FIRMWARE and
//! UDIDPHONE of a request template with the promotion's identity, each
//! value percent-encoded.
void fillRequestKeys(std::string& url);
