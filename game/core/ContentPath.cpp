/*
 * Checks content names part by part and joins them to a directory in a caller's buffer, which is
 * written only once both the name and the length have passed.
 */
#include "game/core/ContentPath.h"

#include <cstring>

#include "game/core/GameLog.h"

bool isSafeContentPath(const char* name)
{
    if (!name || name[0] == '/')
        return false;
    const char* part = name;
    for (;;) {
        const char* end = std::strchr(part, '/');
        const size_t length = end ? static_cast<size_t>(end - part) : std::strlen(part);
        // Only a part of exactly two dots counts: "a/../b" is refused, "a..b" is not.
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (!end)
            return true;
        part = end + 1;
    }
}

bool joinContentPath(char* out, size_t size, const char* directory, const char* name)
{
    if (size == 0)
        return false;
    out[0] = 0;
    if (!isSafeContentPath(name)) {
        gameLog("refused path %s\n", name ? name : "(null)");
        return false;
    }
    const size_t dirLength = directory ? std::strlen(directory) : 0;
    const size_t nameLength = std::strlen(name);
    // Equality fails too, as the terminator needs a byte: 10 and 5 characters take a size of 16.
    if (dirLength + nameLength >= size) {
        gameLog("path too long: %s%s\n", directory ? directory : "", name);
        return false;
    }
    if (dirLength)
        std::memcpy(out, directory, dirLength);
    std::memcpy(out + dirLength, name, nameLength + 1);
    return true;
}
