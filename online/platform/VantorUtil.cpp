#include "online/platform/VantorUtil.h"

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/IEventReceiver.h"
#include "engine/SEvent.h"
#include "engine/VizMemory.h"
#include "engine/gui/GUIPlacement.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFileOpenDialog.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/BoundedImageLoad.h"
#include "engine/video/CImage.h"
#include "engine/video/IImageLoader.h"
#include "engine/video/IImageWriter.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "game/core/InFlight.h"
#include "online/platform/AvatarReader.h"
#include "online/portable/VantorPortable.h"
#include "platform/gl/GLDispatch.h"

namespace
{

using namespace viz;
using platform::gl;

//! An engine write file that keeps what is written in memory.
class MemoryWriteFile : public io::IWriteFile
{
public:
    s32 write(const void* buffer, u32 count) override
    {
        const u8* bytes = static_cast<const u8*>(buffer);
        if (Position + count > Bytes.size())
            Bytes.resize(Position + count);
        std::memcpy(&Bytes[Position], bytes, count);
        Position += count;
        return static_cast<s32>(count);
    }
    bool seek(s32 position, bool relative) override
    {
        const s64 target = relative ? s64(Position) + position : position;
        if (target < 0 || target > s64(Bytes.size()))
            return false;
        Position = size_t(target);
        return true;
    }
    s32 getPos() const override { return static_cast<s32>(Position); }
    const c8* getFileName() const override { return "picture"; }

    std::vector<u8> Bytes;

private:
    size_t Position = 0;
};

//! Encodes with a writer into a new[] buffer.
bool encode(video::IImageWriter* writer, video::IImage* image, u32 quality, unsigned char** buffer,
            int* length)
{
    if (!writer)
        return false;
    MemoryWriteFile* file = VIZ_NEW MemoryWriteFile();
    const bool ok = image && buffer && length && file && writer->writeImage(file, image, quality) &&
                    !file->Bytes.empty();
    if (ok) {
        *buffer = new unsigned char[file->Bytes.size()];
        std::memcpy(*buffer, file->Bytes.data(), file->Bytes.size());
        *length = static_cast<int>(file->Bytes.size());
    }
    if (file)
        file->drop();
    writer->drop();
    return ok;
}

//! Hears the chooser's answer.
class PickerReceiver : public IEventReceiver
{
public:
    bool OnEvent(const SEvent& event) override;
};

//! A chosen file read on a worker thread. The worker owns the path and the
//! result until it sets Done; the game's thread reads them only after.
struct SReading
{
    std::string Path;
    void (*Hold)() = nullptr;
    viz::video::IImage* Square = nullptr;
    E_PICTURE_REFUSAL Refusal = EPR_NONE;
    //! The reader's diagnostics, logged by the game's thread.
    std::string Lines;
    std::atomic<bool> Done{false};
    //! Set once nobody waits for the picture: the reader stops soon.
    std::atomic<bool> Dropped{false};

