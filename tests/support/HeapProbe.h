#pragma once

#include <cstdint>

namespace test
{

//! Follows the C heap while it lives, through the sanitizers' allocation
//! hooks: the most bytes held at once above what was held at its start, and
//! every byte allocated meanwhile (what a reader took, if only for a while).
//! One probe at a time. Without a sanitizer runtime there are no hooks:
//! available() says so and the figures stay 0.
class HeapProbe
{
public:
    HeapProbe();
    HeapProbe(const HeapProbe&) = delete;
    HeapProbe& operator=(const HeapProbe&) = delete;

    static bool available();
    //! The most bytes held at once since the start, above what was held then.
    int64_t peak() const;
    //! The bytes of every allocation since the start.
    int64_t allocated() const;

private:
    int64_t m_heldAtStart;
    int64_t m_allocatedAtStart;
};

} // namespace test
