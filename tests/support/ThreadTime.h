#pragma once

#include <ctime>

namespace test
{

//! The processor time the calling thread has used, in seconds: a bound for
//! work that gives no count of its own, generous against what it measures.
inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace test
