#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

// Every fuzz target defines both: libFuzzer calls the first, and the seeds
// (made by the test builders) start its corpus and make the replay test. The
// replay program links every target, each compiled with the two names renamed
// after its file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<std::vector<uint8_t>> fuzzSeeds();

namespace test
{

struct SFuzzTarget
{
    const char* Name;
    int (*Run)(const uint8_t* data, size_t size);
    std::vector<std::vector<uint8_t>> (*Seeds)();
};

//! The replay program's targets, ended by one with a null name.
const SFuzzTarget* fuzzTargets();

inline const SFuzzTarget* findFuzzTarget(const char* name)
{
    for (const SFuzzTarget* t = fuzzTargets(); t->Name; ++t)
        if (std::strcmp(t->Name, name) == 0)
            return t;
    return nullptr;
}

//! Puts the process back, when it goes, in the working directory it was in
//! when made: libFuzzer saves inputs under paths that may be relative to it.
class KeepWorkingDirectory
{
public:
    KeepWorkingDirectory()
    {
        char path[4096];
        if (getcwd(path, sizeof(path)))
            m_Dir = path;
    }
    ~KeepWorkingDirectory()
    {
        if (!m_Dir.empty() && chdir(m_Dir.c_str()) != 0)
            m_Dir.clear();
    }
    KeepWorkingDirectory(const KeepWorkingDirectory&) = delete;
    KeepWorkingDirectory& operator=(const KeepWorkingDirectory&) = delete;

private:
    std::string m_Dir;
};

//! A seed of one leading byte choosing what the input drives, then the text.
inline std::vector<uint8_t> pickAndText(uint8_t pick, const std::string& text)
{
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = pick;
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    return bytes;
}

} // namespace test
