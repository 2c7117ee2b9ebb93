// Reads the includes of every source in the tree and holds them to the
// library order: platform <- engine <- swf <- game <- online, promo <- app
// (the program's main, which plugs the sections into the shell). tools/
// serves tests, benchmarks and content (its soak player plays the whole game
// plugged by app/, as cookgame is); inside the engine, core/ and io/ stay
// below the other folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

//! The repository paths a source includes, in order, keyed by the source's
//! path from the repository root.
using IncludeMap = std::map<std::string, std::vector<std::string>>;

const std::map<std::string, int> LayerRank = {
    {"platform", 0}, {"engine", 1}, {"swf", 2}, {"game", 3},
    {"online", 4},   {"promo", 4},  {"app", 5},
};
// Folders that build on the layers but are never linked into them.
const std::set<std::string> Servants = {"tools", "tests", "bench", "content"};

// Known upward includes inside the engine: attributes hold colours and
// textures, whose types live in video/.
const std::set<std::pair<std::string, std::string>> EngineAllowances = {
    {"engine/io/IAttribute.h", "engine/video/SColor.h"},
    {"engine/io/CAttributes.cpp", "engine/video/IVideoDriver.h"},
    {"engine/io/CTextureAttribute.cpp", "engine/video/ITexture.h"},
    {"engine/io/CTextureAttribute.cpp", "engine/video/IVideoDriver.h"},
};

std::string topFolder(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

bool isRepositoryPath(const std::string& path)
{
    const std::string top = topFolder(path);
    return path.find('/') != std::string::npos && (LayerRank.count(top) || Servants.count(top));
}

bool isSource(const fs::path& p)
{
    static const std::set<std::string> extensions = {".h", ".hpp", ".c", ".cpp", ".cc", ".inl"};
    return extensions.count(p.extension().string()) > 0;
}

//! The quoted includes of a file that name repository paths.
std::vector<std::string> readIncludes(const fs::path& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#')
            continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0)
            continue;
        const size_t open = line.find('"', i + 7);
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        const std::string path = line.substr(open + 1, close - open - 1);
        if (isRepositoryPath(path))
            out.push_back(path);
    }
    return out;
}

IncludeMap scanTree(const fs::path& root)
{
    IncludeMap out;
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string top = entry.path().filename().string();
        if (!entry.is_directory() || (!LayerRank.count(top) && !Servants.count(top)))
            continue;
        for (const auto& file : fs::recursive_directory_iterator(entry.path())) {
            if (file.is_regular_file() && isSource(file.path()))
                out[fs::relative(file.path(), root).generic_string()] = readIncludes(file.path());
        }
    }
    return out;
}

//! How high inside the engine a path sits: core/ 0, io/ 1, any other folder
//! 2. A file at the engine's root is as high as the highest engine path it
//! includes, so the common headers there (types, memory, reference counts)
//! stay low while the device does not.
int engineLevel(const IncludeMap& includes, const std::string& path,
                std::set<std::string>& visiting)
{
    const std::string inner = path.substr(std::string("engine/").size());
    const size_t slash = inner.find('/');
    if (slash != std::string::npos) {
        const std::string folder = inner.substr(0, slash);
        return folder == "core" ? 0 : folder == "io" ? 1 : 2;
    }
    if (!visiting.insert(path).second)
        return 0;
    int level = 0;
    const auto it = includes.find(path);
    if (it != includes.end()) {
        for (const std::string& inc : it->second) {
            if (topFolder(inc) == "engine")
                level = std::max(level, engineLevel(includes, inc, visiting));
        }
    }
    visiting.erase(path);
    return level;
}

//! Why the include breaks the order, or empty when it keeps it.
std::string breach(const IncludeMap& includes, const std::string& from, const std::string& to)
{
    const std::string fromTop = topFolder(from);
    const std::string toTop = topFolder(to);
    if (fromTop == "tests" || fromTop == "bench" || fromTop == "content")
        return {};
    if (fromTop == "tools") {
        if (Servants.count(toTop) && toTop != "tools")
            return "tools/ may not include " + toTop + "/";
        // The soak player is a program over the whole game, plugged as
        // cookgame is: of app/ it shares the plugging alone.
        if (from.rfind("tools/soak/", 0) == 0)
            return toTop == "app" && to != "app/PlugSections.h"
                       ? "tools/soak/ may include only app/PlugSections.h of app/"
                       : "";
        if (LayerRank.count(toTop) && LayerRank.at(toTop) >= LayerRank.at("game"))
            return "tools/ may include only what lies below game/";
        return {};
    }
    if (Servants.count(toTop))
        return toTop + "/ serves tests, benchmarks and content only";
    if (toTop != fromTop && LayerRank.at(toTop) >= LayerRank.at(fromTop))
        return fromTop + "/ may not reach up to " + toTop + "/";
    if (fromTop == "engine" && toTop == "engine") {
        std::set<std::string> visiting;
        const int fromLevel = engineLevel(includes, from, visiting);
        if (fromLevel < 2 && engineLevel(includes, to, visiting) > fromLevel &&
            !EngineAllowances.count({from, to}))
            return "engine/core/ and engine/io/ may not reach up to higher engine folders";
    }
    return {};
}

