/*
 * Runs the HTTP exchange class and the game's HTTP client against servers on the loopback address.
 * A test starts a request, then alternates a short wait on the socket with an update call until
 * the exchange ends, under a bound in real time so that a stuck exchange does not hang it. Time
 * limits of the code under test are reached by moving an injected clock instead of waiting. The
 * server double takes a script of answers from the test and keeps a log of requests to read back.
 */
#include "online/net/CorvixHttp.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "game/core/Application.h"
#include "online/net/CorvixHttpClient.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/ServiceTest.h"

using test::ServiceTest;

namespace
{

class CorvixHttpTest : public ServiceTest
{
protected:
    //! Runs the socket until the exchange ends, within a bound.
    static void run(CorvixHttp& http)
    {
        // The bound runs on the real clock, so it expires even while the injected one stands
        // still. Reaching it is not reported; callers tell from the response, the state or the
        // error.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        http.UpdateRequest();
        while (http.IsInProgress() && std::chrono::steady_clock::now() < limit) {
            http.GetSocket().Wait(20);
            http.UpdateRequest();
        }
    }

    std::string url() const { return Double->url(); }
};

//! A loopback listener whose queue is full: a further connect is never
//! answered (the kernel drops its SYNs) until the listener closes.
struct SFullListener
{
    SFullListener()
    {
        // A queue of length 0 holds one connection, never accepted.
        Filler = Full.Port ? socket(AF_INET, SOCK_STREAM, 0) : -1;
        // Port is set only once the filling connection stands, so a Port of 0 tells the test that
        // the queue could not be filled.
        if (Filler >= 0 && connect(Filler, Full.any(), sizeof Full.Address) == 0)
            Port = Full.Port;
    }
    ~SFullListener()
    {
        if (Filler >= 0)
            close(Filler);
    }
    test::SLoopbackListener Full{0};
    int Filler = -1;
    int Port = 0;
};

// Counts the entries of /proc/self/fd, which include the two dot entries and the descriptor
// opendir itself uses. That surplus is the same at each call, so only the difference of two counts
// means something. A folder that cannot be opened counts as 0.
int openDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

} // namespace

TEST_F(CorvixHttpTest, BodiesOfEveryFramingAreRead)
{
    struct SCase
    {
        const char* Name;
        std::string Entry;
        std::string Body; // empty: the exchange fails
    };
    const std::string big(5000, 'z');
    // The NUL case sends 13 bytes, "f|1|r|s|ab", a zero and "cd", and expects a length of 10, up
    // to the zero. The last body is 1048576 + 10 bytes, just past 1 MiB.
    const SCase cases[] = {
        {"length", R"({"body": "f|1|r|s|ok"})", "f|1|r|s|ok"},
        {"five thousand bytes", "{\"body\": \"" + big + "\"}", big},
        {"chunked", R"({"body": "f|1|r|s|chunked body", "mode": "chunked"})",
         "f|1|r|s|chunked body"},
        {"close-delimited", R"({"body": "f|1|r|s|closed", "mode": "close"})", "f|1|r|s|closed"},
        {"long header", R"({"body": "f|1|r|s|padded", "header_pad": 3000})", "f|1|r|s|padded"},
        {"NUL ends the text", R"({"body": "f|1|r|s|ab\u0000cd"})", "f|1|r|s|ab"},
        {"early close", R"({"body": "f|1|r|s|cut", "mode": "early_close"})", ""},
        {"over 1 MB", "{\"body\": \"" + std::string((1 << 20) + 10, 'm') + "\"}", ""},
    };
    // One object runs all the cases, so each exchange also starts from what the one before left
    // behind. The two that fail come last.
    CorvixHttp http("127.0.0.1", "3", "/service/request.php");
    for (const SCase& c : cases) {
        Double->script({{"default", c.Entry}});
        http.sendByGet(url().c_str(), "b=x");
        run(http);
        if (c.Body.empty()) {
            EXPECT_TRUE(http.IsErrorOccurred()) << c.Name;
            EXPECT_EQ(http.GetResponse(), nullptr) << c.Name;
        } else {
            EXPECT_EQ(http.GetSocket().GetState(), CorvixSocket::Done) << c.Name;
            ASSERT_NE(http.GetResponse(), nullptr) << c.Name;
            EXPECT_EQ(std::string(http.GetResponse()), c.Body) << c.Name;
            EXPECT_EQ(http.GetResponseLength(), int(c.Body.size())) << c.Name;
        }
    }
}

