// The game's stdio file functions behind the SWF player's files: movie paths
// are relative to "data2/" below the application directory (g_SourcePath).
#include <cstdio>
#include <string>

#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "swf/base/file_hooks.h"

namespace
{

const int s_seek_error = 4; // the player's seek-error code

FILE* stream(void* handle)
{
    return static_cast<FILE*>(handle);
}

} // namespace

void* fs_open_func(const char* path, const char* /*mode*/)
{
    // Movies name further files (fonts, sub-movies): only names that stay
    // below the content folder are opened, and only for reading.
    if (!isSafeContentPath(path)) {
        gameLog("swf: refused to open %s\n", path ? path : "(null)");
        return nullptr;
    }
    const std::string directory = std::string(g_SourcePath) + "data2/";
    char full[1024];
    if (!joinContentPath(full, sizeof(full), directory.c_str(), path))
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
