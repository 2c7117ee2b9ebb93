#pragma once

#include <cstddef>
#include <cstdint>

// What the online section asks of the platform: its millisecond clock, the
// device id, the paths of shipped and saved files, the user's country,
// links, the activity indicator, the landscape side and pictures. Everything
// runs on the main thread.

//! The shipped files of the section: the content's "online/" folder below
//! the application directory, ending in '/'.
extern char g_vtrResourcePath[512];
//! The section's own files: "online/" below the player's data folder, ending
//! in '/'; empty until set.
extern char g_vtrSavePath[512];
//! Shown with the device's right side down (status-bar orientation 4).
extern bool vtr_isLandscapeRight;
//! The status-bar orientation when the section opened.
extern int vtr_originalOrientation;
//! The user's country code, two letters.
extern char vtr_country[3];

//! The activity indicator: drawn by the section over its screen while shown;
//! touches are ignored meanwhile. Its frame count turns the spinner.
struct SVantorActivity
{
    bool Shown = false;
    int Frame = 0;
};
extern SVantorActivity VTR_activity;

//! Milliseconds: the low 16 bits of the monotonic seconds times 1000 plus
//! the milliseconds of the current second; starts again every 65 536 s.
int VTRGetMSTime();
//! The clock's period in milliseconds.
constexpr int kVTRClockPeriod = 65536000;
//! now - then on that clock, correct across one restart (0 to period - 1).
int VTRElapsedMS(int then, int now);
//! Replaces the monotonic clock (microseconds) in tests; null restores it.
typedef uint64_t (*VTRClockSource)();
void VTRSetClockSource(VTRClockSource source);

//! The device id sent to the service: empty unless "oconf.bar" sets
//! "SendDeviceId" to 1; then a random id made once and kept in the save
//! folder. Writes at most size bytes with the terminator.
void VTRGetUDID(char* out, size_t size);

//! Sets g_vtrResourcePath and g_vtrSavePath (created, owner only).
void InitMacPathForVTR();
//! g_vtrResourcePath followed by the name; empty when it does not fit.
void VTRGetConfigFilePath(char* out, size_t size, const char* name);
//! g_vtrSavePath (set first when empty) followed by the name; empty when it
//! does not fit.
void VTRGetSaveFilePath(char* out, size_t size, const char* name);
//! The value of a key of "oconf.bar", the save folder's copy before the
//! shipped one (lines "key:value", leading blanks of
//! both removed, reading stops at the first empty line); false without it.
bool VTRGetConfigValue(const char* key, char* out, size_t size);
//! The value of a key of "oconf.bar" that names a file: a relative path
//! names a file of the folder the game started in, as the command line's
//! paths do, wherever the working folder has moved since. False without the
//! key, or when the path does not fit (out is then empty).
bool VTRGetConfigFileValue(const char* key, char* out, size_t size);

//! vtr_country = "US", or the locale's country when it has one.
void checkLocal();
//! True from system version 3 on.
bool isFW3();

//! Hands an http or https address to the desktop's browser.
void VTRGoToLink(const char* url);
//! Shows or removes the activity indicator over the view.
void DisplayIndicator(const void* view, bool show);
//! Keeps the landscape side; the picture follows from the next frame.
void vtrSetOrientation(bool landscapeRight);
//! Remembers the shell's status-bar orientation while the section is open.
void setStatusBarOrientation();
void resetStatusBarOrientation();
void changeIconBadgeNumber(int number);

//! Opens the picture chooser for an avatar. A chosen picture reaches
//! *buffer and *length as a 64 × 64 PNG (new[]; the caller frees it, a buffer
//! already there is not freed) and then the callback runs; a cancel delivers
//! nothing and calls nothing.
typedef void (*VTRPictureCallback)();
void ShowPhotoLibrary(unsigned char** buffer, int* length, VTRPictureCallback callback);
//! Closes the chooser and delivers the chosen picture file (null: cancelled).
void EndPhotoLibrary(const char* chosenFile);

//! A GL texture from PNG or JPEG data: the side is the smallest power of two
//! from 64 holding the picture, which lies in the texture's first rows and
//! columns; written to both outputs even when the data is no picture. 0 when
//! it is none or a side is over 1024.
unsigned GenTextureFromPNGBuf(const void* data, int length, int* width, int* height);

//! Puts every value of the section's platform layer back as at start (tests).
void VTRResetPlatform();
