// Loads arbitrary bytes as an XML scene file into a fresh scene manager,
// writes the scene out again and draws it once.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/IParticleSystemSceneNode.h"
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
    // A name passed here, such as "a.bdae" or "h.bmp" in the seeds, gets a null file. The outcome
    // then depends on the input bytes and not on what lies on the disk.
    io::IReadFile* createAndOpenFile(const c8*) override { return nullptr; }
};

//! A saved scene of the extras: an empty octree, a particle system with four affectors, an
//! empty terrain, a volume light and both steerable cameras.
std::vector<uint8_t> extrasSceneBytes()
{
    // The driver and the file system are created here, so this function holds a reference to each
    // and must drop both after the manager is gone.
    test::RecordingVideoDriver* driver = new test::RecordingVideoDriver;
    NoFiles* files = new NoFiles;
    scene::CSceneManager* owner =
        new scene::CSceneManager(driver, files, nullptr, nullptr, nullptr);
    // The calls below go through the interface, so its overloads and default arguments are the
    // ones that apply.
    scene::ISceneManager* manager = owner;
    // The cast selects the overload that takes a mesh; the null mesh is what leaves the octree
    // empty.
    manager->addOctTreeSceneNode(static_cast<scene::IMesh*>(nullptr), nullptr, -1, 128, true);
    scene::IParticleSystemSceneNode* particles = manager->addParticleSystemSceneNode(true);
    scene::IParticleAffector* affectors[] = {
        particles->createFadeOutParticleAffector(), particles->createGravityAffector(),
        particles->createSizeAffector(2.0f, 10.0f, 100, 100), particles->createSpinAffector()};
    for (scene::IParticleAffector* affector : affectors) {
        particles->addAffector(affector);
        // The create call left one reference with this function. It is given up only after
        // addAffector has been handed the affector.
        affector->drop();
    }
    // Here the cast selects the overload that takes a file name.
    manager->addTerrainSceneNode(static_cast<const c8*>(nullptr), nullptr, -1,
                                 core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                                 core::vector3df(1, 1, 1), video::SColor(255, 255, 255, 255), 4,
                                 scene::ETPS_17, 0, true);
    manager->addVolumeLightSceneNode(nullptr, -1, 3, 2);
    manager->addCameraSceneNodeFPS();
    manager->addCameraSceneNodeMaya();
    // The bytes must be taken while the manager and its nodes still exist.
    const std::vector<uint8_t> bytes = test::saveSceneBytes(manager);
    // The manager goes first because it was built over the other two, which must not lose their
    // last reference while it still uses them.
    owner->drop();
    files->drop();
    driver->drop();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // This is the largest signed 32-bit value; a larger size would not fit a signed 32-bit length.
    if (size > 0x7FFFFFFF)
        return 0;
    // One driver serves every input, with Recording turned off before the first scene can reach
    // it.
    static test::RecordingVideoDriver* driver = [] {
        test::RecordingVideoDriver* d = new test::RecordingVideoDriver;
        d->Recording = false;
        return d;
    }();
    static NoFiles* files = new NoFiles;
    // A new manager for each input keeps nodes of one scene out of the next. The static driver and
    // file system outlive it.
    scene::CSceneManager* manager =
        new scene::CSceneManager(driver, files, nullptr, nullptr, nullptr);
    // The result is not looked at: saving and drawing also run on whatever a broken document left
    // in the scene.
    test::loadSceneBytes(manager, std::vector<uint8_t>(data, data + size));
    // The written bytes are discarded. The point is to run the attribute writers on the values
    // that were just read.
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
    // The cut falls wherever half the length happens to be, so elements opened before it are never
    // closed.
    seeds.push_back(std::vector<uint8_t>(sample.begin(), sample.begin() + sample.size() / 2));
    // The documents aim at single cases: a frame rate of -1, a minimum of -3 polygons, a texture
    // scale of 0, a SpinTime of -7, an animator with a camera's type name, nodes nested in other
    // nodes, and a text that stops inside an opening tag.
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
        U"<viz_scene><node type=\"particleSystem\"><attributes><enum name=\"Emitter\" "
        U"value=\"Point\"/><int name=\"MaxParticlesPerSecond\" value=\"900\"/>"
        U"<enum name=\"Affector\" value=\"Size\"/><float name=\"TargetSize\" value=\"2\"/>"
        U"<enum name=\"Affector\" value=\"Rotate\"/><enum name=\"Affector\" value=\"Spin\"/>"
        U"<float name=\"SpinTime\" value=\"-7\"/></attributes></node></viz_scene>",
        U"<viz_scene><node type=\"octTree\"><attributes><string name=\"Mesh\" value=\"m\"/>"
        U"<int name=\"MinimalPolysPerNode\" value=\"-3\"/></attributes></node>"
        U"<node type=\"terrain\"><attributes><string name=\"Heightmap\" value=\"h.bmp\"/>"
        U"<float name=\"TextureScale1\" value=\"0\"/></attributes></node></viz_scene>",
        U"<viz_scene><node type=\"cameraFPS\"><animators><attributes><string name=\"Type\" "
        U"value=\"cameraMaya\"/></attributes></animators></node><node type=\"cameraMaya\"/>"
        U"</viz_scene>",
    };
    // The literals are UTF-32 but hold only ASCII characters, so the ASCII encoding loses nothing.
    for (const std::u32string& document : documents)
        seeds.push_back(test::encodeXmlText(document, io::ETF_ASCII));
    // Built through the scene manager's add calls and saved, so this seed has the attributes as
    // the writer itself puts them out.
    seeds.push_back(extrasSceneBytes());
    return seeds;
}