    SReading() = default;
    SReading(const SReading&) = delete;
    SReading& operator=(const SReading&) = delete;
    ~SReading()
    {
        if (Square)
            Square->drop();
    }
};

//! The workers still reading, whether their picture is still wanted or not.
struct SReadingWorkers
{
    std::mutex Mutex;
    std::condition_variable Ended;
    int Running = 0;
};

// Never destroyed: a worker may still end while the process exits.
SReadingWorkers& readingWorkers()
{
    static SReadingWorkers* workers = new SReadingWorkers;
    return *workers;
}

//! The reading workers, which a scripted headless run waits for.
class ReadingInFlight : public IInFlight
{
public:
    bool inFlight() const override { return VantorUtil::pictureWorkersRunning() > 0; }
    void progress(int ms) override { VantorUtil::waitForPictureWorkers(ms / 1000.0); }
};

void readOnWorker(std::shared_ptr<SReading> reading)
{
    if (reading->Hold)
        reading->Hold();
    vantor::captureDebugLines(&reading->Lines);
    reading->Square = AvatarReader::readFile(reading->Path.c_str(), VantorUtil::kAvatarSide,
                                             reading->Refusal, &reading->Dropped);
    vantor::captureDebugLines(nullptr);
    reading->Done.store(true, std::memory_order_release);
    SReadingWorkers& workers = readingWorkers();
    const std::lock_guard<std::mutex> lock(workers.Mutex);
    // The reading may be the last reference: it goes before the worker
    // counts as ended.
    reading.reset();
    --workers.Running;
    workers.Ended.notify_all();
}

struct SPicker
{
    gui::IGUIEnvironment* Environment = nullptr;
    gui::IGUIFileOpenDialog* Dialog = nullptr;
    std::string SavedDirectory;
    unsigned char** Buffer = nullptr;
    int* Length = nullptr;
    void (*Callback)() = nullptr;
    std::string Folder;
    //! The folder the dialog lists, and the entry selected there.
    std::string Listed;
    std::string Selected;
    //! A folder the player tried to enter could not be listed; the chooser
    //! ends once the event that found it is through.
    bool FolderFailed = false;
    E_PICTURE_REFUSAL Refusal = EPR_NONE;
    //! The chosen file being read for the caller; null once delivered or
    //! dropped.
    std::shared_ptr<SReading> Reading;
    PickerReceiver Receiver;
};

SPicker Picker;

//! Whether a folder can be entered and listed.
bool listable(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    closedir(dir);
    return access(folder.c_str(), X_OK) == 0;
}

//! The entry selected in the dialog's list; empty without one.
std::string selectedEntry()
{
    const core::array<gui::IGUIElement*>& children = Picker.Dialog->getChildren();
    for (u32 i = 0; i < children.size(); ++i) {
        gui::IGUIElement* child = children[i];
        if (child->getType() != gui::EGUIET_LIST_BOX)
            continue;
        gui::IGUIListBox* list = static_cast<gui::IGUIListBox*>(child);
        const s32 selected = list->getSelected();
        const wchar_t* item = selected >= 0 ? list->getListItem(u32(selected)) : nullptr;
        // The names are narrow texts widened a character at a time.
        std::string name;
        for (; item && *item; ++item)
            name += char(*item);
        return name;
    }
    return std::string();
}

//! Follows the dialog's list box: a repeated selection of a folder (a
//! finger held on its row selects it as it lands) is passed on after the
//! dialog changed its working folder to it, or failed to, and listed it
//! afresh. Picker.Selected names the entry selected before the event.
void listEvent(const SEvent& event)
{
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    io::IFileSystem* files = Picker.Environment->getFileSystem();
    if (!caller || caller->getParent() != Picker.Dialog ||
        caller->getType() != gui::EGUIET_LIST_BOX || !files ||
        event.GUIEvent.EventType != gui::EGET_LISTBOX_SELECTED_AGAIN || Picker.Selected.empty())
        return;
    const std::string folder = Picker.Listed + (Picker.Listed == "/" ? "" : "/") + Picker.Selected;
    if (!listable(folder))
        Picker.FolderFailed = true;
    Picker.Listed = files->getWorkingDirectory();
    Picker.Selected.clear();
}

bool PickerReceiver::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_GUI_EVENT || !Picker.Dialog)
        return false;
    if (event.GUIEvent.Caller != Picker.Dialog) {
        listEvent(event);
        return false;
    }
    if (event.GUIEvent.EventType == gui::EGET_FILE_SELECTED) {
        const core::stringc chosen(Picker.Dialog->getFileName());
        VantorUtil::endPicker(chosen.c_str());
        return true;
    }
    if (event.GUIEvent.EventType == gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED) {
        VantorUtil::endPicker(nullptr);
        return true;
    }
    return false;
}

