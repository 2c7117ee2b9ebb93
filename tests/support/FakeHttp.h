#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/IHttpClient.h"

namespace test
{

//! The clients the promotion makes, each keeping its one request for the
//! test to answer; installed into the promotion's network settings for the
//! life of the object.
class FakeHttp
{
public:
    struct SRequest
    {
        std::string url;
        IHttpClient::IDelegate* delegate = nullptr;
        //! The client that made it (only compared).
        const void* client = nullptr;
        bool open = true;
        //! POST only: the form body.
        bool post = false;
        std::string body;
    };

    FakeHttp();
    ~FakeHttp();

    //! The open request whose URL contains the text; null when none.
    SRequest* pending(const std::string& part);
    //! Answers it whole (in two pieces) or with a failure, then steps the
    //! promotion's requests once (KivFetch::stepAll), as its frame does,
    //! which hands the answer on; false when no request matches.
    bool answer(const std::string& part, const std::string& body);
    bool fail(const std::string& part);

    std::vector<std::string> urls() const;
    //! Whether new clients start their requests.
    bool Connects = true;
    std::vector<std::unique_ptr<SRequest>> Requests;

    static FakeHttp* s_current;
};

} // namespace test
