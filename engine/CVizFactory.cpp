/*
 * Creates the engine's default components behind virtual functions, so that a replacement stored
 * in s_instance can supply other classes. Callers go through getInstance and own what they
 * receive, which is null when the allocation fails.
 */
#include "engine/CVizFactory.h"

#include "engine/VizMemory.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CFileSystem.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CTextureManager.h"

namespace viz
{

CVizFactory* CVizFactory::s_instance = nullptr;

io::IFileSystem* CVizFactory::createFileSystem()
{
    return VIZ_NEW io::CFileSystem();
}

scene::ISceneManager* CVizFactory::createSceneManager(video::IVideoDriver* driver,
                                                      io::IFileSystem* fs,
                                                      gui::ICursorControl* cursorControl,
                                                      gui::IGUIEnvironment* gui)
{
    return VIZ_NEW scene::CSceneManager(driver, fs, cursorControl, nullptr, gui);
}

gui::IGUIEnvironment*
CVizFactory::createGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op)
{
    return VIZ_NEW gui::CGUIEnvironment(fs, driver, op);
}

video::CTextureManager* CVizFactory::createTextureManager(video::CNullDriver* driver)
{
    return VIZ_NEW video::CTextureManager(driver);
}

CVizFactory* CVizFactory::getInstance()
{
    if (s_instance)
        return s_instance;
    // Constructed once, on the first call that finds s_instance null; storing null later brings
    // back this same object. A replacement is never deleted here, so whoever stores it manages its
    // lifetime.
    static CVizFactory defaultFactory;
    s_instance = &defaultFactory;
    return s_instance;
}

} // namespace viz