std::vector<std::string> breaches(const IncludeMap& includes)
{
    std::vector<std::string> out;
    for (const auto& [from, list] : includes) {
        for (const std::string& to : list) {
            const std::string why = breach(includes, from, to);
            if (!why.empty())
                out.push_back(from + " includes \"" + to + "\": " + why);
        }
    }
    return out;
}

TEST(IncludeOrder, TheTreeIncludesOnlyDownward)
{
    const IncludeMap includes = scanTree(VIZ_SOURCE_DIR);
    // The scan found the layers and read their includes.
    ASSERT_GT(includes.count("engine/IReferenceCounted.h"), 0u);
    ASSERT_FALSE(includes.at("swf/script/action_buffer.cpp").empty());
    for (const std::string& line : breaches(includes))
        ADD_FAILURE() << line;
}

struct IncludeCase
{
    const char* from;
    const char* to;
    bool breaks;
};

// Readable, stable test names in CTest.
void PrintTo(const IncludeCase& c, std::ostream* os)
{
    *os << c.from << " -> " << c.to;
}

class IncludeRules : public ::testing::TestWithParam<IncludeCase>
{
};

TEST_P(IncludeRules, JudgeTheInclude)
{
    // Two engine root headers: one over core/ only, one over the scene graph.
    const IncludeMap includes = {
        {"engine/low.h", {"engine/core/vector.h"}},
        {"engine/high.h", {"engine/low.h", "engine/scene/node.h"}},
    };
    const std::string why = breach(includes, GetParam().from, GetParam().to);
    EXPECT_EQ(GetParam().breaks, !why.empty()) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IncludeRules,
    ::testing::Values(IncludeCase{"swf/script/x.cpp", "engine/io/IReadFile.h", false},
                      IncludeCase{"swf/script/x.cpp", "swf/movie/root.h", false},
                      IncludeCase{"app/main.cpp", "platform/gl/GL.h", false},
                      IncludeCase{"app/main.cpp", "online/game/CVantor.h", false},
                      IncludeCase{"online/game/x.cpp", "game/core/ShellServices.h", false},
                      IncludeCase{"game/core/x.cpp", "online/game/CVantor.h", true},
                      IncludeCase{"promo/x.cpp", "app/x.h", true},
                      IncludeCase{"engine/scene/x.cpp", "swf/movie/root.h", true},
                      IncludeCase{"platform/x.cpp", "engine/viz.h", true},
                      IncludeCase{"swf/movie/x.cpp", "game/Hooks.h", true},
                      IncludeCase{"online/x.cpp", "promo/y.h", true},
                      IncludeCase{"game/x.cpp", "tools/swf/MovieWriter.h", true},
                      IncludeCase{"engine/x.cpp", "tests/support/ByteWriter.h", true},
                      IncludeCase{"tools/swf/x.cpp", "swf/script/action_code.h", false},
                      IncludeCase{"tools/swf/x.cpp", "game/x.h", true},
                      IncludeCase{"tools/swf/x.cpp", "tests/support/ByteWriter.h", true},
                      IncludeCase{"tools/soak/x.cpp", "promo/KIV.h", false},
                      IncludeCase{"tools/soak/x.cpp", "app/PlugSections.h", false},
                      IncludeCase{"tools/soak/x.cpp", "app/main.cpp", true},
                      IncludeCase{"tools/soak/x.cpp", "app/PlugSections.cpp", true},
                      IncludeCase{"tools/soak/x.cpp", "app/x.h", true},
                      IncludeCase{"tools/soak/x.cpp", "tests/support/PromoHost.h", true},
                      IncludeCase{"tests/swf/x_test.cpp", "tools/swf/MovieWriter.h", false},
                      IncludeCase{"bench/swf/x_bench.cpp", "game/x.h", false},
                      IncludeCase{"engine/core/x.h", "engine/low.h", false},
                      IncludeCase{"engine/core/x.h", "engine/high.h", true},
                      IncludeCase{"engine/core/x.h", "engine/io/IReadFile.h", true},
                      IncludeCase{"engine/io/x.cpp", "engine/core/vector.h", false},
                      IncludeCase{"engine/io/x.cpp", "engine/video/ITexture.h", true},
                      IncludeCase{"engine/video/x.cpp", "engine/scene/node.h", false},
                      IncludeCase{"engine/high.h", "engine/scene/node.h", false}));

} // namespace