//! Puts the environment back as it was before the chooser.
void closeDialog()
{
    if (!Picker.Environment)
        return;
    if (Picker.Dialog) {
        // The dialog sits on a modal screen of its own.
        gui::IGUIElement* modal = Picker.Dialog->getParent();
        Picker.Dialog->drop();
        Picker.Dialog = nullptr;
        if (modal && modal != Picker.Environment->getRootGUIElement())
            modal->remove();
    }
    Picker.FolderFailed = false;
    Picker.Environment->setUserEventReceiver(nullptr);
    if (io::IFileSystem* files = Picker.Environment->getFileSystem())
        files->changeWorkingDirectoryTo(Picker.SavedDirectory.c_str());
    Picker.Environment->drop();
    Picker.Environment = nullptr;
}

//! Makes the GUI's root span the screen as the driver's 2-D pass draws it
//! (the landscape screen while that pass is turned a quarter), as drawing
//! the GUI would, so that a dialog made now centres itself on what is seen.
void spanDrawnScreen(gui::IGUIEnvironment* environment)
{
    const video::IVideoDriver* driver = environment->getVideoDriver();
    if (!driver)
        return;
    const core::dimension2d<s32> size = gui::drawnScreenSize(*driver);
    const core::rect<s32> screen(0, 0, size.Width, size.Height);
    gui::IGUIElement* root = environment->getRootGUIElement();
    if (root->getRelativeRect() != screen)
        root->setDesiredRect(screen);
}

} // namespace

gui::IGUIEnvironment* (*VantorUtil::EnvironmentSource)() = VantorUtil::noEnvironment;
void (*VantorUtil::WorkerHold)() = nullptr;

video::IImage* VantorUtil::ResizeImage(video::IImage* image, int width, int height)
{
    if (!image || width <= 0 || height <= 0)
        return nullptr;
    video::CImage* resized =
        VIZ_NEW video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(width, height));
    if (!resized)
        return nullptr;
    image->copyToScaling(resized);
    vantor::QV_DEBUG_OUT("return copy image size = %d x %d\n", width, height);
    return resized;
}

bool VantorUtil::UIImageToPNGBuffer(video::IImage* image, unsigned char** buffer, int* length)
{
    return encode(video::createImageWriterPNG(), image, 0, buffer, length);
}

bool VantorUtil::UIImageToJPEGBuffer(video::IImage* image, unsigned char** buffer, int* length)
{
    if (buffer && *buffer) {
        delete[] * buffer;
        *buffer = nullptr;
    }
    return encode(video::createImageWriterJPG(), image, 80, buffer, length);
}

video::IImage* VantorUtil::decodePicture(const void* data, int length, int maxSide)
{
    if (!data || length <= 0 || maxSide <= 0)
        return nullptr;
    // The reader only reads; the data stay the caller's.
    io::IReadFile* file =
        io::createMemoryReadFile(const_cast<void*>(data), length, "picture", false);
    if (!file)
        return nullptr;
    video::IImage* image = nullptr;
    for (video::IImageLoader* (*create)() :
         {video::createImageLoaderPNG, video::createImageLoaderJPG}) {
        video::IImageLoader* loader = image ? nullptr : create();
        if (!loader)
            continue;
        file->seek(0);
        core::dimension2d<u32> size;
        if (loader->isALoadableFileFormat(file))
            image = video::loadImageWithin(loader, file, u32(maxSide), size);
        loader->drop();
    }
    file->drop();
    return image;
}

