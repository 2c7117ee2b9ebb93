/*
 * Backs the online section's platform calls with POSIX, the engine's file calls and VantorUtil,
 * which does the picture work. State lives in plain globals without locks, so callers stay on one
 * thread. Paths are built from two folder prefixes that InitMacPathForVTR fills; asking for a save
 * path fills them on demand, while config lookups use them as they stand, so it should run first.
 * Text results go through one joining helper that yields an empty string rather than a cut one,
 * and callers test for that.
 */
#include "online/platform/VantorPlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShareLink.h"
#include "game/core/ShellServices.h"
#include "online/platform/VantorUtil.h"
#include "online/portable/VantorPortable.h"
#include "online/save/PrivateFile.h"
#include "platform/OpenURL.h"

char g_vtrResourcePath[512] = "";
char g_vtrSavePath[512] = "";
bool vtr_isLandscapeRight = false;
int vtr_originalOrientation = 3;
char vtr_country[3] = "US";
SVantorActivity VTR_activity;

namespace
{

using namespace vantor;

// Null selects the monotonic clock; VTRGetMSTime checks it on each call.
VTRClockSource ClockSource = nullptr;

uint64_t monotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

//! Copies a + b into out when it fits; else empties out.
void joinInto(char* out, size_t size, const char* a, const char* b)
{
    if (!out || size == 0)
        return;
    const int written = std::snprintf(out, size, "%s%s", a, b ? b : "");
    // snprintf returns the length it wanted to write, so a result equal to size already lost its
    // last character: 512 bytes hold at most 511 characters.
    if (written < 0 || size_t(written) >= size)
        out[0] = 0;
}

//! The device id's file in the save folder.
const char* const UdidFile = "device.id";
// Four random 32-bit words, each as eight hex digits.
const size_t UdidLength = 32;

bool readUdid(const char* path, char* out, size_t size)
{
    const int handle = QV_API_FILE_OPEN(path, "rb");
    if (!handle)
        return false;
    char id[UdidLength + 1] = {};
    // The length must match exactly, so a file with a trailing newline (33 bytes) is refused and
    // VTRGetUDID makes a new id.
    const bool whole = QV_API_FILE_GET_LENGTH(handle) == int(UdidLength) &&
                       QV_API_FILE_READ(id, 1, int(UdidLength), handle) == int(UdidLength);
    QV_API_FILE_CLOSE(handle);
    for (size_t i = 0; whole && i < UdidLength; ++i) {
        // The cast matters: isxdigit is undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(id[i])))
            return false;
    }
    if (!whole)
        return false;
    joinInto(out, size, id, "");
    return true;
}

} // namespace

int VTRGetMSTime()
{
    const uint64_t us = ClockSource ? ClockSource() : monotonicMicroseconds();
    const uint64_t seconds = us / 1000000u;
    // At 65,536.25 s the masked seconds are 0 and the result is 250. The largest result is
    // 65,535,999, one below kVTRClockPeriod.
    return static_cast<int>((seconds & 0xFFFF) * 1000 + (us % 1000000u) / 1000);
}

int VTRElapsedMS(int then, int now)
{
    // The remainder keeps the sign of the difference: from 65,535,900 to 100 it is -65,535,800,
    // and adding the period gives 200 ms.
    const int difference = (now - then) % kVTRClockPeriod;
    return difference < 0 ? difference + kVTRClockPeriod : difference;
}

void VTRSetClockSource(VTRClockSource source)
{
    ClockSource = source;
}

void VTRGetUDID(char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = 0;
    char value[16];
    // Checked before the id file is touched, so without the setting no id is read or created.
    if (!VTRGetConfigValue("SendDeviceId", value, sizeof(value)) || std::strcmp(value, "1") != 0)
        return;
    char path[1024];
    VTRGetSaveFilePath(path, sizeof(path), UdidFile);
    // A valid stored id counts as read even when out is too small for it; out is then empty and
    // the file is left alone.
    if (!path[0] || readUdid(path, out, size))
        return;
    // A random id of the section's own, never the machine's.
    std::random_device random;
    char id[UdidLength + 1];
    // Each pass writes eight digits and a terminator that the next pass overwrites; the last one
    // lands on id[32].
    for (size_t i = 0; i < UdidLength; i += 8)
        std::snprintf(id + i, 9, "%08x", static_cast<unsigned>(random()));
    // A failed write still hands out the id for this call, but a later call may draw a different
    // one.
    if (!writePrivateFile(path, id, UdidLength))
        QV_DEBUG_OUT("VTRGetUDID(), cannot keep the device id in %s\n", path);
    joinInto(out, size, id, "");
}

void InitMacPathForVTR()
{
    joinInto(g_vtrResourcePath, sizeof(g_vtrResourcePath), g_SourcePath, "online/");
    joinInto(g_vtrSavePath, sizeof(g_vtrSavePath), getUserDataPath(), "online/");
    if (g_vtrSavePath[0] && mkdir(g_vtrSavePath, 0700) != 0 && errno != EEXIST)
        QV_DEBUG_OUT("InitMacPathForVTR(), cannot create %s\n", g_vtrSavePath);
}

void VTRGetConfigFilePath(char* out, size_t size, const char* name)
{
    joinInto(out, size, g_vtrResourcePath, name);
}

