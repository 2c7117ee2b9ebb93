/*
 * Feeds small scene sources to the reader and compares the error text it gives back, word for
 * word, with the expected one. A table pairs sets of in-memory files with their fault, and a
 * helper turns each set into that text, an empty string meaning that the scene reads. Reading
 * starts at "a.scene" and reaches the other files through include lines. A second test replaces
 * the in-memory files with callbacks of its own, to check how a texture's image is looked for and
 * how a path prefix shows in the message.
 */
#include "tools/scene/SceneSourceReader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/SceneSources.h"

using tools::scene::SceneSourceReader;
using tools::scene::SSceneSource;

namespace
{

// File texts by the path that an include line names them with.
typedef std::map<std::string, std::string> Files;

//! Reads "a.scene" among the files; the fault, or "" when it reads.
std::string fault(const Files& files)
{
    SceneSourceReader reader(test::memorySources(files));
    SSceneSource source;
    std::string error;
    // The reader's return value decides, not the text: an error left behind by a successful read
    // would not be seen here.
    return reader.read("a.scene", source, error) ? "" : error;
}

// Repeats a line count times with the index, from 0, added to its end. The index completes a name
// or a last number: "node N" gives N0, N1 and so on, and "at 0 0 " gets its z, so the line passed
// in must end where the number belongs.
std::string lines(const char* line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(line) + std::to_string(i) + "\n";
    return text;
}

} // namespace

