/*
 * Owns the open rooms in a sorted map, so replacing, removing, clearing and destroying the list
 * all delete rooms; a null key counts as the empty one.
 */
#include "online/chat/CorvixChatRoomList.h"

#include "online/chat/CorvixChatRoom.h"

namespace vantor
{

CorvixChatRoomList::~CorvixChatRoomList()
{
    Clear();
}

int CorvixChatRoomList::Count() const
{
    return int(m_rooms.size());
}

int CorvixChatRoomList::Add(const char* key, CorvixChatRoom* room)
{
    // The reference creates a null slot for a new key. Adding the same room again must not delete
    // it, hence the comparison.
    CorvixChatRoom*& slot = m_rooms[key ? key : ""];
    if (slot && slot != room)
        delete slot;
    slot = room;
    return 1;
}

CorvixChatRoom* CorvixChatRoomList::Find(const char* key) const
{
    const auto found = m_rooms.find(key ? key : "");
    return found == m_rooms.end() ? nullptr : found->second;
}

CorvixChatRoom* CorvixChatRoomList::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    auto it = m_rooms.begin();
    std::advance(it, index);
    return it->second;
}

CorvixChatRoom* CorvixChatRoomList::Remove(const char* key)
{
    auto found = m_rooms.find(key ? key : "");
    if (found == m_rooms.end())
        return nullptr;
    delete found->second;
    // With keys a, b and c, removing b answers c's room and removing c wraps round to a's.
    auto next = m_rooms.erase(found);
    if (m_rooms.empty())
        return nullptr;
    return next == m_rooms.end() ? m_rooms.begin()->second : next->second;
}

void CorvixChatRoomList::Clear()
{
    for (auto& entry : m_rooms)
        delete entry.second;
    m_rooms.clear();
}

} // namespace vantor
