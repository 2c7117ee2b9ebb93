// Loads arbitrary bytes as a ".bdae" scene file of emitters, forces, their
// instances and particle channels, builds the scene with its animator under
// a scene manager over a CPU stand-in driver, and runs it at extreme and
// backward times, drawing every frame.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/SceneFileFuzz.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFileManager.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/EDriverTypes.h"
#include "tests/support/EmitterSceneBuilder.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;

// Inside the callback each input gets its own driver, scene manager and camera; the built scene is
// hung under the manager's root, and update and drawAll then take turns over a list of steps.
// Teardown runs the other way round: the scene is removed first, then the manager is dropped, then
// the driver. The seeds come from one emitter scene that is changed in place between writes, so
// each later one keeps the changes made before it, and the last is a shortened copy of the first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return test::withSceneFile(data, size, "fuzz.bdae", [](CResFileManager*, io::IReadFile* file) {
        test::RecordingVideoDriver* driver = new test::RecordingVideoDriver();
        // Nothing here looks at the recorded calls, so no log is kept of them.
        driver->Recording = false;
        scene::CSceneManager* manager =
            new scene::CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
        static_cast<scene::ISceneManager*>(manager)->addCameraSceneNode(
            nullptr, core::vector3df(0.f, 0.f, -3.f), core::vector3df(0.f, 0.f, 0.f));
        scene::ISceneNode* root =
            CColladaDatabase::constructScene(file, true, &CColladaDatabase::DefaultFactory);
        if (root) {
            manager->getRootSceneNode()->addChild(root);
            // The parent holds the node after addChild, so the reference from constructScene can
            // go. The pointer stays usable until root->remove() below.
            root->drop();
            // The values jump back from 1000 to -500 and from 3e9 to -4e9. 3e9 is above the s32
            // range and -4e9 below it, and 1e12 is also above the u32 range; the small steps after
            // them show whether the state left behind still works.
            for (f32 step : {0.f, 16.f, 1000.f, -500.f, 3e9f, -4e9f, 33.f, 1e12f, 7.f}) {
                manager->update(step);
                manager->drawAll();
            }
            // One more frame is drawn with the screen turned, after the particles have been
            // through the extreme steps.
            driver->setOrientation3D(video::EOO_270);
            manager->update(16.f);
            manager->drawAll();
            // Takes the scene out of the tree while the manager is still alive; root must not be
            // used after this.
            root->remove();
        }
        manager->drop();
        driver->drop();
    });
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    namespace bdae = tools::bdae;
    std::vector<std::vector<uint8_t>> seeds;
    bdae::SEmitter e = test::stillEmitter();
    e.MaxParticles = 50;
    e.BirthRate = 40.f;
    e.Speed = 2.f;
    e.SpeedVariation = 0.5f;
    e.LifeVariation = 0.5f;
    e.SizeGrowthTime = 0.2f;
    e.SizeFadeTime = 0.2f;
    e.AnimLength = 1.f;
    e.AnimKeyMappingType = 1;
    // Two gravity forces that differ in their last argument, a wind and a deflector, so one
    // emitter meets several kinds of force at once.
    bdae::SScene s = test::emitterScene(
        e, {bdae::SForce::gravity("g", 9.8f, 0.1f, 0), bdae::SForce::gravity("p", 2.f, 1.f, 1),
            bdae::SForce::wind("w", 1.f, 0.f, 1, 0.5f, 2.f, 1.f),
            bdae::SForce::deflector("d", 0.5f, 0.2f, 0.3f, 0.4f, 1.f, 4.f, 4.f)});
    s.VisualScenes[0].Nodes[1].Position[1] = -1.f;
    // Two keys, at 0 and 500, share eight bytes, four for each key: 0, 255, 0, 255 and then 0, 0,
    // 255, 255.
    bdae::SAnimation colour =
        bdae::SAnimationLibrary::keyed("redFx", 21, {0, 500}, {0, 255, 0, 255, 0, 0, 255, 255});
    // Has to be set before the next statement, which copies colour into the scene.
    colour.Channels[0].SubIndex = 255;
    // The value counts follow the key counts: type 28 has two keys with one float each, type 33
    // one key with three floats, and type 257 two keys with one float each.
    s.Animation.Animations = {
        colour,
        bdae::SAnimationLibrary::keyed("sparks", 28, {0, 1000},
                                       bdae::CSceneWriter::floats({10.f, 80.f})),
        bdae::SAnimationLibrary::keyed("sparks", 33, {0},
                                       bdae::CSceneWriter::floats({0.f, 1.f, 0.f})),
        bdae::SAnimationLibrary::keyed("redFx", 257, {0, 300},
                                       bdae::CSceneWriter::floats({0.f, 0.5f}))};
    seeds.push_back(bdae::CSceneWriter::write(s));
    // Rewrites the same emitter for shapes 1 and 2, using the number as the direction kind too,
    // and gives one seed for each.
    for (int shape : {1, 2}) {
        s.Emitters[0].Shape = shape;
        s.Emitters[0].ShapeBlock = {1.f, 2.f};
        s.Emitters[0].DirectionKind = shape;
        seeds.push_back(bdae::CSceneWriter::write(s));
    }
    // An emitter with room for no particles but a high birth rate; it keeps shape 2 from the loop
    // above.
    s.Emitters[0].MaxParticles = 0;
    s.Emitters[0].BirthRate = 5000.f;
    seeds.push_back(bdae::CSceneWriter::write(s));
    // Taken from the first seed, so it holds the scene as it was before the shape changes, cut to
    // two thirds.
    std::vector<uint8_t> truncated = seeds.front();
    truncated.resize(truncated.size() * 2 / 3);
    seeds.push_back(truncated);
    return seeds;
}