TEST_F(CorvixHttpTest, CancelWhileReceivingLeavesNeitherProgressNorError)
{
    // The held answer keeps the exchange in Receiving until the test cancels it, so the cancel
    // cannot race with a finished answer.
    Double->script({{"default", R"({"hold": true})"}});
    CorvixHttp http("127.0.0.1", "3", "/service/request.php");
    http.sendByGet(url().c_str(), "b=x");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.GetSocket().GetState() != CorvixSocket::Receiving &&
           std::chrono::steady_clock::now() < limit) {
        http.GetSocket().Wait(10);
        http.UpdateRequest();
    }
    ASSERT_EQ(http.GetSocket().GetState(), CorvixSocket::Receiving);
    http.Cancel();
    EXPECT_EQ(http.GetSocket().GetState(), CorvixSocket::Cancelled);
    // A cancelled exchange is over but not failed, so a caller that checks only IsErrorOccurred
    // cannot tell it from a finished one.
    EXPECT_FALSE(http.IsInProgress());
    EXPECT_FALSE(http.IsErrorOccurred());
}

TEST_F(CorvixHttpTest, ARepeatReusesTheConnectionAndAFailedLookupSpoilsNothing)
{
    CorvixHttp http("127.0.0.1", "3", "/service/request.php");
    http.sendByGet(url().c_str(), "b=x");
    run(http);
    ASSERT_NE(http.GetResponse(), nullptr);
    EXPECT_EQ(http.GetSocket().GetNewConnections(), 1);
    http.sendByGet(url().c_str(), "b=y");
    run(http);
    ASSERT_NE(http.GetResponse(), nullptr);
    // The count is per exchange: it is 0, not still 1, when the second request goes out on the
    // kept connection.
    EXPECT_EQ(http.GetSocket().GetNewConnections(), 0);

    // The .invalid domain is reserved and does not resolve, so the failure is in the name lookup.
    // The request after it has to work on the same object.
    http.sendByGet("http://no-such-host.invalid/service", "b=x");
    run(http);
    EXPECT_TRUE(http.IsErrorOccurred());
    http.sendByGet(url().c_str(), "b=z");
    run(http);
    ASSERT_NE(http.GetResponse(), nullptr);
    EXPECT_EQ(std::string(http.GetResponse()), "f||r|s|");
}

TEST_F(CorvixHttpTest, AbandonedExchangesLeaveNoDescriptor)
{
    CorvixHttp http("127.0.0.1", "3", "/service/request.php");
    // A finished exchange comes first, so that the connection it keeps open is already in the
    // count taken before the loop.
    http.sendByGet(url().c_str(), "b=x");
    run(http);
    const int before = openDescriptors();
    // Each exchange is out, its answer held, when the next replaces it.
    Double->script({{"default", R"({"hold": true})"}});
    for (int i = 1; i <= 10; ++i) {
        http.sendByGet(url().c_str(), "b=x");
        ASSERT_TRUE(untilHeld(http, i));
    }
    http.Cancel();
    // One more descriptor is allowed for; one leaked per replaced exchange would add about ten.
    EXPECT_LE(openDescriptors(), before + 1);
}

TEST_F(CorvixHttpTest, TheResolveAndConnectLimitsFollowTheInjectedClock)
{
    const SFullListener silent;
    ASSERT_NE(silent.Port, 0);
    CorvixHttp http("127.0.0.1", "3", "/");
    http.sendByGet(("http://127.0.0.1:" + std::to_string(silent.Port) + "/").c_str(), "b=x");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The injected clock is moved only once the socket is in Connecting, so that the time counts
    // against the connect step and no earlier one.
    while (http.GetSocket().GetState() != CorvixSocket::Connecting &&
           std::chrono::steady_clock::now() < limit) {
        http.GetSocket().Wait(10);
        http.UpdateRequest();
    }
    ASSERT_EQ(http.GetSocket().GetState(), CorvixSocket::Connecting);
    // The limit itself still passes: after exactly ConnectLimitMS the exchange goes on, and one
    // millisecond more ends it with an error.
    advance(CorvixSocket::ConnectLimitMS);
    http.UpdateRequest();
    EXPECT_TRUE(http.IsInProgress());
    advance(1);
    http.UpdateRequest();
    EXPECT_TRUE(http.IsErrorOccurred());
}

