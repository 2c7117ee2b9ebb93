#include "engine/scene/CSceneManager.h"

#include "engine/gui/ICursorControl.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/IMeshCache.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

void grabIf(const IReferenceCounted* object)
{
    if (object)
        object->grab();
}

void dropIf(const IReferenceCounted* object)
{
    if (object)
        object->drop();
}

} // namespace

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                             gui::ICursorControl* cursorControl, IMeshCache* cache,
                             gui::IGUIEnvironment* gui)
    : Driver(driver), FileSystem(fs), GUIEnvironment(gui), CursorControl(cursorControl),
      MeshCache(cache)
{
    grabIf(Driver);
    grabIf(FileSystem);
    grabIf(GUIEnvironment);
    grabIf(CursorControl);
    grabIf(MeshCache);
}

CSceneManager::~CSceneManager()
{
    dropIf(MeshCache);
    dropIf(CursorControl);
    dropIf(GUIEnvironment);
    dropIf(FileSystem);
    dropIf(Driver);
}

bool CSceneManager::postEventFromUser(const SEvent& event)
{
    return false;
}

} // namespace scene
} // namespace viz
