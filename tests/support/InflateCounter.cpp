#include "tests/support/InflateCounter.h"

#include <dlfcn.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{

std::atomic<int64_t> s_inflated{0};

//! The act waiting for the count to pass its mark; the mark is the largest
//! count while none waits.
std::atomic<int64_t> s_mark{INT64_MAX};
std::function<void()> s_act;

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
    if (stream && stream->avail_out < room) {
        const int64_t now = s_inflated.fetch_add(int64_t(room - stream->avail_out)) +
                            int64_t(room - stream->avail_out);
        int64_t mark = s_mark.load();
        // Only the thread that takes the mark away runs the act.
        if (now > mark && s_mark.compare_exchange_strong(mark, INT64_MAX))
            s_act();
    }
    return result;
}

namespace test
{

InflateCounter::InflateCounter() : m_atStart(s_inflated.load())
{}

InflateCounter::~InflateCounter()
{
    s_mark.store(INT64_MAX);
}

void InflateCounter::whenPast(int64_t bytes, std::function<void()> act)
{
    s_mark.store(INT64_MAX);
    s_act = std::move(act);
    s_mark.store(m_atStart + bytes);
}

int64_t InflateCounter::bytes() const
{
    return s_inflated.load() - m_atStart;
}

} // namespace test
