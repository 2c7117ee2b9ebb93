#pragma once

#include <string>

#include "online/platform/AvatarReader.h"

namespace viz
{
namespace gui
{
class IGUIEnvironment;
class IGUIFileOpenDialog;
} // namespace gui
namespace video
{
class IImage;
} // namespace video
} // namespace viz

//! The section's picture services: decoding, resizing and encoding pictures,
//! turning them into textures, and the avatar chooser, which is the engine
//! GUI's file-open dialog over the pictures folder, drawn by the section and
//! fed its touches as mouse events.
class VantorUtil
{
public:
    //! The avatar's side in pixels.
    static constexpr int kAvatarSide = 64;

    //! A new image of that size holding the image scaled to fill it; null
    //! for a size not above 0.
    static viz::video::IImage* ResizeImage(viz::video::IImage* image, int width, int height);
    //! Encodes the image into a new[] buffer of exactly its length, stored
    //! through the pointers; a buffer already there is not freed.
    static bool UIImageToPNGBuffer(viz::video::IImage* image, unsigned char** buffer, int* length);
    //! The same as JPEG of quality 80; a buffer already there is freed first.
    static bool UIImageToJPEGBuffer(viz::video::IImage* image, unsigned char** buffer, int* length);

    //! Decodes PNG or JPEG data; null when they are neither or a side is
    //! over maxSide, which their header tells before anything is decoded.
    static viz::video::IImage* decodePicture(const void* data, int length, int maxSide);
    //! GenTextureFromPNGBuf.
    static unsigned textureFromPicture(const void* data, int length, int* width, int* height);

    //! Shows the chooser in the GUI environment; false without one.
    static bool startPhotoLibraryPiker(viz::gui::IGUIEnvironment* environment);
    //! ShowPhotoLibrary and EndPhotoLibrary.
    static void showPicker(unsigned char** buffer, int* length, void (*callback)());
    //! Closes the chooser and starts reading the chosen file (null:
    //! cancelled) on a worker thread with AvatarReader: the centred square of
    //! the upright picture, as the phone's picker with editing allowed
    //! delivers it.
    static void endPicker(const char* chosenFile);
    //! Once a frame on the game's thread: when the worker has read the
    //! chosen file, the picture goes to the caller as a 64 × 64 PNG and the
    //! callback is called, or the refusal is kept.
    static void pollPicker();
    //! Whether a chosen file is being read for the caller.
    static bool isReadingPicture();
    //! Drops the reading under way: its worker stops at its next row or
    //! scan and nothing reaches the caller.
    static void cancelReading();
    //! Workers still reading, their picture wanted or not.
    static int pictureWorkersRunning();
    //! Waits until no worker reads, at most the seconds given; false when
    //! one still does.
    static bool waitForPictureWorkers(double seconds);
    //! Runs on each worker before it reads (tests hold the worker there).
    static void (*WorkerHold)();
    //! Why the last choice brought no picture: a file refused, or a folder
    //! the chooser could not enter, which ends it as well; EPR_NONE after a
    //! picture or a cancel. Taking it clears it, and so does the next
    //! showPicker, which also drops a reading under way.
    static E_PICTURE_REFUSAL takeRefusal();
    //! Whether the chooser covers the section.
    static bool isPickerShown();
    //! One touch of the section (kind 1 press, 2 release, 3 move, 4 cancel)
    //! at a point of the 480 × 320 screen, as a mouse event.
    static void pickerTouch(int kind, int x, int y);
    //! Draws the chooser over the screen.
    static void paintPicker();
    //! Draws the whole GUI of the environment over the section's picture,
    //! on whichever landscape side it is turned to.
    static void paintGui(viz::gui::IGUIEnvironment* environment);
    //! The chooser's dialog while shown (tests).
    static viz::gui::IGUIFileOpenDialog* pickerDialog();

    //! The folder the chooser opens: set, else $XDG_PICTURES_DIR, else
    //! ~/Pictures, else the home folder.
    static void setPicturesFolder(const char* folder);
    static std::string picturesFolder();

    //! The environment of the main object's view, where the chooser shows;
    //! null when there is none. Tests replace it.
    static viz::gui::IGUIEnvironment* (*EnvironmentSource)();
    //! The source while there is no view.
    static viz::gui::IGUIEnvironment* noEnvironment() { return nullptr; }

    //! Closes the chooser, drops a reading and forgets every setting
    //! (tests).
    static void reset();
};