unsigned VantorUtil::textureFromPicture(const void* data, int length, int* width, int* height)
{
    const int maxSide = 1024;
    video::IImage* image = decodePicture(data, length, maxSide);
    int side = 64;
    if (image) {
        const core::dimension2d<s32> size = image->getDimension();
        while (side < size.Width || side < size.Height)
            side *= 2;
    }
    if (width)
        *width = side;
    if (height)
        *height = side;
    if (!image)
        return 0;

    // Premultiplied RGBA, the picture in the first rows and columns.
    const core::dimension2d<s32> size = image->getDimension();
    std::vector<u8> pixels(size_t(side) * side * 4, 0);
    for (s32 y = 0; y < size.Height; ++y) {
        for (s32 x = 0; x < size.Width; ++x) {
            const video::SColor c = image->getPixel(u32(x), u32(y));
            u8* p = &pixels[(size_t(y) * side + x) * 4];
            const u32 a = c.getAlpha();
            p[0] = u8(c.getRed() * a / 255);
            p[1] = u8(c.getGreen() * a / 255);
            p[2] = u8(c.getBlue() * a / 255);
            p[3] = u8(a);
        }
    }
    image->drop();
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels.data());
    return texture;
}

bool VantorUtil::startPhotoLibraryPiker(gui::IGUIEnvironment* environment)
{
    if (!environment)
        return false;
    if (Picker.Dialog)
        return true;
    io::IFileSystem* files = environment->getFileSystem();
    if (!files)
        return false;
    Picker.Environment = environment;
    environment->grab();
    spanDrawnScreen(environment);
    Picker.SavedDirectory = files->getWorkingDirectory();
    if (!files->changeWorkingDirectoryTo(picturesFolder().c_str()))
        vantor::QV_DEBUG_OUT("startPhotoLibraryPiker(), no folder %s\n", picturesFolder().c_str());
    Picker.Dialog = environment->addFileOpenDialog(L"Choose a picture", true);
    if (!Picker.Dialog) {
        closeDialog();
        return false;
    }
    Picker.Dialog->grab();
    Picker.Listed = files->getWorkingDirectory();
    environment->setUserEventReceiver(&Picker.Receiver);
    environment->setFocus(Picker.Dialog);
    return true;
}

void VantorUtil::showPicker(unsigned char** buffer, int* length, void (*callback)())
{
    // A new choice replaces one still being read.
    cancelReading();
    Picker.Buffer = buffer;
    Picker.Length = length;
    Picker.Callback = callback;
    Picker.Refusal = EPR_NONE;
    if (!startPhotoLibraryPiker(EnvironmentSource()))
        vantor::QV_DEBUG_OUT("ShowPhotoLibrary(), no picture chooser\n");
}

void VantorUtil::endPicker(const char* chosenFile)
{
    closeDialog();
    if (!chosenFile || !chosenFile[0])
        return;
    static ReadingInFlight* inFlight = new ReadingInFlight;
    registerInFlight(inFlight);
    auto reading = std::make_shared<SReading>();
    reading->Path = chosenFile;
    reading->Hold = WorkerHold;
    cancelReading();
    Picker.Reading = reading;
    SReadingWorkers& workers = readingWorkers();
    {
        const std::lock_guard<std::mutex> lock(workers.Mutex);
        ++workers.Running;
    }
    // Detached: a reading can take seconds, and neither the section's end
    // nor the program's waits for it.
    try {
        std::thread(readOnWorker, reading).detach();
    } catch (const std::system_error&) {
        vantor::QV_DEBUG_OUT("EndPhotoLibrary(), no worker: the picture is read at once\n");
        readOnWorker(reading);
    }
}

void VantorUtil::pollPicker()
{
    if (!Picker.Reading || !Picker.Reading->Done.load(std::memory_order_acquire))
        return;
    const std::shared_ptr<SReading> reading = std::move(Picker.Reading);
    if (!reading->Lines.empty())
        vantor::QV_DEBUG_OUT("%s", reading->Lines.c_str());
    if (!reading->Square) {
        vantor::QV_DEBUG_OUT("EndPhotoLibrary(), %s refused (%d)\n", reading->Path.c_str(),
                             int(reading->Refusal));
        Picker.Refusal = reading->Refusal;
        return;
    }
    video::IImage* avatar = ResizeImage(reading->Square, kAvatarSide, kAvatarSide);
    if (!avatar)
        return;
    const bool delivered = UIImageToPNGBuffer(avatar, Picker.Buffer, Picker.Length);
    avatar->drop();
    if (delivered && Picker.Callback)
        Picker.Callback();
}

