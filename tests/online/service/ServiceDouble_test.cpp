// The shared service double's command line, against stand-ins for its
// process: a lease takes only its own answer, and a process that has ended
// makes a write fail instead of ending the test program. Then the double's
// held answers, against the section's HTTP transport.
#include "tests/support/ServiceDouble.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "online/net/CorvixHttp.h"

extern char** environ;

namespace
{

//! A shell stand-in with its input and output through pipes.
struct SStandIn
{
    explicit SStandIn(const std::string& script)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string shell = "/bin/sh", dashC = "-c", body = script;
        char* argv[] = {&shell[0], &dashC[0], &body[0], nullptr};
        if (posix_spawn(&Pid, "/bin/sh", &actions, nullptr, argv, environ) != 0)
            Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        Input = in[1];
        Output = out[0];
    }
    ~SStandIn()
    {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }

    pid_t Pid = -1;
    int Input = -1, Output = -1;
};

} // namespace

TEST(ServiceDouble, ALateAnswerToALeaseThatTimedOutIsNotTakenForTheNext)
{
    const std::string folder = test::makeFolder("lease-stand-in");
    ASSERT_FALSE(folder.empty());
    // The first lease is answered only once the second is asked for, as a
    // double that was slow to start answers late.
    SStandIn process("read first; read second; echo 'PORT 1 1111'; echo 'PORT 2 2222'; "
                     "cat > " +
                     folder + "/after");
    ASSERT_GT(process.Pid, 0);
    {
        test::LeaseChannel channel(process.Input, process.Output, 200);
        EXPECT_EQ(channel.lease("/tmp/a"), 0);
        EXPECT_EQ(channel.lease("/tmp/b"), 2222);
    }
    // The channel closed the input: the stand-in has written down what came
    // after the leases, the late port ended.
    waitpid(process.Pid, nullptr, 0);
    process.Pid = -1;
    std::stringstream after;
    after << std::ifstream(folder + "/after").rdbuf();
    EXPECT_EQ(after.str(), "END 1111\n");
    test::stopAndRemove(-1, folder);
}

TEST(ServiceDouble, AWriteToAnEndedDoubleFailsAndTheProgramGoesOn)
{
    SStandIn process("exit 0");
    ASSERT_GT(process.Pid, 0);
    waitpid(process.Pid, nullptr, 0);
    process.Pid = -1;
    test::LeaseChannel channel(process.Input, process.Output, 200);
    EXPECT_FALSE(channel.end(40000));
    EXPECT_EQ(channel.lease("/tmp/a"), 0);
    EXPECT_FALSE(test::writeWhole(process.Input, "END 1\n"));
    // No SIGPIPE is left pending to arrive later.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

namespace
{

//! Runs the exchange until the test holds, within a bound on the double's
//! doing; whether it holds.
bool runUntil(CorvixHttp& http, const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    http.UpdateRequest();
    while (!done() && std::chrono::steady_clock::now() < limit) {
        http.GetSocket().Wait(20);
        http.UpdateRequest();
    }
    return done();
}

} // namespace

// A held answer stays out however long the client runs, comes once released,
// and the next request is held again; a secure double takes the release as a
// plain one does.
TEST(ServiceDoubleHold, AHeldAnswerComesOnlyOnceReleased)
{
    const std::string folder = test::makeFolder("hold-test");
    ASSERT_FALSE(folder.empty());
    const test::SCertificate own = test::makeCertificate(folder, "127.0.0.1");
    ASSERT_FALSE(own.Cert.empty());
    for (const test::SCertificate* tls : {static_cast<const test::SCertificate*>(nullptr), &own}) {
        SCOPED_TRACE(tls ? "secure" : "plain");
        test::ServiceDouble service(tls);
        ASSERT_TRUE(service.running());
        service.script({{"default", R"({"hold": true, "body": "f|1|r|s|late"})"}});
        CorvixHttp http("127.0.0.1", "3", "/service/request.php");
        if (tls)
            http.GetSocket().SetCACertFile(tls->Cert.c_str());
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            http.sendByGet(service.url().c_str(), "b=x");
            ASSERT_TRUE(runUntil(http, [&] { return service.held() == round; }));
            // Held: the exchange runs on without an answer.
            for (int step = 0; step < 10; ++step) {
                http.GetSocket().Wait(1);
                http.UpdateRequest();
            }
            EXPECT_TRUE(http.IsInProgress());
            EXPECT_EQ(http.GetResponse(), nullptr);
            ASSERT_TRUE(service.release());
            ASSERT_TRUE(runUntil(http, [&] { return !http.IsInProgress(); }));
            ASSERT_NE(http.GetResponse(), nullptr);
            EXPECT_STREQ(http.GetResponse(), "f|1|r|s|late");
        }
        EXPECT_EQ(service.held(), 2);
    }
    test::stopAndRemove(-1, folder);
}

// A request still held when its double ends is dropped: the connection
// closes unanswered, and the test goes on, whether the double was served by
// the program's shared process or ran its own.
TEST(ServiceDoubleHold, ARequestStillHeldWhenTheDoubleEndsIsDropped)
{
    for (const bool ownProcess : {false, true}) {
        SCOPED_TRACE(ownProcess ? "own process" : "shared process");
        // A plain double made while another is alive runs its own process.
        std::unique_ptr<test::ServiceDouble> first;
        if (ownProcess)
            first = std::make_unique<test::ServiceDouble>();
        auto service = std::make_unique<test::ServiceDouble>();
        ASSERT_TRUE(service->running());
        service->script({{"default", R"({"hold": true})"}});
        CorvixHttp http("127.0.0.1", "3", "/service/request.php");
        http.sendByGet(service->url().c_str(), "b=x");
        ASSERT_TRUE(runUntil(http, [&] { return service->held() == 1; }));
        service.reset();
        ASSERT_TRUE(runUntil(http, [&] { return !http.IsInProgress(); }));
        EXPECT_TRUE(http.IsErrorOccurred());
        EXPECT_EQ(http.GetResponse(), nullptr);
    }
}
