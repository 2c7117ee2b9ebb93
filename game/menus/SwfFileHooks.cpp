// The game's stdio file functions behind the SWF player's files: movie paths
// are relative to "data2/" below the application directory (g_SourcePath),
// the fonts the player asks for lie in its "fonts/" folder.
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "swf/base/file_hooks.h"

namespace
{

const int s_seek_error = 4; // the player's seek-error code

//! "data2/" and the name with its "." and ".." parts resolved; false when
//! the name is absolute or climbs above the application directory.
bool withinApplication(const char* name, std::string& out)
{
    if (!name || !*name || name[0] == '/')
        return false;
    std::vector<std::string> parts = {"data2"};
    std::string part;
    for (const char* at = name;; ++at) {
        if (*at != '/' && *at != 0) {
            part += *at;
            continue;
        }
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
        if (*at == 0)
            break;
    }
    out.clear();
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return !out.empty();
}

FILE* stream(void* handle)
{
    return static_cast<FILE*>(handle);
}

} // namespace

void* fs_open_func(const char* path, const char* /*mode*/)
{
    // Movies are read below "data2/", fonts from "../fonts/": a name may
    // climb out of "data2/" but never out of the application directory, and
    // files are opened for reading only.
    std::string relative;
    if (!withinApplication(path, relative) || !isSafeContentPath(relative.c_str())) {
        gameLog("swf: refused to open %s\n", path ? path : "(null)");
        return nullptr;
    }
    char full[1024];
    if (!joinContentPath(full, sizeof(full), g_SourcePath, relative.c_str()))
        return nullptr;
    return std::fopen(full, "rb");
}

int fs_read_func(void* buffer, int bytes, void* handle)
{
    if (bytes <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(bytes), stream(handle)));
}

int fs_write_func(const void*, int bytes, void*)
{
    return bytes;
}

int fs_seek_func(int position, void* handle)
{
    return std::fseek(stream(handle), position, SEEK_SET) == 0 ? 0 : s_seek_error;
}

int fs_seek_to_end_func(void* handle)
{
    return std::fseek(stream(handle), 0, SEEK_END) == 0 ? 0 : s_seek_error;
}

int fs_tell_func(const void* handle)
{
    return static_cast<int>(std::ftell(stream(const_cast<void*>(handle))));
}

bool fs_get_eof_func(void* handle)
{
    return std::feof(stream(handle)) != 0;
}

int fs_close_func(void* handle)
{
    return std::fclose(stream(handle));
}
