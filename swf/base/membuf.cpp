/*
 * Keeps one heap block for a growing byte buffer. Both resize and append settle the capacity
 * through reserve_for before the size changes. After shrink the capacity may lie off the 256-byte
 * steps, and the next reserve_for puts it back on one.
 */
#include "swf/base/membuf.h"

#include "swf/base/swf_memory.h"

namespace swfplayer
{

membuf::~membuf()
{
    if (m_capacity > 0)
        SwfFree(m_data);
    m_data = nullptr;
}

void membuf::reserve_for(int n)
{
    // A size of 257 gives 512, 256 stays 256, and 0 still gets one step.
    const int wanted = n == 0 ? 256 : (n + 255) / 256 * 256;
    if (!m_data) {
        m_data = static_cast<unsigned char*>(SwfAlloc(wanted, swf::EMH_DEFAULT));
        m_capacity = wanted;
    } else if (wanted != m_capacity) {
        m_data =
            static_cast<unsigned char*>(SwfRealloc(m_data, wanted, m_capacity, swf::EMH_DEFAULT));
        m_capacity = wanted;
    }
}

void membuf::resize(int n)
{
    if (n < 0)
        n = 0;
    if (n == m_size)
        return;
    reserve_for(n);
    m_size = n;
}

void membuf::append(unsigned char byte)
{
    reserve_for(m_size + 1);
    m_data[m_size++] = byte;
}

void membuf::shrink()
{
    // An empty buffer keeps its block.
    if (m_data && m_capacity != m_size && m_size > 0) {
        m_data =
            static_cast<unsigned char*>(SwfRealloc(m_data, m_size, m_capacity, swf::EMH_DEFAULT));
        m_capacity = m_size;
    }
}

} // namespace swfplayer
