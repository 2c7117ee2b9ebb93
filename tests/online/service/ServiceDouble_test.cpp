// The shared service double's command line, against stand-ins for its
// process: a lease takes only its own answer, and a process that has ended
// makes a write fail instead of ending the test program.
#include "tests/support/ServiceDouble.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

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
