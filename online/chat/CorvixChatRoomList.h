#pragma once

#include <map>
#include <string>

namespace vantor
{

class CorvixChatRoom;

//! The chat screen's open rooms by key (the room address), in byte order of
//! the keys; owns them.
class CorvixChatRoomList
{
public:
    CorvixChatRoomList() = default;
    ~CorvixChatRoomList();
    CorvixChatRoomList(const CorvixChatRoomList&) = delete;
    CorvixChatRoomList& operator=(const CorvixChatRoomList&) = delete;

    int Count() const;
    //! Stores the room under the key; a different room held there is
    //! destroyed. 1.
    int Add(const char* key, CorvixChatRoom* room);
    CorvixChatRoom* Find(const char* key) const;
    //! The room at the index in key order; null outside the list.
    CorvixChatRoom* Get(int index) const;
    //! Destroys the key's room; answers the room after it, the first when it
    //! was the last, null when the key is absent or the list is now empty.
    CorvixChatRoom* Remove(const char* key);
    void Clear();

private:
    std::map<std::string, CorvixChatRoom*> m_rooms;
};

} // namespace vantor
