// The game's stdio file functions behind the SWF player's files: movie paths
// are relative to "data2/" below the application directory, the folder of
// the running program.
#include <climits>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "swf/base/file_hooks.h"

namespace
{

const int s_seek_error = 4; // the player's seek-error code

const std::string& applicationDirectory()
{
    static const std::string directory = [] {
        char path[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (n <= 0)
            return std::string(".");
        const std::string exe(path, static_cast<size_t>(n));
        const size_t slash = exe.rfind('/');
        return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    }();
    return directory;
}

FILE* stream(void* handle)
{
    return static_cast<FILE*>(handle);
}

} // namespace

void* fs_open_func(const char* path, const char* mode)
{
    const std::string full = applicationDirectory() + "/data2/" + path;
    return std::fopen(full.c_str(), mode);
}

int fs_read_func(void* buffer, int bytes, void* handle)
{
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
