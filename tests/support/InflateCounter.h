#pragma once

#include <cstdint>
#include <functional>

namespace test
{

//! Counts the bytes zlib's inflate writes in this process while it lives,
//! those of the libraries (libpng) included: the program's own inflate
//! stands in for zlib's and passes every call on to it.
class InflateCounter
{
public:
    InflateCounter();
    ~InflateCounter();
    InflateCounter(const InflateCounter&) = delete;
    InflateCounter& operator=(const InflateCounter&) = delete;

    //! The bytes inflated since the start.
    int64_t bytes() const;
    //! Runs act once, on the thread that inflates, as soon as more than
    //! that many bytes are inflated since the start (one act at a time).
    void whenPast(int64_t bytes, std::function<void()> act);

private:
    int64_t m_atStart;
};

} // namespace test
