/*
 * Checks the octree, particle, volume light, terrain and special camera nodes on a manager that
 * has a cursor control and files in memory. The nodes are made by direct calls, by name through
 * the default factories, and by loading a saved scene into a second manager. The fixture puts the
 * height map in the file system and the floor mesh in the mesh cache before a test begins; saved
 * nodes find the mesh again by its cache name, so the second manager has to share that cache.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/CVizDeviceIPhoneOS.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/COctTreeSceneNode.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CSceneNodeAnimatorCameraFPS.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/CVolumeLightSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/IMeshWriter.h"
#include "engine/scene/ISceneNodeAnimatorFactory.h"
#include "engine/scene/ISceneNodeFactory.h"
#include "engine/scene/SAnimatedMesh.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/InputEvents.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/MeshBuilder.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/Ref.h"
#include "tests/support/SceneXml.h"
#include "tests/support/TestCursorControl.h"

using namespace viz;
using namespace viz::scene;
using core::vector3df;
using test::Ref;

namespace
{

//! A scene manager with a cursor control and files held in memory: a height map and a mesh.
struct ExtrasTest : ::testing::Test
{
    ExtrasTest()
        : Driver(new test::RecordingVideoDriver), Files(new test::MemoryFileSystem),
          Cursor(new test::TestCursorControl(0.25f, 0.75f))
    {
        // The side of 33 fits patches of 17 vertices: neighbours share their edge, so (33 - 1) /
        // (17 - 1) = 2 patches lie along each side.
        Files->Files["hills.bmp"] = test::makeBmp24(33, 33, test::gradientRgb(33, 33));
        Manager = new CSceneManager(Driver.get(), Files.get(), Cursor.get(), nullptr, nullptr);
        Floor.reset(test::floorMesh(8, 8, 1.0f, 0.0f));
        SAnimatedMesh* animated = new SAnimatedMesh(Floor.get());
        Manager->getMeshCache()->addMesh("floor.mesh", animated);
        // The cache keeps its own reference to the wrapper, so the creating one is given up.
        animated->drop();
    }
    // Manager is a plain pointer and needs this drop. The body runs before the Ref members are
    // released, so the driver, files and cursor are still held while the manager goes.
    ~ExtrasTest() override { Manager->drop(); }

    ISceneManager* scene() { return Manager; }
    // The caller owns the opened file and has to drop it, for instance by putting it in a Ref.
    io::IReadFile* open(const char* name) { return Files->createAndOpenFile(name); }

    Ref<test::RecordingVideoDriver> Driver;
    Ref<test::MemoryFileSystem> Files;
    Ref<test::TestCursorControl> Cursor;
    CSceneManager* Manager;
    Ref<SMesh> Floor;
};

} // namespace

TEST_F(ExtrasTest, TheCreationsBuildTheNodesUnderTheirParents)
{
    ISceneNode* group = scene()->addEmptySceneNode();
    // The cast picks the overload; a bare nullptr would fit the mesh and the animated mesh version
    // equally well.
    EXPECT_EQ(scene()->addOctTreeSceneNode(static_cast<IMesh*>(nullptr)), nullptr);
    EXPECT_EQ(scene()->addOctTreeSceneNode(static_cast<IAnimatedMesh*>(nullptr)), nullptr);
    auto* octree =
        static_cast<COctTreeSceneNode*>(scene()->addOctTreeSceneNode(Floor.get(), group, 4, 64));
    ASSERT_NE(octree, nullptr);
    EXPECT_EQ(octree->getParent(), group);
    EXPECT_EQ(octree->getReferenceCount(), 1);
    EXPECT_EQ(octree->getID(), 4);
    EXPECT_EQ(octree->getMaterialCount(), 1u);
    // The tree knows the mesh by its name in the cache.
    Ref<io::IAttributes> saved(Files->createEmptyAttributes(Driver.get()));
    octree->serializeAttributes(saved.get());
    EXPECT_EQ(saved->getAttributeAsString("Mesh"), "floor.mesh");
    // The last argument asks for a node even without a mesh, so the same null pointer is accepted
    // this time.
    EXPECT_NE(scene()->addOctTreeSceneNode(static_cast<IMesh*>(nullptr), nullptr, -1, 128, true),
              nullptr);

    IParticleSystemSceneNode* particles =
        scene()->addParticleSystemSceneNode(true, group, 5, vector3df(1, 2, 3));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getParent(), group);
    EXPECT_EQ(particles->getReferenceCount(), 1);
    ASSERT_NE(particles->getEmitter(), nullptr);
    // The first argument decides whether the system starts with a default emitter; without it
    // there is none until one is set.
    EXPECT_EQ(scene()->addParticleSystemSceneNode(false)->getEmitter(), nullptr);

    ISceneNode* light = scene()->addVolumeLightSceneNode(group, 6, 2, 3);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getParent(), group);
    EXPECT_EQ(static_cast<CVolumeLightSceneNode*>(light)->getSubDivideV(), 3u);
    // The volume light reports the type of a cube node, which decides what it becomes after saving
    // and loading.
    EXPECT_EQ(light->getType(), ESNT_CUBE);

    // Creation hands over the only reference, as the count below confirms, so the Ref is what
    // frees the writer.
    Ref<IMeshWriter> writer(scene()->createMeshWriter(EMWT_COLLADA));
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->getType(), EMWT_COLLADA);
    EXPECT_EQ(writer->getReferenceCount(), 1);
    EXPECT_EQ(
        scene()->createMeshWriter(static_cast<EMESH_WRITER_TYPE>(MAKE_VIZ_ID('s', 't', 'l', ' '))),
        nullptr);
}

TEST_F(ExtrasTest, TerrainsComeFromFilesOrStayWhenAskedTo)
{
    test::LogCapture log;
    ITerrainSceneNode* hills = scene()->addTerrainSceneNode(
        "hills.bmp", nullptr, 7, vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(1, 1, 1),
        video::SColor(255, 255, 255, 255), 5, ETPS_17, 1);
    ASSERT_NE(hills, nullptr);
    EXPECT_EQ(hills->getParent(), Manager);
    EXPECT_EQ(hills->getPatchCount(), 2);
    EXPECT_EQ(hills->getReferenceCount(), 1);

    // A file that holds no image: removed unless kept empty on purpose.
    Files->Files["noise.bmp"] = test::Bytes{1, 2, 3, 4};
    // Counted before the failed load, to show that the node made for it does not stay in the tree.
    const u32 children = Manager->getChildren().size();
    Ref<io::IReadFile> noise(open("noise.bmp"));
    EXPECT_EQ(scene()->addTerrainSceneNode(noise.get()), nullptr);
    EXPECT_EQ(Manager->getChildren().size(), children);
    // The first attempt has already read from this file object, so it is rewound to give the
    // second one the same bytes.
    noise->seek(0);
    ITerrainSceneNode* empty = scene()->addTerrainSceneNode(
        noise.get(), nullptr, -1, vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(1, 1, 1),
        video::SColor(), 5, ETPS_17, 0, true);
    ASSERT_NE(empty, nullptr);
    // The node exists but has no terrain data, so code that uses a terrain kept this way must cope
    // with zero patches.
    EXPECT_EQ(empty->getPatchCount(), 0);
    EXPECT_EQ(scene()->addTerrainSceneNode(static_cast<io::IReadFile*>(nullptr)), nullptr);
    // Only the null file logs this message. The file without an image was opened, so its failure
    // does not count here.
    EXPECT_EQ(log.count("Could not load terrain, because file could not be opened.", ELL_ERROR),
              1u);
}

TEST_F(ExtrasTest, CameraCreationsAttachTheirAnimatorsWithTheCursorControl)
{
    ICameraSceneNode* fps = scene()->addCameraSceneNodeFPS(nullptr, 100.0f, 500.0f, 3);
    EXPECT_EQ(Manager->getActiveCamera(), fps);
    ASSERT_EQ(fps->getAnimators().size(), 1u);
    EXPECT_EQ(fps->getAnimators()[0]->getType(), ESNAT_CAMERA_FPS);
    // The camera alone holds the animator; the creation call has given up its own reference.
    EXPECT_EQ(fps->getAnimators()[0]->getReferenceCount(), 1);
    // The speed of 500 passed above is kept divided by 1000.
    EXPECT_EQ(static_cast<CSceneNodeAnimatorCameraFPS*>(fps->getAnimators()[0])->getMoveSpeed(),
              0.5f);
    // A negative key count is no key map: the default one serves.
    SKeyMap map[] = {{0, 87}};
    ICameraSceneNode* walker = scene()->addCameraSceneNodeFPS(nullptr, 100, 500, -1, map, -3);
    // Key 38 is not in the map passed in, which lists only 87, so accepting it shows that the
    // default map is in use.
    EXPECT_TRUE(walker->OnEvent(test::keyEvent(38, true)));

    ICameraSceneNode* maya = scene()->addCameraSceneNodeMaya();
    ASSERT_EQ(maya->getAnimators().size(), 1u);
    EXPECT_EQ(maya->getAnimators()[0]->getType(), ESNAT_CAMERA_MAYA);
    EXPECT_EQ(maya->getTarget(), vector3df(0, 0, 100));
    EXPECT_EQ(Manager->getActiveCamera(), maya);

    // The orbit camera reads its cursor through the manager's control.
    Manager->update(0.0f);
    // The camera sits 70 units along x from its target at (0, 0, 100), once an update has let the
    // animator run.
    EXPECT_TRUE(maya->getPosition().equals(vector3df(70, 0, 100), 1e-3f));
}

TEST_F(ExtrasTest, TheDefaultFactoriesMakeTheExtrasByName)
{
    ISceneNodeFactory* nodes = scene()->getDefaultSceneNodeFactory();
    const struct
    {
        const char* Name;
        ESCENE_NODE_TYPE Type;
    } made[] = {{"octTree", ESNT_OCT_TREE},
                {"particleSystem", ESNT_PARTICLE_SYSTEM},
                {"terrain", ESNT_TERRAIN},
                {"cameraFPS", ESNT_CAMERA},
                {"cameraMaya", ESNT_CAMERA}};
    for (const auto& m : made) {
        // Both special cameras are plain camera nodes by type; only the animator attached to them
        // differs.
        ISceneNode* node = nodes->addSceneNode(m.Name, nullptr);
        ASSERT_NE(node, nullptr) << m.Name;
        EXPECT_EQ(node->getType(), m.Type) << m.Name;
    }

    ISceneNodeAnimatorFactory* animators = scene()->getDefaultSceneNodeAnimatorFactory();
    ISceneNode* camera = scene()->addCameraSceneNode();
    for (const char* name : {"cameraFPS", "cameraMaya"}) {
        Ref<ISceneNodeAnimator> animator(animators->createSceneNodeAnimator(name, camera));
        ASSERT_NE(animator, nullptr) << name;
        EXPECT_STREQ(SceneNodeAnimatorTypeNames[animator->getType()], name);
        // The factory has already attached the animator to the camera, so the Ref gives up just
        // the reference from creation.
        EXPECT_EQ(camera->getAnimators().getLast(), animator.get());
    }
    // Each holds the factory's cursor control.
    EXPECT_EQ(Cursor->getReferenceCount(), 1 + 1 + 1 + 2 + 2);
}

TEST_F(ExtrasTest, AMiniGamesFallbackCameraStaysStillOverAHundredFrames)
{
    // The device's own cursor control, as the mini-game manager's scene has it.
    Ref<CVizDeviceIPhoneOS::CCursorControl> cursor(
        new CVizDeviceIPhoneOS::CCursorControl(core::dimension2d<s32>(320, 480), nullptr));
    // Declared after the cursor, so it is destroyed first and the cursor outlives it.
    Ref<CSceneManager> manager(
        new CSceneManager(Driver.get(), nullptr, cursor.get(), nullptr, nullptr));
    ISceneManager* minigame = manager.get();
    ICameraSceneNode* camera =
        minigame->addCameraSceneNodeFPS(nullptr, 100.0f, 500.0f, -1, nullptr, 0, false, 0.0f);
    ASSERT_NE(camera, nullptr);
    // A hundred frames let even a small drift per frame add up until it shows. The position must
    // match exactly, while the target is allowed a small tolerance.
    for (int frame = 0; frame < 100; ++frame) {
        manager->update(16.0f);
        manager->drawAll();
        ASSERT_EQ(manager->getActiveCamera(), camera) << frame;
        ASSERT_EQ(camera->getAbsolutePosition(), vector3df(0, 0, 0)) << frame;
        ASSERT_TRUE(camera->getTarget().equals(vector3df(0, 0, 100), 1e-4f)) << frame;
    }
}

TEST_F(ExtrasTest, AnXmlSceneOfTheExtrasRoundTripsThroughTheDefaultFactories)
{
    auto* octree =
        static_cast<COctTreeSceneNode*>(scene()->addOctTreeSceneNode(Floor.get(), nullptr, 1, 64));
    // The names are the only link between the two managers: the loaded nodes are looked up by
    // them.
    octree->setName("octree");
    IParticleSystemSceneNode* particles = scene()->addParticleSystemSceneNode(true);
    particles->setName("particles");
    particles->setParticleSize(core::dimension2d<f32>(3, 4));
    IParticleAffector* gravity = particles->createGravityAffector(vector3df(0, -1, 0), 300);
    particles->addAffector(gravity);
    // The system holds the affector once it is added, so the reference from creation is dropped.
    gravity->drop();
    ITerrainSceneNode* terrain = scene()->addTerrainSceneNode("hills.bmp");
    ASSERT_NE(terrain, nullptr);
    terrain->setName("terrain");
    terrain->setPosition(vector3df(10, 0, 20));
    terrain->scaleTexture(3.0f, 2.0f);
    ISceneNode* light = scene()->addVolumeLightSceneNode(nullptr, 9, 4, 5);
    light->setName("light");

    const std::vector<uint8_t> bytes = test::saveSceneBytes(scene());
    ASSERT_FALSE(bytes.empty());
    // Shares the mesh cache and the files with the first manager, because the saved scene holds
    // only the names of the floor mesh and the height map. It has no cursor control, and none of
    // the saved nodes is a camera.
    Ref<CSceneManager> other(
        new CSceneManager(Driver.get(), Files.get(), nullptr, Manager->getMeshCache(), nullptr));
    ASSERT_TRUE(test::loadSceneBytes(other.get(), bytes));

    auto* octreeBack = static_cast<COctTreeSceneNode*>(other->getSceneNodeFromName("octree"));
    ASSERT_NE(octreeBack, nullptr);
    EXPECT_EQ(octreeBack->getType(), ESNT_OCT_TREE);
    ASSERT_NE(octreeBack->getStandardTree(), nullptr);
    // The floor has 8 * 8 squares of two triangles, so 64 * 2 * 3 = 384 indices. Reaching this
    // number shows that the tree was built again from the mesh.
    EXPECT_EQ(octreeBack->getStandardTree()->getIndexData()[0].MaxSize, 384u);

    auto* particlesBack =
        static_cast<CParticleSystemSceneNode*>(other->getSceneNodeFromName("particles"));
    ASSERT_NE(particlesBack, nullptr);
    EXPECT_EQ(particlesBack->getType(), ESNT_PARTICLE_SYSTEM);
    ASSERT_NE(particlesBack->getEmitter(), nullptr);
    EXPECT_EQ(particlesBack->getEmitter()->getType(), EPET_BOX);
    ASSERT_EQ(particlesBack->getAffectors().size(), 1u);
    EXPECT_EQ(static_cast<IParticleGravityAffector*>(particlesBack->getAffectors()[0])
                  ->getTimeForceLost(),
              300.0f);
    // The material has to survive as a whole, so it is compared with that of the original system.
    EXPECT_EQ(particlesBack->getBuffer()->Material, particles->getMaterial(0)[0]);

    auto* terrainBack = static_cast<CTerrainSceneNode*>(other->getSceneNodeFromName("terrain"));
    ASSERT_NE(terrainBack, nullptr);
    EXPECT_EQ(terrainBack->getGridSize(), 33);
    EXPECT_EQ(terrainBack->getPosition(), vector3df(10, 0, 20));
    // A grid of 33 vertices has 32 steps, so with the scale of 3 saved above one step covers 3 /
    // 32 of the texture.
    EXPECT_EQ(terrainBack->getRenderBuffer()->getTCoords(1, 0).Y, 3.0f / 32.0f);

    // The volume light shares the cube's code, so the cube's name comes back: a cube node.
    ISceneNode* lightBack = other->getSceneNodeFromName("light");
    ASSERT_NE(lightBack, nullptr);
    EXPECT_EQ(lightBack->getType(), ESNT_CUBE);
    // Only the type is reduced to that of a cube; the ID given at creation comes back unchanged.
    EXPECT_EQ(lightBack->getID(), 9);
}