// Messages are matched whole, so a change of wording in the reader has to be made here too. Lines
// count from 1, and comment lines and empty lines count as well.
TEST(SceneSourceReader, EachFaultStopsTheReadingWithItsFileAndLine)
{
    const struct
    {
        const char* What;
        Files Sources;
        // The place named is where the reader stops: the later of two clashing definitions, with
        // the earlier one quoted, or the include line itself when a file cannot be read or its
        // "under" node is unknown. Inside a part the chain of includers follows, nearest first. An
        // empty string marks a source that must read, such as an event at 4000 where one clip ends
        // but another starts.
        std::string Fault;
    } cases[] = {
        {"not a number", {{"a.scene", "node A at 1.2.3 0 0"}}, "a.scene:1: bad number \"1.2.3\""},
        {"nan", {{"a.scene", "node A at 0 nan 0"}}, "a.scene:1: bad number \"nan\""},
        {"past a float", {{"a.scene", "node A scale 1e39 1 1"}}, "a.scene:1: bad number \"1e39\""},
        {"a size of 0",
         {{"a.scene", "node A\nbox A 1 0 1"}},
         "a.scene:2: size 0 not in (0, 100000]"},
        {"a fraction of a millisecond",
         {{"a.scene", "clip intro 0 1.5"}},
         "a.scene:1: time 1.5 is not a whole number"},
        {"unknown directive",
         {{"a.scene", "# a comment\nboxx A 1 1 1"}},
         "a.scene:2: unknown directive \"boxx\""},
        {"unknown key", {{"a.scene", "node A colr red"}}, "a.scene:1: unknown key \"colr\""},
        {"a key twice",
         {{"a.scene", "node A at 0 0 0 at 1 1 1"}},
         "a.scene:1: key \"at\" given twice"},
        {"too few words",
         {{"a.scene", "node A\ncylinder A 2"}},
         "a.scene:2: expected: cylinder <node> <r> <h> [options]"},
        {"missing parent", {{"a.scene", "node A parent B"}}, "a.scene:1: unknown node \"B\""},
        {"parent cycle",
         {{"a.scene", "node A parent B\nnode B parent C\nnode C parent A"}},
         "a.scene:1: parent cycle A -> B -> C -> A"},
        {"include cycle",
         {{"a.scene", "include b.part"}, {"b.part", "node B\ninclude a.scene"}},
         "b.part:2: include cycle a.scene -> b.part -> a.scene (included from a.scene:1)"},
        {"nodes equal but for case",
         {{"a.scene", "node Board\nnode board"}},
         "a.scene:2: node \"board\" differs only in case from \"Board\" at a.scene:1"},
        {"a node twice",
         {{"a.scene", "node Board\ninclude b.part"}, {"b.part", "node Board"}},
         "b.part:1: node \"Board\" already defined at a.scene:1 (included from a.scene:2)"},
        {"clips equal but for case",
         {{"a.scene", "clip intro 0 4000\nclip Intro 0 2000"}},
         "a.scene:2: clip \"Intro\" differs only in case from \"intro\" at a.scene:1"},
        {"unknown colour",
         {{"a.scene", "node A\nbox A 1 1 1 colour rust"}},
         "a.scene:2: unknown colour \"rust\""},
        {"unknown texture",
         {{"a.scene", "node A\nplane A 1 1 texture tiles"}},
         "a.scene:2: unknown texture \"tiles\""},
        {"unknown look target",
         {{"a.scene", "node C\ncamera C fov 60 look P_Board"}},
         "a.scene:2: unknown node \"P_Board\""},
        {"colour and texture",
         {{"a.scene", "colour c 1 2 3\ntexture t t.tga\nnode A\nplane A 1 1 colour c texture t"}},
         "a.scene:4: colour, gradient and texture exclude each other"},
        {"keys out of order",
         {{"a.scene", "node L\nkey L 1000 at 0 0 0\nkey L 500 turn 0 90 0"}},
         "a.scene:3: keys of \"L\" out of order: 500 ms after 1000 ms"},
        {"one time twice for a value",
         {{"a.scene", "node L\nkey L 1000 at 0 0 0\nkey L 1000 turn 0 90 0\nkey L 1000 at 1 0 0"}},
         "a.scene:4: keys of \"L\" out of order: 1000 ms after 1000 ms"},
        {"segments past 64",
         {{"a.scene", "node A\nsphere A 5 segments 65"}},
         "a.scene:2: segments 65 not in [3, 64]"},
        {"second segments below their least",
         {{"a.scene", "node A\nsphere A 5 segments 8 1"}},
         "a.scene:2: segments 1 not in [2, 64]"},
        {"vertices past 262144",
         {{"a.scene", "node A\n" + lines("box A 1 1 1 segments 64 at 0 0 ", 11)}},
         "a.scene:12: more than 262144 vertices"},
        {"nodes past 256", {{"a.scene", lines("node N", 257)}}, "a.scene:257: more than 256 nodes"},
        {"includes past 4 deep",
         {{"a.scene", "include p1.part"},
          {"p1.part", "include p2.part"},
          {"p2.part", "include p3.part"},
          {"p3.part", "include p4.part"},
          {"p4.part", "\ninclude p5.part"},
          {"p5.part", "node A"}},
         "p4.part:2: includes nested deeper than 4 (included from p3.part:1, from p2.part:1, "
         "from p1.part:1, from a.scene:1)"},
        {"fault inside an included part",
         {{"a.scene", "node A\ninclude b.part under A"},
          {"b.part", "node B\nbox B 1 1 1 colour rust"}},
         "b.part:2: unknown colour \"rust\" (included from a.scene:2)"},
        {"unknown node to go under",
         {{"a.scene", "include b.part under Nowhere"}, {"b.part", "node B"}},
         "a.scene:1: unknown node \"Nowhere\""},
        {"an included line too long",
         {{"a.scene", "include b.part"}, {"b.part", "node B " + std::string(1100, 'x')}},
         "b.part:1: line longer than 1024 bytes (included from a.scene:1)"},
        {"missing include",
         {{"a.scene", "include gone.part"}},
         "a.scene:1: cannot read \"gone.part\""},
        {"event where a clip stops",
         {{"a.scene", "clip intro 0 4000\nevent 4000 bell"}},
         "a.scene:2: event at 4000 ms falls on the end of clip \"intro\", where no clip starts"},
        {"event where one clip stops and another starts",
         {{"a.scene", "clip intro 0 4000\nclip end 4000 6000\nevent 4000 bell"}},
         ""},
        {"a camera twice",
         {{"a.scene", "node C\ncamera C fov 60\ncamera C fov 50"}},
         "a.scene:3: node \"C\" already has a camera at a.scene:2"},
        {"fov out of range",
         {{"a.scene", "node C\ncamera C fov 180"}},
         "a.scene:2: fov 180 not in [1, 179]"},
        {"light of no kind",
         {{"a.scene", "colour w 255 255 255\nnode L\nlight L sun w"}},
         "a.scene:3: unknown light kind \"sun\""},
        {"colour value past a byte",
         {{"a.scene", "colour c 256 0 0"}},
         "a.scene:1: colour value 256 not in [0, 255]"},
        {"a material's unknown texture",
         {{"a.scene", "material m texture gone\nnode A\nbox A 1 1 1 material m"}},
         "a.scene:1: unknown texture \"gone\""},
        {"a part's colour overridden by its includer",
         {{"a.scene", "colour steel 9 9 9\nnode A\ninclude b.part under A"},
          {"b.part", "colour steel 1 2 3\nnode B\nbox B 1 1 1 colour steel"}},
         ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fault(c.Sources), c.Fault) << c.What;
}

TEST(SceneSourceReader, ImagesMustLieInTheScenesFolder)
{
    const std::string text = "texture tiles tiles.tga\nnode A\nplane A 1 1 texture tiles";
    // The same source is read with the image there and with it gone, so the image alone decides
    // the outcome.
    for (bool present : {true, false}) {
        // The callbacks in turn give a file's text and tell whether an image exists. The first
        // ignores the path and hands out the same scene; the image check must be asked for
        // "tiles.tga" just as the texture line writes it, without the scene's folder.
        SceneSourceReader reader(
            [&](const std::string&, std::string& out) {
                out = text;
                return true;
            },
            "scenes/", [&](const std::string& file) { return present && file == "tiles.tga"; });
        SSceneSource source;
        std::string error;
        EXPECT_EQ(reader.read("K/a.scene", source, error), present);
        EXPECT_EQ(error, present ? ""
                                 : "scenes/K/a.scene:1: no image \"tiles.tga\" in the "
                                   "scene's folder");
    }
}
