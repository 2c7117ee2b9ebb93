/*
 * Stands in for the network: requests are stored, and the test decides when and how each one ends.
 * The constructor installs a factory whose clients file their requests in the current FakeHttp,
 * found through s_current. answer and fail pick an open request by part of its URL, call its
 * delegate and then step the fetches. Closed requests stay in Requests, so urls also lists those
 * already answered.
 */
#include "tests/support/FakeHttp.h"

#include "promo/KivFetch.h"
#include "promo/KivNetwork.h"

#include <memory>

namespace test
{

FakeHttp* FakeHttp::s_current = nullptr;

namespace
{

struct SFakeClient : IHttpClient
{
    //! A dropped client's requests are answered no more.
    ~SFakeClient() override
    {
        // The delegate may go away with its client, so closing the request keeps pending from
        // finding it again. After FakeHttp itself has gone there is nothing to close.
        if (FakeHttp* http = FakeHttp::s_current) {
            for (auto& request : http->Requests) {
                if (request->client == this)
                    request->open = false;
            }
        }
    }
    bool start(const char* url, double, IDelegate* delegate) override
    {
        FakeHttp* http = FakeHttp::s_current;
        // Connects is read when a request starts, not when the client is made, and a refused start
        // leaves no record.
        if (!http || !http->Connects)
            return false;
        auto request = std::make_unique<FakeHttp::SRequest>();
        request->url = url;
        request->delegate = delegate;
        request->client = this;
        http->Requests.push_back(std::move(request));
        return true;
    }
    bool post(const char* url, const char* body, size_t length, double timeout,
              IDelegate* delegate) override
    {
        if (!start(url, timeout, delegate))
            return false;
        // start has just appended the request, so back() is the one to complete.
        FakeHttp::s_current->Requests.back()->post = true;
        FakeHttp::s_current->Requests.back()->body.assign(body, length);
        return true;
    }
};

} // namespace

FakeHttp::FakeHttp()
{
    s_current = this;
    resetKivNetwork();
    kivNetwork().makeClient = []() -> std::unique_ptr<IHttpClient> {
        return std::unique_ptr<IHttpClient>(new SFakeClient);
    };
}

FakeHttp::~FakeHttp()
{
    // The factory is taken out before s_current is cleared; a client that outlives this object
    // then finds null and does nothing.
    resetKivNetwork();
    s_current = nullptr;
}

FakeHttp::SRequest* FakeHttp::pending(const std::string& part)
{
    // The oldest open match wins, so two requests to one URL are answered in the order they
    // started.
    for (auto& request : Requests) {
        if (request->open && request->url.find(part) != std::string::npos)
            return request.get();
    }
    return nullptr;
}

bool FakeHttp::answer(const std::string& part, const std::string& body)
{
    SRequest* request = pending(part);
    if (!request)
        return false;
    // Closed before the delegate runs, so a callback that looks for an open request cannot get
    // this one again.
    request->open = false;
    request->delegate->didReceiveResponse();
    // Two pieces make the receiver join its data: 5 bytes arrive as 2 and then 3, and an empty
    // body as two pieces of length 0.
    request->delegate->didReceiveData(body.data(), body.size() / 2);
    request->delegate->didReceiveData(body.data() + body.size() / 2, body.size() - body.size() / 2);
    request->delegate->didFinishLoading();
    KivFetch::stepAll();
    return true;
}

bool FakeHttp::fail(const std::string& part)
{
    SRequest* request = pending(part);
    if (!request)
        return false;
    request->open = false;
    request->delegate->didFailWithError("refused", request->url.c_str());
    KivFetch::stepAll();
    return true;
}

std::vector<std::string> FakeHttp::urls() const
{
    std::vector<std::string> out;
    for (const auto& request : Requests)
        out.push_back(request->url);
    return out;
}

} // namespace test