void VTRGetSaveFilePath(char* out, size_t size, const char* name)
{
    if (!g_vtrSavePath[0])
        InitMacPathForVTR();
    joinInto(out, size, g_vtrSavePath, name);
}

bool VTRGetConfigValue(const char* key, char* out, size_t size)
{
    if (!key || !out || size == 0)
        return false;
    out[0] = 0;
    // A copy in the save folder wins over the shipped file.
    char path[1024] = "";
    if (g_vtrSavePath[0])
        joinInto(path, sizeof(path), g_vtrSavePath, "oconf.bar");
    int handle = path[0] ? QV_API_FILE_OPEN(path, "rb") : 0;
    if (!handle) {
        VTRGetConfigFilePath(path, sizeof(path), "oconf.bar");
        handle = path[0] ? QV_API_FILE_OPEN(path, "rb") : 0;
    }
    if (!handle)
        return false;
    const int length = QV_API_FILE_GET_LENGTH(handle);
    // An empty file, or one over 1 MiB, is treated as having no keys.
    std::string text(size_t(length > 0 && length <= (1 << 20) ? length : 0), '\0');
    if (!text.empty())
        text.resize(size_t(QV_API_FILE_READ(&text[0], 1, int(text.size()), handle)));
    QV_API_FILE_CLOSE(handle);

    bool found = false;
    size_t start = 0;
    // The scan goes on after a match, so the last of several equal keys wins.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        // Without a colon the whole line is the name and the value is empty. The cut to 31
        // characters comes before leading blanks are removed, so blanks count towards it and a
        // longer key never matches.
        std::string name = line.substr(0, colon).substr(0, 31);
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1, 255);
        name.erase(0, name.find_first_not_of(' '));
        // A value of blanks only gives npos, which min turns into its full length, leaving it
        // empty; "SendDeviceId: 1" gives "1".
        value.erase(0, std::min(value.size(), value.find_first_not_of(' ')));
        if (name == key) {
            joinInto(out, size, value.c_str(), "");
            found = true;
        }
    }
    return found;
}

bool VTRGetConfigFileValue(const char* key, char* out, size_t size)
{
    char value[256];
    if (!out || size == 0 || !VTRGetConfigValue(key, value, sizeof(value))) {
        if (out && size)
            out[0] = 0;
        return false;
    }
    const std::string path = inStartFolder(value);
    joinInto(out, size, path.c_str(), "");
    // An empty out after a non-empty path can only mean that joinInto found no room.
    if (!path.empty() && !out[0]) {
        QV_DEBUG_OUT("VTRGetConfigFileValue(), the path of %s is too long\n", key);
        return false;
    }
    return true;
}

void checkLocal()
{
    std::strcpy(vtr_country, "US");
    const std::string country = localeCountry();
    // Just two characters are replaced, so the terminator from the "US" copy stays in place.
    if (country.size() >= 2) {
        vtr_country[0] = country[0];
        vtr_country[1] = country[1];
    }
}

bool isFW3()
{
    const char* version = getSystemVersion();
    return version && version[0] >= '0' && version[0] <= '9' && version[0] - '0' > 2;
}

void VTRGoToLink(const char* url)
{
    if (!platform::openURL(url))
        QV_DEBUG_OUT("VTRGoToLink(), refused to open %.200s\n", url ? url : "");
}

void DisplayIndicator(const void* view, bool show)
{
    // Showing needs a view, but hiding works with null. Either accepted call restarts the frame
    // count.
    if (!view && show)
        return;
    VTR_activity.Shown = show;
    VTR_activity.Frame = 0;
}

void vtrSetOrientation(bool landscapeRight)
{
    vtr_isLandscapeRight = landscapeRight;
}

void setStatusBarOrientation()
{
    vtr_originalOrientation = statusBarOrientation;
}

void resetStatusBarOrientation()
{
    // Without an earlier setStatusBarOrientation this writes the starting value, 3.
    statusBarOrientation = vtr_originalOrientation;
}

void changeIconBadgeNumber(int)
{}

void ShowPhotoLibrary(unsigned char** buffer, int* length, VTRPictureCallback callback)
{
    // Both pointers are kept until VantorUtil::pollPicker delivers the picture, so they must stay
    // valid after this call returns.
    VantorUtil::showPicker(buffer, length, callback);
}

void EndPhotoLibrary(const char* chosenFile)
{
    // The file is normally read on a worker thread; the buffer is filled and the callback run
    // later, from VantorUtil::pollPicker.
    VantorUtil::endPicker(chosenFile);
}

unsigned GenTextureFromPNGBuf(const void* data, int length, int* width, int* height)
{
    return VantorUtil::textureFromPicture(data, length, width, height);
}

void VTRResetPlatform()
{
    g_vtrResourcePath[0] = 0;
    g_vtrSavePath[0] = 0;
    vtr_isLandscapeRight = false;
    vtr_originalOrientation = 3;
    std::strcpy(vtr_country, "US");
    VTR_activity = SVantorActivity();
    ClockSource = nullptr;
    // Closes an open chooser and tells a running reading to stop, without waiting for its worker
    // to end.
    VantorUtil::reset();
    QV_API_FILE_CLOSE_ALL();
}
