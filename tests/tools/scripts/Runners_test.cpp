// The maintainers' runners behind `make bench` and `make fuzz`, run over
// stand-in programs that record how they were called.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ReadFile.h"

namespace fs = std::filesystem;

namespace
{

class RunnersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "viz_runners_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }

    //! An executable shell script of the body in the folder.
    void program(const fs::path& path, const std::string& body)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }

    static std::string read(const fs::path& path) { return test::readFile(path); }

    //! The runner's exit status, run in the folder with its output in "out".
    int run(const std::string& command)
    {
        const std::string line = "cd '" + Dir.string() + "' && " + command + " > out 2>&1";
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path Dir;
    const std::string Scripts = std::string(VIZ_SOURCE_DIR) + "/scripts/";
};

TEST_F(RunnersTest, BenchmarksAllRunAndAFailureIsNamedAtTheEnd)
{
    program(Dir / "bench/a_bench", "echo a >> ran\n");
    program(Dir / "bench/b_bench", "echo b >> ran\nexit 3\n");
    program(Dir / "bench/c_bench", "echo c >> ran\n");
    EXPECT_NE(run(Scripts + "run-benchmarks bench"), 0);
    EXPECT_EQ(read(Dir / "ran"), "a\nb\nc\n") << "a failure stops no later program";
    const std::string out = read(Dir / "out");
    const std::string last = out.substr(out.rfind('\n', out.size() - 2) + 1);
    EXPECT_NE(last.find("b_bench"), std::string::npos) << out;
    EXPECT_EQ(last.find("a_bench"), std::string::npos) << out;

    fs::remove(Dir / "ran");
    program(Dir / "bench/b_bench", "echo b >> ran\n");
    EXPECT_EQ(run(Scripts + "run-benchmarks bench"), 0) << read(Dir / "out");
}

TEST_F(RunnersTest, FuzzTargetsAreGivenAbsolutePaths)
{
    // The target moves away before it reads its arguments, as a target that
    // changes the working directory would before saving an input.
    program(Dir / "build/fuzz/fuzz_replay", "touch \"$3/seed0\"\n");
    program(Dir / "build/fuzz/x_fuzz", "cd /\nfor a; do echo \"$a\"; done > \"$0.args\"\n"
                                       "for a; do case $a in -*) ;; *) [ -d \"$a\" ] || exit 1;; "
                                       "esac; done\n");
    EXPECT_EQ(run(Scripts + "run-fuzzers build/fuzz 7"), 0) << read(Dir / "out");
    const std::string args = read(Dir / "build/fuzz/x_fuzz.args");
    const std::string fuzz = fs::canonical(Dir / "build/fuzz").string();
    EXPECT_NE(args.find("-max_total_time=7\n"), std::string::npos) << args;
    EXPECT_NE(args.find("-artifact_prefix=" + fuzz + "/x_fuzz-\n"), std::string::npos) << args;
    EXPECT_NE(args.find("\n" + fuzz + "/corpus/x_fuzz\n"), std::string::npos) << args;
    EXPECT_TRUE(fs::exists(Dir / "build/fuzz/corpus/x_fuzz/seed0"));

    program(Dir / "build/fuzz/y_fuzz", "exit 1\n");
    EXPECT_NE(run(Scripts + "run-fuzzers build/fuzz 7"), 0);
    EXPECT_NE(read(Dir / "out").find("y_fuzz"), std::string::npos);
}

} // namespace
