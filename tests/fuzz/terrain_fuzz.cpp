// Loads arbitrary bytes into a terrain as an image and as a RAW height map (the first
// byte picks the sample size and the patch size), then chooses LODs and builds indices
// for a few cameras and asks heights and patch indices.
#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <vector>

#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/IImage.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/RecordingVideoDriver.h"

using namespace viz;
using namespace viz::scene;

namespace
{

// Sends one block of bytes through both loaders of a terrain and, after each load that succeeds,
// asks it for levels, indices and heights from three camera places. The first byte sets the load
// options and the patches queried as well as the sizes. Both loads go into the same node, so the
// second one meets the state left by the first. The driver is kept between inputs, while the scene
// manager, terrain and file are made anew for each.
const s32 RawBits[] = {8, 16, 32, 24};
const E_TERRAIN_PATCH_SIZE Patches[] = {ETPS_9, ETPS_17, ETPS_33, ETPS_65};

void exercise(CSceneManager* manager, CTerrainSceneNode* terrain, u8 pick)
{
    ICameraSceneNode* camera = manager->getActiveCamera();
    const core::vector3df places[] = {core::vector3df(0, 10, -10), core::vector3df(30, 5, 30),
                                      core::vector3df(-500, 0, 900)};
    for (const core::vector3df& place : places) {
        camera->setPosition(place);
        camera->setTarget(terrain->getTerrainCenter());
        // No animation pass runs here, so the new position has to be carried into the absolute
        // transform by hand. The camera is then registered before the terrain, which chooses its
        // levels from that view.
        camera->updateAbsolutePosition();
        camera->OnRegisterSceneNode();
        terrain->OnRegisterSceneNode();
        core::array<u32> indices;
        for (s32 lod = -1; lod < 3; ++lod)
            terrain->getIndicesForPatch(indices, pick % 3, pick % 2, lod);
        // The level runs from -1 to 3. A pick of 5 addresses patch (2, 1) with level 5 % 5 - 1 =
        // -1, whether or not the loaded map has such a patch.
        terrain->setLODOfPatch(pick % 3, 1, pick % 5 - 1);
        // The volatile store keeps the height lookups from being optimised away.
        volatile f32 height = terrain->getHeight(place.X, place.Z) + terrain->getHeight(1.5f, 2.5f);
        (void)height;
    }
    terrain->scaleTexture(2.0f, static_cast<f32>(pick % 3));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The upper limit keeps size - 1 within s32 for the cast below, and the lower one guarantees
    // the pick byte.
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    static test::RecordingVideoDriver* driver = [] {
        test::RecordingVideoDriver* d = new test::RecordingVideoDriver;
        d->Recording = false;
        return d;
    }();
    CSceneManager* manager = new CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
    static_cast<ISceneManager*>(manager)->addCameraSceneNode();
    const u8 pick = data[0];
    // Bit 2 of pick counts in both arguments: a pick of 6 gives 6 % 8 = 6 and Patches[1], which is
    // ETPS_17.
    CTerrainSceneNode* terrain =
        new CTerrainSceneNode(nullptr, -1, pick % 8, Patches[(pick >> 2) % 4]);
    manager->addChild(terrain);
    // The manager's child list now holds the terrain, so the pointer stays usable until the
    // manager is dropped.
    terrain->drop();

    io::IReadFile* file = io::createMemoryReadFile(const_cast<uint8_t*>(data + 1),
                                                   static_cast<s32>(size - 1), "map", false);
    // Images beyond a modest size only measure the allocator.
    video::IImage* image = driver->createImageFromFile(file);
    const bool modest = image && image->getDimension().Width <= 512;
    if (image)
        image->drop();
    // Decoding the image has moved the read position, and each loader has to start at the first
    // byte.
    file->seek(0);
    if (modest && terrain->loadHeightMap(file, video::SColor(255, 255, 255, 255), pick % 3))
        exercise(manager, terrain, pick);
    file->seek(0);
    if (terrain->loadHeightMapRAW(file, RawBits[pick % 4], video::SColor(255, 200, 100, 0),
                                  pick % 2))
        exercise(manager, terrain, pick);
    file->drop();
    manager->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const auto withPick = [](uint8_t pick, const test::Bytes& body) {
        std::vector<uint8_t> seed(1 + body.size(), pick);
        std::copy(body.begin(), body.end(), seed.begin() + 1);
        return seed;
    };
    seeds.push_back(withPick(4, test::makeBmp24(33, 33, test::gradientRgb(33, 33))));
    seeds.push_back(withPick(1, test::makeBmp24(17, 9, test::gradientRgb(17, 9))));
    test::SPngSpec png;
    png.Width = png.Height = 20;
    png.Rows = test::gradientRgb(20, 20);
    seeds.push_back(withPick(6, test::makePng(png)));
    // Pick 0 selects 8-bit samples, so 81 bytes make a square of 9 by 9.
    seeds.push_back(withPick(0, test::Bytes(81, 7)));
    seeds.push_back(withPick(1, test::gradientRgb(17, 17)));
    // Pick 2 selects 32-bit samples, 64 of them, or 8 by 8. Pick 3 below selects 24 bits, which
    // leaves its three bytes as a single sample.
    seeds.push_back(withPick(2, test::Bytes(4 * 64, 0x41)));
    seeds.push_back(withPick(3, test::Bytes(3, 1)));
    return seeds;
}
