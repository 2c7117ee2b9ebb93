/*
 * Replaces a file by writing a temporary sibling in full, flushing it and renaming it over the
 * target.
 */
#include "online/save/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "online/portable/VantorPortable.h"

namespace vantor
{

bool writePrivateFile(const char* path, const void* data, size_t size)
{
    if (!path || !path[0] || (!data && size))
        return false;
    const std::string temporary = std::string(path) + ".tmp";
    // O_NOFOLLOW makes the open fail if the temporary name is a symbolic link.
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        QV_DEBUG_OUT("cannot create %s\n", temporary.c_str());
        return false;
    }
    // A file left by an older run keeps its mode through O_TRUNC.
    bool ok = fchmod(fd, 0600) == 0;
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (ok && written < size) {
        // write may accept fewer bytes than asked, so the loop goes on after those taken; an
        // interrupted call is repeated.
        const ssize_t n = write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += size_t(n);
    }
    // ok stands last so that fsync and close run even after a failed write. Flushing before the
    // rename keeps the new name from pointing at data not yet on disk.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path) == 0)
        return true;
    QV_DEBUG_OUT("cannot write %s\n", path);
    unlink(temporary.c_str());
    return false;
}

} // namespace vantor
