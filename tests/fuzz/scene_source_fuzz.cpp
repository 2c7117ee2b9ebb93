// Reads arbitrary text as two scene sources, "a.scene" and the "b.part" it
// may include (the bytes after the first NUL): either the reading stops
// with one "file:line: " fault, or the written scene builds through the
// resource cache with a node for every node the sources define.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/SceneFileFuzz.h"

#include <cctype>
#include <string>

#include "engine/collada/CColladaDatabase.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/ISceneNode.h"
#include "tests/support/ReadFile.h"
#include "tools/bdae/CSceneWriter.h"
#include "tools/scene/SceneAssembler.h"
#include "tools/scene/SceneSourceReader.h"

using namespace viz;
using tools::scene::SceneSourceReader;
using tools::scene::SSceneSource;

namespace
{

// Larger inputs only repeat lines; the format's limits keep any size finite.
const size_t MaxInput = 16384;

//! "a.scene:<digits>: " or "b.part:<digits>: " at the start.
bool faultLine(const std::string& error)
{
    // Only these two names can be at fault, since the reader is served no other source.
    for (const char* file : {"a.scene:", "b.part:"}) {
        const std::string head = file;
        // An error shorter than the head compares as different, so no length check is needed
        // first.
        if (error.compare(0, head.size(), head) != 0)
            continue;
        size_t i = head.size();
        const size_t digits = i;
        while (i < error.size() && std::isdigit(static_cast<unsigned char>(error[i])))
            ++i;
        // At least one digit must stand before the colon and space. In "b.part:12: x" the head has
        // 7 characters, the digits are at 7 and 8, and the ": " is found at 9. With nothing after
        // the digits the comparison is against an empty rest and fails.
        return i > digits && error.compare(i, 2, ": ") == 0;
    }
    return false;
}

std::string readTree(const std::string& path)
{
    // The seeds are read from the source tree, whose path is built in through VIZ_SOURCE_DIR.
    return test::readFile(std::string(VIZ_SOURCE_DIR) + "/content/scenes/" + path);
}

std::vector<uint8_t> seed(const std::string& a, const std::string& b)
{
    std::string bytes = a;
    // The NUL is where the fuzz target splits its input, so the first source must not hold one
    // itself.
    bytes.push_back('\0');
    bytes += b;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // Only the first match is replaced, and a text without one comes back unchanged.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MaxInput)
        return 0;
    // Built with an explicit size, because the input holds a NUL that would otherwise end the
    // string.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string a = input.substr(0, split);
    // Without a NUL the first source is the whole input and the second must be empty. The test is
    // needed because npos + 1 wraps to 0, which would hand the whole input over again.
    const std::string b = split == std::string::npos ? std::string() : input.substr(split + 1);
    // Any other name is refused. Both sources can be read any number of times, so each may include
    // the other or itself.
    SceneSourceReader reader([&](const std::string& path, std::string& text) {
        if (path != "a.scene" && path != "b.part")
            return false;
        text = path == "a.scene" ? a : b;
        return true;
    });
    SSceneSource source;
    std::string error;
    if (!reader.read("a.scene", source, error)) {
        // A refused source is a normal outcome, but its message must name a file and line;
        // anything else stops the run.
        if (!faultLine(error))
            __builtin_trap();
        return 0;
    }
    // From here on the source was accepted, so a failure to build is a fault. The vector has to
    // stay alive through the call below, which is given only its pointer and size.
    std::vector<uint8_t> bytes =
        tools::bdae::CSceneWriter::write(tools::scene::SceneAssembler::assemble(source));
    return test::withSceneFile(bytes.data(), bytes.size(), "fuzz.bdae",
                               [&](collada::CResFileManager*, io::IReadFile* file) {
                                   scene::ISceneNode* root =
                                       collada::CColladaDatabase::constructScene(
                                           file, true, &collada::CColladaDatabase::DefaultFactory);
                                   if (!root)
                                       __builtin_trap();
                                   // Each node definition must be found again under the built
                                   // root, with its name as the UID.
                                   for (const tools::scene::SNodeDef& node : source.Nodes) {
                                       if (!root->getSceneNodeFromUID(node.Name.c_str()))
                                           __builtin_trap();
                                   }
                                   // The constructed root is this function's to release, and only
                                   // after the lookups that go through it.
                                   root->drop();
                               });
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* dish : {"Omelette", "Skewers", "FruitTart"}) {
        const std::string text = readTree(std::string("Dishes/") + dish + ".scene");
        seeds.push_back(
            seed(replaced(text, std::string("Ingredients/") + dish + ".scene", "b.part"),
                 readTree(std::string("Ingredients/") + dish + ".scene")));
    }
    // A part is not a scene by itself, so a small scene wraps it, with a clip from 0 to 4000 and
    // an event halfway at 2000.
    for (const char* part : {"room", "counter", "stove", "grill", "table"})
        seeds.push_back(seed("include b.part\nclip intro 0 4000\nevent 2000 bell\n",
                             readTree(std::string("Parts/") + part + ".part")));
    // Places the included node below another, and gives it a box from inside the part.
    seeds.push_back(seed("node A\ninclude b.part under A\n", "node B\nbox B 1 1 1 colour rust\n"));
    // Two sources that include each other, so the reader has to notice the circle.
    seeds.push_back(seed("include b.part\n", "include a.scene\n"));
    return seeds;
}
