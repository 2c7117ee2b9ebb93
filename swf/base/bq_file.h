#pragma once

namespace swfplayer
{

class membuf;

//! A file as a record of callbacks over an opaque handle, so that the same
//! readers work on the game's files, a read-ahead buffer and an inflater.
class bq_file
{
public:
    typedef int (*read_func)(void* destination, int bytes, void* data);
    typedef int (*write_func)(const void* source, int bytes, void* data);
    typedef int (*seek_func)(int position, void* data);
    typedef int (*seek_to_end_func)(void* data);
    typedef int (*tell_func)(const void* data);
    typedef bool (*get_eof_func)(void* data);
    typedef int (*close_func)(void* data);
    typedef void* (*open_func)(const char* path, const char* mode);

    enum error_code
    {
        NO_ERROR = 0,
        OPEN_ERROR = 1,
        SEEK_ERROR = 4,
        CLOSE_ERROR = 5
    };

    bq_file(void* data, read_func read, write_func write, seek_func seek,
            seek_to_end_func seek_to_end, tell_func tell, get_eof_func get_eof, close_func close);
    //! Opens the game's file through its hooks; OPEN_ERROR and no callbacks
    //! when it cannot be opened.
    bq_file(const char* path, const char* mode);
    bq_file(const bq_file&) = delete;
    bq_file& operator=(const bq_file&) = delete;
    //! Closes the handle.
    ~bq_file();

    // A file without callbacks (one that did not open) reads and writes
    // nothing and stands at position 0.
    int read_bytes(void* destination, int bytes);
    int write_bytes(const void* source, int bytes);
    int get_position() const;
    //! Answers what the handle's seek answers.
    int set_position(int position);
    int go_to_end();
    bool get_eof();
    int get_error() const { return m_error; }

    //! Reads up to count bytes (-1: the buffer's size, never more than it)
    //! into the buffer, from its first byte, until the end, an error or a
    //! short read. The caller sizes the buffer.
    void read_fully(membuf& buffer, int count = -1);

private:
    void clear_callbacks();

    void* m_data = nullptr;
    open_func m_opener = nullptr;
    read_func m_read = nullptr;
    write_func m_write = nullptr;
    seek_func m_seek = nullptr;
    seek_to_end_func m_seek_to_end = nullptr;
    tell_func m_tell = nullptr;
    get_eof_func m_get_eof = nullptr;
    close_func m_close = nullptr;
    int m_error = NO_ERROR;
};

} // namespace swfplayer
