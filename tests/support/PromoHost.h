#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace test
{

//! tests/support/promo_host.py serving a promotion host's tree (written by
//! tools/promo) on 127.0.0.1 and a free port, in a temporary folder of its
//! own for its log; stopped by its pid with the object. The modes are the
//! host's behaviour at each opening of the promotion, in order (see the
//! script): "good", "slow", "drip", "mute-config", "mute-redir", "zero",
//! "404", "500", "garbage", "digest", "picture", "lower".
class PromoHost
{
public:
    PromoHost(const std::string& tree, const std::vector<std::string>& modes);
    ~PromoHost();
    PromoHost(const PromoHost&) = delete;
    PromoHost& operator=(const PromoHost&) = delete;

    bool running() const { return Port > 0; }
    //! "http://127.0.0.1:<port>".
    std::string url() const;
    //! The requests so far, one a line: "<mode> GET <path and query>".
    std::vector<std::string> requests() const;

private:
    std::string Folder;
    pid_t Pid = -1;
    int Port = 0;
};

//! "http://127.0.0.1:<port>" for a loopback port where nothing listens.
std::string downHostUrl();

//! The promotion's requests go through the game's own HTTP client, carried
//! on by each step as the interval between two frames would.
void useGamesHttpClient();

} // namespace test
