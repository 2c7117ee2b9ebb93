// Loads arbitrary bytes as an XML scene file into a fresh scene manager,
// writes the scene out again and draws it once.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/SceneXml.h"
#include "tests/support/XmlTextEncoder.h"

using namespace viz;

namespace
{

// Mesh names read from the scene open no files.
class NoFiles : public io::CFileSystem
{
public:
    io::IReadFile* createAndOpenFile(const c8*) override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    static test::RecordingVideoDriver* driver = [] {
        test::RecordingVideoDriver* d = new test::RecordingVideoDriver;
        d->Recording = false;
        return d;
    }();
    static NoFiles* files = new NoFiles;
    scene::CSceneManager* manager =
        new scene::CSceneManager(driver, files, nullptr, nullptr, nullptr);
    test::loadSceneBytes(manager, std::vector<uint8_t>(data, data + size));
    test::saveSceneBytes(manager);
    manager->drawAll();
    manager->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const std::vector<uint8_t> sample = test::sampleSceneBytes();
    seeds.push_back(sample);
    seeds.push_back(std::vector<uint8_t>(sample.begin(), sample.begin() + sample.size() / 2));
    const std::u32string documents[] = {
        U"<viz_scene><node type=\"empty\"/><node type=\"cube\"><materials><attributes>"
        U"<float name=\"Shininess\" value=\"3\"/></attributes></materials></node></viz_scene>",
        U"<viz_scene><node type=\"billBoard\"><animators><attributes>"
        U"<string name=\"Type\" value=\"flyCircle\"/><float name=\"Radius\" value=\"2\"/>"
        U"</attributes></animators></node><node type=\"nothing\"><node type=\"light\"/>"
        U"</node><userData><attributes/></userData></viz_scene>",
        U"<viz_scene><node type=\"animatedMesh\"><attributes><string name=\"Mesh\" "
        U"value=\"a.bdae\"/><float name=\"FramesPerSecond\" value=\"-1\"/></attributes>"
        U"</node><node type=\"skyBox\"><node type=\"camera\"/></node></viz_scene>",
        U"<viz_scene><node type=\"empty\"><node type=\"empty\"><node",
    };
    for (const std::u32string& document : documents)
        seeds.push_back(test::encodeXmlText(document, io::ETF_ASCII));
    return seeds;
}
