#pragma once

#include "engine/scene/ISceneManager.h"

namespace viz
{

namespace gui
{
class ICursorControl;
}
namespace io
{
class IFileSystem;
}

namespace scene
{

class IMeshCache;

//! The scene manager. It holds a reference to each service it was given; it
//! has no scene yet, so it absorbs no event.
class CSceneManager : public ISceneManager
{
public:
    //! Each non-null argument is grabbed.
    CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                  gui::ICursorControl* cursorControl, IMeshCache* cache, gui::IGUIEnvironment* gui);
    ~CSceneManager() override;

    video::IVideoDriver* getVideoDriver() override { return Driver; }
    gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }

    bool postEventFromUser(const SEvent& event) override;

private:
    video::IVideoDriver* Driver;
    io::IFileSystem* FileSystem;
    gui::IGUIEnvironment* GUIEnvironment;
    gui::ICursorControl* CursorControl;
    IMeshCache* MeshCache;
};

} // namespace scene
} // namespace viz
