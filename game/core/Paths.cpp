/*
 * Builds paths for the game's files and remembers where the process started. Both extract
 * functions go through place, which checks the name and formats into a ring of static buffers, so
 * callers free nothing. startFolder caches one reading of currentFolder, and inStartFolder puts it
 * before relative paths.
 */
#include "game/core/Paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"

namespace
{

struct SRing
{
    char Buffers[4][1024];
    int Index = 0;

    char* next()
    {
        Index = (Index + 1) % 4;
        return Buffers[Index];
    }
};

const char* place(SRing& ring, const char* format, const char* directory, const char* name)
{
    char* out = ring.next();
    out[0] = 0;
    if (!isSafeContentPath(name)) {
        gameLog("refused path %s\n", name ? name : "(null)");
        return out;
    }
    const int length = std::snprintf(out, sizeof(ring.Buffers[0]), format, directory, name);
    // snprintf returns the full length wanted, so 1023 fits with its terminator and 1024 was cut
    // off.
    if (length < 0 || length >= static_cast<int>(sizeof(ring.Buffers[0]))) {
        gameLog("path too long: %s\n", name);
        out[0] = 0;
    }
    return out;
}

SRing AppRing;
SRing UserRing;

} // namespace

const char* extractPath(const char* name)
{
    return place(AppRing, "%s/%s", g_SourcePath, name);
}

const char* extractUsrPath(const char* name)
{
    return place(UserRing, "%s%s", getUserDataPath(), name);
}

std::string currentFolder()
{
    std::vector<char> path(1024);
    while (!getcwd(path.data(), path.size())) {
        // Only a buffer that is too short is retried, doubling from 1024 up to 65536 bytes.
        if (errno != ERANGE || path.size() >= 65536)
            return {};
        path.resize(path.size() * 2);
    }
    return path.data();
}

namespace
{

std::string StartFolder;
bool StartFolderRead = false;

} // namespace

const std::string& startFolder()
{
    if (!StartFolderRead) {
        // Set even when the read fails, so the answer does not change later with the working
        // folder.
        StartFolderRead = true;
        StartFolder = currentFolder();
        if (!StartFolder.empty() && StartFolder.back() != '/')
            StartFolder += '/';
    }
    return StartFolder;
}

std::string inStartFolder(const std::string& path)
{
    return path.empty() || path[0] == '/' ? path : startFolder() + path;
}

void resetStartFolder()
{
    StartFolderRead = false;
    StartFolder.clear();
}
