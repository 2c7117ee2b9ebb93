/*
 * Judges a URL purely as text, cutting it at both kinds of slash: "a/../b" is refused, while
 * "a..b/c" passes because no whole segment is "..".
 */
#include "swf/movie/movie_folder.h"

#include <cstring>

namespace swfplayer
{

bool stays_in_movie_folder(const char* url)
{
    if (!url || url[0] == '/' || url[0] == '\\' || std::strchr(url, ':'))
        return false;
    const char* segment = url;
    for (const char* p = url;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (p - segment == 2 && segment[0] == '.' && segment[1] == '.')
                return false;
            if (*p == 0)
                return true;
            segment = p + 1;
        }
    }
}

} // namespace swfplayer
