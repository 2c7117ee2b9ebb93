#include "promo/KivFetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "promo/KIV.h"
#include "promo/KivNetwork.h"

namespace
{

double s_fetchClock = 0;

//! A client that answers its request only when stepped, as the game's
//! client does, and tells whether it is destroyed inside its own step.
struct SSteppedClient : IHttpClient
{
    ~SSteppedClient() override
    {
        if (Stepping == this)
            DestroyedInStep = true;
    }
    bool start(const char* url, double, IDelegate* delegate) override
    {
        Started.push_back(url);
        Delegate = delegate;
        return true;
    }
    bool post(const char* url, const char*, size_t, double timeout, IDelegate* delegate) override
    {
        return start(url, timeout, delegate);
    }
    void step()
    {
        if (!Delegate || !Answers)
            return;
        Stepping = this;
        IDelegate* delegate = Delegate;
        Delegate = nullptr;
        delegate->didReceiveResponse();
        delegate->didReceiveData("ok", 2);
        delegate->didFinishLoading();
        Stepping = nullptr;
    }
    IDelegate* Delegate = nullptr;
    static inline std::vector<std::string> Started;
    static inline bool Answers = true;
    static inline const SSteppedClient* Stepping = nullptr;
    static inline bool DestroyedInStep = false;
};

//! A client that answers within its own start call, or later from outside
//! any step of the promotion (as a client stepped by someone else would),
//! and tells whether it is destroyed while it is answering.
struct SEagerClient : IHttpClient
{
    ~SEagerClient() override
    {
        if (Answering == this)
            DestroyedWhileAnswering = true;
    }
    bool start(const char*, double, IDelegate* delegate) override
    {
        Delegate = delegate;
        Last = this;
        if (AnswerAtOnce)
            answer();
        return true;
    }
    bool post(const char* url, const char*, size_t, double timeout, IDelegate* delegate) override
    {
        return start(url, timeout, delegate);
    }
    void answer()
    {
        Answering = this;
        IDelegate* delegate = Delegate;
        Delegate = nullptr;
        delegate->didReceiveResponse();
        delegate->didReceiveData("ok", 2);
        delegate->didFinishLoading();
        Answering = nullptr;
    }
    IDelegate* Delegate = nullptr;
    static inline bool AnswerAtOnce = true;
    static inline SEagerClient* Last = nullptr;
    static inline const SEagerClient* Answering = nullptr;
    static inline bool DestroyedWhileAnswering = false;
};

class KivFetchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetKivNetwork();
        kivNetwork().makeClient = []() -> std::unique_ptr<IHttpClient> {
            return std::make_unique<SSteppedClient>();
        };
        kivNetwork().stepClient = [](IHttpClient& client) {
            static_cast<SSteppedClient&>(client).step();
        };
        SSteppedClient::Started.clear();
        SSteppedClient::Answers = true;
        SSteppedClient::DestroyedInStep = false;
        s_fetchClock = 50;
        KIV::setClock([] { return s_fetchClock; });
    }
    void TearDown() override
    {
        KIV::setClock(nullptr);
        resetKivNetwork();
    }
};

} // namespace

// The end of a request is told once its client's step is over: the next
// request may start from it, on a client of its own.
TEST_F(KivFetchTest, AnEndMayStartTheNextRequest)
{
    KivFetch fetch(100);
    std::vector<std::string> ends;
    ASSERT_TRUE(fetch.start("http://h/1", 10, [&](bool ok, const std::vector<uint8_t>& body) {
        ends.push_back(std::string(ok ? "ok " : "failed ") + std::string(body.begin(), body.end()));
        fetch.start("http://h/2", 10, [&](bool ok2, const std::vector<uint8_t>&) {
            ends.push_back(ok2 ? "second ok" : "second failed");
        });
    }));
    EXPECT_TRUE(ends.empty()) << "nothing happens before the frame steps it";
    KivFetch::stepAll();
    EXPECT_EQ(ends, std::vector<std::string>{"ok ok"});
    EXPECT_FALSE(SSteppedClient::DestroyedInStep);
    KivFetch::stepAll();
    EXPECT_EQ(ends, (std::vector<std::string>{"ok ok", "second ok"}));
    EXPECT_EQ(SSteppedClient::Started, (std::vector<std::string>{"http://h/1", "http://h/2"}));
}

// A request the host does not answer fails at its time-out on the
// promotion's clock, or at the wait limit when that is shorter; a cancelled
// one tells nothing.
TEST_F(KivFetchTest, SilentHostsFailAtTheTimeOutOrTheWaitLimit)
{
    SSteppedClient::Answers = false;
    struct SCase
    {
        double limit, timeout, failsAfter;
    };
    for (const SCase& c : {SCase{0, 10, 10}, SCase{2, 10, 2}, SCase{30, 10, 10}}) {
        SCOPED_TRACE(c.limit);
        kivNetwork().waitLimit = c.limit;
        KivFetch fetch(100);
        int failed = 0;
        ASSERT_TRUE(fetch.start("http://h/slow", c.timeout,
                                [&](bool ok, const std::vector<uint8_t>&) { failed += !ok; }));
        const double start = s_fetchClock;
        s_fetchClock = start + c.failsAfter - 0.01;
        KivFetch::stepAll();
        EXPECT_EQ(failed, 0);
        s_fetchClock = start + c.failsAfter + 0.01;
        KivFetch::stepAll();
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(fetch.running());
    }
    KivFetch fetch(100);
    bool told = false;
    ASSERT_TRUE(
        fetch.start("http://h/slow", 1, [&](bool, const std::vector<uint8_t>&) { told = true; }));
    fetch.cancel();
    s_fetchClock += 5;
    KivFetch::stepAll();
    EXPECT_FALSE(told);
}

// A client that answers within the call that starts its request, or from
// outside the promotion's steps: the end is told from stepAll only, so a
// done that starts the next request never destroys the client answering.
TEST_F(KivFetchTest, AnswersAreToldFromStepAllOnly)
{
    kivNetwork().makeClient = []() -> std::unique_ptr<IHttpClient> {
        return std::make_unique<SEagerClient>();
    };
    for (const bool stepped : {true, false}) {
        for (const bool atOnce : {true, false}) {
            SCOPED_TRACE(std::string(stepped ? "stepped " : "") + (atOnce ? "at once" : "later"));
            kivNetwork().stepClient = stepped ? +[](IHttpClient&) {} : nullptr;
            SEagerClient::AnswerAtOnce = atOnce;
            SEagerClient::DestroyedWhileAnswering = false;
            KivFetch fetch(100);
            std::vector<std::string> ends;
            ASSERT_TRUE(fetch.start("http://h/1", 10, [&](bool ok, const std::vector<uint8_t>&) {
                ends.push_back(ok ? "first" : "first failed");
                fetch.start("http://h/2", 10, [&](bool ok2, const std::vector<uint8_t>&) {
                    ends.push_back(ok2 ? "second" : "second failed");
                });
            }));
            if (!atOnce)
                SEagerClient::Last->answer();
            EXPECT_TRUE(ends.empty());
            EXPECT_FALSE(SEagerClient::DestroyedWhileAnswering);
            KivFetch::stepAll();
            EXPECT_EQ(ends, std::vector<std::string>{"first"});
            EXPECT_FALSE(SEagerClient::DestroyedWhileAnswering);
            if (!atOnce)
                SEagerClient::Last->answer();
            KivFetch::stepAll();
            EXPECT_EQ(ends, (std::vector<std::string>{"first", "second"}));
        }
    }
}
