// Runs a fuzz target, named first, over its seeds and over any files named
// after it, and fails when an input leaves another working directory than it
// found; with --write-seeds DIR it writes the seeds there as a corpus
// instead. With --each, every target named runs over its seeds in a process
// of its own, forked from this one before anything ran, and the failing ones
// are named. Every target is linked into this one program (see the registry
// the build writes next to it).
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/ReadFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::string workingDirectory()
{
    char path[4096];
    return getcwd(path, sizeof(path)) ? path : "(gone)";
}

int writeSeeds(const std::vector<std::vector<uint8_t>>& seeds, const char* dir)
{
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(dir) + "/seed" + std::to_string(i);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seeds[i].data()),
                  static_cast<std::streamsize>(seeds[i].size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s <target> [--write-seeds DIR | FILE...]\n"
                         "       %s --each <target>...\ntargets:", program, program);
    for (const test::SFuzzTarget* t = test::fuzzTargets(); t->Name; ++t)
        std::fprintf(stderr, " %s", t->Name);
    std::fprintf(stderr, "\n");
    return 2;
}

// argv[0] is the target's name, then its options or files.
int replay(const test::SFuzzTarget* target, int argc, char** argv)
{
    const std::string working = workingDirectory();
    auto stayed = [&](const std::string& what) {
        const std::string now = workingDirectory();
        if (now == working)
            return true;
        std::fprintf(stderr, "%s: %s left the working directory %s for %s\n", target->Name,
                     what.c_str(), working.c_str(), now.c_str());
        return false;
    };
    const std::vector<std::vector<uint8_t>> seeds = target->Seeds();
    if (!stayed("making the seeds"))
        return 1;
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0)
        return writeSeeds(seeds, argv[2]);
    for (size_t i = 0; i < seeds.size(); ++i) {
        target->Run(seeds[i].data(), seeds[i].size());
        if (!stayed("seed " + std::to_string(i)))
            return 1;
    }
    for (int i = 1; i < argc; ++i) {
        const std::vector<uint8_t> bytes = test::readBytes(argv[i]);
        target->Run(bytes.data(), bytes.size());
        if (!stayed(argv[i]))
            return 1;
    }
    std::printf("%s: %zu seeds, %d files: no finding\n", target->Name, seeds.size(), argc - 1);
    return 0;
}

// Each target in a child that starts as a fresh run of this program would
// (nothing has run here yet) and ends through exit(), so that the leak check
// runs for it alone; the children run one after the other.
int replayEach(int count, char** names)
{
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const test::SFuzzTarget* target = test::findFuzzTarget(names[i]);
        if (!target) {
            std::fprintf(stderr, "%s: no such target\n", names[i]);
            ++failed;
            continue;
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
            std::exit(replay(target, 1, names + i));
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) {
            std::fprintf(stderr, "%s: could not be run\n", target->Name);
            ++failed;
        } else if (WIFSIGNALED(status)) {
            std::fprintf(stderr, "%s: FAILED, ended by signal %d\n", target->Name,
                         WTERMSIG(status));
            ++failed;
        } else if (WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s: FAILED, exit status %d\n", target->Name,
                         WEXITSTATUS(status));
            ++failed;
        }
    }
    if (failed)
        std::fprintf(stderr, "%d of %d targets failed\n", failed, count);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--each") == 0)
        return replayEach(argc - 2, argv + 2);
    const test::SFuzzTarget* target = argc >= 2 ? test::findFuzzTarget(argv[1]) : nullptr;
    if (!target)
        return usage(argv[0]);
    return replay(target, argc - 1, argv + 1);
}
