#include "swf/script/element_row.h"

#include <cstring>
#include <new>

#include "swf/base/swf_memory.h"

namespace swfplayer
{

element_row::~element_row()
{
    for (int i = 0; i < m_size; ++i)
        (*this)[i].~as_value();
    for (as_value* chunk : m_chunks)
        SwfFree(chunk);
}

void element_row::push_back(const as_value& val)
{
    if (m_size == m_capacity) {
        // The value may live in this row: copy it before the row changes.
        const as_value copy(val);
        grow();
        new (static_cast<void*>(&(*this)[m_size])) as_value(copy);
    } else {
        new (static_cast<void*>(&(*this)[m_size])) as_value(val);
    }
    ++m_size;
}

void element_row::grow()
{
    if (m_capacity < chunk_size) {
        // Values are moved as raw bytes, as the player's arrays move them.
        const int capacity = m_capacity == 0 ? 4 : m_capacity * 2;
        void* first = SwfAlloc(sizeof(as_value) * capacity, swf::EMH_DEFAULT);
        if (m_chunks.size() == 0) {
            m_chunks.push_back(static_cast<as_value*>(first));
        } else {
            std::memcpy(first, m_chunks[0], sizeof(as_value) * m_capacity);
            SwfFree(m_chunks[0]);
            m_chunks[0] = static_cast<as_value*>(first);
        }
        m_capacity = capacity;
        return;
    }
    m_chunks.push_back(
        static_cast<as_value*>(SwfAlloc(sizeof(as_value) * chunk_size, swf::EMH_DEFAULT)));
    m_capacity += chunk_size;
}

} // namespace swfplayer
