#pragma once

namespace viz
{

class IOSOperator;

namespace gui
{
class ICursorControl;
class IGUIEnvironment;
} // namespace gui
namespace io
{
class IFileSystem;
}
namespace scene
{
class ISceneManager;
}
namespace video
{
class CNullDriver;
class CTextureManager;
class IVideoDriver;
} // namespace video

//! The one place where the device and the driver create their file system,
//! scene manager, GUI environment and texture manager. An application may
//! put a factory of its own in s_instance before creating a device. Each
//! operation hands its new object's only reference to the caller.
class CVizFactory
{
public:
    virtual ~CVizFactory() {}

    virtual io::IFileSystem* createFileSystem();
    virtual scene::ISceneManager* createSceneManager(video::IVideoDriver* driver,
                                                     io::IFileSystem* fs,
                                                     gui::ICursorControl* cursorControl,
                                                     gui::IGUIEnvironment* gui);
    virtual gui::IGUIEnvironment*
    createGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op);
    //! The texture manager of a driver, which deletes it outright.
    virtual video::CTextureManager* createTextureManager(video::CNullDriver* driver);

    //! s_instance, or the default factory (made on first use) when it is null.
    static CVizFactory* getInstance();

    //! The factory in use; null until the first getInstance or until an
    //! application stores its own. Storing null goes back to the default.
    static CVizFactory* s_instance;
};

} // namespace viz