bool VantorUtil::isReadingPicture()
{
    return Picker.Reading != nullptr;
}

void VantorUtil::cancelReading()
{
    if (Picker.Reading)
        Picker.Reading->Dropped.store(true, std::memory_order_relaxed);
    Picker.Reading.reset();
}

int VantorUtil::pictureWorkersRunning()
{
    SReadingWorkers& workers = readingWorkers();
    const std::lock_guard<std::mutex> lock(workers.Mutex);
    return workers.Running;
}

bool VantorUtil::waitForPictureWorkers(double seconds)
{
    SReadingWorkers& workers = readingWorkers();
    std::unique_lock<std::mutex> lock(workers.Mutex);
    return workers.Ended.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&workers] { return workers.Running == 0; });
}

E_PICTURE_REFUSAL VantorUtil::takeRefusal()
{
    const E_PICTURE_REFUSAL refusal = Picker.Refusal;
    Picker.Refusal = EPR_NONE;
    return refusal;
}

bool VantorUtil::isPickerShown()
{
    return Picker.Dialog != nullptr;
}

void VantorUtil::pickerTouch(int kind, int x, int y)
{
    if (!Picker.Environment)
        return;
    SEvent event;
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.X = x;
    event.MouseInput.Y = y;
    event.MouseInput.Wheel = 0;
    switch (kind) {
    case 1:
        event.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
        break;
    case 2:
        event.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        break;
    case 3:
        event.MouseInput.Event = EMIE_MOUSE_MOVED;
        break;
    case 4:
        // A cancelled touch lets go off the screen, where it clicks nothing.
        event.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        event.MouseInput.X = event.MouseInput.Y = -1;
        break;
    default:
        return;
    }
    // The environment may end the chooser while it handles the event.
    gui::IGUIEnvironment* environment = Picker.Environment;
    environment->grab();
    Picker.Selected = selectedEntry();
    environment->postEventFromUser(event);
    if (Picker.FolderFailed) {
        closeDialog();
        Picker.Refusal = EPR_UNREADABLE;
        environment->drop();
        return;
    }
    // A drag of its title leaves the chooser whole on the screen.
    if (Picker.Dialog && kind == 3)
        gui::keepInside(Picker.Dialog, environment->getRootGUIElement()->getAbsoluteRect());
    environment->drop();
}

void VantorUtil::paintPicker()
{
    if (Picker.Dialog)
        paintGui(Picker.Environment);
}

void VantorUtil::paintGui(gui::IGUIEnvironment* environment)
{
    video::IVideoDriver* driver = environment->getVideoDriver();
    if (!driver) {
        environment->drawAll();
        return;
    }
    // The section's graphics drew with GL directly; the GUI draws in a 2-D
    // pass of its own over the landscape picture.
    video::draw2DAfterForeignGL(driver, [environment] { environment->drawAll(); });
}

gui::IGUIFileOpenDialog* VantorUtil::pickerDialog()
{
    return Picker.Dialog;
}

void VantorUtil::setPicturesFolder(const char* folder)
{
    Picker.Folder = folder ? folder : "";
}

std::string VantorUtil::picturesFolder()
{
    if (!Picker.Folder.empty())
        return Picker.Folder;
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures && pictures[0] == '/')
        return pictures;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return ".";
    const std::string candidate = std::string(home) + "/Pictures";
    return access(candidate.c_str(), R_OK | X_OK) == 0 ? candidate : home;
}

void VantorUtil::reset()
{
    closeDialog();
    cancelReading();
    WorkerHold = nullptr;
    Picker.Buffer = nullptr;
    Picker.Length = nullptr;
    Picker.Callback = nullptr;
    Picker.Folder.clear();
    Picker.Listed.clear();
    Picker.Refusal = EPR_NONE;
    EnvironmentSource = noEnvironment;
}
