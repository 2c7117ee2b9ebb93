#pragma once

namespace swfplayer
{

//! A growable byte buffer whose capacity moves in steps of 256 bytes; it
//! carries image data and font files.
class membuf
{
public:
    membuf() {}
    membuf(const membuf&) = delete;
    membuf& operator=(const membuf&) = delete;
    ~membuf();

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    unsigned char* data() { return m_data; }
    const unsigned char* data() const { return m_data; }

    //! Makes the size n (0 for a negative n); new bytes are not cleared.
    void resize(int n);
    void append(unsigned char byte);
    //! Gives back the capacity above the size.
    void shrink();

private:
    void reserve_for(int n);

    int m_size = 0;
    int m_capacity = 0;
    unsigned char* m_data = nullptr;
};

} // namespace swfplayer
