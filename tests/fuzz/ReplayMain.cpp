// Runs a fuzz target, named first, over its seeds and over any files named
// after it, and fails when an input leaves another working directory than it
// found; with --write-seeds DIR it writes the seeds there as a corpus
// instead. Every target is linked into this one program (see the registry
// the build writes next to it).
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/ReadFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    const test::SFuzzTarget* target = argc >= 2 ? test::findFuzzTarget(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: %s <target> [--write-seeds DIR | FILE...]\ntargets:", argv[0]);
        for (const test::SFuzzTarget* t = test::fuzzTargets(); t->Name; ++t)
            std::fprintf(stderr, " %s", t->Name);
        std::fprintf(stderr, "\n");
        return 2;
    }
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
    if (argc == 4 && std::strcmp(argv[2], "--write-seeds") == 0)
        return writeSeeds(seeds, argv[3]);
    for (size_t i = 0; i < seeds.size(); ++i) {
        target->Run(seeds[i].data(), seeds[i].size());
        if (!stayed("seed " + std::to_string(i)))
            return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::vector<uint8_t> bytes = test::readBytes(argv[i]);
        target->Run(bytes.data(), bytes.size());
        if (!stayed(argv[i]))
            return 1;
    }
    std::printf("%s: %zu seeds, %d files: no finding\n", target->Name, seeds.size(), argc - 2);
    return 0;
}
