/*
 * Builds the platform's file name, "foo" giving "libfoo.so", only to report it; lookups answer the
 * null handle.
 */
#include "swf/base/bq_loadlib.h"

#include <cstdio>

#include "swf/base/bq_string.h"

namespace swfplayer
{

bq_loadlib::bq_loadlib(const char* name)
{
    bq_string file("lib");
    file += name;
    file += ".so";
    std::printf("can't load shared library '%s'\n", file.c_str());
}

void* bq_loadlib::get_function(const char*) const
{
    return m_handle;
}

} // namespace swfplayer
