/*
 * Checks that engine services are built through the replaceable factory in CVizFactory::s_instance
 * and that they count their references as expected. The first two tests change that static pointer
 * and then restore or clear it, because it is shared by the whole process. The last test builds
 * file system, driver, GUI and scene in the order they depend on each other, then releases them in
 * reverse while checking the counts.
 */
#include <gtest/gtest.h>

#include "engine/CVizFactory.h"
#include "engine/SEvent.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/CTextureManager.h"

using namespace viz;

namespace
{

class CCountingFactory : public CVizFactory
{
public:
    video::CTextureManager* createTextureManager(video::CNullDriver* driver) override
    {
        ++TextureManagers;
        LastDriver = driver;
        // Delegates to the base so the driver still gets a real manager and only the call is
        // recorded.
        return CVizFactory::createTextureManager(driver);
    }
    int TextureManagers = 0;
    video::CNullDriver* LastDriver = nullptr;
};

} // namespace

TEST(EngineFactory, DefaultFactoryIsMadeOnceAndStoredAsTheInstance)
{
    CVizFactory* const saved = CVizFactory::s_instance;
    CVizFactory::s_instance = nullptr;
    CVizFactory* first = CVizFactory::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CVizFactory::s_instance, first);
    // Clearing the pointer a second time must still yield the same object, so the default factory
    // is kept apart from s_instance.
    CVizFactory::s_instance = nullptr;
    EXPECT_EQ(CVizFactory::getInstance(), first);
    CVizFactory::s_instance = saved;
}

TEST(EngineFactory, DriverBaseTakesItsTextureManagerFromTheInstalledFactory)
{
    CCountingFactory factory;
    CVizFactory::s_instance = &factory;
    video::IVideoDriver* driver = video::createNullDriver(nullptr, core::dimension2d<s32>(4, 4));
    // The factory lives on the stack, so the static pointer must not outlast it. Clearing it
    // before the assertion also covers an early return.
    CVizFactory::s_instance = nullptr;
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(factory.TextureManagers, 1);
    EXPECT_EQ(factory.LastDriver, static_cast<video::CNullDriver*>(driver));
    EXPECT_EQ(driver->getTextureCount(), 0u);
    driver->drop();
}

TEST(EngineFactory, CreatedServicesHoldOneReferencePerArgument)
{
    CVizFactory* factory = CVizFactory::getInstance();
    io::IFileSystem* fs = factory->createFileSystem();
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(fs->getReferenceCount(), 1);
    video::IVideoDriver* driver = video::createNullDriver(fs, core::dimension2d<s32>(4, 4));

    gui::IGUIEnvironment* gui = factory->createGUIEnvironment(fs, driver, nullptr);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getReferenceCount(), 1);
    EXPECT_EQ(gui->getVideoDriver(), driver);
    EXPECT_EQ(gui->getFileSystem(), fs);
    EXPECT_EQ(gui->getOSOperator(), nullptr);
    EXPECT_FALSE(gui->postEventFromUser(SEvent{}));

    scene::ISceneManager* scene = factory->createSceneManager(driver, fs, nullptr, gui);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getReferenceCount(), 1);
    EXPECT_EQ(scene->getVideoDriver(), driver);
    EXPECT_EQ(scene->getGUIEnvironment(), gui);
    EXPECT_FALSE(scene->postEventFromUser(SEvent{}));

    // GUI, its built-in font and the font's sprite bank, scene, its collision
    // manager and ours.
    EXPECT_EQ(driver->getReferenceCount(), 6);
    EXPECT_EQ(fs->getReferenceCount(), 4); // driver, GUI, scene and ours
    // One reference is ours, the other belongs to the scene manager.
    EXPECT_EQ(gui->getReferenceCount(), 2);

    scene->drop();
    gui->drop();
    // The scene and the GUI, with their helpers, must have returned all five of their driver
    // references, taking the count from 6 to 1.
    EXPECT_EQ(driver->getReferenceCount(), 1);
    driver->drop();
    EXPECT_EQ(fs->getReferenceCount(), 1);
    fs->drop();
}
