#include "tests/support/InflateCounter.h"

#include <dlfcn.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{

std::atomic<int64_t> s_inflated{0};

} // namespace

// Found before zlib's by every caller in the process, the shared libraries'
// too, since the program defines it.
extern "C" int inflate(z_streamp stream, int flush)
{
    using Inflate = int (*)(z_streamp, int);
    static const Inflate zlib = reinterpret_cast<Inflate>(dlsym(RTLD_NEXT, "inflate"));
    if (!zlib) {
        std::fprintf(stderr, "InflateCounter: zlib's inflate is not a shared library's\n");
        std::abort();
    }
    const uInt room = stream ? stream->avail_out : 0;
    const int result = zlib(stream, flush);
    if (stream && stream->avail_out < room)
        s_inflated.fetch_add(int64_t(room - stream->avail_out), std::memory_order_relaxed);
    return result;
}

namespace test
{

InflateCounter::InflateCounter() : m_atStart(s_inflated.load())
{}

int64_t InflateCounter::bytes() const
{
    return s_inflated.load() - m_atStart;
}

} // namespace test
