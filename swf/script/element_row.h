#pragma once

#include "swf/base/array.h"
#include "swf/script/as_value.h"

namespace swfplayer
{

//! The values of an object's members "0" to "n-1" in a row of fixed-size
//! chunks: appending never moves the values already stored, so a long row
//! grows without copying and touches each new page once.
class element_row
{
public:
    element_row() = default;
    ~element_row();

    int size() const { return m_size; }
    as_value& operator[](int i) { return m_chunks[i >> chunk_bits][i & chunk_mask]; }

    void push_back(const as_value& val);

    //! Calls f on every value, in index order.
    template <class F> void for_each(F f)
    {
        for (int i = 0; i < m_size; ++i)
            f((*this)[i]);
    }

private:
    element_row(const element_row&) = delete;
    element_row& operator=(const element_row&) = delete;

    static const int chunk_bits = 10;
    static const int chunk_size = 1 << chunk_bits;
    static const int chunk_mask = chunk_size - 1;

    //! Makes room for one more value.
    void grow();

    array<as_value*> m_chunks;
    int m_size = 0;
    // The first chunk starts small and grows to the full size, so short
    // rows stay small.
    int m_capacity = 0;
};

} // namespace swfplayer