TEST(CorvixHttpTls, TheDoubleIsTrustedOnlyWithItsOwnCertificate)
{
    // mkdtemp writes the folder's name over the six X, so it needs a writable array and not a
    // literal.
    char name[] = "/tmp/tls-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    const test::SCertificate own = test::makeCertificate(folder, "127.0.0.1");
    const test::SCertificate stranger = test::makeCertificate(folder, "stranger");
    ASSERT_FALSE(own.Cert.empty());
    ASSERT_FALSE(stranger.Cert.empty());
    {
        // The server shows its own certificate in both rounds; only the file the client trusts
        // changes. The block ends the server before the folder with its certificate is removed.
        test::ServiceDouble secure(&own);
        ASSERT_TRUE(secure.running());
        for (const auto& [ca, trusted] :
             {std::make_pair(own.Cert, true), std::make_pair(stranger.Cert, false)}) {
            // A new object each round, so that no connection accepted under the first certificate
            // is reused for the second.
            CorvixHttp http("127.0.0.1", "3", "/service/request.php");
            http.GetSocket().SetCACertFile(ca.c_str());
            http.sendByGet(secure.url().c_str(), "b=x");
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (http.IsInProgress() && std::chrono::steady_clock::now() < limit) {
                http.GetSocket().Wait(20);
                http.UpdateRequest();
            }
            EXPECT_EQ(http.GetResponse() != nullptr, trusted) << ca;
            EXPECT_EQ(http.IsErrorOccurred(), !trusted) << ca;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

namespace
{

// Writes the callbacks it hears into one string, so that a single comparison checks which came,
// their order and their data.
struct SRecordingDelegate : IHttpClient::IDelegate
{
    void didReceiveResponse() override { Events += "response;"; }
    void didReceiveData(const void* bytes, size_t length) override
    {
        Events += "data " + std::string(static_cast<const char*>(bytes), length) + ";";
    }
    void didFinishLoading() override { Events += "finished;"; }
    void didFailWithError(const char* description, const char*) override
    {
        Events += std::string("failed ") + description + ";";
    }
    std::string Events;
};

} // namespace

TEST_F(CorvixHttpTest, TheGamesHttpClientIsSteppedByTheHub)
{
    Double->script({{"default", R"({"body": "https://example.invalid/page"})"}});
    CorvixHttpClient client;
    SRecordingDelegate delegate;
    EXPECT_FALSE(client.start("file:///etc/passwd", 13.0, &delegate));
    ASSERT_TRUE(client.start(url().c_str(), 13.0, &delegate));
    const auto& updatables = Application::GetInstance()->getUpdatables();
    EXPECT_NE(std::find(updatables.begin(), updatables.end(), &client), updatables.end());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.isBusy() && std::chrono::steady_clock::now() < limit) {
        client.socket().Wait(20);
        client.update(16);
    }
    EXPECT_EQ(delegate.Events, "response;data https://example.invalid/page;finished;");

    // Held: only the client's own time-out ends the request.
    Double->script({{"default", R"({"hold": true})"}});
    delegate.Events.clear();
    ASSERT_TRUE(client.start(url().c_str(), 13.0, &delegate));
    client.update(16);
    // The limit given to start is 13.0 seconds, so 13001 ms lies one past it. No response event
    // comes before the failure.
    advance(13001);
    client.update(16);
    EXPECT_EQ(delegate.Events, "failed The request timed out.;");

    // A client made for one request leaves the hub with its end.
    const IUpdatable* briefAddress = nullptr;
    {
        CorvixHttpClient brief;
        ASSERT_TRUE(brief.start(url().c_str(), 13.0, &delegate));
        briefAddress = &brief;
        EXPECT_NE(std::find(updatables.begin(), updatables.end(), briefAddress), updatables.end());
    }
    EXPECT_EQ(std::find(updatables.begin(), updatables.end(), briefAddress), updatables.end());
    Application::GetInstance()->reset();
}

// The game's client carries files as well as texts: a body is handed over
// whole, zero bytes included, and an answer of the server's errors is a
// failure, not a body.
TEST_F(CorvixHttpTest, TheGamesHttpClientHandsBodiesWholeAndFailsErrorAnswers)
{
    struct SCase
    {
        const char* Entry;
        std::string Events;
    };
    // The length 29 is 9 for "response;", 5 for "data ", 5 body bytes, 1 for the semicolon and 9
    // for "finished;". Without it the string would end at the zero byte, after 16 characters.
    const SCase cases[] = {
        {R"({"body": "PK\u0000\u0001z"})", std::string("response;data PK\0\1z;finished;", 29)},
        {R"({"body": "missing", "status": 404})", "failed The server answered 404.;"},
        {R"({"body": "oops", "status": 500})", "failed The server answered 500.;"},
    };
    CorvixHttpClient client;
    for (const SCase& c : cases) {
        Double->script({{"default", c.Entry}});
        SRecordingDelegate delegate;
        ASSERT_TRUE(client.start(url().c_str(), 13.0, &delegate));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client.isBusy() && std::chrono::steady_clock::now() < limit) {
            client.socket().Wait(20);
            client.update(16);
        }
        EXPECT_EQ(delegate.Events, c.Events) << c.Entry;
    }
    // A delegate that tells an answering host from an unreachable one hears
    // the status.
    struct SStatusDelegate : SRecordingDelegate
    {
        // The same answer reached SRecordingDelegate as didFailWithError above, so the interface's
        // own didFailWithStatus passes the failure on to it. Overriding it replaces that: the log
        // has the status entry and no "failed" one.
        void didFailWithStatus(long status, const char* description, const char*) override
        {
            Events += "status " + std::to_string(status) + " " + description + ";";
        }
    } delegate;
    Double->script({{"default", R"({"body": "missing", "status": 404})"}});
    ASSERT_TRUE(client.start(url().c_str(), 13.0, &delegate));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.isBusy() && std::chrono::steady_clock::now() < limit) {
        client.socket().Wait(20);
        client.update(16);
    }
    EXPECT_EQ(delegate.Events, "status 404 The server answered 404.;");
    Application::GetInstance()->reset();
}

TEST_F(CorvixHttpTest, TheGamesHttpClientPostsAFormWhole)
{
    Double->script({{"default", R"({"body": "thanks"})"}});
    std::string form = url();
    // Swaps the path of the double's address for the form's, keeping host and port. The address
    // must hold the old path: replace throws when find gives npos.
    form.replace(form.find("/service/request.php"), std::string::npos, "/redir/review.php");
    CorvixHttpClient client;
    SRecordingDelegate delegate;
    // Already encoded: %26 is an ampersand and %3D an equals sign inside the values. The client
    // has to send the body as it stands, for a second encoding would turn %26 into %2526.
    const std::string body = "nickname=A%26B&text=x%3Dy";
    EXPECT_FALSE(client.post("ftp://example.invalid/", body.data(), body.size(), 10, &delegate));
    ASSERT_TRUE(client.post(form.c_str(), body.data(), body.size(), 10, &delegate));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.isBusy() && std::chrono::steady_clock::now() < limit) {
        client.socket().Wait(20);
        client.update(16);
    }
    EXPECT_EQ(delegate.Events, "response;data thanks;finished;");
    const std::vector<std::string> seen = Double->requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "FORM application/x-www-form-urlencoded " + body);

    // The next GET of the same client sends no body.
    delegate.Events.clear();
    ASSERT_TRUE(client.start(url().c_str(), 10, &delegate));
    while (client.isBusy() && std::chrono::steady_clock::now() < limit) {
        client.socket().Wait(20);
        client.update(16);
    }
    // A search with rfind from position 0 looks at the start alone, so this asks whether the
    // logged line begins with GET.
    EXPECT_EQ(Double->requests().back().rfind("GET ", 0), 0u);
    Application::GetInstance()->reset();
}

// A request a test left behind can be read by the double after the test has
// ended, as on a loaded machine: it never reaches the next test's log.
TEST_F(CorvixHttpTest, ARequestReadAfterItsDoubleEndedReachesNoOtherDouble)
{
    const std::string address = url();
    const size_t colon = address.rfind(':');
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(uint16_t(std::atoi(address.c_str() + colon + 1)));
    const int late = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(late, 0);
    ASSERT_EQ(connect(late, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // The head lacks the empty line that ends it, so the server cannot take the request as
    // complete until the last two bytes follow.
    const std::string head = "GET /service/request.php?v=late HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    ASSERT_EQ(send(late, head.data(), head.size(), MSG_NOSIGNAL), ssize_t(head.size()));

    // The old double has to end before the new one is made; the assignment alone would build the
    // new one first.
    Double.reset();
    Double = std::make_unique<test::ServiceDouble>();
    ASSERT_TRUE(Double->running());
    // The request ends now; its answer, if the server still takes it, comes
    // after its log line, or the connection closes unanswered. The bound is
    // on the server's doing, not a measure of anything.
    send(late, "\r\n", 2, MSG_NOSIGNAL);
    pollfd answer = {late, POLLIN, 0};
    // poll also returns 1 when the other side closes, so either outcome ends the wait the same
    // way.
    const int seen = poll(&answer, 1, 60000);
    close(late);
    ASSERT_EQ(seen, 1);
    EXPECT_EQ(Double->requests(), std::vector<std::string>());
}
